// Telling a text of one statement from one that holds a second statement, as any of the
// databases could read its quotes and comments.
#include "platform/ado/SourceText.h"
#include "platform/ado/StatementWords.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The answer of one database's reading, its session quoting as given or its default.
bool several(const char *sql, ado::SqlDialect dialect, std::optional<ado::SessionQuoting> quoting = std::nullopt)
{
    const QString text = QString::fromUtf8(sql);
    if (dialect == ado::SqlDialect::AnyDatabase)
        return ado::anyReadingHoldsSeveralStatements(text);
    return ado::StatementWords(text, ado::SqlReader(dialect, quoting ? *quoting : ado::defaultQuoting(dialect)))
        .holdsSeveralStatements();
}

} // namespace

TEST(SourceText, ASecondStatementIsFoundHoweverTheDatabaseReadsQuotesAndComments)
{
    struct Case { const char *sql; bool several; };
    const Case cases[] = {
        {"", false},
        {";", false},
        {"SELECT 1", false},
        {"SELECT 1;", false},
        {"SELECT 1 ;  ; \r\n -- done\n /* end */ ;", false},
        {"SELECT ';' FROM t", false},
        {"SELECT 'it''s; fine' FROM t", false},
        {"SELECT \"a;b\", \"q\"\";\" FROM t", false},
        {"SELECT `a;b`, `q``;` FROM t", false},
        {"SELECT 1 -- ; DELETE FROM victim", false},
        {"SELECT 1 -- ; DELETE FROM victim\n;", false},
        {"SELECT 1 /* ; DELETE FROM victim */", false},
        {"SELECT 1; DELETE FROM victim", true},
        {"SELECT 1 AS x FROM plain; DELETE FROM victim; SELECT 1, id FROM plain", true},
        {";; SELECT 1; SELECT 2", true},
        {"SELECT 1;\n-- a comment\nDELETE FROM victim", true},
        {"SELECT 1;/**/DELETE FROM victim", true},
        // A backslash escapes the quote on MariaDB only; either reading finds the second statement.
        {"SELECT 'a\\'; DELETE FROM victim; -- '", true},
        {"SELECT 'a\\''; DELETE FROM victim; -- '", true},
        {"SELECT \"a\\\"; DELETE FROM victim; -- \"", true},
        // "#" comments, "--" without a blank and executable comments are MariaDB's own.
        {"SELECT 1 # ; DELETE FROM victim", true},
        {"SELECT 1--1; DELETE FROM victim", true},
        {"SELECT 1 /*!; DELETE FROM victim */", true},
        {"SELECT 1 /*M!100000 ; DELETE FROM victim */", true},
        // PostgreSQL nests comments and has dollar quotes; SQLite has brackets.
        {"SELECT 1 /* /* */ ; DELETE FROM victim; -- */", true},
        {"SELECT 1 /* /* */ */ ; DELETE FROM victim", true},
        {"SELECT $a$ ; DELETE FROM victim; $a$", true},
        {"SELECT [x ; DELETE FROM victim; --]", true},
        // Refused, though the database of that quoting reads one statement: another reads two.
        {"SELECT $$;$$", true},
        {"SELECT [a;b] FROM t", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ado::anyReadingHoldsSeveralStatements(QString::fromUtf8(c.sql)), c.several);
    }
}

