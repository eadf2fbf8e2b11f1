// The query window's whole road, from the main window, on the sample SQLite database and on the
// test PostgreSQL server: two tables dropped from the browser join by their foreign key, columns
// ticked in the boxes, the query run, saved under a name after refused ones, reopened from the
// tables page with the same design, and generated as an object with ASP and C# templates.
#include "generator/ui/frmNew.h"

#include "delvane/grid/dvGridPane.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/Generator.h"
#include "generator/engine/modGenerateOutput.h"
#include "generator/shipped/SampleDatabase.h"
#include "generator/ui/QueryWindowHost.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/frmNewQuery.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "platform/ado/Connection.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/Screenshot.h"
#include "tests/generator/ui/app/StartupFixture.h"
#include "tests/support/QueryWindowDesign.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

namespace {

// The names one database gives the road's tables and columns.
struct AcceptanceShop
{
    // The spellings must match the database, because tableNode compares them exactly with the
    // browser's texts. Both tests fill this struct by position, so a new or moved field means
    // changing both lists.
    QString customers, orders, customerId, companyName, orderId, orderDate;
};


// The whole walk is in runTheRoad. The tests differ in the database they prepare, the names they
// pass and the screenshot prefix.
class QueryWindowAcceptance : public StartupFixture
{
protected:
    // The base fixture and the repository come first, because the project and the templates are
    // stored in that repository. The two generation settings are globals that outlive the test, so
    // their old values are kept for TearDown.
    void SetUp() override
    {
        StartupFixture::SetUp();
        startOn(makeRepository());
        QDir(programFolder.path()).mkpath("Templates");
        LoadBuiltInTemplates();
        gUIDataLayer->SetNewProject("Web");
        gUIDataLayer->SetCurrentProject("Web");
        previousOverwrite = gGenOverwriteAsk;
        previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
    }
    // Also runs after an ASSERT has left the road halfway, so a query window may still be open.
    // The query frame goes before the main window it was opened from, and the base fixture is
    // taken down last.
    void TearDown() override
    {
        if (QPointer<mdiDVDemo> frame = openQueryFrame()) {
            frame->area()->closeAllSubWindows();
            // The QPointer turns null if closing the children has already destroyed the frame, and
            // deleting null does nothing.
            delete frame.data();
        }
        window.reset();
        gGenOverwriteAsk = previousOverwrite;
        gGenRecycle = previousRecycle;
        StartupFixture::TearDown();
    }

    // Finds the folder by its stored mark "tables", not by its caption, then the table by exact,
    // case-sensitive text. Returns null when nothing matches, which the caller asserts on.
    static QTreeWidgetItem *tableNode(frmDemo *child, const QString &name)
    {
        QTreeWidget *tree = child->browserTree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem *folder = tree->topLevelItem(i);
            if (folder->data(0, Qt::UserRole).toString() != QLatin1String("tables"))
                continue;
            // The folder is expanded before its children are counted, so nodes that expansion adds
            // are found as well.
            folder->setExpanded(true);
            for (int j = 0; j < folder->childCount(); ++j)
                if (folder->child(j)->text(0) == name)
                    return folder->child(j);
        }
        return nullptr;
    }

    // Ticks a column in its table's box as a click on its check box does.
    static void tick(frmDemo *child, dvEntity *table, const QString &column)
    {
        auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
        dvEntityItem *item = table->Items()->Item(Variant(column));
        // A failed ASSERT leaves just this helper. The failure is recorded, but runTheRoad carries
        // on with its next step.
        ASSERT_TRUE(item) << column.toStdString();
        dvEntityList *box = diagram->boxOf(table);
        ASSERT_TRUE(box);
        // Index() counts from 1 and list rows from 0, so the entity's first column, index 1, is
        // row 0.
        box->ListView()->item(item->Index() - 1)->setCheckState(Qt::Checked);
    }

