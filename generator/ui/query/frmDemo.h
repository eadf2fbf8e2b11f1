// One query being designed: a child window of the query frame holding the designer control, its
// diagram, grid and SQL panes one above the other between splitter bars, a toolbar, the design and
// results tabs and the object browser. The designer's controls and the splitter bars are created
// by ProgID; a pane whose ProgID is not registered leaves its place empty.
#pragma once

#include "generator/ui/query/QueryCloseTransaction.h"
#include "generator/ui/query/QueryCommandState.h"
#include "generator/ui/query/QueryPaneLayout.h"
#include "platform/ado/GroupingQuestion.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SourceText.h"
#include "platform/com/Variant.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QAbstractItemModel;
class QAction;
class QLabel;
class QMenu;
class QTreeWidgetItem;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class dvDelvane;
class dvEntity;
class dvParameter;
class dvRelationship;
class mdiDVDemo;

class frmDemo : public QWidget
{
    Q_OBJECT
public:
    inline static const QString InitialCaption = QStringLiteral("Query Window");
    inline static const QString ChangedSuffix = QStringLiteral(" has changed.");
    // The close prompt's name for a query not yet saved under a name of its own.
    inline static const QString NewQueryName = QStringLiteral("The new query");
    // The results indicator for a statement that returned no rows.
    inline static const QString NoRecordsText = QStringLiteral("No records");
    // Shown instead of running a text that the database reads as more than one statement.
    inline static const QString OneStatementText = ado::severalStatementsText();
    inline static const QString SaveQuestion = QStringLiteral("Do you want to save the changes to the query?");

    explicit frmDemo(mdiDVDemo *frame, QWidget *parent = nullptr);
    ~frmDemo() override;

    QString ConnectionName;

    // Connects the designer; true when its connection is open afterwards. For an empty string the
    // user composes one in the connection-string dialog, which is written back.
    bool Connect(QString &ConnectionString);
    Q_INVOKABLE void Disconnect();
    // The user's session: the statements the user runs and the rows the user edits in the results
    // grid go there, and nothing of the program's own. It is opened on the designer's connection
    // string when first needed. The designer's own connection is the program's session: the table
    // lists, the designer's questions about words and the keys of tables are asked there, outside
    // the user's transaction.
    ado::Connection &userSession();
    ado::Connection &programSession() const;

    // Public members the frame calls by name.
    Q_INVOKABLE void UpdateMenus(bool IsActive = true);
    Q_INVOKABLE void UpdateEditMenu(bool IsActive = true);
    Q_INVOKABLE void ViewDelvane();
    Q_INVOKABLE void ViewQueryResults();
    Q_INVOKABLE void UsePredictiveText();
    Q_INVOKABLE void Resize();

    // The SQL pane's SQLChanged: the query has changed since it was loaded or saved.
    void dvSQLPane1_SQLChanged();
    bool changed() const { return m_Changed; }

    // Stored queries (frmDemoSavedQuery.cpp). FileName is the stored query's name, empty for a
    // query not saved yet; setting it captions the window with it.
    QString FileName() const { return m_FileName; }
    void setFileName(const QString &FileName);
    // Loads the stored query of ConnectionName into the designer, or closes the window when that fails.
    Q_INVOKABLE void LoadQuery(const QString &FileName);
    // Stores the window's query under FileName; errors reach the caller.
    void SaveQuery(const QString &FileName);
    // Checks the query and saves it (asking for a name when it has none); true when it was saved.
    bool ProcessSave();
    // Tests that the statement can run, without running it; shows its own errors.
    bool CheckQuery();
    // True once the window has released its controls (it is closing or closed).
    bool unloaded() const { return m_unloaded; }

    // Closing, in two steps, so that the frame asks every window before any closes. askToClose
    // asks what closing needs answered (saving a changed query, then ending an open transaction);
    // false when the user cancelled, nothing ended. endTransactionAsChosen ends the transaction;
    // false, the database's words shown, where the database did not end it so. closeAnswered then
    // closes the window without asking again.
    bool askToClose(QueryCloseTransaction::Choice &choice);
    bool endTransactionAsChosen(QueryCloseTransaction::Choice choice);
    void closeAnswered();

