// A saved query as a list page's derived table: the statement kept whole (its closing comment and
// statement end left out), its own order carried outside over its column names or hidden columns,
// and the shapes the page cannot list refused in words naming the query.
#include "RepositoryFixture.h"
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
        // An order carried outside need not bind the plan inside; one a LIMIT or DISTINCT ON needs stays.
        {"SELECT a FROM t ORDER BY a DESC; -- ORDER BY b", "(SELECT a FROM t) AS kavo_list"},
        {"SELECT a FROM t UNION SELECT b FROM u\n  ORDER BY 1", "(SELECT a FROM t UNION SELECT b FROM u) AS kavo_list"},
        {"SELECT a FROM t ORDER BY a OFFSET 2", "(SELECT a FROM t ORDER BY a OFFSET 2) AS kavo_list"},
        {"SELECT DISTINCT ON (a) a FROM t ORDER BY a, b", "(SELECT DISTINCT ON (a) a, b AS \"kavo_order_1\" FROM t ORDER BY a, b) AS kavo_list"},
        {"SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 3) s", "(SELECT a FROM (SELECT a FROM t ORDER BY a LIMIT 3) s) AS kavo_list"},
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
    // PostgreSQL names a column written bare in lower case.
    const Columns tracks = {{"trackid", "trackid"}, {"name", "name"}, {"price", "t.UnitPrice"}, {"rn", "ROW_NUMBER() OVER (ORDER BY x)"}};
    struct Case
    {
        const char *sql, *orderBy;
    };
    const Case cases[] = {
        {"SELECT TrackId, Name, t.UnitPrice AS price, ROW_NUMBER() OVER (ORDER BY x) AS rn FROM Track t", ""},
        {"SELECT ... FROM Track t ORDER BY t.UnitPrice DESC, trackid LIMIT 25 OFFSET 5", "\"price\" DESC, \"trackid\""},
        {"SELECT ... FROM Track t order by price asc nulls last, 2", "\"price\" asc nulls last, \"name\""},
        {"SELECT ... FROM Track t ORDER BY Name, \"rn\" DESC FETCH FIRST 3 ROWS ONLY", "\"name\", \"rn\" DESC"},
        {"SELECT ... FROM (SELECT * FROM Track ORDER BY Bytes LIMIT 9) t", ""},
        {"SELECT ... FROM a UNION SELECT ... FROM b ORDER BY 1 DESC, 4", "\"trackid\" DESC, \"rn\""},
        {"SELECT ... FROM Track t ORDER BY ROW_NUMBER()  OVER (ORDER BY x)", "\"rn\""},
        {"SELECT ... FROM Track t ORDER BY Name; -- ORDER BY Bytes", "\"name\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const SavedQueryListing made = listing(c.sql, tracks);
        EXPECT_EQ(made.problem(), QString());
        EXPECT_EQ(made.orderBy(), QString::fromUtf8(c.orderBy));
    }
    // MariaDB's own quotes, in its reading.
    EXPECT_EQ(listing("SELECT ... ORDER BY `Name` DESC, price", tracks, ado::SqlDialect::MariaDB).orderBy(), "`name` DESC, `price`");
    // A column stored without its source is its own.
    EXPECT_EQ(listing("SELECT ... ORDER BY Title", {{"title", ""}}).orderBy(), "\"title\"");
    // A quoted name is matched in its own case: another case is a column of the query's tables.
    EXPECT_EQ(listing("SELECT ... ORDER BY \"Name\"", tracks, ado::SqlDialect::PostgreSQL).orderBy(), "\"kavo_order_1\"");
    // A quoted output name is matched in its own case: a bare name is folded to lower case first.
    EXPECT_EQ(listing("SELECT ... ORDER BY Title", {{"Title", "x"}}).orderBy(), "\"kavo_order_1\"");
    EXPECT_EQ(listing("SELECT ... ORDER BY \"Title\"", {{"Title", "x"}}).orderBy(), "\"Title\"");
    // A name the query gives an output column is that column, whatever column of its tables has it.
    const Columns swapped = {{"trackid", "TrackId"}, {"composer", "Name"}, {"name", "Composer"}};
    EXPECT_EQ(listing("SELECT TrackId, Name AS Composer, Composer AS Name FROM Track ORDER BY Name, TrackId", swapped).orderBy(),
              "\"name\", \"trackid\"");
    EXPECT_EQ(listing("SELECT TrackId, Name AS Composer, Composer AS Name FROM Track ORDER BY Composer DESC", swapped).orderBy(),
              "\"composer\" DESC");
}

