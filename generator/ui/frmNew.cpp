// The main window's shell: its controls, loading, the project selector, the page switch and
// the layout.
#include "generator/ui/frmNew.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/frmWait.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/extract/frmNewConnection.h"
#include "generator/ui/MainWindowLayout.h"
#include "generator/ui/MainWindowPictures.h"
#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/frmNewRelationship.h"
#include "generator/ui/frmNewValidator.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Settings.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace {

// Handed to guardHandler beside the handler's name by the handlers in this file, so the text has
// to stay in step with the class name.
const QString Module = QStringLiteral("frmNew");

// The help topic of each page. A page of one object's columns or parameters opens the topic of
// its attributes or of the object tree; the connections, relationships and validators pages open
// the topic of their editors.
int helpContextOf(const QString &frame)
{
    // Built once, on the first call, and shared by later calls. The keys are page frame names as
    // ShowFrame uses them; the three editor pages take their topics from the constants of those
    // editors, so a change there carries over to here.
    static const QHash<QString, int> contexts = {
        {"frmIntro", 10000}, {"frmProject", 1100}, {"frmDeploy", 1800}, {"frmProperties", 1400},
        {"frmAttributes", 1700}, {"frmTables", 1600}, {"frmTemplates", 1500}, {"frmErrors", 1100},
        {"frmCodeMap", 1925}, {"frmEditAttr", 1950}, {"frmColumns", 1700}, {"frmParameters", 1600},
        {"frmConnections", ConnectionHelpContext}, {"frmRelationships", RelationshipHelpContext},
        {"frmValidators", ValidatorHelpContext},
    };
    // A frame without an entry gets topic 1, the same value ShowFrame sets before it looks for the
    // page.
    return contexts.value(frame, 1);
}

// The page frames' captions at load.
QString frameCaption(const QString &frame)
{
    // Looked up once for each frame while buildControls creates it. The keys must match
    // MainWindowLayout::frameNames().
    static const QHash<QString, QString> captions = {
        {"frmProject", "Project Settings:"}, {"frmDeploy", "Deployment:"}, {"frmProperties", "Project Properties:"},
        {"frmEditAttr", "Update Table Attributes:"}, {"frmColumns", "Columns:"}, {"frmParameters", "Parameters:"},
        {"frmValidators", "Validators:"}, {"frmTables", "Select tables:"}, {"frmRelationships", "Relationships:"},
        {"frmConnections", "Project Connections:"}, {"frmCodeMap", "Code Mappings:"},
        {"frmTemplates", "Select Templates:"}, {"frmErrors", "The Following schema problems where detected:"},
    };
    // A frame that is missing above, such as frmIntro or frmAttributes, gets an empty string and
    // so a group box without a title.
    return captions.value(frame);
}

// Makes a label for the dark pages; the transparent background lets the page colour show through.
// The parent owns the label, but the caller still has to register it, or placeControl will not
// find it.
QLabel *whiteLabel(QWidget *parent, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return label;
}

QPushButton *button(QWidget *parent, const QString &caption)
{
    return new QPushButton(caption, parent);
}

} // namespace

// With a project named Demo the caption is MainWindowTitle followed by " - Demo"; an empty name
// gives the bare title, which Form_Load shows before a project is open.
QString mainWindowCaption(const QString &project)
{
    return project.isEmpty() ? MainWindowTitle : MainWindowTitle + QStringLiteral(" - ") + project;
}

// The order matters: the pages are put into frames that buildControls makes, connectHandlers needs
// every control and menu action to exist, and the tab order is worked out from positions that
// buildPages has applied. Projects and templates are not touched here; that waits for Form_Load,
// which Show calls.
frmNew::frmNew(QWidget *parent) : QMainWindow(parent)
{
    buildControls();
    buildPages();
    buildMenus();
    connectHandlers();
    setTabOrderByPlace();
    // The search goes through all levels, so buttons on hidden pages are found too. Radio buttons
    // are also QAbstractButtons and are passed over by the cast.
    for (QAbstractButton *b : centralWidget()->findChildren<QAbstractButton *>())
        if (qobject_cast<QPushButton *>(b))
            markKeyboardFocus(*b);
    setMainWindow(this);
}

