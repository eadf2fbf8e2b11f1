// The query child window: its controls, creation and binding, connection, closing, and the layout
// and command state that QueryPaneLayout and QueryCommandState compute.
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/QueryResultsView.h"

#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "platform/forms/frmDataLink.h"
#include "generator/ui/query/QueryImageLists.h"
#include "generator/ui/query/QueryReconnect.h"
#include "generator/ui/query/SavedQueryRules.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "generator/ui/query/modDVDemo.h"
#include "platform/com/ComError.h"
#include "platform/com/ComRegistry.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeWidget>

namespace {

struct ToolButtonSpec
{
    const char *key, *tip;
    bool check, pressed;
};
// The toolbar in its order; an empty key is a separator.
const ToolButtonSpec frmDemoToolButtons[] = {
    {"add_tables", "Add Tables", false, false},
    {"remove_tables", "Remove All Tables", false, false},
    {"execute_query", "Execute Query", false, false},
    {"save", "Save Query", false, false},
    {"", "", false, false},
    {"group_by", "Group By", true, false},
    {"join_prop", "Join Properties", false, false},
    {"build_expression", "Build Expression", false, false},
    {"zoom_expression", "Zoom Expression", false, false},
    {"parse_sql", "Parse SQL", false, false},
    {"excel", "Analyse data with Excel", false, false},
    {"", "", false, false},
    {"objects", "View Objects Pane", true, true},
    {"diagrampane", "Show/Hide Diagram Pane", true, true},
    {"gridpane", "Show/Hide Grid Pane", true, true},
    {"sqlpane", "Show/Hide SQL Pane", true, true},
};


constexpr int frmDemoBrowserBarTop = 360, frmDemoBrowserBarHeight = 6435; // twips, as designed
constexpr int frmDemoLabelHeight = 255; // twips
// The splitter bars' Orientation values.
constexpr int frmDemoVerticalBar = 0, frmDemoHorizontalBar = 1;

// Under X11 key bindings a text box (the SQL pane, a grid cell's editor) claims Ctrl+E for "end
// of line" before a window shortcut sees the key, so the run would be lost. Inside the shortcut's
// widget this withdraws that claim, and the shortcut runs from whichever control has the keyboard.
class ShortcutOverTextBoxes : public QObject
{
public:
    explicit ShortcutOverTextBoxes(QShortcut *shortcut) : QObject(shortcut), m_shortcut(shortcut)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
            return false;
        auto *owner = qobject_cast<QWidget *>(m_shortcut->parent());
        auto *widget = static_cast<QWidget *>(watched);
        if (!owner || (widget != owner && !owner->isAncestorOf(widget)))
            return false;
        if (QKeySequence(static_cast<QKeyEvent *>(event)->keyCombination()) != m_shortcut->key())
            return false;
        // Left unaccepted, the key is no longer claimed and goes to the shortcut.
        event->ignore();
        return true;
    }

private:
    QShortcut *m_shortcut;
};


} // namespace

