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