// Builds one chain for the whole window: the selector and tree first, then each page's controls
// from top to bottom and left to right, then the main buttons. Hidden pages are included, so the
// chain need not be rebuilt when the page changes; Qt skips hidden controls when Tab is pressed.
void frmNew::setTabOrderByPlace()
{
    QList<QWidget *> chain = {cmdProject, btnNewProject, tvwMain};
    for (const QString &name : MainWindowLayout::frameNames()) {
        QList<QWidget *> controls;
        // Only direct children count: the inner parts of a grid, tree or text box are not tab
        // stops of their own. The bit test also accepts StrongFocus and WheelFocus, which contain
        // TabFocus, and leaves out labels.
        for (QWidget *control : frames.value(name)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (control->focusPolicy() & Qt::TabFocus)
                controls << control;
        // Controls whose tops differ by less than a row's slack stand on one row.
        constexpr int row = 16;
        // Tops are put into fixed bands of 16 pixels. Tops of 33 and 46 both give band 2, so those
        // two are ordered by x, while a top of 31 gives band 1 and comes first. Comparing whole
        // bands keeps the ordering consistent, as the sort requires, and controls that tie keep
        // the order in which they were created.
        std::stable_sort(controls.begin(), controls.end(), [](const QWidget *a, const QWidget *b) {
            const int ra = a->y() / row, rb = b->y() / row;
            return ra != rb ? ra < rb : a->x() < b->x();
        });
        chain += controls;
    }
    chain += {btnExtract, btnGo, btnHelp, btnSettings, btnExit, btnAbout};
    // Each call places the second widget right after the first, so the pairs have to be linked
    // from the front of the chain to its end.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The global pointer is cleared only while it still refers to this window; if another window has
// registered itself since, its entry stays.
frmNew::~frmNew()
{
    if (mainWindow() == this)
        setMainWindow(nullptr);
}

// The name is the link between a control and its rectangle: the layout is keyed by the same
// strings, and placeControl finds the widget through m_controls. A control that is not registered
// keeps whatever geometry it had, and a second control under the same name takes the place of the
// first.
void frmNew::registerControl(const QString &name, QWidget *control)
{
    control->setObjectName(name);
    m_controls.insert(name, control);
}

// Creates what stands outside the pages, and then one empty, hidden group box per page. The boxes
// go into frames, from which buildPages, the tab order and ShowFrame fetch them by name.
void frmNew::buildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // colour set below would not show.
    central->setAutoFillBackground(true);
    QPalette palette = central->palette();
    palette.setColor(QPalette::Window, dialogBackground);
    central->setPalette(palette);

    picLogo = new QLabel(central);
    picLogo->setScaledContents(false);
    registerControl("picLogo", picLogo);
    cmdProject = new QComboBox(central);
    cmdProject->setEditable(true); // a drop-down combo: typing opens nothing
    // Text typed into the selector is never added to its list, so the list holds just the names
    // LoadProjectDropDown put there.
    cmdProject->setInsertPolicy(QComboBox::NoInsert);
    registerControl("cmdProject", cmdProject);
    btnNewProject = new QPushButton(ImageList::icon("NewProject"), QStringLiteral("&New Project..."), central);
    btnNewProject->setToolTip(QStringLiteral("Create a new project"));
    registerControl("btnNewProject", btnNewProject);
    tvwMain = new KeyedTree(central);
    registerControl("tvwMain", tvwMain);
    szrNavTree = new QWidget(central);
    szrNavTree->setCursor(Qt::SplitHCursor);
    szrNavTree->setToolTip(QStringLiteral("Drag to widen the tree"));
    // The handle has no class of its own: its mouse events reach eventFilter, which passes them to
    // dragNavTreeHandle.
    szrNavTree->installEventFilter(this);
    registerControl("szrNavTree", szrNavTree);

    btnExtract = new PictureButton("Extract", QStringLiteral("Extract the database schema"), central);
    btnExtract->setPictureCaption(QStringLiteral("&Extract Schema"));
    btnGo = new PictureButton("Generate", QStringLiteral("Generate the code"), central);
    btnGo->setPictureCaption(QStringLiteral("&Generate Code"));
    btnHelp = new PictureButton("Help", QStringLiteral("Help"), central);
    btnSettings = new PictureButton("Settings", QStringLiteral("Settings"), central);
    btnExit = new PictureButton("Exit", QStringLiteral("Exit"), central);
    btnExit->setPictureCaption(QStringLiteral("E&xit"));
    btnAbout = new PictureButton("About", QStringLiteral("About Kavogen"), central);
    // The picture-only buttons take the access keys of the names their tool tips give.
    btnHelp->setShortcut(QKeySequence(Qt::ALT | Qt::Key_H));
    btnSettings->setShortcut(QKeySequence(Qt::ALT | Qt::Key_S));
    btnAbout->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    // Has to follow the setShortcut calls, because the key is read back from the button. On
    // Windows the tool tip "Help" becomes "Help (Alt+H)".
    for (PictureButton *b : {btnHelp, btnSettings, btnAbout})
        b->setToolTip(b->toolTip() + QStringLiteral(" (") + b->shortcut().toString(QKeySequence::NativeText)
                      + QLatin1Char(')'));
    registerControl("btnExtract", btnExtract);
    registerControl("btnGo", btnGo);
    registerControl("btnHelp", btnHelp);
    registerControl("btnSettings", btnSettings);
    registerControl("btnExit", btnExit);
    registerControl("btnAbout", btnAbout);

    const QFont frameFont = verdanaFont(9, true);
    for (const QString &name : MainWindowLayout::frameNames()) {
        auto *box = new QGroupBox(frameCaption(name), central);
        // Child widgets inherit this bold caption font unless they get their own, which is why
        // addToPage sets one.
        box->setFont(frameFont);
        box->setStyleSheet(QStringLiteral("QGroupBox { color: white; border: 1px solid rgb(190, 200, 212); "
                                          "margin-top: 8px; } QGroupBox::title { subcontrol-origin: margin; "
                                          "left: 8px; padding: 0 3px; }"));
        // Hidden explicitly, so that isHidden() is true for each page and visibleFrame returns an
        // empty name until ShowFrame picks one.
        box->setVisible(false);
        frames.insert(name, box);
        registerControl(name, box);
    }
}

// Needs the frames from buildControls. The layout is applied last, since placeControl passes over
// names that are not registered yet.
void frmNew::buildPages()
{
    imgIntro = new QLabel(frame(QStringLiteral("frmIntro")));
    // The picture is stretched to the label, so the introduction page follows the window size
    // without being drawn again.
    imgIntro->setScaledContents(true);
    imgIntro->setPixmap(introductionPicture());
    addToPage("imgIntro", imgIntro);
    buildTablesPage();
    buildTemplatesPage();
    buildProjectPage();
    buildDeployPage();
    buildGridPages();
    // Gives the controls the positions from which the constructor then derives the tab order.
    applyLayout(MainWindowLayout::atLoad());
}

// Registers the control and then sets the font, so a control that needs another font must be
// registered with registerControl directly or change its font after this call.
QWidget *frmNew::addToPage(const char *name, QWidget *control)
{
    registerControl(QString::fromLatin1(name), control);
    // Controls inside a frame use the dialog font, not the frame caption's.
    control->setFont(verdanaFont(8.25, false));
    return control;
}

void frmNew::buildTablesPage()
{
    const QFont plain = verdanaFont(8.25, false);
    QGroupBox *tables = frame(QStringLiteral("frmTables"));
    lblFilter = whiteLabel(tables, QStringLiteral("Table Name Filter"), plain);
    addToPage("lblFilter", lblFilter);
    txtTableNameFilter = new QLineEdit(tables);
    addToPage("txtTableNameFilter", txtTableNameFilter);
    cmdApplyFilter = button(tables, QStringLiteral("Apply &Filter"));
    addToPage("cmdApplyFilter", cmdApplyFilter);
    lblTableConnection = new QLabel(tables);
    // Stays out of sight; setTableConnectionCaption writes its text, which makes the label a
    // holder for a value and not part of the display.
    lblTableConnection->setVisible(false);
    addToPage("lblTableConnection", lblTableConnection);
    tvwTables = new KeyedTree(tables);
    addToPage("tvwTables", tvwTables);
    // This page and the templates page use the same access keys for selecting and deselecting all.
    // That works because ShowFrame leaves one page visible and Qt does not trigger the shortcut of
    // a hidden button.
    btnTableAll = button(tables, QStringLiteral("Sele&ct All"));
    btnQuery = button(tables, QStringLiteral("New &Query"));
    btnDeleteQuery = button(tables, QStringLiteral("&Delete Query"));
    // Nothing is selected at the start; setSelectedQuery enables the button once it gets a name
    // that is not empty.
    btnDeleteQuery->setEnabled(false);
    btnTableNone = button(tables, QStringLiteral("Dese&lect All"));
    addToPage("btnTableAll", btnTableAll);
    addToPage("btnQuery", btnQuery);
    addToPage("btnDeleteQuery", btnDeleteQuery);
    addToPage("btnTableNone", btnTableNone);
}

void frmNew::buildTemplatesPage()
{
    QGroupBox *templates = frame(QStringLiteral("frmTemplates"));
    txtTemplateDesc = new QPlainTextEdit(templates);
    txtTemplateDesc->setReadOnly(true);
    noTabStop(*txtTemplateDesc);
    addToPage("txtTemplateDesc", txtTemplateDesc);
    tvwTemplates = new KeyedTree(templates);
    addToPage("tvwTemplates", tvwTemplates);
    btnTemplateAll = button(templates, QStringLiteral("Sele&ct All"));
    btnReloadTemplates = button(templates, QStringLiteral("&Reload Templates"));
    btnTemplateNone = button(templates, QStringLiteral("Dese&lect All"));
    addToPage("btnTemplateAll", btnTemplateAll);
    addToPage("btnReloadTemplates", btnReloadTemplates);
    addToPage("btnTemplateNone", btnTemplateNone);
}

void frmNew::buildProjectPage()
{
    const QFont plain = verdanaFont(8.25, false);
    const QFont headingFont(QStringLiteral("Arial"), 9, QFont::Bold);
    QGroupBox *project = frame(QStringLiteral("frmProject"));
    Label2 = whiteLabel(project, QStringLiteral("Project Name:"), headingFont);
    // The headings go through registerControl and not addToPage, which would replace their font
    // with the dialog font.
    registerControl("Label2", Label2);
    lblProjectName = whiteLabel(project, QString(), QFont(QStringLiteral("Arial Black"), 12));
    registerControl("lblProjectName", lblProjectName);
    Label3 = whiteLabel(project, QStringLiteral("Project Description:"), headingFont);
    registerControl("Label3", Label3);
    txtDescription = new QPlainTextEdit(project);
    txtDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of writing a tab character into the description, so
    // keyboard users are not caught in the box.
    txtDescription->setTabChangesFocus(true);
    addToPage("txtDescription", txtDescription);
    lblExtractDateHead = whiteLabel(project, QStringLiteral("Last Schema Extraction:"), headingFont);
    registerControl("lblExtractDateHead", lblExtractDateHead);
    lblExtractDate = whiteLabel(project, QString(), plain);
    registerControl("lblExtractDate", lblExtractDate);
    lblGenDateHead = whiteLabel(project, QStringLiteral("Last Code Generation:"), headingFont);
    registerControl("lblGenDateHead", lblGenDateHead);
    lblGenDate = whiteLabel(project, QString(), plain);
    registerControl("lblGenDate", lblGenDate);
    // Addresses of the members, so the loop can fill all three. Index 0 is registered as
    // linProject1, index 2 as linProject3.
    QFrame **lines[] = {&linProject1, &linProject2, &linProject3};
    for (int i = 0; i < 3; ++i) {
        auto *line = new QFrame(project);
        // placeControl recognises a separator by this frame shape and then gives it a fixed
        // height; with another shape it would be sized like any other control.
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: white;"));
        *lines[i] = line;
        registerControl(QStringLiteral("linProject%1").arg(i + 1), line);
    }
    btnDeleteProject = button(project, QStringLiteral("&Delete Project"));
    addToPage("btnDeleteProject", btnDeleteProject);
}

void frmNew::buildDeployPage()
{
    const QFont plain = verdanaFont(8.25, false);
    const QFont headingFont(QStringLiteral("Arial"), 9, QFont::Bold);
    QGroupBox *deploy = frame(QStringLiteral("frmDeploy"));
    Label9 = whiteLabel(deploy, QStringLiteral("Select deployment directory:"), headingFont);
    registerControl("Label9", Label9);
    // Lets one of the four options be on at a time and gives them the ids 0 to 3. The page owns
    // the group.
    auto *options = new QButtonGroup(deploy);
    // Two numberings meet here. The options are named from 0, optDeploy0 to optDeploy3, but the
    // directory boxes and their buttons from 1, so the last row is optDeploy3 with
    // txtDeploymentDir4. connectHandlers passes i to the option's handler and i + 1 to the other
    // two for the same reason.
    for (int i = 0; i < 4; ++i) {
        optDeploy[i] = new QRadioButton(deploy);
        options->addButton(optDeploy[i], i);
        registerControl(QStringLiteral("optDeploy%1").arg(i), optDeploy[i]);
        txtDeploymentDir[i] = new QLineEdit(deploy);
        txtDeploymentDir[i]->setFont(plain);
        registerControl(QStringLiteral("txtDeploymentDir%1").arg(i + 1), txtDeploymentDir[i]);
        // Each row's button has its own access key: Alt+1 to Alt+4.
        btnDeploymentDir[i] = button(deploy, QStringLiteral("Browse &%1...").arg(i + 1));
        btnDeploymentDir[i]->setFont(plain);
        registerControl(QStringLiteral("btnDeploymentDir%1").arg(i + 1), btnDeploymentDir[i]);
    }
}

// Fills the connections and errors pages and then the detail pages. The four local helpers fetch a
// page by name, create one kind of control on it and register that control, so one line below is
// enough for each member.
void frmNew::buildGridPages()
{
    const QFont plain = verdanaFont(8.25, false);
    QGroupBox *connections = frame(QStringLiteral("frmConnections"));
    // The page grids have their columns from the start: the layout fits them before they are filled.
    spdConnections = new SpreadGrid(connections);
    spdConnections->setMaxCols(3);
    addToPage("spdConnections", spdConnections);
    btnNewConnection = button(connections, QStringLiteral("Add New &Connection"));
    addToPage("btnNewConnection", btnNewConnection);
    spdErrors = new SpreadGrid(frame(QStringLiteral("frmErrors")));
    spdErrors->setMaxCols(4);
    addToPage("spdErrors", spdErrors);

    // The pages of the configuration work: their controls stand in place for the layout.
    auto description = [&](const char *name, const char *frameName) {
        // The parent is looked up by name, so the frame name must be one of
        // MainWindowLayout::frameNames().
        auto *box = new QPlainTextEdit(frame(QString::fromLatin1(frameName)));
        box->setReadOnly(true);
        noTabStop(*box);
        addToPage(name, box);
        return box;
    };
    auto grid = [&](const char *name, const char *frameName) {
        // No column count is set here, unlike for the connections and errors grids above.
        auto *g = new SpreadGrid(frame(QString::fromLatin1(frameName)));
        addToPage(name, g);
        return g;
    };
    auto pageButton = [&](const char *name, const char *frameName, const char *caption) {
        auto *b = button(frame(QString::fromLatin1(frameName)), QString::fromLatin1(caption));
        addToPage(name, b);
        return b;
    };
    // These labels come in pairs, a connection and a table, on the relationships, validators,
    // parameters and columns pages. They are registered like visible controls, so a layout entry
    // of that name would place them as well.
    auto hiddenLabel = [&](const char *name, const char *frameName) {
        auto *label = new QLabel(frame(QString::fromLatin1(frameName)));
        label->setVisible(false);
        registerControl(QString::fromLatin1(name), label);
        return label;
    };
    txtPropDesc = description("txtPropDesc", "frmProperties");
    spdProperties = grid("spdProperties", "frmProperties");
    btnPropertyAdd = pageButton("btnPropertyAdd", "frmProperties", "Add New &Property");
    lblRequiredProperty
        = whiteLabel(frame(QStringLiteral("frmProperties")), QStringLiteral("* Indicates required property"), plain);
    registerControl("lblRequiredProperty", lblRequiredProperty);
    txtEditAttrDesc = description("txtEditAttrDesc", "frmEditAttr");
    spdEditAttr = grid("spdEditAttr", "frmEditAttr");
    btnAddAttr = pageButton("btnAddAttr", "frmEditAttr", "Add New A&ttribute");
    txtAttrDesc = description("txtAttrDesc", "frmAttributes");
    spdAttr = grid("spdAttr", "frmAttributes");
    txtCodeMapDesc = description("txtCodeMapDesc", "frmCodeMap");
    spdCodeMap = grid("spdCodeMap", "frmCodeMap");
    btnCodeMapEdit = pageButton("btnCodeMapEdit", "frmCodeMap", "Edit A&ttribute");
    btnCodeMapAttribute = pageButton("btnCodeMapAttribute", "frmCodeMap", "&Insert Data Map Tag");
    spdRelationships = grid("spdRelationships", "frmRelationships");
    btnNewRelationship = pageButton("btnNewRelationship", "frmRelationships", "Add New &Relationship");
    lblRelationshipConnection = hiddenLabel("lblRelationshipConnection", "frmRelationships");
    lblRelationshipTable = hiddenLabel("lblRelationshipTable", "frmRelationships");
    spdValidators = grid("spdValidators", "frmValidators");
    btnNewValidator = pageButton("btnNewValidator", "frmValidators", "Add New &Validator");
    lblValidatorConnection = hiddenLabel("lblValidatorConnection", "frmValidators");
    lblValidatorTable = hiddenLabel("lblValidatorTable", "frmValidators");
    spdParameters = grid("spdParameters", "frmParameters");
    lblParameterConnection = hiddenLabel("lblParameterConnection", "frmParameters");
    lblParameterTable = hiddenLabel("lblParameterTable", "frmParameters");
    spdColumns = grid("spdColumns", "frmColumns");
    lblColumnConnection = hiddenLabel("lblColumnConnection", "frmColumns");
    lblColumnTable = hiddenLabel("lblColumnTable", "frmColumns");
}

// The menus are only put together here, not shown. The window owns them, and their actions must
// exist before connectHandlers runs.
void frmNew::buildMenus()
{
    mnuProjectRC = new QMenu(QStringLiteral("ProjectRC"), this);
    mnuProjectDelete = mnuProjectRC->addAction(QStringLiteral("Delete Project"));
    mnuTemplateRC = new QMenu(QStringLiteral("TemplateRC"), this);
    mnuTemplateHelp = mnuTemplateRC->addAction(QStringLiteral("View Help"));
    mnuTemplateRC->addSeparator();
    mnuTemplateEdit = mnuTemplateRC->addAction(QStringLiteral("View in Scribent"));
    mnuTableRC = new QMenu(QStringLiteral("TableRC"), this);
    mnuTableExtract = mnuTableRC->addAction(QStringLiteral("Re-Extract Table Schema"));
    mnuTableDelete = mnuTableRC->addAction(QStringLiteral("Delete Table Schema"));
}

// Runs after all the builders, because connecting to a control that is still null does nothing but
// write a warning. Where a signal carries more than the handler takes, or the handler needs a row
// number, a lambda stands between them.
void frmNew::connectHandlers()
{
    setHelpKey(*this, [this] { btnHelp_Click(); });
    // activated comes from the user's choice and not from setCurrentIndex. Code that selects a
    // project must therefore call cmdProject_Click itself, as LoadProjectDropDown and
    // setCurrentProject do.
    connect(cmdProject, &QComboBox::activated, this, [this] { cmdProject_Click(); });
    connect(tvwMain, &KeyedTree::NodeClick, this, &frmNew::tvwMain_NodeClick);
    connect(tvwMain, &KeyedTree::NodeKey, this, &frmNew::tvwMain_NodeKey);
    connect(tvwMain, &KeyedTree::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { tvwMain_MouseUp(b, p); });

    connect(btnGo, &QPushButton::clicked, this, &frmNew::btnGo_Click);
    connect(btnExtract, &QPushButton::clicked, this, &frmNew::btnExtract_Click);
    connect(btnHelp, &QPushButton::clicked, this, &frmNew::btnHelp_Click);
    connect(btnSettings, &QPushButton::clicked, this, &frmNew::btnSettings_Click);
    connect(btnExit, &QPushButton::clicked, this, &frmNew::btnExit_Click);
    connect(btnAbout, &QPushButton::clicked, this, &frmNew::btnAbout_Click);
    connect(btnNewProject, &QPushButton::clicked, this, &frmNew::btnNewProject_Click);

    // Project and deployment pages.
    tvwMain->installEventFilter(this);
    // Serves both ways: gaining the focus selects the whole text, and losing it runs
    // txtDescription_LostFocus.
    txtDescription->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        // clicked reports only the user's action, so switching an option from code does not run
        // the handler. textChanged on the next line is different: it also fires when code sets the
        // text.
        connect(optDeploy[i], &QRadioButton::clicked, this, [this, i] { optDeploy_Click(i); });
        connect(txtDeploymentDir[i], &QLineEdit::textChanged, this, [this, i] { txtDeploymentDirChange(i + 1); });
        connect(btnDeploymentDir[i], &QPushButton::clicked, this, [this, i] { btnDeploymentDir_Click(i + 1); });
        txtDeploymentDir[i]->installEventFilter(this);
    }
    connect(btnDeleteProject, &QPushButton::clicked, this, &frmNew::btnDeleteProject_Click);
    // The context menu and the button on the page share one handler, so a change to deleting a
    // project reaches both.
    connect(mnuProjectDelete, &QAction::triggered, this, &frmNew::btnDeleteProject_Click);

    // Tables page.
    connect(tvwTables, &KeyedTree::NodeCheck, this, &frmNew::tvwTables_NodeCheck);
    connect(tvwTables, &KeyedTree::NodeClick, this, &frmNew::tvwTables_NodeClick);
    // Moving to a node with the keyboard is treated as a click on it, so both ways of selecting a
    // table lead to the same result. The templates tree does the same.
    connect(tvwTables, &KeyedTree::NodeKey, this, [this](QTreeWidgetItem *node) { tvwTables_NodeClick(node); });
    connect(tvwTables, &KeyedTree::DblClick, this, &frmNew::tvwTables_DblClick);
    connect(tvwTables, &KeyedTree::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { tvwTables_MouseUp(b, p); });
    connect(btnTableAll, &QPushButton::clicked, this, &frmNew::btnTableAll_Click);
    connect(btnTableNone, &QPushButton::clicked, this, &frmNew::btnTableNone_Click);
    connect(cmdApplyFilter, &QPushButton::clicked, this, &frmNew::cmdApplyFilter_Click);
    // A main window, unlike a QDialog, does not press its default button when Enter is typed, so
    // the text box does it here, and only while Apply Filter is marked as the default.
    connect(txtTableNameFilter, &QLineEdit::returnPressed, this, [this] {
        if (cmdApplyFilter->isDefault())
            cmdApplyFilter_Click();
    });
    txtTableNameFilter->installEventFilter(this);
    connect(btnQuery, &QPushButton::clicked, this, &frmNew::btnQuery_Click);
    connect(btnDeleteQuery, &QPushButton::clicked, this, &frmNew::btnDeleteQuery_Click);
    connect(mnuTableExtract, &QAction::triggered, this, &frmNew::mnuTableExtract_Click);
    connect(mnuTableDelete, &QAction::triggered, this, &frmNew::mnuTableDelete_Click);

    // Templates page.
    connect(tvwTemplates, &KeyedTree::NodeCheck, this, &frmNew::tvwTemplates_NodeCheck);
    connect(tvwTemplates, &KeyedTree::NodeClick, this, &frmNew::tvwTemplates_NodeClick);
    connect(tvwTemplates, &KeyedTree::NodeKey, this, [this](QTreeWidgetItem *node) { tvwTemplates_NodeClick(node); });
    connect(tvwTemplates, &KeyedTree::MouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { tvwTemplates_MouseUp(b, p); });
    connect(btnTemplateAll, &QPushButton::clicked, this, &frmNew::btnTemplateAll_Click);
    connect(btnTemplateNone, &QPushButton::clicked, this, &frmNew::btnTemplateNone_Click);
    connect(btnReloadTemplates, &QPushButton::clicked, this, &frmNew::btnReloadTemplates_Click);
    connect(mnuTemplateEdit, &QAction::triggered, this, &frmNew::mnuTemplateEdit_Click);
    connect(mnuTemplateHelp, &QAction::triggered, this, &frmNew::mnuTemplateHelp_Click);

    // Connections page; the handler opens a dialog, so the grid delivers the click afterwards.
    connect(spdConnections, &SpreadGrid::Click, this, &frmNew::spdConnections_Click);
    connect(btnNewConnection, &QPushButton::clicked, this, &frmNew::btnNewConnection_Click);

    // The detail pages. Handlers that open dialogs or rebuild a grid get the grid's events after
    // it has finished with the user's input.
    connect(spdCodeMap, &SpreadGrid::Change, this, &frmNew::spdCodeMap_Change);
    connect(spdCodeMap, &SpreadGrid::LeaveCell, this, &frmNew::spdCodeMap_LeaveCell);
    connect(btnCodeMapAttribute, &QPushButton::clicked, this, &frmNew::btnCodeMapAttribute_Click);
    connect(btnCodeMapEdit, &QPushButton::clicked, this, &frmNew::btnCodeMapEdit_Click);
    connect(spdEditAttr, &SpreadGrid::Click, this, &frmNew::spdEditAttr_Click);
    connect(btnAddAttr, &QPushButton::clicked, this, &frmNew::btnAddAttr_Click);
    connect(spdRelationships, &SpreadGrid::Click, this, &frmNew::spdRelationships_Click);
    connect(btnNewRelationship, &QPushButton::clicked, this, &frmNew::btnNewRelationship_Click);
    connect(spdValidators, &SpreadGrid::Click, this, &frmNew::spdValidators_Click);
    connect(btnNewValidator, &QPushButton::clicked, this, &frmNew::btnNewValidator_Click);
    connect(spdProperties, &SpreadGrid::Change, this, &frmNew::spdProperties_Change);
    connect(spdProperties, &SpreadGrid::LeaveCell, this, &frmNew::spdProperties_LeaveCell);
    connect(spdAttr, &SpreadGrid::Change, this, &frmNew::spdAttr_Change);
    connect(spdAttr, &SpreadGrid::LeaveCell, this, &frmNew::spdAttr_LeaveCell);
}

