// The round-trip table: SELECT statements as users type them, read into the designer on a connected database: each
// either comes back as a statement that returns the same rows (in the same order where it sorts)
// and reads back to the same text, or is refused with 40002 naming what the designer cannot
// show, the pane keeping the typed text and the model its previous design. Run on SQLite, on the
// test PostgreSQL and on MariaDB (there only for the statements MariaDB itself accepts), also with
// ANSI_QUOTES in the session's sql_mode.
#pragma once

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/ParseCriteria.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "tests/support/TestEnvironment.h"
#include "SqlFixture.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <span>

namespace roundtrip {

// MariaDB in the sql_modes the tests set: MariaDBAnsi with ANSI_QUOTES, where "..." is a name;
// MariaDBNoBackslash with NO_BACKSLASH_ESCAPES, where a backslash in a text is an ordinary sign;
// MariaDBAnsiMode with ANSI (ANSI_QUOTES, PIPES_AS_CONCAT, ONLY_FULL_GROUP_BY and more); and
// MariaDBOracle with ORACLE (ANSI_QUOTES, PIPES_AS_CONCAT and the database's Oracle-like words).
// The typed-statement table runs in the default mode and with ANSI_QUOTES only.
enum Server {
    SQLite = 1,
    Postgres = 2,
    MariaDB = 4,
    MariaDBAnsi = 8,
    MariaDBNoBackslash = 16,
    MariaDBAnsiMode = 32,
    MariaDBOracle = 64,
};
constexpr int kMariaDB = MariaDB | MariaDBAnsi | MariaDBNoBackslash | MariaDBAnsiMode | MariaDBOracle;
constexpr int kAll = SQLite | Postgres | kMariaDB;
// The servers where a double-quoted word is a name, and those where it is a text.
constexpr int kCasing = SQLite | Postgres | MariaDBAnsi | MariaDBAnsiMode | MariaDBOracle;
constexpr int kDoubleQuotedTexts = MariaDB | MariaDBNoBackslash;

// Each sql_mode a MariaDB case runs in, with the word the session's sql_mode then holds (null:
// the server's default).
struct MariadbMode
{
    Server server;
    const char *mode;
};
inline constexpr MariadbMode kMariadbModes[] = {
    {MariaDB, nullptr},
    {MariaDBAnsi, "ANSI_QUOTES"},
    {MariaDBNoBackslash, "NO_BACKSLASH_ESCAPES"},
    {MariaDBAnsiMode, "ANSI"},
    {MariaDBOracle, "ORACLE"},
};

// What a row expects: the rule's first outcome, or a refusal whose description holds `refusal`.
struct Statement
{
    const char *sql;
    const char *refusal = nullptr; // null: read and written back
    bool ordered = false;          // the rows come in the statement's order
    int runsOn = kAll;             // the servers whose own parser takes the typed text
    int syntax = -1;               // the dialect to read and write in; -1: the query window's
    int refusedOn = kAll;          // the servers the refusal holds for; elsewhere the text is read
    bool named = false;            // the written text also gives the result columns their typed names
    int otherStatementOn = 0;      // the servers that read the text as another statement (MariaDB: "x" is a text)
};

// The fixture: real-looking tables with mixed-case names, names that need quotes, a reserved
// word as a name, dates with times and NULLs. `q` quotes a name for the server.
inline QStringList fixture(Server server)
{
    auto q = [server](const char *name) {
        return server & kMariaDB ? QStringLiteral("`%1`").arg(QLatin1String(name)) : QStringLiteral("\"%1\"").arg(QLatin1String(name));
    };
    const QString stamp = server & kMariaDB ? QStringLiteral("DATETIME") : QStringLiteral("TIMESTAMP");
    return {
        "CREATE TABLE Genre (GenreId INTEGER PRIMARY KEY, Name VARCHAR(40))",
        "INSERT INTO Genre VALUES (1, 'Rock'), (2, 'Jazz'), (3, 'Metal'), (4, 'Blues')",
        "CREATE TABLE Artist (ArtistId INTEGER PRIMARY KEY, Name VARCHAR(60))",
        "INSERT INTO Artist VALUES (1, 'AC/DC'), (2, 'Accept'), (3, 'Aerosmith'), (4, 'Buddy Guy')",
        "CREATE TABLE Album (AlbumId INTEGER PRIMARY KEY, Title VARCHAR(80), ArtistId INTEGER)",
        "INSERT INTO Album VALUES (1, 'For Those About To Rock', 1), (2, 'Balls to the Wall', 2), "
        "(3, 'Restless and Wild', 2), (4, 'Big Ones', 3), (5, 'Damn Right', 4)",
        "CREATE TABLE Track (TrackId INTEGER PRIMARY KEY, Name VARCHAR(80), AlbumId INTEGER, GenreId INTEGER, "
        "Composer VARCHAR(60), Milliseconds INTEGER, Bytes INTEGER, UnitPrice NUMERIC(6,2))",
        "INSERT INTO Track VALUES (1, 'For Those About To Rock', 1, 1, 'Angus Young', 343719, 11170334, 0.99), "
        "(2, 'Balls to the Wall', 2, 1, NULL, 342562, 5510424, 0.99), "
        "(3, 'Fast As a Shark', 3, 3, 'F. Baltes', 230619, 3990994, 0.99), "
        "(4, 'Restless and Wild', 3, 3, 'F. Baltes', 252051, NULL, 0.99), "
        "(5, 'Walk On Water', 4, 1, 'Steven Tyler', 295680, 9719579, 1.99), "
        "(6, 'Love In An Elevator', 4, 1, 'Steven Tyler', 321828, 10552051, 0.99), "
        "(7, 'Damn Right', 5, 4, NULL, 270863, 8990000, 1.49), "
        "(8, 'Five Long Years', 5, 4, 'Eddie Boyd', 512000, NULL, 1.49), "
        "(9, 'Blue Rondo', NULL, 2, 'Dave Brubeck', 400000, 7000000, 0.49)",
        "CREATE TABLE Invoice (InvoiceId INTEGER PRIMARY KEY, CustomerId INTEGER, InvoiceDate " + stamp
            + ", BillingCountry VARCHAR(40), Total NUMERIC(8,2))",
        "INSERT INTO Invoice VALUES (1, 1, '2021-01-03 10:15:00', 'Germany', 1.98), "
        "(2, 2, '2021-01-03 18:40:00', 'Norway', 3.96), (3, 1, '2021-02-11 09:00:00', 'Germany', 5.94), "
        "(4, 3, '2021-02-11 23:59:59', NULL, 8.91), (5, 2, '2021-03-05 12:00:00', 'Norway', 13.86), "
        "(6, 4, '2021-03-06 07:30:00', 'Brazil', 0.99)",
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40), region VARCHAR(20))",
        "INSERT INTO customers VALUES (1, 'Ana', 'North'), (2, 'Bo', 'South'), (3, 'Cy', NULL), (4, 'Di', 'North')",
        "CREATE TABLE " + q("Order Details") + " (" + q("Order ID") + " INTEGER, " + q("Unit Price") + " NUMERIC(8,2), "
            + "Quantity INTEGER, " + q("order") + " INTEGER, " + q("Re gion") + " VARCHAR(20))",
        "INSERT INTO " + q("Order Details") + " VALUES (1, 0.99, 2, 1, 'North'), (1, 1.99, 1, 2, 'North'), "
        "(2, 0.99, 4, 1, 'South'), (3, 1.49, 2, 1, NULL), (5, 0.99, 10, 1, 'South')",
        // Texts with wildcard signs and line breaks, and documents for the JSON and array operators
        // (arrays only on PostgreSQL).
        "CREATE TABLE Member (MemberId INTEGER PRIMARY KEY, Active BOOLEAN)",
        "INSERT INTO Member VALUES (1, TRUE), (2, FALSE), (3, NULL), (4, TRUE)",
        "CREATE TABLE Note (NoteId INTEGER PRIMARY KEY, Body VARCHAR(60), Posted " + stamp + ")",
        "INSERT INTO Note VALUES (1, '100% pure', '2021-01-01 00:00:00'), (2, '50_50', '2021-01-31 23:59:59.5'), "
        "(3, 'line one\r\nline two', '2021-02-01 00:00:00'), (4, 'line one\nline two', NULL), (5, 'Rock', '2021-02-28 12:00:00'), "
        "(6, 'rock', '2021-03-01 00:00:00'), (7, NULL, '2021-03-01 00:00:00')",
        // Names with a quote and a backslash, for criteria typed with either escape.
        "CREATE TABLE person (person_id INTEGER PRIMARY KEY, name VARCHAR(20))",
        server & kMariaDB ? "INSERT INTO person VALUES (1, 'O''Brien'), (2, 'O\\\\'), (3, 'it''s'), (4, 'Brien')"
                          : "INSERT INTO person VALUES (1, 'O''Brien'), (2, 'O\\'), (3, 'it''s'), (4, 'Brien')",
        server == Postgres ? "CREATE TABLE Doc (DocId INTEGER PRIMARY KEY, Tags TEXT[], Data JSONB)"
                           : "CREATE TABLE Doc (DocId INTEGER PRIMARY KEY, Tags VARCHAR(40), Data VARCHAR(200))",
        server == Postgres ? "INSERT INTO Doc VALUES (1, ARRAY['a', 'b'], '{\"kind\": \"album\", \"n\": 1, \"a\": {\"b\": \"x\"}}'), "
                             "(2, ARRAY['b'], '{\"kind\": \"track\", \"n\": 2}'), (3, ARRAY['c', 'd'], '{\"kind\": \"album\", \"n\": 3}')"
                           : "INSERT INTO Doc VALUES (1, 'a b', '{\"kind\": \"album\", \"n\": 1, \"a\": {\"b\": \"x\"}}'), "
                             "(2, 'b', '{\"kind\": \"track\", \"n\": 2}'), (3, 'c d', '{\"kind\": \"album\", \"n\": 3}')",
        // Two tables of the same two columns, for joins on both whose second equality crosses
        // the names: every pairing of (1, 2) and (2, 1) returns other rows than half the join.
        "CREATE TABLE Seat (id INTEGER PRIMARY KEY, x INTEGER, y INTEGER)",
        "INSERT INTO Seat VALUES (1, 1, 2), (2, 2, 1), (3, 1, 1), (4, 2, 2), (5, 1, 2)",
        "CREATE TABLE Place (id INTEGER PRIMARY KEY, x INTEGER, y INTEGER)",
        "INSERT INTO Place VALUES (1, 2, 1), (2, 1, 2), (3, 1, 1), (4, 2, 1)",
        // Words that differ only in the case of a letter, for expressions that differ only in the
        // case of a literal.
        "CREATE TABLE Spelling (Word VARCHAR(10))",
        "INSERT INTO Spelling VALUES ('ab'), ('Ab'), ('ba')",
        // Two columns whose names differ only in case, where the database tells them apart; one
        // column elsewhere, where "x" and "X" name it alike.
        server == Postgres ? "CREATE TABLE Casing (id INTEGER PRIMARY KEY, x INTEGER, \"X\" INTEGER)"
                           : "CREATE TABLE Casing (id INTEGER PRIMARY KEY, x INTEGER)",
        server == Postgres ? "INSERT INTO Casing VALUES (1, 1, 10), (2, 1, 20), (3, 2, 20)"
                           : "INSERT INTO Casing VALUES (1, 1), (2, 1), (3, 2)",
        server == Postgres ? "CREATE TABLE Cased (id INTEGER PRIMARY KEY, \"Y\" INTEGER, y INTEGER)"
                           : "CREATE TABLE Cased (id INTEGER PRIMARY KEY, y INTEGER)",
        server == Postgres ? "INSERT INTO Cased VALUES (1, 10, 1), (2, 20, 1)" : "INSERT INTO Cased VALUES (1, 1), (2, 1)",
    };
}