frmDemo::frmDemo(mdiDVDemo *frame, QWidget *parent)
    : QWidget(parent), m_frame(frame)
{
    // Form_Initialize
    modDVDemo::SetStatusText(QStringLiteral("Initializing Query Form..."), true);
    setWindowTitle(InitialCaption);
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(twipsToPixels(9480), twipsToPixels(6795));

    buildToolbar();
    // Ctrl+E runs the query from any control of the window.
    auto *execute = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    execute->setContext(Qt::WidgetWithChildrenShortcut);
    new ShortcutOverTextBoxes(execute);
    connect(execute, &QShortcut::activated, this, [this] {
        if (metaObject()->indexOfMethod("ExecuteQuery()") >= 0)
            QMetaObject::invokeMethod(this, "ExecuteQuery");
    });

    tabQuery = new QTabWidget(this);
    for (int i = 0; i < 2; ++i) {
        picTab[i] = new QWidget;
        picTab[i]->installEventFilter(this);
    }
    const QMap<QString, QIcon> tabIcons = m_frame ? m_frame->imlIcons() : QueryImageLists::icons();
    tabQuery->addTab(picTab[0], tabIcons.value(QStringLiteral("build_query")), QStringLiteral("Design Query"));
    tabQuery->addTab(picTab[1], tabIcons.value(QStringLiteral("results")), QStringLiteral("Results"));
    connect(tabQuery, &QTabWidget::currentChanged, this, [this] { tabQuery_Click(); });

    grdQuery = new QueryResultsView(picTab[1]);
    grdQuery->setObjectName(QStringLiteral("grdQuery"));
    picNavigate = new QWidget(picTab[1]);
    picNavigate->resize(picNavigate->width(), twipsToPixels(frmDemoLabelHeight + 60));
    m_navigateLineHeight = picNavigate->height();
    lblGridInfo = new QLabel(picNavigate);
    // A read-only reason may be longer than the window is wide: the line wraps and the strip grows.
    lblGridInfo->setWordWrap(true);

    buildBrowser();
    szrBrowser = createSizer(this, frmDemoVerticalBar);
    if (szrBrowser) {
        szrBrowser->setProperty("MinX", 205.0f);
        szrBrowser->setGeometry(twipsToPixels(m_BrowserWidth), twipsToPixels(frmDemoBrowserBarTop),
                                twipsToPixels(QueryPaneLayout::BarSize), twipsToPixels(frmDemoBrowserBarHeight));
        connect(szrBrowser, SIGNAL(Moved(float, float)), this, SLOT(onBrowserBarMoved(float, float)));
    }

    dvDelvane1 = ComRegistry::createObject(QStringLiteral("qfDelvane.dvDelvane"));
    dvDelvane1->setProperty("AllowJoinProperties", true);
    dvDelvane1->setProperty("RetrieveFieldOrder", 1);
    m_PaneWidgets[QueryPaneLayout::Diagram] = createPane(QStringLiteral("qfDelvane.dvDiagramPane"));
    m_PaneWidgets[QueryPaneLayout::Grid] = createPane(QStringLiteral("qfDelvane.dvGridPane"));
    m_PaneWidgets[QueryPaneLayout::Sql] = createPane(QStringLiteral("qfDelvane.dvSQLPane"));
    for (int i = 0; i < 2; ++i) {
        szrPane[i] = createSizer(picTab[0], frmDemoHorizontalBar);
        if (szrPane[i]) {
            szrPane[i]->setProperty("barIndex", i);
            connect(szrPane[i], SIGNAL(Moved(float, float)), this, SLOT(onPaneBarMoved(float, float)));
        }
    }
    Form_Load();
}

frmDemo::~frmDemo()
{
    if (!m_unloaded)
        Form_Unload();
}

void frmDemo::buildToolbar()
{
    const QMap<QString, QIcon> icons = m_frame ? m_frame->imlIcons() : QueryImageLists::icons();
    tbrQuery = new QToolBar(this);
    tbrQuery->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto &spec : frmDemoToolButtons) {
        if (!*spec.key) {
            tbrQuery->addSeparator();
            continue;
        }
        const QString key = QLatin1String(spec.key);
        // The button shows the frame's image of its own key.
        QAction *action = tbrQuery->addAction(icons.value(key), QLatin1String(spec.tip));
        action->setObjectName(key);
        action->setToolTip(QLatin1String(spec.tip));
        action->setCheckable(spec.check);
        action->setChecked(spec.pressed);
        connect(action, &QAction::triggered, this, [this, key] { tbrQuery_ButtonClick(key); });
        m_Buttons.insert(key, action);
    }
}

void frmDemo::buildBrowser()
{
    picBrowser = new QWidget(this);
    picBrowser->installEventFilter(this);
    lblBrowser = new QLabel(QStringLiteral(" Browser"), picBrowser);
    tvwBrowser = new QTreeWidget(picBrowser);
    tvwBrowser->setHeaderHidden(true);
    lblProp = new QLabel(QStringLiteral(" Object Properties"), picBrowser);
    lvwProp = new QTreeWidget(picBrowser);
    lvwProp->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    lvwProp->setRootIsDecorated(false);
    szrProp = createSizer(picBrowser, frmDemoHorizontalBar);
    if (szrProp)
        connect(szrProp, SIGNAL(Moved(float, float)), this, SLOT(onPropBarMoved(float, float)));
}

QWidget *frmDemo::createSizer(QWidget *parent, int orientation)
{
    if (!ComRegistry::isRegistered(QStringLiteral("qfComCtl.qfSizer")))
        return nullptr;
    std::unique_ptr<QObject> object = ComRegistry::createObject(QStringLiteral("qfComCtl.qfSizer"));
    auto *bar = qobject_cast<QWidget *>(object.get());
    if (!bar)
        return nullptr;
    object.release();
    bar->setParent(parent);
    bar->setProperty("Orientation", orientation);
    bar->setProperty("Size", float(QueryPaneLayout::BarSize));
    bar->setProperty("BorderStyle", 4);
    bar->setProperty("BorderPosition", 0);
    bar->resize(twipsToPixels(QueryPaneLayout::BarSize), twipsToPixels(QueryPaneLayout::BarSize));
    bar->show();
    return bar;
}

