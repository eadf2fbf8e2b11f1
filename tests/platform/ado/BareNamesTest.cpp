// What each database reads as a name when the name is written without quotes, as the database
// answers itself: its reserved words and the words it reads as values of its own are no bare
// names; its other keywords and every other word are. Asking never disturbs the user's session.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

struct Word
{
    const char *word;
    bool bare;
};

void expectWords(const Connection &cn, std::initializer_list<Word> words)
{
    for (const Word &w : words) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(cn.readsBareAsName(QString::fromLatin1(w.word)), w.bare);
    }
}

QString firstValue(Connection &cn, const QString &sql)
{
    Recordset rs;
    rs.open(sql, cn);
    return rs.eof() ? QString() : rs.field(0).toString();
}

} // namespace

class BareNamesSqlite : public SqliteFixture
{
};

// "true" is no SQLite keyword: a column of that name is read bare as the column. CURRENT_DATE is
// one that reads as the date; KEY one that SQLite takes as a name where a name stands.
TEST_F(BareNamesSqlite, TheNativeProviderAndTheOdbcDriverAnswerAlike)
{
    open("CREATE TABLE t (x INTEGER)");
    Connection native;
    native.open(connectionString());
    Connection odbc;
    odbc.open(QStringLiteral("Driver={SQLite3};Database=") + path() + QLatin1Char(';'));
    for (const Connection *cn : {&native, &odbc}) {
        SCOPED_TRACE(cn == &native ? "native" : "ODBC");
        expectWords(*cn, {{"Name", true},
                          {"key", true},
                          {"action", true},
                          {"true", true},
                          {"CURRENT_DATE", false},
                          {"current_time", false},
                          {"Current_Timestamp", false},
                          {"select", false},
                          {"Left", false},
                          {"order", false}});
    }
}

// Whether a word bare as the whole FROM clause gives rows: a table does, SQLite's words for
// values do not. Only a single plain word is put into the statement: "t k" would run, as an alias.
TEST_F(BareNamesSqlite, OnlyATableOrPlainWordIsAskedAsRows)
{
    open("CREATE TABLE t (x INTEGER)");
    Connection cn;
    cn.open(connectionString());
    for (const Word &w : std::initializer_list<Word>{
             {"t", true}, {"T", true}, {"current_date", false}, {"select", false}, {"t k", false}, {"t;", false}, {"", false}}) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(cn.readsBareAsRowSource(QString::fromLatin1(w.word)), w.bare);
    }
}

TEST_F(BareNamesSqlite, AClosedConnectionIsNoDatabaseToAsk)
{
    Connection cn;
    try {
        cn.readsBareAsName(QStringLiteral("order"));
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 3704);
    }
}

TEST(BareNamesPostgres, ReservedWordsAndWordsForValuesAreNoBareNames)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    Connection cn;
    cn.open(server);
    // Unreserved words and those that cannot name functions or types are names where a column
    // stands ("name", "time", "values").
    expectWords(cn, {{"user", false},
                     {"current_user", false},
                     {"session_user", false},
                     {"current_role", false},
                     {"current_catalog", false},
                     {"current_schema", false},
                     {"current_date", false},
                     {"LocalTimestamp", false},
                     {"left", false},
                     {"order", false},
                     {"name", true},
                     {"time", true},
                     {"values", true},
                     {"genre", true}});
}

// The words are read within the user's transaction without ending or spoiling it.
TEST(BareNamesPostgres, AskingInsideTheUsersTransactionLeavesItAsItWas)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("CREATE TEMPORARY TABLE kept (id INTEGER)"));
    cn.execute(QStringLiteral("BEGIN"));
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (1)"));
    EXPECT_FALSE(cn.readsBareAsName(QStringLiteral("user")));
    EXPECT_TRUE(cn.readsBareAsName(QStringLiteral("kept")));
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (2)"));
    cn.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT COUNT(*) FROM kept")), QStringLiteral("0"));
}

// PostgreSQL reads CURRENT_DATE and USER bare in FROM as one row of that value; a reserved word
// it refuses there is no row source. Asked inside the user's transaction, which stays as it was.
TEST(BareNamesPostgres, WordsForValuesAreRowSourcesInFrom)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("CREATE TEMPORARY TABLE kept (id INTEGER)"));
    cn.execute(QStringLiteral("BEGIN"));
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (1)"));
    for (const Word &w : std::initializer_list<Word>{
             {"current_date", true}, {"USER", true}, {"kept", true}, {"both", false}, {"select", false}, {"no_such_table", false}}) {
        SCOPED_TRACE(w.word);
        EXPECT_EQ(cn.readsBareAsRowSource(QString::fromLatin1(w.word)), w.bare);
    }
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (2)"));
    cn.execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT COUNT(*) FROM kept")), QStringLiteral("2"));
}

class BareNamesMariadb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = mariadbOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    }
    QString server;
};

// ROWNUM and SYSDATE are names in the default sql_mode and the database's own words with ORACLE:
// the answer follows the session's mode as a statement changes it.
TEST_F(BareNamesMariadb, TheAnswerFollowsTheSessionsSqlMode)
{
    Connection cn;
    cn.open(server);
    expectWords(cn, {{"range", false},
                     {"current_date", false},
                     {"UTC_TIMESTAMP", false},
                     {"current_user", false},
                     {"select", false},
                     {"name", true},
                     {"Type", true},
                     {"user", true},
                     {"rownum", true},
                     {"sysdate", true},
                     {"Genre", true}});
    cn.execute(QStringLiteral("SET SESSION sql_mode = 'ORACLE'"));
    expectWords(cn, {{"rownum", false}, {"sysdate", false}, {"range", false}, {"name", true}});
    cn.execute(QStringLiteral("SET SESSION sql_mode = DEFAULT"));
    expectWords(cn, {{"rownum", true}, {"range", false}});
}

// Words are tried with statements that fail where the word is reserved: the user's transaction
// goes on, its changes neither committed nor lost.
TEST_F(BareNamesMariadb, AskingInsideTheUsersTransactionLeavesItAsItWas)
{
    Connection cn;
    cn.open(server);
    cn.execute(QStringLiteral("CREATE TEMPORARY TABLE kept (id INTEGER) ENGINE=InnoDB"));
    cn.execute(QStringLiteral("START TRANSACTION"));
    cn.execute(QStringLiteral("INSERT INTO kept VALUES (1)"));
    EXPECT_FALSE(cn.readsBareAsName(QStringLiteral("range")));
    EXPECT_TRUE(cn.readsBareAsName(QStringLiteral("level")));
    EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT COUNT(*) FROM kept")), QStringLiteral("1"));
    cn.execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT COUNT(*) FROM kept")), QStringLiteral("0"));
}