inline const Statement kStatements[] = {
    // Plain reading, sorting, criteria.
    {"SELECT * FROM Genre"},
    {"SELECT Name FROM Artist ORDER BY Name", nullptr, true},
    {"SELECT DISTINCT GenreId FROM Track ORDER BY GenreId", nullptr, true},
    {"SELECT Name, Composer FROM Track WHERE Composer IS NULL ORDER BY TrackId", nullptr, true},
    {"SELECT Name FROM Track WHERE Composer IS NOT NULL AND Milliseconds > 300000 ORDER BY Name", nullptr, true},
    {"SELECT Name, UnitPrice FROM Track ORDER BY UnitPrice DESC, Name", nullptr, true},
    {"SELECT Name FROM Artist WHERE Name LIKE 'A%' ORDER BY Name", nullptr, true},
    {"SELECT Name FROM Genre WHERE GenreId IN (1, 3) ORDER BY Name", nullptr, true},
    {"SELECT Name FROM Track WHERE Milliseconds BETWEEN 250000 AND 330000 ORDER BY Name", nullptr, true},
    {"SELECT Name FROM Track WHERE Milliseconds / 1000 > 300 ORDER BY Name", nullptr, true},
    {"SELECT Name -- the name\nFROM Genre\r\nWHERE GenreId = 2"},
    {"SELECT Name, Name AS again FROM Genre ORDER BY GenreId", nullptr, true},
    {"select name from customers where region <> 'North' or region is null order by id", nullptr, true},
    // Joins.
    {"SELECT t.Name, g.Name AS Genre FROM Track t INNER JOIN Genre g ON t.GenreId = g.GenreId ORDER BY t.TrackId", nullptr, true},
    {"SELECT t.Name, a.Title FROM Track t LEFT JOIN Album a ON a.AlbumId = t.AlbumId ORDER BY t.TrackId", nullptr, true},
    {"SELECT a.Title, t.Name FROM Track t RIGHT OUTER JOIN Album a ON a.AlbumId = t.AlbumId ORDER BY a.AlbumId, t.TrackId", nullptr, true},
    {"SELECT g.Name, t.Name FROM Genre g FULL OUTER JOIN Track t ON t.GenreId = g.GenreId", nullptr, false, SQLite | Postgres},
    {"SELECT ar.Name, al.Title, t.Name FROM Artist ar INNER JOIN Album al ON al.ArtistId = ar.ArtistId "
     "INNER JOIN Track t ON t.AlbumId = al.AlbumId ORDER BY t.TrackId", nullptr, true},
    {"SELECT g.*, t.Name FROM Genre g JOIN Track t ON t.GenreId = g.GenreId ORDER BY t.TrackId", nullptr, true},
    {"SELECT Title FROM Album JOIN Artist USING (ArtistId)", "USING"},
    {"SELECT Title FROM Album NATURAL JOIN Artist", "NATURAL"},
    // An expression that differs from a listed one only in a literal's or a quoted name's case is
    // another expression: it is written as typed, in every clause.
    {"SELECT replace(Word, 'a', '') FROM Spelling WHERE replace(Word, 'A', '') = 'b'"},
    {"SELECT replace(Word, 'a', ''), COUNT(*) FROM Spelling GROUP BY replace(Word, 'a', ''), replace(Word, 'A', '')"},
    {"SELECT Word, replace(Word, 'a', 'z') FROM Spelling ORDER BY replace(Word, 'A', 'z')", nullptr, true},
    {"SELECT replace(Word, 'a', ''), replace(Word, 'A', ''), COUNT(*) FROM Spelling GROUP BY replace(Word, 'a', ''), "
     "replace(Word, 'A', '') HAVING replace(Word, 'A', '') <> 'b'", nullptr, false, SQLite | Postgres},
    {"SELECT REPLACE(Word, 'a', 'z') FROM Spelling WHERE replace(word, 'a', 'z') <> 'zb'"},
    // A quoted column name that PostgreSQL tells apart by case from the one the table's box holds,
    // or two names of one box's column that it tells apart (quoted, or quoted and folded), is
    // refused there: the box holds a table's columns without regard to case and would read another
    // column. Where the database compares column names without case they name one column and are
    // read as before.
    {"SELECT \"x\", \"X\" FROM Casing GROUP BY \"x\", \"X\"", "only in case", false, kCasing, -1, Postgres, false, MariaDB},
    {"SELECT \"X\", COUNT(*) FROM Casing WHERE x > 0 GROUP BY \"X\"", "only in case", false, kCasing, -1, Postgres, false,
     MariaDB},
    {"SELECT id FROM Casing WHERE \"X\" > 10 ORDER BY x, id", "only in case", true, kCasing, -1, Postgres, false, MariaDB},
    {"SELECT x, MAX(\"X\") FROM Casing GROUP BY x HAVING x > 0", "only in case", false, kCasing, -1, Postgres, false, MariaDB},
    {"SELECT \"X\" FROM Casing ORDER BY id", "only in case", true, kCasing, -1, Postgres, false, MariaDB},
    {"SELECT \"Y\", id FROM Cased WHERE y = 1 ORDER BY id", "only in case", true, kCasing, -1, Postgres, false, MariaDB},
    // Names PostgreSQL reads as the box's own column: read everywhere.
    {"SELECT X FROM Casing WHERE \"x\" = 1 GROUP BY \"x\", X ORDER BY X", nullptr, true, kCasing, -1, kAll, false, MariaDB},
    // A bare name PostgreSQL folds to a column the box does not hold (Cased's box holds "Y"; y is
    // its twin), in each clause and in a join: refused there, as the box would read "Y". Where
    // the database compares column names without case, the one column, read as before.
    {"SELECT y FROM Cased ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT Y, id FROM Cased ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT Cased.y FROM Cased ORDER BY Cased.id", "only in case", true, kAll, -1, Postgres},
    {"SELECT id FROM Cased WHERE y = 1 ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT y, COUNT(*) FROM Cased GROUP BY y", "only in case", false, kAll, -1, Postgres},
    {"SELECT id, MAX(y) FROM Cased GROUP BY id HAVING MAX(y) > 0", "only in case", false, kAll, -1, Postgres},
    {"SELECT id FROM Cased ORDER BY y, id DESC", "only in case", true, kAll, -1, Postgres},
    {"SELECT c.id, d.id AS did FROM Casing c JOIN Cased d ON d.y = c.x ORDER BY c.id, d.id", "only in case", true, kAll,
     -1, Postgres},
    {"SELECT c.id, d.id AS did FROM Casing c, Cased d WHERE c.x = d.y ORDER BY c.id, d.id", "only in case", true, kAll, -1,
     Postgres},
    {"SELECT id FROM Cased WHERE y IN (1, 2) ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT id FROM Cased WHERE y BETWEEN 0 AND 5 ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT id FROM Cased WHERE y IS NOT NULL AND NOT y = 10 ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT COUNT(DISTINCT y) FROM Cased", "only in case", true, kAll, -1, Postgres},
    {"SELECT id, y AS v FROM Cased ORDER BY v, id DESC", "only in case", true, kAll, -1, Postgres},
    {"SELECT id FROM Cased GROUP BY id, y HAVING y < 5 ORDER BY id", "only in case", true, kAll, -1, Postgres},
    {"SELECT DISTINCT y FROM Cased", "only in case", true, kAll, -1, Postgres},
    // Inside an expression or a subquery the name stays as typed, and so reads the database's column.
    {"SELECT y + 1 AS z, id FROM Cased WHERE y + 0 = 1 ORDER BY id", nullptr, true},
    {"SELECT id FROM Cased WHERE id IN (SELECT y FROM Cased) ORDER BY id", nullptr, true},
    // Names that read as the box's own column beside a twin: read everywhere.
    {"SELECT x, COUNT(*) FROM Casing WHERE x > 0 GROUP BY x ORDER BY x", nullptr, true},
    {"SELECT c.x, d.id AS did FROM Casing c JOIN Cased d ON d.id = c.x ORDER BY c.id, d.id", nullptr, true},
    {"SELECT \"Y\", id FROM Cased WHERE \"Y\" > 10 ORDER BY \"Y\"", nullptr, true, kCasing, -1, kAll, false, MariaDB},
    // A key given by the position of a column listed a second time groups by that column.
    {"SELECT Name, GenreId, Name AS again FROM Genre GROUP BY GenreId, 3 ORDER BY GenreId", nullptr, true},
    // A minus sign before a number, with or without a blank, and before a number glued to a quoted
    // alias: the number's sign, where a subtraction stays one.
    {"SELECT Name FROM Track WHERE Milliseconds - 300000 >- 30000 OR TrackId <-1 ORDER BY TrackId", nullptr, true},
    {"SELECT Name FROM Track WHERE Milliseconds - 300000 > - 30000 ORDER BY TrackId", nullptr, true},
    {"SELECT - 12'x', Name FROM Genre ORDER BY GenreId", nullptr, true, SQLite | kMariaDB, -1, kAll, true},
    // A typed row limit (LIMIT read into the table name or glued to the sort item).
    {"SELECT Name FROM Artist ORDER BY Name LIMIT 2", nullptr, true},
    {"SELECT * FROM Artist ORDER BY ArtistId LIMIT 3", nullptr, true},
    {"SELECT Name FROM Artist ORDER BY ArtistId LIMIT 2 OFFSET 1", "OFFSET"},
    // GROUP BY keys as typed: keys not selected, positions, * with positions.
    {"SELECT COUNT(*) AS n FROM Invoice GROUP BY BillingCountry"},
    {"SELECT * FROM Genre GROUP BY 1, 2"},
    {"SELECT BillingCountry, COUNT(*) FROM Invoice GROUP BY BillingCountry ORDER BY BillingCountry", nullptr, true},
    {"SELECT BillingCountry, SUM(Total) AS total FROM Invoice GROUP BY 1 ORDER BY 2 DESC", nullptr, true},
    {"SELECT GenreId, AlbumId, COUNT(*) FROM Track GROUP BY GenreId, AlbumId"},
    {"SELECT GenreId, MIN(UnitPrice), MAX(Milliseconds) FROM Track GROUP BY GenreId ORDER BY GenreId", nullptr, true},
    {"SELECT COUNT(DISTINCT GenreId) FROM Track"},
    {"SELECT BillingCountry, BillingCountry AS c, COUNT(*) FROM Invoice GROUP BY 2, BillingCountry ORDER BY 2 DESC", nullptr, true},
    {"SELECT GenreId, COUNT(*) AS n FROM Track GROUP BY GenreId ORDER BY n DESC, GenreId", nullptr, true},
    // HAVING: aggregates not selected, OR, select aliases, WHERE and HAVING together.
    {"SELECT BillingCountry FROM Invoice GROUP BY BillingCountry HAVING COUNT(InvoiceId) > 1"},
    {"SELECT BillingCountry, COUNT(*) AS c FROM Invoice GROUP BY BillingCountry HAVING COUNT(*) > 1 OR SUM(Total) > 5"},
    {"SELECT BillingCountry, COUNT(*) AS c FROM Invoice GROUP BY BillingCountry HAVING c > 1", nullptr, false, SQLite | MariaDB},
    {"SELECT BillingCountry, SUM(Total) FROM Invoice WHERE Total > 1 GROUP BY BillingCountry HAVING SUM(Total) > 5 AND COUNT(*) >= 2"},
    {"SELECT BillingCountry, SUM(Total) AS s FROM Invoice GROUP BY BillingCountry HAVING SUM(Total) > (SELECT SUM(Total) / 30 FROM Invoice)"},
    // WHERE alternatives.
    {"SELECT Name FROM Track WHERE TRUE OR GenreId = 3"},
    {"SELECT Name FROM Track WHERE GenreId = 1 OR Bytes", nullptr, false, SQLite | kMariaDB},
    {"SELECT Name FROM Track WHERE (GenreId = 1 AND Milliseconds > 300000) OR GenreId = 4 ORDER BY TrackId", nullptr, true},
    {"SELECT Name FROM Track WHERE GenreId = 3 OR (Composer LIKE 'S%' AND UnitPrice > 1) ORDER BY TrackId", nullptr, true},
    // Items around aggregates, NOT, CASE, LIKE.
    {"SELECT GenreId, AVG(Milliseconds) / 1000 AS secs FROM Track GROUP BY GenreId ORDER BY GenreId", nullptr, true},
    {"SELECT SUM(UnitPrice) * 2 AS doubled FROM Track"},
    {"SELECT COUNT(*) + 1 FROM Track"},
    {"SELECT Name, NOT (GenreId = 1) AS other FROM Track ORDER BY TrackId", nullptr, true},
    {"SELECT Name, CASE WHEN GenreId = 1 THEN 'Rock' ELSE 'Other' END FROM Track ORDER BY TrackId", nullptr, true},
    {"SELECT Name, Name LIKE 'A%' FROM Artist ORDER BY ArtistId", nullptr, true},
    {"SELECT UPPER(Name) FROM Genre ORDER BY GenreId", nullptr, true},
    {"SELECT LENGTH(Name) AS len, Name FROM Artist ORDER BY 1, 2", nullptr, true},
    {"SELECT COUNT(1) FROM Genre"},
    {"SELECT CAST(Milliseconds / 1000 AS INTEGER) AS secs FROM Track ORDER BY TrackId", nullptr, true, SQLite | Postgres},
    {"SELECT Name || ' (' || Composer || ')' AS label FROM Track WHERE Composer IS NOT NULL ORDER BY TrackId", nullptr, true},
    {"SELECT Name, ROW_NUMBER() OVER (ORDER BY Name DESC) AS pos FROM Genre"},
    // ON conditions other than column = column.
    {"SELECT t.Name, g.Name FROM Track t INNER JOIN Genre g ON t.GenreId = g.GenreId AND g.Name LIKE 'R%' ORDER BY t.TrackId",
     nullptr, true},
    {"SELECT t.Name, g.Name FROM Track t LEFT JOIN Genre g ON t.GenreId = g.GenreId AND g.Name = 'Rock'", "join condition"},
    {"SELECT t.Name, g.Name FROM Track t LEFT JOIN Genre g ON t.GenreId < g.GenreId", "join condition"},
    {"SELECT a.Name, g.Name FROM Artist a INNER JOIN Genre g ON TRUE ORDER BY a.ArtistId, g.GenreId", nullptr, true},
    {"SELECT t.Name, g.Name FROM Track t INNER JOIN Genre g ON t.GenreId > g.GenreId ORDER BY t.TrackId, g.GenreId", nullptr, true},
    // Sub-queries in criteria and in the select list.
    {"SELECT InvoiceId, (SELECT SUM(Total) / 30 FROM Invoice) AS share FROM Invoice ORDER BY InvoiceId", nullptr, true},
    {"SELECT Title FROM Album WHERE ArtistId IN (SELECT ArtistId FROM Artist WHERE Name LIKE 'A%') ORDER BY Title", nullptr, true},
    {"SELECT Name FROM Artist a WHERE EXISTS (SELECT * FROM Album al WHERE al.ArtistId = a.ArtistId AND al.Title LIKE 'B%') "
     "ORDER BY Name", nullptr, true},
    {"SELECT Name FROM Artist a WHERE NOT EXISTS (SELECT * FROM Album al WHERE al.ArtistId = a.ArtistId) ORDER BY Name", nullptr, true},
    // FROM forms, aliases, quoted aliases.
    {"SELECT * FROM (Genre)", nullptr, false, SQLite | MariaDB},
    {"SELECT Name FROM ((Genre))", nullptr, false, SQLite | MariaDB},
    {"SELECT t.\"Name\" FROM Track t ORDER BY t.TrackId", nullptr, true, SQLite},
    {"SELECT Genre.Title FROM Album Genre ORDER BY Genre.AlbumId", nullptr, true},
    {"SELECT Name AS \"1\" FROM Genre ORDER BY GenreId", nullptr, true, SQLite | Postgres},
    {"SELECT d.\"Unit Price\", d.Quantity FROM \"Order Details\" d ORDER BY d.\"order\", d.\"Order ID\"", nullptr, true,
     SQLite | Postgres},
    {"SELECT x.Name FROM (SELECT Name FROM Genre) x", "derived table"},
    {"SELECT Name FROM Genre UNION SELECT Name FROM Artist", "UNION"},
    {"WITH g AS (SELECT * FROM Genre) SELECT * FROM g", "WITH"},
    // Literal items and GROUP BY positions.
    {"SELECT 2 FROM Genre GROUP BY 1", "constant"},
    {"SELECT 2 AS two, Name FROM Genre ORDER BY 2", nullptr, true},
    // Names as the database resolves them; items no table has stay.
    {"SELECT Region, COUNT(ID) AS N FROM Customers GROUP BY Region", nullptr, false, SQLite | Postgres},
    {"SELECT Customers.Name FROM CUSTOMERS ORDER BY Customers.ID", nullptr, true, SQLite | Postgres},
    {"SELECT Name, 'fixed' AS kind, 42 FROM Genre ORDER BY GenreId", nullptr, true},
    {"SELECT UPPER(Name) AS Name FROM Genre ORDER BY Name", nullptr, true},
    // Quoted names with blanks, a reserved word as a name, and dates with times.
    {"SELECT d.\"Re gion\", SUM(d.\"Unit Price\") AS Total FROM \"Order Details\" d GROUP BY d.\"Re gion\" "
     "HAVING (SUM(d.\"Unit Price\") > 1) ORDER BY SUM(d.\"Unit Price\") DESC", nullptr, true, SQLite | Postgres},
    {"SELECT d.\"order\", COUNT(*) AS \"count\" FROM \"Order Details\" d GROUP BY d.\"order\" ORDER BY d.\"order\"", nullptr, true,
     SQLite | Postgres},
    {"SELECT d.\"Unit Price\", i.Total FROM \"Order Details\" d, Invoice i WHERE d.\"Order ID\" = i.InvoiceId "
     "ORDER BY d.\"Order ID\", d.\"order\"", nullptr, true, SQLite | Postgres},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate >= '2021-02-11' AND InvoiceDate < '2021-03-06' ORDER BY InvoiceId", nullptr, true},
    {"SELECT InvoiceId, InvoiceDate FROM Invoice WHERE InvoiceDate = '2021-02-11 23:59:59'"},
    {"SELECT BillingCountry, MAX(InvoiceDate) AS latest FROM Invoice GROUP BY BillingCountry"},
    // Criteria text: LIKE with ESCAPE.
    {"SELECT Body FROM Note WHERE Body LIKE '%!%%' ESCAPE '!' ORDER BY NoteId", nullptr, true},
    {"SELECT Body FROM Note WHERE Body NOT LIKE '%!_%' ESCAPE '!' ORDER BY NoteId", nullptr, true},
    // Operators of several characters, typed with and without blanks.
    {"SELECT Name FROM Genre WHERE GenreId != 2 ORDER BY GenreId", nullptr, true},
    {"SELECT Name FROM Genre WHERE GenreId == 2", nullptr, false, SQLite},
    {"SELECT Name FROM Genre WHERE GenreId<>2 AND GenreId>=1 AND GenreId<=3 ORDER BY GenreId", nullptr, true},
    {"SELECT Name FROM Genre WHERE Name || 'x' = 'Rockx'", nullptr, false, SQLite | Postgres},
    {"SELECT Name || '!' AS loud FROM Genre ORDER BY GenreId", nullptr, true, SQLite | Postgres},
    {"SELECT Name FROM Genre WHERE GenreId = 1 || GenreId = 3 ORDER BY GenreId", nullptr, true, SQLite | MariaDB},
    {"SELECT Name FROM Genre WHERE GenreId > 1 && GenreId < 4 ORDER BY GenreId", nullptr, true, MariaDB},
    {"SELECT Name FROM Track WHERE Composer <=> NULL ORDER BY TrackId", nullptr, true, MariaDB},
    {"SELECT Name FROM Track WHERE Composer<=>'F. Baltes' ORDER BY TrackId", nullptr, true, MariaDB},
    {"SELECT DocId FROM Doc WHERE Data ->> 'kind' = 'album' ORDER BY DocId", nullptr, true, SQLite | Postgres},
    {"SELECT DocId, Data->'n' AS n FROM Doc ORDER BY DocId", nullptr, true, SQLite | Postgres},
    {"SELECT DocId FROM Doc WHERE (Data#>'{a,b}') IS NOT NULL", nullptr, false, Postgres},
    {"SELECT DocId FROM Doc WHERE Tags @> ARRAY['b'] ORDER BY DocId", nullptr, true, Postgres},
    {"SELECT DocId FROM Doc WHERE Tags<@ARRAY['a', 'b', 'c'] ORDER BY DocId", nullptr, true, Postgres},
    // A subscript ends at the "]" that closes it in code, not at one inside a literal or a comment.
    {"SELECT DocId, Tags[length(']')] AS first FROM Doc WHERE Tags[1 /* ] */] = 'a' ORDER BY DocId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE GenreId = '3'::int", nullptr, false, Postgres},
    {"SELECT Name FROM Artist WHERE Name ~* '^a' ORDER BY Name", nullptr, true, Postgres},
    {"SELECT Name FROM Artist WHERE Name !~ '^A' ORDER BY Name", nullptr, true, Postgres},
    // A literal holding a line break keeps it, CR LF, LF or an empty line alike.
    {"SELECT NoteId FROM Note WHERE Body = 'line one\r\nline two'"},
    {"SELECT NoteId FROM Note WHERE Body = 'line one\nline two'"},
    {"SELECT TrackId, 'a\nb' AS v FROM Track WHERE AlbumId = 1"},
    {"SELECT TrackId, 'a\r\n\r\nb' AS v, 'c\rd' AS w FROM Track WHERE AlbumId = 1"},
    {"SELECT Name -- it's a comment\n, 'x\ny' AS v FROM Genre WHERE GenreId = 1"},
    // Typed literals and what follows a value: each keeps its meaning.
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate > '2021-03-06' - INTERVAL 1 MONTH ORDER BY InvoiceId", nullptr, true, MariaDB},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate > TIMESTAMP '2021-03-06 00:00:00' - INTERVAL '1 month' ORDER BY InvoiceId",
     nullptr, true, Postgres},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate >= DATE '2021-02-11' ORDER BY InvoiceId", nullptr, true, Postgres | MariaDB},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate < TIMESTAMP '2021-02-11 23:59:59' ORDER BY InvoiceId", nullptr, true,
     Postgres | MariaDB},
    {"SELECT NoteId FROM Note WHERE Posted = '2021-01-31 23:59:59.5'", nullptr, false, Postgres | MariaDB},
    {"SELECT Name FROM Genre WHERE Name = N'Rock'", nullptr, false, Postgres | MariaDB},
    {"SELECT Name FROM Genre WHERE Name = _utf8mb4'Rock'", nullptr, false, MariaDB},
    {"SELECT Name FROM Genre WHERE Name = X'526F636B'", nullptr, false, MariaDB},
    {"SELECT Name FROM Genre WHERE Name = 0x526F636B", nullptr, false, MariaDB},
    {"SELECT Body FROM Note WHERE Body = 'rock' COLLATE utf8mb4_bin", nullptr, false, MariaDB},
    {"SELECT Body FROM Note WHERE Body = 'rock' COLLATE NOCASE ORDER BY NoteId", nullptr, true, SQLite},
    {"SELECT Name FROM Genre WHERE Name = _utf8mb4 'Rock'", "a word it would read as a value", false, MariaDB},
    {"SELECT Name FROM Artist WHERE Name REGEXP '^A'", "operator REGEXP", false, MariaDB},
    {"SELECT Name FROM Artist WHERE Name NOT REGEXP '^A'", "operator NOT REGEXP", false, kMariaDB},
    {"SELECT Name FROM Artist WHERE Name NOT RLIKE '^A'", "operator NOT RLIKE", false, kMariaDB},
    {"SELECT Name FROM Artist WHERE Name ~ '^A'", "operator ~", false, Postgres},
    // Double quotes as the database reads them: a text on MariaDB, a name elsewhere.
    {"SELECT Name FROM Genre WHERE Name = \"Rock\"", nullptr, false, MariaDB},
    {"SELECT \"Name\" FROM Genre ORDER BY GenreId", nullptr, true, SQLite | kMariaDB},
    {"SELECT Name AS n FROM Genre ORDER BY \"n\" DESC", nullptr, true, SQLite | Postgres | MariaDBAnsi},
    {"SELECT \"Name\", TrackId FROM Track ORDER BY TrackId", nullptr, true, SQLite | kMariaDB},
    {"SELECT Name, COUNT(*) AS \"n\" FROM Genre GROUP BY Name ORDER BY \"n\", Name", nullptr, true, SQLite | MariaDBAnsi},
    {"SELECT Name AS \"Genre Name\", GenreId \"Id\" FROM Genre ORDER BY GenreId", nullptr, true},
    // Functions in criteria are written directly before their brackets.
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate < NOW() ORDER BY InvoiceId", nullptr, true, Postgres | MariaDB},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate < CURDATE() ORDER BY InvoiceId", nullptr, true, MariaDB},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate < CURRENT_TIMESTAMP ORDER BY InvoiceId", nullptr, true},
    {"SELECT Name FROM Genre WHERE SUBSTRING(Name, 1, 1) = 'R'", nullptr, false, Postgres | MariaDB},
    {"SELECT Name FROM Genre WHERE Name = SUBSTRING('Rockabilly', 1, 4)", nullptr, false, Postgres | MariaDB},
    {"SELECT Name FROM Track WHERE Milliseconds > CAST('300000' AS INTEGER) ORDER BY TrackId", nullptr, true, SQLite | Postgres},
    {"SELECT InvoiceId FROM Invoice WHERE InvoiceDate > DATE_ADD('2021-01-03', INTERVAL 1 DAY) ORDER BY InvoiceId", nullptr, true,
     MariaDB},
    {"SELECT BillingCountry FROM Invoice GROUP BY BillingCountry HAVING COUNT(*) > (SELECT COUNT(*) FROM Genre) / 2"},
    {"SELECT BillingCountry FROM Invoice GROUP BY BillingCountry HAVING MAX(InvoiceDate) < NOW() AND SUM(Total) > COUNT(*) * 2",
     nullptr, false, Postgres | MariaDB},
    {"SELECT Name FROM Genre WHERE UPPER(Name) = UPPER('rock') OR LOWER(Name) LIKE CONCAT('j', '%')", nullptr, false,
     Postgres | MariaDB},
    {"SELECT \"nothing\" FROM Genre", nullptr, false, SQLite | MariaDB},
    // HAVING that mixes aggregates and grouping keys, on aliases, on columns not grouped.
    {"SELECT BillingCountry FROM Invoice GROUP BY BillingCountry HAVING COUNT(*) > 1 OR BillingCountry = 'Brazil'"},
    {"SELECT BillingCountry, COUNT(*) AS n FROM Invoice GROUP BY BillingCountry "
     "HAVING (COUNT(*) > 1 AND BillingCountry <> 'Norway') OR BillingCountry IS NULL"},
    {"SELECT BillingCountry FROM Invoice GROUP BY BillingCountry HAVING BillingCountry = 'Norway' OR SUM(Total) < 1"},
    {"SELECT ar.ArtistId, COUNT(*) FROM Album al RIGHT JOIN Artist ar ON al.ArtistId = ar.ArtistId GROUP BY ar.ArtistId "
     "HAVING COUNT(*) = 1"},
    {"SELECT g.Name, COUNT(*) AS n FROM Genre g INNER JOIN Track t ON t.GenreId = g.GenreId GROUP BY g.Name "
     "HAVING COUNT(*) >= 2 ORDER BY COUNT(*) DESC, g.Name", nullptr, true},
    {"SELECT BillingCountry, SUM(Total) AS Total FROM Invoice GROUP BY BillingCountry HAVING Total > 5", "both an output alias and a column",
     false, SQLite | MariaDB},
    {"SELECT BillingCountry, SUM(Total) AS Total FROM Invoice GROUP BY BillingCountry HAVING SUM(Total) > 5"},
    {"SELECT BillingCountry FROM Invoice HAVING BillingCountry = 'Norway'", "not grouped", false, MariaDB},
    {"SELECT BillingCountry, COUNT(*) FROM Invoice GROUP BY BillingCountry HAVING Total > 5", "not grouped", false, SQLite},
    {"SELECT COUNT(*) FROM Invoice HAVING COUNT(*) > 1"},
    {"SELECT BillingCountry, COUNT(*) FROM Invoice WHERE BillingCountry <> 'Norway' GROUP BY BillingCountry HAVING COUNT(*) > 1"},
    // Sorting by a name another output column uses as its alias.
    {"SELECT Name AS Track, Composer AS Name FROM Track ORDER BY Track", nullptr, true},
    {"SELECT GenreId AS j, TrackId AS GenreId FROM Track ORDER BY 1, 2", nullptr, true},
    {"SELECT Name AS Composer, Composer AS Name FROM Track ORDER BY Composer, Name", nullptr, true},
    // Sorting by position: an item that repeats, an expression holding a collation, a name
    // qualified with its schema.
    {"SELECT Name, Name, GenreId * 2 AS Twice FROM Genre ORDER BY 2 DESC, 3", nullptr, true},
    {"SELECT Body, Body = 'rock' COLLATE NOCASE FROM Note ORDER BY 2 DESC, NoteId", nullptr, true, SQLite},
    {"SELECT Body, Body = 'rock' COLLATE utf8mb4_bin FROM Note ORDER BY 2 DESC, NoteId", nullptr, true, MariaDB},
    {"SELECT {schema}.Track.Name, Composer FROM {schema}.Track ORDER BY 1 DESC, {schema}.Track.TrackId", nullptr, true,
     SQLite | MariaDB},
    // Aliases that are keywords.
    {"SELECT Name FROM Genre AS LEFT ORDER BY GenreId", nullptr, true, SQLite},
    {"SELECT Name AS \"order\" FROM Genre ORDER BY GenreId", nullptr, true, SQLite | Postgres},
    // Incomplete text and names the designer cannot show.
    {"SELECT Name FROM Artist WHERE", "empty WHERE", false, 0},
    {"SELECT Name FROM Artist WHERE ORDER BY Name", "empty WHERE", false, 0},
    {"SELECT BillingCountry FROM Invoice GROUP BY", "empty GROUP BY", false, 0},
    {"SELECT BillingCountry FROM Invoice GROUP BY BillingCountry HAVING", "empty HAVING", false, 0},
    {"SELECT Name FROM Artist ORDER BY", "empty ORDER BY", false, 0},
    {"SELECT * FROM a.b.c", "a.b.c", false, 0},
    {"SELECT Name FROM Artist WHERE Name =", "comparison without its value", false, 0},
    // A join the dialect cannot write.
    {"SELECT g.Name, t.Name FROM Genre g FULL OUTER JOIN Track t ON t.GenreId = g.GenreId", "FULL", false, SQLite | Postgres,
     SQLSyntaxGeneric},
    {"SELECT g.Name, t.Name FROM Genre g FULL OUTER JOIN Track t ON t.GenreId = g.GenreId", "FULL", false, SQLite | Postgres,
     SQLSyntaxOracle},
    // Refusals name what the designer cannot show.
    {"SELECT Name FROM Artist LIMIT 1 + 1", "row limit", false, SQLite | Postgres},
    {"SELECT Name FROM Artist LIMIT (SELECT 1)", "row limit", false, SQLite | Postgres},
    {"SELECT Name FROM Artist LIMIT", "LIMIT", false, 0},
    {"SELECT Name FROM Artist WHERE Name ILIKE 'a%'", "ILIKE", false, Postgres},
    {"SELECT Name FROM Artist WHERE Name GLOB 'A*'", "GLOB", false, SQLite},
    {"SELECT t.Name FROM Track t JOIN Genre g ON t.GenreId = g.GenreId AND g.GenreId IN (1, 3) ORDER BY t.TrackId", nullptr, true},
    {"SELECT a.Name, t.Name FROM Artist a LEFT JOIN (Album al JOIN Track t ON t.AlbumId = al.AlbumId) ON al.ArtistId = a.ArtistId",
     "bracketed group of joins"},
    {"SELECT t.a FROM Genre AS t(a, b)", "list of column aliases", false, Postgres},
    {"SELECT a.Name, g.Name FROM Artist a LEFT JOIN Genre g", "without ON", false, 0},
    {"SELECT a.Name, g.Name FROM Artist a CROSS JOIN Genre g ORDER BY a.ArtistId, g.GenreId", nullptr, true},
    {"SELECT * FROM Genre JOIN Artist", nullptr, false, SQLite | MariaDB},
    {"SELECT a.Name, g.Name FROM Artist a CROSS JOIN Genre g ON g.GenreId = a.ArtistId", "CROSS join with ON", false, MariaDB},
    {"SELECT * FROM left", "keyword", false, 0},
    // MariaDB's own forms.
    {"SELECT SQL_NO_CACHE Name FROM Genre", "SQL_NO_CACHE", false, MariaDB},
    {"SELECT SQL_CALC_FOUND_ROWS Name FROM Genre", "SQL_CALC_FOUND_ROWS", false, MariaDB},
    {"SELECT STRAIGHT_JOIN t.Name FROM Track t, Genre g WHERE t.GenreId = g.GenreId", "STRAIGHT_JOIN", false, MariaDB},
    {"SELECT Name AS 'Track' FROM Track ORDER BY TrackId", nullptr, true, SQLite | MariaDB},
    {"SELECT Track.Name FROM {schema}.Track ORDER BY Track.TrackId", nullptr, true},
    {"SELECT {schema}.Track.Name FROM {schema}.Track ORDER BY {schema}.Track.TrackId", nullptr, true, SQLite | MariaDB},
    {"SELECT Name FROM Track USE INDEX (PRIMARY) ORDER BY TrackId", "index hint", false, MariaDB},
    {"SELECT Name FROM Genre # the names\nORDER BY GenreId", nullptr, true, MariaDB},
    // A backslash-escaped quote where the session reads backslash escapes: read and written back.
    {"SELECT Name FROM Artist WHERE Name LIKE '%\\'%' OR Name = 'AC/DC' ORDER BY ArtistId", nullptr, true, kMariaDB},
    {"SELECT person_id FROM person WHERE name = 'O\\'Brien' OR name = 'Guns N\\' Roses' ORDER BY person_id", nullptr, true,
     kMariaDB},
    // MariaDB's executable comments hold SQL the server runs; elsewhere they are comments.
    {"SELECT COUNT(*) AS n FROM Track /*! WHERE AlbumId = 1 */", "executable comment", false, kAll, -1, kMariaDB},
    {"SELECT COUNT(*) AS n FROM Track /*M! WHERE AlbumId = 1 */", "executable comment", false, kAll, -1, kMariaDB},
    {"SELECT COUNT(*) AS n FROM Track /*!50001 WHERE AlbumId = 1 */", "executable comment", false, kAll, -1, kMariaDB},
    {"SELECT Name FROM Track WHERE GenreId = 1 /*! AND AlbumId = 4 */ ORDER BY TrackId", "executable comment", true, kAll, -1,
     kMariaDB},
    // "--" starts a comment on MariaDB only when a blank or a line break follows.
    {"SELECT Name FROM Track WHERE AlbumId = 2 --1\nORDER BY TrackId", nullptr, true},
    {"SELECT Name FROM Track WHERE AlbumId = 4 --\tand the rest\nORDER BY TrackId", nullptr, true},
    {"SELECT Name FROM Track WHERE AlbumId = 4 --", nullptr, false},
    // PostgreSQL's dollar quotes, E'' texts with backslash escapes and nested comments.
    {"SELECT $$a;b$$ AS x, Name FROM Genre ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE Name = $q$Rock$q$ OR Name = $$Jazz$$ ORDER BY GenreId", "a word it would read as a value", true,
     Postgres, -1, SQLite}, // a parameter to SQLite
    {"SELECT $q$'$q$ AS a, Name FROM Genre ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name AS a$b$, GenreId FROM Genre ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE Name <> E'it\\'s; --' ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE Name = e'Ro\\x63k' ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE GenreId > 1 /* a /* b */ ; c */ ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE Name = $$x$$; SELECT 2; --$$", "second statement", false, 0},
    {"SELECT Name FROM Genre WHERE Name = $$'$$; SELECT 2; --'", "second statement", false, 0, -1, Postgres},
    {"SELECT Name FROM Genre WHERE Name = E'\\'; SELECT 2; --'", "second statement", false, Postgres, -1, SQLite},
    {"SELECT Name, E'a\nb\\n' AS v FROM Genre WHERE GenreId = 1", nullptr, false, Postgres},
    // A nested comment left open: PostgreSQL refuses the text, so the designer does too.
    {"SELECT 1 /* /* */ AS x; DELETE FROM victim; /* */", "a comment that is never closed", false, 0, -1, Postgres},
    // A quoted alias keeps its spelling where the database folds bare names.
    {"SELECT Name AS \"ArtistName\", ArtistId AS \"Id\" FROM Artist ORDER BY ArtistId", nullptr, true, kAll, -1, kAll, true},
    {"SELECT Name AS ArtistName, ArtistId AS id FROM Artist ORDER BY ArtistId", nullptr, true, kAll, -1, kAll, true},
    {"SELECT COUNT(*) AS \"Tracks\" FROM Track GROUP BY GenreId ORDER BY \"Tracks\"", nullptr, true, SQLite | Postgres | MariaDBAnsi,
     -1, kAll, true},
    // Forms the writer would get wrong: refused by name, or written as the database reads them.
    {"SELECT DISTINCT ON (GenreId) GenreId, Name FROM Track ORDER BY GenreId, TrackId", "DISTINCT ON", false, Postgres},
    {"SELECT 1 + 1 AS two"},
    {"SELECT 'x' AS a, 2"},
    {"SELECT `Name` FROM `Track` ORDER BY `TrackId`", nullptr, true, SQLite | kMariaDB},
    {"SELECT d.`Unit Price`, `d`.Quantity FROM `Order Details` d ORDER BY d.`order`, d.`Order ID`", nullptr, true, SQLite | kMariaDB},
    // Refusals name their part; what the designer can show is read.
    {"SELECT Name FROM Track WHERE Composer IS DISTINCT FROM 'F. Baltes'", "IS DISTINCT FROM", false, SQLite | Postgres},
    {"SELECT Name FROM Track WHERE Composer IS NOT DISTINCT FROM 'F. Baltes'", "IS NOT DISTINCT FROM", false, SQLite | Postgres},
    {"SELECT t.Name FROM Track t STRAIGHT_JOIN Genre g ON t.GenreId = g.GenreId", "STRAIGHT_JOIN", false, kMariaDB},
    {"SELECT GROUP_CONCAT(Name ORDER BY Name SEPARATOR ', ') AS names FROM Genre", nullptr, false, kMariaDB},
    {"SELECT GenreId, GROUP_CONCAT(Name SEPARATOR '; ') FROM Track GROUP BY GenreId ORDER BY GenreId", nullptr, true, kMariaDB},
    {"SELECT GenreId, GROUP_CONCAT(Name ORDER BY TrackId DESC SEPARATOR ', ') AS names FROM Track GROUP BY GenreId ORDER BY GenreId",
     nullptr, true, kMariaDB},
    {"(SELECT Name FROM Genre ORDER BY GenreId) LIMIT 1", "a statement in brackets", false, Postgres | kMariaDB},
    {"SELECT * FROM (Genre AS Genre) AS t", "a second alias for a bracketed table", false, SQLite},
    {"SELECT Name FROM Track WHERE (Composer IS DISTINCT FROM 'F. Baltes') ORDER BY TrackId", "IS DISTINCT FROM", true, SQLite | Postgres},
    {"SELECT Name FROM Genre; ;", "empty statement", false, SQLite | Postgres},
    {"SELECT Name FROM Genre ORDER BY GenreId FETCH FIRST 3 ROWS ONLY", "FETCH", false, Postgres | kMariaDB},
    {"SELECT MemberId FROM Member WHERE Active ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active OR MemberId = 2 ORDER BY MemberId", nullptr, true},
    {"SELECT Name FROM Genre WHERE TRUE ORDER BY GenreId", nullptr, true},
    {"SELECT Name FROM Genre WHERE TRUE AND GenreId > 2 ORDER BY GenreId", nullptr, true},
    {"SELECT Body FROM Note WHERE Body LIKE '%\\_%' ORDER BY NoteId", nullptr, true},
    {"SELECT Body FROM Note WHERE Body NOT LIKE '%\\%%' ORDER BY NoteId", nullptr, true},
    // Clauses the grid has no place for are refused by name, wherever they stand.
    {"SELECT InvoiceId, SUM(Total) OVER w AS s FROM Invoice WHERE CustomerId = 1 WINDOW w AS (ORDER BY InvoiceId)", "WINDOW clause",
     false, SQLite | Postgres},
    {"SELECT i.InvoiceId, SUM(i.Total) OVER w AS s FROM Invoice i JOIN customers c ON c.id = i.CustomerId WINDOW w AS (ORDER BY i.InvoiceId)",
     "WINDOW clause", false, SQLite | Postgres},
    {"SELECT InvoiceId, SUM(Total) OVER w AS s FROM Invoice WINDOW w AS (ORDER BY InvoiceId)", "WINDOW clause", false,
     SQLite | Postgres},
    {"SELECT Name FROM Genre WHERE GenreId = 1 FOR UPDATE", "row lock (FOR UPDATE)", false, Postgres | kMariaDB},
    {"SELECT g.Name FROM Genre g JOIN Track t ON t.GenreId = g.GenreId FOR SHARE", "row lock (FOR SHARE)", false, Postgres},
    {"SELECT Name FROM Genre ORDER BY GenreId FOR UPDATE NOWAIT", "row lock (FOR UPDATE)", false, Postgres | kMariaDB},
    {"SELECT Name FROM Genre WHERE GenreId = 1 LOCK IN SHARE MODE", "LOCK IN SHARE MODE", false, kMariaDB},
    {"SELECT Name FROM ONLY Genre ORDER BY GenreId", "ONLY", true, Postgres},
    {"SELECT g.Name FROM Track t JOIN ONLY Genre g ON g.GenreId = t.GenreId", "ONLY", false, Postgres},
    // "Genre *" reads the table with the tables that inherit from it, as the bare name does.
    {"SELECT Name FROM Genre * ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT g.Name FROM Genre * g JOIN Track t ON t.GenreId = g.GenreId ORDER BY t.TrackId", nullptr, true, Postgres},
    // Words after a table name that choose how its rows are read are refused by name.
    {"SELECT Name FROM Genre TABLESAMPLE SYSTEM (100)", "TABLESAMPLE", false, Postgres},
    {"SELECT g.Name FROM Genre AS g TABLESAMPLE BERNOULLI (100) REPEATABLE (7)", "TABLESAMPLE", false, Postgres},
    {"SELECT Name FROM Genre NOT INDEXED ORDER BY GenreId", "NOT INDEXED", true, SQLite},
    {"SELECT t.Name FROM Track AS t NOT INDEXED WHERE t.GenreId = 1", "NOT INDEXED", false, SQLite},
    {"SELECT Name FROM Genre INDEXED BY genre_name", "INDEXED BY", false, 0, -1, SQLite},
    {"SELECT Genre.Name FROM Genre PARTITION (p0)", "choice of partitions", false, 0, -1, kMariaDB},
    {"SELECT g.Name FROM Genre PARTITION (p0, p1) AS g", "choice of partitions", false, 0, -1, kMariaDB},
    // A backslash escapes a quote on MariaDB: ESCAPE '\' leaves the text open there.
    {"SELECT Body FROM Note WHERE Body LIKE '%!_%' ESCAPE '\\' ORDER BY NoteId",
     "a text that is never closed (a backslash before a quote escapes it here)", true, 0, -1, kMariaDB},
    {"SELECT Name FROM Genre WHERE Name = 'Rock", "a text that is never closed", false, 0},
    // TRUE and FALSE compared with a boolean column are the language's truth values.
    {"SELECT MemberId FROM Member WHERE Active = false ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active = TRUE OR MemberId = 3 ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active <> FALSE ORDER BY MemberId", nullptr, true},
    // A PostgreSQL literal continued after a line break is one literal; MariaDB joins the two
    // texts too, wherever they stand.
    {"SELECT ArtistId FROM Artist WHERE Name = 'AC/'\n'DC'", nullptr, false, Postgres | kMariaDB},
    {"SELECT ArtistId FROM Artist WHERE Name = 'AC/' -- the band\n  'DC' OR ArtistId = 4 ORDER BY ArtistId", nullptr, true,
     Postgres | kMariaDB},
    // A name written with Unicode escapes.
    {"SELECT Name AS U&\"d\\0061ta\" FROM Genre ORDER BY GenreId", nullptr, true, Postgres},
    {"SELECT Name FROM Genre WHERE Name = U&'R\\006Fck'", nullptr, false, Postgres},
    // A lone CR ends a "--" comment on PostgreSQL only: there the WHERE counts, elsewhere it is
    // part of the comment.
    {"SELECT ArtistId, Name FROM Artist -- all artists\rWHERE ArtistId < 3 ORDER BY ArtistId", nullptr, true},
    // A comment that never ends: PostgreSQL and MariaDB refuse the text, SQLite ends it with the text.
    {"SELECT Name FROM Genre ORDER BY GenreId /* unclosed", "never closed", true, 0, -1, Postgres | kMariaDB},
    // Joins on two columns whose second equality crosses the names keep both conditions, in
    // JOIN and in WHERE form, between two tables and within one.
    {"SELECT s.id, p.id AS pid FROM Seat s JOIN Place p ON p.x = s.y AND p.y = s.x ORDER BY s.id, p.id", nullptr, true},
    {"SELECT s.id, p.id AS pid FROM Seat s LEFT JOIN Place p ON p.x = s.y AND p.y = s.x ORDER BY s.id, p.id", nullptr, true},
    {"SELECT s.id, p.id AS pid FROM Seat s, Place p WHERE p.x = s.y AND p.y = s.x ORDER BY s.id, p.id", nullptr, true},
    {"SELECT s.id, p.id AS pid FROM Seat s JOIN Place p ON p.x = s.x AND p.y = s.y AND p.x = s.y ORDER BY s.id, p.id", nullptr,
     true},
    {"SELECT p.id, q.id AS qid FROM Seat p JOIN Seat q ON q.x = p.y AND q.y = p.x ORDER BY p.id, q.id", nullptr, true},
    {"SELECT p.id, q.id AS qid FROM Seat p, Seat q WHERE q.x = p.y AND q.y = p.x ORDER BY p.id, q.id", nullptr, true},
    // Constants inside a bracketed expression compared with a boolean column keep the type they
    // were typed in: they are values of that expression, not of the column.
    {"SELECT MemberId FROM Member WHERE Active = (10 > 9) AND MemberId < 4 ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active = (2 = 2.0) ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active = (MemberId * 1.5 > 2) ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active = (MemberId = 1.0) ORDER BY MemberId", nullptr, true},
    {"SELECT MemberId FROM Member WHERE Active <> (MemberId - 1 >= 2) OR Active IN (TRUE) ORDER BY MemberId", nullptr, true},
};