QWidget *frmDemo::createPane(const QString &progId)
{
    if (!ComRegistry::isRegistered(progId))
        return nullptr;
    std::unique_ptr<QObject> object = ComRegistry::createObject(progId);
    auto *pane = qobject_cast<QWidget *>(object.get());
    if (!pane)
        return nullptr;
    object.release();
    pane->setParent(picTab[0]);
    pane->show();
    return pane;
}

dvDelvane *frmDemo::designer() const
{
    return qobject_cast<dvDelvane *>(dvDelvane1.get());
}

void frmDemo::Form_Load()
{
    // Bind the panes to the designer through its pane members.
    if (auto *diagram = qobject_cast<dvDiagramPane *>(m_PaneWidgets[QueryPaneLayout::Diagram]))
        designer()->setDiagramPane(diagram);
    if (auto *grid = qobject_cast<dvGridPane *>(m_PaneWidgets[QueryPaneLayout::Grid])) {
        designer()->setGridPane(grid);
        grid->setDateFormat(QStringLiteral("yyyy-mm-dd"));
        grid->setDateFormatStyle(0);
        grid->setShowGroupBy(false);
        // Parse SQL and a loaded query change the grouping: the Group By button shows it.
        connect(grid, &dvGridPane::PropertyChanged, this, [this, grid](const QString &name) {
            if (name == QLatin1String("ShowGroupBy"))
                if (QAction *button = m_Buttons.value(QStringLiteral("group_by")))
                    button->setChecked(grid->ShowGroupBy());
        });
    }
    if (auto *sql = qobject_cast<dvSQLPane *>(m_PaneWidgets[QueryPaneLayout::Sql])) {
        designer()->setSQLPane(sql);
        sql->setProperty("LikeOperator", QStringLiteral("*"));
        sql->setProperty("PredictiveText", true);
        connect(sql, SIGNAL(SQLChanged()), this, SLOT(onSQLChanged()));
    }
    // The designer reads SQL text with the settings of the session the statements run in.
    designer()->setReadingSession(m_UserSession);
    // Grouping turned on is asked of that session before it is written.
    designer()->setStatementCheck([this](const QString &statement) { return groupedStatementAnswer(statement); });
    m_PaneRatio = {0.35, 0.35};
    m_BrowserRatio = 0.5;
    bindEventHandlers();
    LoadFunctionList();
    tabQuery_Click();
    modDVDemo::SetStatusText(QString(), true);
}

bool frmDemo::Connect(QString &ConnectionString)
{
    if (ConnectionString.isEmpty()) {
        // The connection-string dialog for a new connection; cancelling it connects nothing.
        const QString chosen = PromptNewConnectionString();
        if (chosen.isEmpty())
            return false;
        ConnectionString = chosen;
    }
    dvDelvane *d = designer();
    if (!d->Connection().isOpen())
        d->Connect(ConnectionString);
    if (!d->Connection().isOpen())
        return false;
    const ado::Connection &c = d->Connection();
    QString database = c.property(QStringLiteral("Current Catalog")).toString();
    if (database.isEmpty())
        database = c.property(QStringLiteral("Data Source")).toString();
    QString caption = c.property(QStringLiteral("DBMS Name")).toString() + QLatin1Char(' ')
                      + c.property(QStringLiteral("DBMS Version")).toString();
    if (!database.isEmpty())
        caption += QStringLiteral(" - ") + database;
    // A saved query keeps its name as the title; a new one is titled with its server.
    setDistinctTitle(FileName().isEmpty() ? caption : FileName());
    FillBrowser();
    return true;
}

void frmDemo::setDistinctTitle(const QString &title)
{
    setWindowTitle(m_frame ? m_frame->distinctTitle(title, this) : title);
}

void frmDemo::Disconnect()
{
    if (m_UserSession.isOpen())
        m_UserSession.close();
    m_UserSession = ado::Connection();
    m_UserSessionOpened = false;
    designer()->setReadingSession(m_UserSession);
    if (designer()->Connection().isOpen())
        designer()->Disconnect();
}

ado::Connection &frmDemo::programSession() const
{
    return designer()->Connection();
}

ado::Connection &frmDemo::userSession()
{
    // Opened here until it first opens, each command trying again and saying, with the server's
    // words, that it could not be opened; a session lost afterwards is opened again where the loss
    // is told (QueryReconnect). Closed, its use raises the connection's own error.
    const ado::Connection &program = designer()->Connection();
    if (!m_UserSession.isOpen() && !m_UserSessionOpened && program.isOpen()) {
        m_UserSession.setConnectionString(program.connectionString());
        m_UserSession.setCommandTimeout(program.commandTimeout());
        m_UserSession.setConnectionTimeout(program.connectionTimeout());
        try {
            m_UserSession.open();
        } catch (const ComError &error) {
            throw error.withDescription(QueryReconnect::NotOpenedMessage + QStringLiteral("\r\n") + error.description());
        }
        m_UserSessionOpened = true;
    }
    return m_UserSession;
}

