// The add-tables window against real databases: the lists by table type, the chosen tables
// added with their columns and keys, and the joins of their foreign keys drawn once.
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Connection.h"
#include "platform/forms/Screenshot.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Adds tables to a designer from a temporary SQLite file or from a PostgreSQL server, then reads
// the entities and joins back as text to compare. A designer needs its diagram pane and an open
// connection before its tables are added. addThroughDialog answers the modal window by script, so
// the script has to exist before ShowTables opens it. The lists shown there and the joins that
// result are turned into strings by the two small helpers. The last test goes past the dialog and
// calls AddTable directly, to see what remains after a failure.
QStringList entriesOfAddTables(const QListWidget *list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

// Opens the dialog, selects the entries of the first tab that `pick` accepts and clicks Add.
void addThroughDialog(dvDelvane &designer, const std::function<bool(const QString &)> &pick,
                      QStringList *views = nullptr)
{
    ScriptedModal modal([&](QDialog &dialog) {
        // The cast is unchecked, so ShowTables must be the only thing that opens a dialog while
        // this script is in force.
        auto &form = static_cast<frmTables &>(dialog);
        // The second tab holds the views. They are read before the click on Add closes the window.
        if (views)
            *views = entriesOfAddTables(form.lstTables[1]);
        for (int i = 0; i < form.lstTables[0]->count(); ++i)
            if (pick(form.lstTables[0]->item(i)->text()))
                form.lstTables[0]->item(i)->setSelected(true);
        QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
        // The click has already set the result; it is handed back as the outcome of the modal
        // call.
        return form.result();
    });
    // The designer writes the SQL text after the dialog, so it needs an SQL pane.
    dvSQLPane sql;
    // A pane set by the caller is left alone; only a designer without one borrows the local pane.
    const bool bindSql = !designer.SQLPane();
    if (bindSql)
        designer.setSQLPane(&sql);
    designer.ShowTables();
    // The local pane dies at the end of this function, so the designer must not keep a pointer to
    // it.
    if (bindSql)
        designer.setSQLPane(nullptr);
}

// Writes each join as source table, column, target table, column, as in
// "Customers.ID=Orders.CustomerID". A join drawn twice would appear twice, separated by a comma,
// and no joins give an empty string.
QString joinsOfAddTables(dvDelvane &designer)
{
    QStringList joins;
    for (dvEntity *e : *designer.Entities())
        for (dvRelationship *j : *e->Relationships())
            joins << e->Caption() + "." + j->SourceItemIndex().toString() + "=" + j->Target()->Caption() + "."
                         + j->TargetItemIndex().toString();
    return joins.join(", ");
}

} // namespace

TEST(AddTables, SqliteTablesGetTheirColumnsAndForeignKeyJoins)
{
    QTemporaryDir dir;
    const QString cs =
        sqliteFile(dir.filePath("shop.db"),
                   {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20))",
                    "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CustomerID INTEGER REFERENCES Customers(ID))",
                    "CREATE VIEW BigOrders AS SELECT * FROM Orders"});
    dvDelvane designer;
    dvDiagramPane pane;
    pane.resize(800, 400);
    designer.setDiagramPane(&pane);
    designer.Connect(cs);
    QStringList views;
    // Orders goes in first, while the table it refers to is not there yet. The join can appear
    // only when Customers follows, so this covers a foreign key found from the referenced side.
    addThroughDialog(designer, [](const QString &t) { return t == "Orders"; }, &views);
    EXPECT_EQ(views, QStringList({"BigOrders"}));
    addThroughDialog(designer, [](const QString &t) { return t == "Customers"; });
    // ASSERT, because the lines below use the entities without checking for null.
    ASSERT_EQ(designer.Entities()->Count(), 2);
    dvEntity *customers = designer.Entities()->Item(Variant("Customers"));
    // The primary key column is shown in bold.
    EXPECT_TRUE(customers->Items()->Item(Variant("ID"))->Bold());
    EXPECT_EQ(joinsOfAddTables(designer), "Customers.ID=Orders.CustomerID");
    // Relationships are numbered from 1. The join must also have its line in the pane, not just
    // its entry in the model.
    ASSERT_NE(pane.lineSetOf(customers->Relationships()->Item(Variant(1))), nullptr);

    designer.RefreshAutoJoins(); // no second join
    EXPECT_EQ(joinsOfAddTables(designer), "Customers.ID=Orders.CustomerID");
}

