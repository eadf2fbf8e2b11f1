// The main window: start-up, the project selector, the navigation tree and its dispatch, the
// page switch and help contexts, the layout and the dates the progress windows report.
#include "generator/ui/frmNew.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "generator/ui/MainWindowLayout.h"
#include "platform/forms/DialogLook.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/PictureButton.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/Settings.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/QuickInput.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestSeams.h"
#include "tests/support/TreeClicks.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QFontMetrics>
#include <QTest>
#include <QTreeWidgetItemIterator>

namespace {

// Each test runs against its own repository, made in SetUp. The helpers fill it through
// gUIDataLayer and plain SQL, so a test seeds its rows first and then builds the frmNew that reads
// them. The tree helpers use real mouse and key events, so the window's own handlers run, not just
// a change of selection.
class MainWindow : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        // The base set-up has to come first. Once startOn returns, gUIDataLayer is open on the new
        // repository, which the tests and fillWebProject use directly.
        startOn(makeRepository());
    }

    // Writes one extracted object, and for a selected one a second row in tblSelectedTable. The
    // Selected column stays 0 in both cases: the ticks the tests expect come from
    // tblSelectedTable. The values go into the SQL text as they are, so the caller must double any
    // apostrophe in a name.
    static void addObject(const QString &project, const QString &connection, const QString &type, const QString &name,
                          bool selected)
    {
        KavoGenExecuteSQL("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) "
                          "VALUES ('" + project + "', '" + connection + "', '" + name + "', '" + type + "', 0, 0)");
        if (selected)
            KavoGenExecuteSQL("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('" + project
                              + "', '" + connection + "', '" + name + "')");
    }

    // Project Web with two connections: Ora (an Oracle one) and Shop.
    void fillWebProject(bool withError)
    {
        // Archive gives the selector a second entry to switch to. Web is made current, so a window
        // that starts on this repository opens it.
        gUIDataLayer->SetNewProject("Archive");
        gUIDataLayer->SetNewProject("Web");
        gUIDataLayer->SetCurrentProject("Web");
        // Shop is stored before Ora, yet the tests expect Ora as CN0000001 and Shop as CN0000002:
        // the numbers in the node keys follow the sorted connection names, not the order of
        // creation. Adding a connection here that sorts earlier would shift the keys used
        // throughout the tests.
        gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
        gUIDataLayer->SetConnection("Ora", "Provider=MSDAORA;Data Source=orcl", "ORACLE");
        addObject("Web", "Shop", "TABLE", "Orders", true);
        addObject("Web", "Shop", "TABLE", "Tables", true); // named like a fixed node
        addObject("Web", "Shop", "PROCEDURE", "GetOrders", true);
        // Left unselected on purpose: it must be missing from the navigation tree but listed,
        // unticked, on the tables page.
        addObject("Web", "Shop", "TABLE", "Customers", false);
        // Differs from Shop's Orders in case and connection, so a lookup that mixes the two
        // connections shows up as a wrong label or node.
        addObject("Web", "Ora", "VIEW", "ORDERS", true);
        if (withError)
            KavoGenExecuteSQL("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType, "
                              "ErrorDescription) VALUES ('Web', 'Shop', 'Orders', 'Error', 'This table has no Primary Key')");
    }

    // Gives the window its load size, where the layout is the one of the fixed places.
    static void resizeToLoadSize(frmNew &window)
    {
        // The layout constants are in twips and widgets are sized in pixels, hence the conversion.
        // Events are then processed so that the resize has reached the child widgets before a test
        // measures them.
        window.resize(twipsToPixels(MainWindowLayout::LoadClientWidth), twipsToPixels(MainWindowLayout::LoadClientHeight));
        QApplication::processEvents();
    }

    // Lists the direct children in tree order. An unknown key gives an empty list instead of a
    // crash, so a missing node and a node without children look the same to the caller.
    static QStringList childKeys(const KeyedTree &tree, const QString &key)
    {
        QStringList keys;
        const QTreeWidgetItem *node = tree.node(key);
        for (int i = 0; node && i < node->childCount(); ++i)
            keys << KeyedTree::keyOf(node->child(i));
        return keys;
    }

    // Clicks the middle of the node's row. The ASSERT leaves this helper alone, not the calling
    // test, which goes on and fails at its next expectation.
    static void click(KeyedTree &tree, const QString &key)
    {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        // A node under a collapsed parent has no row on screen and visualItemRect would be empty,
        // so all its ancestors are opened before it is scrolled into view.
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.scrollToItem(node);
        // visualItemRect answers in viewport coordinates, so the click goes to the viewport and
        // not to the tree widget itself.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
    }

    // The same click as a touchpad sends it: press and release queued together.
    static void quickClickNode(KeyedTree &tree, const QString &key)
    {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        // The rectangle passed on below is valid only after the ancestors are open and the node is
        // scrolled into view, so this order must stay.
        tree.scrollToItem(node);
        quickClick(tree.viewport(), tree.visualItemRect(node).center());
    }

    // Moves the selection onto the node with an arrow key, from the node above (or below) it.
    static void arrowTo(KeyedTree &tree, const QString &key)
    {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        // itemAbove sees only rows that are not hidden by a collapsed parent, which is why the
        // ancestors are opened first. The root KProject has no row above it, so it is reached with
        // the Up key from its first child.
        if (QTreeWidgetItem *above = tree.itemAbove(node)) {
            tree.setCurrentItem(above);
            QTest::keyClick(&tree, Qt::Key_Down);
        } else {
            tree.setCurrentItem(tree.itemBelow(node));
            QTest::keyClick(&tree, Qt::Key_Up);
        }
        // Makes sure that the key press really moved the selection; otherwise a later check could
        // judge the page of the neighbouring node.
        ASSERT_EQ(tree.currentItem(), node);
    }
};

} // namespace

