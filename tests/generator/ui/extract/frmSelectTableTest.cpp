// The object-selection window: the tree of every connection's tables, views and procedures
// (with the objects it leaves out), keeping parent and child check boxes in step, the
// selection it hands the progress window, and a database that cannot be read.
#include "generator/ui/extract/frmSelectTable.h"
#include "generator/extract/Extractor.h"
#include "generator/ui/extract/frmNewConnection.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/KeyedTree.h"
#include "generator/ui/extract/frmWaitExtract.h"

#include "generator/ui/app/modMainWindowHelpers.h"
#include "platform/ado/ProviderFactory.h"
#include "tests/generator/ui/extract/ExtractionWindowFixture.h"
#include "tests/generator/extract/ScriptedProvider.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/TreeClicks.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Builds one row of the tables schema rowset, the form in which a provider reports both tables and
// views.
SchemaRow table(const char *schema, const char *name, const char *type)
{
    return {{"TABLE_SCHEMA", schema}, {"TABLE_NAME", name}, {"TABLE_TYPE", type}};
}

SchemaRow procedure(const char *schema, const char *name)
{
    return {{"PROCEDURE_SCHEMA", schema}, {"PROCEDURE_NAME", name}};
}

// Sets up two connections: Local opens a real fixture database, and Server is answered by a
// scripted provider whose schema rows the tests control. The tests drive the window's tree and
// compare it as lines of text.
class frmSelectTableTest : public ExtractionWindowTest
{
protected:
    void SetUp() override
    {
        ExtractionWindowTest::SetUp();
        // Each opened connection gets its own provider over the one shared server object, so rows
        // a test adds later are seen by the next read. A connection string containing "missing"
        // plays the unreachable server.
        ado::registerProvider(QStringLiteral("SQLOLEDB"), [this](const QString &connectionString) {
            if (connectionString.contains(QLatin1String("missing")))
                throw ComError(-2147467259, "Scripted", "Server does not exist or access denied.");
            return std::make_unique<ScriptedProvider>(server);
        });
        // Of these rows the tree keeps dbo.Orders, SCOTT.EMP and the view dbo.OrderTotals. The
        // rest must be left out, among them dbo.Lower, whose type is written in small letters.
        for (const SchemaRow &row : {table("dbo", "Orders", "TABLE"), table("MDSYS", "Geometry", "TABLE"),
                                     table("SCOTT", "SMITH_DATA", "TABLE"), table("SCOTT", "EMP", "TABLE"),
                                     table("dbo", "sysobjects", "SYSTEM TABLE"), table("dbo", "Lower", "table"),
                                     table("dbo", "Linked", "LINK"), table("dbo", "OrderTotals", "VIEW")})
            server->add(ado::adSchemaTables, row);
        // The version suffix is cut at the last semicolon: GetOrders;1 becomes GetOrders, but
        // Pay;Day;1 becomes Pay;Day. The dt_ name is dropped under dbo and kept under sales, and
        // the ~sq_ name is dropped. The procedure dbo.Orders shares its name with a table on
        // purpose.
        for (const SchemaRow &row : {procedure("dbo", "GetOrders;1"), procedure("dbo", "dt_addtosourcecontrol"),
                                     procedure("sales", "dt_report"), procedure("dbo", "~sq_cForm1"),
                                     procedure("dbo", "Orders"), procedure("dbo", "Pay;Day;1")})
            server->add(ado::adSchemaProcedures, row);
        addConnection("Local", fixtureDatabase());
        addConnection("Server", "Provider=SQLOLEDB;Data Source=server");
    }

    void TearDown() override
    {
        // The registered function holds a pointer to this fixture, so it has to go before the
        // fixture does.
        ado::registerProvider(QStringLiteral("SQLOLEDB"), nullptr);
        ExtractionWindowTest::TearDown();
    }

    // One line per node in tree order: indentation by depth, [x], [-] (partly) or [ ], the text.
    static QStringList tree(const frmSelectTable &window)
    {
        QStringList lines;
        // The iterator walks parents before children and also visits collapsed nodes, so the lines
        // don't depend on what is expanded.
        for (QTreeWidgetItemIterator it(window.tvwTables); *it; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
                ++depth;
            lines << QString(depth * 2, QLatin1Char(' '))
                         + ((*it)->checkState(0) == Qt::Checked            ? QStringLiteral("[x] ")
                            : (*it)->checkState(0) == Qt::PartiallyChecked ? QStringLiteral("[-] ")
                                                                           : QStringLiteral("[ ] "))
                         + (*it)->text(0);
        }
        return lines;
    }

