// Saved queries of every shape a database accepts (UNION, UNION ALL, LIMIT and OFFSET with and
// without ORDER BY, a sub-query in FROM, LIMIT after WHERE, a window function in the select
// list, an order by columns or expressions it does not list, a WITH list, output names that are
// other source columns' names) over a small fixture, with the searches their list pages are tried
// with and the rows each search keeps; shared by the tests of the ASP and the ASP.NET list pages.
#pragma once

#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/support/RawRows.h"

#include "platform/com/LineBreakEscape.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace shapes {

// The statements that make the fixture; "%1" stands for the owner prefix.
inline QStringList statements(FixtureDatabase database)
{
    QStringList out;
    if (database == FixtureDatabase::Postgres)
        out << "CREATE SCHEMA shop";
    out << "CREATE TABLE %1tracks (id INTEGER PRIMARY KEY, name VARCHAR(20), genre INTEGER, ms INTEGER)"
        << "CREATE TABLE %1customers (id INTEGER PRIMARY KEY, first VARCHAR(10), last VARCHAR(20), state VARCHAR(2))"
        << "CREATE TABLE %1employees (id INTEGER PRIMARY KEY, first VARCHAR(10), last VARCHAR(20))";
    // Forty tracks, every fifth a ballad, their lengths with many ties.
    QStringList tracks;
    for (int i = 1; i <= 40; ++i)
        tracks << QStringLiteral("(%1, '%2 %3', %4, %5)")
                      .arg(i)
                      .arg(i % 5 == 0 ? QStringLiteral("Ballad") : QStringLiteral("Song"))
                      .arg(i, 2, 10, QLatin1Char('0'))
                      .arg(i % 3)
                      .arg(1000 * ((i * 7) % 11));
    out << QStringLiteral("INSERT INTO %1tracks VALUES ") + tracks.join(QStringLiteral(", "));
    QStringList customers, employees;
    for (int i = 1; i <= 15; ++i)
        customers << QStringLiteral("(%1, 'C%2', '%3', %4)")
                         .arg(i)
                         .arg(i, 2, 10, QLatin1Char('0'))
                         .arg(i % 4 == 0 ? "Johnson" : "Smith")
                         .arg(i % 3 == 0 ? "NULL" : i % 2 ? "'NY'" : "'CA'");
    for (int i = 1; i <= 6; ++i)
        employees << QStringLiteral("(%1, 'E%2', '%3')").arg(i).arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? "Dawson" : "Smith");
    out << QStringLiteral("INSERT INTO %1customers VALUES ") + customers.join(QStringLiteral(", "))
        << QStringLiteral("INSERT INTO %1employees VALUES ") + employees.join(QStringLiteral(", "));
    return out;
}

// A saved query of one shape: its name, its statement ("%1" for the owner prefix, "%q" and "%Q" for
// the database's quotes around a name, "%c" for a collation clause of the database, "%j" for the
// name as json where the database has a json type without LIKE, "%<" and "%>" for PostgreSQL's
// USING < and USING > where ASC and DESC elsewhere, "%a" for an output name that SQLite and MariaDB
// read in an ORDER BY expression, where PostgreSQL reads the table's column, "%!" and "%/" for the
// marks of a comment MariaDB runs, where nothing elsewhere), whether its
// own order is total (a list then shows its rows in that order), and the column its searches try
// (the place of its cell, the text a field search and a keyword search look for).
struct Shape
{
    const char *name;
    const char *statement;
    bool ordered;
    const char *field = "name";
    int cell = 1;
    const char *fieldText = "Ball";
    const char *keywordText = "ong";

    QString text(const QString &owner, FixtureDatabase database) const
    {
        const bool mariadb = database == FixtureDatabase::Mariadb, sqlite = database == FixtureDatabase::Sqlite;
        return QString::fromUtf8(statement)
            .replace(QLatin1String("%1"), owner)
            .replace(QLatin1String("%q"), mariadb ? QStringLiteral("`") : sqlite ? QStringLiteral("[") : QStringLiteral("\""))
            .replace(QLatin1String("%Q"), mariadb ? QStringLiteral("`") : sqlite ? QStringLiteral("]") : QStringLiteral("\""))
            .replace(QLatin1String("%j"), database == FixtureDatabase::Postgres ? QStringLiteral("to_json(name)") : QStringLiteral("name"))
            .replace(QLatin1String("%<"), database == FixtureDatabase::Postgres ? QStringLiteral(" USING <") : QStringLiteral(" ASC"))
            .replace(QLatin1String("%>"), database == FixtureDatabase::Postgres ? QStringLiteral(" USING >") : QStringLiteral(" DESC"))
            .replace(QLatin1String("%a"), database == FixtureDatabase::Postgres ? QStringLiteral("ms") : QStringLiteral("amount"))
            .replace(QLatin1String("%!"), mariadb ? QStringLiteral("/*!") : QString())
            .replace(QLatin1String("%/"), mariadb ? QStringLiteral("*/") : QString())
            .replace(QLatin1String("%c"), mariadb  ? QString()
                                          : sqlite ? QStringLiteral(" COLLATE NOCASE")
                                                   : QStringLiteral(" COLLATE \"C\""));
    }
    // The name its pages are named after.
    QString pageName() const { return QString::fromUtf8(name).remove(QLatin1Char(' ')); }
};

