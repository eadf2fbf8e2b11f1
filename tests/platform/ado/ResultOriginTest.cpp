// Which statements read their rows' table once, plainly, so that the rows can be written back:
// every other reading (the table twice, a compound query, a table's history, a view) is named.
#include "platform/ado/ResultOrigin.h"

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
