// How many times a statement reads a table is the database's own answer, from its plan: through a
// view, a self-join, a common table expression read twice, an index, inheritance and partitions,
// on SQLite (built-in and ODBC), PostgreSQL and MariaDB; on MariaDB in the sql_mode of the session
// that ran the statement, the asking session's own mode left as it was.
#include "platform/ado/ResultPlan.h"

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteConnection.h"

#include "tests/platform/ado/ServerPlaces.h"
#include "tests/support/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ado;

namespace {

// One statement and the answer expected for it. Cases are written by position, so one that stops
// after the count keeps the empty `inheritor`, which checkCases takes to mean that the list of
// inheritors must be empty.
struct PlanCase
{
    const char *sql; // %1 stands for the place of the tables (a schema and a dot on PostgreSQL)
    int reads;       // -1: the plan cannot be asked
    const char *inheritor = ""; // PostgreSQL: a table inheriting from t whose rows are read with it
};

// The description of the table named `table` as the driver gives it.
ColumnInfo describe(Connection &cn, const QString &table)
{
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM ") + table, cn, adOpenStatic);
    // plannedReads is handed a column, not a table name, so the first column stands for the whole
    // table. Its description is held by value because the record set is closed before it is
    // returned.
    const ColumnInfo column = rs.fields().item(0).info();
    rs.close();
    return column;
}

// Describes the table once, then compares plannedReads with each case. `setting` is handed on with
// the statement and is null where the caller gives none. A failed ASSERT leaves only this
// function, so the calling test still reaches its clean-up.
void checkCases(Connection &cn, const QString &prefix, const QString &table, const QList<PlanCase> &cases,
                const QString &setting = QString())
{
    const ColumnInfo column = describe(cn, prefix + table);
    // The counts mean something only if the driver traced the column to its table. The expected
    // name has no prefix, so on PostgreSQL the schema must not be part of it.
    ASSERT_EQ(column.baseTableName, table);
    for (const PlanCase &c : cases) {
        const QString sql = QString::fromLatin1(c.sql).replace(QLatin1String("%1"), prefix);
        SCOPED_TRACE(sql.toStdString());
        const std::optional<PlannedReads> plan = plannedReads(cn.provider(), sql, column, setting);
        if (c.reads < 0) {
            EXPECT_FALSE(plan.has_value());
            continue;
        }
        ASSERT_TRUE(plan.has_value());
        EXPECT_EQ(plan->reads, c.reads);
        if (*c.inheritor) {
            ASSERT_EQ(plan->inheritors.size(), 1);
            // Only the end of the name is compared, since the schema belongs to the server place.
            // The dot is part of the match, so a table whose name merely ends in "chi" does not
            // pass for chi.
            EXPECT_TRUE(plan->inheritors.first().endsWith(QLatin1Char('.') + QString::fromLatin1(c.inheritor)))
                << plan->inheritors.first().toStdString();
        } else {
            EXPECT_EQ(plan->inheritors, QStringList());
        }
    }
}

// What every engine plans alike.
const QList<PlanCase> commonCases{
    {"SELECT id, name FROM %1t ORDER BY id", 1},
    {"SELECT id, name FROM %1t WHERE id IN (SELECT id FROM %1u)", 1},
    {"SELECT t.id, v.name FROM %1t JOIN %1v ON v.id = t.id + 1", 2},
    {"SELECT a.id, b.name FROM %1t a JOIN %1t b ON b.id = a.id + 1", 2},
    {"SELECT id, name FROM %1t; SELECT 1", -1},
};

} // namespace

TEST(ResultPlan, OnSqliteCountsTheCursorsOnTheTableAndItsIndexes)
{
    // Declared before the connections, so it is destroyed after them and the file goes only once
    // they are gone.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.db"));
    createSqliteDatabase(file);
    Connection setup;
    setup.open(QStringLiteral("Provider=SQLite;Data Source=") + file);
    for (const char *sql : {"CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, x INT)", "CREATE INDEX tn ON t (name)",
                            "CREATE TABLE u (id INTEGER PRIMARY KEY)", "CREATE VIEW v AS SELECT id, name FROM t"})
        setup.execute(QString::fromLatin1(sql));
    setup.close();
    QList<PlanCase> cases = commonCases;
    // The index tn holds name and the row's id. The first statement also needs x from the table,
    // while the second can be answered from the index alone; either way it is one read. The
    // self-join names t twice and makes 2, and an unknown table has no plan.
    cases << PlanCase{"SELECT id, name, x FROM t WHERE name = 'a'", 1}
          << PlanCase{"SELECT id, name FROM t WHERE name = 'a'", 1}
          << PlanCase{"SELECT a.id, b.name FROM t a JOIN t b ON b.name = a.name", 2}
          << PlanCase{"SELECT id, name FROM nowhere", -1};
    for (const QString &road : {QStringLiteral("Provider=SQLite;Data Source=") + file,
                                QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';')}) {
        SCOPED_TRACE(road.toStdString());
        Connection cn;
        cn.open(road);
        checkCases(cn, QString(), QStringLiteral("t"), cases);
    }
}

