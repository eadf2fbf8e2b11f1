// Running a text as one statement: the database's own parser decides, a text it reads as two is
// refused before any of it runs, and a harmless one with a ";" inside a name, a quoted text or a
// comment runs, on SQLite, PostgreSQL and MariaDB; the body of a routine, a trigger or a compound
// statement is part of the one statement it belongs to.
#include "platform/ado/Recordset.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementDescription.h"
#include "platform/ado/StatementWords.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/MissingServers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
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
             // A function or a CASE expression opens no block: the ";" after it ends the statement.
             {"DO IF(1,1,1); DELETE FROM one_victim", nullptr},
             {"SELECT CASE WHEN 1 THEN IF(1,2,3) END; DELETE FROM one_victim", nullptr},
             {"CREATE EVENT one_e ON SCHEDULE EVERY 1 DAY DO REPEAT('a',1); DELETE FROM one_victim", nullptr},
             // The server passes over a comment of a version it does not run, ";" and all.
             {"SELECT 1 /*!50700 ; SELECT 2 */", "1"},
             {"SELECT 1 /*M!999999 ; DELETE FROM one_victim */", "1"},
         }},
    };
    MissingServers missing;
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        if (missing.leftOut(QString::fromUtf8(server.name), server.connection))
            continue;
        Connection cn;
        cn.open(server.connection);
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS one_victim"));
        cn.execute(QStringLiteral("CREATE TABLE one_victim (id INTEGER)"));
        cn.execute(QStringLiteral("INSERT INTO one_victim VALUES (1)"));
        runCases(cn, QStringLiteral("one_victim"), server.cases);
        cn.execute(QStringLiteral("DROP TABLE one_victim"));
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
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