    // The text alone is not enough, since every connection has a node called Tables. A connection
    // node counts as belonging to itself, so asking for Server within Server finds it. Callers
    // must name a node that is in the tree, as the result is used without a null check.
    static QTreeWidgetItem *node(const frmSelectTable &window, const QString &connection, const QString &text)
    {
        for (QTreeWidgetItemIterator it(window.tvwTables); *it; ++it) {
            if ((*it)->text(0) == text && GetConnectionFromNode(*it) == connection)
                return *it;
        }
        ADD_FAILURE() << "no node " << text.toStdString();
        return nullptr;
    }

    // The user ticks or clears a node's check box.
    static void click(QTreeWidgetItem *node, bool checked)
    {
        // Setting the state makes the tree report a changed item, which is what the window reacts
        // to. The test with real mouse clicks covers the path before that.
        node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }

    // Shared between the fixture and each provider made from it, so the script lives as long as
    // its last user.
    std::shared_ptr<ScriptedDatabase> server = std::make_shared<ScriptedDatabase>();
};

} // namespace

// Passes the call on to the window, so a test can ask for one connection's string without loading
// the tree.
class frmSelectTableProbe
{
public:
    static QString GetConnectionString(frmSelectTable &window, const QString &name)
    {
        return window.GetConnectionString(name);
    }
};

TEST_F(frmSelectTableTest, ReadsAConnectionsStringTrimmedAndEmptyForAnUnknownOne)
{
    addConnection("Padded", "  Provider=SQLOLEDB;Data Source=server  ");
    addConnection("Blank", "   ");
    frmSelectTable window;
    EXPECT_EQ(frmSelectTableProbe::GetConnectionString(window, "Padded"), "Provider=SQLOLEDB;Data Source=server");
    // The connection is stored as Server, so the lookup ignores case.
    EXPECT_EQ(frmSelectTableProbe::GetConnectionString(window, "server"), "Provider=SQLOLEDB;Data Source=server");
    // A blank string and an unknown name both give an empty result; a caller cannot tell the two
    // apart.
    EXPECT_EQ(frmSelectTableProbe::GetConnectionString(window, "Blank"), "");
    EXPECT_EQ(frmSelectTableProbe::GetConnectionString(window, "Nowhere"), "");
    // This comes last because no lookup after it can reach the repository. The path lies in a
    // folder the test does not create.
    gUIDataLayer->setConnectionString(dir.filePath("gone/KavoTool.dat"));
    try {
        frmSelectTableProbe::GetConnectionString(window, "Server");
        ADD_FAILURE() << "an unreadable repository must raise";
    } catch (const ComError &e) {
        // The error's source must end with the method's name, so the place where it was raised can
        // be read from the error itself.
        EXPECT_TRUE(e.source().endsWith(" frmSelectTable.GetConnectionString")) << e.source().toStdString();
    }
}

