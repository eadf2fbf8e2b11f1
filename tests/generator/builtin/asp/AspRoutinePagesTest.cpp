// Generated pages over routines and computed columns, run by the test page host against a
// database the test makes (SQLite, and the test command's PostgreSQL and MariaDB): the edit page
// never writes a computed column, and the stored-procedure page runs a function and shows its
// value, and a procedure's output value without a table of its own.
#include "tests/asphost/AspPageHost.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/generator/schema/SchemaFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/RawRows.h"

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QDir>
#include <QRandomGenerator>

namespace {

// The suite's parameter. It picks the connection, the syntax of the computed column and the
// routines a test creates, so a new value needs a case in SetUp, in the stored-procedure test and
// in the name function at the end of the file.
enum class RoutineDatabase { Sqlite, Postgres, Mariadb };

// SetUp selects each of these by name. The list has to keep the edit, list and view templates,
// because generate() sets the data access method on those three.
const QStringList routinePagesTemplates = {
    "Asp_Default_css.kvt", "Asp_Edit.kvt",      "Asp_ExecuteStoredProcedure.kvt", "Asp_Globalasa.kvt",
    "Asp_Grid.kvt",        "Asp_Index.kvt",     "Asp_List.kvt",                   "Asp_PageFooter.kvt",
    "Asp_PageHeader.kvt",  "Asp_SharedFunctions.kvt", "Asp_ValidationJS.kvt",    "Asp_View.kvt",
};

} // namespace