// The rows of a statement as text, in the order they come; nullopt (with the reason) when the
// server refuses it.
inline std::optional<QStringList> rowsOf(ado::Connection &cn, const QString &sql, QString &error, QStringList *names = nullptr)
{
    try {
        ado::Recordset rs;
        rs.open(sql, cn);
        if (names) {
            names->clear();
            for (int i = 0; i < rs.fields().count(); ++i)
                *names << rs.fields().item(i).name();
        }
        QStringList rows;
        for (; !rs.eof(); rs.moveNext()) {
            QStringList cells;
            for (int i = 0; i < rs.fields().count(); ++i) {
                const Variant v = rs.field(i);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    } catch (const ComError &e) {
        error = e.description();
        return std::nullopt;
    }
}

// The dialect a query window writes for a provider that is none of SQL Server, Oracle, Access.
inline int syntaxForServer() { return SQLSyntaxStandard; }

// A designer with its SQL pane on the connection.
struct Designer
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;
    explicit Designer(const QString &connection)
    {
        pane = new dvSQLPane(&window);
        designer.setSQLPane(pane);
        designer.Connect(Variant(connection));
        pane->setSQLSyntax(syntaxForServer());
    }
    QString written() const { return SqlWriter(const_cast<dvDelvane *>(&designer)).BuildSQLStatement(); }
};

// The schema (on MariaDB the database) that holds the fixture's tables, for "{schema}" in a
// statement.
inline QString schemaOf(Server server, ado::Connection &cn)
{
    if (server == SQLite)
        return QStringLiteral("main");
    QString error;
    const std::optional<QStringList> rows =
        rowsOf(cn, server & kMariaDB ? QStringLiteral("SELECT DATABASE()") : QStringLiteral("SELECT current_schema()"), error);
    return rows && !rows->isEmpty() ? rows->first() : QString();
}

// The server's name in the counts a run prints.
inline const char *serverName(Server server)
{
    switch (server) {
    case SQLite: return "SQLite";
    case Postgres: return "PostgreSQL";
    case MariaDB: return "MariaDB";
    case MariaDBAnsi: return "MariaDB ANSI_QUOTES";
    case MariaDBNoBackslash: return "MariaDB NO_BACKSLASH_ESCAPES";
    case MariaDBAnsiMode: return "MariaDB ANSI";
    case MariaDBOracle: return "MariaDB ORACLE";
    }
    return "?";
}

inline void checkStatements(Server server, const QString &connection, std::span<const Statement> statements = kStatements)
{
    // What the run found, printed at its end: of the statements typed into the designer, those
    // read back with the database's rows and those refused in words.
    struct Counts
    {
        const char *server;
        int read = 0, refused = 0, typed = 0;
        ~Counts() { std::printf("round-trip statements on %s: %d typed, %d read with the typed rows, %d refused in words\n", server, typed, read, refused); }
    } counts{serverName(server)};
    Designer d(connection);
    ado::Connection &cn = d.designer.Connection();
    // The database's own answer to the typed text, from a second session on the same connection
    // (the same sql_mode), one the designer never touches.
    ado::Connection own;
    own.open(connection);
    const QString schema = schemaOf(server, own);
    for (const Statement &s : statements) {
        const QString typed = QString::fromUtf8(s.sql).replace(QStringLiteral("{schema}"), schema);
        SCOPED_TRACE(typed.toStdString());
        if (s.otherStatementOn & server)
            continue;
        QString error;
        const std::optional<QStringList> expected = rowsOf(own, typed, error);
        if (!expected) {
            // The server's own parser refuses the text: nothing for the designer to keep, unless
            // no server takes it (incomplete text), which the designer must refuse by name too.
            if (s.runsOn & server)
                ADD_FAILURE() << "the fixture's server refuses the typed text: " << error.toStdString();
            if (!s.refusal || s.runsOn != 0 || !(s.refusedOn & server))
                continue;
        }
        ++counts.typed;
        d.pane->setSQLSyntax(s.syntax >= 0 ? s.syntax : syntaxForServer());
        // A previous design that a refusal must leave in place. The text the last case typed (kept
        // where it was refused) is the user's: it is cleared, as the user would, before the host
        // reads its own statement beside it.
        d.pane->textBox()->clear();
        d.pane->ParseSQLStatement(QStringLiteral("SELECT Name FROM Genre WHERE GenreId = 1"));
        const QString previous = d.written();
        d.pane->textBox()->setPlainText(typed);
        // The box holds no CR: a text with one reaches the designer as a host passes it.
        const QString read = typed.contains(QLatin1Char('\r')) ? typed : d.pane->SQLStatement();
        QString refusal;
        try {
            d.pane->ParseSQLStatement(read);
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ErrorParsingText);
            refusal = e.description();
        }
        if (s.refusal && (s.refusedOn & server)) {
            EXPECT_TRUE(refusal.contains(QLatin1String(s.refusal), Qt::CaseInsensitive))
                << "expected a refusal naming \"" << s.refusal << "\", got \"" << refusal.toStdString() << "\"\n"
                << d.pane->SQLStatement().toStdString();
            EXPECT_EQ(d.pane->SQLStatement(), typed);
            EXPECT_EQ(d.written(), previous);
            counts.refused += refusal.isEmpty() ? 0 : 1;
            continue;
        }
        if (!refusal.isEmpty()) {
            ADD_FAILURE() << "refused: " << refusal.toStdString();
            continue;
        }
        const QString written = d.pane->SQLStatement();
        QStringList typedNames, writtenNames;
        if (s.named)
            rowsOf(own, typed, error, &typedNames);
        const std::optional<QStringList> got = rowsOf(cn, written, error, &writtenNames);
        if (!got) {
            ADD_FAILURE() << "the written text does not run: " << error.toStdString() << "\n" << written.toStdString();
            continue;
        }
        QStringList want = *expected, have = *got;
        if (!s.ordered) {
            want.sort();
            have.sort();
        }
        EXPECT_EQ(have, want) << written.toStdString();
        counts.read += have == want ? 1 : 0;
        if (s.named) {
            EXPECT_EQ(writtenNames, typedNames) << "the result columns' names\n" << written.toStdString();
        }
        try {
            d.pane->ParseSQLStatement(written);
            EXPECT_EQ(d.pane->SQLStatement(), written);
        } catch (const ComError &e) {
            ADD_FAILURE() << "the written text is refused: " << e.description().toStdString() << "\n" << written.toStdString();
        }
        // Saved and opened again, the design writes the same statement, byte for byte (the
        // pane shows every line break as CR LF, so the writer's own text is compared).
        const QString design = d.written();
        QString saved;
        d.designer.SaveQuery(saved, true);
        d.designer.Grid()->ClearRows();
        d.designer.Entities()->Clear();
        d.designer.setConnectOnLoad(false);
        try {
            d.designer.LoadQuery(saved, true);
            EXPECT_EQ(d.written(), design) << "after saving and loading";
            const std::optional<QStringList> reopened = rowsOf(cn, d.written(), error);
            QStringList again = reopened.value_or(QStringList{error});
            if (!s.ordered)
                again.sort();
            EXPECT_EQ(again, want) << "after saving and loading";
        } catch (const ComError &e) {
            ADD_FAILURE() << "the saved design does not load: " << e.description().toStdString();
        }
    }
}

