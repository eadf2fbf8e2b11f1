// Saved queries of every shape a database accepts (UNION, UNION ALL, LIMIT and OFFSET with and
// without ORDER BY, a sub-query in FROM, LIMIT after WHERE, a window function in the select
// list) over a small fixture, with the searches their list pages are tried with and the rows each
// search keeps; shared by the tests of the ASP and the ASP.NET list pages.
#pragma once

#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/support/RawRows.h"

#include <QStringList>

#include <functional>

namespace shapes {

// The statements that make the fixture; "%1" stands for the owner prefix.
inline QStringList statements(FixtureDatabase database)
{
    QStringList out;
    if (database == FixtureDatabase::Postgres)
        out << "CREATE SCHEMA shop";
    out << "CREATE TABLE %1tracks (id INTEGER PRIMARY KEY, name VARCHAR(20), genre INTEGER, ms INTEGER)"
        << "CREATE TABLE %1customers (id INTEGER PRIMARY KEY, first VARCHAR(10), last VARCHAR(20))"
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
        customers << QStringLiteral("(%1, 'C%2', '%3')").arg(i).arg(i, 2, 10, QLatin1Char('0')).arg(i % 4 == 0 ? "Johnson" : "Smith");
    for (int i = 1; i <= 6; ++i)
        employees << QStringLiteral("(%1, 'E%2', '%3')").arg(i).arg(i, 2, 10, QLatin1Char('0')).arg(i % 2 ? "Dawson" : "Smith");
    out << QStringLiteral("INSERT INTO %1customers VALUES ") + customers.join(QStringLiteral(", "))
        << QStringLiteral("INSERT INTO %1employees VALUES ") + employees.join(QStringLiteral(", "));
    return out;
}

// A saved query of one shape: its name, its statement ("%1" for the owner prefix), and whether its
// own order is total (a list then shows its rows in that order).
struct Shape
{
    const char *name;
    const char *statement;
    bool ordered;

    QString text(const QString &owner) const { return QString::fromUtf8(statement).replace(QLatin1String("%1"), owner); }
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
    const QString name = QString::fromUtf8(shape.name);
    QList<Search> out{{"no search", QString(), QString(), [](const QStringList &) { return true; }}};
    if (name == QLatin1String("Everyone")) {
        out << Search{"field", "last", "ohns", cellHas(1, "ohns")} << Search{"keyword", QString(), "aws", cellHas(1, "aws")};
    } else if (name == QLatin1String("All Lasts")) {
        out << Search{"field", "last", "mit", cellHas(0, "mit")} << Search{"keyword", QString(), "ohns", cellHas(0, "ohns")};
    } else {
        const int nameCell = name == QLatin1String("Ranked") ? 0 : 1;
        out << Search{"field", "name", "Ball", cellHas(nameCell, "Ball")}
            << Search{"keyword", QString(), "ong", cellHas(nameCell, "ong")};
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
inline void saveAll(UIDataLayer &data, const QString &owner)
{
    for (const Shape &shape : all) {
        data.SetTableQuery(QStringLiteral("Main"), QString::fromUtf8(shape.name),
                           QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=") + shape.text(owner)
                               + QStringLiteral("\r\nEnd SQLData\r\n"));
        data.SetSelectedTable(QStringLiteral("Main"), QString::fromUtf8(shape.name), true);
    }
}

} // namespace shapes
