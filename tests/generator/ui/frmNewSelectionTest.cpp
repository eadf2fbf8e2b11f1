// The main window's selection trees from the keyboard and on a repository that stops taking
// changes while the window runs: a tick leaves the navigation tree where the user was, a filter
// that hides every object says so, and every refused change is told in one sentence and shown
// again as the repository holds it.
#include "generator/ui/frmNew.h"

#include "generator/core/RepositoryWritable.h"
#include "generator/ui/app/frmNewProject.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/Seams.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/generator/ui/GridDriving.h"
#include "tests/support/RepositoryValue.h"
#include "tests/support/TestSeams.h"
#include "tests/support/TreeClicks.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace griddriving;

namespace {

// Puts a real main window on a new repository with known contents. Its helpers send keys to
// whatever has the focus, so a tick or a page that moves the focus wrongly makes the following
// keys land elsewhere and the test fail.
class SelectionFixture : public StartupFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the base is set up, the repository is opened, the rows are written,
        // and the window is built last so that it loads them.
        StartupFixture::SetUp();
        startOn(makeRepository());
        fill();
        window = std::make_unique<frmNew>();
        window->Show();
        // Focus belongs to the active window. Without this focusWidget() could be null, and
        // press() and type() pass it on unchecked.
        QApplication::setActiveWindow(window.get());
        settle();
    }

    void TearDown() override
    {
        // The window goes first, while the repository it works on is still set up.
        window.reset();
        StartupFixture::TearDown();
    }

    static void sql(const QString &statement) { KavoGenExecuteSQL(statement); }

    // Gives one value as text. The expected results further down show "<no row>" when nothing
    // matches and "<Null>" for a null field.
    static QString value(const QString &select) { return repositoryValue(select); }

    static QString selectedTables()
    {
        // Names are joined with a bar in sorted order, so the order of ticking does not matter and
        // no selection at all gives an empty string.
        QStringList names;
        for (auto rows = KavoGenGetRecordSet("SELECT TableName FROM tblSelectedTable WHERE ProjectName = 'Web' "
                                             "ORDER BY TableName");
             !rows.eof(); rows.moveNext())
            names << rows.field(0).toString();
        return names.join('|');
    }

    static QString selectedTemplates()
    {
        QStringList names;
        for (auto rows = KavoGenGetRecordSet("SELECT TemplateFileName FROM tblSelectedTemplate WHERE ProjectName = "
                                             "'Web' ORDER BY TemplateFileName");
             !rows.eof(); rows.moveNext())
            names << rows.field(0).toString();
        return names.join('|');
    }

    static QString filterStored()
    {
        // The name filter is kept as a property value of the project under a reserved name, so it
        // is read from the table of property values.
        return value("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Web' AND Name = '_TableNameFilter'");
    }

    // Project Web (beside project Stock) on connection Shop: two tables (one named with a space,
    // one with a quote), a view and a query, none selected; two templates of one group, one of
    // them with a global attribute; the properties Author and Company; a code map.
    void fill()
    {
        gUIDataLayer->SetNewProject("Stock");
        gUIDataLayer->SetNewProject("Web");
        // The deployment calls below take no project name; they act on the current project, which
        // therefore has to be Web by then.
        gUIDataLayer->SetCurrentProject("Web");
        gUIDataLayer->SetProjectDeployment("/srv/web", 1);
        gUIDataLayer->SetProjectDeployment("/srv/stage", 2);
        // Folder numbers count from 1 here, while the window's controls count from 0: folder 1 is
        // optDeploy[0] and txtDeploymentDir[0].
        gUIDataLayer->SetProjectDeployment_Selected(1);
        gUIDataLayer->SetConnection("Shop", "Provider=SQLite;Data Source=shop.db", "SQLITE");
        // The doubled quote is SQL's way to write one quote, so the stored name is Bob's Orders.
        // Names with a blank and a quote test that tree keys and queries cope with both.
        sql("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, Selected) VALUES "
            "('Web', 'Shop', 'Order Lines', 'TABLE', 0, 0), ('Web', 'Shop', 'Bob''s Orders', 'TABLE', 0, 0), "
            "('Web', 'Shop', 'OrderView', 'VIEW', 0, 0), ('Web', 'Shop', 'Recent Orders', 'QUERY', 0, 0)");
        // Templates already in the repository are removed, which leaves the two below as the whole
        // tree.
        sql("DELETE FROM tblSelectedTemplate");
        sql("DELETE FROM tblTemplate");
        sql("INSERT INTO tblTemplate (TemplateFileName, TemplateGroup, TemplateName) VALUES "
            "('Site.kvt', 'Web Pages (ASP)', 'Site'), ('List.kvt', 'Web Pages (ASP)', 'List')");
        sql("INSERT INTO tblTemplateGlobalAttribute (TemplateFileName, AttributeName, Description, [Check], List, "
            "[Required]) VALUES ('Site.kvt', 'Title', NULL, False, NULL, False)");
        // Emptied for the same reason: with two properties left, Author is in row 1 of the grid
        // and its value in cell (2, 1), which several tests read.
        sql("DELETE FROM tblProperty");
        sql("INSERT INTO tblProperty (Name, ArrayIndex, Description, [Check], List, [Required], SystemAttribute) "
            "VALUES ('Author', 0, 'Who wrote it', False, NULL, True, False), "
            "('Company', 0, NULL, False, NULL, False, False)");
        gUIDataLayer->SetPropertyValue("Author", 0, "Ann");
        sql("INSERT INTO tblExtColumnAttribute (AttributeName, Description, [Check], List, SystemAttribute) VALUES "
            "('WebType', 'What a form shows for a type', False, NULL, False)");
        sql("INSERT INTO tblExtAttributeMapping (AttributeName, FieldType, Mapping) VALUES "
            "('WebType', 'int', 'number')");
    }

    // A key goes where the user's keyboard sends it: to the control that has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The focus is looked up at the moment of the key, so a press that moved it decides where
        // the next one goes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settle();
    }

    static void type(const QString &text)
    {
        // Sent one character at a time with a new look at the focus, because the first character
        // can open a cell editor that takes the focus and must receive the rest.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
        settle();
    }

    // Tab (or Shift+Tab) until the focus is on target; false when it never gets there.
    static bool tabTo(QWidget *target, bool backwards = false)
    {
        // Twelve steps are the limit, so a control that Tab does not reach gives false and not an
        // endless loop. Going back sends Backtab with Shift held, as a keyboard does.
        for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        return QApplication::focusWidget() == target;
    }

    // Down in the focused tree until the node of key is current, opening with Right only the
    // closed nodes above it.
    static bool arrowTo(KeyedTree &tree, const QString &key)
    {
        // Null when the key is not in the tree. The loop then does not run and the result is
        // false.
        QTreeWidgetItem *target = tree.node(key);
        // Walks up from the target and tells whether the given node is one of its parents.
        auto above = [&](QTreeWidgetItem *node) {
            for (QTreeWidgetItem *p = target ? target->parent() : nullptr; p; p = p->parent())
                if (p == node)
                    return true;
            return false;
        };
        // The search goes downwards only, for at most 30 keys. A target above the current node has
        // to be reached with Up by the caller.
        for (int i = 0; i < 30 && target && tree.currentItem() != target; ++i) {
            QTreeWidgetItem *current = tree.currentItem();
            // Right opens a closed parent without leaving it, and the next Down enters it. Closed
            // nodes that do not lead to the target are passed over and stay closed.
            press(current && above(current) && !current->isExpanded() ? Qt::Key_Right : Qt::Key_Down);
        }
        return target && tree.currentItem() == target;
    }

    std::unique_ptr<frmNew> window;
};

