// Running a text as one statement: the database's own parser decides, a text it reads as two is
// refused before any of it runs, and a harmless one with a ";" inside a name, a quoted text or a
// comment runs, on SQLite, PostgreSQL and MariaDB.
#include "platform/ado/Recordset.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/StatementDescription.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace ado;

namespace {

struct OneStatementCase
{
    const char *sql;
    const char *firstValue; // nullptr: refused
};

// The database's victim table keeps its one row, counted by the database itself.
qint64 victims(const Connection &cn, const QString &table)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT COUNT(*) FROM ") + table, cn, adOpenStatic);
    return rs.field(0).toLongLong();
}

// Each case as a record set and, for the refused ones, as a command and as a description.
void runCases(Connection cn, const QString &victimTable, std::initializer_list<OneStatementCase> cases)
{
    for (const OneStatementCase &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        if (c.firstValue) {
            Recordset rs;
            ASSERT_NO_THROW(rs.open(sql, cn, adOpenStatic, adLockReadOnly, adCmdUnspecified,
                                    StatementsEnum::adStatementsOne));
            ASSERT_FALSE(rs.eof());
            EXPECT_EQ(rs.field(0).toString(), QString::fromUtf8(c.firstValue));
            continue;
        }
        try {
            Recordset rs;
            rs.open(sql, cn, adOpenStatic, adLockReadOnly, adCmdUnspecified, StatementsEnum::adStatementsOne);
            ADD_FAILURE() << "the record set opened";
        } catch (const ComError &error) {
            EXPECT_EQ(error.description(), severalStatementsText());
        }
        EXPECT_THROW(cn.execute(sql, StatementsEnum::adStatementsOne), ComError);
        EXPECT_THROW(describeStatement(cn, sql), ComError);
        EXPECT_EQ(victims(cn, victimTable), 1);
    }
}

} // namespace

class OneStatementSqlite : public SqliteFixture
{
};

TEST_F(OneStatementSqlite, SqlitesParserTellsWhereTheFirstStatementEnds)
{
    Connection cn = open(QStringLiteral("CREATE TABLE victim (id INTEGER); INSERT INTO victim VALUES (1)"));
    runCases(cn, QStringLiteral("victim"),
             {
                 // A parameter name may hold a "(" … ")" part: the quote inside it opens nothing.
                 {"SELECT $a(') ; DELETE FROM victim; --'", nullptr},
                 {"SELECT @a(') ; DELETE FROM victim; --'", nullptr},
                 {"SELECT :a(') ; DELETE FROM victim; --'", nullptr},
                 {"SELECT #a(') ; DELETE FROM victim; --'", nullptr},
                 {"SELECT 1; DELETE FROM victim", nullptr},
                 {"SELECT 1; SELECT * FROM no_such_table", nullptr},
                 {"SELECT [a;b] FROM (SELECT 1 AS [a;b])", "1"},
                 {"SELECT 'x;y' AS \"p;q\" ; -- after\n;;", "x;y"},
                 {"SELECT 2 /* ; DELETE FROM victim */", "2"},
             });
    // Without the rule a text of several statements runs as before.
    EXPECT_EQ(cn.execute(QStringLiteral("INSERT INTO victim VALUES (2); DELETE FROM victim WHERE id = 2")), 2);
    EXPECT_EQ(victims(cn, QStringLiteral("victim")), 1);
}

TEST(OneStatementServers, TheServerReadsTheText)
{
    struct Server
    {
        const char *name;
        QString connection;
        std::initializer_list<OneStatementCase> cases;
    };
    const Server servers[] = {
        {"PostgreSQL",
         postgresOdbcConnectionString(),
         {
             {"SELECT $q$'$q$ AS a$b$ ; DELETE FROM one_victim; -- $b$ '", nullptr},
             {"SELECT E'\\''; DELETE FROM one_victim; --'", nullptr},
             {"SELECT 1; DELETE FROM one_victim", nullptr},
             {"SELECT $$a;b$$", "a;b"},
             {"SELECT $t$;$t$ || 'x' AS \"a;b\"", ";x"},
             {"SELECT 1 /* a /* b */ ; c */", "1"},
             {"SELECT 7 ; -- done\n /* end */ ;", "7"},
         }},
        {"MariaDB",
         mariadbOdbcConnectionString(),
         {
             {"SELECT 1; DELETE FROM one_victim", nullptr},
             {"SELECT 1 /*! ; DELETE FROM one_victim */", nullptr},
             {"SELECT 'a\\'; b' AS x", "a'; b"},
             {"SELECT `a;b` FROM (SELECT 1 AS `a;b`) t", "1"},
         }},
    };
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        if (server.connection.isEmpty())
            continue;
        Connection cn;
        cn.open(server.connection);
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS one_victim"));
        cn.execute(QStringLiteral("CREATE TABLE one_victim (id INTEGER)"));
        cn.execute(QStringLiteral("INSERT INTO one_victim VALUES (1)"));
        runCases(cn, QStringLiteral("one_victim"), server.cases);
        cn.execute(QStringLiteral("DROP TABLE one_victim"));
    }
}

TEST(OneStatementServers, MariadbsConnectionNeverAllowsSeveralStatements)
{
    // A connection string that asks the driver to allow several statements gets one that does not.
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    Connection cn;
    cn.open(server + QStringLiteral("OPTION=67108866;"));
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS option_victim"));
    cn.execute(QStringLiteral("CREATE TABLE option_victim (id INTEGER)"));
    cn.execute(QStringLiteral("INSERT INTO option_victim VALUES (1)"));
    EXPECT_THROW(cn.execute(QStringLiteral("SELECT 1; DELETE FROM option_victim")), ComError);
    EXPECT_EQ(victims(cn, QStringLiteral("option_victim")), 1);
    cn.execute(QStringLiteral("DROP TABLE option_victim"));
}

TEST(OneStatementServers, AMariadbDataSourceKeepsItsOtherOptions)
{
    // Its stored options ask for several statements and for the count of rows found (bit 1).
    if (mariadbOdbcConnectionString().isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    Connection cn;
    cn.open(mariadbDataSource(QStringLiteral("kavo_found_rows"), QStringLiteral("67108866")));
    cn.execute(QStringLiteral("DROP TABLE IF EXISTS option_victim"));
    cn.execute(QStringLiteral("CREATE TABLE option_victim (id INTEGER)"));
    cn.execute(QStringLiteral("INSERT INTO option_victim VALUES (1)"));
    EXPECT_THROW(cn.execute(QStringLiteral("SELECT 1; DELETE FROM option_victim")), ComError);
    EXPECT_EQ(victims(cn, QStringLiteral("option_victim")), 1);
    // A row set to the value it holds is found, though not changed.
    EXPECT_EQ(cn.execute(QStringLiteral("UPDATE option_victim SET id = 1")), 1);
    cn.execute(QStringLiteral("DROP TABLE option_victim"));
}