// Starts twice on one repository. The first start finds no templates and loads them; before the
// second all but one are deleted, which tells "load when the table is empty" from "load whatever
// is missing".
TEST_F(MainWindow, ShowingItOnAFreshRepositoryLoadsTheBuiltInTemplatesOnceAndShowsTheIntroduction)
{
    ASSERT_EQ(gUIDataLayer->CountTemplates(), 0);
    // Must exist before the window is shown, so that a message box raised during start-up is
    // recorded and can be checked.
    ScriptedMessages messages;
    {
        frmNew window;
        // The constructor alone registers the window as mainWindow(); Show has not run yet.
        EXPECT_EQ(mainWindow(), &window);
        window.Show();
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        // The number of built-in templates. Adding or removing one changes this figure.
        EXPECT_EQ(gUIDataLayer->CountTemplates(), 56);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.visibleFrame(), "frmIntro");
        EXPECT_EQ(window.HelpContextID, 1);
        EXPECT_EQ(window.windowTitle(), "Kavo");
        // No current project: none is opened, the tree stays empty and Generate is off.
        EXPECT_FALSE(window.btnGo->isEnabled());
        EXPECT_EQ(window.tvwMain->topLevelItemCount(), 0);
        // An index of -1 means that the selector has no entry chosen, not that its first entry is.
        EXPECT_EQ(window.cmdProject->currentIndex(), -1);
        screenshotIfAsked(window, "main-intro");
    }
    // One row is left on purpose. If a start refilled a merely incomplete table, the count below
    // would go up again instead of staying at 1.
    KavoGenExecuteSQL("DELETE FROM tblTemplate WHERE TemplateFileName <> 'Asp_Edit.kvt'");
    frmNew again;
    again.Show();
    EXPECT_EQ(gUIDataLayer->CountTemplates(), 1) << "loaded only into an empty template table";
}

// Checks the tree built at start-up by key, order and icon, then changes rows in the repository
// and calls LoadNavTree to see the tree follow. Nodes are looked up by key each time, and no item
// pointer is kept across a reload.
TEST_F(MainWindow, StartUpOpensTheCurrentProjectAndBuildsItsTree)
{
    fillWebProject(true);
    ScriptedMessages messages;
    frmNew window;
    window.Show();
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(window.gstrProjectName, "Web");
    EXPECT_EQ(window.cmdProject->currentText(), "Web");
    EXPECT_TRUE(window.btnGo->isEnabled());
    EXPECT_EQ(window.visibleFrame(), "frmIntro");

    // The reference stays good through the reloads below, since LoadNavTree refills this same
    // widget.
    const KeyedTree &tree = *window.tvwMain;
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.node("KProject")->text(0), "Project - (Web)");
    // The whole list is compared, so both a missing node and a changed order fail. KErrors is
    // there because the project was filled with a schema error.
    EXPECT_EQ(childKeys(tree, "KProject"), (QStringList{"KDatabase", "KProperties", "KCodeMaps", "KAttributeDefinitions",
                                                        "KTemplates", "KConnections", "KDeployment", "KErrors"}));
    EXPECT_EQ(childKeys(tree, "KAttributeDefinitions"), (QStringList{"KTableAttr", "KColAttr"}));
    EXPECT_EQ(childKeys(tree, "KConnections"), (QStringList{"con-Ora", "con-Shop"}));
    // Objects of one connection stand in name order with their types mixed, and a procedure has
    // the same tbl- prefix as a table. Customers is missing because it is not selected.
    EXPECT_EQ(childKeys(tree, "con-Shop"),
              (QStringList{"tbl-CN0000002-GetOrders", "tbl-CN0000002-Orders", "tbl-CN0000002-Tables"}));
    // A key is built from a prefix, the connection's number and the object's name, so the same
    // kind of child under two objects has two distinct keys. The procedure also has a sproc- node,
    // which opens its parameters page.
    EXPECT_EQ(childKeys(tree, "tbl-CN0000002-GetOrders"),
              (QStringList{"atblG-CN0000002-GetOrders", "sproc-CN0000002-GetOrders",
                           "attrG-CN0000002-GetOrders-a$-Description", "attrG-CN0000002-GetOrders-a$-VirtualPrimaryKey",
                           "dd-CN0000002-GetOrders", "KAttrWiz-CN0000002-GetOrders",
                           "KRelationship-CN0000002-GetOrders", "KValidator-CN0000002-GetOrders"}));
    // The Oracle-only attribute stands only under the Oracle connection's objects.
    EXPECT_TRUE(childKeys(tree, "tbl-CN0000001-ORDERS").contains("attrG-CN0000001-ORDERS-a$-OracleSequence"));

    struct Icon { const char *key, *image; };
    const Icon icons[] = {{"KProject", "Project"}, {"KDatabase", "Properties"}, {"KTemplates", "Templates"},
                          {"con-Shop", "Connect"}, {"tbl-CN0000002-GetOrders", "StoredProc"},
                          {"tbl-CN0000001-ORDERS", "View"}, {"tbl-CN0000002-Orders", "Table"},
                          {"KRelationship-CN0000002-Orders", "ParentChild"}, {"KErrors", "Errors"},
                          {"KTableAttr", "TableA"}, {"KColAttr", "ColumnsA"}, {"KCodeMaps", "DataMap"}};
    for (const Icon &icon : icons) {
        SCOPED_TRACE(icon.key);
        // QIcon has no equality operator. Copies of one icon share a cacheKey, so equal keys show
        // that the node carries the very icon held in ImageList.
        EXPECT_EQ(tree.node(icon.key)->icon(0).cacheKey(), ImageList::icon(icon.image).cacheKey());
    }

    // Without schema errors the tree has no errors node.
    KavoGenExecuteSQL("DELETE FROM tblSchemaError");
    // The deleted row has no effect on the tree until it is loaded again.
    window.LoadNavTree();
    EXPECT_FALSE(tree.contains("KErrors"));

    // Templates of one name in three groups are told apart by their group.
    KavoGenExecuteSQL("INSERT INTO tblSelectedTemplate (ProjectName, TemplateFileName) SELECT 'Web', TemplateFileName "
                      "FROM tblTemplate WHERE TemplateName = 'Include - Default Style Sheet'");
    // The node keys below are made from the file name, so three templates with the same display
    // name still get three separate nodes.
    for (const char *file : {"Asp_Default_css.kvt", "C#_Default_css.kvt", "VB.NET_Default_css.kvt"})
        KavoGenExecuteSQL(QStringLiteral("INSERT INTO tblTemplateGlobalAttribute (TemplateFileName, AttributeName) "
                                         "VALUES ('%1', 'Colour')").arg(file));
    window.LoadNavTree();
    QStringList texts;
    for (const QString &key : childKeys(tree, "KTemplates"))
        texts << tree.node(key)->text(0);
    // The group's short name leads, so the texts differ within the tree's width; the tip names
    // the whole group.
    EXPECT_EQ(texts, (QStringList{"ASP: Include - Default Style Sheet", "C#: Include - Default Style Sheet",
                                  "VB.NET: Include - Default Style Sheet"}));
    // The tip has the order turned round: the name first, then the full group in brackets, where
    // the node's text starts with the short group name.
    EXPECT_EQ(tree.node("gbltemp-C#_Default_css.kvt")->toolTip(0),
              "Include - Default Style Sheet (Microsoft Web - ASP.NET (C#))");
    // Cut to what the tree shows at its first width (two levels in, after the icon), they differ.
    const QFontMetrics metrics(tree.font());
    // Estimates the room for text in a second-level row: the tree's width less two indentations,
    // the icon and 8 more pixels.
    const int shown = tree.width() - 2 * tree.indentation() - tree.iconSize().width() - 8;
    // A set drops duplicates, so it reaches the size of the list only if the three texts still
    // differ after being cut. Two texts cut to the same letters would leave 2 against 3.
    QSet<QString> seen;
    for (const QString &text : texts)
        seen.insert(metrics.elidedText(text, Qt::ElideRight, shown));
    EXPECT_EQ(seen.size(), texts.size()) << QStringList(seen.values()).join(" | ").toStdString();
    screenshotIfAsked(window, "main-template-nodes");
    window.resize(window.size() + QSize(400, 200));
    QApplication::processEvents();
    screenshotIfAsked(window, "main-template-nodes-enlarged");
}

