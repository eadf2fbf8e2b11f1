// Which PostgreSQL columns the list pages order as they are: the answer for a table's columns and
// for a query's is the server's own, asked of its planner with an ORDER BY of each column, for a
// column of every type the server has (and an array of each) and for user types built on one another.
#include "generator/core/OrderableColumns.h"

#include "tests/support/QStringPrinter.h"
#include "tests/support/ServerTestDatabase.h"

#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The user's types: enums, domains over them and over one another, composites and arrays of them.
const char *const userTypes[] = {
    "CREATE SCHEMA shop",
    "CREATE TYPE shop.mood AS ENUM ('low', 'mid', 'high')",
    "CREATE DOMAIN shop.mood_d AS shop.mood",
    "CREATE DOMAIN shop.posint AS integer CHECK (VALUE > 0)",
    "CREATE DOMAIN shop.small_posint AS shop.posint CHECK (VALUE < 1000)",
    "CREATE DOMAIN shop.doc AS json",
    "CREATE DOMAIN shop.int_list AS integer[]",
    "CREATE TYPE shop.pair AS (a integer, b text)",
    "CREATE TYPE shop.doc_pair AS (a integer, j json)",
    "CREATE TYPE shop.nested AS (p shop.pair, m shop.mood_d, r int4range)",
    "CREATE TYPE shop.shallow AS (p shop.doc_pair)",
    "CREATE TYPE shop.span AS RANGE (subtype = shop.posint)",
};

// The columns of the user's types, by name: whether the server orders each.
struct UserColumn
{
    const char *name;
    const char *type;
    bool ordered;
};
const UserColumn userColumns[] = {
    {"ints", "integer[]", true},           {"texts", "text[]", true},
    {"i4r", "int4range", true},            {"days", "daterange", true},
    {"mood", "shop.mood", true},           {"mood_d", "shop.mood_d", true},
    {"moods", "shop.mood_d[]", true},      {"small", "shop.small_posint", true},
    {"smalls", "shop.small_posint[]", true}, {"pair", "shop.pair", true},
    {"pairs", "shop.pair[]", true},        {"nested", "shop.nested", true},
    {"span", "shop.span", true},           {"int_list", "shop.int_list", true},
    {"js", "json", false},                 {"jss", "json[]", false},
    {"doc", "shop.doc", false},            {"docs", "shop.doc[]", false},
    {"doc_pair", "shop.doc_pair", false},  {"shallow", "shop.shallow", false},
    {"spot", "point", false},              {"body", "xml", false},
};

} // namespace

