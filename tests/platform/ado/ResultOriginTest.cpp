// Which statements read their rows' table once, plainly, so that the rows can be written back:
// every other reading (the table twice, a compound query, a table's history, a view) is named.
#include "platform/ado/ResultOrigin.h"
#include "platform/ado/SourceText.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(ResultOrigin, NamesEveryReadingThatLeavesTheRowsOriginUncertain)
{
    struct Case
    {
        SqlDialect dialect;
        const char *sql;
        const char *table;
        const char *words; // empty where the rows can be written
    };
    const Case cases[] = {
        {SqlDialect::SQLite, "SELECT id, v FROM t ORDER BY id", "t", ""},
        {SqlDialect::PostgreSQL, "SELECT t.id, t.v FROM public.t WHERE t.id > 1", "t", ""},
        {SqlDialect::MariaDB, "SELECT id, v FROM `db`.`t` JOIN u ON u.id = t.id, w", "t", ""},
        {SqlDialect::PostgreSQL, "SELECT id, v FROM t WHERE id IN (SELECT id FROM u)", "t", ""},
        {SqlDialect::PostgreSQL, "WITH x AS (SELECT id, v FROM t) SELECT id, v FROM x", "t", ""},
        {SqlDialect::PostgreSQL, "SELECT s.id, s.v FROM (SELECT id, v FROM t) s", "t", ""},
        {SqlDialect::SQLite, "SELECT 'UNION', \"FROM t\" FROM t", "t", ""},
        {SqlDialect::SQLite, "SELECT a.id, b.v FROM t a JOIN t b ON b.id = a.id + 1", "t", "more than once"},
        {SqlDialect::SQLite, "SELECT a.id, b.v FROM t AS a, main.t AS b", "t", "more than once"},
        {SqlDialect::MariaDB, "SELECT a.id, b.v FROM T a STRAIGHT_JOIN `t` b ON b.id = a.id", "t", "more than once"},
        {SqlDialect::PostgreSQL, "SELECT a.id, l.v FROM t a JOIN LATERAL (SELECT v FROM t b) l ON true", "t",
         "more than once"},
        {SqlDialect::PostgreSQL, "WITH x AS (SELECT id, v FROM t) SELECT a.id, b.v FROM x a JOIN x b ON b.id = a.id",
         "t", "reads x more than once"},
        {SqlDialect::PostgreSQL, "WITH RECURSIVE r AS (SELECT 1) SELECT id FROM t", "t", "recursive"},
        {SqlDialect::SQLite, "SELECT id, v FROM t WHERE id = 2 UNION ALL SELECT 1, 'fake'", "t", "compound query (UNION)"},
        {SqlDialect::PostgreSQL, "SELECT id FROM t EXCEPT SELECT id FROM u", "t", "compound query (EXCEPT)"},
        {SqlDialect::MariaDB, "SELECT id, v FROM sv FOR SYSTEM_TIME ALL", "sv", "history of sv"},
        {SqlDialect::SQLite, "SELECT id, v FROM vself", "t", "through a view"},
        {SqlDialect::MariaDB, "SELECT s.id FROM (SELECT id FROM t) AS s", "s", "rows of a subquery"},
        // A column named like a compound operator, a table whose name holds its own quote.
        {SqlDialect::SQLite, "SELECT id, name AS minus FROM t", "t", ""},
        {SqlDialect::PostgreSQL, "SELECT id, name AS minus FROM t", "t", ""},
        {SqlDialect::MariaDB, "SELECT id, name AS union_ FROM t", "t", ""},
        {SqlDialect::MariaDB, "SELECT id, name AS minus FROM t", "t", ""},
        {SqlDialect::PostgreSQL, "SELECT id, name minus FROM t", "t", ""},
        {SqlDialect::MariaDB, "SELECT id FROM t MINUS SELECT id FROM u", "t", "compound query (MINUS)"},
        {SqlDialect::PostgreSQL, "SELECT id FROM t UNION (SELECT id FROM u)", "t", "compound query (UNION)"},
        {SqlDialect::SQLite, "SELECT id, v FROM \"a\"\"b\"", "a\"b", ""},
        {SqlDialect::PostgreSQL, "SELECT id, v FROM public.\"a\"\"b\"", "a\"b", ""},
        {SqlDialect::MariaDB, "SELECT id, v FROM `a``b`", "a`b", ""},
        // A recursive query is named as such, not by the UNION inside it.
        {SqlDialect::PostgreSQL,
         "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 3) SELECT id, v FROM t JOIN r ON r.n = t.id",
         "t", "recursive query"},
        // MariaDB names a common table expression's rows by the expression's own name.
        {SqlDialect::MariaDB, "WITH c AS (SELECT id, v FROM t) SELECT id, v FROM c", "c", "common table expression"},
        {SqlDialect::PostgreSQL, "SELECT DISTINCT id, v FROM t", "t", "DISTINCT"},
        {SqlDialect::MariaDB, "WITH c AS (SELECT id FROM u) SELECT DISTINCT id, v FROM t", "t", "DISTINCT"},
        {SqlDialect::SQLite, "SELECT id, v, (SELECT COUNT(DISTINCT x) FROM u) FROM t", "t", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString said = uncertainOrigin(QString::fromLatin1(c.sql), SqlReader(c.dialect), QString::fromLatin1(c.table));
        if (*c.words == 0) {
            EXPECT_EQ(said, QString());
        } else {
            EXPECT_TRUE(said.contains(QString::fromLatin1(c.words))) << said.toStdString();
        }
    }
}

// The text is read as the session that ran it reads it: after ANSI_QUOTES, "t" is the table.
TEST(ResultOrigin, ReadsTheStatementInTheSessionsOwnQuoting)
{
    const QString sql = QStringLiteral("SELECT a.id, b.v FROM t a JOIN \"t\" b ON b.id = a.id + 1");
    EXPECT_TRUE(uncertainOrigin(sql, SqlReader(SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("ANSI_QUOTES"))),
                                QStringLiteral("t"))
                    .contains(QLatin1String("more than once")));
    EXPECT_EQ(tableReadings(sql, SqlReader(SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("ANSI_QUOTES"))),
                            QStringLiteral("t")),
              2);
    // The database's rewriting names each table with its database; another database's t is another table.
    const QString rewritten =
        QStringLiteral("select `db`.`a`.`id` AS `id` from `db`.`t` `a` join `other`.`t` `b` where `db`.`a`.`id` = 1");
    EXPECT_EQ(tableReadings(rewritten, SqlReader(SqlDialect::MariaDB), QStringLiteral("t"), QStringLiteral("db")), 1);
    EXPECT_EQ(tableReadings(rewritten, SqlReader(SqlDialect::MariaDB), QStringLiteral("t")), 2);
}

