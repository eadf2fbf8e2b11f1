// The query frame: menus, status bar and the creation of query child windows.
#include "generator/ui/query/mdiDVDemo.h"

#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/frmNewQuery.h"
#include "generator/ui/query/QueryImageLists.h"
#include "delvane/grid/frmAbout.h"
#include "platform/forms/Seams.h"
#include "generator/ui/query/modDVDemo.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/TypedStatementGate.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>

namespace {
// The position in this list is the dialect number: it names the menu items, is passed to
// setSQLSyntax and is compared with SQLSyntax(). Reordering the captions would make the menu
// select another dialect than it shows.
const char *const mdiDVDemoSyntaxCaptions[] = {"Generic", "MSSQL", "Oracle", "Access", "Standard"};
constexpr int kSyntaxCount = int(sizeof mdiDVDemoSyntaxCaptions / sizeof *mdiDVDemoSyntaxCaptions);
}

// Builds the frame from the inside out: the MDI area comes first because the Window menu connects
// to it and lists its children while the menus are being built.
mdiDVDemo::mdiDVDemo(QWidget *parent)
    : QMainWindow(parent)
{
    modDVDemo::loadControlLibraries();
    m_imlIcons = QueryImageLists::icons();
    m_imlImages = QueryImageLists::images();
    setWindowTitle(FrameCaption);
    m_area = new QMdiArea(this);
    setCentralWidget(m_area);
    connect(m_area, &QMdiArea::subWindowActivated, this, &mdiDVDemo::activated);

    QStatusBar *sbrMain = statusBar();
    sbrMain->setFont(QFont(QStringLiteral("Tahoma")));
    m_status = new QLabel(modDVDemo::ReadyText);
    m_status->setToolTip(modDVDemo::ReadyText);
    m_syntax = new QLabel;
    m_date = new QLabel(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    sbrMain->addWidget(m_status, 1);
    sbrMain->addPermanentWidget(m_syntax);
    sbrMain->addPermanentWidget(m_date);
    // Hands the label to modDVDemo as its status panel. The destructor takes it back, since the
    // label dies with the frame.
    modDVDemo::setStatusPanel(m_status);
    buildMenus();
    resize(800, 600);
}

mdiDVDemo::~mdiDVDemo()
{
    // The children unload while the menus they update still exist.
    disconnect(m_area, nullptr, this, nullptr);
    // subWindowList() returns a copy, so the list being walked does not change as each deleted
    // window leaves the area.
    qDeleteAll(m_area->subWindowList());
    modDVDemo::setStatusPanel(nullptr);
}

// Files the action under its name in m_items. The rest of the frame finds commands through that
// map, so a name must be unique and match the lookups letter for letter.
QAction *mdiDVDemo::addItem(QMenu *menu, const QString &name, const QString &caption, const QKeySequence &shortcut)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    m_items.insert(name, action);
    return action;
}

// Without a parent the menu goes into the menu bar, otherwise it becomes a submenu. Its own action
// is filed in m_items as well, which lets a whole submenu such as mnuSyntaxMain be disabled by
// name like a single command.
QMenu *mdiDVDemo::menuOf(const QString &name, const QString &caption, QMenu *parent)
{
    QMenu *m = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    m->setObjectName(name);
    m_menus.insert(name, m);
    m_items.insert(name, m->menuAction());
    return m;
}