    // The SQL dialect of the SQL pane (0 Generic … 3 Access); -1 without an SQL pane.
    int SQLSyntax() const;
    void setSQLSyntax(int syntax);
    void RefreshSQL();

    dvDelvane *designer() const;
    // The diagram's selected table or join; nullptr when nothing is selected or there is no diagram.
    QObject *selectedDiagramObject() const;
    QWidget *pane(int index) const { return m_PaneWidgets[index]; }
    QWidget *paneBar(int index) const { return szrPane[index]; }
    QAction *toolButton(const QString &key) const { return m_Buttons.value(key); }
    QTabWidget *tabs() const { return tabQuery; }
    QWidget *browser() const { return picBrowser; }
    QWidget *tabArea(int index) const { return picTab[index]; }
    std::array<double, 2> paneRatios() const { return m_PaneRatio; }

    // Handlers.
    void Form_Resize();
    void picTab_Resize(int Index);
    void szrPane_Moved(int Index, float NewTop, float NewLeft);
    void szrBrowser_Moved(float NewTop, float NewLeft);
    void szrProp_Moved(float NewTop, float NewLeft);
    void tabQuery_Click();
    void tbrQuery_ButtonClick(const QString &key);

    // Designer events and the table, SQL and edit commands (frmDemoEvents.cpp).
    Q_INVOKABLE void AddParentTable();
    Q_INVOKABLE void AddTables();
    // Without a caption: asks, then removes every table; with one: removes that table.
    Q_INVOKABLE void ClearTable(const QString &TableName = QString());
    Q_INVOKABLE void RemoveCurrent();
    Q_INVOKABLE void SetAlias();
    Q_INVOKABLE void ParseSQL();
    Q_INVOKABLE void ZoomExpression();
    Q_INVOKABLE void BuildExpression();
    Q_INVOKABLE void EditCopy();
    Q_INVOKABLE void EditCut();
    Q_INVOKABLE void EditDelete();
    Q_INVOKABLE void EditPaste();
    Q_INVOKABLE void EditSelectAll();
    void dvDelvane1_Info(int Info, const Variant &Parameters);
    void dvDiagramPane1_DragDrop(QObject *Source, float X, float Y);
    void dvDiagramPane1_MouseUp(int Button, int Shift, float X, float Y);
    void dvDiagramPane1_ObjectActivate(QObject *Object);
    void dvDiagramPane1_ObjectDeactivate(QObject *Object);
    void dvSQLPane1_ParseParameter(dvParameter *Parameter, bool &Cancel);
    // Opens a popup menu at the pointer; tests replace it so that no menu loop blocks.
    static std::function<void(QMenu *, QAction *)> &popupMenuRunner();

    // Running the query (frmDemoExecution.cpp).
    Q_INVOKABLE void ExecuteQuery();
    Q_INVOKABLE void DistinctRecords();
    Q_INVOKABLE void SelectTopRecords();
    void grdQuery_RowColChange();
    // Shows the refusal of a value edited in the results grid (results: the grid's rows when the
    // value was refused, row and column: the refused cell).
    void grdQuery_WriteRefused(const QString &description, const QPointer<QAbstractItemModel> &results, int row,
                               int column);
    // Empties the results grid's current cell to NULL (Ctrl+0 or the grid's context menu).
    void grdQuery_SetNull();
    QTableView *resultsGrid() const { return grdQuery; }
    QLabel *gridInfo() const { return lblGridInfo; }
    const ado::Recordset &results() const { return m_Results; }