void frmDemo::dvSQLPane1_SQLChanged()
{
    m_Changed = true;
}

void frmDemo::onSQLChanged()
{
    dvSQLPane1_SQLChanged();
}

int frmDemo::SQLSyntax() const
{
    QWidget *sql = m_PaneWidgets[QueryPaneLayout::Sql];
    return sql ? sql->property("SQLSyntax").toInt() : -1;
}

void frmDemo::setSQLSyntax(int syntax)
{
    if (QWidget *sql = m_PaneWidgets[QueryPaneLayout::Sql])
        sql->setProperty("SQLSyntax", syntax);
}

void frmDemo::RefreshSQL()
{
    // As every change of the query asks it: a statement typed into the SQL pane takes the change.
    emit designer()->RefreshSQL();
}

// ---- closing

void frmDemo::closeEvent(QCloseEvent *event)
{
    if (!m_closeAnswered) {
        QueryCloseTransaction::Choice choice = QueryCloseTransaction::Choice::Nothing;
        if (!askToClose(choice) || !endTransactionAsChosen(choice)) {
            event->ignore();
            return;
        }
    }
    Form_Unload();
    event->accept();
}

bool frmDemo::askToClose(QueryCloseTransaction::Choice &choice)
{
    choice = QueryCloseTransaction::Choice::Nothing;
    if (!Form_QueryUnload())
        return false;
    // The session's transaction goes when the session closes: the user says whether it is
    // committed or rolled back first. A session that cannot say is asked about as one that may
    // hold a transaction.
    const std::optional<QueryCloseTransaction::Choice> answer = QueryCloseTransaction::ask(windowTitle(), m_UserSession);
    if (!answer)
        return false;
    choice = *answer;
    return true;
}

bool frmDemo::endTransactionAsChosen(QueryCloseTransaction::Choice choice)
{
    try {
        if (const QString note = QueryCloseTransaction::end(m_UserSession, choice); !note.isEmpty())
            MsgBox(note, vb::Information);
        return true;
    } catch (const ComError &error) {
        MsgBox(error.description(), vb::Exclamation);
        return false;
    }
}

void frmDemo::closeAnswered()
{
    m_closeAnswered = true;
    if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
        window->close();
    else
        close();
}

bool frmDemo::Form_QueryUnload()
{
    if (grdQuery->hasFocus())
        tabQuery->setFocus();
    if (!m_Changed)
        return true;
    // The prompt names the query, whatever the window's caption shows (the connection of a new one).
    const QString name = m_FileName.isEmpty() ? NewQueryName : m_FileName;
    // Enter saves only a query; beside any other text (a BEGIN, an UPDATE) it keeps the window
    // open with its text.
    const auto *sql = qobject_cast<dvSQLPane *>(m_PaneWidgets[QueryPaneLayout::Sql]);
    const bool holdsQuery = sql && (!sql->holdsUnreadText() || SavedQueryRules::isSelect(sql->SQLStatement()));
    const int answer = MsgBox(name + ChangedSuffix + QStringLiteral("\r\n") + SaveQuestion,
                              vb::YesNoCancel | vb::Question | (holdsQuery ? vb::DefaultButton1 : vb::DefaultButton3));
    if (answer == vb::Cancel)
        return false;
    if (answer == vb::Yes) {
        // A save that fails is reported here, and the window stays open with its query.
        try {
            return ProcessSave();
        } catch (const ComError &error) {
            MsgBox(error.description(), vb::Critical);
            return false;
        }
    }
    return true;
}

void frmDemo::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    grdQuery->setModel(nullptr);
    if (m_Results.isOpen())
        m_Results.close();
    if (m_UserSession.isOpen())
        m_UserSession.close();
    // The session the program kept for checking the statements of saved queries goes too.
    if (gUIDataLayer)
        gUIDataLayer->closeSavedQuerySession();
    if (dvDelvane *d = designer()) {
        if (d->Connection().isOpen())
            d->Connection().close();
        if (d->GridPane())
            d->setGridPane(nullptr);
        if (d->DiagramPane())
            d->setDiagramPane(nullptr);
        if (d->SQLPane())
            d->setSQLPane(nullptr);
    }
    UpdateMenus(false);
}


QObject *frmDemo::selectedDiagramObject() const
{
    auto *diagram = qobject_cast<dvDiagramPane *>(m_PaneWidgets[QueryPaneLayout::Diagram]);
    return diagram ? diagram->SelectedObject() : nullptr;
}