// Pictures to look at (written only when KAVO_SCREENSHOTS names a folder): the dialog listing a
// table whose name holds a full stop, at its load size and enlarged, the tables picked with the
// keyboard, and the diagram and grid that show them as one name.
TEST(AddTables, Screenshots)
{
    if (qEnvironmentVariableIsEmpty("KAVO_SCREENSHOTS"))
        GTEST_SKIP() << "KAVO_SCREENSHOTS not set";
    QTemporaryDir dir;
    // "dot.ted" and "ted" are separate tables. Code that took the part before the full stop for a
    // schema would confuse the two.
    const QString cs = sqliteFile(dir.filePath("shop.db"),
                                  {"CREATE TABLE \"dot.ted\" (ID INTEGER PRIMARY KEY, Label VARCHAR(20))",
                                   "CREATE TABLE ted (ID INTEGER PRIMARY KEY)",
                                   "CREATE TABLE \"Order Details\" (ID INTEGER PRIMARY KEY, TedID INTEGER)"});
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *diagram = new dvDiagramPane(&window);
    auto *grid = new dvGridPane(&window);
    auto *sql = new dvSQLPane(&window);
    layout->addWidget(diagram, 3);
    layout->addWidget(grid, 2);
    layout->addWidget(sql, 1);
    window.resize(900, 600);
    dvDelvane designer;
    designer.setDiagramPane(diagram);
    // This designer has its own SQL pane, since the script here calls ShowTables directly and not
    // through addThroughDialog.
    designer.setGridPane(grid);
    designer.setSQLPane(sql);
    designer.Connect(cs);
    window.show();
    ScriptedModal modal([&](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        dialog.show();
        screenshotIfAsked(dialog, "add-tables");
        // Picked with the keyboard: the first entry, then the next with Shift+Down.
        QListWidget *list = form.lstTables[0];
        list->setFocus();
        // Row 0 becomes current and selected, and Shift+Down extends the selection to row 1. Two
        // of the three tables are therefore added, which the count at the end confirms.
        list->setCurrentRow(0);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        dialog.resize(dialog.width() * 3 / 2, dialog.height() * 3 / 2);
        screenshotIfAsked(dialog, "add-tables-enlarged");
        QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
        return form.result();
    });
    designer.ShowTables();
    // Lets pending layout and paint events run, so that the picture shows the tables just added.
    QApplication::processEvents();
    screenshotIfAsked(window, "add-tables-diagram");
    window.resize(1400, 900);
    QApplication::processEvents();
    screenshotIfAsked(window, "add-tables-diagram-enlarged");
    EXPECT_EQ(designer.Entities()->Count(), 2);
}

TEST(AddTablesPostgres, SchemaQualifiedTablesFindTheirForeignKeys)
{
    const QString cs = postgresOdbcConnectionString();
    // An empty string means that no server is available; the test is then skipped and not failed.
    if (cs.isEmpty())
        GTEST_SKIP() << "no PostgreSQL";
    {
        // This connection lives only in the inner block and is closed before the designer opens
        // its own.
        ado::Connection cn;
        cn.open(cs);
        // Removes what an interrupted run may have left behind. dg_orders goes first, because its
        // foreign key would keep dg_customers from being dropped.
        cn.execute("DROP TABLE IF EXISTS dg_orders");
        cn.execute("DROP TABLE IF EXISTS dg_customers");
        cn.execute("CREATE TABLE dg_customers (id INTEGER PRIMARY KEY, name VARCHAR(20))");
        cn.execute("CREATE TABLE dg_orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES dg_customers(id))");
        cn.close();
    }
    dvDelvane designer;
    dvDiagramPane pane;
    designer.setDiagramPane(&pane);
    designer.Connect(cs);
    // The list shows names with their schema, so the comparison has to include "public.". Both
    // tables are added in one pass here.
    addThroughDialog(designer, [](const QString &t) { return t == "public.dg_orders" || t == "public.dg_customers"; });
    ASSERT_EQ(designer.Entities()->Count(), 2);
    // The entity is found under the full name, the same text that the dialog listed.
    dvEntity *customers = designer.Entities()->Item(Variant("public.dg_customers"));
    ASSERT_NE(customers, nullptr);
    EXPECT_TRUE(customers->Items()->Item(Variant("id"))->Bold());
    EXPECT_EQ(joinsOfAddTables(designer), "public.dg_customers.id=public.dg_orders.customer_id");
    ado::Connection cn;
    cn.open(cs);
    // Again the referring table first. A failed ASSERT above returns before this point, and the
    // next run then clears the tables at its start.
    cn.execute("DROP TABLE dg_orders");
    cn.execute("DROP TABLE dg_customers");
}

TEST(AddTables, AFailedAddLeavesNoHalfAddedTable)
{
    QTemporaryDir dir;
    const QString cs =
        sqliteFile(dir.filePath("shop.db"), {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20))"});
    dvDelvane designer;
    dvDiagramPane pane;
    designer.setDiagramPane(&pane);
    designer.Connect(cs);
    // The connection goes away while the table's columns are about to be read.
    QObject::connect(&designer, &dvDelvane::Info, &designer, [&](int &info, Variant &) {
        // Info is raised in the middle of AddTable. Closing the connection at just this stage
        // makes the read of the columns fail after the adding has begun.
        if (info == InfoRetrieveTableInfo)
            designer.Connection().close();
    });
    // Stays 0 if nothing is thrown, so the check of the number below also fails when the error
    // does not come.
    long number = 0;
    QString description;
    try {
        designer.AddTable("Customers");
    } catch (const ComError &e) {
        number = e.number();
        description = e.description();
    }
    EXPECT_EQ(number, ErrorAddingTable);
    // Only the beginning is compared, which leaves room for further detail after it.
    EXPECT_TRUE(description.startsWith("An error occured while adding table Customers.")) << description.toStdString();
    EXPECT_EQ(designer.Entities()->Count(), 0);
    // Widgets given to deleteLater() wait for an event loop, and none runs here. Sending their
    // delete events now keeps a list already given up from being counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The model being empty is not enough: no list widget of the failed table may stay on the
    // canvas either.
    EXPECT_TRUE(pane.canvas()->findChildren<dvEntityList *>().isEmpty());
}
