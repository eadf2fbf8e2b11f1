// Saved queries whose text must reach their list pages as saved: grave accents (quoted names and
// texts holding one), line comments with clauses after them (before ORDER BY, LIMIT, WHERE) and at
// the end, a tab and two blanks inside literals, a form feed between clauses and a vertical tab in
// a comment. Each is saved in the form the
// query designer writes; shared by the tests of the ASP and the ASP.NET list pages.
#pragma once

#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/support/RawRows.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/QuerySql.h"

#include <QStringList>

namespace savedtexts {

// The statements that make the fixture; "%1" stands for the owner prefix.
inline QStringList statements(FixtureDatabase database)
{
    QStringList out;
    if (database == FixtureDatabase::Postgres)
        out << "CREATE SCHEMA shop";
    out << "CREATE TABLE %1invoice (id INTEGER PRIMARY KEY, billing_country VARCHAR(20))"
        << "CREATE TABLE %1customer (id INTEGER PRIMARY KEY, first_name VARCHAR(20), last_name VARCHAR(20))"
        << "CREATE TABLE %1codes (id INTEGER PRIMARY KEY, code VARCHAR(10))"
        << "CREATE TABLE %1genre (id INTEGER PRIMARY KEY, name VARCHAR(20))"
        << "CREATE TABLE %1track (id INTEGER PRIMARY KEY, name VARCHAR(20), composer VARCHAR(20))";
    // Six countries, each with another number of invoices (6, 5, … 1): 21 invoices.
    const QStringList countries = {"USA", "Canada", "France", "Brazil", "Germany", "India"};
    QStringList invoices;
    int id = 0;
    for (int c = 0; c < countries.size(); ++c)
        for (int n = 0; n < 6 - c; ++n)
            invoices << QStringLiteral("(%1, '%2')").arg(++id).arg(countries[c]);
    out << QStringLiteral("INSERT INTO %1invoice VALUES ") + invoices.join(QStringLiteral(", "));
    out << "INSERT INTO %1customer VALUES (1, 'Ann', 'Lee'), (2, 'Bo', 'Ray'), (3, 'Cy', 'Moe')"
        << "INSERT INTO %1codes VALUES (1, 'ASM'), (2, 'BAS'), (3, 'COB')";
    QStringList genres;
    for (int g = 1; g <= 10; ++g)
        genres << QStringLiteral("(%1, 'Genre %2')").arg(g).arg(g, 2, 10, QLatin1Char('0'));
    out << QStringLiteral("INSERT INTO %1genre VALUES ") + genres.join(QStringLiteral(", "));
    // Composers told apart only by their blanks and tabs.
    out << "INSERT INTO %1track VALUES (1, 'T01', 'Ann  Lee'), (2, 'T02', 'Ann Lee'), (3, 'T03', 'Bo' || CHAR(9) || 'Ray'), "
           "(4, 'T04', 'Bo Ray'), (5, 'T05', 'Cy   Moe')";
    if (database == FixtureDatabase::Mariadb)
        out.last().replace(QLatin1String("'Bo' || CHAR(9) || 'Ray'"), QLatin1String("CONCAT('Bo', CHAR(9), 'Ray')"));
    else if (database == FixtureDatabase::Postgres)
        out.last().replace(QLatin1String("CHAR(9)"), QLatin1String("CHR(9)"));
    return out;
}

// A saved query: its name, its text as typed ("%1" for the owner prefix) and the number of rows
// the database returns for it (in its own order where ordered is set).
struct Query
{
    const char *name;
    QString statement;
    int rows;
    bool ordered;

    QString text(const QString &owner) const { return QString(statement).replace(QLatin1String("%1"), owner); }
    QString pageName() const { return QString::fromUtf8(name).remove(QLatin1Char(' ')); }
};

// The queries for the database: grave accents where the database reads them (MariaDB quotes
// names with them, SQLite takes them too), and the texts of every database.
inline QList<Query> queries(FixtureDatabase database)
{
    QList<Query> out;
    if (database != FixtureDatabase::Postgres) {
        out << Query{"Countries", "SELECT billing_country, COUNT(*) FROM %1invoice GROUP BY billing_country ORDER BY 2 DESC", 6,
                     true}
            << Query{"Named", "SELECT c.first_name AS `first name`, c.last_name AS `Last-Name` FROM %1customer c ORDER BY `first name`",
                     3,
                     true};
    }
    out << Query{"Coded",
                 database == FixtureDatabase::Mariadb ? "SELECT id, CONCAT('`', code, '`') AS shown FROM %1codes ORDER BY id"
                                                      : "SELECT id, '`' || code || '`' AS shown FROM %1codes ORDER BY id",
                 3, true}
        << Query{"Noted", "SELECT name FROM %1genre -- a note\v\r\nWHERE id < 6\r\nORDER BY name", 5, true}
        << Query{"Spaced",
                 "SELECT id, name FROM %1track\r\nWHERE composer LIKE '%  %'\tOR composer LIKE '%\t%'\f\r\n\r\nORDER BY id", 3,
                 true}
        // Line comments before ORDER BY (the item listed or not), before LIMIT, after FROM and at
        // the end, with LF and CR LF.
        << Query{"Note Order", "SELECT id, name FROM %1genre WHERE id < 4 -- note\nORDER BY id DESC", 3, true}
        << Query{"Note Order CRLF", "SELECT name FROM %1genre WHERE id < 5 -- note\r\nORDER BY id DESC", 4, true}
        << Query{"Note Limit", "SELECT name FROM %1genre ORDER BY id DESC -- note\r\nLIMIT 4", 4, true}
        << Query{"Note From", "SELECT name FROM %1genre -- note\nWHERE id > 7 ORDER BY name DESC", 3, true}
        << Query{"Note End", "SELECT name FROM %1genre WHERE id > 8 ORDER BY id DESC -- note", 2, true};
    return out;
}

// The text the query designer saves for the statement.
inline QString designerSavedText(const QString &statement)
{
    dvDelvane designer;
    designer.Sql()->setStatement(statement);
    QString text;
    designer.SaveQuery(text, true);
    return text;
}

// Saves each query as the designer saves it, as a saved query of connection "Main", and selects it.
inline void saveAll(UIDataLayer &data, FixtureDatabase database, const QString &owner)
{
    for (const Query &query : queries(database)) {
        data.SetTableQuery(QStringLiteral("Main"), QString::fromUtf8(query.name), designerSavedText(query.text(owner)));
        data.SetSelectedTable(QStringLiteral("Main"), QString::fromUtf8(query.name), true);
    }
}

// The rows of a statement as the database's own client returns them, "a|b" each.
inline QStringList clientRows(FixtureDatabase database, const ExtractedFixture &fixture, const QString &sql)
{
    return database == FixtureDatabase::Sqlite ? rawSqliteRows(fixture.folder.filePath(QStringLiteral("fixture.db")), sql)
                                               : rawOdbcRows(fixture.connectionString, sql);
}

} // namespace savedtexts
