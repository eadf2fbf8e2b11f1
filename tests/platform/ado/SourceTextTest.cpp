// Telling a text of one statement from one that holds a second statement, as any of the
// databases could read its quotes and comments.
#include "platform/ado/SourceText.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(ado::holdsSeveralStatements(QString::fromUtf8(c.sql)), c.several);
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
        // Texts this reading takes for one statement though the database reads two: only the
        // database's own parser can tell (the one-statement runs prove it refuses them).
        {"SELECT $q$'$q$ AS a$b$ ; DELETE FROM victim; -- $b$ '", SqlDialect::PostgreSQL, false},
        {"SELECT E'\\''; DELETE FROM victim; --'", SqlDialect::PostgreSQL, false},
        {"SELECT $a(') ; DELETE FROM victim; --'", SqlDialect::SQLite, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(int(c.dialect));
        EXPECT_EQ(ado::holdsSeveralStatements(QString::fromUtf8(c.sql), c.dialect), c.several);
    }
}