// SQLite's names are quoted where the repository's word list says, so these cases have one.
class SavedQueryListingOrders : public RepositoryTest
{
};

namespace {

// A saved query and the list source and order the page is to be given for it.
struct ListingCase
{
    const char *sql;
    Columns columns;
    ado::SqlDialect dialect;
    const char *source, *orderBy;
};

template <std::size_t N>
void expectListings(const ListingCase (&cases)[N])
{
    for (const ListingCase &c : cases) {
        SCOPED_TRACE(c.sql);
        const SavedQueryListing made = listing(c.sql, c.columns, c.dialect);
        EXPECT_EQ(made.problem(), QString());
        EXPECT_EQ(made.source(), QString::fromUtf8(c.source));
        EXPECT_EQ(made.orderBy(), QString::fromUtf8(c.orderBy));
    }
}

} // namespace

// An ORDER BY item the query does not list is listed as a hidden column at the end of the main
// select list, under a name none of its columns has, and the page orders by it.
TEST_F(SavedQueryListingOrders, AnItemItDoesNotListIsCarriedByAHiddenColumn)
{
    using ado::SqlDialect;
    using Case = ListingCase;
    const Columns names = {{"FirstName", "FirstName"}, {"LastName", "LastName"}};
    const Case cases[] = {
        {"SELECT FirstName, LastName FROM Customer ORDER BY CustomerId", names, SqlDialect::PostgreSQL,
         "(SELECT FirstName, LastName, CustomerId AS \"kavo_order_1\" FROM Customer) AS kavo_list", "\"kavo_order_1\""},
        {"SELECT Name FROM Track ORDER BY lower(Name)", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name, lower(Name) AS kavo_order_1 FROM Track) AS kavo_list", "kavo_order_1"},
        {"SELECT Name, State FROM Customer ORDER BY State IS NULL, State", {{"Name", "Name"}, {"State", "State"}},
         SqlDialect::MariaDB, "(SELECT Name, State, State IS NULL AS `kavo_order_1` FROM Customer) AS kavo_list",
         "`kavo_order_1`, `State`"},
        {"SELECT Name, Milliseconds FROM Track\nORDER BY Milliseconds / 60000 DESC, Name",
         {{"name", "Name"}, {"milliseconds", "Milliseconds"}}, SqlDialect::PostgreSQL,
         "(SELECT Name, Milliseconds, Milliseconds / 60000 AS \"kavo_order_1\" FROM Track) AS kavo_list",
         "\"kavo_order_1\" DESC, \"name\""},
        // A LIMIT needs the order inside too.
        {"SELECT Name FROM Artist ORDER BY ArtistId DESC LIMIT 10", {{"Name", "Name"}}, SqlDialect::PostgreSQL,
         "(SELECT Name, ArtistId AS \"kavo_order_1\" FROM Artist ORDER BY ArtistId DESC LIMIT 10) AS kavo_list",
         "\"kavo_order_1\" DESC"},
        // SQLite would merge a LIMIT without OFFSET into the page's statement, its rows picked by the page's order.
        {"SELECT Name FROM Artist ORDER BY ArtistId DESC LIMIT 10", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name, ArtistId AS kavo_order_1 FROM Artist ORDER BY ArtistId DESC LIMIT 10 OFFSET 0) AS kavo_list",
         "kavo_order_1 DESC"},
        {"SELECT Name FROM Artist LIMIT 10; -- ten", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name FROM Artist LIMIT 10 OFFSET 0) AS kavo_list", ""},
        {"SELECT Name FROM Artist LIMIT 10 OFFSET 5", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name FROM Artist LIMIT 10 OFFSET 5) AS kavo_list", ""},
        {"SELECT Name FROM Artist LIMIT 5, 10", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name FROM Artist LIMIT 5, 10) AS kavo_list", ""},
        {"SELECT Name FROM (SELECT Name FROM Artist LIMIT 3) a", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name FROM (SELECT Name FROM Artist LIMIT 3) a) AS kavo_list", ""},
        {"SELECT Name FROM Track ORDER BY `TrackId`", {{"Name", "Name"}}, SqlDialect::MariaDB,
         "(SELECT Name, `TrackId` AS `kavo_order_1` FROM Track) AS kavo_list", "`kavo_order_1`"},
        {"SELECT Name FROM Track ORDER BY [TrackId]", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name, [TrackId] AS kavo_order_1 FROM Track) AS kavo_list", "kavo_order_1"},
        {"SELECT Name FROM Track ORDER BY Name COLLATE NOCASE DESC", {{"Name", "Name"}}, SqlDialect::SQLite,
         "(SELECT Name, Name COLLATE NOCASE AS kavo_order_1 FROM Track) AS kavo_list", "kavo_order_1 DESC"},
        // A renamed column is not the source column of its old name.
        {"SELECT t.Title AS Name FROM Track t ORDER BY t.Name", {{"Name", "t.Title"}}, SqlDialect::PostgreSQL,
         "(SELECT t.Title AS Name, t.Name AS \"kavo_order_1\" FROM Track t) AS kavo_list", "\"kavo_order_1\""},
        // The main statement's list, after a WITH list and past a sub-query's FROM; grouped rows.
        {"WITH leg AS (SELECT ticket_no, sum(amount) AS paid FROM f GROUP BY ticket_no) SELECT t.ticket_no, "
         "(SELECT max(x) FROM u) AS top FROM t JOIN leg USING (ticket_no) ORDER BY leg.paid DESC",
         {{"ticket_no", "ticket_no"}, {"top", "(SELECT max(x) FROM u)"}}, SqlDialect::PostgreSQL,
         "(WITH leg AS (SELECT ticket_no, sum(amount) AS paid FROM f GROUP BY ticket_no) SELECT t.ticket_no, "
         "(SELECT max(x) FROM u) AS top, leg.paid AS \"kavo_order_1\" FROM t JOIN leg USING (ticket_no)) AS kavo_list",
         "\"kavo_order_1\" DESC"},
        {"SELECT genre, count(*) AS n FROM t GROUP BY genre ORDER BY sum(ms) DESC, 2", {{"genre", "genre"}, {"n", "count(*)"}},
         SqlDialect::SQLite, "(SELECT genre, count(*) AS n, sum(ms) AS kavo_order_1 FROM t GROUP BY genre) AS kavo_list",
         "kavo_order_1 DESC, n"},
        // A name one of its columns has already is not taken.
        {"SELECT kavo_order_1 FROM t ORDER BY id", {{"KAVO_ORDER_1", "KAVO_ORDER_1"}}, SqlDialect::SQLite,
         "(SELECT kavo_order_1, id AS kavo_order_2 FROM t) AS kavo_list", "kavo_order_2"},
        // DISTINCT rows, grouped outside by their listed columns: each takes its first value in the order.
        {"SELECT DISTINCT Country, City FROM Customer ORDER BY Total DESC, CustomerId",
         {{"Country", "Country"}, {"City", "City"}}, SqlDialect::MariaDB,
         "(SELECT `Country`, `City`, MAX(`kavo_order_1`) AS `kavo_order_1`, MIN(`kavo_order_2`) AS `kavo_order_2` FROM "
         "(SELECT Country, City, Total AS `kavo_order_1`, CustomerId AS `kavo_order_2` FROM Customer) AS kavo_rows "
         "GROUP BY `Country`, `City`) AS kavo_list",
         "`kavo_order_1` DESC, `kavo_order_2`"},
        // A query of several SELECTs is ordered by its listed columns, in a collation of its own too.
        {"SELECT Name FROM a UNION SELECT Title FROM b ORDER BY Name COLLATE NOCASE DESC", {{"Name", "Name"}},
         SqlDialect::SQLite, "(SELECT Name FROM a UNION SELECT Title FROM b) AS kavo_list", "Name COLLATE NOCASE DESC"},
        {"SELECT name FROM a UNION SELECT title FROM b ORDER BY name /* c */ COLLATE pg_catalog.\"C\"", {{"name", "name"}},
         SqlDialect::PostgreSQL, "(SELECT name FROM a UNION SELECT title FROM b) AS kavo_list",
         "\"name\" COLLATE pg_catalog.\"C\""},
    };
    expectListings(cases);
}