// Watches the splitter handle, the navigation tree, the description, the filter box and the four
// directory boxes. Drag events and keys that handTypingToPage accepts end here with true; focus
// events are acted on and still passed on, so the controls go on handling their own focus.
bool frmNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == szrNavTree && dragNavTreeHandle(*event))
        return true;
    // The type is tested before the cast, which is valid for key events only. A key that
    // handTypingToPage does not take goes on to the tree as usual.
    if (watched == tvwMain && event->type() == QEvent::KeyPress
        && handTypingToPage(*static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtDescription)
            guardHandler(QStringLiteral("txtDescription_GotFocus"), Module, [&] { SelectAllText(*txtDescription); });
        else if (watched == txtTableNameFilter)
            guardHandler(QStringLiteral("txtTableNameFilter_GotFocus"), Module,
                         [&] { SelectAllText(*txtTableNameFilter); });
        // The index picks both the box and the number in the handler's name: box 0 is reported as
        // txtDeploymentDir1_GotFocus.
        for (int i = 0; i < 4; ++i)
            if (watched == txtDeploymentDir[i])
                guardHandler(QStringLiteral("txtDeploymentDir%1_GotFocus").arg(i + 1), Module,
                             [&] { SelectAllText(*txtDeploymentDir[i]); });
    } else if (event->type() == QEvent::FocusOut && watched == txtDescription) {
        // Called without a guard around it here, unlike the focus handlers above.
        txtDescription_LostFocus();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Turns a press, move and release on the handle into a wider or narrower tree. Returns true when
// the event belonged to a drag, which stops it from going further.
bool frmNew::dragNavTreeHandle(QEvent &event)
{
    const auto type = event.type();
    // Other events leave here, so the cast to QMouseEvent below is valid.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto &mouse = static_cast<QMouseEvent &>(event);
    // Measured on the screen and not within the handle: the handle moves with each layout during
    // the drag, and a position relative to it would shift under the pointer.
    const int x = int(mouse.globalPosition().x());
    if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton) {
        // Both the pointer and the width at the start are kept, so each move is worked out from
        // the same origin.
        m_dragStartX = x;
        m_dragStartExtra = m_navTreeExtra;
        return true;
    }
    // Moves without a drag, and presses of other buttons before one has begun, are left to the
    // normal handling.
    if (m_dragStartX < 0)
        return false;
    const QSize client(pixelsToTwips(centralWidget()->width()), pixelsToTwips(centralWidget()->height()));
    // With 15 twips to the pixel, a drag that began at x 500 with 300 extra twips and is now at
    // 540 gives 300 + 600 = 900. The result is held between 0 and the maximum, which therefore
    // must not be negative. As nothing is added up from move to move, a pointer that went past the
    // limit and comes back takes the handle along at the right place.
    m_navTreeExtra = std::clamp(m_dragStartExtra + pixelsToTwips(x - m_dragStartX), 0,
                                MainWindowLayout::maxNavTreeExtra(client, m_loadClient));
    // The release still applies its own position below; only afterwards do moves no longer count
    // as a drag.
    if (type == QEvent::MouseButtonRelease)
        m_dragStartX = -1;
    Form_Resize();
    return true;
}