// Runs 19 nodes through five ways of opening, and for each pair checks the page, the help context
// and where the focus ends up. The wizard node is handled apart at the end, because it opens a
// dialog instead of a page.
TEST_F(MainWindow, ClickingEachKindOfNodeShowsItsPageAndHelpContext)
{
    fillWebProject(true);
    frmNew window;
    window.Show();
    ScriptedMessages messages;
    // The key of the node to open, the frame it must bring up and the help context that goes with
    // it.
    struct Case { const char *key, *frame; int help; };
    const Case cases[] = {
        {"KProject", "frmProject", 1100},
        {"KDatabase", "frmProject", 1100},
        {"KProperties", "frmProperties", 1400},
        {"KTemplates", "frmTemplates", 1500},
        {"KConnections", "frmConnections", 1200},
        {"KDeployment", "frmDeploy", 1800},
        {"KErrors", "frmErrors", 1100},
        {"KTableAttr", "frmEditAttr", 1950},
        {"KColAttr", "frmEditAttr", 1950},
        // The group nodes open their first entry's page, never leaving the last one on screen.
        {"KAttributeDefinitions", "frmEditAttr", 1950},
        {"KCodeMaps", "frmCodeMap", 1925},
        {"con-Shop", "frmTables", 1600},
        {"tbl-CN0000002-Tables", "frmColumns", 1700}, // an object named "Tables" opens its own page
        {"sproc-CN0000002-GetOrders", "frmParameters", 1600},
        {"atblG-CN0000002-Orders", "frmAttributes", 1700},
        {"attrG-CN0000002-Orders-a$-Description", "frmAttributes", 1700},
        {"dd-CN0000002-Orders", "frmAttributes", 1700},
        {"KRelationship-CN0000002-Orders", "frmRelationships", 1710},
        {"KValidator-CN0000001-ORDERS", "frmValidators", 1720},
    };
    // Every page opens by a click, a quick click, the arrow keys (the tree keeping the focus),
    // Enter and Space; pending events run when the program yields, as they do in the program.
    setYieldHook([] { QCoreApplication::processEvents(); });
    // Takes the yield hook away however the test ends, also when an ASSERT returns early. As it is
    // declared after the window it is destroyed before it, so no yield processes events during the
    // window's destruction.
    struct NoYield { ~NoYield() { setYieldHook(nullptr); } } noYield;
    KeyedTree &tree = *window.tvwMain;
    // A way to open a node by its key. keepsFocus says where the keyboard must be afterwards: in
    // the tree, so that the next arrow key goes on from there, or on the page just opened.
    struct Way { const char *name; std::function<void(const QString &)> open; bool keepsFocus; };
    const Way ways[] = {
        {"click", [&](const QString &key) { click(tree, key); }, false},
        {"quick click", [&](const QString &key) { quickClickNode(tree, key); }, false},
        {"arrow key", [&](const QString &key) { arrowTo(tree, key); }, true},
        {"Enter", [&](const QString &key) { tree.setCurrentItem(tree.node(key)); QTest::keyClick(&tree, Qt::Key_Return); },
         false},
        {"Space", [&](const QString &key) { tree.setCurrentItem(tree.node(key)); QTest::keyClick(&tree, Qt::Key_Space); },
         false},
    };
    for (const Way &way : ways) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(way.name) + " " + c.key);
            // Goes back to the introduction before each case. KProject and KDatabase, for example,
            // both lead to frmProject, so without this the second would pass on the page left by
            // the first.
            window.ShowFrame("frmIntro");
            // Starts each case with the focus in the tree, so that focus found on the page
            // afterwards was moved there by the opening.
            tree.setFocus();
            way.open(QString::fromLatin1(c.key));
            EXPECT_EQ(window.visibleFrame(), c.frame);
            EXPECT_EQ(window.HelpContextID, c.help);
            if (way.keepsFocus) {
                // focusWidget is asked of the window, not of the application: it names the child
                // that holds the focus within the window even while the window is not the active
                // one.
                EXPECT_EQ(window.focusWidget(), &tree);
            } else {
                // The page opened takes the keyboard: its first field has the focus.
                EXPECT_TRUE(window.frame(c.frame)->isAncestorOf(window.focusWidget()))
                    << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "none");
            }
        }
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();

    // The template wizard opens by a click or Enter, not by arrowing past it.
    QStringList opened;
    // Stands in for the user: it notes the class of each dialog opened and cancels it, so the
    // wizard closes without doing its work.
    ScriptedModal modal([&](QDialog &dialog) {
        opened << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    // Leaves the wizard node current without opening it, and the Return key below then acts on
    // that same node.
    arrowTo(tree, "KAttrWiz-CN0000002-Orders");
    EXPECT_TRUE(opened.isEmpty());
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{"frmWizard"});
    quickClickNode(tree, "KAttrWiz-CN0000002-Orders");
    EXPECT_EQ(opened, (QStringList{"frmWizard", "frmWizard"}));
    // The labels still hold what the nodes opened above put there. Keys carry just a connection
    // number, so this also checks the way back from number to name: CN0000002 is Shop and
    // CN0000001 is Ora.
    EXPECT_EQ(window.lblTableConnection->text(), "Shop");
    EXPECT_EQ(window.lblColumnConnection->text(), "Shop");
    EXPECT_EQ(window.lblColumnTable->text(), "Tables");
    EXPECT_EQ(window.lblValidatorConnection->text(), "Ora");
    EXPECT_EQ(window.lblValidatorTable->text(), "ORDERS");
}