// Creates the menus in the order they appear in the bar. The disabling loop comes last because it
// looks its commands up in m_items, which the build methods fill.
void mdiDVDemo::buildMenus()
{
    QMenu *file = menuOf(QStringLiteral("mnuConnection"), QStringLiteral("&File"));
    connect(addItem(file, QStringLiteral("mnuExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            &QWidget::close);
    buildEditMenu();
    buildViewMenu();
    buildQueryMenu();
    buildWindowMenu();
    QMenu *help = menuOf(QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    connect(addItem(help, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About Quenfor Delvane...")),
            &QAction::triggered, this, &mdiDVDemo::mnuHelpAbout_Click);

    // At load every command that needs a child is disabled.
    for (const char *name : {"mnuEditCopy", "mnuEditCut", "mnuEditPaste", "mnuEditDelete", "mnuEditSelAll",
                             "mnuViewBuilder", "mnuViewResults", "mnuViewZoom", "mnuViewExpressionBuilder",
                             "mnuAddTable", "mnuRemove", "mnuClearAll", "mnuTableAlias", "mnuPredictive",
                             "mnuParseSQL", "mnuExecute", "mnuRecordSelection", "mnuSyntaxMain"})
        m_items.value(QLatin1String(name))->setEnabled(false);
}

void mdiDVDemo::buildEditMenu()
{
    QMenu *edit = menuOf(QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    // The third column is the name of a child method without its parentheses. callChild looks it
    // up at run time, so a misspelt name compiles and the command then does nothing.
    const struct { const char *name, *caption, *member; } editItems[] = {
        {"mnuEditCopy", "&Copy", "EditCopy"},       {"mnuEditCut", "Cu&t", "EditCut"},
        {"mnuEditPaste", "&Paste", "EditPaste"},    {"mnuEditDelete", "&Delete", "EditDelete"},
    };
    for (const auto &e : editItems)
        connect(addItem(edit, QLatin1String(e.name), QLatin1String(e.caption)), &QAction::triggered, this,
                [this, m = e.member] { callChild(m); });
    edit->addSeparator();
    connect(addItem(edit, QStringLiteral("mnuEditSelAll"), QStringLiteral("Select &All"), QKeySequence(QStringLiteral("Ctrl+A"))),
            &QAction::triggered, this, [this] { callChild("EditSelectAll"); });
    // The state of the items is refreshed just before the menu appears, from the child active at
    // that moment.
    connect(edit, &QMenu::aboutToShow, this, [this] { openMenu(QStringLiteral("mnuEdit")); });
}

void mdiDVDemo::buildViewMenu()
{
    QMenu *view = menuOf(QStringLiteral("mnuView"), QStringLiteral("&View"));
    connect(addItem(view, QStringLiteral("mnuViewBuilder"), QStringLiteral("&Delvane"), QKeySequence(QStringLiteral("Ctrl+Q"))),
            &QAction::triggered, this, [this] { callChild("ViewDelvane"); });
    connect(addItem(view, QStringLiteral("mnuViewResults"), QStringLiteral("Query &Results"), QKeySequence(QStringLiteral("Ctrl+R"))),
            &QAction::triggered, this, [this] { callChild("ViewQueryResults"); });
    view->addSeparator();
    connect(addItem(view, QStringLiteral("mnuViewZoom"), QStringLiteral("Zoo&m Expression..."), QKeySequence(QStringLiteral("Ctrl+M"))),
            &QAction::triggered, this, [this] { callChild("ZoomExpression"); });
    connect(addItem(view, QStringLiteral("mnuViewExpressionBuilder"), QStringLiteral("Expression Builder..."),
                    QKeySequence(QStringLiteral("Ctrl+B"))),
            &QAction::triggered, this, [this] { callChild("BuildExpression"); });
}

void mdiDVDemo::buildQueryMenu()
{
    QMenu *query = menuOf(QStringLiteral("mnuPopup"), QStringLiteral("&Query"));
    // This menu depends on the selection in the diagram, so it has its own preparation instead of
    // a plain openMenu call.
    connect(query, &QMenu::aboutToShow, this, &mdiDVDemo::PreparePopupMenu);
    connect(addItem(query, QStringLiteral("mnuAddTable"), QStringLiteral("&Add Table(s)...")), &QAction::triggered,
            this, [this] { callChild("AddTables"); });
    QAction *parentTable = addItem(query, QStringLiteral("mnuAddParentTable"), QStringLiteral("Add &Parent Table"));
    parentTable->setVisible(false);
    connect(parentTable, &QAction::triggered, this, [this] { callChild("AddParentTable"); });
    connect(addItem(query, QStringLiteral("mnuRemove"), QStringLiteral("Remove Table")), &QAction::triggered, this,
            [this] { callChild("RemoveCurrent"); });
    connect(addItem(query, QStringLiteral("mnuClearAll"), QStringLiteral("Clear All Tables")), &QAction::triggered,
            this, [this] { callChild("ClearTable"); });
    query->addSeparator();
    connect(addItem(query, QStringLiteral("mnuTableAlias"), QStringLiteral("Set Table Alias...")), &QAction::triggered,
            this, [this] { callChild("SetAlias"); });
    query->addSeparator();
    QAction *predictive = addItem(query, QStringLiteral("mnuPredictive"), QStringLiteral("&Use Predictive Text"));
    // Qt flips the tick on a click before the child is called; the next opening of the menu sets
    // it again from what the SQL pane reports.
    predictive->setCheckable(true);
    connect(predictive, &QAction::triggered, this, [this] { callChild("UsePredictiveText"); });
    query->addSeparator();
    connect(addItem(query, QStringLiteral("mnuParseSQL"), QStringLiteral("Pa&rse SQL Statement"), QKeySequence(Qt::Key_F6)),
            &QAction::triggered, this, [this] { callChild("ParseSQL"); });
    connect(addItem(query, QStringLiteral("mnuExecute"), QStringLiteral("Execute Query"), QKeySequence(Qt::Key_F5)),
            &QAction::triggered, this, [this] { callChild("ExecuteQuery"); });
    query->addSeparator();
    QMenu *records = menuOf(QStringLiteral("mnuRecordSelection"), QStringLiteral("Record Selection"), query);
    connect(addItem(records, QStringLiteral("mnuRecordsTop"), QStringLiteral("Top x")), &QAction::triggered, this,
            [this] { callChild("SelectTopRecords"); });
    QAction *distinct = addItem(records, QStringLiteral("mnuRecordsDistinct"), QStringLiteral("Distinct"));
    distinct->setCheckable(true);
    connect(distinct, &QAction::triggered, this, [this] { callChild("DistinctRecords"); });
    connect(records, &QMenu::aboutToShow, this, [this] { openMenu(QStringLiteral("mnuRecordSelection")); });
    query->addSeparator();
    QMenu *syntax = menuOf(QStringLiteral("mnuSyntaxMain"), QStringLiteral("SQL Synta&x"), query);
    // The handler captures i by value, so each item keeps its own dialect number after the loop
    // has ended.
    for (int i = 0; i < kSyntaxCount; ++i) {
        QAction *item = addItem(syntax, QStringLiteral("mnuSyntax(%1)").arg(i), QLatin1String(mdiDVDemoSyntaxCaptions[i]));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, i] { mnuSyntax_Click(i); });
    }
    connect(syntax, &QMenu::aboutToShow, this, [this] { openMenu(QStringLiteral("mnuSyntaxMain")); });
}

void mdiDVDemo::buildWindowMenu()
{
    QMenu *window = menuOf(QStringLiteral("mnuWindow"), QStringLiteral("&Window"));
    connect(addItem(window, QStringLiteral("mnuTileH"), QStringLiteral("Tile &Horizontal")), &QAction::triggered, this,
            [this] { tileChildren(true); });
    connect(addItem(window, QStringLiteral("mnuTileV"), QStringLiteral("Tile &Vertical")), &QAction::triggered, this,
            [this] { tileChildren(false); });
    connect(addItem(window, QStringLiteral("mnuCascade"), QStringLiteral("&Cascade")), &QAction::triggered, m_area,
            &QMdiArea::cascadeSubWindows);
    connect(addItem(window, QStringLiteral("mnuArrangeIcons"), QStringLiteral("Arrange &Icons")), &QAction::triggered,
            m_area, &QMdiArea::tileSubWindows);
    // The usual keys to move between the children, also while one fills the frame.
    QAction *next = addItem(window, QStringLiteral("mnuNextWindow"), QStringLiteral("Ne&xt Window"), QKeySequence(QStringLiteral("Ctrl+F6")));
    connect(next, &QAction::triggered, this, [this] { activateNeighbour(true); });
    QAction *previous = addItem(window, QStringLiteral("mnuPreviousWindow"), QStringLiteral("Pre&vious Window"));
    previous->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F6")));
    connect(previous, &QAction::triggered, this, [this] { activateNeighbour(false); });
    // Ctrl+Tab moves on from wherever the keyboard is: to the next child, or, with one child
    // open, to the next control of that child, so that it always leaves a grid that uses Tab.
    for (const bool forward : {true, false}) {
        // These two actions belong to the frame and to no menu. addAction on the frame is what
        // makes their shortcuts work.
        auto *move = new QAction(this);
        move->setShortcut(QKeySequence(forward ? QStringLiteral("Ctrl+Tab") : QStringLiteral("Ctrl+Shift+Tab")));
        addAction(move);
        connect(move, &QAction::triggered, this, [this, forward] {
            if (m_area->subWindowList().size() > 1)
                activateNeighbour(forward);
            else
                moveKeyboardWithinChild(forward);
        });
    }
    // The window entries are appended after this separator, so it must stay the last fixed item of
    // the menu.
    m_windowListStart = window->addSeparator();
    connect(window, &QMenu::aboutToShow, this, &mdiDVDemo::listWindows);
    // The first run finds no children and hides the separator.
    listWindows();
}

// Null when no child is active and also when the active window holds something other than a
// frmDemo, so callers must test the result.
frmDemo *mdiDVDemo::activeChild() const
{
    QMdiSubWindow *window = m_area->activeSubWindow();
    return window ? qobject_cast<frmDemo *>(window->widget()) : nullptr;
}

QList<frmDemo *> mdiDVDemo::children() const
{
    QList<frmDemo *> list;
    for (QMdiSubWindow *window : m_area->subWindowList())
        if (auto *child = qobject_cast<frmDemo *>(window->widget()))
            list << child;
    return list;
}

// An index outside the list, such as -1 or 5, gives empty text instead of reading past the
// captions.
QString mdiDVDemo::syntaxCaption(int index) const
{
    return index >= 0 && index < kSyntaxCount ? QLatin1String(mdiDVDemoSyntaxCaptions[index]) : QString();
}

void mdiDVDemo::setSyntaxPanel(const QString &text)
{
    m_syntax->setText(text);
}

QString mdiDVDemo::statusText() const
{
    return m_status->text();
}

QString mdiDVDemo::syntaxPanelText() const
{
    return m_syntax->text();
}

// Runs a child's method by name, which keeps the menu tables free of method pointers. Only methods
// without arguments that Qt's meta-object knows can be reached, because the lookup is for the
// exact signature, "EditCopy()" for example. With no active child, or no such method, the command
// is ignored.
void mdiDVDemo::callChild(const char *member)
{
    frmDemo *child = activeChild();
    if (!child || child->metaObject()->indexOfMethod(QByteArray(member) + "()") < 0)
        return;
    // A designer error (a table that cannot be added, an alias in use) is shown as the toolbar
    // shows it; it never leaves the menu's handler.
    try {
        // Child and frame live in the same thread, so the call is direct and a ComError thrown by
        // the child arrives in the catch below.
        QMetaObject::invokeMethod(child, member);
    } catch (const ComError &error) {
        // The failed command may have left its progress text in the status bar, so it is reset
        // before the message box holds the user up.
        modDVDemo::SetStatusText(QString(), true);
        MsgBox(error.description(), vb::Critical);
    }
}

// The area reports a null window when no child is active any more; the child that was active is
// then still told to let go of the menus.
void mdiDVDemo::activated(QMdiSubWindow *window)
{
    frmDemo *child = window ? qobject_cast<frmDemo *>(window->widget()) : nullptr;
    // The child being left goes first. Both update the same menu items, so in the reverse order
    // its UpdateMenus(false) would undo what the new child had just set.
    if (m_active && m_active != child)
        m_active->UpdateMenus(false);
    m_active = child;
    if (child)
        child->UpdateMenus(true);
}

// Opens a child window in stages: create it, load SelectedQuery if there is one, connect, show,
// then set the dialect. Only the connection decides the result: without it the window is removed
// and false is returned, while an error in a later stage is reported and the result is still true.
bool mdiDVDemo::MakeConnection(const QString &ConnectionString)
{
    // Each step reports its own error (description only) and the next one runs.
    auto step = [](auto &&action) {
        try {
            action();
        } catch (const ComError &error) {
            MsgBox(error.description(), vb::Exclamation);
        }
    };
    modDVDemo::SetStatusText(ConnectingText, true);
    // A guarded pointer, because LoadQuery can close the child; if the window is deleted with it,
    // this turns null instead of dangling.
    QPointer<frmDemo> child;
    QMdiSubWindow *window = nullptr;
    step([&] {
        child = new frmDemo(this);
        child->ConnectionName = ConnectionName;
        window = m_area->addSubWindow(child);
        // Without this attribute a closed child would only be hidden and would stay in memory.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->resize(window->sizeHint());
    });
    if (!SelectedQuery.isEmpty() && child) {
        step([&] { child->LoadQuery(SelectedQuery); });
        // A query that failed to load closed its child: the steps below go on with a fresh one
        // instead of the closed window.
        if (!child || child->unloaded()) {
            step([&] {
                child = new frmDemo(this);
                child->ConnectionName = ConnectionName;
                window = m_area->addSubWindow(child);
                window->setAttribute(Qt::WA_DeleteOnClose);
            });
        }
    }
    bool connected = false;
    step([&] {
        // Connect gets a copy, so the dialect further down is chosen from the string the caller
        // passed.
        QString connection = ConnectionString;
        connected = child && child->Connect(connection);
    });
    if (!connected) {
        if (window) {
            window->close();
            // close() leaves the deletion to the event loop; deleting here makes sure the window
            // and its child are gone before the caller hears of the failure.
            delete window;
        }
        modDVDemo::SetStatusText(QString(), true);
        return false;
    }
    step([&] {
        // A query opens filling the frame, whose title then names it, when it is the only one
        // or the query it joins fills the frame too.
        const QMdiSubWindow *previous = m_area->activeSubWindow();
        // The new window is already in the list, so a size of 1 means it is the only one. The
        // previous window has to be read before the new one is activated below, or the test would
        // look at the new window itself.
        const bool fill = m_area->subWindowList().size() == 1 || (previous && previous != window && previous->isMaximized());
        if (fill)
            window->showMaximized();
        else
            window->show();
        m_area->setActiveSubWindow(window);
        // Comes after the window is shown, so the panes are laid out for the size it really got.
        child->Resize();
    });
    step([&] {
        if (child && child->designer()->Connection().isOpen()) {
            child->setSQLSyntax(modDVDemo::dialectForConnection(ConnectionString));
            // Passes false if another window has become active meanwhile, so that the menus go on
            // describing the active child.
            child->UpdateMenus(m_area->activeSubWindow() == window);
        }
    });
    modDVDemo::SetStatusText(QString(), true);
    return true;
}

// Brings one menu in line with the active child just before it is shown. A name without a branch
// here changes nothing, and without a child the items keep the state they had.
void mdiDVDemo::openMenu(const QString &name)
{
    frmDemo *child = activeChild();
    if (!child)
        return;
    if (name == QLatin1String("mnuEdit")) {
        child->UpdateEditMenu();
    } else if (name == QLatin1String("mnuRecordSelection")) {
        // The tick shows the statement the SQL pane shows, also a typed one the user's Undo gave back.
        m_items.value(QStringLiteral("mnuRecordsDistinct"))->setChecked(child->designer()->typedStatementGate()->showsDistinct());
    } else if (name == QLatin1String("mnuSyntaxMain")) {
        for (int i = 0; i < kSyntaxCount; ++i)
            m_items.value(QStringLiteral("mnuSyntax(%1)").arg(i))->setChecked(child->SQLSyntax() == i);
    }
}

// Sets the states that hold without a selection first and then refines them, so nothing is left
// enabled from an earlier opening when the selection has changed or no child is open.
void mdiDVDemo::PreparePopupMenu()
{
    openMenu(QStringLiteral("mnuSyntaxMain"));
    frmDemo *child = activeChild();
    m_items.value(QStringLiteral("mnuTableAlias"))->setEnabled(false);
    QAction *remove = m_items.value(QStringLiteral("mnuRemove"));
    m_items.value(QStringLiteral("mnuSyntaxMain"))->setEnabled(child);
    remove->setEnabled(child);
    // A provisional value: the SQL pane's own setting replaces it below when the child has that
    // pane.
    m_items.value(QStringLiteral("mnuPredictive"))->setChecked(child);
    if (!child)
        return;
    // Remove needs a selected object, so the enabling by child above is narrowed here to whether
    // something is selected.
    QObject *selected = child->selectedDiagramObject();
    remove->setEnabled(selected);
    if (QWidget *sql = child->pane(2))
        m_items.value(QStringLiteral("mnuPredictive"))->setChecked(sql->property("PredictiveText").toBool());
    // inherits() compares class names, so the diagram classes need not be included here. Only a
    // table can have an alias; a relationship just changes the caption of the remove command.
    if (selected && selected->inherits("dvEntity")) {
        remove->setText(QStringLiteral("Remove Table"));
        m_items.value(QStringLiteral("mnuTableAlias"))->setEnabled(true);
    } else if (selected && selected->inherits("dvRelationship")) {
        remove->setText(QStringLiteral("Remove Relationship"));
    }
}

// Saves under the name the query already has, or asks for one first. The result tells the caller
// whether the query was stored: false means there was no child or the name dialog was cancelled.
// An error from SaveQuery is not caught here and passes to the caller.
bool mdiDVDemo::mnuSave_Click(frmDemo *child)
{
    // The child whose close prompt asked is saved, which need not be the active one.
    if (!child)
        child = activeChild();
    if (!child)
        return false;
    if (!child->FileName().isEmpty()) {
        // A named query is stored again without a question. Since SaveQuery sets the child's file
        // name, the dialog appears only for the first save.
        child->SaveQuery(child->FileName());
        return true;
    }
    // The name is checked against the child's own connection: the frame's may have moved on to
    // another project connection since the child was opened.
    frmNewQuery dialog(this);
    dialog.ConnectionName = child->ConnectionName;
    seams::runModal(dialog);
    const QString name = dialog.QueryName();
    // The dialog leaves the name empty on a cancel, and it accepts no empty name, so empty can
    // only mean cancelled.
    if (name.isEmpty())
        return false;
    child->SaveQuery(name);
    return true;
}

void mdiDVDemo::mnuHelpAbout_Click()
{
    showDelvaneAboutBox();
    modDVDemo::SetStatusText(QString(), true);
}

void mdiDVDemo::mnuSyntax_Click(int index)
{
    frmDemo *child = activeChild();
    if (!child)
        return;
    // The dialect is set before the refresh so that the SQL is rebuilt in the new one. The panel
    // is filled last, from what the child then reports and not from index.
    child->setSQLSyntax(index);
    child->RefreshSQL();
    // A typed statement the designer cannot show keeps the dialect it had.
    setSyntaxPanel(SyntaxPanelPrefix + syntaxCaption(child->SQLSyntax()));
}

// Horizontal tiling stacks the children as full-width rows; vertical tiling puts them side by side
// as full-height columns.
void mdiDVDemo::tileChildren(bool horizontal)
{
    const auto windows = m_area->subWindowList();
    if (windows.isEmpty())
        return;
    // A child that fills the frame (or is minimized) is restored first: given a place while it is
    // still maximized, it keeps its maximized state without its title bar and the next click
    // into it fills the frame again.
    for (QMdiSubWindow *window : windows)
        if (window->isMaximized() || window->isMinimized())
            window->showNormal();
    const QSize size = m_area->viewport()->size();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        // Multiplying before dividing spreads the rounding. Three rows in a height of 500 start at
        // 0, 166 and 333 and are 166 high, which leaves one pixel free at the bottom.
        if (horizontal)
            windows[i]->setGeometry(0, size.height() * i / n, size.width(), size.height() / n);
        else
            windows[i]->setGeometry(size.width() * i / n, 0, size.width() / n, size.height());
    }
}

// Makes a title that no other child shows. The child being named is left out of the comparison, so
// giving it its present title again does not add a number.
QString mdiDVDemo::distinctTitle(const QString &title, const QWidget *child) const
{
    QStringList taken;
    for (const QMdiSubWindow *window : m_area->subWindowList())
        if (window->widget() && window->widget() != child)
            taken << window->widget()->windowTitle();
    QString candidate = title;
    // Counting starts at 2 because the window already holding the plain title counts as the first:
    // with "Orders" and "Orders (2)" taken, the result is "Orders (3)".
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(title).arg(n);
    return candidate;
}

// Rebuilds the window entries from scratch on each opening of the menu, so closed children, new
// ones and changed titles need no tracking in between.
void mdiDVDemo::listWindows()
{
    QMenu *window = m_menus.value(QStringLiteral("mnuWindow"));
    for (QAction *entry : std::as_const(m_windowList)) {
        window->removeAction(entry);
        delete entry;
    }
    // The entries were deleted above; keeping their pointers would make the next run delete them a
    // second time.
    m_windowList.clear();
    // Creation order keeps a window's number the same while the user switches between windows;
    // stacking order would renumber them on each switch.
    const auto windows = m_area->subWindowList(QMdiArea::CreationOrder);
    m_windowListStart->setVisible(!windows.isEmpty());
    QMdiSubWindow *active = m_area->activeSubWindow();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *child = windows[i];
        // "&1 title": the number is the entry's access key, as in every window list; an "&" in
        // the title is shown as itself.
        QString title = child->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // Only the first nine entries get a number, as an access key is a single character: index
        // 0 gives "&1 ", index 9 gives the title alone.
        QAction *entry = window->addAction((i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString()) + title);
        entry->setObjectName(QStringLiteral("mnuWindowList(%1)").arg(i));
        entry->setCheckable(true);
        entry->setChecked(child == active);
        // The window can be closed while its entry still exists, so the handler holds a guarded
        // pointer and does nothing once the window is gone.
        connect(entry, &QAction::triggered, this, [this, child = QPointer<QMdiSubWindow>(child)] {
            if (child)
                activateChild(child);
        });
        m_windowList << entry;
    }
}

// Steps through the children in creation order and wraps round at both ends.
void mdiDVDemo::activateNeighbour(bool forward)
{
    const auto windows = m_area->subWindowList(QMdiArea::CreationOrder);
    if (windows.size() < 2)
        return;
    const qsizetype at = windows.indexOf(m_area->activeSubWindow());
    const qsizetype n = windows.size();
    // Going back adds n - 1 instead of subtracting 1, which keeps the index from turning negative:
    // from 0 of 3 windows, (0 + 2) % 3 gives 2. Forward from 2, (2 + 1) % 3 gives 0. With no
    // active window, counting starts from the first.
    activateChild(windows[((at < 0 ? 0 : at) + (forward ? 1 : n - 1)) % n]);
}

void mdiDVDemo::moveKeyboardWithinChild(bool forward)
{
    QMdiSubWindow *window = m_area->activeSubWindow();
    QWidget *inner = window ? window->widget() : nullptr;
    QWidget *from = QApplication::focusWidget();
    // If the keyboard is outside the active child there is no starting point within it, and the
    // focus stays where it is.
    if (!inner || !from || !inner->isAncestorOf(from))
        return;
    // The next control the Tab key reaches in the child's own focus chain, round to its start.
    for (QWidget *at = forward ? from->nextInFocusChain() : from->previousInFocusChain(); at != from;
         at = forward ? at->nextInFocusChain() : at->previousInFocusChain()) {
        // The chain runs through the whole top-level window, so controls outside the child are
        // skipped. So are those with a focus proxy, since they would pass the focus on to another
        // widget. The chain is circular: if nothing fits, the loop ends back at the starting
        // control.
        if (inner->isAncestorOf(at) && (at->focusPolicy() & Qt::TabFocus) && at->isVisible() && at->isEnabled()
            && !at->focusProxy()) {
            // The reason tells the control it was reached by Tab, so it reacts as it does to the
            // real key.
            at->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void mdiDVDemo::activateChild(QMdiSubWindow *window)
{
    m_area->setActiveSubWindow(window);
    // The keyboard goes into the window the user moved to, where it was last.
    if (QWidget *inner = window->widget()) {
        // Qt remembers the last focused control within each widget; a child that has had none gets
        // the focus itself.
        QWidget *focus = inner->focusWidget();
        (focus ? focus : inner)->setFocus(Qt::OtherFocusReason);
    }
}

// Closes the frame in three passes over the same list of children: ask, end the transactions,
// close. Keeping them apart is what makes a Cancel harmless, because the first pass only gathers
// answers.
void mdiDVDemo::closeEvent(QCloseEvent *event)
{
    // Every window is asked before any closes or any transaction ends: Cancel at any one keeps
    // every window open, and every transaction. Each question comes with its window in front.
    const QList<frmDemo *> open = children();
    QList<QueryCloseTransaction::Choice> choices;
    for (frmDemo *child : open) {
        if (auto *window = qobject_cast<QMdiSubWindow *>(child->parentWidget()))
            m_area->setActiveSubWindow(window);
        QueryCloseTransaction::Choice choice = QueryCloseTransaction::Choice::Nothing;
        if (!child->askToClose(choice)) {
            event->ignore();
            return;
        }
        // One choice is added per child in list order, so choices[i] belongs to open[i] in the
        // next pass.
        choices << choice;
    }
    // An end the database refuses keeps that window, and the frame, open; the user closes again
    // once the transaction is dealt with.
    for (qsizetype i = 0; i < open.size(); ++i)
        if (!open[i]->endTransactionAsChosen(choices[i])) {
            if (auto *window = qobject_cast<QMdiSubWindow *>(open[i]->parentWidget()))
                m_area->setActiveSubWindow(window);
            event->ignore();
            return;
        }
    // Each child is marked as answered before the area closes the windows, so the user does not
    // have to answer again.
    for (frmDemo *child : open)
        child->closeAnswered();
    m_area->closeAllSubWindows();
    // A window that is still there has refused to close, and the frame must stay open with it.
    if (!m_area->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    event->accept();
}