// Criteria typed into the cell of the person table's name column: on the servers of `on`, what the
// cell then shows (null: the text is refused as unreadable, as the database would refuse it) and
// the ids of the rows the written statement returns.
struct Criterion
{
    const char *typed;
    int on;
    const char *cell;
    const char *ids = "";
};

constexpr int kBackslashEscapes = MariaDB | MariaDBAnsi | MariaDBAnsiMode | MariaDBOracle;
constexpr int kStandardTexts = SQLite | Postgres | MariaDBNoBackslash;

inline const Criterion kCriteria[] = {
    {"= 'O''Brien'", kBackslashEscapes | kStandardTexts, "= 'O''Brien'", "1"},
    // A backslash-escaped quote stays inside the literal where the database reads it so...
    {"= 'O\\'Brien'", kBackslashEscapes, "= 'O\\'Brien'", "1"},
    {"LIKE 'O\\'%'", kBackslashEscapes, "LIKE 'O\\'%'", "1"},
    {"in ('O\\'Brien', 'it\\'s')", kBackslashEscapes, "IN ('O\\'Brien', 'it\\'s')", "1,3"},
    {"= 'O\\\\'", kBackslashEscapes, "= 'O\\\\'", "2"},
    // ... and ends it where a backslash is an ordinary sign.
    {"= 'O\\'Brien'", kStandardTexts, nullptr},
    {"LIKE 'O\\'%'", kStandardTexts, nullptr},
    {"= 'O\\'", kStandardTexts, "= 'O\\'", "2"},
    {"in ('O\\', 'it''s')", kStandardTexts, "IN ('O\\', 'it''s')", "2,3"},
    {"= 'O\\'", kBackslashEscapes, nullptr},
    {"in ('O\\', 'it''s')", kBackslashEscapes, nullptr},
    // MariaDB's double-quoted texts, written in single quotes with the same meaning.
    {"= \"it\\'s\"", MariaDB, "= 'it\\'s'", "3"},
    {"= \"O\\\"", MariaDBNoBackslash, "= 'O\\'", "2"},
    {"= \"O\\\"", MariaDB, nullptr},
    // Comments typed in the cell, with quotes in them: passed over as the database passes them over.
    {"= 'O''Brien' -- it's", kBackslashEscapes | kStandardTexts, "= 'O''Brien'", "1"},
    {"= 'Brien' /* it's */ OR = 'it''s'", kBackslashEscapes | kStandardTexts, "= 'Brien' OR  = 'it''s'", "3,4"},
    {"= 'Brien' /* it's", kBackslashEscapes | kStandardTexts, nullptr},
};