// A table of order lines whose total the database computes, described in the repository as the
// extraction describes it (the computed column as one the database fills), and the site
// generated for it.
class AspRoutinePages : public SchemaTest, public testing::WithParamInterface<RoutineDatabase>
{
protected:
    // The order matters: the database and its table come first, then the repository rows that
    // describe them, then the templates and properties. Generating is left to each test, since a
    // test may still add routines to the repository.
    void SetUp() override
    {
        SchemaTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function only, so without this
        // check the code below would go on with a repository that was not made.
        if (HasFatalFailure())
            return;
        // The number is padded to eight hexadecimal digits, so 42 gives "kr_0000002a". The random
        // part keeps runs that share a server from using the same database name.
        const QString tag = QStringLiteral("kr_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QString computed;
        switch (GetParam()) {
        case RoutineDatabase::Sqlite:
            ensureSqliteFile(dir.filePath(QStringLiteral("order_lines.db")));
            connectionString = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("order_lines.db"));
            computed = QStringLiteral("REAL AS (qty * price) STORED");
            break;
        case RoutineDatabase::Postgres:
            connectionString = postgresOdbcConnectionString();
            // A skip returns from SetUp and the test body does not run, but googletest still calls
            // TearDown, which therefore has to cope with a fixture that is only half set up.
            if (connectionString.isEmpty())
                GTEST_SKIP() << "KAVO_PG_ODBC is not set";
            // The server's connection string is replaced by that of the new database, so
            // everything later works there. admin and dropStatement are kept for TearDown.
            connectionString = createServerTestDatabase(admin, connectionString, tag, true, dropStatement);
            computed = QStringLiteral("NUMERIC(10,2) GENERATED ALWAYS AS (qty * price) STORED");
            break;
        case RoutineDatabase::Mariadb:
            connectionString = mariadbOdbcConnectionString();
            if (connectionString.isEmpty())
                GTEST_SKIP() << "KAVO_MY_ODBC is not set";
            connectionString = createServerTestDatabase(admin, connectionString, tag, false, dropStatement);
            computed = QStringLiteral("DECIMAL(10,2) AS (qty * price) VIRTUAL");
            break;
        }
        // The three databases share this statement except for the definition of total, which each
        // writes in its own syntax.
        execute(QStringLiteral("CREATE TABLE order_lines (line_id INTEGER PRIMARY KEY, item VARCHAR(30), qty INTEGER,"
                               " price DECIMAL(8,2), total ") + computed + QStringLiteral(")"));
        // The columns are named because a computed column takes no value of its own. The totals
        // come out as 2 * 1.25 = 2.50 and 3 * 2 = 6.00.
        execute(QStringLiteral("INSERT INTO order_lines (line_id, item, qty, price) VALUES (1, 'Teapot', 2, 1.25), (2, 'Kettle', 3, 2)"));

        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ") + sqlText(connectionString)
            + QStringLiteral(" WHERE Connection = 'Main'"));
        addTable(QStringLiteral("order_lines"));
        addColumn(QStringLiteral("order_lines"), 1, {QStringLiteral("line_id"), QStringLiteral("int"), 4, false, true});
        addColumn(QStringLiteral("order_lines"), 2, {QStringLiteral("item"), QStringLiteral("varchar"), 30, true});
        addColumn(QStringLiteral("order_lines"), 3, {QStringLiteral("qty"), QStringLiteral("int"), 4, true});
        addColumn(QStringLiteral("order_lines"), 4, {QStringLiteral("price"), QStringLiteral("numeric"), 8, true});
        // total is the only column to set the sixth value; apart from its size, that is all that
        // distinguishes it from price, and the edit test depends on the difference.
        addColumn(QStringLiteral("order_lines"), 5, {QStringLiteral("total"), QStringLiteral("numeric"), 10, true, false, true});
        addPrimaryKey(QStringLiteral("order_lines"), {QStringLiteral("line_id")});
        gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), QStringLiteral("order_lines"), true);

        restoreDeliveredCodeMappings();
        LoadBuiltInTemplates();
        for (const QString &name : routinePagesTemplates)
            gUIDataLayer->SetSelectedTemplate(name, true);
        // This prefix is why the tests ask for pages such as kv_order_lines_Edit.asp; changing it
        // means changing every page name below.
        gUIDataLayer->SetPropertyValue("FilePrefix", 0, "kv_");
        gUIDataLayer->SetDefaultDescription();
        // The setting is a global that outlives this test, so its value is kept here, just before
        // it is overwritten, for TearDown to put back.
        m_previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
    }

    // Runs after a skipped or failed SetUp too, so each step first checks that there is something
    // to undo.
    void TearDown() override
    {
        // The connection is open only where a database was made on a server, which would stay
        // there if it were not dropped. The SQLite file lies in the test's own directory and needs
        // no statement.
        if (admin.isOpen()) {
            admin.execute(dropStatement);
            admin.close();
        }
        // A null text means SetUp left before it saved the setting, and the global was then not
        // touched.
        if (!m_previousOverwriteAsk.isNull())
            gGenOverwriteAsk = m_previousOverwriteAsk;
        SchemaTest::TearDown();
    }

    // Runs one statement in the test's database, not over admin, on a connection local to the
    // call. It reads connectionString, so SetUp must have settled that first.
    void execute(const QString &sql) const
    {
        ado::Connection db;
        db.open(connectionString);
        db.execute(sql);
    }

    // A routine of the database as the extraction stores it: its parameters in order, each
    // "name direction", all of type int.
    void addRoutine(const QString &name, const QStringList &parameters)
    {
        addTable(name, QStringLiteral("PROCEDURE"));
        // Incremented before use, so the first parameter is stored with sequence 1. "p_min INPUT"
        // is split at its first blank into the column name "p_min" and the parameter type "INPUT".
        int sequence = 0;
        for (const QString &parameter : parameters)
            insert("tblProcedureParameter",
                   "ProjectName, Connection, TableName, Sequence, ColumnName, ParameterType, Type, NativeType, Fixed, "
                   "AllowNull, [AutoIncrement], DefinedSize, NumericScale, Precision",
                   {"'Sales'", "'Main'", sqlText(name), QString::number(++sequence),
                    sqlText(parameter.section(QLatin1Char(' '), 0, 0)), sqlText(parameter.section(QLatin1Char(' '), 1)),
                    "'int'", "'int'", "0", "1", "0", "4", "0", "10"});
        // SetUp selected and described the tables before this routine existed, so both steps are
        // repeated for it. Call this before generate(), or the site has no page for the routine.
        gUIDataLayer->SetSelectedTable(QStringLiteral("Main"), name, true);
        gUIDataLayer->SetDefaultDescription();
    }

    // Writes the site with the data access method the three record templates offer.
    void generate(const QString &method)
    {
        for (const char *name : {"Asp_Edit.kvt", "Asp_List.kvt", "Asp_View.kvt"})
            gUIDataLayer->SetTemplateGlobalAttributeValue(QString::fromUtf8(name), "DataAccessMethod", method);
        // Each method gets a folder of its own, such as "Site RecordSets", so a second pass in the
        // same test does not run pages left by the first. The member is what the tests then hand
        // to the page host.
        site = dir.filePath(QStringLiteral("Site ") + method);
        ASSERT_TRUE(QDir().mkpath(site));
        // The project's deployment directory is set to the same folder that is passed to the
        // generator below.
        run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = ") + sqlText(site));
        Generator generator;
        generator.Generate(dir.path(), site, QStringLiteral("Sales"));
    }

    // The rows of the table, "id|item|qty|total" in key order (the total as a whole number of cents).
    QStringList orderLines() const
    {
        ado::Connection db;
        db.open(connectionString);
        QStringList rows;
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT line_id, item, qty, total FROM order_lines ORDER BY line_id"), db);
        // Whole cents make the total independent of how a driver writes a decimal: 2.5 and 2.50
        // both give 250. Rounding, not truncating, absorbs the small error of a double.
        for (; !rs.eof(); rs.moveNext())
            rows << rs.field(0).toString() + QLatin1Char('|') + rs.field(1).toString() + QLatin1Char('|')
                        + rs.field(2).toString() + QLatin1Char('|') + QString::number(qRound(rs.field(3).toDouble() * 100));
        return rows;
    }

    // The text for a failed assertion: the host's error, then only the last 2000 characters of the
    // page, to keep the log readable.
    static QString failure(const AspPageHost::Result &result)
    {
        return result.error + QLatin1Char('\n') + result.output.right(2000);
    }

    // For a server this first holds the string from the environment and then that of the created
    // database.
    QString connectionString;
    QString site;
    ado::Connection admin;
    // Set while the server database is made and run over admin in TearDown; it stays empty for
    // SQLite.
    QString dropStatement;