// Puts one control at its planned rectangle, converted from twips to pixels. The plan is followed
// exactly except for separators, which have a fixed height, and for labels and buttons whose
// caption needs more width.
void frmNew::placeControl(const QString &name, const QRect &twips)
{
    QWidget *control = m_controls.value(name);
    // A layout may name controls that are not registered; they are ignored.
    if (!control)
        return;
    // A QLabel is a QFrame too, so the shape has to be tested as well. The separator gets 3 pixels
    // of height centred on the planned line: a line planned at pixel 100 covers 99 to 101.
    if (auto *line = qobject_cast<QFrame *>(control); line && line->frameShape() == QFrame::HLine) {
        control->setGeometry(twipsToPixels(twips.left()), twipsToPixels(twips.top()) - 1,
                             twipsToPixels(twips.width()), 3);
        return;
    }
    int width = twipsToPixels(twips.width());
    // A caption is never cut off: where the font is wider than planned, its label grows.
    if (auto *label = qobject_cast<QLabel *>(control); label && !label->text().isEmpty() && !label->hasScaledContents()
        && label->pixmap().isNull())
        width = std::max(width, label->sizeHint().width());
    int left = twipsToPixels(twips.left());
    // A button's caption is not cut off either: a button too narrow for it grows about its
    // centre, staying inside its page.
    if (auto *button = qobject_cast<QPushButton *>(control); button && !qobject_cast<PictureButton *>(control)) {
        const int need = captionWidth(*button);
        if (need > width) {
            // A button planned at left 100 with width 80 whose caption needs 100 moves to left 90,
            // so it grows by 10 pixels on each side.
            left -= (need - width) / 2;
            width = need;
            // Uses the layout stored in m_layout, which must already be the one being applied. For
            // a control outside the pages the rectangle is not valid, and there is then no right
            // limit.
            const QRect page = m_layout.value(MainWindowLayout::frameOf(name));
            const int right = page.isValid() ? twipsToPixels(page.width()) - 2 : INT_MAX;
            // On a page 200 pixels wide the right limit is 198, so a button 100 wide can start at
            // 98 at most. The left limit of 2 is applied last and wins when the button is wider
            // than the page.
            left = std::max(2, std::min(left, right - width));
        }
    }
    control->setGeometry(left, twipsToPixels(twips.top()), width, twipsToPixels(twips.height()));
}

