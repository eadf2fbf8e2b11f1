// Telling whether a place in a SQL text stands in code or inside a quoted literal, a quoted name
// or a comment, as each database reads the text.
#include "platform/ado/SqlText.h"

#include <gtest/gtest.h>

using ado::SqlDialect;

namespace {

// Whether the place stands in code as the database reads the text; for AnyDatabase, whether any
// of the databases could read it as code.
bool placeStandsInCode(const QString &sql, qsizetype at, SqlDialect dialect, const ado::SessionQuoting &session)
{
    if (dialect != SqlDialect::AnyDatabase)
        return ado::SqlText(sql, ado::SqlReader(dialect, session)).standsInCode(at);
    for (const ado::SqlReader &reader : ado::SqlReader::everyDatabase())
        if (ado::SqlText(sql, reader).standsInCode(at))
            return true;
    return false;
}

bool placeStandsInCode(const QString &sql, qsizetype at, SqlDialect dialect)
{
    return placeStandsInCode(sql, at, dialect, ado::defaultQuoting(dialect));
}

} // namespace

TEST(SourceTextPlaces, APlaceInsideAQuotedPartOrACommentIsNoCode)
{
    struct Case
    {
        const char *sql; // the place is the end of the text
        SqlDialect dialect;
        const char *sqlMode; // MariaDB only; nullptr for the database's default quoting
        bool inCode;
    };
    const Case cases[] = {
        {"SELECT a FROM t", SqlDialect::SQLite, nullptr, true},
        {"SELECT length('a", SqlDialect::SQLite, nullptr, false},
        {"SELECT length('a')", SqlDialect::SQLite, nullptr, true},
        {"SELECT 'it''s", SqlDialect::SQLite, nullptr, false},
        {"SELECT 'it'''", SqlDialect::SQLite, nullptr, true},
        {"SELECT \"odd name", SqlDialect::SQLite, nullptr, false},
        {"SELECT [odd name", SqlDialect::SQLite, nullptr, false},
        {"SELECT `odd name", SqlDialect::SQLite, nullptr, false},
        {"SELECT a -- all", SqlDialect::SQLite, nullptr, false},
        {"SELECT a -- all\n", SqlDialect::SQLite, nullptr, true},
        {"SELECT a /* note", SqlDialect::SQLite, nullptr, false},
        {"SELECT a /* note */", SqlDialect::SQLite, nullptr, true},
        {"SELECT 'a\\' ", SqlDialect::SQLite, nullptr, true},
        {"", SqlDialect::SQLite, nullptr, true},
        // PostgreSQL: dollar quotes, E'' texts with backslash escapes, nested comments, a
        // comment ended by a lone CR.
        {"SELECT $$a", SqlDialect::PostgreSQL, nullptr, false},
        {"SELECT $t$a$$ b", SqlDialect::PostgreSQL, nullptr, false},
        {"SELECT $t$a$t$", SqlDialect::PostgreSQL, nullptr, true},
        {"SELECT E'a\\' ", SqlDialect::PostgreSQL, nullptr, false},
        {"SELECT 'a\\' ", SqlDialect::PostgreSQL, nullptr, true},
        {"SELECT a /* x /* y */ z", SqlDialect::PostgreSQL, nullptr, false},
        {"SELECT a /* x /* y */ z */", SqlDialect::PostgreSQL, nullptr, true},
        {"SELECT a -- all\r", SqlDialect::PostgreSQL, nullptr, true},
        {"SELECT \"odd name", SqlDialect::PostgreSQL, nullptr, false},
        // MariaDB: backslash escapes and "..." texts unless the mode says otherwise, "#"
        // comments, "--" a comment only before a blank, executable comments run.
        {"SELECT 'a\\' ", SqlDialect::MariaDB, nullptr, false},
        {"SELECT 'a\\' ", SqlDialect::MariaDB, "NO_BACKSLASH_ESCAPES", true},
        {"SELECT \"a\\\" ", SqlDialect::MariaDB, nullptr, false},
        {"SELECT \"a\\\" ", SqlDialect::MariaDB, "ANSI_QUOTES", true},
        {"SELECT a # note", SqlDialect::MariaDB, nullptr, false},
        {"SELECT a --note", SqlDialect::MariaDB, nullptr, true},
        {"SELECT a -- note", SqlDialect::MariaDB, nullptr, false},
        {"SELECT a /*! STRAIGHT_JOIN", SqlDialect::MariaDB, nullptr, true},
        {"SELECT a /* STRAIGHT_JOIN", SqlDialect::MariaDB, nullptr, false},
    };
    for (const Case &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(sql.toStdString() + (c.sqlMode ? std::string(" / ") + c.sqlMode : std::string()));
        const bool inCode = c.sqlMode
                                ? placeStandsInCode(sql, sql.size(), c.dialect, ado::mysqlQuoting(QString::fromUtf8(c.sqlMode)))
                                : placeStandsInCode(sql, sql.size(), c.dialect);
        EXPECT_EQ(inCode, c.inCode);
    }
}

// The place may stand anywhere in the text: only what comes before it counts.
TEST(SourceTextPlaces, OnlyTheTextBeforeThePlaceCounts)
{
    const QString sql = QStringLiteral("SELECT a FROM t WHERE note = 'x GROUP BY y' GROUP BY a");
    const qsizetype inLiteral = sql.indexOf(QLatin1String(" GROUP BY "));
    const qsizetype inCode = sql.lastIndexOf(QLatin1String(" GROUP BY "));
    for (const SqlDialect dialect : {SqlDialect::SQLite, SqlDialect::PostgreSQL, SqlDialect::MariaDB}) {
        SCOPED_TRACE(int(dialect));
        EXPECT_FALSE(placeStandsInCode(sql, inLiteral, dialect));
        EXPECT_TRUE(placeStandsInCode(sql, inCode, dialect));
        EXPECT_TRUE(placeStandsInCode(sql, 0, dialect));
        EXPECT_TRUE(placeStandsInCode(sql, sql.size() + 5, dialect));
    }
}
