// The generated ASP site runs: its pages are run by the test page host against a database the
// test makes (SQLite, and the test command's PostgreSQL and MariaDB servers), and what they show
// and write is read back from the database.
#include "tests/asphost/AspPageHost.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/generator/schema/SchemaFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/SqliteFile.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <tuple>

namespace {

// The templates SetUp marks as selected once LoadBuiltInTemplates has run. A test that wants
// another kind of page needs its template named here, or the site is generated without it
// selected.
const QStringList pagesRunTemplates = {
    "Asp_Default_css.kvt", "Asp_Edit.kvt",      "Asp_ExecuteStoredProcedure.kvt", "Asp_Globalasa.kvt",
    "Asp_Grid.kvt",        "Asp_Index.kvt",     "Asp_List.kvt",                   "Asp_PageFooter.kvt",
    "Asp_PageHeader.kvt",  "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt",    "Asp_View.kvt",
};

// The test parameter. In SetUp it decides the connection string, the schema prefix of the table
// names and the spelling of two column definitions.
enum class PagesDatabase { Sqlite, Postgres, Mariadb };

// Supplies the suffix of each test's name. GoogleTest accepts letters, digits and underscores
// there and needs the names to differ, so a new enumerator needs its own case.
std::string pagesDatabaseName(const testing::TestParamInfo<PagesDatabase> &info)
{
    switch (info.param) {
    case PagesDatabase::Sqlite: return "SQLite";
    case PagesDatabase::Postgres: return "PostgreSQL";
    case PagesDatabase::Mariadb: return "MariaDB";
    }
    // Reached for a value outside the enumerators, so that the function returns a string on each
    // path.
    return "unknown";
}

} // namespace

// A database with customers and their orders (the orders are the customers' child rows), in a
// schema of its own on PostgreSQL, described in the repository as the extraction describes it,
// and the ASP site generated for it.
class AspPagesRun : public SchemaTest, public testing::WithParamInterface<PagesDatabase>
{
protected:
    // Makes the database first, then describes it in the repository, then selects tables and
    // templates. The site is not written here: a test calls generate() itself, after adding any
    // tables or procedures of its own.
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before the directory and the repository are used.
        if (HasFatalFailure())
            return;
        // A random 32-bit number as eight hexadecimal digits padded with zeros, so 255 gives
        // kp_000000ff. It keeps parallel runs on one server from meeting in the same database
        // name.
        const QString tag = QStringLiteral("kp_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // Stays empty except on PostgreSQL, where it ends with the dot, so it can be put in front
        // of a name without a further test.
        QString owner;
        switch (GetParam()) {
        case PagesDatabase::Sqlite:
            // The file lies in the fixture's directory. This branch leaves admin closed and
            // dropStatement empty, so TearDown has no database to drop.
            ensureSqliteFile(dir.filePath(QStringLiteral("shop.db")));
            connectionString = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("shop.db"));
            break;
        case PagesDatabase::Postgres:
            connectionString = postgresOdbcConnectionString();
            // A skip leaves SetUp at once, yet GoogleTest still calls TearDown, which therefore
            // has to cope with a half-made fixture.
            if (connectionString.isEmpty())
                GTEST_SKIP() << "KAVO_PG_ODBC is not set";
            // A database of its own, so that tests extracting the server's test database in
            // parallel never meet these tables; the tables live in a schema of their own.
            connectionString = createServerTestDatabase(admin, connectionString, tag, true, dropStatement);
            {
                ado::Connection db;
                db.open(connectionString);
                // The schema has to exist before the CREATE TABLE statements below, whose table
                // names start with "shop." here.
                db.execute(QStringLiteral("CREATE SCHEMA shop"));
            }
            owner = QStringLiteral("shop.");
            break;
        case PagesDatabase::Mariadb:
            connectionString = mariadbOdbcConnectionString();
            if (connectionString.isEmpty())
                GTEST_SKIP() << "KAVO_MY_ODBC is not set";
            // From here on connectionString names the new database instead of the server's own. No
            // schema is made, so the tables go by their bare names.
            connectionString = createServerTestDatabase(admin, connectionString, tag, false, dropStatement);
            break;
        }
        customersTable = owner + QStringLiteral("customers");
        ordersTable = owner + QStringLiteral("orders");
        // PostgreSQL folds unquoted names to lower case, so the quoted lower-case name is the same
        // column that the repository describes as password.
        const QString password = GetParam() == PagesDatabase::Postgres ? QStringLiteral("\"password\"") : QStringLiteral("password");
        // PostgreSQL has no DATETIME type; its date with a time of day is TIMESTAMP.
        const QString timestamp = GetParam() == PagesDatabase::Postgres ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME");
        {
            ado::Connection db;
            db.open(connectionString);
            // The key is a plain integer with no generated value, so the tests that add a row post
            // its key themselves.
            db.execute(QStringLiteral("CREATE TABLE ") + customersTable
                       + QStringLiteral(" (customer_id INTEGER PRIMARY KEY, name VARCHAR(50), town VARCHAR(30), ")
                       + password + QStringLiteral(" VARCHAR(20), joined ") + timestamp + QStringLiteral(")"));
            // Ann and Cy share a town, so a search for Leeds must leave out Bob alone. The doubled
            // quote stores Cy O'Neil, and his NULL date is read back by joined() as an empty
            // string.
            db.execute(QStringLiteral("INSERT INTO ") + customersTable
                       + QStringLiteral(" VALUES (1, 'Ann Smith', 'Leeds', 'a1', '2026-03-04 10:30:15'), "
                                        "(2, 'Bob Jones', 'York', 'b2', '2025-12-31 23:59:00'), (3, 'Cy O''Neil', 'Leeds', 'c3', NULL)"));
            db.execute(QStringLiteral("CREATE TABLE ") + ordersTable
                       + QStringLiteral(" (order_id INTEGER PRIMARY KEY, customer_id INTEGER, item VARCHAR(30))"));
            // Cy (3) has two orders, Ann (1) has one and Bob none. Whatever is asked for customer
            // 3 must show Teapot and Kettle, count 2 and leave out Spoon.
            db.execute(QStringLiteral("INSERT INTO ") + ordersTable
                       + QStringLiteral(" VALUES (10, 3, 'Teapot'), (11, 3, 'Kettle'), (12, 1, 'Spoon')"));
        }