void frmNew::applyLayout(const QHash<QString, QRect> &rects)
{
    // Stored before the loop, because placeControl reads the page's width from it; otherwise wide
    // buttons would be held inside the page of the previous layout.
    m_layout = rects;
    for (auto it = rects.cbegin(); it != rects.cend(); ++it)
        placeControl(it.key(), it.value());
    // The loop has just set the grid back to its planned height, so the extra height has to be put
    // on again. It is added to the height at load, not to the current one, and so does not grow
    // from one resize to the next.
    if (m_propertiesGridExtra != 0)
        setPropertiesGridHeight(MainWindowLayout::atLoad().value(QStringLiteral("spdProperties")).height()
                                + m_propertiesGridExtra);
    // The banner is drawn for its width.
    const QRect logo = rects.value(QStringLiteral("picLogo"));
    // The label does not scale its contents, so a new picture in the exact pixel size is made on
    // each layout.
    picLogo->setPixmap(bannerPicture(QSize(twipsToPixels(logo.width()), twipsToPixels(logo.height()))));
}

void frmNew::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

// Lays out the window for its present size and the width of the tree. Runs on each resize event
// and on each step of a drag of the handle.
void frmNew::Form_Resize()
{
    // m_loadClient is empty until Form_Load has nearly finished. Resize events before that,
    // including the one from Form_Load's own resize, leave the layout at load in place.
    if (m_loadClient.isEmpty())
        return;
    const QSize client(pixelsToTwips(centralWidget()->width()), pixelsToTwips(centralWidget()->height()));
    applyLayout(MainWindowLayout::forClientSize(client, m_loadClient, m_navTreeExtra));
    // These follow applyLayout, so each finds its page's grid already at its new size.
    Resize_spdConnections();
    Resize_spdErrors();
    Resize_spdCodeMap();
    Resize_spdEditAttr();
    Resize_spdProperties();
    Resize_spdAttr();
    Resize_spdObjectPages();
}