class TicksByKeyboard : public SelectionFixture
{
};

// Adds a repository file that refuses writing while the window is open. A test sets up its data
// first, calls makeUnwritable() and skips itself when that fails.
class UnwritableRepository : public SelectionFixture
{
protected:
    // Only where this test may set the repository file's immutable flag; it is always taken off.
    bool makeUnwritable()
    {
        // The immutable flag is used because file permissions alone do not stop a process that
        // runs as root. Setting it needs rights and a file system that supports it, so the exit
        // code decides whether the test can run.
        m_flagged = QProcess::execute("chattr", {"+i", gInternalDBPath}) == 0;
        return m_flagged;
    }

    void TearDown() override
    {
        // Comes before the base clean-up, since an immutable file can be neither changed nor
        // deleted.
        if (m_flagged)
            QProcess::execute("chattr", {"-i", gInternalDBPath});
        SelectionFixture::TearDown();
    }

    static QString refusal()
    {
        // Built with the program's own text functions and the path of this repository, so the
        // comparison covers the whole sentence without repeating its wording.
        return changeNotSavedText(repositoryNotWritableText(gInternalDBPath));
    }

    // Clicks a node of the navigation tree with the mouse, as the user opens a page.
    void clickNode(const QString &key)
    {
        KeyedTree &tree = *window->tvwMain;
        QTreeWidgetItem *node = tree.node(key);
        // Leaves this helper only, so that a null node is not used below; the calling test goes on
        // with the failure recorded.
        ASSERT_TRUE(node) << key.toStdString();
        // A node under a closed parent has no rectangle to click, so the parents are opened first
        // and the node is then scrolled into view.
        for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
            parent->setExpanded(true);
        tree.scrollToItem(node);
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(node).center());
        settle();
    }