        // Points the repository's connection at the database just made. It has to happen before
        // generate(), which works from the repository.
        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ") + sqlText(connectionString)
            + QStringLiteral(" WHERE Connection = 'Main'"));
        addTable(customersTable);
        // The columns are described by hand, not read from the database, so a change to the CREATE
        // TABLE above needs the same change in names, order and sizes here.
        addColumn(customersTable, 1, {QStringLiteral("customer_id"), QStringLiteral("int"), 4, false, true});
        addColumn(customersTable, 2, {QStringLiteral("name"), QStringLiteral("varchar"), 50, true});
        addColumn(customersTable, 3, {QStringLiteral("town"), QStringLiteral("varchar"), 30, true});
        addColumn(customersTable, 4, {QStringLiteral("password"), QStringLiteral("varchar"), 20, true});
        addColumn(customersTable, 5, {QStringLiteral("joined"), QStringLiteral("datetime"), 8, true});
        addPrimaryKey(customersTable, {QStringLiteral("customer_id")});
        addTable(ordersTable);
        addColumn(ordersTable, 1, {QStringLiteral("order_id"), QStringLiteral("int"), 4, false, true});
        addColumn(ordersTable, 2, {QStringLiteral("customer_id"), QStringLiteral("int"), 4, true});
        addColumn(ordersTable, 3, {QStringLiteral("item"), QStringLiteral("varchar"), 30, true});
        addPrimaryKey(ordersTable, {QStringLiteral("order_id")});
        // Both tables are selected because tests open pages of each, kv_orders_View.asp among
        // them.
        for (const QString &table : {customersTable, ordersTable})
            gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), table, true);

        restoreDeliveredCodeMappings();
        // The templates are loaded before the loop below selects them by name.
        LoadBuiltInTemplates();
        for (const QString &name : pagesRunTemplates)
            gUIDataLayer->SetSelectedTemplate(name, true);
        // The prefix starts the page names the tests ask for: customers gives
        // kv_customers_List.asp, on PostgreSQL too, where the table is shop.customers.
        gUIDataLayer->SetPropertyValue("FilePrefix", 0, "kv_");
        gUIDataLayer->SetDefaultDescription();
        // One customer to many orders, joined on customer_id at both ends. This is what puts a
        // customer's orders on the customer's view page as child rows.
        gUIDataLayer->SetRelationship("Main", customersTable, "Customer Orders", "Main", ordersTable, "USER", "1:n",
                                      false, {{"customer_id", "=", "customer_id"}}, {});
        // Saved last, so that a null value tells TearDown that SetUp stopped before changing the
        // global setting.
        m_previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
    }

    // Runs after a skipped or failed SetUp as well, so each step first asks whether there is
    // anything to undo.
    void TearDown() override
    {
        // Open just when a server database was made. The drop goes through this connection because
        // PostgreSQL refuses to drop the database a session is connected to.
        if (admin.isOpen()) {
            admin.execute(dropStatement);
            admin.close();
        }
        if (!m_previousOverwriteAsk.isNull())
            gGenOverwriteAsk = m_previousOverwriteAsk;
        SchemaTest::TearDown();
    }

    // Writes the site with the data access method the three record templates offer.
    void generate(const QString &method)
    {
        // The attribute is stored per template, so the three must be set together for the pages of
        // one site to use the same method.
        for (const char *name : {"Asp_Edit.kvt", "Asp_List.kvt", "Asp_View.kvt"})
            gUIDataLayer->SetTemplateGlobalAttributeValue(QString::fromUtf8(name), "DataAccessMethod", method);
        // Each method gets a folder of its own, "Site RecordSets" or "Site Direct SQL", so pages
        // written for one are not found when the other is tested. The space also puts a path with
        // a blank to use.
        site = dir.filePath(QStringLiteral("Site ") + method);
        ASSERT_TRUE(QDir().mkpath(site));
        // The deployment folder kept in the repository and the one handed to Generate below are
        // the same path.
        run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = ") + sqlText(site));
        Generator generator;
        generator.Generate(dir.path(), site, QStringLiteral("Sales"));
    }

    // When each customer joined, "yyyy-MM-dd hh:mm:ss" in key order ("" for none).
    QStringList joined() const
    {
        // Reads over a connection of its own, so the result is what the database holds and not
        // what a page claims.
        ado::Connection db;
        db.open(connectionString);
        QStringList rows;
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT joined FROM ") + customersTable + QStringLiteral(" ORDER BY customer_id"), db);
        for (; !rs.eof(); rs.moveNext()) {
            const Variant value = rs.field(0);
            // A value that arrives as a date is formatted; one that arrives as text is taken as it
            // stands and must already have this layout. The tests can then expect the same strings
            // on each database.
            rows << (value.type() == Variant::Date ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                                                   : value.toString());
        }
        return rows;
    }

    // The rows of the customers table, "id|name|town" in key order.
    QStringList customers() const
    {
        // Ordered by key so that whole lists can be compared. A town that is NULL and one that is
        // empty both end the row with a bare "|".
        ado::Connection db;
        db.open(connectionString);
        QStringList rows;
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT customer_id, name, town FROM ") + customersTable + QStringLiteral(" ORDER BY customer_id"), db);
        for (; !rs.eof(); rs.moveNext())
            rows << rs.field(0).toString() + QLatin1Char('|') + rs.field(1).toString() + QLatin1Char('|')
                        + rs.field(2).toString();
        return rows;
    }

    // Runs a statement in the test's shop database, whereas run() writes to the repository.
    void execute(const QString &sql) const
    {
        ado::Connection db;
        db.open(connectionString);
        db.execute(sql);
    }

    // The error and the last 2000 characters of the page, close to where it stopped. A shorter
    // page is given whole.
    static QString failure(const AspPageHost::Result &result)
    {
        return result.error + QLatin1Char('\n') + result.output.right(2000);
    }

    QString connectionString;
    // Carries the "shop." prefix on PostgreSQL; tests that create further objects take the schema
    // from it.
    QString customersTable;
    QString ordersTable;
    QString site;
    // Stays closed on SQLite and after a skip, which is how TearDown knows that there is nothing
    // to drop.
    ado::Connection admin;
    // Handed to createServerTestDatabase to be filled, and executed through admin in TearDown.
    QString dropStatement;