private:
    QString m_previousOverwriteAsk;
};

// Both methods work on the same table, so each pass has to end with the rows it started from. The
// posted totals are deliberately wrong for the new quantities, so a page that wrote them would
// either fail or leave a different row.
TEST_P(AspRoutinePages, TheEditPageShowsAComputedColumnAndNeverWritesIt)
{
    for (const QString &method : {QStringLiteral("RecordSets"), QStringLiteral("Direct SQL")}) {
        SCOPED_TRACE(method.toStdString());
        generate(method);
        AspPageHost host(site);
        // The second argument of run is the query string and the third the posted form; this is a
        // plain visit that opens row 2.
        const AspPageHost::Result edit = host.run(QStringLiteral("kv_order_lines_Edit.asp"), {{"line_id", "2"}});
        ASSERT_TRUE(edit.error.isEmpty()) << failure(edit).toStdString();
        EXPECT_FALSE(edit.output.contains(QStringLiteral("<input name=\"total\""))) << "shown, not edited";

        // The posted form carries the computed value back as the page shows it; it is not written.
        const AspPageHost::Result update = host.run(
            QStringLiteral("kv_order_lines_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "UPDATE"}, {"Keyline_id", "2"}, {"line_id", "2"}, {"item", "Kettle"},
             {"qty", "4"}, {"price", "2"}, {"total", "6"}});
        // Not a fatal check, so that the add and the comparison of the stored rows still run and
        // report after a failed update.
        EXPECT_TRUE(update.error.isEmpty()) << failure(update).toStdString();
        const AspPageHost::Result add = host.run(
            QStringLiteral("kv_order_lines_Edit.asp"), {},
            {{"PostBack", "1"}, {"FormMode", "ADD"}, {"line_id", "3"}, {"item", "Cup"}, {"qty", "5"},
             {"price", "0.5"}, {"total", "99"}});
        EXPECT_TRUE(add.error.isEmpty()) << failure(add).toStdString();
        // Row 2 has 4 * 2 = 8.00, so 800 and not the posted 6; row 3 has 5 * 0.5 = 2.50, so 250
        // and not the posted 99. Row 1 shows that the update touched no other row.
        EXPECT_EQ(orderLines(), QStringList({"1|Teapot|2|250", "2|Kettle|4|800", "3|Cup|5|250"}));

        const AspPageHost::Result view = host.run(QStringLiteral("kv_order_lines_View.asp"), {{"line_id", "2"}});
        ASSERT_TRUE(view.error.isEmpty()) << failure(view).toStdString();
        EXPECT_TRUE(view.output.contains(QStringLiteral("Kettle")));
        // Back to the fixture's rows for the next method.
        execute(QStringLiteral("DELETE FROM order_lines WHERE line_id = 3"));
        // Only qty is put back; the database works out total again as 6.00. Row 3 had to go as
        // well, or the next pass would add a key that already exists.
        execute(QStringLiteral("UPDATE order_lines SET qty = 3 WHERE line_id = 2"));
    }
}