private:
    // Remembers that the flag was set, so that TearDown does not run the command for tests that
    // were skipped.
    bool m_flagged = false;
};

} // namespace

TEST_F(TicksByKeyboard, AfterTickingATableAndATemplateTheArrowKeysReachGlobalPropertiesAndTheAuthorIsTyped)
{
    ScriptedMessages messages;
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    // Kept for comparison at the end: keys that miss their target could be typed into the filter
    // box and change the stored filter.
    const QString filterBefore = filterStored();
    tree.setCurrentItem(tree.node("KProject"));
    tree.setFocus(Qt::OtherFocusReason);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), &tree);

    // Down to the connection: its tables page. Into the objects tree and tick one with Space.
    ASSERT_TRUE(arrowTo(tree, "con-Shop"));
    ASSERT_EQ(w.visibleFrame(), "frmTables");
    ASSERT_TRUE(tabTo(w.tvwTables));
    ASSERT_TRUE(arrowTo(*w.tvwTables, "tbl-Order Lines"));
    // Space ticks the current object. The navigation tree then has to gain a node for it, and the
    // checks that follow make sure this moves neither tree's current node.
    press(Qt::Key_Space);
    EXPECT_EQ(selectedTables(), "Order Lines");
    EXPECT_TRUE(w.tvwTables->isChecked(w.tvwTables->node("tbl-Order Lines")));
    EXPECT_TRUE(tree.node("tbl-CN0000001-Order Lines")) << "the navigation tree lists the ticked table";
    EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "con-Shop") << "the navigation tree keeps its place";
    EXPECT_EQ(KeyedTree::keyOf(w.tvwTables->currentItem()), "tbl-Order Lines");

    // Back to the navigation tree: up to Templates, into its tree and tick a template.
    ASSERT_TRUE(tabTo(&tree, true));
    EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "con-Shop");
    // The number of Up keys is fixed and not searched for, so a current node that had jumped
    // during the tick would show at once.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_EQ(KeyedTree::keyOf(tree.currentItem()), "KTemplates");
    ASSERT_EQ(w.visibleFrame(), "frmTemplates");
    ASSERT_TRUE(tabTo(w.tvwTemplates));
    ASSERT_TRUE(arrowTo(*w.tvwTemplates, "FILET-Site.kvt"));
    press(Qt::Key_Space);
    EXPECT_EQ(selectedTemplates(), "Site.kvt");
    EXPECT_TRUE(tree.node("gbltemp-Site.kvt")) << "the navigation tree lists the template's attributes";
    EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "KTemplates");

    // Up three times from Templates is Global Properties; what is typed there is the Author.
    ASSERT_TRUE(tabTo(&tree, true));
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    ASSERT_EQ(KeyedTree::keyOf(tree.currentItem()), "KProperties");
    ASSERT_EQ(w.visibleFrame(), "frmProperties");
    // No Tab is pressed before this. Text typed straight after arriving on the page has to reach
    // the Author's value cell.
    type("Kay Board");
    // Return ends the cell edit; the value is then checked in the grid and in the repository.
    press(Qt::Key_Return);
    EXPECT_EQ(w.spdProperties->text(2, 1), "Kay Board");
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE ProjectName = 'Web' AND Name = 'Author' AND "
                    "ArrayIndex = 0"),
              "Kay Board");
    EXPECT_EQ(filterStored(), filterBefore) << "no filter changed";
    EXPECT_EQ(w.txtTableNameFilter->text(), "");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    screenshotIfAsked(w, "main-after-ticks-global-properties");
    // A second picture at a larger size shows how the page lays itself out when the window grows.
    w.resize(w.size() + QSize(300, 200));
    settle();
    screenshotIfAsked(w, "main-after-ticks-global-properties-larger");
}