// The statement is rewritten on its reading: a line comment before the ORDER BY that is carried
// outside keeps the line break that ends it, with LF and CR LF, the item listed or not.
TEST_F(SavedQueryListingOrders, ALineCommentKeepsItsLineBreak)
{
    const Columns ids = {{"artistid", "ArtistId"}};
    struct Case
    {
        const char *sql, *source;
    };
    const Case cases[] = {
        {"SELECT ArtistId FROM Artist WHERE ArtistId < 3 -- note\nORDER BY ArtistId",
         "(SELECT ArtistId FROM Artist WHERE ArtistId < 3 -- note\n) AS kavo_list"},
        {"SELECT ArtistId FROM Artist WHERE ArtistId < 3 -- note\r\n  ORDER BY Name DESC -- last\r\n",
         "(SELECT ArtistId, Name AS \"kavo_order_1\" FROM Artist WHERE ArtistId < 3 -- note\r\n  ) AS kavo_list"},
        {"SELECT ArtistId FROM Artist /* a */ ORDER BY ArtistId", "(SELECT ArtistId FROM Artist /* a */) AS kavo_list"},
        {"SELECT ArtistId -- the id\nFROM Artist ORDER BY Name", "(SELECT ArtistId, Name AS \"kavo_order_1\" -- the id\nFROM Artist) AS kavo_list"},
        {"SELECT ArtistId FROM Artist ORDER BY ArtistId -- note\r\nLIMIT 2", "(SELECT ArtistId FROM Artist ORDER BY ArtistId -- note\r\nLIMIT 2) AS kavo_list"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(listing(c.sql, ids).source(), QString::fromUtf8(c.source));
    }
    EXPECT_EQ(listing("SELECT ArtistId FROM Artist # note\nORDER BY ArtistId", ids, ado::SqlDialect::MariaDB).source(),
              "(SELECT ArtistId FROM Artist # note\n) AS kavo_list");
}

// An ORDER BY item is a listed column only where the two read as the same words: literals exactly,
// bare words in any case, quoted names as the database compares them.
TEST_F(SavedQueryListingOrders, AnItemIsAListedColumnWhereBothReadAlike)
{
    using ado::SqlDialect;
    struct Case
    {
        const char *sql;
        SqlDialect dialect;
        const char *orderBy;
    };
    const Columns named = {{"name", "name"}, {"is_a", "name = 'A'"}};
    const Case cases[] = {
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY name = 'a'", SqlDialect::PostgreSQL, "\"kavo_order_1\""},
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY name = 'A' DESC", SqlDialect::PostgreSQL, "\"is_a\" DESC"},
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY NAME/* same */=  'A'", SqlDialect::PostgreSQL, "\"is_a\""},
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY \"NAME\" = 'A'", SqlDialect::PostgreSQL, "\"kavo_order_1\""},
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY NAME = 'A'", SqlDialect::SQLite, "is_a"},
        // A quoted name and a bare word are not taken for each other.
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY \"name\" = 'A'", SqlDialect::SQLite, "kavo_order_1"},
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY name = 'a'", SqlDialect::MariaDB, "`kavo_order_1`"},
        {"SELECT name, name = 'A' AS is_a FROM t ORDER BY name = \"A\"", SqlDialect::MariaDB, "`kavo_order_1`"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(listing(c.sql, named, c.dialect).orderBy(), QString::fromUtf8(c.orderBy));
    }
    // A qualifier keeps its case on MariaDB, where table aliases are told apart by it.
    EXPECT_EQ(listing("SELECT ... ORDER BY T.a + 1", {{"b", "t.a + 1"}}, SqlDialect::MariaDB).orderBy(), "`kavo_order_1`");
    EXPECT_EQ(listing("SELECT ... ORDER BY t.A + 1", {{"b", "t.a + 1"}}, SqlDialect::MariaDB).orderBy(), "`b`");
}

