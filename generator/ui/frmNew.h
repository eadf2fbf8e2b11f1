// The main window: project selector, navigation tree, fifteen page frames of which one shows
// at a time, and the command buttons. Pages and commands live in their own source files
// (frmNew*.cpp); the geometry is MainWindowLayout's.
#pragma once

#include "generator/core/MainWindowServices.h"
#include "generator/ui/StoredValueCells.h"
#include "platform/forms/SpreadGrid.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

class KeyedTree;
class PictureButton;
class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;

// The window's title without a project; with one, " - " and the open project's name follow it.
inline const QString MainWindowTitle = QStringLiteral("Kavo");
// The window's title while project is open (no project: the title alone, with no dangling dash).
QString mainWindowCaption(const QString &project);

// The tables page's single node when the connection has no extracted object, and when the
// name filter hides every one.
inline const QString NoTablesText = QStringLiteral("You have not extracted any objects from your database");
inline const QString NoObjectMatchesFilterMessage = QStringLiteral("No extracted object matches the name filter '%1'");
inline QString noObjectMatchesFilterText(const QString &filter) { return NoObjectMatchesFilterMessage.arg(filter); }

// Settings keys of the size the user last gave the main window (twips).
inline const QString MainWindowWidthKey = QStringLiteral("MainWindowWidth");
inline const QString MainWindowHeightKey = QStringLiteral("MainWindowHeight");

// The text of a global template's node in the navigation tree: its group's short name first,
// then its own, so that templates of one name in several groups differ in the part the tree's
// width shows ("C#: Include - Default Style Sheet").
QString globalTemplateNodeText(const QString &templateName, const QString &group);
// A group's short name: the part in parentheses at its end ("Microsoft Web - ASP.NET (C#)": "C#"),
// else the part after its last " - ", else the whole group.
QString templateGroupShortName(const QString &group);

class frmNew : public QMainWindow, public MainWindowServices
{
    Q_OBJECT

public:
    explicit frmNew(QWidget *parent = nullptr);
    ~frmNew() override;

    // --- Members other windows use ---
    void Show() override;
    // The write-only CurrentProject property.
    void setCurrentProject(const QString &projectName) override;
    void CurrentProject(const QString &projectName) { setCurrentProject(projectName); }
    void PageDisplay_Tables() override;
    QString currentProjectName() const override { return gstrProjectName; }
    void setTableConnectionCaption(const QString &caption) override;
    void setExtractDateCaption(const QString &caption) override;
    QIcon listImage(const QString &key) const override;
    QString SelectedQuery() const { return m_selectedQuery; }
    void setSelectedQuery(const QString &name);

    // The current project's name; empty when no project is open.
    QString gstrProjectName;
    // The code-mapping attribute of the code-map page.
    QString mstrCurrentCodeMap;
    // The help topic of the page shown.
    int HelpContextID = 0;

    // --- Window controls ---
    QLabel *picLogo = nullptr;
    QComboBox *cmdProject = nullptr;
    QPushButton *btnNewProject = nullptr;
    KeyedTree *tvwMain = nullptr;
    // The handle between the navigation tree and the pages: dragging it widens the tree.
    QWidget *szrNavTree = nullptr;
    PictureButton *btnExtract = nullptr;
    PictureButton *btnGo = nullptr;
    PictureButton *btnHelp = nullptr;
    PictureButton *btnSettings = nullptr;
    PictureButton *btnExit = nullptr;
    PictureButton *btnAbout = nullptr;
    // The page frames by name ("frmTables" ...).
    QHash<QString, QGroupBox *> frames;
    QGroupBox *frame(const QString &name) const { return frames.value(name); }