TEST(SourceText, EachDatabaseReadsItsOwnQuotesAndComments)
{
    using ado::SqlDialect;
    struct Case { const char *sql; SqlDialect dialect; bool several; };
    const Case cases[] = {
        {"SELECT [a;b] FROM (SELECT 1 AS [a;b])", SqlDialect::SQLite, false},
        {"SELECT [a;b] FROM (SELECT 1 AS [a;b])", SqlDialect::PostgreSQL, true},
        {"SELECT [a;b] FROM (SELECT 1 AS [a;b])", SqlDialect::AnyDatabase, true},
        {"SELECT $$a;b$$", SqlDialect::PostgreSQL, false},
        {"SELECT 1 /* a /* b */ ; c */", SqlDialect::PostgreSQL, false},
        {"SELECT 1 /* a /* b */ ; c */", SqlDialect::SQLite, true},
        {"SELECT 'a\\'; b'", SqlDialect::MariaDB, false},
        {"SELECT 'a\\'; b'", SqlDialect::SQLite, true},
        {"SELECT 1 /*! ; DELETE FROM victim */", SqlDialect::MariaDB, true},
        {"SELECT 1 # ; DELETE FROM victim", SqlDialect::MariaDB, false},
        {"SELECT 1 --1; DELETE FROM victim", SqlDialect::MariaDB, true},
        {"SELECT 1; DELETE FROM victim", SqlDialect::SQLite, true},
        // A "$" inside a name opens no dollar quote; E'...' takes backslash escapes.
        {"SELECT $q$'$q$ AS a$b$ ; DELETE FROM victim; -- $b$ '", SqlDialect::PostgreSQL, true},
        {"SELECT E'\\''; DELETE FROM victim; --'", SqlDialect::PostgreSQL, true},
        {"SELECT E'a\\';b' AS s FROM actor WHERE actor_id < 3", SqlDialect::PostgreSQL, false},
        {"SELECT e'\\' ; DELETE FROM victim; -- '", SqlDialect::PostgreSQL, false},
        {"SELECT 1 AS te'\\' ; DELETE FROM victim; -- '", SqlDialect::PostgreSQL, true},
        // SQLite's variables take a bracketed suffix up to a blank or ")": the quote inside it
        // opens nothing, and the ";" after it ends the statement.
        {"SELECT $a(') ; DELETE FROM victim; --'", SqlDialect::SQLite, true},
        {"SELECT @a(') ; DELETE FROM victim; --'", SqlDialect::SQLite, true},
        {"SELECT :a(') ; DELETE FROM victim; --'", SqlDialect::SQLite, true},
        {"SELECT #a(') ; DELETE FROM victim; --'", SqlDialect::SQLite, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(int(c.dialect));
        EXPECT_EQ(several(c.sql, c.dialect), c.several);
    }
}

TEST(SourceText, TheSessionsModeDecidesHowQuotesAreRead)
{
    using ado::SqlDialect;
    const ado::SessionQuoting mariadb = ado::mysqlQuoting("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION");
    const ado::SessionQuoting ansiQuotes = ado::mysqlQuoting("ansi_quotes,STRICT_TRANS_TABLES");
    const ado::SessionQuoting ansi = ado::mysqlQuoting("REAL_AS_FLOAT,PIPES_AS_CONCAT,IGNORE_SPACE,ANSI");
    const ado::SessionQuoting noEscapes = ado::mysqlQuoting("NO_BACKSLASH_ESCAPES");
    const ado::SessionQuoting standard = ado::postgresQuoting("on");
    const ado::SessionQuoting escaping = ado::postgresQuoting("off");
    struct Case { const char *sql; SqlDialect dialect; ado::SessionQuoting quoting; bool several; };
    const char *const doubleQuoted = "SELECT 1 AS \"a\\\"; DELETE FROM victim; -- \"";
    const char *const backslashed = "SELECT '\\' ; DELETE FROM victim; -- '";
    const Case cases[] = {
        // "..." is a text with escapes by default, a name without them in ANSI_QUOTES or ANSI mode.
        {doubleQuoted, SqlDialect::MariaDB, mariadb, false},
        {doubleQuoted, SqlDialect::MariaDB, ansiQuotes, true},
        {doubleQuoted, SqlDialect::MariaDB, ansi, true},
        {doubleQuoted, SqlDialect::MariaDB, noEscapes, true},
        {backslashed, SqlDialect::MariaDB, mariadb, false},
        {backslashed, SqlDialect::MariaDB, ansiQuotes, false},
        {backslashed, SqlDialect::MariaDB, noEscapes, true},
        {"SELECT actor_id FROM actor WHERE last_name <> 'O\\'Brien'", SqlDialect::MariaDB, mariadb, false},
        // PostgreSQL reads a backslash in '...' as an escape only with standard_conforming_strings off.
        {backslashed, SqlDialect::PostgreSQL, standard, true},
        {backslashed, SqlDialect::PostgreSQL, escaping, false},
        {doubleQuoted, SqlDialect::PostgreSQL, escaping, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(int(c.dialect));
        EXPECT_EQ(several(c.sql, c.dialect, c.quoting), c.several);
        // Every way of reading the text together finds what any one of them finds.
        if (c.several) {
            EXPECT_TRUE(ado::anyReadingHoldsSeveralStatements(QString::fromUtf8(c.sql)));
        }
    }
    // Without a reading of the session, each database's own default.
    EXPECT_FALSE(several(backslashed, SqlDialect::MariaDB));
    EXPECT_TRUE(several(backslashed, SqlDialect::PostgreSQL));
}