TEST(ResultPlan, OnPostgresCountsRelationsInheritanceAndCommonTableExpressions)
{
    const QList<ServerPlace> places = serverPlaces("kavo_plan_");
    const auto pg = std::find_if(places.cbegin(), places.cend(),
                                 [](const ServerPlace &p) { return QLatin1String(p.name) == QLatin1String("PostgreSQL"); });
    // GTEST_SKIP returns at once, so the places of any other server have to be dropped first.
    if (pg == places.cend()) {
        for (const ServerPlace &p : places)
            p.drop();
        GTEST_SKIP() << "no PostgreSQL server";
    }
    Connection cn;
    cn.open(pg->connection);
    const QString s = pg->prefix;
    for (const QString &sql :
         {QStringLiteral("CREATE TABLE %1t (id INT PRIMARY KEY, name TEXT)"), QStringLiteral("CREATE TABLE %1u (id INT)"),
          QStringLiteral("CREATE VIEW %1v AS SELECT id, name FROM %1t"),
          QStringLiteral("CREATE TABLE %1par (id INT PRIMARY KEY, v TEXT)"),
          QStringLiteral("CREATE TABLE %1chi () INHERITS (%1par)"),
          QStringLiteral("CREATE TABLE %1pt (id INT PRIMARY KEY, v TEXT) PARTITION BY RANGE (id)"),
          QStringLiteral("CREATE TABLE %1pt1 PARTITION OF %1pt FOR VALUES FROM (0) TO (10)"),
          QStringLiteral("CREATE TABLE %1pt2 PARTITION OF %1pt FOR VALUES FROM (10) TO (20)")})
        cn.execute(sql.arg(s));
    QList<PlanCase> cases = commonCases;
    // MATERIALIZED keeps PostgreSQL from folding c into the outer query, so t is scanned once and
    // the result is read by each reference to c. The rows of t still enter the join twice, hence 2
    // and not the single scan.
    cases << PlanCase{"WITH c AS MATERIALIZED (SELECT id, name FROM %1t) SELECT a.id, b.name FROM c a JOIN c b ON b.id = a.id", 2}
          << PlanCase{"WITH c AS MATERIALIZED (SELECT id, name FROM %1t) SELECT id, name FROM c", 1};
    checkCases(cn, s, QStringLiteral("t"), cases);
    // Reading par also reads chi, which is still one read, with chi reported beside it. ONLY
    // leaves chi out; in the join just b brings it in, so it is listed once.
    checkCases(cn, s, QStringLiteral("par"),
               {{"SELECT id, v FROM %1par", 1, "chi"},
                {"SELECT id, v FROM ONLY %1par", 1},
                {"SELECT a.id, b.v FROM ONLY %1par a JOIN %1par b ON b.id = a.id", 2, "chi"}});
    // Partitions are not reported as inheritors and do not raise the count: the full select covers
    // pt1 and pt2 and is 1 read. In the join, id 3 lies in pt1 and 3 + 10 = 13 in pt2, so each
    // side can be narrowed to a different partition, yet pt counts twice.
    checkCases(cn, s, QStringLiteral("pt"),
               {{"SELECT id, v FROM %1pt", 1},
                {"SELECT id, v FROM %1pt WHERE id = 3", 1},
                {"SELECT a.id, b.v FROM %1pt a JOIN %1pt b ON b.id = a.id + 10 WHERE a.id = 3 AND b.id = 13", 2}});
    cn.close();
    for (const ServerPlace &p : places)
        p.drop();
}

TEST(ResultPlan, OnMariadbReadsTheRewrittenStatementInTheSessionsSqlMode)
{
    const QList<ServerPlace> places = serverPlaces("kavo_plan_");
    const auto my = std::find_if(places.cbegin(), places.cend(),
                                 [](const ServerPlace &p) { return QLatin1String(p.name) == QLatin1String("MariaDB"); });
    if (my == places.cend()) {
        for (const ServerPlace &p : places)
            p.drop();
        GTEST_SKIP() << "no MariaDB server";
    }
    Connection cn;
    cn.open(my->connection);
    for (const char *sql : {"CREATE TABLE t (id INT PRIMARY KEY, name VARCHAR(20))", "CREATE TABLE u (id INT)",
                            "CREATE VIEW v AS SELECT id, name FROM t"})
        cn.execute(QString::fromLatin1(sql));
    const auto mode = [&] {
        Recordset rs;
        rs.open(QStringLiteral("SELECT @@SESSION.sql_mode"), cn, adOpenStatic);
        const QString value = rs.field(0).toString();
        rs.close();
        return value;
    };
    const QString own = mode();
    checkCases(cn, QString(), QStringLiteral("t"), commonCases);
    // "t" names the table in the session that ran the statement, though not in the asking one.
    checkCases(cn, QString(), QStringLiteral("t"),
               {{"SELECT a.id, b.name FROM t a JOIN \"t\" b ON b.id = a.id + 1", 2},
                {"SELECT id, name FROM \"t\"", 1}},
               QStringLiteral("ANSI_QUOTES"));
    // Both runs went through cn, so an ANSI_QUOTES left behind by the second would show here.
    EXPECT_EQ(mode(), own);
    cn.close();
    for (const ServerPlace &p : places)
        p.drop();
}