// Opens a project by calling setCurrentProject on a window that is never shown, then fills the
// tables page three times: plain, with a name filter and for a connection without objects.
TEST_F(MainWindow, CurrentProjectOpensTheProjectAndTheTablesPageListsItsObjects)
{
    fillWebProject(false);
    // Points the repository at the other project, so that Web can come only from the call below
    // and not from the stored current project.
    KavoGenExecuteSQL("UPDATE tblControl SET CurrentProject = 'Archive'");
    ScriptedMessages messages;
    frmNew window;
    window.setCurrentProject("Web");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(window.btnGo->isEnabled());
    EXPECT_EQ(window.cmdProject->count(), 2);
    EXPECT_EQ(window.cmdProject->currentText(), "Web");
    EXPECT_EQ(window.gstrProjectName, "Web");
    EXPECT_EQ(window.visibleFrame(), "frmProject");
    EXPECT_EQ(window.lblProjectName->text(), "Web");

    // The label is the page's input: PageDisplay_Tables lists the objects of the connection named
    // there, so it has to be set before the call.
    window.lblTableConnection->setText("Shop");
    window.PageDisplay_Tables();
    const KeyedTree &tables = *window.tvwTables;
    // Here the unselected Customers is listed too, and the keys have no connection number, since
    // the page shows one connection at a time.
    EXPECT_EQ(childKeys(tables, "KTable"), (QStringList{"tbl-Customers", "tbl-Orders", "tbl-Tables"}));
    EXPECT_FALSE(tables.isChecked(tables.node("tbl-Customers")));
    EXPECT_TRUE(tables.isChecked(tables.node("tbl-Orders")));
    // A group counts as ticked only when all its listed objects are. Two of the three tables are
    // selected, so KTable is not; the only procedure is selected, so KProcedure is.
    EXPECT_FALSE(tables.isChecked(tables.node("KTable")));
    EXPECT_TRUE(tables.isChecked(tables.node("KProcedure")));

    // Of the three tables only Orders contains "Order". The group's tick is worked out from the
    // objects listed, so with Customers filtered away KTable becomes ticked.
    gUIDataLayer->SetPropertyValue("_TableNameFilter", 0, "Order");
    window.PageDisplay_Tables();
    EXPECT_EQ(window.txtTableNameFilter->text(), "Order");
    EXPECT_EQ(childKeys(tables, "KTable"), (QStringList{"tbl-Orders"}));
    EXPECT_TRUE(tables.isChecked(tables.node("KTable")));

    window.lblTableConnection->setText("Nowhere");
    window.PageDisplay_Tables();
    // Stops here if the count is wrong, because the next lines read item 0. That one item is a
    // message and not an object, so it must have no check box.
    ASSERT_EQ(tables.topLevelItemCount(), 1);
    EXPECT_EQ(tables.topLevelItem(0)->text(0), "You have not extracted any objects from your database");
    EXPECT_FALSE(tables.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable);
}

// Asks for a project that the repository does not have. The failure must end in one message box
// naming the module, not in an exception reaching the caller, and leave no project name behind.
TEST_F(MainWindow, AProjectThatCannotBeOpenedShowsTheErrorBoxAndChangesNothing)
{
    ScriptedMessages messages;
    frmNew window;
    window.setCurrentProject("Nobody");
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("Module: frmNew")) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(window.gstrProjectName.isEmpty());
}