TEST_F(frmSelectTableTest, ListsEveryConnectionsTablesViewsAndProceduresAllChecked)
{
    frmSelectTable window;
    ASSERT_TRUE(window.Loaded());
    EXPECT_EQ(window.windowTitle(), "Select Tables for Schema Extraction");
    // Construction alone leaves Extract disabled; it becomes available once the schema has been
    // read.
    EXPECT_FALSE(window.btnExtract->isEnabled());
    ASSERT_TRUE(window.LoadTableSchema());
    // Server's names carry their schema and Local's do not. Local's Procedures group is listed
    // although it is empty. The nineteen lines are counted again in a later test.
    EXPECT_EQ(tree(window), (QStringList{"[x] Connections",
                                         "  [x] Local",
                                         "    [x] Tables",
                                         "      [x] Customers",
                                         "      [x] Orders",
                                         "    [x] Views",
                                         "      [x] OrderList",
                                         "    [x] Procedures",
                                         "  [x] Server",
                                         "    [x] Tables",
                                         "      [x] dbo.Orders",
                                         "      [x] SCOTT.EMP",
                                         "    [x] Views",
                                         "      [x] dbo.OrderTotals",
                                         "    [x] Procedures",
                                         "      [x] dbo.GetOrders",
                                         "      [x] sales.dt_report",
                                         "      [x] dbo.Orders",
                                         "      [x] dbo.Pay;Day"}));
    EXPECT_EQ(window.lblStatus->text(), "Processing Complete");
    for (QPushButton *button : {window.btnExtract, window.btnTableAll, window.btnTableNone, window.btnClose})
        EXPECT_TRUE(button->isEnabled());
    // A table and a procedure of one name are told apart by their nodes' keys and types.
    QTreeWidgetItem *orders = window.tvwTables->topLevelItem(0)->child(1)->child(0)->child(0);
    // The indexes follow the listing above: child 1 of the root is Server, its child 2 is
    // Procedures, and child 2 of that is the third procedure, dbo.Orders.
    QTreeWidgetItem *ordersProcedure = window.tvwTables->topLevelItem(0)->child(1)->child(2)->child(2);
    EXPECT_NE(nodeKey(*orders), nodeKey(*ordersProcedure));
    EXPECT_EQ(GetNodeObjectType(orders), "TABLE");
    EXPECT_EQ(GetNodeObjectType(ordersProcedure), "PROCEDURE");
    // Every node shows the image list's picture of its kind.
    for (QTreeWidgetItemIterator it(window.tvwTables); *it; ++it)
        EXPECT_FALSE((*it)->icon(0).isNull()) << (*it)->text(0).toStdString();
    // QIcon has no equality operator, so the cache keys are compared; they match only while both
    // icons share the same data.
    EXPECT_EQ(orders->icon(0).cacheKey(), ImageList::icon("Table").cacheKey());
    EXPECT_EQ(ordersProcedure->icon(0).cacheKey(), ImageList::icon("StoredProc").cacheKey());
}

TEST_F(frmSelectTableTest, KeepsParentAndChildCheckBoxesInStep)
{
    frmSelectTable window;
    ASSERT_TRUE(window.LoadTableSchema());
    QTreeWidgetItem *root = window.tvwTables->topLevelItem(0);
    QTreeWidgetItem *customers = node(window, "Local", "Customers");

    // Every node above an unticked object shows partly ticked.
    click(customers, false);
    QStringList expected = tree(window);
    // The first five lines hold the unticked object, its sibling and the three nodes above it.
    EXPECT_EQ(expected.mid(0, 5), (QStringList{"[-] Connections", "  [-] Local", "    [-] Tables",
                                               "      [ ] Customers", "      [x] Orders"}));
    EXPECT_EQ(expected.mid(5).filter("[ ]") + expected.mid(5).filter("[-]"), QStringList{});
    click(customers, true);
    EXPECT_EQ(tree(window).filter("[ ]") + tree(window).filter("[-]"), QStringList{});

    // A connection node carries its groups and objects; the root carries everything.
    click(node(window, "Server", "Server"), false);
    // Seven ticked lines remain, all of them Local's. The root is missing because it now shows
    // partly ticked, which the next check confirms.
    EXPECT_EQ(tree(window).filter("[x]"), (QStringList{"  [x] Local", "    [x] Tables", "      [x] Customers",
                                                       "      [x] Orders", "    [x] Views", "      [x] OrderList",
                                                       "    [x] Procedures"}));
    EXPECT_EQ(tree(window).value(0), "[-] Connections");
    // Ticking the partly ticked root ticks everything below it, including the connection cleared
    // before.
    click(root, true);
    EXPECT_EQ(tree(window).filter("[ ]"), QStringList{});
    click(root, false);
    EXPECT_EQ(tree(window).filter("[x]"), QStringList{});

    // The buttons set every node without the parent rule.
    window.btnTableAll->click();
    EXPECT_EQ(tree(window).filter("[ ]"), QStringList{});
    // Had the parent rule run while the nodes were being set one by one, some could have ended up
    // partly ticked or been ticked again.
    window.btnTableNone->click();
    EXPECT_EQ(tree(window).filter("[x]"), QStringList{});
}

