// Which PostgreSQL columns the list pages order as they are: the extraction's answer is the
// server's own, asked of its planner with an ORDER BY of each column, for a column of every type
// the server has (and an array of each) and for user types built on one another.
#include "generator/extract/OrderableColumns.h"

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
}