// A function's page shows its value; a procedure's page shows its output value, and no table
// where the procedure returns no rows.
TEST_P(AspRoutinePages, TheStoredProcedurePageRunsAFunctionAndShowsOutputValues)
{
    // The skip returns from the test, so the SQLite case does not run on into the PostgreSQL one.
    switch (GetParam()) {
    case RoutineDatabase::Sqlite:
        GTEST_SKIP() << "SQLite has no routines";
    case RoutineDatabase::Postgres:
        execute(QStringLiteral("CREATE FUNCTION twice(p INTEGER) RETURNS INTEGER AS 'SELECT p * 2' LANGUAGE sql"));
        // COUNT(*) is a bigint in PostgreSQL, and the cast is needed for the body to match the
        // declared INTEGER output.
        execute(QStringLiteral("CREATE FUNCTION line_count(p_min INTEGER, OUT p_count INTEGER)"
                               " AS 'SELECT COUNT(*)::integer FROM order_lines WHERE qty >= p_min' LANGUAGE sql"));
        execute(QStringLiteral("CREATE PROCEDURE line_scale(IN p_qty INTEGER, INOUT p_total INTEGER)"
                               " LANGUAGE plpgsql AS 'BEGIN p_total := p_qty * 10; END'"));
        // The repository names carry the schema here and not for MariaDB, yet the page names below
        // are the same for both. A function's own value is described as a first parameter of type
        // RETURNVALUE.
        addRoutine(QStringLiteral("public.twice"), {"RETURN_VALUE RETURNVALUE", "p INPUT"});
        addRoutine(QStringLiteral("public.line_count"), {"p_min INPUT", "p_count OUTPUT"});
        addRoutine(QStringLiteral("public.line_scale"), {"p_qty INPUT", "p_total INPUTOUTPUT"});
        break;
    case RoutineDatabase::Mariadb:
        execute(QStringLiteral("CREATE FUNCTION twice(p INT) RETURNS INT DETERMINISTIC RETURN p * 2"));
        execute(QStringLiteral("CREATE PROCEDURE line_count(IN p_min INT, OUT p_count INT)"
                               " SELECT COUNT(*) INTO p_count FROM order_lines WHERE qty >= p_min"));
        addRoutine(QStringLiteral("twice"), {"RETURN_VALUE RETURNVALUE", "p INPUT"});
        addRoutine(QStringLiteral("line_count"), {"p_min INPUT", "p_count OUTPUT"});
        break;
    }
    // Comes after the routines are added, since the pages are written from what the repository
    // holds at this moment.
    generate(QStringLiteral("RecordSets"));
    AspPageHost host(site);

    const AspPageHost::Result twice = host.run(QStringLiteral("kv_twice_StoredProcedureExecute.asp"), {},
                                               {{"p", "21"}, {"btnExecute", "Execute"}});
    ASSERT_TRUE(twice.error.isEmpty()) << failure(twice).toStdString();
    // 21 * 2 = 42. The "<" after the number makes the match end there, so 420 would not pass.
    EXPECT_TRUE(twice.output.contains(QStringLiteral("RETURN_VALUE:</b> 42<"))) << twice.output.toStdString();

    const AspPageHost::Result count = host.run(QStringLiteral("kv_line_count_StoredProcedureExecute.asp"), {},
                                               {{"p_min", "3"}, {"btnExecute", "Execute"}});
    ASSERT_TRUE(count.error.isEmpty()) << failure(count).toStdString();
    // Of the two rows only Kettle, with a qty of 3, reaches the minimum of 3, so the count is 1.
    EXPECT_TRUE(count.output.contains(QStringLiteral("p_count:</b> 1<"))) << count.output.toStdString();
    // A MariaDB procedure returns no rows, which the page says; a PostgreSQL function returns its
    // output value as a row too, which the page lists as psql does.
    const bool rows = GetParam() == RoutineDatabase::Postgres;
    // The attributes pick out the result table from the page's other markup. This check and the
    // next two go together: either the table and its cell are there, or the message is.
    EXPECT_EQ(count.output.contains(QStringLiteral("<table border=\"0\" cellpadding=\"2\"")), rows)
        << count.output.toStdString();
    EXPECT_EQ(count.output.contains(QStringLiteral("<td valign=\"top\">1</td>")), rows);
    EXPECT_EQ(count.output.contains(QStringLiteral("No records were returned by this stored procedure")), !rows);

    // A PostgreSQL procedure (not a function) is run as one, with its in/out value.
    if (GetParam() == RoutineDatabase::Postgres) {
        const AspPageHost::Result scale = host.run(QStringLiteral("kv_line_scale_StoredProcedureExecute.asp"), {},
                                                   {{"p_qty", "3"}, {"p_total", "0"}, {"btnExecute", "Execute"}});
        ASSERT_TRUE(scale.error.isEmpty()) << failure(scale).toStdString();
        // The procedure sets p_total to 3 * 10 = 30, which differs from the posted 0, so the page
        // cannot pass by repeating its input.
        EXPECT_TRUE(scale.output.contains(QStringLiteral("p_total:</b> 30<"))) << scale.output.toStdString();
    }
}