    // Introduction page.
    QLabel *imgIntro = nullptr;
    // Tables page.
    QLabel *lblFilter = nullptr;
    QLineEdit *txtTableNameFilter = nullptr;
    QPushButton *cmdApplyFilter = nullptr;
    QLabel *lblTableConnection = nullptr;
    KeyedTree *tvwTables = nullptr;
    QPushButton *btnTableAll = nullptr, *btnQuery = nullptr, *btnDeleteQuery = nullptr, *btnTableNone = nullptr;
    // Templates page.
    QPlainTextEdit *txtTemplateDesc = nullptr;
    KeyedTree *tvwTemplates = nullptr;
    QPushButton *btnTemplateAll = nullptr, *btnReloadTemplates = nullptr, *btnTemplateNone = nullptr;
    // Project page.
    QLabel *Label2 = nullptr, *lblProjectName = nullptr, *Label3 = nullptr;
    QPlainTextEdit *txtDescription = nullptr;
    QLabel *lblExtractDateHead = nullptr, *lblExtractDate = nullptr, *lblGenDateHead = nullptr, *lblGenDate = nullptr;
    QFrame *linProject1 = nullptr, *linProject2 = nullptr, *linProject3 = nullptr;
    QPushButton *btnDeleteProject = nullptr;
    // Deployment page.
    QLabel *Label9 = nullptr;
    QRadioButton *optDeploy[4] = {};
    QLineEdit *txtDeploymentDir[4] = {};
    QPushButton *btnDeploymentDir[4] = {};
    // Connections and schema errors pages.
    SpreadGrid *spdConnections = nullptr;
    QPushButton *btnNewConnection = nullptr;
    SpreadGrid *spdErrors = nullptr;
    // The pages that the configuration work fills.
    QPlainTextEdit *txtPropDesc = nullptr, *txtEditAttrDesc = nullptr, *txtAttrDesc = nullptr, *txtCodeMapDesc = nullptr;
    SpreadGrid *spdProperties = nullptr, *spdEditAttr = nullptr, *spdAttr = nullptr, *spdCodeMap = nullptr;
    SpreadGrid *spdRelationships = nullptr, *spdValidators = nullptr, *spdParameters = nullptr, *spdColumns = nullptr;
    QPushButton *btnPropertyAdd = nullptr, *btnAddAttr = nullptr, *btnCodeMapEdit = nullptr,
                *btnCodeMapAttribute = nullptr, *btnNewRelationship = nullptr, *btnNewValidator = nullptr;
    QLabel *lblRequiredProperty = nullptr;
    QLabel *lblRelationshipConnection = nullptr, *lblRelationshipTable = nullptr;
    QLabel *lblValidatorConnection = nullptr, *lblValidatorTable = nullptr;
    QLabel *lblParameterConnection = nullptr, *lblParameterTable = nullptr;
    QLabel *lblColumnConnection = nullptr, *lblColumnTable = nullptr;

    // Pop-up menus.
    QMenu *mnuProjectRC = nullptr, *mnuTemplateRC = nullptr, *mnuTableRC = nullptr;
    QAction *mnuProjectDelete = nullptr, *mnuTemplateHelp = nullptr, *mnuTemplateEdit = nullptr;
    QAction *mnuTableExtract = nullptr, *mnuTableDelete = nullptr;

    // --- Shell ---
    void Form_Load();
    void LoadProjectDropDown();
    void cmdProject_Click();
    void ShowFrame(const QString &FrameName);
    // The visible page frame's name; empty when none shows.
    QString visibleFrame() const;

    // --- Navigation tree ---
    void LoadNavTree();
    void tvwMain_NodeClick(QTreeWidgetItem *Node);
    void openPageOfNode(QTreeWidgetItem *Node);
    void focusFirstFieldOfPage();
    // The first control of the page shown that the focus can reach; nullptr when none.
    QWidget *firstFieldOfPage();
    // A key typed in the tree while the page shown opens on a grid cell that takes input goes
    // to that cell, as if the user had moved there first; true when it was handed on.
    bool handTypingToPage(const QKeyEvent &key);
    // The keyboard's way to the pages: a node the arrow keys move to shows its page and the
    // tree keeps the focus; Enter or Space on a node acts as a click on it.
    void tvwMain_NodeKey(QTreeWidgetItem *Node, bool Activated);
    void tvwMain_MouseUp(Qt::MouseButton Button, QPoint position);