// Goes through every page at two sizes and measures the controls that are showing. Only direct
// children of the window's central widget and of the page are checked for position, while buttons
// are searched at any depth.
TEST_F(MainWindow, NoCaptionIsCutOffAndNoControlStandsOutsideAtTheLoadSizeOrLarger)
{
    fillWebProject(true);
    frmNew window;
    window.Show();
    resizeToLoadSize(window);
    // The first round adds nothing and measures the load size; the second adds 260 by 180 pixels
    // to it.
    for (const QSize grow : {QSize(0, 0), QSize(260, 180)}) {
    SCOPED_TRACE(grow.isNull() ? "load size" : "enlarged");
    window.resize(window.size() + grow);
    QApplication::processEvents();
    // Read after the events are processed, when the central widget has its new size.
    const QRect client = window.centralWidget()->rect();
    for (const QString &page : MainWindowLayout::frameNames()) {
        SCOPED_TRACE(page.toStdString());
        window.ShowFrame(page);
        if (page == "frmEditAttr")
            window.PageDisplay_EditAttributes("COLUMN"); // the longer of its two captions
        // Every control shown stands whole inside the window and inside its page.
        QList<QWidget *> shown = window.centralWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        // The page's own children are added to the window's, so both levels go through the same
        // checks below.
        shown += window.frame(page)->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : shown) {
            // Controls that are hidden at the moment are not measured; they get their turn when
            // their own page is shown.
            if (!control->isVisible())
                continue;
            if (control == window.picLogo) { // the banner runs past the edges, covering the top
                const QRect banner = control->geometry();
                EXPECT_LE(banner.left(), 0);
                EXPECT_GE(banner.right(), client.right());
                continue;
            }
            SCOPED_TRACE(control->objectName().toStdString());
            // A control on a page has its geometry in the page's coordinates, so its corner is
            // mapped to the central widget before it is compared with the client area. The second
            // check, against the parent, uses the geometry unchanged.
            const QRect inWindow(control->mapTo(window.centralWidget(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(client.contains(inWindow)) << inWindow.x() << "," << inWindow.y() << " " << inWindow.width()
                                                   << "x" << inWindow.height();
            EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
        }
        for (QPushButton *button : window.findChildren<QPushButton *>()) {
            // Picture buttons are left out of the caption check; the width of the others must be
            // at least that of their caption.
            if (!button->isVisible() || qobject_cast<PictureButton *>(button))
                continue;
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_GE(button->width(), captionWidth(*button)) << button->text().toStdString();
        }
    }
    }
    // Every navigation node names itself whole in its tool tip.
    for (QTreeWidgetItemIterator it(window.tvwMain); *it; ++it)
        EXPECT_EQ((*it)->toolTip(0), (*it)->text(0));
}

// The query is selected without any page switch, which enables Delete Query. A switch must undo
// both, so that a later delete cannot act on a query chosen on an earlier page.
TEST_F(MainWindow, EveryPageSwitchClearsTheSelectedQuery)
{
    frmNew window;
    window.setSelectedQuery("Big Orders");
    EXPECT_TRUE(window.btnDeleteQuery->isEnabled());
    window.ShowFrame("frmTables");
    EXPECT_TRUE(window.SelectedQuery().isEmpty());
    EXPECT_FALSE(window.btnDeleteQuery->isEnabled());
    // A name that belongs to no frame leaves no page showing, and visibleFrame then answers with
    // an empty string.
    window.ShowFrame("nothing");
    EXPECT_EQ(window.visibleFrame(), "");
}

// Goes through mainWindow() and not through the local variable, the route open to code that does
// not know the frmNew type.
TEST_F(MainWindow, TheProgressWindowsDatesReachTheProjectPage)
{
    frmNew window;
    mainWindow()->setExtractDateCaption("14/12/2026 12:00");
    EXPECT_EQ(window.lblExtractDate->text(), "14/12/2026 12:00");
    EXPECT_FALSE(mainWindow()->listImage("Table").isNull());
}

TEST(MainWindowLayout, GivesThePartsRectanglesAtLoadLargerAndSmallerSizes)
{
    using namespace MainWindowLayout;
    // All figures in these layout tests are twips, not pixels, and a rectangle is given as left,
    // top, width and height.
    const QSize load(LoadClientWidth, LoadClientHeight);
    struct Case { const char *name; int dW, dH; const char *control; QRect expected; };
    // Shows how extra room is shared. With 1000 more in width a page takes it all (7020 to 8020),
    // while btnGo moves by half and grows by half: 5595 + 500 = 6095 and 5160 + 500 = 5660. Its
    // right edge, 11755, still equals btnAbout's, 10840 + 915. With less room than at load, the
    // parts keep their load rectangles.
    const Case cases[] = {
        {"load", 0, 0, "frmTables", QRect(3660, 990, 7020, 4830)},
        {"load", 0, 0, "tvwTables", QRect(210, 735, 6600, 3465)},
        {"load", 0, 0, "btnGo", QRect(5595, 5910, 5160, 555)}, // its right edge meets btnAbout's
        {"load", 0, 0, "btnTableNone", QRect(5355, 4320, 1455, 375)}, // right-aligned with the tree
        {"load", 0, 0, "btnExit", QRect(3922, 6585, 3015, 495)},      // centred, on the help row
        {"larger", 1000, 600, "frmDeploy", QRect(3660, 990, 8020, 5430)},
        {"larger", 1000, 600, "txtDeploymentDir1", QRect(600, 855, 5830, 345)},
        {"larger", 1000, 600, "btnDeploymentDir4", QRect(6550, 3075, 1305, 360)},
        {"larger", 1000, 600, "tvwTables", QRect(210, 735, 7600, 4065)},
        {"larger", 1000, 600, "btnTableAll", QRect(225, 4920, 1455, 375)},
        {"larger", 1000, 600, "btnGo", QRect(6095, 6510, 5660, 555)},
        {"larger", 1000, 600, "btnAbout", QRect(10840, 7185, 915, 420)},
        {"larger", 1000, 600, "btnExit", QRect(4284, 7185, 3292, 495)},
        {"larger", 1000, 600, "spdConnections", QRect(165, 345, 7615, 4455)},
        {"larger", 1000, 600, "txtDescription", QRect(255, 960, 7600, 2835)},
        {"smaller", -2000, -900, "frmTables", QRect(3660, 990, 7020, 4830)},
        {"smaller", -2000, -900, "tvwMain", QRect(180, 1905, 3300, 3855)},
        {"load", 0, 0, "szrNavTree", QRect(3480, 1905, 180, 3855)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.control);
        const QHash<QString, QRect> rects = forClientSize(load + QSize(c.dW, c.dH), load);
        // value() returns an empty rectangle for a name the layout does not know, so a misspelt
        // control fails here instead of passing unnoticed.
        EXPECT_EQ(rects.value(c.control), c.expected);
    }
}

TEST(MainWindowLayout, TheNavigationTreeWidensIntoTheRoomAnEnlargedWindowHas)
{
    using namespace MainWindowLayout;
    const QSize load(LoadClientWidth, LoadClientHeight);
    // dW is the width added to the window, extra the widening asked for and taken the part
    // granted: extra limited to the range from 0 to dW. Asking for 900 with 600 to spare grants
    // 600, and asking for -300 grants nothing.
    struct Case { const char *name; int dW, extra, taken; };
    const Case cases[] = {
        {"load size: no room", 0, 900, 0},
        {"within the room", 1500, 900, 900},
        {"more than the room", 600, 900, 600},
        {"a narrowing drag", 1500, -300, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QSize client = load + QSize(c.dW, 400);
        const QHash<QString, QRect> plain = forClientSize(client, load);
        const QHash<QString, QRect> wide = forClientSize(client, load, c.extra);
        for (const char *name : {"tvwMain", "cmdProject", "btnNewProject"})
            EXPECT_EQ(wide.value(name).width(), plain.value(name).width() + c.taken) << name;
        EXPECT_EQ(wide.value("szrNavTree").left(), plain.value("szrNavTree").left() + c.taken);
        // QRect::right() is the last column inside the rectangle, left + width - 1. Adding 1 gives
        // the first column after it, so this says that tree and handle touch without gap or
        // overlap.
        EXPECT_EQ(wide.value("tvwMain").right() + 1, wide.value("szrNavTree").left());
        for (const QString &frame : frameNames()) {
            EXPECT_EQ(wide.value(frame).left(), wide.value("szrNavTree").right() + 1);
            // The right edge stays put, so what the tree gains the page loses. With dW 600 and 600
            // taken, frmTables goes from 7620 back to 7020, its width at load and the least it may
            // have.
            EXPECT_EQ(wide.value(frame).right(), plain.value(frame).right());
            EXPECT_GE(wide.value(frame).width(), atLoad().value(frame).width()) << "no page narrower than at load";
        }
    }
}

// Drags the handle at the load size, then with 300 pixels of room, then past both ends. The tree's
// width is compared with the starting width each time, not with the result of the previous drag.
TEST_F(MainWindow, DraggingTheHandleBesideTheTreeWidensItInAnEnlargedWindow)
{
    fillWebProject(false);
    frmNew window;
    window.Show();
    resizeToLoadSize(window);
    window.PageDisplay_Connections();
    QApplication::processEvents();
    // The mouse moves over the screen; the handle follows it, so each point is taken anew
    // in the handle's own coordinates.
    auto drag = [&](int dx) {
        QWidget *handle = window.szrNavTree;
        // The start is kept as a screen point. The handle moves during the drag, so a point kept
        // in its own coordinates would shift along with it.
        const QPoint from = handle->mapToGlobal(handle->rect().center());
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(from));
        // Stops half way first, so that the handle has already moved when the second move arrives.
        // A widening that added up the steps wrongly would miss the final width.
        QTest::mouseMove(handle, handle->mapFromGlobal(from + QPoint(dx / 2, 0)));
        QTest::mouseMove(handle, handle->mapFromGlobal(from + QPoint(dx, 0)));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(from + QPoint(dx, 0)));
        QApplication::processEvents();
    };
    const int tree = window.tvwMain->width();
    const int page = window.frame("frmConnections")->x();
    drag(120);
    EXPECT_EQ(window.tvwMain->width(), tree) << "at the load size there is no room";

    window.resize(window.size() + QSize(300, 100));
    QApplication::processEvents();
    // The refused drag at the load size must leave nothing behind: the tree ends at 120 pixels
    // more than at the start, not 240.
    drag(120);
    // One pixel of tolerance allows for rounding between pixels and twips.
    EXPECT_NEAR(window.tvwMain->width(), tree + 120, 1);
    EXPECT_NEAR(window.frame("frmConnections")->x(), page + 120, 1);
    EXPECT_GE(window.frame("frmConnections")->width(), twipsToPixels(7020));
    screenshotIfAsked(window, "main-tree-widened");
    // Starts from a tree already 120 wider, so 180 of the 300 pixels of room are left; the rest of
    // the drag must be ignored.
    drag(1000);
    EXPECT_NEAR(window.tvwMain->width(), tree + 300, 1) << "no wider than the room the window has";
    EXPECT_GE(window.frame("frmConnections")->width(), twipsToPixels(7020));
    // Far beyond the left end, the tree stops at its load width exactly, so no tolerance is
    // needed.
    drag(-1000);
    EXPECT_EQ(window.tvwMain->width(), tree);
}

TEST_F(MainWindow, TheTitleNamesTheOpenProject)
{
    fillWebProject(false);
    frmNew window;
    window.Show();
    EXPECT_EQ(window.windowTitle(), "Kavo - Web");
    // Another project chosen in the selector, as the user picks it.
    window.cmdProject->setFocus();
    // Looks up the entry's place instead of assuming the order of the list; with two projects, one
    // key press up or down reaches the other.
    const int archive = window.cmdProject->findText("Archive");
    ASSERT_GE(archive, 0);
    QTest::keyClick(window.cmdProject, archive < window.cmdProject->currentIndex() ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(window.gstrProjectName, "Archive");
    EXPECT_EQ(window.windowTitle(), "Kavo - Archive");
    ScriptedMessages messages;
    // The answer is queued before the click, because the delete asks for confirmation while the
    // click is still being handled.
    messages.answer(vb::Yes);
    QTest::mouseClick(window.btnDeleteProject, Qt::LeftButton);
    EXPECT_EQ(window.windowTitle(), "Kavo") << "no dangling dash without a project";
}

TEST_F(MainWindow, ResizingAppliesTheLayoutToTheWidgets)
{
    fillWebProject(false);
    frmNew window;
    window.Show();
    resizeToLoadSize(window);
    window.PageDisplay_Connections();
    // Unlike the constants, this is the size in pixels as measured on the shown window.
    const QSize load = window.centralWidget()->size();
    window.resize(window.size() + QSize(150, 90));
    QApplication::processEvents();
    const QRect frame = window.frame("frmConnections")->geometry();
    // The added 150 pixels go to the page in full, on top of its load width of 7020 twips.
    EXPECT_EQ(frame.width(), twipsToPixels(7020) + 150);
    EXPECT_EQ(frame.height(), twipsToPixels(4830) + 90);
    // The layout works in twips, so the client size measured in pixels is converted on the way in
    // and the expected width on the way out.
    const QHash<QString, QRect> rects = MainWindowLayout::forClientSize(
        QSize(pixelsToTwips(window.centralWidget()->width()), pixelsToTwips(window.centralWidget()->height())));
    EXPECT_EQ(window.spdConnections->width(), twipsToPixels(rects.value("spdConnections").width()));
    screenshotIfAsked(window, "main-connections-larger");
    // Half the load size is less than the layout needs. The page must keep its 7020 twips and not
    // shrink with the window.
    window.resize(load / 2);
    QApplication::processEvents();
    EXPECT_EQ(window.frame("frmConnections")->width(), twipsToPixels(7020));
}

TEST_F(MainWindow, ItOpensLargeEnoughForEveryPageAndThenAtTheSizeTheUserGaveIt)
{
    using MainWindowLayout::openingClientSize;
    const QSize load(MainWindowLayout::LoadClientWidth, MainWindowLayout::LoadClientHeight);
    const QSize opening(MainWindowLayout::OpeningClientWidth, MainWindowLayout::OpeningClientHeight);
    // saved is the size kept from an earlier run, room what the screen offers, both in twips. A
    // default-made QSize is invalid and stands for "not known".
    struct Case { const char *name; QSize saved, room, expected; };
    // The saved size, or else the opening size, is cut to the room and then raised to at least the
    // load size. The last step wins: a 9000 by 6000 screen still gets the load size. A saved 40000
    // by 30000 on a 30000 by 20000 screen gives 30000 by 20000.
    const Case cases[] = {
        {"first start, large screen", {}, {30000, 20000}, opening},
        {"first start, small screen", {}, {12000, 8000}, {12000, 8000}},
        {"screen below the load size", {}, {9000, 6000}, load},
        {"size the user gave it", {20000, 12000}, {30000, 20000}, {20000, 12000}},
        {"saved size beyond this screen", {40000, 30000}, {30000, 20000}, {30000, 20000}},
        {"saved size below the load size", {3000, 2000}, {30000, 20000}, load},
        {"no screen known", {}, {}, opening},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(openingClientSize(c.saved, c.room), c.expected);
    }

    // A first start opens at least at the size that shows the pages whole (as far as the
    // screen allows); closing keeps the size the user gave it, and the next start opens so.
    fillWebProject(false);
    // Taken from the real screen, in pixels, so the width expected below depends on the machine
    // the tests run on.
    const QSize room = QApplication::primaryScreen()->availableGeometry().size();
    QSize given;
    {
        frmNew window;
        window.Show();
        QApplication::processEvents();
        // The same rule as in the table, now in pixels: the opening width, or on a narrower screen
        // its width less 16, but not below the load width.
        EXPECT_EQ(window.width(), std::min(twipsToPixels(opening.width()), std::max(room.width() - 16, twipsToPixels(load.width()))));
        window.PageDisplay_Deploy();
        screenshotIfAsked(window, "main-opening-deployment");
        window.PageDisplay_Properties();
        screenshotIfAsked(window, "main-opening-properties");
        // Differs from the opening size, so the next start can match it only by reading the saved
        // value, and is smaller, so it fits the same screen.
        given = window.size() + QSize(-40, -30);
        window.resize(given);
        // Closing is what saves the size, so it has to happen before the second window is made.
        window.close();
    }
    // The size is stored in twips; the last check shows that the way to twips and back returns the
    // same pixels.
    EXPECT_EQ(GetSetting(MainWindowWidthKey).toInt(), pixelsToTwips(given.width()));
    frmNew again;
    again.Show();
    EXPECT_EQ(again.size(), given);
}

TEST_F(MainWindow, TheButtonWithTheKeyboardFocusIsClearlyMarked)
{
    fillWebProject(false);
    frmNew window;
    window.Show();
    // Asks for an active window, since a widget in an inactive one does not have the keyboard
    // focus. The result of the wait is ignored and the test goes on either way.
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    // The cast gives both entries one pointer type, which the braced list needs.
    for (QPushButton *button : {static_cast<QPushButton *>(window.btnGo), window.btnNewProject}) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QColor mark = button->palette().color(QPalette::Highlight);
        // A point 3 pixels in from the left edge at half height, where the focus mark is drawn and
        // the caption does not reach.
        const QPoint edge(3, button->height() / 2);
        // Puts the focus elsewhere first, so the same pixel can be compared without and with it.
        window.tvwMain->setFocus();
        EXPECT_NE(button->grab().toImage().pixelColor(edge), mark);
        button->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(button->grab().toImage().pixelColor(edge), mark);
        screenshotIfAsked(window, "main-focus-" + button->objectName());
    }
}

// In each tree another node, or none, is selected before the right click, so a menu that acted on
// the old selection would give a different result.
TEST_F(MainWindow, ARightClickActsOnTheNodeUnderTheMouseInEveryTree)
{
    fillWebProject(false);
    QDir(programFolder.path()).mkpath("Helpfiles");
    // The help file has the template's name with another ending: Asp_Default_css.kvt leads to
    // Asp_Default_css.htm in Helpfiles. It is written before the click, so the Help entry has
    // something to open.
    writeFile("Helpfiles/Asp_Default_css.htm", "<html></html>");
    ScriptedMessages messages;
    // Records what the program would start, so choosing Help opens no real viewer here.
    RecordingStarter starter;
    frmNew window;
    window.Show();
    window.setCurrentProject("Web");
    auto rightClick = [](KeyedTree &tree, const QString &key) {
        QTreeWidgetItem *node = tree.node(key);
        ASSERT_NE(node, nullptr) << key.toStdString();
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, tree.visualItemRect(node).center());
    };

    // Templates: with nothing selected, and with another template selected, the menu acts on
    // the template under the mouse.
    window.PageDisplay_Templates();
    // The empty string stands for no selection; the other round has a different template selected.
    for (const QString &selected : {QString(), QStringLiteral("FILET-Asp_Edit.kvt")}) {
        SCOPED_TRACE(selected.toStdString());
        window.tvwTemplates->setCurrentItem(selected.isEmpty() ? nullptr : window.tvwTemplates->node(selected));
        // Empties the record, so the second round sees its own single entry and not that of the
        // first as well.
        starter.clear();
        rightClick(*window.tvwTemplates, "FILET-Asp_Default_css.kvt");
        // The menu is already showing when the click returns, so it does not block. It is closed
        // by hand and its action then triggered directly.
        EXPECT_TRUE(window.mnuTemplateRC->isVisible());
        EXPECT_TRUE(window.mnuTemplateHelp->isEnabled());
        EXPECT_TRUE(window.mnuTemplateEdit->isEnabled());
        window.mnuTemplateRC->close();
        window.mnuTemplateHelp->trigger();
        EXPECT_EQ(starter.started(), QStringList{"open:" + inProgramFolder("Helpfiles/Asp_Default_css.htm")});
        // The description box follows the selection.
        EXPECT_EQ(window.txtTemplateDesc->toPlainText(), "Cascading Style Sheet for the Website");
    }

    // Tables: Delete Table Schema removes the object under the mouse, not the selected one.
    window.lblTableConnection->setText("Shop");
    window.PageDisplay_Tables();
    // Orders is selected while the click lands on Customers. Had the delete followed the old
    // selection, Orders would be missing from the list read back below.
    window.tvwTables->setCurrentItem(window.tvwTables->node("tbl-Orders"));
    rightClick(*window.tvwTables, "tbl-Customers");
    EXPECT_TRUE(window.mnuTableRC->isVisible());
    EXPECT_TRUE(window.mnuTableDelete->isEnabled());
    window.mnuTableRC->close();
    window.mnuTableDelete->trigger();
    auto names = KavoGenGetRecordSet("SELECT TableName FROM tblTable WHERE [Connection] = 'Shop' ORDER BY TableName");
    QStringList left;
    for (; !names.eof(); names.moveNext())
        left << names.field(0).toString();
    EXPECT_EQ(left, (QStringList{"GetOrders", "Orders", "Tables"}));

    // The navigation tree: the project's menu opens on the project node while another page shows.
    click(*window.tvwMain, "KDeployment");
    // The right click moves the selection and the page to the project node too, so the menu and
    // the page beside it concern the same thing.
    rightClick(*window.tvwMain, "KProject");
    EXPECT_TRUE(window.mnuProjectRC->isVisible());
    window.mnuProjectRC->close();
    EXPECT_EQ(window.tvwMain->selectedNode(), window.tvwMain->node("KProject"));
    EXPECT_EQ(window.visibleFrame(), "frmProject");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

// Ticks and unticks a whole group by its check box and reads tblSelectedTable after each step, so
// the stored rows are checked along with the boxes on screen.
TEST_F(MainWindow, TickingAGroupSelectsEveryObjectInItAndUntickingClearsThemAll)
{
    gUIDataLayer->SetNewProject("Web");
    gUIDataLayer->SetCurrentProject("Web");
    gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
    // The names contain an apostrophe, brackets and a dot, characters that have a meaning in SQL,
    // and must come through ticking and unticking unchanged.
    const QStringList names = {"Orders", "Order's Lines", "[Select]", "Sales.2026", "Customers"};
    for (const QString &name : names) {
        // A copy, because replace changes the string in place. The original spelling is needed
        // later for the node keys and the comparison.
        QString quoted = name;
        addObject("Web", "Shop", "TABLE", quoted.replace("'", "''"), false);
    }
    // An object of another group, selected from the start; it must survive everything done to the
    // tables.
    addObject("Web", "Shop", "VIEW", "Totals", true);
    frmNew window;
    window.Show();
    window.setCurrentProject("Web");
    window.lblTableConnection->setText("Shop");
    window.PageDisplay_Tables();
    KeyedTree &tables = *window.tvwTables;
    // Asks the repository anew at each call, so it shows what the last click stored.
    auto selected = [] {
        QStringList rows;
        for (auto rs = KavoGenGetRecordSet("SELECT TableName FROM tblSelectedTable WHERE ProjectName = 'Web' AND "
                                           "[Connection] = 'Shop' ORDER BY TableName");
             !rs.eof(); rs.moveNext())
            rows << rs.field(0).toString();
        // Sorted again in the program, since the database may order brackets and apostrophes
        // differently from QStringList::sort, which sorts the expected list.
        rows.sort();
        return rows;
    };

    clickCheckBox(tables, tables.node("KTable"));
    QStringList all = names + QStringList{"Totals"};
    all.sort();
    EXPECT_EQ(selected(), all);
    for (const QString &name : names)
        EXPECT_TRUE(tables.isChecked(tables.node("tbl-" + name))) << name.toStdString();
    EXPECT_TRUE(window.tvwMain->contains("con-Shop"));
    // One object unticked: its group shows partly ticked; a click on the group ticks it whole.
    clickCheckBox(tables, tables.node("tbl-[Select]"));
    // With four of five tables ticked the group is in the third state, neither ticked nor clear.
    EXPECT_EQ(tables.node("KTable")->checkState(0), Qt::PartiallyChecked);
    EXPECT_FALSE(selected().contains("[Select]"));
    screenshotIfAsked(window, "main-tables-partly-ticked");
    window.resize(window.size() + QSize(260, 180));
    QApplication::processEvents();
    screenshotIfAsked(window, "main-tables-partly-ticked-larger");
    // From partly ticked, a click completes the group instead of clearing it; the next click, from
    // fully ticked, clears it.
    clickCheckBox(tables, tables.node("KTable"));
    EXPECT_EQ(selected(), all);

    clickCheckBox(tables, tables.node("KTable"));
    EXPECT_EQ(selected(), QStringList{"Totals"}) << "the other group keeps its selection";
    EXPECT_FALSE(tables.isChecked(tables.node("tbl-Order's Lines")));
    EXPECT_TRUE(tables.isChecked(tables.node("KView")));
}

TEST_F(MainWindow, AStartOnAnImmutableRepositorySaysSoInWordsAndOpensNoWindow)
{
    // The program's own start-up with the real main window, on the repository made unchangeable.
    const QString path = gInternalDBPath;
    // The fixture's data layer is let go first, so that Main opens the repository by itself from
    // the saved path, as at a real start.
    gUIDataLayer.reset();
    SaveSetting("InternalDBPath", path);
    // Setting the flag needs the chattr program and enough rights. If it cannot be started or
    // reports a failure the result is not 0, and the test is skipped.
    if (QProcess::execute("chattr", {"+i", path}) != 0)
        GTEST_SKIP() << "the repository file's immutable flag cannot be set here";
    // Takes the flag off again on every way out; while it is set, the file cannot be changed or
    // deleted. It is declared after the skip, so it runs only when the flag was really set.
    struct Unflag { QString path; ~Unflag() { QProcess::execute("chattr", {"-i", path}); } } unflag{path};
    ScriptedMessages messages;
    int windowsMade = 0;
    // Main receives a function that makes the window. Counting its calls shows that the start
    // stops before a window is even constructed, not just before one is shown.
    std::unique_ptr<MainWindowServices> shown = Main([&] {
        ++windowsMade;
        return std::make_unique<frmNew>();
    });
    EXPECT_EQ(shown, nullptr);
    EXPECT_EQ(windowsMade, 0);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<frmNew *>(w) && w->isVisible());
    // Exactly one box: the start must not add a second message after the one explaining the file.
    ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join("\n---\n").toStdString();
    EXPECT_TRUE(messages.lastPrompt().startsWith("The repository file '" + QDir::toNativeSeparators(path)
                                                 + "' cannot be written.\r\n\r\n"))
        << messages.lastPrompt().toStdString();
    EXPECT_FALSE(messages.lastPrompt().contains("Error Source")) << "no developer's error box";
    EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
}