// Items the page's statement cannot take as written: PostgreSQL's USING is carried as the item's
// direction, and an expression over an output name (which SQLite and MariaDB read in an ORDER BY,
// where no column of the query's tables has that name, but not in the select list) is listed as
// the output name's expression.
TEST_F(SavedQueryListingOrders, UsingAndAnExpressionOverAnOutputNameAreCarried)
{
    using ado::SqlDialect;
    using Case = ListingCase;
    const Columns lengths = {{"id", "id"}, {"length", "ms"}};
    const Columns amounts = {{"name", "name"}, {"amount", "ms * 2"}};
    const Case cases[] = {
        {"SELECT id, ms AS length FROM t ORDER BY length USING >, id", lengths, SqlDialect::PostgreSQL,
         "(SELECT id, ms AS length FROM t) AS kavo_list", "\"length\" USING >, \"id\""},
        {"SELECT id, ms AS length FROM t ORDER BY ms USING< NULLS FIRST", lengths, SqlDialect::PostgreSQL,
         "(SELECT id, ms AS length FROM t) AS kavo_list", "\"length\" USING < NULLS FIRST"},
        {"SELECT id, ms AS length FROM t ORDER BY id % 3 USING OPERATOR(pg_catalog.>) LIMIT 4", lengths, SqlDialect::PostgreSQL,
         "(SELECT id, ms AS length, id % 3 AS \"kavo_order_1\" FROM t ORDER BY id % 3 USING OPERATOR(pg_catalog.>) LIMIT 4) AS kavo_list",
         "\"kavo_order_1\" USING OPERATOR(pg_catalog.>)"},
        {"SELECT name, ms * 2 AS amount FROM t ORDER BY -amount, name", amounts, SqlDialect::SQLite,
         "(SELECT name, ms * 2 AS amount, -(ms * 2) AS kavo_order_1 FROM t) AS kavo_list", "kavo_order_1, name"},
        {"SELECT name, ms * 2 AS amount FROM t ORDER BY -`AMOUNT` DESC", amounts, SqlDialect::MariaDB,
         "(SELECT name, ms * 2 AS amount, -(ms * 2) AS `kavo_order_1` FROM t) AS kavo_list", "`kavo_order_1` DESC"},
        // Where the output name's own expression names a column of the tables so, that column is meant.
        {"SELECT -ms AS ms FROM t ORDER BY ms + 1", {{"ms", "-ms"}}, SqlDialect::SQLite,
         "(SELECT -ms AS ms, ms + 1 AS kavo_order_1 FROM t) AS kavo_list", "kavo_order_1"},
        // PostgreSQL reads no output name in an expression; a qualified name, a function and a
        // sub-query's names are the tables' own.
        {"SELECT name, ms * 2 AS amount FROM t ORDER BY -amount", amounts, SqlDialect::PostgreSQL,
         "(SELECT name, ms * 2 AS amount, -amount AS \"kavo_order_1\" FROM t) AS kavo_list", "\"kavo_order_1\""},
        {"SELECT name, ms * 2 AS amount FROM t ORDER BY t.amount + amount(1) + (SELECT max(amount) FROM u)", amounts,
         SqlDialect::SQLite,
         "(SELECT name, ms * 2 AS amount, t.amount + amount(1) + (SELECT max(amount) FROM u) AS kavo_order_1 FROM t) AS kavo_list",
         "kavo_order_1"},
    };
    expectListings(cases);
}