// A result no one table identifies says why, whatever the engine's driver tells of its columns.
TEST(ResultOrigin, SaysWhyAResultOfNoOneTableIsReadOnly)
{
    const auto column = [](const char *table) {
        ColumnInfo c;
        c.baseTableName = QString::fromLatin1(table);
        c.baseColumnName = QStringLiteral("id");
        return c;
    };
    const SqlReader pg(SqlDialect::PostgreSQL);
    EXPECT_TRUE(readOnlyResultReason(QStringLiteral("SELECT id FROM t UNION SELECT id FROM u"), pg, {column("")})
                    .contains(QLatin1String("compound query (UNION)")));
    EXPECT_TRUE(readOnlyResultReason(QStringLiteral("SELECT t.id, u.id FROM t JOIN u ON u.id = t.id"), pg,
                                     {column("t"), column("u")})
                    .contains(QLatin1String("several tables (t, u)")));
    EXPECT_TRUE(readOnlyResultReason(QStringLiteral("SELECT 1 + 1"), pg, {column("")}).contains(QLatin1String("computed")));
    EXPECT_EQ(readOnlyResultReason(QStringLiteral("SELECT id FROM t"), pg, {column("t")}), QString());
}

// Which reading of a table the shown columns come from, as a statement (or the database's
// rewriting of it) names them: one reading whose name no other shares, or none that can be told.
TEST(ResultOrigin, TellsWhetherTheColumnsShownComeFromOneReadingOfTheTable)
{
    struct Case
    {
        const char *sql;
        bool oneReading;
    };
    const Case cases[] = {
        {"SELECT s.id, s.n FROM sq s JOIN sqv v ON v.vid = s.id", true},
        {"SELECT s.id AS a, s.n AS b, v.vid + 1 FROM sq AS s JOIN sqv v ON v.vid = s.id", true},
        {"select `db`.`s`.`id` AS `id`,`db`.`s`.`n` AS `n` from `db`.`sq` `s` join `db`.`sq` where `db`.`sq`.`id` = "
         "`db`.`s`.`id`",
         true},
        {"SELECT s.id, v.n FROM sq s JOIN sqv v ON v.vid = s.id", false}, // a column of the other reading
        {"SELECT id, n FROM sq s JOIN sqv v ON v.vid = s.id", false},     // the reading is not named
        {"select `db`.`sq`.`id` AS `id` from `db`.`sq` join `db`.`sq` where 1", false}, // two of one name
        {"SELECT s.id FROM other s JOIN sq ON sq.id = s.id", false},      // the named reading is another table
        {"select 2 AS `id`,'a' AS `n` from `db`.`sq` `s` join `db`.`sq` where 1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shownFromOneReading(QString::fromLatin1(c.sql), SqlReader(SqlDialect::MariaDB), QStringLiteral("sq")),
                  c.oneReading)
            << c.sql;
}

// A statement that reads its table alone, once, with nothing beside it: its rows are that table's.
TEST(ResultOrigin, TellsAStatementThatReadsItsTableAlone)
{
    const SqlReader reader(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("on")));
    const auto alone = [&](const char *sql) { return readsTableAlone(QString::fromLatin1(sql), reader, QStringLiteral("t")); };
    EXPECT_TRUE(alone("SELECT * FROM t WHERE id = 1"));
    EXPECT_TRUE(alone("SELECT * FROM \"public\".\"t\" WHERE \"id\"= 1 ORDER BY 1"));
    EXPECT_FALSE(alone("SELECT * FROM t WHERE id IN (SELECT id FROM v)"));
    EXPECT_FALSE(alone("SELECT t.* FROM t JOIN v ON v.id = t.id"));
    EXPECT_FALSE(alone("SELECT * FROM t UNION SELECT * FROM t"));
    EXPECT_FALSE(alone("WITH t AS (SELECT 1 AS id) SELECT * FROM t"));
    EXPECT_FALSE(alone("SELECT * FROM u"));
    EXPECT_FALSE(alone("SELECT * FROM t; SELECT * FROM t"));
}