TEST(OrderableColumns, ThePostgresAnswerIsThePlannersForEveryType)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "KAVO_PG_ODBC is not set";
    ServerTestDatabase database(server, QStringLiteral("ko_"), true);
    ado::Connection db;
    db.open(database.connection());
    for (const char *statement : userTypes)
        db.execute(QString::fromLatin1(statement));
    db.execute(QStringLiteral("CREATE TABLE shop.every (id integer)"));
    QStringList columns = {QStringLiteral("id")};
    QMap<QString, QString> typeOf;
    for (const UserColumn &column : userColumns) {
        db.execute(QStringLiteral("ALTER TABLE shop.every ADD COLUMN %1 %2").arg(QLatin1String(column.name), QLatin1String(column.type)));
        columns << QString::fromLatin1(column.name);
    }
    // A column of every type of the server's own a table can hold (its arrays among them); a
    // type no column may have is left out.
    QStringList types;
    {
        ado::Recordset rows;
        rows.open(QStringLiteral("SELECT t.oid::regtype::text FROM pg_catalog.pg_type t WHERE t.typnamespace ="
                                 " 'pg_catalog'::regnamespace AND t.typtype IN ('b', 'r', 'm') AND t.typisdefined"
                                 " AND t.typrelid = 0 ORDER BY 1"),
                  db);
        for (; !rows.eof(); rows.moveNext())
            types << rows.field(0).toString();
    }
    ASSERT_GT(types.size(), 100);
    for (qsizetype i = 0; i < types.size(); ++i) {
        const QString name = QStringLiteral("c%1").arg(i);
        try {
            db.execute(QStringLiteral("ALTER TABLE shop.every ADD COLUMN %1 %2").arg(name, types[i]));
            columns << name;
            typeOf.insert(name, types[i]);
        } catch (const ComError &) {
        }
    }
    // The planner's answer: a column whose type has no order is refused before anything runs.
    QStringList planned;
    for (const QString &column : columns) {
        try {
            db.execute(QStringLiteral("EXPLAIN SELECT * FROM shop.every ORDER BY ") + column);
            planned << column;
        } catch (const ComError &) {
        }
    }
    // The user's types as the server orders them, so that the comparison holds the cases that matter.
    for (const UserColumn &column : userColumns)
        EXPECT_EQ(planned.contains(QLatin1String(column.name)), column.ordered) << column.name;

    for (const QString &owner : {QStringLiteral("shop"), QString()}) {
        SCOPED_TRACE(owner.isEmpty() ? "found by the search path" : "named with its schema");
        if (owner.isEmpty())
            db.execute(QStringLiteral("SET search_path = shop"));
        const QSet<QString> answered = orderableColumns(db, owner, QStringLiteral("every"));
        QStringList differing;
        for (const QString &column : columns)
            if (answered.contains(column) != planned.contains(column))
                differing << column + QLatin1Char(' ') + typeOf.value(column, column)
                                 + (answered.contains(column) ? QStringLiteral(" taken for ordered")
                                                              : QStringLiteral(" taken for unordered"));
        EXPECT_EQ(differing, QStringList());
        EXPECT_EQ(answered.size(), planned.size());
    }

    // The same columns as a query's rows, and as the values of expressions, which no table
    // describes: the answer is the planner's for each.
    QStringList quoted, expressions;
    for (const QString &column : columns) {
        quoted << QLatin1Char('"') + column + QLatin1Char('"');
        expressions << QStringLiteral("(%1) AS \"%1\"").arg(column);
    }
    for (const QString &query : {QStringLiteral("(SELECT * FROM shop.every) AS q"),
                                 QStringLiteral("(SELECT ") + expressions.join(QStringLiteral(", "))
                                     + QStringLiteral(" FROM shop.every WHERE id > 0 ORDER BY id LIMIT 5) AS \"Every Row\"")}) {
        SCOPED_TRACE(query.left(40).toStdString());
        const QSet<QString> answered = orderableResultColumns(db, query, columns, quoted);
        QStringList differing;
        for (const QString &column : columns)
            if (answered.contains(column) != planned.contains(column))
                differing << column + QLatin1Char(' ') + typeOf.value(column, column)
                                 + (answered.contains(column) ? QStringLiteral(" taken for ordered")
                                                              : QStringLiteral(" taken for unordered"));
        EXPECT_EQ(differing, QStringList());
        EXPECT_EQ(answered.size(), planned.size());
    }
}

// A query's rows are never read to tell their columns' types (a row would fail the division), and
// a query the server cannot describe so answers no column rather than an error.
TEST(OrderableColumns, AQuerysTypesAreToldWithoutReadingItsRows)
{
    const QString server = postgresOdbcConnectionString();
    if (server.isEmpty())
        GTEST_SKIP() << "KAVO_PG_ODBC is not set";
    ServerTestDatabase database(server, QStringLiteral("ko_"), true);
    ado::Connection db;
    db.open(database.connection());
    db.execute(QStringLiteral("CREATE TYPE mood AS ENUM ('low', 'high')"));
    db.execute(QStringLiteral("CREATE TABLE t (n integer, m mood, j json)"));
    db.execute(QStringLiteral("INSERT INTO t VALUES (0, 'low', '{}')"));
    EXPECT_EQ(orderableResultColumns(db, QStringLiteral("(SELECT 1 / n AS q, m, j FROM t) AS s"),
                                     {QStringLiteral("q"), QStringLiteral("m"), QStringLiteral("j")},
                                     {QStringLiteral("q"), QStringLiteral("m"), QStringLiteral("j")}),
              QSet<QString>({QStringLiteral("q"), QStringLiteral("m")}));
    EXPECT_EQ(orderableResultColumns(db, QStringLiteral("(SELECT m FROM no_such_table) AS s"), {QStringLiteral("m")},
                                     {QStringLiteral("m")}),
              QSet<QString>());
    // The session goes on.
    EXPECT_EQ(orderableResultColumns(db, QStringLiteral("(SELECT m FROM t) AS s"), {QStringLiteral("m")}, {QStringLiteral("m")}),
              QSet<QString>({QStringLiteral("m")}));
}