TEST(OneStatementMariadb, ACompoundStatementsBodyIsPartOfTheOneStatement)
{
    struct Case { const char *sql; bool several; };
    const Case cases[] = {
        {"CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END", false},
        {"CREATE DEFINER = CURRENT_USER PROCEDURE p() BEGIN IF (1 > 0) THEN SELECT 1; ELSE SELECT 2; END IF; END;", false},
        {"CREATE FUNCTION f() RETURNS INT BEGIN DECLARE x INT DEFAULT 1; RETURN CASE x WHEN 1 THEN 2 END; END", false},
        {"CREATE TRIGGER t AFTER INSERT ON x FOR EACH ROW BEGIN SET @a = 1; SET @b = 2; END", false},
        {"BEGIN NOT ATOMIC lbl: LOOP SELECT 1; LEAVE lbl; END LOOP lbl; WHILE 0 DO SELECT 2; END WHILE; END", false},
        {"BEGIN NOT ATOMIC REPEAT SELECT 1; UNTIL 1 END REPEAT; FOR i IN 1..2 DO SELECT i; END FOR; END", false},
        {"CREATE PROCEDURE p() BEGIN SELECT IF(1, 2, 3); SELECT 1 FROM DUAL FOR UPDATE; END", false},
        {"CREATE PROCEDURE p() BEGIN CASE WHEN 1 THEN SELECT 1; END CASE; END", false},
        {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO BEGIN DELETE FROM x; DELETE FROM y; END", false},
        // A statement after the compound one, or after a BEGIN that starts a transaction.
        {"CREATE PROCEDURE p() BEGIN SELECT 1; END; DELETE FROM victim", true},
        {"BEGIN; DELETE FROM victim", true},
        {"BEGIN WORK; DELETE FROM victim", true},
        {"SELECT CASE WHEN 1 THEN 2 END; DELETE FROM victim", true},
        {"SELECT 1; END; DELETE FROM victim", true},
        {"BEGIN NOT ATOMIC SELECT 1; END; DELETE FROM victim", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(StatementWords(sql, SqlReader(SqlDialect::MariaDB)).holdsSeveralStatements(), c.several);
    }
}

TEST(OneStatementServers, RoutinesAndTriggersRunAsTheOneStatementTheyAre)
{
    const QString server = mariadbOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "no MariaDB server (KAVO_MY_ODBC is empty)";
    Connection cn;
    cn.open(server);
    for (const char *sql : {"DROP TABLE IF EXISTS cs_t", "DROP PROCEDURE IF EXISTS cs_p", "DROP FUNCTION IF EXISTS cs_f",
                            "CREATE TABLE cs_t (id INTEGER, n INTEGER)"})
        cn.execute(QString::fromUtf8(sql));
    const char *const statements[] = {
        "CREATE PROCEDURE cs_p() BEGIN SELECT 1 AS a; SELECT 2 AS b; END",
        "CREATE FUNCTION cs_f(x INT) RETURNS INT BEGIN DECLARE y INT DEFAULT 0; IF x > 0 THEN SET y = x * 2; END IF; "
        "RETURN y; END",
        "CREATE TRIGGER cs_tr BEFORE INSERT ON cs_t FOR EACH ROW BEGIN SET NEW.n = NEW.id * 10; SET @cs = NEW.id; END",
        "BEGIN NOT ATOMIC INSERT INTO cs_t (id) VALUES (1); INSERT INTO cs_t (id) VALUES (2); END",
    };
    for (const char *sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_NO_THROW(cn.execute(QString::fromUtf8(sql), StatementsEnum::adStatementsOne));
    }
    // What they made: the procedure's rows, the function's value, the rows the block inserted with
    // the values the trigger set.
    Recordset called;
    called.open(QStringLiteral("CALL cs_p()"), cn, adOpenStatic, adLockReadOnly, adCmdText, StatementsEnum::adStatementsOne);
    EXPECT_EQ(called.field(0).toString(), QStringLiteral("1"));
    Recordset value;
    value.open(QStringLiteral("SELECT cs_f(21)"), cn, adOpenStatic);
    EXPECT_EQ(value.field(0).toString(), QStringLiteral("42"));
    EXPECT_EQ(rawOdbcRows(server, QStringLiteral("SELECT id, n FROM cs_t ORDER BY id")),
              (QStringList{QStringLiteral("1|10"), QStringLiteral("2|20")}));
    // A statement after one of them is still refused, and nothing of the text runs.
    EXPECT_THROW(cn.execute(QStringLiteral("BEGIN NOT ATOMIC INSERT INTO cs_t (id) VALUES (3); END; DELETE FROM cs_t"),
                            StatementsEnum::adStatementsOne),
                 ComError);
    EXPECT_EQ(rawOdbcRows(server, QStringLiteral("SELECT COUNT(*) FROM cs_t")), QStringList{QStringLiteral("2")});
    for (const char *sql : {"DROP TABLE cs_t", "DROP PROCEDURE cs_p", "DROP FUNCTION cs_f"})
        cn.execute(QString::fromUtf8(sql));
}

TEST_F(OneStatementSqlite, ATriggersBodyIsPartOfItsStatementNativelyAndThroughOdbc)
{
    open(QStringLiteral("CREATE TABLE victim (id INTEGER); INSERT INTO victim VALUES (1); CREATE TABLE made (id INTEGER);"
                        "CREATE TABLE seen (id INTEGER)"));
    struct Road { const char *name; QString connection; int id; };
    const Road roads[] = {
        {"native", connectionString(), 1},
        {"ODBC driver", QStringLiteral("Driver={SQLite3};Database=") + path() + QLatin1Char(';'), 2},
    };
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        Connection cn;
        cn.open(road.connection);
        EXPECT_NO_THROW(cn.execute(QStringLiteral("CREATE TRIGGER t AFTER INSERT ON made BEGIN INSERT INTO seen VALUES "
                                                  "(NEW.id); UPDATE seen SET id = id + 100 WHERE id = NEW.id; END;"),
                                   StatementsEnum::adStatementsOne));
        try {
            cn.execute(QStringLiteral("CREATE TRIGGER t2 AFTER INSERT ON made BEGIN SELECT 1; END; DELETE FROM victim"),
                       StatementsEnum::adStatementsOne);
            ADD_FAILURE() << "a statement after the trigger ran";
        } catch (const ComError &error) {
            EXPECT_EQ(error.description(), severalStatementsText());
        }
        // The trigger does both of its statements; the refused text made nothing and deleted nothing.
        cn.execute(QStringLiteral("INSERT INTO made VALUES (%1)").arg(road.id));
        EXPECT_EQ(rawSqliteRows(path(), QStringLiteral("SELECT id FROM seen WHERE id = %1").arg(road.id + 100)),
                  QStringList{QString::number(road.id + 100)});
        EXPECT_EQ(rawSqliteRows(path(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'")),
                  QStringList{QStringLiteral("t")});
        EXPECT_EQ(victims(cn, QStringLiteral("victim")), 1);
        cn.execute(QStringLiteral("DROP TRIGGER t"));
    }
}