inline const Shape all[] = {
    {"Everyone", "SELECT first, last, 'customer' AS kind FROM %1customers UNION SELECT first, last, 'employee' FROM %1employees",
     false},
    {"All Lasts", "SELECT last FROM %1customers UNION ALL SELECT last FROM %1employees", false},
    {"Window Slice", "SELECT id, name, ms FROM %1tracks ORDER BY ms, id LIMIT 25 OFFSET 5", true},
    {"First Thirty", "SELECT id, name, ms FROM %1tracks LIMIT 30", false},
    {"Long Genre One", "SELECT t.id, t.name FROM (SELECT id, name, ms FROM %1tracks WHERE genre = 1) t WHERE t.ms > 3000",
     false},
    {"Genre Two", "SELECT id, name FROM %1tracks WHERE genre = 2 LIMIT 12", false},
    {"Ranked", "SELECT name, ms, ROW_NUMBER() OVER (ORDER BY ms DESC, id) AS rn FROM %1tracks", false},
    // Ordered by what they do not list, in every form the databases take.
    {"By Id Unlisted", "SELECT first, last FROM %1customers ORDER BY id DESC", true, "last", 1, "ohns", "C1"},
    {"Lower Names", "SELECT name, ms FROM %1tracks ORDER BY lower(name)", true, "name", 0},
    {"States Nulls Last", "SELECT first, COALESCE(state, '-') AS st FROM %1customers ORDER BY state IS NULL, state, id", true,
     "first", 0, "C1", "C0"},
    {"Minutes", "SELECT name, ms FROM %1tracks ORDER BY ms / 3000 DESC, name", true, "name", 0},
    {"Top Ten", "SELECT name FROM %1tracks ORDER BY id DESC LIMIT 10", true, "name", 0},
    {"Quoted Id", "SELECT name FROM %1tracks ORDER BY %qid%Q DESC", true, "name", 0},
    {"Collated", "SELECT name, ms FROM %1tracks ORDER BY name%c DESC", true, "name", 0},
    {"Genre Sums", "SELECT genre, MAX(name) AS top_name FROM %1tracks GROUP BY genre ORDER BY SUM(ms) DESC", true, "top_name",
     1, "39", "38"},
    // A column the database cannot compare with LIKE but by its text.
    {"Json Names", "SELECT id, name, %j AS js FROM %1tracks WHERE genre = 1", false},
    // Output names that other source columns have, and the main statement after a WITH list.
    {"Swapped", "SELECT id, name AS genre, genre AS name FROM %1tracks ORDER BY name, id", true, "genre", 1},
    {"Genre Counts",
     "WITH g AS (SELECT genre, COUNT(*) AS total FROM %1tracks GROUP BY genre) SELECT t.id, t.name, g.total FROM %1tracks t "
     "JOIN g ON g.genre = t.genre ORDER BY g.total DESC, t.id",
     true},
    // Line comments before ORDER BY (the item listed or not), before LIMIT, after FROM and at the
    // end, with LF and CR LF.
    {"Note Before Order", "SELECT id, name FROM %1tracks WHERE id < 30 -- note\nORDER BY id DESC", true},
    {"Note Before Order CRLF", "SELECT name FROM %1tracks WHERE id < 30 -- note\r\nORDER BY ms DESC, id", true, "name", 0},
    {"Note Before Limit", "SELECT id, name FROM %1tracks ORDER BY ms, id -- note\r\nLIMIT 12", true},
    {"Note After From", "SELECT name, ms FROM %1tracks -- note\nWHERE genre = 1 ORDER BY ms DESC, name", true, "name", 0},
    {"Note At End", "SELECT id, name FROM %1tracks ORDER BY name DESC -- note", true},
    // An order item that differs from a listed column only in a literal's case is another order.
    {"Literal Case",
     "SELECT id, name, CASE WHEN name = 'Song 02' THEN 'a' ELSE 'b' END AS k FROM %1tracks "
     "ORDER BY CASE WHEN name = 'song 02' THEN 'a' ELSE 'b' END, id",
     true},
    // PostgreSQL's USING, over a listed column and over one it does not list.
    {"Using Listed", "SELECT id, name, ms AS length FROM %1tracks ORDER BY length%>, id%<", true},
    {"Using Unlisted", "SELECT name FROM %1tracks ORDER BY ms%>, id%>", true, "name", 0},
    // Expressions over output names: one only the output has, one the table has too (which is meant).
    {"Over Output Name", "SELECT name, ms * 2 AS amount FROM %1tracks ORDER BY -%a, id", true, "name", 0},
    {"Over Table Name", "SELECT id, name, -ms AS ms FROM %1tracks ORDER BY ms + 1 DESC, id", true},
    // Output names written bare in signs beyond ASCII and in Japanese, ordered by their name.
    {"Numbered", "SELECT id AS №, name FROM %1tracks ORDER BY № DESC", true},
    {"Degrees", "SELECT name, ms AS ℃ FROM %1tracks WHERE id < 25 ORDER BY ℃, name", true, "name", 0},
    {"Numbered One", "SELECT id AS №1, name FROM %1tracks ORDER BY №1", true},
    {"Japanese", "SELECT id, name, genre AS 分類 FROM %1tracks ORDER BY 分類 DESC, id", true},
    // An order in a comment MariaDB runs, the order written plainly elsewhere.
    {"Ordered In Comment", "SELECT id, name FROM %1tracks WHERE id < 15 %! ORDER BY id DESC %/", true},
};