    // Points the project's first deployment folder at the given folder, runs the generator for
    // project Web, and returns what was written as relative path to file text.
    static QMap<QString, QString> generate(const QString &folder)
    {
        QDir().mkpath(folder);
        KavoGenExecuteSQL("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = '" + folder
                          + "' WHERE ProjectName = 'Web'");
        Generator generator;
        // absolutePath() of the folder is its parent: for "x/asp" the generator gets "x" and
        // "x/Build". Files written straight into those do not reach the map, which is read from
        // "x/asp" alone.
        generator.Generate(QFileInfo(folder).absolutePath(), QFileInfo(folder).absolutePath() + "/Build", "Web");
        QMap<QString, QString> files;
        for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            files.insert(QDir(folder).relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll()));
        }
        return files;
    }

    // Each step builds on the state the one before it left, so the order matters. Outside the
    // naming dialog no message is expected, and a recorded one ends or fails the test with its
    // text.
    void runTheRoad(const QString &connectionString, const AcceptanceShop &shop, const QString &screenshot)
    {
        gUIDataLayer->SetConnection("Shop", connectionString, connectionString.startsWith("Provider=SQLite") ? "SQLITE"
                                                                                                          : "OLEDB");
        window = std::make_unique<frmNew>();
        window->Show();
        // The connection's name is written straight into the label, without a walk through the
        // tree to its page.
        window->lblTableConnection->setText("Shop");
        window->btnQuery->click();
        ASSERT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        QPointer<mdiDVDemo> frame = openQueryFrame();
        ASSERT_TRUE(frame);
        // value(0) gives null for an empty list, so a frame without a child fails the next
        // assertion instead of crashing.
        frmDemo *child = frame->children().value(0);
        ASSERT_TRUE(child);

        // Two tables dropped from the browser: the foreign-key join appears, the key is marked.
        for (const QString &name : {shop.customers, shop.orders}) {
            QTreeWidgetItem *node = tableNode(child, name);
            ASSERT_TRUE(node) << name.toStdString();
            // The drop handler is handed the tree and a position, not a node, so the dragged table
            // has to be the tree's current item first.
            child->browserTree()->setCurrentItem(node);
            child->dvDiagramPane1_DragDrop(child->browserTree(), 200, 100);
        }
        ASSERT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        dvEntities *tables = child->designer()->Entities();
        ASSERT_EQ(tables->Count(), 2);
        // Numbered access counts from 1 in the order of dropping: customers, then orders. Items
        // can also be fetched by name, as the foreign key is below.
        dvEntity *customers = tables->Item(Variant(1));
        dvEntity *orders = tables->Item(Variant(2));
        // The two counts are added so that the check does not depend on which table holds the
        // relationship; there must be exactly one in all.
        EXPECT_EQ(customers->Relationships()->Count() + orders->Relationships()->Count(), 1);
        dvEntityItem *foreignKey = orders->Items()->Item(Variant(shop.customerId));
        ASSERT_TRUE(foreignKey);
        // Only the part after the last dot of the table name is expected: "a.b" would give "b",
        // and a name without a dot stays whole, as in "Customers.CustomerID".
        EXPECT_EQ(foreignKey->ToolTipText(), shop.customers.section('.', -1) + "." + shop.customerId);
        // 16711680 is hex FF0000 with blue in the high byte, hence the pure blue QColor(0, 0, 255)
        // expected of the list row below.
        EXPECT_EQ(foreignKey->Color(), 16711680);
        auto *diagram = qobject_cast<dvDiagramPane *>(child->pane(0));
        QListWidget *rows = diagram->boxOf(orders)->ListView();
        EXPECT_EQ(rows->item(foreignKey->Index() - 1)->toolTip(), foreignKey->ToolTipText());
        EXPECT_EQ(rows->item(foreignKey->Index() - 1)->foreground().color(), QColor(0, 0, 255));
        EXPECT_FALSE(rows->item(foreignKey->Index() - 1)->icon().isNull());
        // The box moved aside, so that both show.
        orders->setControlLeft(2600);

        tick(child, customers, shop.companyName);
        tick(child, orders, shop.orderId);
        tick(child, orders, shop.orderDate);
        const QString sql = qobject_cast<dvSQLPane *>(child->pane(2))->SQLStatement();
        // The customer id was never ticked, so its presence in the SQL comes from the join.
        EXPECT_TRUE(sql.contains(shop.companyName) && sql.contains(shop.orderDate) && sql.contains(shop.customerId))
            << sql.toStdString();

        child->ExecuteQuery();
        ASSERT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        QAbstractItemModel *results = child->resultsGrid()->model();
        ASSERT_TRUE(results);
        // In the PostgreSQL data, orders 10, 11 and 12 each have a customer, so the join gives
        // three rows; the sample database must give three too. The three columns are the ticked
        // ones.
        EXPECT_EQ(results->rowCount(), 3);
        EXPECT_EQ(results->columnCount(), 3);
        frame->resize(1100, 760);
        child->parentWidget()->showMaximized();
        QApplication::processEvents();
        screenshotIfAsked(*frame, screenshot + "-results");
        child->ViewDelvane();
        QApplication::processEvents();
        screenshotIfAsked(*frame, screenshot + "-design");
        // Taken after the box was moved and before saving, to be compared with the reopened
        // window.
        const QueryWindowDesign designed = queryWindowDesignOf(child);

        // Saved under a name after refused ones, each refusal with its message.
        QStringList names = {"Shop Orders", "Shop'Orders", "", "ShopOrders"};
        // Expected course: "Shop Orders" is refused for its blank, "Shop'Orders" for its quote,
        // the empty name for being empty, and "ShopOrders" is accepted. That leaves three refusals
        // in this order.
        QStringList refusals;
        {
            ScriptedModal name([&](QDialog &dialog) {
                auto &form = dynamic_cast<frmNewQuery &>(dialog);
                for (const QString &n : names) {
                    form.txtQueryName->setText(n);
                    // A refusal is recognised by the message count growing during the click; an
                    // accepted name adds none.
                    const int before = int(messages.messages().size());
                    form.btnOK->click();
                    if (messages.messages().size() > before)
                        refusals << messages.lastPrompt();
                    // A filled QueryName() means the form took the name, so the loop stops there.
                    if (!form.QueryName().isEmpty())
                        break;
                }
                return form.result();
            });
            ASSERT_TRUE(child->ProcessSave()) << messages.lastPrompt().toStdString();
        }
        EXPECT_EQ(refusals, QStringList({QueryNameBlankMessage, QueryNameQuoteMessage, QueryNameEmptyMessage}));
        // The three refusals are still recorded, and the later checks expect an empty list.
        messages.clear();
        frame->area()->closeAllSubWindows();
        QApplication::processEvents();
        ASSERT_TRUE(frame->children().isEmpty());

        // Reopened from the main window's tables page: the same diagram, grid and SQL.
        window->PageDisplay_Tables();
        QTreeWidgetItem *stored = window->tvwTables->node("qry-ShopOrders");
        ASSERT_TRUE(stored);
        // The rectangle is in viewport coordinates, so the clicks go to the viewport and not to
        // the tree itself.
        const QRect place = window->tvwTables->visualItemRect(stored);
        QTest::mouseClick(window->tvwTables->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QTest::mouseDClick(window->tvwTables->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
        QApplication::processEvents();
        ASSERT_EQ(frame->children().size(), 1);
        frmDemo *reopened = frame->children().first();
        EXPECT_EQ(reopened->FileName(), "ShopOrders");
        EXPECT_EQ(queryWindowDesignOf(reopened), designed);
        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        frame->area()->closeAllSubWindows();
        QApplication::processEvents();

        // Generated as an object with the ASP templates, then with the C# ones.
        gUIDataLayer->SetSelectedTable("Shop", "ShopOrders", true);
        for (const auto &[templates, folder] :
             {std::pair{QStringList{"Asp_List.kvt", "Asp_View.kvt"}, QStringLiteral("asp")},
              std::pair{QStringList{"C#_List.kvt", "C#_ListCB.kvt"}, QStringLiteral("cs")}}) {
            // Clears the previous round's choice; otherwise the C# round would generate the ASP
            // templates again.
            KavoGenExecuteSQL("DELETE FROM tblSelectedTemplate");
            for (const QString &t : templates)
                gUIDataLayer->SetSelectedTemplate(t, true);
            const QMap<QString, QString> files = generate(QDir(programFolder.path()).filePath(folder));
            EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
            // A page per template, named after the query, reading the query's columns.
            EXPECT_GE(files.size(), templates.size()) << folder.toStdString();
            // The texts are joined because a column need not appear in each page, just somewhere
            // in the round's output.
            QString all;
            for (auto it = files.cbegin(); it != files.cend(); ++it) {
                EXPECT_TRUE(it.key().contains("ShopOrders")) << it.key().toStdString();
                all += it.value();
            }
            EXPECT_TRUE(all.contains(shop.companyName) && all.contains(shop.orderDate))
                << folder.toStdString() << ": " << files.keys().join(", ").toStdString();
        }
    }

    ScriptedMessages messages;
    // A member and not a local, so that TearDown can destroy it in the right order after a failed
    // assertion.
    std::unique_ptr<frmNew> window;
    QString previousOverwrite, previousRecycle;
};

} // namespace