TEST_F(TicksByKeyboard, ARebuiltTreeKeepsTheOpenNodesAndANewProjectStartsAtItsRoot)
{
    ScriptedMessages messages;
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    // Selected through the data layer and followed by LoadNavTree, so that the object has a node
    // before any tick by the user.
    gUIDataLayer->SetSelectedTable("Shop", "Bob's Orders", true);
    w.LoadNavTree();
    const QString object = "tbl-CN0000001-Bob's Orders";
    ASSERT_TRUE(tree.node(object));
    // The user opens the object, closes the code maps group and stands on an attribute.
    tree.node(object)->setExpanded(true);
    tree.node("KCodeMaps")->setExpanded(false);
    // A node below the object is made current, so the rebuild has to restore an opened parent as
    // well as the place within it.
    tree.setCurrentItem(tree.node("dd-CN0000001-Bob's Orders"));
    // PageDisplay_Tables goes by the connection in this label. It is called directly because a
    // click on the connection's node would move the current node that the test is about.
    w.lblTableConnection->setText("Shop");
    w.PageDisplay_Tables();
    // The tick builds the navigation tree anew. The checks below look at the three kinds of node:
    // one opened by the user, one closed by the user and one that did not exist before.
    clickCheckBox(*w.tvwTables, w.tvwTables->node("tbl-Order Lines"));
    settle();
    EXPECT_EQ(selectedTables(), "Bob's Orders|Order Lines");
    EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "dd-CN0000001-Bob's Orders");
    EXPECT_TRUE(tree.node(object)->isExpanded());
    EXPECT_FALSE(tree.node("KCodeMaps")->isExpanded());
    EXPECT_FALSE(tree.node("tbl-CN0000001-Order Lines")->isExpanded()) << "a new node as the build makes it";

    // Unticking the object whose node was current: the tree stands where the build puts it.
    clickCheckBox(*w.tvwTables, w.tvwTables->node("tbl-Bob's Orders"));
    settle();
    EXPECT_EQ(selectedTables(), "Order Lines");
    EXPECT_FALSE(tree.node(object));

    // Opening a project (this one again) starts at its root, with its page.
    tree.setCurrentItem(tree.node("KProperties"));
    w.setCurrentProject("Web");
    EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "KProject");
    EXPECT_EQ(w.visibleFrame(), "frmProject");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