TEST_F(frmSelectTableTest, AMouseClickOnAPartlyTickedGroupTicksEverythingBelowIt)
{
    frmSelectTable window;
    ASSERT_TRUE(window.LoadTableSchema());
    // Mouse clicks need a visible window, with enough height for the clicked rows to be on screen.
    window.resize(600, 700);
    window.show();
    QTreeWidgetItem *tables = node(window, "Local", "Tables");
    clickCheckBox(*window.tvwTables, node(window, "Local", "Customers"));
    EXPECT_EQ(tables->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(node(window, "Local", "Local")->checkState(0), Qt::PartiallyChecked);
    screenshotIfAsked(window, "select-table-partly-ticked");
    // A click on a partly ticked group must lead to ticked, not to unticked; only the second click
    // below clears it.
    clickCheckBox(*window.tvwTables, tables);
    EXPECT_EQ(tree(window).filter("[ ]") + tree(window).filter("[-]"), QStringList{});
    clickCheckBox(*window.tvwTables, tables);
    EXPECT_EQ(tree(window).mid(2, 3), (QStringList{"    [ ] Tables", "      [ ] Customers", "      [ ] Orders"}));
    // Local stays partly ticked because its Views and Procedures groups are still ticked.
    EXPECT_EQ(node(window, "Local", "Local")->checkState(0), Qt::PartiallyChecked);
    window.resize(window.size() + QSize(240, 160));
    QApplication::processEvents();
    screenshotIfAsked(window, "select-table-larger");
}

TEST_F(frmSelectTableTest, HandsTheProgressWindowTheCheckedObjects)
{
    // The selection is one string of tab-separated triples: connection, type, name. Views are
    // handed over as TABLE, so OrderList appears as Local, TABLE, OrderList. Groups and
    // connections are never listed themselves.
    struct Case { const char *name; std::function<void(frmSelectTable &)> choose; QString expected; };
    const Case cases[] = {
        {"everything checked", [](frmSelectTable &) {}, QString()},
        {"one object unchecked",
         [](frmSelectTable &w) { click(node(w, "Local", "Customers"), false); },
         QStringList{"Local", "TABLE", "Orders", "Local", "TABLE", "OrderList", "Server", "TABLE", "dbo.Orders",
                     "Server", "TABLE", "SCOTT.EMP", "Server", "TABLE", "dbo.OrderTotals", "Server", "PROCEDURE",
                     "dbo.GetOrders", "Server", "PROCEDURE", "sales.dt_report", "Server", "PROCEDURE", "dbo.Orders",
                     "Server", "PROCEDURE", "dbo.Pay;Day"}
             .join('\t')},
        {"only a view and a procedure",
         [](frmSelectTable &w) {
             // Clearing everything first means that the two ticks alone decide the result,
             // although they leave the nodes above them partly ticked.
             w.btnTableNone->click();
             click(node(w, "Server", "dbo.OrderTotals"), true);
             click(node(w, "Server", "dbo.GetOrders"), true);
         },
         "Server\tTABLE\tdbo.OrderTotals\tServer\tPROCEDURE\tdbo.GetOrders"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList handed;
        // Stands in for running the modal window and reads the selection while that dialog still
        // exists. The cast is to a reference, so any other kind of dialog would throw instead of
        // being read wrongly.
        ScriptedModal modal([&](QDialog &dialog) {
            handed << dynamic_cast<frmWaitExtract &>(dialog).SelectedTables;
            return int(QDialog::Accepted);
        });
        frmSelectTable window;
        ASSERT_TRUE(window.LoadTableSchema());
        c.choose(window);
        window.btnExtract->click();
        // Comparing with a list of one entry also proves that the progress window was opened
        // exactly once.
        EXPECT_EQ(handed, QStringList{c.expected});
        EXPECT_EQ(window.result(), QDialog::Accepted);
        // Server is expected in every case, even where the handed list begins with Local's
        // objects, so it is not simply the first connection.
        EXPECT_EQ(mainWindowState.tableConnection, "Server");
    }
}

TEST_F(frmSelectTableTest, RefusesToExtractNothing)
{
    int shown = 0;
    // The comma operator counts the call before giving Accepted as the answer; a count of zero at
    // the end proves that no modal window opened.
    ScriptedModal modal([&](QDialog &) { return ++shown, int(QDialog::Accepted); });
    frmSelectTable window;
    ASSERT_TRUE(window.LoadTableSchema());
    window.btnTableNone->click();
    window.btnExtract->click();
    // An ASSERT, because the checks below read the last message and need one to exist.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), "You must select at least one item to extract");
    EXPECT_EQ(messages.messages().last().title, "Table Select");
    EXPECT_EQ(messages.messages().last().style, vb::Exclamation);
    EXPECT_EQ(shown, 0);
    // The refusal must not change the ticks.
    EXPECT_EQ(tree(window).filter("[x]"), QStringList{});
}

TEST_F(frmSelectTableTest, ADatabaseThatCannotBeReadClosesTheWindowWithTheReason)
{
    struct Case { const char *name; std::function<void()> spoil; const char *reason; };
    // The order matters. The first case's connection string is put back at the end of its round,
    // but the duplicate row stays in the scripted server, so a case added after it would meet the
    // duplicate too. SetUp has already listed dbo.Orders once, so one more row is enough to repeat
    // a node's key.
    const Case cases[] = {
        {"unreachable server",
         [this] { data.SetConnection("Server", "Provider=SQLOLEDB;Data Source=missing", "OLEDB"); },
         "Server does not exist or access denied."},
        {"one object listed twice", [this] { server->add(ado::adSchemaTables, table("dbo", "Orders", "TABLE")); },
         "Key is not unique in collection"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        messages.clear();
        int shown = 0;
        ScriptedModal modal([&](QDialog &) { return ++shown, int(QDialog::Accepted); });
        frmSelectTable window;
        // Called directly instead of through show(), so the read and its failure are over when the
        // call returns.
        window.Form_Activate();
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.lastPrompt(), analyseFailedMessage(c.reason));
        EXPECT_TRUE(messages.lastPrompt().startsWith("The extractor failed to analyse your database.\r\n\r\n"));
        // The window closes itself as rejected, with Extract still disabled and no progress window
        // opened.
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(window.btnExtract->isEnabled());
        EXPECT_EQ(shown, 0);
        // Without this the next case would fail on the unreachable server and never get to its own
        // reason.
        data.SetConnection("Server", "Provider=SQLOLEDB;Data Source=server", "OLEDB");
    }
}

TEST_F(frmSelectTableTest, WithoutACurrentProjectNeitherWindowOpens)
{
    // A project name made only of spaces counts as no project.
    mainWindowState.project = "  ";
    frmSelectTable select;
    EXPECT_FALSE(select.Loaded());
    frmWaitExtract wait;
    EXPECT_FALSE(wait.Loaded());
    // One message from each of the two constructors; neither window has been shown.
    ASSERT_EQ(messages.messages().size(), 2);
    for (const RecordedMessage &m : messages.messages()) {
        EXPECT_EQ(m.prompt, "Project details not set!");
        EXPECT_EQ(m.style, vb::Exclamation);
    }
}

TEST_F(frmSelectTableTest, ReadsTheDatabasesOnceWhenShownAndCloseExtractsNothing)
{
    int shown = 0;
    ScriptedModal modal([&](QDialog &) { return ++shown, int(QDialog::Accepted); });
    frmSelectTable window;
    window.show();
    // show() returns before the databases are read; the tree fills only when events are processed.
    EXPECT_EQ(window.tvwTables->topLevelItemCount(), 0);
    QApplication::processEvents();
    // A second round, because an event handled in the first may have posted another.
    QApplication::processEvents();
    ASSERT_EQ(tree(window).size(), 19);
    // Showing the window again does not read the databases again.
    click(node(window, "Local", "Customers"), false);
    window.hide();
    window.show();
    QApplication::processEvents();
    // A second read would build the tree afresh with everything ticked, so the surviving unticked
    // object proves that none took place.
    EXPECT_EQ(tree(window).filter("[ ]").size(), 1);
    // The three are Tables, Local and the root.
    EXPECT_EQ(tree(window).filter("[-]").size(), 3) << "the groups above it stay partly ticked";
    window.btnClose->click();
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(messages.messages().size(), 0);
}

// Needs no fixture, since the texts come from plain functions and a constant.
TEST(ExtractionMessages, NameOnlyWhatTheUserCanActOnHere)
{
    const QStringList messages = {analyseFailedMessage("connection refused"), integratedSecurityNote(),
                                  PasswordInConnectionStringHint};
    for (const QString &message : messages) {
        SCOPED_TRACE(message.toStdString());
        // The search ignores case and matches inside words, so a harmless word that happens to
        // contain one of these terms fails as well.
        for (const char *absent : {"OLEDB", "OLE DB", "Allow Saving Password", "datalink", "Windows NT", "IIS"})
            EXPECT_FALSE(message.contains(QLatin1String(absent), Qt::CaseInsensitive)) << absent;
    }
    // The reason has to stand on its own last line, after a line break.
    EXPECT_TRUE(messages[0].endsWith("\r\nconnection refused")) << "the database's own error closes the message";
    EXPECT_TRUE(messages[0].contains(PasswordInConnectionStringHint));
    EXPECT_TRUE(integratedSecurityNote().contains("Change Connection String..."));
}