// A set-returning function's rows show each time as psql shows it: a time(3) with its
// milliseconds, in 24-hour form, never as a clock time ("10:02:14 AM").
TEST_P(AspRoutinePages, TheStoredProcedurePageShowsTimesAsTheDatabaseClientDoes)
{
    if (GetParam() != RoutineDatabase::Postgres)
        GTEST_SKIP() << "a PostgreSQL function returning rows";
    // The body is itself a quoted literal, so the quotes inside it are doubled. The values cover
    // milliseconds, a time past noon, a NULL and a fraction just after midnight.
    execute(QStringLiteral("CREATE FUNCTION shift_times() RETURNS TABLE (shift_id integer, starts time(3), ends time)"
                           " AS 'VALUES (1, TIME ''10:02:14.002'', TIME ''22:30:00''), (2, NULL, TIME ''00:00:00.5'')'"
                           " LANGUAGE sql"));
    // The function takes no parameters; its result columns are described instead, with the times
    // stored as datetime.
    addRoutine(QStringLiteral("public.shift_times"), {});
    addColumn(QStringLiteral("public.shift_times"), 1, {QStringLiteral("shift_id"), QStringLiteral("int"), 4, true});
    addColumn(QStringLiteral("public.shift_times"), 2, {QStringLiteral("starts"), QStringLiteral("datetime"), 8, true});
    addColumn(QStringLiteral("public.shift_times"), 3, {QStringLiteral("ends"), QStringLiteral("datetime"), 8, true});
    // addRoutine made the descriptions before these columns existed, so they are made again.
    gUIDataLayer->SetDefaultDescription();
    generate(QStringLiteral("RecordSets"));
    AspPageHost host(site);

    // Reads the rows directly over ODBC first, so a driver that returns other text fails here and
    // is not mistaken for a fault of the page.
    const QStringList shown = rawOdbcRows(connectionString, QStringLiteral("SELECT * FROM shift_times() ORDER BY 1"));
    ASSERT_EQ(shown, QStringList({"1|10:02:14.002|22:30:00", "2|<null>|00:00:00.5"}));
    const AspPageHost::Result page
        = host.run(QStringLiteral("kv_shift_times_StoredProcedureExecute.asp"), {}, {{"btnExecute", "Execute"}});
    ASSERT_TRUE(page.error.isEmpty()) << failure(page).toStdString();
    // The whole cell is matched, so 22:30:00 must appear without added milliseconds and 00:00:00.5
    // without padding.
    for (const char *time : {"10:02:14.002", "22:30:00", "00:00:00.5"})
        EXPECT_TRUE(page.output.contains(QStringLiteral("<td valign=\"top\">%1</td>").arg(QString::fromUtf8(time))))
            << time << "\n" << page.output.toStdString();
    // Automation dates count from 30 December 1899, so a time treated as a full date would show
    // that year.
    for (const char *wrong : {" AM", " PM", "1899"})
        EXPECT_FALSE(page.output.contains(QString::fromUtf8(wrong))) << wrong << "\n" << page.output.toStdString();
}

// The names given here become part of the test names, where googletest allows only letters, digits
// and underscores and wants each one unique.
INSTANTIATE_TEST_SUITE_P(Databases, AspRoutinePages,
                         testing::Values(RoutineDatabase::Sqlite, RoutineDatabase::Postgres, RoutineDatabase::Mariadb),
                         [](const testing::TestParamInfo<RoutineDatabase> &info) {
                             switch (info.param) {
                             case RoutineDatabase::Sqlite: return std::string("SQLite");
                             case RoutineDatabase::Postgres: return std::string("PostgreSQL");
                             case RoutineDatabase::Mariadb: return std::string("MariaDB");
                             }
                             // Reached only by a value outside the enumerators; it gives every
                             // path through the function a return value.
                             return std::string("unknown");
                         });