// The way to open this window: loading comes first, so the user sees it filled. Calling show()
// directly would skip Form_Load; calling Show again just shows the window, since loading happens
// once.
void frmNew::Show()
{
    Form_Load();
    show();
}

void frmNew::Form_Load()
{
    if (m_loaded)
        return;
    // Set before the work starts, because processEvents below can let other code run that calls
    // Show again. It also means that a load that failed is not tried a second time.
    m_loaded = true;
    guardHandler(QStringLiteral("Form_Load"), Module, [&] {
        resize(twipsToPixels(MainWindowLayout::LoadClientWidth), twipsToPixels(MainWindowLayout::LoadClientHeight));
        setMinimumSize(size() / 2);
        setWindowTitle(mainWindowCaption(QString()));
        tvwMain->clearNodes();

        // Read before the selector is filled: LoadProjectDropDown opens the entry whose name
        // equals this one.
        gstrProjectName = gUIDataLayer->GetCurrentProject();
        btnGo->setEnabled(!gstrProjectName.isEmpty());
        LoadProjectDropDown();

        for (const QString &name : MainWindowLayout::frameNames())
            placeControl(name, MainWindowLayout::atLoad().value(name));

        // A repository without templates gets the built-in ones. The events are processed before
        // the loading so that the wait window is drawn first; it and the wait cursor end with this
        // block.
        if (gUIDataLayer->CountTemplates() == 0) {
            WaitCursor busy;
            frmWait wait(this);
            wait.show();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            LoadBuiltInTemplates();
            QCoreApplication::processEvents();
        }
        // Comes after LoadProjectDropDown, which may already have opened a project and its page,
        // so the window starts with the introduction in either case.
        ShowFrame(QStringLiteral("frmIntro"));
        // From here on Form_Resize does its work. It has to be set before resizeToOpeningSize, or
        // the layout would not follow the opening size.
        m_loadClient = QSize(MainWindowLayout::LoadClientWidth, MainWindowLayout::LoadClientHeight);
        // Replaces the topic ShowFrame has just set for the introduction page, 10000, with the
        // general one.
        HelpContextID = 1;
        resizeToOpeningSize();
    });
}

