// A saved query as a list page's derived table: the statement kept whole (its closing comment and
// statement end left out), its own order carried outside over its column names, and the shapes
// the page cannot list refused in words naming the query.
#include "generator/core/SavedQueryListing.h"
#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

using Columns = QList<SavedQueryListing::Column>;

SavedQueryListing listing(const char *sql, const Columns &columns, ado::SqlDialect dialect = ado::SqlDialect::PostgreSQL)
{
    const GeneratedSql generated = GeneratedSql::of(dialect == ado::SqlDialect::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                    : dialect == ado::SqlDialect::MariaDB  ? QStringLiteral("MariaDB")
                                                                                          : QStringLiteral("SQLite"),
                                                    QString());
    return SavedQueryListing(QStringLiteral("Top Tracks"), SelectClauses(QString::fromUtf8(sql), ado::SqlReader(dialect)),
                             columns, generated);
}

} // namespace

// The derived table holds the statement as written, up to its last code: a line comment or a
// statement end after it would swallow or break the closing bracket.
TEST(SavedQueryListing, TheQueryIsKeptWholeInsideTheDerivedTable)
{
    const Columns columns = {{"a", "a"}};
    struct Case
    {
        const char *sql, *source;
    };
    const Case cases[] = {
        {"SELECT a FROM t UNION SELECT b FROM u ORDER BY 1 LIMIT 5", "(SELECT a FROM t UNION SELECT b FROM u ORDER BY 1 LIMIT 5) AS kavo_list"},
        {"SELECT a FROM t; ", "(SELECT a FROM t) AS kavo_list"},
        {"SELECT a FROM t -- the last line\n", "(SELECT a FROM t) AS kavo_list"},
        {"SELECT a FROM t /* done */ ;\n-- bye", "(SELECT a FROM t) AS kavo_list"},
        {"SELECT ';' AS a FROM t", "(SELECT ';' AS a FROM t) AS kavo_list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(listing(c.sql, columns).source(), QString::fromUtf8(c.source));
    }
}

// The query's own ORDER BY (the one that orders the whole result) is carried outside over the
// names of the columns it lists, with its directions; an ORDER BY inside brackets (a sub-query,
// a window) is the query's own business.
TEST(SavedQueryListing, TheQuerysOwnOrderIsCarriedOverItsColumnNames)
{
    const Columns tracks = {{"TrackId", "TrackId"}, {"Name", "Name"}, {"price", "t.UnitPrice"}, {"rn", "ROW_NUMBER() OVER (ORDER BY x)"}};
    struct Case
    {
        const char *sql, *orderBy;
    };
    const Case cases[] = {
        {"SELECT TrackId, Name, t.UnitPrice AS price, ROW_NUMBER() OVER (ORDER BY x) AS rn FROM Track t", ""},
        {"SELECT ... FROM Track t ORDER BY t.UnitPrice DESC, trackid LIMIT 25 OFFSET 5", "\"price\" DESC, \"TrackId\""},
        {"SELECT ... FROM Track t order by price asc nulls last, 2", "\"price\" asc nulls last, \"Name\""},
        {"SELECT ... FROM Track t ORDER BY t.Name, \"rn\" DESC FETCH FIRST 3 ROWS ONLY", "\"Name\", \"rn\" DESC"},
        {"SELECT ... FROM (SELECT * FROM Track ORDER BY Bytes LIMIT 9) t", ""},
        {"SELECT ... FROM a UNION SELECT ... FROM b ORDER BY 1 DESC, 4", "\"TrackId\" DESC, \"rn\""},
        {"SELECT ... FROM Track t ORDER BY ROW_NUMBER()  OVER (ORDER BY x)", "\"rn\""},
        {"SELECT ... FROM Track t ORDER BY Name; -- ORDER BY Bytes", "\"Name\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const SavedQueryListing made = listing(c.sql, tracks);
        EXPECT_EQ(made.problem(), QString());
        EXPECT_EQ(made.orderBy(), QString::fromUtf8(c.orderBy));
    }
    // MariaDB's own quotes, in its reading.
    EXPECT_EQ(listing("SELECT ... ORDER BY `Name` DESC, price", tracks, ado::SqlDialect::MariaDB).orderBy(), "`Name` DESC, `price`");
    // A column stored without its source is its own.
    EXPECT_EQ(listing("SELECT ... ORDER BY t.Title", {{"Title", ""}}).orderBy(), "\"Title\"");
    // A quoted name is matched in its own case.
    EXPECT_NE(listing("SELECT ... ORDER BY \"name\"", tracks, ado::SqlDialect::PostgreSQL).problem(), QString());
}

// A query whose rows the page cannot name or order outside it is refused, the query named.
TEST(SavedQueryListing, AShapeThePageCannotListIsRefusedNamingTheQuery)
{
    struct Case
    {
        const char *sql;
        Columns columns;
        const char *words;
    };
    const Case cases[] = {
        {"SELECT a.id, b.id FROM a JOIN b ON a.k = b.k", {{"id", "a.id"}, {"ID", "b.id"}}, "more than one of its columns is named 'ID'"},
        {"SELECT 1", {{"", "1"}}, "one of its columns has no name"},
        {"SELECT Name FROM Track ORDER BY Bytes", {{"Name", "Name"}}, "its ORDER BY item 'Bytes'"},
        {"SELECT Name FROM Track ORDER BY 2", {{"Name", "Name"}}, "its ORDER BY item '2'"},
        // A renamed column is not the source column of its old name.
        {"SELECT t.Title AS Name FROM Track t ORDER BY t.Name", {{"Name", "t.Title"}}, "its ORDER BY item 't.Name'"},
        {"SELECT Name FROM Track ORDER BY LOWER(Name)", {{"Name", "Name"}}, "its ORDER BY item 'LOWER(Name)'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString problem = listing(c.sql, c.columns).problem();
        EXPECT_TRUE(problem.startsWith(QLatin1String("The saved query 'Top Tracks' cannot be listed: "))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.words))) << problem.toStdString();
        EXPECT_EQ(listing(c.sql, c.columns).orderBy(), QString());
    }
}