// A name written bare is read by the designer's rule on every database: a letterlike symbol (№,
// ℃), a letter of another script and a joined word name the output column of that name, where
// they would otherwise be taken for an expression and listed as a hidden column the select list
// cannot read.
TEST_F(SavedQueryListingOrders, ANameOfSignsBeyondAsciiNamesItsOutputColumn)
{
    using ado::SqlDialect;
    using Case = ListingCase;
    const Columns numbered = {{"№", "actor_id"}, {"first_name", "first_name"}};
    const Case cases[] = {
        {"SELECT actor_id AS №, first_name FROM actor ORDER BY №", numbered, SqlDialect::SQLite,
         "(SELECT actor_id AS №, first_name FROM actor) AS kavo_list", "[№]"},
        {"SELECT actor_id AS №, first_name FROM actor ORDER BY № DESC", numbered, SqlDialect::PostgreSQL,
         "(SELECT actor_id AS №, first_name FROM actor) AS kavo_list", "\"№\" DESC"},
        {"SELECT actor_id AS №, first_name FROM actor ORDER BY №, first_name", numbered, SqlDialect::MariaDB,
         "(SELECT actor_id AS №, first_name FROM actor) AS kavo_list", "`№`, `first_name`"},
        {"SELECT actor_id AS ℃, first_name FROM actor ORDER BY ℃", {{"℃", "actor_id"}, {"first_name", "first_name"}},
         SqlDialect::MariaDB, "(SELECT actor_id AS ℃, first_name FROM actor) AS kavo_list", "`℃`"},
        {"SELECT actor_id AS №1, first_name FROM actor ORDER BY №1 DESC", {{"№1", "actor_id"}, {"first_name", "first_name"}},
         SqlDialect::PostgreSQL, "(SELECT actor_id AS №1, first_name FROM actor) AS kavo_list", "\"№1\" DESC"},
        {"SELECT nom AS col·lecció FROM t ORDER BY col·lecció", {{"col·lecció", "nom"}}, SqlDialect::SQLite,
         "(SELECT nom AS col·lecció FROM t) AS kavo_list", "[col·lecció]"},
        // An expression over such an output name is written over its source, as over any other.
        {"SELECT ms * 2 AS №, name FROM t ORDER BY -№", {{"№", "ms * 2"}, {"name", "name"}}, SqlDialect::SQLite,
         "(SELECT ms * 2 AS №, name, -(ms * 2) AS kavo_order_1 FROM t) AS kavo_list", "kavo_order_1"},
    };
    expectListings(cases);
}