void frmNew::resizeToOpeningSize()
{
    // Both are in twips, as closeEvent stores them. Text that is not a number is read as 0, so
    // openingClientSize has to cope with a size of zero.
    const QSize saved(GetSetting(MainWindowWidthKey).toInt(), GetSetting(MainWindowHeightKey).toInt());
    // Stays an invalid size when the window has no screen, and is passed on like that.
    QSize room;
    if (const QScreen *screen = this->screen()) {
        // The title bar and frame are not drawn yet: a typical decoration is left for them.
        const QSize available = screen->availableGeometry().size() - QSize(16, 48);
        // An available area of 1920 by 1040 pixels leaves 1904 by 992, which is then converted,
        // since openingClientSize gets both sizes in twips.
        room = QSize(pixelsToTwips(available.width()), pixelsToTwips(available.height()));
    }
    const QSize client = MainWindowLayout::openingClientSize(saved, room);
    resize(twipsToPixels(client.width()), twipsToPixels(client.height()));
}

void frmNew::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the program: the query windows close first, and one the user
    // keeps open (or whose transaction the database did not end as chosen) keeps this one open.
    if (!closeQueryFrame()) {
        // Without ignoring the event Qt would close the window even though a query window stays
        // open. Nothing is saved in this case.
        event->ignore();
        return;
    }
    // The size the user gave the window is where it opens next time.
    if (!isMaximized() && !isFullScreen()) {
        // Skipped while maximized or full screen, so the last normal size remains stored. Twips
        // keep the value in the unit resizeToOpeningSize reads.
        SaveSetting(MainWindowWidthKey, QString::number(pixelsToTwips(width())));
        SaveSetting(MainWindowHeightKey, QString::number(pixelsToTwips(height())));
    }
    QMainWindow::closeEvent(event);
}

