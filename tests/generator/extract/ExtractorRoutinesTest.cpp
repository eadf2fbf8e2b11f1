// Extracting routines and computed columns from a database of the test's own on SQLite, the test
// command's PostgreSQL and MariaDB: a function is extracted alike on both servers (its return
// value and parameters), routines that cannot be called are left out, and a generated column
// is stored as one the database fills, so the generated code never writes it.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>

// The two generated columns cover both SQLite kinds: total has no keyword and so is virtual, label
// is STORED. The id column is flagged as well, because an INTEGER PRIMARY KEY is filled by SQLite
// itself, so AutoIncrement covers every kind of column the database fills.
TEST_F(ExtractionTest, SqliteGeneratedColumnsAreStoredAsFilledByTheDatabase)
{
    addConnection(QStringLiteral("Lite"),
                  sqliteDatabase(QStringLiteral("computed.db"),
                                 {QStringLiteral("CREATE TABLE order_lines (id INTEGER PRIMARY KEY, qty INT, price REAL,"
                                                 " total REAL AS (qty * price), label TEXT AS ('#' || id) STORED)")}));
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT ColumnName, [AutoIncrement] FROM tblColumn WHERE TableName = 'order_lines' ORDER BY Sequence"),
              QStringList({"id|True", "qty|False", "price|False", "total|True", "label|True"}));
}

enum class RoutineServer { Postgres, Mariadb };

// Each TEST_P below runs once per server. SetUp builds the same table and the same two callable
// routines on either one, so a test states its expected rows once and puts owner in front of the
// names.
class ExtractorRoutines : public ExtractionTest, public testing::WithParamInterface<RoutineServer>
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the database would be created on a half-built fixture.
        if (HasFatalFailure())
            return;
        const bool postgres = GetParam() == RoutineServer::Postgres;
        const QString server = postgres ? postgresOdbcConnectionString() : mariadbOdbcConnectionString();
        // GTEST_SKIP returns from SetUp before admin is used, so TearDown then finds nothing to
        // drop.
        if (server.isEmpty())
            GTEST_SKIP() << (postgres ? "KAVO_PG_ODBC" : "KAVO_MY_ODBC") << " is not set";
        // A database of its own: the whole connection is extracted.
        const QString database = QStringLiteral("kxr_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // The name is padded to eight hex digits, so a random 0x1a2b gives kxr_00001a2b. TearDown
        // executes dropStatement on admin, so both are members and not locals.
        const QString odbc = createServerTestDatabase(admin, server, database, postgres, dropStatement);
        ado::Connection db;
        db.open(odbc);
        // Only PostgreSQL gets the last three: a trigger function, an aggregate and a window
        // function. None of them may appear in the expected rows.
        const QStringList statements = postgres
            ? QStringList{
                  "CREATE TABLE order_lines (id SERIAL PRIMARY KEY, qty INT, price NUMERIC(8,2),"
                  " total NUMERIC(10,2) GENERATED ALWAYS AS (qty * price) STORED)",
                  "CREATE FUNCTION twice(p INT) RETURNS INT AS 'SELECT p * 2' LANGUAGE sql",
                  "CREATE FUNCTION line_count(p_min INT, OUT p_count INT)"
                  " AS 'SELECT COUNT(*)::int FROM order_lines WHERE qty >= p_min' LANGUAGE sql",
                  "CREATE FUNCTION stamp() RETURNS trigger AS 'BEGIN RETURN NEW; END' LANGUAGE plpgsql",
                  "CREATE AGGREGATE total_of(int) (sfunc = int4pl, stype = int)",
                  "CREATE FUNCTION row_no(int) RETURNS int LANGUAGE internal WINDOW AS 'window_row_number'"}
            : QStringList{
                  "CREATE TABLE order_lines (id INT AUTO_INCREMENT PRIMARY KEY, qty INT, price DECIMAL(8,2),"
                  " total DECIMAL(10,2) AS (qty * price) PERSISTENT)",
                  "CREATE FUNCTION twice(p INT) RETURNS INT DETERMINISTIC RETURN p * 2",
                  "CREATE PROCEDURE line_count(IN p_min INT, OUT p_count INT)"
                  " SELECT COUNT(*) INTO p_count FROM order_lines WHERE qty >= p_min"};
        // The order matters: PostgreSQL by default checks the body of an SQL function when it is
        // created, so order_lines has to exist before line_count.
        for (const QString &statement : statements)
            db.execute(statement);
        db.close();
        // PostgreSQL objects are stored under their schema, MariaDB ones without: "public.twice"
        // against "twice".
        owner = postgres ? QStringLiteral("public.") : QString();
        addConnection(QStringLiteral("Db"), odbc);
        gExtractStoredProcs = QStringLiteral("0");
    }

    void TearDown() override
    {
        // The connection is closed when SetUp skipped or stopped early, and there is no database
        // to remove then.
        if (admin.isOpen()) {
            admin.execute(dropStatement);
            admin.close();
        }
        ExtractionTest::TearDown();
    }

    ado::Connection admin;
    QString dropStatement;
    QString owner; // how the database's tables and routines are qualified
};

// line_count is a function on PostgreSQL and a procedure on MariaDB, yet both give the same rows:
// its result is the OUT parameter, so it has no RETURN_VALUE row. twice has one, numbered before
// its argument p.
TEST_P(ExtractorRoutines, FunctionsAreExtractedAlikeAndRoutinesThatCannotBeCalledAreLeftOut)
{
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT TableName, TableType FROM tblTable ORDER BY TableName"),
              QStringList({owner + "line_count|PROCEDURE", owner + "order_lines|TABLE", owner + "twice|PROCEDURE"}));
    EXPECT_EQ(rows("SELECT TableName, ColumnName, ParameterType, Type FROM tblProcedureParameter"
                   " ORDER BY TableName, Sequence"),
              QStringList({owner + "line_count|p_min|INPUT|int", owner + "line_count|p_count|OUTPUT|int",
                           owner + "twice|RETURN_VALUE|RETURNVALUE|int", owner + "twice|p|INPUT|int"}));
}

// id is flagged because SERIAL or AUTO_INCREMENT fills it, total because it is computed; qty and
// price remain for the caller to write.
TEST_P(ExtractorRoutines, GeneratedColumnsAreStoredAsFilledByTheDatabase)
{
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT ColumnName, [AutoIncrement] FROM tblColumn WHERE TableName = '" + owner
                   + "order_lines' ORDER BY Sequence"),
              QStringList({"id|True", "qty|False", "price|False", "total|True"}));
}

INSTANTIATE_TEST_SUITE_P(Servers, ExtractorRoutines, testing::Values(RoutineServer::Postgres, RoutineServer::Mariadb),
                         [](const testing::TestParamInfo<RoutineServer> &info) {
                             // These names end the test names in place of the default index.
                             // Googletest accepts only letters, digits and underscores here.
                             return info.param == RoutineServer::Postgres ? "PostgreSQL" : "MariaDB";
                         });