    // --- Pages ---
    void PageDisplay_Project();
    void PageDisplay_Deploy();
    void PageDisplay_Templates();
    void PageDisplay_Connections();
    void PageDisplay_Errors();
    void PageDisplay_Properties();
    void PageDisplay_GlobalTemplateAttribute(const QString &TemplateFileName);
    void PageDisplay_AttributesGlobal(const QString &Connection, const QString &TableName, const QString &AttributeName);
    void PageDisplay_AttributesTableGlobal(const QString &Connection, const QString &TableName);
    void PageDisplay_Columns(const QString &Connection, const QString &TableName);
    void PageDisplay_Parameters(const QString &Connection, const QString &TableName);
    void PageDisplay_Relationships(const QString &Connection, const QString &TableName);
    void PageDisplay_Validators(const QString &Connection, const QString &TableName);
    void PageDisplay_Dropdowns(const QString &Connection, const QString &TableName);
    void PageDisplay_CodeMap(const QString &AttributeName);
    void PageDisplay_EditAttributes(const QString &Level);

    // Project and deployment pages.
    void txtDescription_LostFocus();
    void optDeploy_Click(int Index);
    void txtDeploymentDirChange(int N);
    void btnDeploymentDir_Click(int N);
    void btnDeleteProject_Click();

    // Tables page.
    void tvwTables_NodeCheck(QTreeWidgetItem *Node);
    void tvwTables_NodeClick(QTreeWidgetItem *Node);
    void tvwTables_DblClick();
    void tvwTables_MouseUp(Qt::MouseButton Button, QPoint position);
    void btnTableAll_Click();
    void btnTableNone_Click();
    void cmdApplyFilter_Click();

    // Templates page.
    void tvwTemplates_NodeCheck(QTreeWidgetItem *Node);
    void tvwTemplates_NodeClick(QTreeWidgetItem *Node);
    void tvwTemplates_MouseUp(Qt::MouseButton Button, QPoint position);
    void btnTemplateAll_Click();
    void btnTemplateNone_Click();
    void mnuTemplateEdit_Click();
    void mnuTemplateHelp_Click();

    // Connections page.
    void spdConnections_Click(int Col, int Row);

    // Code map and attribute definition pages.
    void UpdateGrid_CodeMap(int Row);
    void spdCodeMap_Change(int Col, int Row);
    void spdCodeMap_LeaveCell(SpreadGrid::LeaveCellArgs *args);
    void btnCodeMapAttribute_Click();
    void btnCodeMapEdit_Click();
    void spdEditAttr_Click(int Col, int Row);
    void btnAddAttr_Click();

    // Object pages: relationships, validators, parameters, columns, lookups.
    void spdRelationships_Click(int Col, int Row);
    void btnNewRelationship_Click();
    void spdValidators_Click(int Col, int Row);
    void btnNewValidator_Click();

    // Global property and template attribute pages.
    void spdProperties_Change(int Col, int Row);
    void spdProperties_LeaveCell(SpreadGrid::LeaveCellArgs *args);
    void UpdateGrid_Property(int Row);
    void UpdateGrid_TemplateGlobalAttribute(int Row);
    void SetPropertiesDescription(int Row);
    void SetGlobalTemplateAttributeDescription(int Row);

    // Table and column attribute value pages (and the lookups page's moves).
    void spdAttr_Change(int Col, int Row);
    void spdAttr_LeaveCell(SpreadGrid::LeaveCellArgs *args);
    void UpdateGrid_ColumnAttributes(int Row);
    void UpdateGrid_TableAttributes(int Row);
    void SetAttributesDescription(int Row);

    // The configuration editors the pages open, each modal with this window as owner; an empty
    // name means a new definition. Each returns when its editor has closed.
    void openPropertyEditor(const QString &AttributeName, const QString &AttributeType);
    void openRelationshipEditor(const QString &Connection, const QString &TableName, const QString &Relationship);
    void openValidatorEditor(const QString &Connection, const QString &TableName, const QString &Validator);
    void openLookupEditor(const QString &Connection, const QString &TableName, const QString &Column);
    // The attribute wizard for one object, modal with this window as owner.
    void openAttributeWizard(const QString &Connection, const QString &TableName);

