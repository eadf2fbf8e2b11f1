// The one reading of a statement answers what the run path asks of it: the kind of statement the
// database runs, whether it changes rows, and where the first statement ends.
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementWords.h"
#include "platform/ado/TransactionWords.h"

#include "tests/support/QStringPrinter.h"

#include <gtest/gtest.h>

using ado::SqlDialect;
using ado::SqlReader;
using ado::StatementWords;

namespace {

StatementWords wordsOf(const char *sql, SqlDialect dialect)
{
    return StatementWords(QString::fromUtf8(sql), SqlReader(dialect));
}

// The reading of a MariaDB 10.11.6 session, which knows which versioned comments the server runs.
StatementWords mariadbWords(const char *sql)
{
    return StatementWords(QString::fromUtf8(sql), SqlReader(SqlDialect::MariaDB).withExecutableComments(101106, true));
}

} // namespace

// The kind is read past blanks, comments and opening brackets as the database reads them.
TEST(StatementWords, TheKindIsTheFirstWordTheDatabaseReads)
{
    struct Case { const char *sql; SqlDialect dialect; const char *kind; };
    const Case cases[] = {
        {"  -- c\n /* x */ update t SET a = 1", SqlDialect::AnyDatabase, "UPDATE"},
        {"# c\nUPDATE t SET a = 1", SqlDialect::MariaDB, "UPDATE"},
        {"# c\nUPDATE t SET a = 1", SqlDialect::SQLite, "#"},
        {"/*!40101 SET @a = 1 */", SqlDialect::MariaDB, "SET"},
        {"/* a /* b */ c */ DELETE FROM t", SqlDialect::PostgreSQL, "DELETE"},
        {"/* a /* b */ c */ DELETE FROM t", SqlDialect::SQLite, "C"},
        {"--x\nWITH q AS (SELECT 1) DELETE FROM t", SqlDialect::PostgreSQL, "WITH"},
        {"(SELECT 1)", SqlDialect::SQLite, "SELECT"},
        {"'INSERT'", SqlDialect::SQLite, "'"},
        {"INSERT2 x", SqlDialect::SQLite, "INSERT2"},
        {"/* never closed INSERT", SqlDialect::SQLite, ""},
        {"", SqlDialect::SQLite, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(wordsOf(c.sql, c.dialect).kind(), QString::fromUtf8(c.kind));
    }
}

// Whether the result is a count of changed rows, as the database running the text reads it.
TEST(StatementWords, ChangingRowsIsReadAsTheDatabaseReadsTheStatement)
{
    struct Case { const char *sql; SqlDialect dialect; bool changes; };
    const Case cases[] = {
        {"-- note\nDELETE FROM t", SqlDialect::AnyDatabase, true},
        {"/* DELETE */ SELECT 1", SqlDialect::AnyDatabase, false},
        {"(DELETE FROM t)", SqlDialect::MariaDB, true},
        {"(DELETE FROM t)", SqlDialect::SQLite, true},
        {"SET STATEMENT max_statement_time = 1 FOR DELETE FROM t", SqlDialect::MariaDB, true},
        {"SET STATEMENT max_statement_time = 1 FOR SELECT 1", SqlDialect::MariaDB, false},
        {"WITH q AS (SELECT 1) DELETE FROM t", SqlDialect::PostgreSQL, true},
        {"WITH q AS (SELECT 1) DELETE FROM t", SqlDialect::SQLite, true},
        {"WITH q AS (DELETE FROM t RETURNING *) SELECT * FROM q", SqlDialect::PostgreSQL, false},
        {"/*!DELETE FROM t*/", SqlDialect::MariaDB, true},
        {"/*!DELETE FROM t*/", SqlDialect::PostgreSQL, false},
        {"/*!DELETE FROM t*/", SqlDialect::SQLite, false},
        {"REPLACE INTO t VALUES (1)", SqlDialect::MariaDB, true},
        {"SELECT 1", SqlDialect::MariaDB, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        SCOPED_TRACE(int(c.dialect));
        EXPECT_EQ(wordsOf(c.sql, c.dialect).changesRows(), c.changes);
    }
}

// MariaDB runs the code of a versioned comment only from a version it reads from five or six
// digits, not above its own, and never for MySQL-only versions 50700 to 99999 unless marked /*M!.
TEST(StatementWords, VersionedCommentsAreCodeWhereTheServerRunsThem)
{
    struct Case { const char *sql; const char *kind; bool several; };
    const Case cases[] = {
        {"/*!50700 UPDATE acct SET bal=1 */", "", false},
        {"/*!50699 UPDATE acct SET bal=1 */", "UPDATE", false},
        {"/*!99999 SELECT 3 */", "", false},
        {"/*!100000 SELECT 3 */", "SELECT", false},
        {"/*!101106 SELECT 3 */", "SELECT", false},
        {"/*!101107 SELECT 3 */", "", false},
        {"/*M!99999 SELECT 3 */", "SELECT", false},
        {"/*M!999999 SELECT 3 */", "", false},
        // Fewer than five digits are no version: they are code, as the server's syntax error shows.
        {"/*!0 DELETE FROM victim */", "0", false},
        {"/*!1234 DELETE FROM victim */", "1234", false},
        // Six digits at most: a seventh is code.
        {"/*!1000000 SELECT 1 */", "0", false},
        {"SELECT 1 /*!50700 ; SELECT 2 */", "SELECT", false},
        {"SELECT 1 /*!50000 ; SELECT 2 */", "SELECT", true},
        {"SELECT 1 /*M!99999 ; DELETE FROM victim */", "SELECT", true},
        {"SELECT 1 /*M!999999 ; DELETE FROM victim */", "SELECT", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const StatementWords words = mariadbWords(c.sql);
        EXPECT_EQ(words.kind(), QString::fromUtf8(c.kind));
        EXPECT_EQ(words.holdsSeveralStatements(), c.several);
    }
    // A reading that does not know the server's version takes every versioned comment's code, the
    // reading that finds the most statements.
    EXPECT_TRUE(wordsOf("SELECT 1 /*!50700 ; SELECT 2 */", SqlDialect::MariaDB).holdsSeveralStatements());
    // MySQL runs no /*M! comment, and has no MySQL-only range.
    const auto mysql = SqlReader(SqlDialect::MariaDB).withExecutableComments(80036, false);
    EXPECT_EQ(StatementWords(QStringLiteral("/*M!SELECT 1 */"), mysql).kind(), QString());
    EXPECT_EQ(StatementWords(QStringLiteral("/*!80000 SELECT 1 */"), mysql).kind(), QStringLiteral("SELECT"));
}

// IF( and REPEAT( in an expression are functions and a CASE in an expression holds no statements:
// the ";" after them ends the statement, as the server reads it.
TEST(StatementWords, FunctionsAndCaseExpressionsOpenNoCompoundStatement)
{
    struct Case { const char *sql; bool several; };
    const Case cases[] = {
        {"DO IF(1,1,1); DELETE FROM victim", true},
        {"DO IF (1, 1, 1); DELETE FROM victim", true},
        {"SELECT CASE WHEN 1 THEN IF(1,2,3) END; DELETE FROM victim", true},
        {"SELECT CASE WHEN 1 THEN REPEAT('a', 1) ELSE IF(1,2,3) END; DELETE FROM victim", true},
        {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO REPEAT('a',1); DELETE FROM victim", true},
        {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO IF(1,1,1); DELETE FROM victim", true},
        {"CREATE PROCEDURE p() BEGIN DO IF(1,1,1); DELETE FROM victim; END", false},
        {"CREATE PROCEDURE p() BEGIN DO IF(1,1,1); END; DELETE FROM victim", true},
        // The compound statements themselves still hold their statements.
        {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO IF 1 THEN DELETE FROM x; END IF", false},
        {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO IF (1 > 0) THEN DELETE FROM x; END IF", false},
        {"CREATE EVENT e ON SCHEDULE EVERY 1 DAY DO REPEAT DELETE FROM x; UNTIL 1 END REPEAT", false},
        {"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW IF NEW.a THEN SET NEW.b = 1; END IF", false},
        {"BEGIN NOT ATOMIC WHILE 0 DO SELECT IF(1,2,3); END WHILE; END", false},
        {"BEGIN NOT ATOMIC IF 1 THEN SELECT CASE WHEN 1 THEN IF(1,2,3) END; END IF; END", false},
        {"BEGIN NOT ATOMIC CASE WHEN 1 THEN SELECT 1; ELSE SELECT 2; END CASE; END; DELETE FROM victim", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(wordsOf(c.sql, SqlDialect::MariaDB).holdsSeveralStatements(), c.several);
    }
}

// SQLite's own parser says which ";" ends a statement: one inside a trigger's body ends none.
TEST(StatementWords, SqliteEndsAStatementWhereItsParserDoes)
{
    EXPECT_FALSE(wordsOf("CREATE TRIGGER tr AFTER INSERT ON t BEGIN DELETE FROM u; DELETE FROM v; END", SqlDialect::SQLite)
                     .holdsSeveralStatements());
    EXPECT_TRUE(wordsOf("CREATE TRIGGER tr AFTER INSERT ON t BEGIN DELETE FROM u; END; DELETE FROM v", SqlDialect::SQLite)
                    .holdsSeveralStatements());
    EXPECT_TRUE(wordsOf("SELECT 1; DELETE FROM v", SqlDialect::SQLite).holdsSeveralStatements());
}

// Only a plain assignment of user variables is known to leave MariaDB's transaction as it was;
// any other SET (a password, a role, autocommit, a statement run with a setting) may end it.
TEST(StatementWords, OnlyAPlainAssignmentOfUserVariablesIsKnownToLeaveTheTransaction)
{
    struct Case { const char *sql; bool assigns; };
    const Case cases[] = {
        {"SET @step = 2", true},
        {"set @a := 1, @b = (SELECT 2)", true},
        {"/*!40101 SET @a = 1 */", true},
        {"SET @a = 1, autocommit = 1", false},
        {"SET @a = 1, @@session.autocommit = 0", false},
        {"SET @@autocommit = 1", false},
        {"SET sql_mode = ''", false},
        {"SET PASSWORD = PASSWORD('')", false},
        {"SET DEFAULT ROLE NONE", false},
        {"SET STATEMENT max_statement_time = 1 FOR CREATE TABLE t (a INT)", false},
        {"SELECT @a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ado::setsUserVariables(mariadbWords(c.sql)), c.assigns) << c.sql;
}