    // The object browser and the property list (frmDemoBrowser.cpp).
    void FillBrowser(QTreeWidgetItem *Node = nullptr);
    QTreeWidgetItem *AddProperty(const QString &Name, const QString &Value);
    void ShowEntityProperties(dvEntity *Entity);
    void ShowRelationshipProperties(dvRelationship *Relationship);
    void tvwBrowser_Expand(QTreeWidgetItem *Node);
    // A double-click adds a table or view node to the diagram, as dropping it does; a folder
    // opens or closes.
    void tvwBrowser_DblClick(QTreeWidgetItem *Node);
    // Adds the table or view of a browser node to the diagram; false for any other node.
    bool addBrowserNodeToDiagram(QTreeWidgetItem *node);
    void tvwBrowser_MouseDown(Qt::MouseButtons Button, const QPoint &Position);
    void tvwBrowser_MouseMove(Qt::MouseButtons Button);
    QTreeWidget *browserTree() const { return tvwBrowser; }
    QTreeWidget *propertyList() const { return lvwProp; }
    QLabel *propertyLabel() const { return lblProp; }

private slots:
    void onPaneBarMoved(float NewTop, float NewLeft);
    void onBrowserBarMoved(float NewTop, float NewLeft);
    void onPropBarMoved(float NewTop, float NewLeft);
    void onSQLChanged();

public:
    // The client area's design size.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Titles the window, set apart from the frame's other windows of the same title.
    void setDistinctTitle(const QString &title);
    // Closes the window without the save prompt (a stored query that did not load).
    void closeWithoutAsking();
    void Form_Load();
    // The designer's question before it writes a statement a command grouped: the server's words
    // refusing it, or why it could not be asked (frmDemoGroupingCheck.cpp).
    ado::GroupingAnswer groupedStatementAnswer(const QString &statement);
    bool Form_QueryUnload();
    void Form_Unload();
    void buildToolbar();
    void buildBrowser();
    QWidget *createSizer(QWidget *parent, int orientation);
    QWidget *createPane(const QString &progId);
    void layoutBrowser();
    void applyDesignArea(const QueryPaneLayout::DesignArea &area);
    QueryCommandState::ActiveControl activeControl() const;
    // Connects the designer's, the panes' and the browser's events to their handlers.
    void bindEventHandlers();
    void LoadFunctionList();
    void bindBrowserHandlers();
    void bindResultsGrid();
    bool runQuery(bool showResults);
    // After a statement of the user's that may have changed the database's tables.
    void tablesMayHaveChanged();

    QPointer<mdiDVDemo> m_frame;
    QToolBar *tbrQuery = nullptr;
    QMap<QString, QAction *> m_Buttons;
    QTabWidget *tabQuery = nullptr;
    std::array<QWidget *, 2> picTab{};
    QTableView *grdQuery = nullptr;
    QWidget *picNavigate = nullptr;
    QLabel *lblGridInfo = nullptr;
    int m_navigateLineHeight = 0; // pixels: the strip under the results grid holding one line
    QWidget *picBrowser = nullptr;
    QLabel *lblBrowser = nullptr;
    QTreeWidget *tvwBrowser = nullptr;
    QLabel *lblProp = nullptr;
    QTreeWidget *lvwProp = nullptr;
    QWidget *szrBrowser = nullptr;
    QWidget *szrProp = nullptr;
    std::array<QWidget *, 2> szrPane{};

    std::unique_ptr<QObject> dvDelvane1;
    std::array<QWidget *, 3> m_PaneWidgets{}; // dvDiagramPane1, dvGridPane1, dvSQLPane1 (nullptr: none)

    QString m_FileName;
    bool m_Changed = false;
    std::array<double, 2> m_PaneRatio{0.35, 0.35};
    double m_BrowserRatio = 0.5;
    int m_BrowserWidth = 3015; // twips
    bool m_unloaded = false;
    // Set once closing's questions are answered: the close that follows asks nothing.
    bool m_closeAnswered = false;
    QueryPaneLayout::DesignArea m_lastArea;
    ado::Connection m_UserSession;
    // Whether the user's session has ever opened: until then no command can have lost it.
    bool m_UserSessionOpened = false;
    ado::Recordset m_Results;
};