TEST_F(TicksByKeyboard, AFilterThatHidesEveryObjectSaysSoAndNothingExtractedSaysThat)
{
    ScriptedMessages messages;
    frmNew &w = *window;
    // A connection without any extracted object, needed to tell an empty connection from a filter
    // that matches nothing.
    gUIDataLayer->SetConnection("Empty", "Provider=SQLite;Data Source=empty.db", "SQLITE");
    struct Case
    {
        const char *connection, *filter;
        QStringList shown;
        bool checkBoxes;
    };
    // "Order" is contained in Order Lines, Bob's Orders, OrderView and Recent Orders, so all three
    // groups remain. "'s" leaves just Bob's Orders and therefore one group, and also shows that a
    // quote in the filter works. On the connection Empty the text about nothing extracted is used
    // even with a filter.
    const Case cases[] = {
        {"Shop", "", {"Tables", "Views", "Queries"}, true},
        {"Shop", "Order", {"Tables", "Views", "Queries"}, true},
        {"Shop", "'s", {"Tables"}, true},
        {"Shop", "Board", {noObjectMatchesFilterText("Board")}, false},
        {"Shop", "Lines'", {noObjectMatchesFilterText("Lines'")}, false},
        {"Empty", "", {NoTablesText}, false},
        {"Empty", "Board", {NoTablesText}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.connection, c.filter).toStdString());
        // The filter is stored before the page is displayed, as the page reads it from the project
        // and puts it into the text box.
        gUIDataLayer->SetPropertyValue("_TableNameFilter", 0, c.filter);
        w.lblTableConnection->setText(c.connection);
        w.PageDisplay_Tables();
        const KeyedTree &tables = *w.tvwTables;
        QStringList shown;
        for (int i = 0; i < tables.topLevelItemCount(); ++i)
            shown << tables.topLevelItem(i)->text(0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(w.txtTableNameFilter->text(), c.filter);
        // The line that carries a message must not offer a check box, since there is no object
        // behind it to tick.
        EXPECT_EQ(bool(tables.topLevelItem(0)->flags() & Qt::ItemIsUserCheckable), c.checkBoxes);
    }

    // Typed and applied by the user: stored, and the page says that nothing matches.
    w.txtTableNameFilter->setText(QString());
    // The loop ended on the connection Empty, so the label goes back to Shop, where objects exist
    // for the filter to hide.
    w.lblTableConnection->setText("Shop");
    w.txtTableNameFilter->setFocus();
    QTest::keyClicks(w.txtTableNameFilter, "Board");
    QTest::mouseClick(w.cmdApplyFilter, Qt::LeftButton);
    settle();
    EXPECT_EQ(filterStored(), "Board");
    ASSERT_EQ(w.tvwTables->topLevelItemCount(), 1);
    EXPECT_EQ(w.tvwTables->topLevelItem(0)->text(0), "No extracted object matches the name filter 'Board'");
    screenshotIfAsked(w, "main-tables-filter-matches-nothing");
    w.resize(w.size() + QSize(300, 200));
    settle();
    screenshotIfAsked(w, "main-tables-filter-matches-nothing-larger");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

TEST_F(UnwritableRepository, OpeningEveryPageWritesNothingAndRaisesNoBox)
{
    ScriptedMessages messages;
    QStringList editors;
    // Rejects each dialog at once and notes its class, so that a node which opens a window does
    // not hold up the walk through the tree.
    ScriptedModal modal([&](QDialog &dialog) {
        editors << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    // Selections are made while the file still takes changes, because the nodes of templates and
    // objects are in the tree only when they are selected.
    gUIDataLayer->SetSelectedTable("Shop", "Order Lines", true);
    gUIDataLayer->SetSelectedTemplate("Site.kvt", true);
    frmNew &w = *window;
    w.LoadNavTree();
    // Keys are collected before the first click. A click may rebuild the tree, which would leave
    // an iterator or item pointers pointing at deleted nodes.
    QStringList keys;
    for (QTreeWidgetItemIterator it(w.tvwMain); *it; ++it)
        keys << KeyedTree::keyOf(*it);
    // Makes sure that the walk really includes the pages that depend on the data prepared above.
    ASSERT_TRUE(keys.contains("KDeployment") && keys.contains("gbltemp-Site.kvt")
                && keys.contains("tbl-CN0000001-Order Lines"));
    if (!makeUnwritable())
        GTEST_SKIP() << "the repository file's immutable flag cannot be set here";

    // Every node clicked in turn; the project page's description box takes the keyboard on the
    // way and is left unchanged.
    QStringList opened;
    for (const QString &key : keys) {
        clickNode(key);
        opened << key + " " + w.visibleFrame();
    }
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join("\n---\n").toStdString();
    EXPECT_EQ(editors, (QStringList{"frmNewProperty", "frmWizard"})) << "the two nodes that open a window";

    // The deployment page shows what is stored and the next click is not lost.
    clickNode("KDeployment");
    EXPECT_EQ(w.visibleFrame(), "frmDeploy");
    EXPECT_EQ(w.txtDeploymentDir[0]->text(), "/srv/web");
    EXPECT_EQ(w.txtDeploymentDir[1]->text(), "/srv/stage");
    EXPECT_TRUE(w.optDeploy[0]->isChecked());
    // The text box of the chosen folder is open for typing and the other one is locked.
    EXPECT_TRUE(w.txtDeploymentDir[0]->isEnabled());
    EXPECT_FALSE(w.txtDeploymentDir[1]->isEnabled());
    clickNode("KProperties");
    EXPECT_EQ(w.visibleFrame(), "frmProperties");
    EXPECT_EQ(w.spdProperties->text(2, 1), "Ann");
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.prompts().join("\n---\n").toStdString();
}

TEST_F(UnwritableRepository, EveryRefusedChangeSaysTheSameSentenceAndTheScreenShowsTheFile)
{
    ScriptedMessages messages;
    frmNew &w = *window;
    KeyedTree &tree = *w.tvwMain;
    // Read before the changes are tried, to be compared with the count at the end after a delete
    // and a new project were refused.
    const QString projectsBefore = value("SELECT COUNT(*) FROM tblProject");
    if (!makeUnwritable())
        GTEST_SKIP() << "the repository file's immutable flag cannot be set here";
    const QString titleBefore = w.windowTitle();
    // Finds the grid row of a field type by its text in column 1. Row 0, the heading, stands for
    // not found.
    auto codeMapRow = [&](const QString &type) {
        for (int row = 1; row <= w.spdCodeMap->maxRows(); ++row)
            if (w.spdCodeMap->text(1, row) == type)
                return row;
        return 0;
    };

    struct Case
    {
        const char *change;
        // make does what the user would do and expectShown checks the window afterwards. They are
        // separate so that the loop can compare the messages in between.
        std::function<void()> make;
        std::function<void()> expectShown;
        QString askedFirst = QString(); // a question answered Yes before the change is tried
    };
    // The cases share one window and run in this order. Several rely on the page an earlier one
    // opened: "a group ticked", "Select All" and "a filter applied" use the tables page that "a
    // table ticked" went to.
    const Case cases[] = {
        {"a table ticked",
         [&] {
             clickNode("con-Shop");
             clickCheckBox(*w.tvwTables, w.tvwTables->node("tbl-Order Lines"));
         },
         [&] {
             EXPECT_FALSE(w.tvwTables->isChecked(w.tvwTables->node("tbl-Order Lines")));
             EXPECT_EQ(w.tvwTables->node("KTable")->checkState(0), Qt::Unchecked);
             EXPECT_FALSE(tree.node("tbl-CN0000001-Order Lines"));
             EXPECT_EQ(KeyedTree::keyOf(tree.currentItem()), "con-Shop");
         }},
        {"a group ticked",
         [&] { clickCheckBox(*w.tvwTables, w.tvwTables->node("KTable")); },
         [&] {
             // Group and members are both checked, because ticking a group changes the boxes of
             // its members on the screen too.
             EXPECT_EQ(w.tvwTables->node("KTable")->checkState(0), Qt::Unchecked);
             EXPECT_FALSE(w.tvwTables->isChecked(w.tvwTables->node("tbl-Bob's Orders")));
             EXPECT_FALSE(w.tvwTables->isChecked(w.tvwTables->node("tbl-Order Lines")));
         }},
        {"Select All",
         [&] { QTest::mouseClick(w.btnTableAll, Qt::LeftButton); },
         [&] { EXPECT_FALSE(w.tvwTables->isChecked(w.tvwTables->node("tbl-Bob's Orders"))); }},
        {"a filter applied",
         [&] {
             w.txtTableNameFilter->setFocus();
             QTest::keyClicks(w.txtTableNameFilter, "Board");
             QTest::mouseClick(w.cmdApplyFilter, Qt::LeftButton);
         },
         [&] {
             // The typed text gives way to the stored filter, which is empty, and the list goes on
             // showing its groups instead of the text that nothing matches.
             EXPECT_EQ(w.txtTableNameFilter->text(), "");
             EXPECT_EQ(w.tvwTables->topLevelItem(0)->text(0), "Tables");
         }},
        {"a template ticked",
         [&] {
             clickNode("KTemplates");
             clickCheckBox(*w.tvwTemplates, w.tvwTemplates->node("FILET-Site.kvt"));
         },
         [&] {
             EXPECT_FALSE(w.tvwTemplates->isChecked(w.tvwTemplates->node("FILET-Site.kvt")));
             EXPECT_EQ(w.tvwTemplates->node("FILEG-Web Pages (ASP)")->checkState(0), Qt::Unchecked);
             EXPECT_FALSE(tree.node("gbltemp-Site.kvt"));
         }},
        {"a template group ticked",
         [&] { clickCheckBox(*w.tvwTemplates, w.tvwTemplates->node("FILEG-Web Pages (ASP)")); },
         [&] {
             EXPECT_EQ(w.tvwTemplates->node("FILEG-Web Pages (ASP)")->checkState(0), Qt::Unchecked);
             EXPECT_FALSE(w.tvwTemplates->isChecked(w.tvwTemplates->node("FILET-List.kvt")));
         }},
        {"a value typed",
         [&] {
             clickNode("KProperties");
             typeInto(*w.spdProperties, 2, 1, "Bob");
         },
         [&] { EXPECT_EQ(w.spdProperties->text(2, 1), "Ann"); }},
        {"a deployment folder chosen",
         [&] {
             clickNode("KDeployment");
             // Chooses the second folder. After the refusal the option and the enabled state of
             // both text boxes have to go back together.
             QTest::mouseClick(w.optDeploy[1], Qt::LeftButton);
         },
         [&] {
             EXPECT_TRUE(w.optDeploy[0]->isChecked());
             EXPECT_FALSE(w.optDeploy[1]->isChecked());
             EXPECT_TRUE(w.txtDeploymentDir[0]->isEnabled());
             EXPECT_FALSE(w.txtDeploymentDir[1]->isEnabled());
         }},
        {"a deployment folder typed",
         [&] {
             w.txtDeploymentDir[0]->setFocus();
             // Moves to the end without selecting, so the key adds a character to the folder. A
             // single key is pressed because the loop expects exactly one refusal and the text is
             // saved as it is typed.
             w.txtDeploymentDir[0]->end(false);
             QTest::keyClick(w.txtDeploymentDir[0], Qt::Key_X);
         },
         [&] {
             EXPECT_EQ(w.txtDeploymentDir[0]->text(), "/srv/web");
             screenshotIfAsked(w, "main-deployment-refused");
         }},
        {"a description typed",
         [&] {
             clickNode("KDatabase");
             w.txtDescription->setFocus();
             QTest::keyClicks(w.txtDescription, "Shop front");
             // The description is saved when the box is left and not at each key: ten characters
             // are typed, but one refusal is expected, after this click.
             clickNode("KProperties");
         },
         [&] {
             // Opens the page again, so that the box shows what the repository holds.
             clickNode("KDatabase");
             EXPECT_EQ(w.txtDescription->toPlainText(), "");
         }},
        {"a code map typed",
         [&] {
             clickNode("cdm-WebType");
             typeInto(*w.spdCodeMap, 2, codeMapRow("int"), "integer");
         },
         [&] { EXPECT_EQ(w.spdCodeMap->text(2, codeMapRow("int")), "number"); }},
        {"another project opened",
         [&] {
             const int stock = w.cmdProject->findText("Stock");
             ASSERT_GE(stock, 0);
             w.cmdProject->setFocus();
             // One arrow key moves the box by one entry, and the direction depends on which side
             // of the current project Stock stands.
             QTest::keyClick(w.cmdProject, stock > w.cmdProject->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
         },
         [&] {
             // The project name is held in the box, the window's field, the title, the root of the
             // tree and the data layer. A refused change must leave all five on Web.
             EXPECT_EQ(w.cmdProject->currentText(), "Web");
             EXPECT_EQ(w.gstrProjectName, "Web");
             EXPECT_EQ(w.windowTitle(), titleBefore);
             EXPECT_EQ(tree.topLevelItem(0)->text(0), "Project - (Web)");
             EXPECT_EQ(gUIDataLayer->ProjectName(), "Web");
         }},
        {"a schema removed",
         [&] {
             // The cases before this one went to other pages, so the tables page is opened again;
             // the menu command then works on the tree's current item.
             clickNode("con-Shop");
             w.tvwTables->setCurrentItem(w.tvwTables->node("tbl-Order Lines"));
             w.mnuTableDelete->trigger();
         },
         [&] { EXPECT_TRUE(w.tvwTables->node("tbl-Order Lines")); }},
        {"a query deleted",
         [&] {
             // The answer has to be ready before the button is pressed. Yes gets past the
             // question, so that it is the delete itself that is refused.
             messages.answer(vb::Yes);
             QTreeWidgetItem *query = w.tvwTables->node("qry-Recent Orders");
             QTest::mouseClick(w.tvwTables->viewport(), Qt::LeftButton, {},
                               w.tvwTables->visualItemRect(query).center());
             QTest::mouseClick(w.btnDeleteQuery, Qt::LeftButton);
         },
         [&] { EXPECT_TRUE(w.tvwTables->node("qry-Recent Orders")); },
         "Do you wish to delete this Query?"},
        {"the project deleted",
         [&] {
             messages.answer(vb::Yes);
             clickNode("KDatabase");
             QTest::mouseClick(w.btnDeleteProject, Qt::LeftButton);
         },
         [&] {
             EXPECT_EQ(w.gstrProjectName, "Web");
             EXPECT_EQ(w.windowTitle(), titleBefore);
             EXPECT_EQ(w.cmdProject->currentText(), "Web");
             // Stops this check when the tree is empty, as topLevelItem(0) would then be null.
             ASSERT_GT(tree.topLevelItemCount(), 0);
             EXPECT_EQ(tree.topLevelItem(0)->text(0), "Project - (Web)");
         },
         "Are you sure you wish to delete this project?"},
        {"a new project",
         [&] {
             // Lives inside the lambda so that it handles the dialog opened by this click only.
             // The refusal is raised while the dialog is open, and Cancel is what ends it.
             ScriptedModal modal([&](QDialog &dialog) {
                 auto &newProject = dynamic_cast<frmNewProject &>(dialog);
                 // Shown explicitly, otherwise the check that the dialog is still visible after OK
                 // could not hold.
                 dialog.show();
                 newProject.txtProjectName->setText("Parts");
                 QTest::mouseClick(newProject.btnOK, Qt::LeftButton);
                 EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open with what was typed";
                 EXPECT_EQ(newProject.txtProjectName->text(), "Parts");
                 QTest::mouseClick(newProject.btnCancel, Qt::LeftButton);
                 return dialog.result();
             });
             QTest::mouseClick(w.btnNewProject, Qt::LeftButton);
         },
         [&] {
             EXPECT_EQ(w.windowTitle(), titleBefore);
             EXPECT_EQ(w.gstrProjectName, "Web");
             EXPECT_EQ(w.cmdProject->findText("Parts"), -1);
             EXPECT_EQ(gUIDataLayer->ProjectName(), "Web");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        messages.clear();
        c.make();
        settle();
        // The full list of prompts is compared, so a missing refusal, a second one or an
        // unexpected question fails the case. For the two deletes that ask first, the question has
        // to come before the refusal.
        const QStringList expected = c.askedFirst.isEmpty() ? QStringList{refusal()}
                                                            : QStringList{c.askedFirst, refusal()};
        EXPECT_EQ(messages.prompts(), expected);
        // Guards last(), which needs at least one message; an empty list has already been reported
        // by the line above.
        if (!messages.messages().isEmpty()) {
            EXPECT_EQ(messages.messages().last().style, vb::Exclamation);
        }
        c.expectShown();
    }
    screenshotIfAsked(w, "main-refused-change");
    messages.clear();
    // Taken off here because the end of the test needs to write. TearDown runs the same command
    // again, which changes nothing on a file without the flag.
    ASSERT_EQ(QProcess::execute("chattr", {"-i", gInternalDBPath}), 0);

    // The file holds none of the refused changes.
    EXPECT_EQ(selectedTables(), "");
    EXPECT_EQ(selectedTemplates(), "");
    // No row at all, which shows that the refused filter was not even stored as an empty value.
    EXPECT_EQ(filterStored(), "<no row>");
    EXPECT_EQ(value("SELECT Value FROM tblPropertyValue WHERE Name = 'Author' AND ArrayIndex = 0"), "Ann");
    EXPECT_EQ(value("SELECT SelectedDeploymentDir FROM tblProject WHERE ProjectName = 'Web'"), "1");
    EXPECT_EQ(value("SELECT DeploymentDir1 FROM tblProject WHERE ProjectName = 'Web'"), "/srv/web");
    EXPECT_EQ(value("SELECT ProjectDescription FROM tblProject WHERE ProjectName = 'Web'"), "<Null>");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblProject"), projectsBefore);
    // Both the table whose schema was to be removed and the query that was to be deleted are still
    // there.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblTable WHERE TableName IN ('Order Lines', 'Recent Orders')"), "2");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblProject WHERE ProjectName = 'Parts'"), "0");
    EXPECT_EQ(value("SELECT CurrentProject FROM tblControl"), "Web");
    EXPECT_EQ(value("SELECT Mapping FROM tblExtAttributeMapping WHERE AttributeName = 'WebType' AND FieldType = "
                    "'int'"),
              "number");

    // Writable again: the same tick is stored and shown.
    clickNode("con-Shop");
    // Done in the same window without a restart, so a refusal must not leave the window or its
    // connection unable to save later.
    clickCheckBox(*w.tvwTables, w.tvwTables->node("tbl-Order Lines"));
    settle();
    EXPECT_EQ(selectedTables(), "Order Lines");
    EXPECT_TRUE(tree.node("tbl-CN0000001-Order Lines"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}