private:
    QString m_previousOverwriteAsk;
};

TEST_P(AspPagesRun, TheListPageListsSortsAndSearchesTheRowsOfTheTable)
{
    generate(QStringLiteral("RecordSets"));
    AspPageHost host(site);
    const QString page = QStringLiteral("kv_customers_List.asp");
    const AspPageHost::Result list = host.run(page);
    ASSERT_TRUE(list.error.isEmpty()) << failure(list).toStdString();
    for (const char *name : {"Ann Smith", "Bob Jones", "Cy O'Neil"})
        EXPECT_TRUE(list.output.contains(QString::fromUtf8(name))) << name << "\n" << list.output.toStdString();

    const AspPageHost::Result sorted = host.run(page, {{"grdOrderBy", "name"}});
    ASSERT_TRUE(sorted.error.isEmpty()) << failure(sorted).toStdString();
    EXPECT_LT(sorted.output.indexOf(QStringLiteral("Bob Jones")), sorted.output.indexOf(QStringLiteral("Cy O'Neil")));

    // Leeds matches Ann and Cy, so Ann must appear and Bob must not.
    const AspPageHost::Result search = host.run(page, {{"town", "Leeds"}});
    ASSERT_TRUE(search.error.isEmpty()) << failure(search).toStdString();
    EXPECT_TRUE(search.output.contains(QStringLiteral("Ann Smith")));
    EXPECT_FALSE(search.output.contains(QStringLiteral("Bob Jones")));

    // The apostrophe has to reach the database as part of the searched text; taken as the end of
    // the text it would break the statement.
    const AspPageHost::Result keyword = host.run(page, {{"Keywords", "O'Neil"}});
    ASSERT_TRUE(keyword.error.isEmpty()) << failure(keyword).toStdString();
    EXPECT_TRUE(keyword.output.contains(QStringLiteral("Cy O'Neil")));
    EXPECT_FALSE(keyword.output.contains(QStringLiteral("Ann Smith")));
}