    // --- Commands ---
    void btnGo_Click();
    void btnExtract_Click();
    void mnuTableExtract_Click();
    void mnuTableDelete_Click();
    void btnQuery_Click();
    void btnDeleteQuery_Click();
    void btnNewConnection_Click();
    void btnReloadTemplates_Click();
    void btnExit_Click();
    void btnHelp_Click();
    void btnSettings_Click();
    void btnAbout_Click();
    void btnNewProject_Click();

    // Column fitting of the page grids.
    void Resize_spdConnections();
    void Resize_spdErrors();
    void Resize_spdCodeMap();
    void Resize_spdEditAttr();
    void Resize_spdProperties();
    void Resize_spdAttr();
    void Resize_spdObjectPages();

    // Applies the layout for the present client size (once the load size is recorded).
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // A mouse event on the tree's handle: true when it was part of a drag.
    bool dragNavTreeHandle(QEvent &event);

private:
    // Opens the connection editor on a connection (a new one for an empty name), shows the
    // connections again and extracts when the user asked for it.
    void editConnection(const QString &connectionName);
    // The extraction window, then the tables page of showConnection (when given) or of the
    // connection extracted last.
    void extractAndShowTables(const QString &showConnection);
    void buildControls();
    // Gives the window the size it opens at (see MainWindowLayout::openingClientSize).
    void resizeToOpeningSize();
    // The pages' controls, page by page, placed as at load.
    void buildPages();
    void buildTablesPage();
    void buildTemplatesPage();
    void buildProjectPage();
    void buildDeployPage();
    void buildGridPages();
    // Registers a control of a page under its name, in the dialog font.
    QWidget *addToPage(const char *name, QWidget *control);
    void buildMenus();
    void connectHandlers();
    void applyLayout(const QHash<QString, QRect> &rects);
    // Tab goes from the project selector and the tree through the page shown, top to bottom
    // and left to right, to the command buttons.
    void setTabOrderByPlace();
    void placeControl(const QString &name, const QRect &twips);
    QHash<QString, QWidget *> m_controls;
    void registerControl(const QString &name, QWidget *control);
    // Ticks or unticks every node below Node and gathers the names of the objects among them.
    void tvwTables_SubNodeCheck(QTreeWidgetItem *Node, bool Checked, QStringList &TableNames);
    void SyncParentNode_Table(QTreeWidgetItem *Node);
    void tvwTemplates_SubNodeCheck(QTreeWidgetItem *Node, bool Checked);
    void SyncParentNode_Template(QTreeWidgetItem *Node);
    void AddTemplateFolderNodes(KeyedTree &Tree, const QString &ParentKey, const QString &GroupPath,
                                const QString &KeyPrefix);
    void setAllChecked(KeyedTree &tree, bool checked);
    void prepareGrid(SpreadGrid &grid, int cols);
    // Checks deployment option index (0-based) and enables its folder box only.
    void showDeploymentChoice(int index);

    // Twips the properties grid stands taller than the layout gives it (the template page's grid).
    int m_propertiesGridExtra = 0;
    int m_navTreeExtra = 0;  // twips the user widened the navigation tree by
    int m_dragStartX = -1;   // where a drag of the tree's handle began (pixels), -1 when none
    int m_dragStartExtra = 0;
    void setPropertiesGridHeight(int twips);
    QHash<QString, QRect> m_layout;
    // The value cells of the properties, attributes and code-map grids as last stored.
    StoredValueCells m_storedProperties;
    StoredValueCells m_storedAttributes;
    StoredValueCells m_storedCodeMap;

    QString m_selectedQuery;
    QSize m_loadClient; // twips; empty until loading has recorded it
    bool m_loaded = false;
    // While the deployment page is filled from the repository: its boxes' changes are not the user's.
    bool m_fillingDeploy = false;
    // The deployment folders and choice as stored, to show again when a change is refused.
    QString m_storedDeploy[4];
    int m_storedDeploySelected = 0;
    // The project description as stored.
    QString m_storedDescription;
};