// MariaDB runs the code of a comment "/*! … */": an ORDER BY there orders the query, read as the
// server reads it. Cut out of the derived table, it leaves the comment whole; one that a comment
// opens or closes within stays inside. Other databases read such a comment as a comment.
TEST_F(SavedQueryListingOrders, AnOrderInACommentTheServerRunsIsReadAsTheServerReadsIt)
{
    using ado::SqlDialect;
    using Case = ListingCase;
    const Columns ids = {{"actor_id", "actor_id"}};
    const Case cases[] = {
        {"SELECT actor_id FROM actor WHERE actor_id < 15 /*! ORDER BY actor_id */", ids, SqlDialect::MariaDB,
         "(SELECT actor_id FROM actor WHERE actor_id < 15 /*! */) AS kavo_list", "`actor_id`"},
        {"SELECT actor_id FROM actor /*!50100 ORDER BY last_name DESC */", ids, SqlDialect::MariaDB,
         "(SELECT actor_id, last_name AS `kavo_order_1` FROM actor /*!50100 */) AS kavo_list", "`kavo_order_1` DESC"},
        {"SELECT actor_id FROM actor ORDER BY /*! actor_id DESC, */ last_name", ids, SqlDialect::MariaDB,
         "(SELECT actor_id, last_name AS `kavo_order_1` FROM actor) AS kavo_list", "`actor_id` DESC, `kavo_order_1`"},
        {"SELECT actor_id FROM actor /*! ORDER BY actor_id DESC, */ last_name", ids, SqlDialect::MariaDB,
         "(SELECT actor_id, last_name AS `kavo_order_1` FROM actor /*! ORDER BY actor_id DESC, */ last_name) AS kavo_list",
         "`actor_id` DESC, `kavo_order_1`"},
        {"SELECT actor_id FROM actor /*! ORDER BY actor_id */ LIMIT 3", ids, SqlDialect::MariaDB,
         "(SELECT actor_id FROM actor /*! ORDER BY actor_id */ LIMIT 3) AS kavo_list", "`actor_id`"},
        {"SELECT actor_id FROM actor /*! ORDER BY last_name */", ids, SqlDialect::PostgreSQL,
         "(SELECT actor_id FROM actor) AS kavo_list", ""},
    };
    expectListings(cases);
    // An item half inside such a comment cannot be written elsewhere whole: refused in words.
    const SavedQueryListing split = listing("SELECT actor_id FROM actor ORDER BY actor_id /*! + 1 */", ids, SqlDialect::MariaDB);
    EXPECT_EQ(split.problem(), QStringLiteral("The saved query 'Top Tracks' cannot be listed: its ORDER BY item 'actor_id /*! + 1' "
                                              "begins outside a comment the server runs (/*! … */) and ends inside it, or the "
                                              "other way round. Write the item whole inside the comment or whole outside it."));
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
        {"SELECT Name FROM Track ORDER BY 2", {{"Name", "Name"}}, "its ORDER BY item '2' names a column it does not have"},
        // Rows told apart by their listed columns alone, or the rows of several SELECTs.
        {"SELECT DISTINCT Name FROM Track ORDER BY Bytes LIMIT 5", {{"Name", "Name"}},
         "its ORDER BY item 'Bytes' is not one of the columns of its DISTINCT rows, which its LIMIT takes in that order"},
        {"SELECT Name FROM a UNION SELECT Title FROM b ORDER BY LOWER(Name)", {{"Name", "Name"}},
         "its ORDER BY item 'LOWER(Name)' is not one of the columns its SELECTs list together"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString problem = listing(c.sql, c.columns).problem();
        EXPECT_TRUE(problem.startsWith(QLatin1String("The saved query 'Top Tracks' cannot be listed: "))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.words))) << problem.toStdString();
        EXPECT_EQ(listing(c.sql, c.columns).orderBy(), QString());
    }
}