TEST_P(AspPagesRun, TheViewPageShowsOneRowWithItsChildRowsAndTheEditPageAddsChangesAndDeletesRows)
{
    // Both methods run the same requests on one database, so each pass must leave the rows as the
    // next one expects them.
    for (const QString &method : {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")}) {
        SCOPED_TRACE(method.toStdString());
        generate(method);
        AspPageHost host(site);
        // Customer 3 owns orders 10 and 11. Spoon is order 12 of customer 1, so seeing it would
        // mean that the child rows are not limited to the customer shown.
        const AspPageHost::Result view = host.run(QStringLiteral("kv_customers_View.asp"), {{"customer_id", "3"}});
        ASSERT_TRUE(view.error.isEmpty()) << failure(view).toStdString();
        EXPECT_TRUE(view.output.contains(QStringLiteral("Cy O'Neil")));
        EXPECT_FALSE(view.output.contains(QStringLiteral("Ann Smith")));
        EXPECT_TRUE(view.output.contains(QStringLiteral("Teapot")) && view.output.contains(QStringLiteral("Kettle")))
            << view.output.toStdString();
        EXPECT_FALSE(view.output.contains(QStringLiteral("Spoon")));

        const AspPageHost::Result edit = host.run(QStringLiteral("kv_customers_Edit.asp"), {{"customer_id", "2"}});
        ASSERT_TRUE(edit.error.isEmpty()) << failure(edit).toStdString();
        EXPECT_TRUE(edit.output.contains(QStringLiteral("Bob Jones")));

        // Keycustomer_id says which row to change and customer_id is the value to store; both are
        // 2, so the key stays. The date arrives in parts: day 1, month 1, year 2026 and time
        // 23:59:00 become 2026-01-01 23:59:00.
        const AspPageHost::Result update = host.run(
            QStringLiteral("kv_customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"Keycustomer_id", "2"}, {"customer_id", "2"},
             {"name", "Bob \"Bobby\" Jones"}, {"town", "Hull"}, {"password", "b2"}, {"ReturnTo", "kv_customers_List.asp"},
             {"joinedDay", "1"}, {"joinedMonth", "1"}, {"joinedYear", "2026"}, {"joinedTime", "23:59:00"}});
        EXPECT_TRUE(update.error.isEmpty()) << update.error.toStdString();
        // An added row posts no Keycustomer_id. Without a joinedTime the time becomes midnight,
        // and 29 February 2028, a leap day, would not survive swapping day and month.
        const AspPageHost::Result add = host.run(
            QStringLiteral("kv_customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "ADD"}, {"customer_id", "7"}, {"name", "Di O'Hara"}, {"town", ""},
             {"joinedDay", "29"}, {"joinedMonth", "2"}, {"joinedYear", "2028"}});
        EXPECT_TRUE(add.error.isEmpty()) << add.error.toStdString();
        EXPECT_EQ(customers(), QStringList({"1|Ann Smith|Leeds", "2|Bob \"Bobby\" Jones|Hull", "3|Cy O'Neil|Leeds",
                                            "7|Di O'Hara|"}));
        // The date picker kept the stored time of day, and a new date is read back as written.
        EXPECT_EQ(joined(), QStringList({"2026-03-04 10:30:15", "2026-01-01 23:59:00", "", "2028-02-29 00:00:00"}));

        // A delete is an UPDATE form with FormAction set, and the row is found by Keycustomer_id
        // alone.
        const AspPageHost::Result remove = host.run(
            QStringLiteral("kv_customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"FormAction", "Delete"}, {"Keycustomer_id", "7"}});
        EXPECT_TRUE(remove.error.isEmpty()) << remove.error.toStdString();
        // Four rows after the add, three now: one row went and the fixture's three remain.
        EXPECT_EQ(customers().size(), 3);
        // Back to the fixture's rows for the next method.
        execute(QStringLiteral("UPDATE ") + customersTable + QStringLiteral(" SET name = 'Bob Jones', town = 'York' WHERE customer_id = 2"));
    }
}

// The edit page shows a stored date and time so that saving the record unchanged keeps both.
TEST_P(AspPagesRun, SavingARecordKeepsTheTimeOfItsDates)
{
    generate(QStringLiteral("RecordSets"));
    AspPageHost host(site);
    const AspPageHost::Result edit = host.run(QStringLiteral("kv_customers_Edit.asp"), {{"customer_id", "1"}});
    ASSERT_TRUE(edit.error.isEmpty()) << failure(edit).toStdString();
    // The time of Ann's date, 2026-03-04 10:30:15, travels in the field joinedTime. It is the same
    // field the update in the test above posts to keep 23:59:00.
    EXPECT_TRUE(edit.output.contains(QStringLiteral("name=\"joinedTime\" value=\"10:30:15\""))) << edit.output.toStdString();
}

// The stored-procedure page calls a procedure (a function on PostgreSQL) with its input values
// and shows its rows, and the value of an output parameter.
TEST_P(AspPagesRun, TheStoredProcedurePageRunsAProcedureWithItsParameters)
{
    // Takes what stands before the last dot: "shop.customers" gives "shop", and "customers" gives
    // an empty string. The dot is put back below when there is a schema.
    QString owner = customersTable.section(QLatin1Char('.'), 0, -2);
    if (!owner.isEmpty())
        owner += QLatin1Char('.');
    switch (GetParam()) {
    case PagesDatabase::Sqlite:
        // The skip returns from the test, so the case needs no break.
        GTEST_SKIP() << "SQLite has no procedures";
    case PagesDatabase::Postgres:
        execute(QStringLiteral("CREATE FUNCTION ") + owner
                + QStringLiteral("customer_orders(p_customer INTEGER) RETURNS TABLE(order_id INTEGER, item VARCHAR) "
                                 "AS $$ SELECT order_id, item FROM ") + ordersTable
                + QStringLiteral(" WHERE customer_id = p_customer ORDER BY order_id $$ LANGUAGE sql"));
        // COUNT(*) is a bigint in PostgreSQL; the cast brings it to the integer declared for
        // p_count.
        execute(QStringLiteral("CREATE FUNCTION ") + owner
                + QStringLiteral("order_count(p_customer INTEGER, OUT p_count INTEGER) AS $$ SELECT COUNT(*)::integer FROM ")
                + ordersTable + QStringLiteral(" WHERE customer_id = p_customer $$ LANGUAGE sql"));
        break;
    case PagesDatabase::Mariadb:
        // Each body is a single statement, so it needs no BEGIN and END. The names are unqualified
        // and resolve in the database connected to.
        execute(QStringLiteral("CREATE PROCEDURE customer_orders(IN p_customer INT) SELECT order_id, item FROM orders "
                               "WHERE customer_id = p_customer ORDER BY order_id"));
        execute(QStringLiteral("CREATE PROCEDURE order_count(IN p_customer INT, OUT p_count INT) "
                               "SELECT COUNT(*) INTO p_count FROM orders WHERE customer_id = p_customer"));
        break;
    }
    const QString listing = owner + QStringLiteral("customer_orders");
    const QString counting = owner + QStringLiteral("order_count");
    // The columns described for this procedure are those of the rows it returns. The counting one
    // gets none, as its result is an output parameter.
    addTable(listing, QStringLiteral("PROCEDURE"));
    addColumn(listing, 1, {QStringLiteral("order_id"), QStringLiteral("int"), 4, true});
    addColumn(listing, 2, {QStringLiteral("item"), QStringLiteral("varchar"), 30, true});
    addTable(counting, QStringLiteral("PROCEDURE"));
    // Counts on across both procedures: 1 for the listing's p_customer, then 2 and 3 for the
    // counting's two parameters. Within each procedure the numbers still rise in the order of its
    // declaration.
    int sequence = 0;
    for (const auto &[procedure, name, direction] :
         {std::tuple<QString, const char *, const char *>{listing, "p_customer", "INPUT"},
          {counting, "p_customer", "INPUT"},
          {counting, "p_count", "OUTPUT"}})
        insert("tblProcedureParameter",
               "ProjectName, Connection, TableName, Sequence, ColumnName, ParameterType, Type, NativeType, Fixed, "
               "AllowNull, [AutoIncrement], DefinedSize, NumericScale, Precision",
               {"'Sales'", "'Main'", sqlText(procedure), QString::number(++sequence), sqlText(QString::fromUtf8(name)),
                sqlText(QString::fromUtf8(direction)), "'int'", "'int'", "0", "1", "0", "4", "0", "10"});
    for (const QString &procedure : {listing, counting})
        gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), procedure, true);
    // SetUp made this call before the two procedures were in the repository, so it is repeated for
    // them before the site is generated.
    gUIDataLayer->SetDefaultDescription();
    generate(QStringLiteral("RecordSets"));
    AspPageHost host(site);

    // The page is named after the procedure without its schema. The posted btnExecute stands for
    // the button pressed on the form.
    const AspPageHost::Result rows = host.run(QStringLiteral("kv_customer_orders_StoredProcedureExecute.asp"), {},
                                              {{"p_customer", "3"}, {"btnExecute", "Execute"}});
    ASSERT_TRUE(rows.error.isEmpty()) << failure(rows).toStdString();
    EXPECT_TRUE(rows.output.contains(QStringLiteral("Teapot")) && rows.output.contains(QStringLiteral("Kettle")))
        << rows.output.toStdString();
    EXPECT_FALSE(rows.output.contains(QStringLiteral("Spoon")));

    // Just the input value is posted; p_count has to come back from the database.
    const AspPageHost::Result count = host.run(QStringLiteral("kv_order_count_StoredProcedureExecute.asp"), {},
                                               {{"p_customer", "3"}, {"btnExecute", "Execute"}});
    ASSERT_TRUE(count.error.isEmpty()) << failure(count).toStdString();
    // MariaDB's driver hands output parameters back differently; not read yet there.
    if (GetParam() != PagesDatabase::Mariadb) {
        // The "<" after the number makes the match exact: 2 passes, while 20 would not.
        EXPECT_TRUE(count.output.contains(QStringLiteral("p_count:</b> 2<"))) << count.output.toStdString();
    }
}

// A backslash and a quote in a search and in an edit: on a database that reads the backslash as
// an escape character the quote would otherwise end the text.
TEST_P(AspPagesRun, ABackslashAndAQuoteInASearchOrAnEditStayPartOfTheText)
{
    for (const QString &method : {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")}) {
        SCOPED_TRACE(method.toStdString());
        generate(method);
        AspPageHost host(site);
        // Doubling the quote alone would give x\'' here. MariaDB reads \' as an escaped quote, so
        // the second quote would end the text and OR 1=1 would list each customer, Ann included.
        // The two endings are the two ways to comment out the rest of the line there.
        for (const char *attack : {"x\\' OR 1=1 -- ", "x\\' OR 1=1 #"}) {
            const AspPageHost::Result search = host.run(QStringLiteral("kv_customers_List.asp"), {{"name", attack}});
            EXPECT_FALSE(search.output.contains(QStringLiteral("Ann Smith"))) << attack;
            const AspPageHost::Result keyword = host.run(QStringLiteral("kv_customers_List.asp"), {{"Keywords", attack}});
            EXPECT_FALSE(keyword.output.contains(QStringLiteral("Ann Smith"))) << attack;
        }
        // The key asked for starts with 10, the number of the Teapot order. Neither the leading
        // digits nor the OR may bring that row up.
        const AspPageHost::Result view = host.run(QStringLiteral("kv_orders_View.asp"), {{"order_id", "10\\' OR 1=1 -- "}});
        EXPECT_FALSE(view.output.contains(QStringLiteral("Teapot")));

        // Were the quote to end the name early, the rest would be read as a second assignment and
        // the town would become "owned".
        const QString hostile = QStringLiteral("Ed\\', town = 'owned");
        const AspPageHost::Result update = host.run(
            QStringLiteral("kv_customers_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"Keycustomer_id", "2"}, {"customer_id", "2"},
             {"name", hostile}, {"town", "York\\"}, {"password", "b2"}});
        EXPECT_TRUE(update.error.isEmpty()) << update.error.toStdString();
        // The name is stored whole, and the town is York with one backslash, which on MariaDB
        // could otherwise escape the quote that closes it. The other two rows are as the fixture
        // made them.
        EXPECT_EQ(customers(), QStringList({"1|Ann Smith|Leeds", "2|" + hostile + "|York\\", "3|Cy O'Neil|Leeds"}));
        execute(QStringLiteral("UPDATE ") + customersTable + QStringLiteral(" SET name = 'Bob Jones', town = 'York' WHERE customer_id = 2"));
    }
}

// A table whose name and column names are hostile text: its pages list, sort, search, show,
// change and add rows, and only the intended row is touched.
TEST_P(AspPagesRun, ThePagesOfAHostileNamedTableTouchOnlyTheIntendedRows)
{
    // The statements below quote names with double quotes, which MariaDB by default reads as text
    // and not as a name.
    if (GetParam() == PagesDatabase::Mariadb)
        GTEST_SKIP() << "run on SQLite and PostgreSQL";
    const QString owner = customersTable.section(QLatin1Char('.'), 0, -2);
    // The bracket would close a name quoted in brackets, the semicolon would end the statement and
    // the dashes would comment out what follows.
    const QString table = QStringLiteral("x]; DROP TABLE victim; --");
    // The repository holds the plain name; sqlTable below is the same name quoted for the test's
    // own statements.
    const QString qualified = owner.isEmpty() ? table : owner + QLatin1Char('.') + table;
    const QString sqlTable = (owner.isEmpty() ? QString() : owner + QLatin1Char('.'))
                             + QStringLiteral("\"x]; DROP TABLE victim; --\"");
    // Each column name tries something different: a quote inside the name, a reserved word, a
    // character HTML must escape, and a colon. ID is quoted so that PostgreSQL keeps its capitals.
    execute(QStringLiteral("CREATE TABLE ") + sqlTable
            + QStringLiteral(" (\"ID\" INTEGER PRIMARY KEY, \"q\"\"uote\" VARCHAR(20), \"select\" INTEGER, "
                             "\"R&D\" VARCHAR(20), \"a:b\" VARCHAR(20))"));
    // The numbers 30, 10 and 20 sort as beta, gamma, alpha, which is neither the order of the keys
    // nor that of the words, so a sort that was ignored shows up.
    execute(QStringLiteral("INSERT INTO ") + sqlTable
            + QStringLiteral(" VALUES (1, 'alpha', 30, 'r1', 'x'), (2, 'beta', 10, 'r2', 'y'), (3, 'gamma', 20, 'r3', 'z')"));
    addTable(qualified);
    addColumn(qualified, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
    // The name as it is, with a single quote character; the doubled one above is SQL spelling.
    addColumn(qualified, 2, {QStringLiteral("q\"uote"), QStringLiteral("varchar"), 20, true});
    addColumn(qualified, 3, {QStringLiteral("select"), QStringLiteral("int"), 4, true});
    addColumn(qualified, 4, {QStringLiteral("R&D"), QStringLiteral("varchar"), 20, true});
    addColumn(qualified, 5, {QStringLiteral("a:b"), QStringLiteral("varchar"), 20, true});
    addPrimaryKey(qualified, {QStringLiteral("ID")});
    gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), qualified, true);
    gUIDataLayer->SetDefaultDescription();
    // Reads the five columns by position in the order of the CREATE TABLE, so the first row is
    // "1|alpha|30|r1|x".
    const auto hostileRows = [&] {
        ado::Connection db;
        db.open(connectionString);
        QStringList rows;
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM ") + sqlTable + QStringLiteral(" ORDER BY \"ID\""), db);
        for (; !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < 5; ++i)
                fields << rs.field(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    };
    // Kept both to compare the untouched rows after the edits and to check that the clean-up
    // restored everything.
    const QStringList before = hostileRows();
    for (const QString &method : {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")}) {
        SCOPED_TRACE(method.toStdString());
        generate(method);
        AspPageHost host(site);
        // Blanks are dropped and other signs become underscores: "]; " gives two and "; --" gives
        // three. The fourth at the end separates the name from List, View or Edit.
        const QString page = QStringLiteral("kv_x__DROPTABLEvictim____");
        const AspPageHost::Result all = host.run(page + QStringLiteral("List.asp"));
        ASSERT_TRUE(all.error.isEmpty()) << failure(all).toStdString();
        for (const char *value : {"alpha", "beta", "gamma"})
            EXPECT_TRUE(all.output.contains(QString::fromUtf8(value))) << value;
        // The sort choice as the page offers it: the column's name quoted for the database.
        const QRegularExpressionMatch option
            = QRegularExpression(QStringLiteral("<OPTION value=\"([^\"]*)\" >select</OPTION>")).match(all.output);
        // The captured value is used next, so the test stops here when the page offers no such
        // choice.
        ASSERT_TRUE(option.hasMatch()) << all.output.toStdString();
        // Undoes the HTML escaping as a browser would before sending the value. The ampersand
        // comes last, so that an escaped "&amp;quot;" turns into "&quot;" and not into a quote.
        const QString orderBy = option.captured(1)
                                    .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                                    .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        const AspPageHost::Result sorted = host.run(page + QStringLiteral("List.asp"), {{"grdOrderBy", orderBy}});
        ASSERT_TRUE(sorted.error.isEmpty()) << failure(sorted).toStdString();
        EXPECT_LT(sorted.output.indexOf(QStringLiteral("beta")), sorted.output.indexOf(QStringLiteral("gamma")));
        EXPECT_LT(sorted.output.indexOf(QStringLiteral("gamma")), sorted.output.indexOf(QStringLiteral("alpha")));
        // Field names follow a similar rule to file names: q"uote is sent as q_uote, and further
        // down R&D as R_D and a:b as a_b.
        const AspPageHost::Result search = host.run(page + QStringLiteral("List.asp"), {{"q_uote", "beta"}});
        ASSERT_TRUE(search.error.isEmpty()) << failure(search).toStdString();
        EXPECT_TRUE(search.output.contains(QStringLiteral("beta")));
        EXPECT_FALSE(search.output.contains(QStringLiteral("alpha")) || search.output.contains(QStringLiteral("gamma")));

        const AspPageHost::Result view = host.run(page + QStringLiteral("View.asp"), {{"ID", "2"}});
        ASSERT_TRUE(view.error.isEmpty()) << failure(view).toStdString();
        EXPECT_TRUE(view.output.contains(QStringLiteral("beta")));
        EXPECT_FALSE(view.output.contains(QStringLiteral("alpha")) || view.output.contains(QStringLiteral("gamma")));

        // The new text holds both kinds of quote, and KeyID picks row 2 as the one to change.
        const AspPageHost::Result update = host.run(
            page + QStringLiteral("Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"KeyID", "2"}, {"ID", "2"}, {"q_uote", "b\"e'ta"},
             {"select", "11"}, {"R_D", "r2"}, {"a_b", "y"}});
        EXPECT_TRUE(update.error.isEmpty()) << failure(update).toStdString();
        const AspPageHost::Result add = host.run(
            page + QStringLiteral("Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "ADD"}, {"ID", "4"}, {"q_uote", "delta"}, {"select", "40"},
             {"R_D", "r4"}, {"a_b", "w"}});
        EXPECT_TRUE(add.error.isEmpty()) << failure(add).toStdString();
        // Rows 1 and 3 are compared with the copy taken before, so a change that reached beyond
        // row 2 would be noticed.
        EXPECT_EQ(hostileRows(), QStringList({before.at(0), "2|b\"e'ta|11|r2|y", before.at(2), "4|delta|40|r4|w"}));
        // Back to the fixture's rows for the next method.
        execute(QStringLiteral("DELETE FROM ") + sqlTable + QStringLiteral(" WHERE \"ID\" = 4"));
        // The update posted the old values for R&D and a:b, so two columns are enough to restore.
        execute(QStringLiteral("UPDATE ") + sqlTable + QStringLiteral(" SET \"q\"\"uote\" = 'beta', \"select\" = 10 WHERE \"ID\" = 2"));
        // Shows that the next method starts from the same rows, since its expectations are built
        // from the same copy.
        EXPECT_EQ(hostileRows(), before);
    }
}

