// One query being designed: a child window of the query frame holding the designer control, its
// diagram, grid and SQL panes one above the other between splitter bars, a toolbar, the design and
// results tabs and the object browser. The designer's controls and the splitter bars are created
// by ProgID; a pane whose ProgID is not registered leaves its place empty.
#pragma once

#include "generator/ui/query/QueryCommandState.h"
#include "generator/ui/query/QueryPaneLayout.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class QAction;
class QLabel;
class QTabWidget;
class QTableView;
class QToolBar;
class QTreeWidget;
class dvDelvane;
class mdiDVDemo;

class frmDemo : public QWidget
{
    Q_OBJECT
public:
    inline static const QString InitialCaption = QStringLiteral("Query Window");
    inline static const QString ChangedSuffix = QStringLiteral(" has changed.");
    inline static const QString SaveQuestion = QStringLiteral("Do you want to save the changes to the query?");

    explicit frmDemo(mdiDVDemo *frame, QWidget *parent = nullptr);
    ~frmDemo() override;

    QString ConnectionName;

    // Connects the designer; true when its connection is open afterwards. For an empty string the
    // user composes one in the connection-string dialog, which is written back.
    bool Connect(QString &ConnectionString);
    Q_INVOKABLE void Disconnect();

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
    // Closes the window without the save prompt (a stored query that did not load).
    void closeWithoutAsking();
    void Form_Load();
    bool Form_QueryUnload();
    void Form_Unload();
    void buildToolbar();
    void buildBrowser();
    QWidget *createSizer(QWidget *parent, int orientation);
    QWidget *createPane(const QString &progId);
    void layoutBrowser();
    void applyDesignArea(const QueryPaneLayout::DesignArea &area);
    QueryCommandState::ActiveControl activeControl() const;

    QPointer<mdiDVDemo> m_frame;
    QToolBar *tbrQuery = nullptr;
    QMap<QString, QAction *> m_Buttons;
    QTabWidget *tabQuery = nullptr;
    std::array<QWidget *, 2> picTab{};
    QTableView *grdQuery = nullptr;
    QWidget *picNavigate = nullptr;
    QLabel *lblGridInfo = nullptr;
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
    QueryPaneLayout::DesignArea m_lastArea;
};