// Types each criterion of kCriteria into the grid's criteria cell of person.name as the grid does,
// and runs the statement the designer then writes.
inline void checkCriteria(Server server, const QString &connection)
{
    Designer d(connection);
    ado::Connection &cn = d.designer.Connection();
    dvEntity *person = d.designer.AddTable(QStringLiteral("person"));
    ASSERT_NE(person, nullptr);
    const dvEntityItem *name = person->Items()->Item(Variant(QStringLiteral("name")));
    ASSERT_NE(name, nullptr) << "the column was not read";
    int dataType = -1;
    QString prefix, suffix;
    CriteriaTypeOf(&d.designer, name, dataType, prefix, suffix);
    for (const Criterion &c : kCriteria) {
        if (!(c.on & server))
            continue;
        SCOPED_TRACE(c.typed);
        QString cell;
        try {
            cell = ParseCriteria(&d.designer, QString::fromUtf8(c.typed), dataType, prefix, suffix, QString(), QString(),
                                 QString());
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ErrorParsingText);
            EXPECT_EQ(c.cell, nullptr) << "refused: " << e.description().toStdString();
            continue;
        }
        if (!c.cell) {
            ADD_FAILURE() << "read as " << cell.toStdString();
            continue;
        }
        EXPECT_EQ(cell, QString::fromUtf8(c.cell));
        GridRow id{QStringLiteral("person_id"), person->Caption()};
        id.sortType = QStringLiteral("Ascending");
        id.sortOrder = 1;
        GridRow value{QStringLiteral("name"), person->Caption(), false};
        value.criteria = {cell};
        setRows(d.designer, {id, value});
        const QString written = d.written();
        QString error;
        const std::optional<QStringList> ids = rowsOf(cn, written, error);
        EXPECT_EQ(ids.value_or(QStringList{error}).join(QLatin1Char(',')), QString::fromUtf8(c.ids)) << written.toStdString();
    }
}

// A database of the test's own on a server, dropped again at the end.
struct ServerDatabase
{
    ado::Connection admin;
    QString name, connection, drop;
    ServerDatabase(const QString &server, bool postgres)
    {
        name = QStringLiteral("kavo_roundtrip_%1").arg(QCoreApplication::applicationPid());
        admin.open(server);
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        admin.execute(QStringLiteral("CREATE DATABASE ") + name);
        drop = QStringLiteral("DROP DATABASE IF EXISTS ") + name + (postgres ? QStringLiteral(" WITH (FORCE)") : QString());
        connection = withDatabase(server, name);
    }
    ~ServerDatabase()
    {
        try {
            admin.execute(drop);
        } catch (const ComError &) {
            // Clean-up only: the private server goes with the test run.
        }
    }
};

inline void fill(const QString &connection, Server server)
{
    ado::Connection cn;
    cn.open(connection);
    for (const QString &statement : fixture(server))
        cn.execute(statement);
    cn.close();
}

} // namespace roundtrip