// Each test above runs once per database. The PostgreSQL and MariaDB runs are skipped when their
// connection string is empty, while SQLite needs no server.
INSTANTIATE_TEST_SUITE_P(Databases, AspPagesRun,
                         testing::Values(PagesDatabase::Sqlite, PagesDatabase::Postgres, PagesDatabase::Mariadb),
                         pagesDatabaseName);

// A page or include file missing from the site is an error, never an empty page that passes.
TEST(AspPageHostFiles, AMissingPageOrIncludeFileIsAnError)
{
    QTemporaryDir site;
    ASSERT_TRUE(site.isValid());
    QFile page(QDir(site.path()).filePath(QStringLiteral("Includes.asp")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The include is resolved before the script runs, so with Missing.asp absent the word "shown"
    // must not be written.
    page.write("<!-- #INCLUDE FILE=\"Missing.asp\" -->\n<% Response.Write \"shown\" %>");
    // Closing writes out what is still buffered, so the host reads the complete page.
    page.close();
    AspPageHost host(site.path());
    // The first page does not exist; the second does, but its include does not. Both must give an
    // error starting with 404 and no output.
    for (const char *name : {"NoSuchPage.asp", "Includes.asp"}) {
        const AspPageHost::Result result = host.run(QString::fromLatin1(name), {}, {});
        EXPECT_TRUE(result.error.startsWith(QStringLiteral("404"))) << name << ": " << result.error.toStdString();
        EXPECT_TRUE(result.output.isEmpty()) << name;
    }
}