void frmNew::LoadProjectDropDown()
{
    guardHandler(QStringLiteral("LoadProjectDropDown"), Module, [&] {
        auto projects = gUIDataLayer->GetProjects();
        // Holds back the selector's signals until the function ends, while the list is emptied and
        // filled. The current project is opened by the direct call further down.
        const QSignalBlocker quiet(cmdProject);
        cmdProject->clear();
        cmdProject->setCurrentIndex(-1);
        cmdProject->setEditText(QString());
        bool opened = false;
        // The list was just emptied and each name is added at its end, so index is also the row of
        // the name being added.
        for (int index = 0; !projects.eof(); projects.moveNext(), ++index) {
            const Variant value = projects.field(QStringLiteral("ProjectName"));
            const QString name = value.isNull() ? QString() : value.toString();
            cmdProject->addItem(name);
            // Selecting the current project opens it, as the user's choice does.
            if (name == gstrProjectName) {
                opened = true;
                // Selected before the call, because cmdProject_Click takes the name from the
                // selector's text.
                cmdProject->setCurrentIndex(index);
                cmdProject_Click();
            }
        }
        // The first entry added to an empty list becomes the current one by itself: the
        // selector shows no project it has not opened.
        if (!opened) {
            cmdProject->setCurrentIndex(-1);
            cmdProject->setEditText(QString());
        }
    });
}

void frmNew::cmdProject_Click()
{
    guardHandler(QStringLiteral("cmdProject_Click"), Module, [&] {
        // The name comes from the edit text and not from the list, so it can be one that the user
        // typed or that setCurrentProject wrote there.
        const QString name = cmdProject->currentText();
        // Opening a project stores it as the current one. When the repository refuses that,
        // the open project stays open and the selector shows it again.
        if (gUIDataLayer->CheckProjectExists(name)) {
            if (!guardSave([&] {
                    WaitCursor busy;
                    gUIDataLayer->SetCurrentProject(name);
                })) {
                const QSignalBlocker quiet(cmdProject);
                // Gives -1 if the open project is not in the list, which clears the selection; the
                // text is set separately and shows the name anyway.
                const int open = cmdProject->findText(gstrProjectName, Qt::MatchExactly | Qt::MatchCaseSensitive);
                cmdProject->setCurrentIndex(open);
                cmdProject->setEditText(gstrProjectName);
                return;
            }
        } else {
            gUIDataLayer->SetCurrentProject(name); // no such project: the repository's own error
        }
        WaitCursor busy;
        // Changed only after the repository has accepted the project; until then the old name was
        // needed to restore the selector. The caption, the tree and the page are brought up to
        // date from here on.
        gstrProjectName = name;
        setWindowTitle(mainWindowCaption(name));
        // An open project can be generated, also after the one before it was deleted.
        btnGo->setEnabled(!name.isEmpty());
        // The project opens at its root node, wherever the user was before.
        tvwMain->clearNodes();
        LoadNavTree();
        // The root may be missing after LoadNavTree, so it is tested first. The page is displayed
        // by the direct call below in either case.
        if (QTreeWidgetItem *root = tvwMain->node(QStringLiteral("KProject")))
            tvwMain->setCurrentItem(root);
        PageDisplay_Project();
    });
}

void frmNew::setCurrentProject(const QString &projectName)
{
    guardHandler(QStringLiteral("CurrentProject"), Module, [&] {
        btnGo->setEnabled(true);
        // Refills the list, so that a project just created is in it. This also opens the project
        // that was current until now; the requested one is opened at the end.
        LoadProjectDropDown();
        // Written even if the name is not in the list: cmdProject_Click reads this text and deals
        // with an unknown project itself.
        cmdProject->setEditText(projectName);
        const int index = cmdProject->findText(projectName, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0) {
            const QSignalBlocker quiet(cmdProject);
            cmdProject->setCurrentIndex(index);
        }
        cmdProject_Click();
    });
}

// Switches pages by going through all frames, showing the named one and hiding the rest. A name
// that matches no frame hides every page and leaves topic 1.
void frmNew::ShowFrame(const QString &FrameName)
{
    guardHandler(QStringLiteral("ShowFrame"), Module, [&] {
        HelpContextID = 1;
        // Each switch drops the selected query and disables Delete Query, also when the same page
        // is shown again. A caller that wants a query selected must set it after this call.
        setSelectedQuery(QString());
        for (const QString &name : MainWindowLayout::frameNames()) {
            QGroupBox *box = frames.value(name);
            if (name == FrameName) {
                box->setVisible(true);
                HelpContextID = helpContextOf(name);
            } else {
                box->setVisible(false);
            }
        }
    });
}

QString frmNew::visibleFrame() const
{
    // Asks isHidden and not isVisible: a page counts as visible only once the main window is on
    // the screen, whereas isHidden tells which page was chosen even before that.
    for (const QString &name : MainWindowLayout::frameNames())
        if (!frames.value(name)->isHidden())
            return name;
    return QString();
}

// The name and the state of Delete Query are changed together here, so the button is enabled
// exactly while a query is selected; an empty name clears both.
void frmNew::setSelectedQuery(const QString &name)
{
    m_selectedQuery = name;
    btnDeleteQuery->setEnabled(!name.isEmpty());
}

void frmNew::setTableConnectionCaption(const QString &caption)
{
    lblTableConnection->setText(caption);
}

void frmNew::setExtractDateCaption(const QString &caption)
{
    lblExtractDate->setText(caption);
}

QIcon frmNew::listImage(const QString &key) const
{
    return ImageList::icon(key);
}