TEST_F(QueryWindowAcceptance, OnTheSampleDatabase)
{
    const QString database = inProgramFolder("sample.db");
    createSampleDatabase(database);
    runTheRoad("Provider=SQLite;Data Source=" + database,
               {"Customers", "Orders", "CustomerID", "CompanyName", "OrderID", "OrderDate"}, "query-window-sqlite");
}

TEST_F(QueryWindowAcceptance, OnTheTestPostgres)
{
    const QString odbc = postgresOdbcConnectionString();
    if (odbc.isEmpty())
        GTEST_SKIP() << "no test PostgreSQL";
    ado::Connection db;
    db.open(odbc);
    // The server keeps its tables between runs, so leftovers are dropped first. Orders references
    // customers, so it is dropped before customers and created after it.
    for (const char *sql :
         {"DROP TABLE IF EXISTS qacc_orders", "DROP TABLE IF EXISTS qacc_customers",
          "CREATE TABLE qacc_customers (customer_id INTEGER PRIMARY KEY, company_name VARCHAR(40) NOT NULL)",
          "CREATE TABLE qacc_orders (order_id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES "
          "qacc_customers(customer_id), order_date DATE)",
          "INSERT INTO qacc_customers VALUES (1, 'Harbour Provisions'), (2, 'Northgate Traders')",
          "INSERT INTO qacc_orders VALUES (10, 1, '2024-03-04'), (11, 2, '2024-03-11'), (12, 1, '2024-04-02')"})
        db.execute(QString::fromLatin1(sql));
    runTheRoad(odbc, {"qacc_customers", "qacc_orders", "customer_id", "company_name", "order_id", "order_date"},
               "query-window-postgres");
    // Reached even when the road fails, since an ASSERT inside runTheRoad returns from that method
    // alone.
    db.execute("DROP TABLE qacc_orders");
    db.execute("DROP TABLE qacc_customers");
    db.close();
}