// A search of a list page: a field's search (field set) or a keyword search (field empty), or
// none (text empty), and which of the query's rows it keeps (their cells as the database's client
// gives them).
struct Search
{
    const char *label;
    QString field;
    QString text;
    std::function<bool(const QStringList &)> keeps;
};

// The searches a shape's list is tried with: none, a field search on a text column, and a keyword
// search, each keeping a part of the rows (in any case the databases compare in: no row holds the
// searched text in another case).
inline QList<Search> searchesOf(const Shape &shape)
{
    const auto cellHas = [](int cell, const QString &part) {
        return [cell, part](const QStringList &row) { return row.value(cell).contains(part); };
    };
    const auto anyCellHas = [](const QString &part) {
        return [part](const QStringList &row) {
            return std::any_of(row.begin(), row.end(), [&](const QString &cell) { return cell.contains(part); });
        };
    };
    const QString name = QString::fromUtf8(shape.name);
    QList<Search> out{{"no search", QString(), QString(), [](const QStringList &) { return true; }}};
    if (name == QLatin1String("Everyone")) {
        out << Search{"field", "last", "ohns", cellHas(1, "ohns")} << Search{"keyword", QString(), "aws", cellHas(1, "aws")};
    } else if (name == QLatin1String("All Lasts")) {
        out << Search{"field", "last", "mit", cellHas(0, "mit")} << Search{"keyword", QString(), "ohns", cellHas(0, "ohns")};
    } else {
        const int nameCell = name == QLatin1String("Ranked") ? 0 : shape.cell;
        const QString fieldText = QString::fromUtf8(shape.fieldText), keywordText = QString::fromUtf8(shape.keywordText);
        out << Search{"field", QString::fromUtf8(shape.field), fieldText, cellHas(nameCell, fieldText)}
            << Search{"keyword", QString(), keywordText, anyCellHas(keywordText)};
    }
    return out;
}

// The rows of a statement as the database's own client returns them, "a|b|c" each.
inline QStringList clientRows(FixtureDatabase database, const ExtractedFixture &fixture, const QString &sql)
{
    return database == FixtureDatabase::Sqlite ? rawSqliteRows(fixture.folder.filePath(QStringLiteral("fixture.db")), sql)
                                               : rawOdbcRows(fixture.connectionString, sql);
}

// The rows of the query that the search keeps, in the query's order.
inline QStringList keptRows(const QStringList &rows, const Search &search)
{
    QStringList out;
    for (const QString &row : rows) {
        if (search.keeps(row.split(QLatin1Char('|'))))
            out << row;
    }
    return out;
}

// Saves each shape as a saved query of connection "Main" and selects it.
inline void saveAll(UIDataLayer &data, const QString &owner, FixtureDatabase database)
{
    for (const Shape &shape : all) {
        // A statement of several lines is stored with its line breaks escaped, as the designer does.
        const QString text = shape.text(owner, database);
        const bool lines = text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
        data.SetTableQuery(QStringLiteral("Main"), QString::fromUtf8(shape.name),
                           QStringLiteral("[Query]\r\nBegin SQLData\r\n")
                               + (lines ? QStringLiteral("SQLStatement:escaped=") + escapeLineBreaks(text)
                                        : QStringLiteral("SQLStatement=") + text)
                               + QStringLiteral("\r\nEnd SQLData\r\n"));
        data.SetSelectedTable(QStringLiteral("Main"), QString::fromUtf8(shape.name), true);
    }
}

} // namespace shapes
