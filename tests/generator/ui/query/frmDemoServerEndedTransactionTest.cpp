// A transaction that MariaDB ends by itself while the user's is open (DDL, SET autocommit = 1 after 0,
// LOCK TABLES, SET STATEMENT … FOR CREATE TABLE, SET PASSWORD, SET DEFAULT ROLE, a new START
// TRANSACTION or BEGIN, a procedure that commits or rolls back, an XA transaction's end) is told at
// once in the query window, as committed or rolled back, and another session finds the stored
// values as the words say; the user's ROLLBACK afterwards says what it then ended. A statement
// that leaves the transaction open is told nothing more.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

class QueryServerEndedTransaction : public QueryChildFixture
{
};

TEST_F(QueryServerEndedTransaction, OnMariadbAnImplicitEndIsToldAsTheServerEndedIt)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase database(my, QStringLiteral("kavo_end_"), false);
    ado::Connection admin;
    admin.open(database.connection());
    admin.execute(QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT)"));
    admin.execute(QStringLiteral("CREATE PROCEDURE commits() COMMIT"));
    admin.execute(QStringLiteral("CREATE PROCEDURE rolls_back() ROLLBACK"));
    admin.execute(QStringLiteral("CREATE PROCEDURE counts_rows() SELECT COUNT(*) INTO @n FROM acct"));
    admin.execute(QStringLiteral("CREATE PROCEDURE begins() START TRANSACTION"));
    admin.execute(QStringLiteral("CREATE PROCEDURE rolls_back_and_begins() BEGIN ROLLBACK; START TRANSACTION; END"));

    const QString done = QStringLiteral("Query executed successfully.");
    const QString newline = QStringLiteral("\r\n");
    struct Case
    {
        const char *begin;
        QStringList then; // run after the UPDATE, each told nothing more
        const char *statement;
        QString said;    // what the window says of it
        QString stored;  // the balance another session reads afterwards
        QString rollback; // what the user's ROLLBACK then says
    };
    const QString committed = done + newline + QueryReconnect::CommittedByStatementMessage;
    const QString rolledBack = done + newline + QueryReconnect::RolledBackByStatementMessage;
    const QString nothingOpen = ado::NoTransactionToRollBackMessage;
    const QStringList xaEnd{QStringLiteral("XA END 'x1'")};
    const QStringList xaPrepared{QStringLiteral("XA END 'x1'"), QStringLiteral("XA PREPARE 'x1'")};
    const Case cases[] = {
        {"START TRANSACTION", {}, "CREATE TABLE t11 (x INT)", committed, "1", nothingOpen},
        {"SET autocommit = 0", {}, "SET autocommit = 1", committed, "1", nothingOpen},
        {"START TRANSACTION", {}, "LOCK TABLES acct WRITE", committed, "1", nothingOpen},
        {"START TRANSACTION", {}, "SET STATEMENT max_statement_time = 100 FOR CREATE TABLE t12 (x INT)", committed, "1",
         nothingOpen},
        {"START TRANSACTION", {}, "CALL commits()", committed, "1", nothingOpen},
        {"START TRANSACTION", {}, "CALL rolls_back()", rolledBack, "100", nothingOpen},
        {"START TRANSACTION", {}, "SET PASSWORD = PASSWORD('')", committed, "1", nothingOpen},
        {"START TRANSACTION", {}, "SET DEFAULT ROLE NONE", committed, "1", nothingOpen},
        // The one it had committed, a new one is open: the user's ROLLBACK ends that one.
        {"START TRANSACTION", {}, "START TRANSACTION", committed, "1", done},
        {"START TRANSACTION", {}, "begin work", committed, "1", done},
        {"SET autocommit = 0", {}, "START TRANSACTION", committed, "1", done},
        {"START TRANSACTION", {}, "CALL begins()", committed, "1", done},
        {"START TRANSACTION", {}, "CALL rolls_back_and_begins()", rolledBack, "100", done},
        {"XA START 'x1'", xaEnd, "XA ROLLBACK 'x1'", rolledBack, "100", nothingOpen},
        {"XA START 'x1'", xaEnd, "XA COMMIT 'x1' ONE PHASE", committed, "1", nothingOpen},
        {"XA START 'x1'", xaPrepared, "XA ROLLBACK 'x1'", rolledBack, "100", nothingOpen},
        {"XA START 'x1'", xaPrepared, "XA COMMIT 'x1'", committed, "1", nothingOpen},
        // Still open: the user's ROLLBACK undoes the UPDATE.
        {"START TRANSACTION", {}, "CALL counts_rows()", done, "100", done},
        {"START TRANSACTION", {}, "SET @kept = 1", done, "100", done},
        {"START TRANSACTION", {}, "SAVEPOINT s1", done, "100", done},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        admin.execute(QStringLiteral("DELETE FROM acct"));
        admin.execute(QStringLiteral("INSERT INTO acct VALUES (1, 100)"));
        frmDemo *child = openChild(database.connection());
        ASSERT_TRUE(child);
        EXPECT_EQ(runTyped(child, QString::fromLatin1(c.begin)), done);
        EXPECT_EQ(runTyped(child, QStringLiteral("UPDATE acct SET bal = 1 WHERE id = 1")), "1 record(s) affected.");
        for (const QString &step : c.then)
            EXPECT_EQ(runTyped(child, step), done) << step.toStdString();
        EXPECT_EQ(runTyped(child, QString::fromLatin1(c.statement)), c.said);
        EXPECT_EQ(runTyped(child, QStringLiteral("ROLLBACK")), c.rollback);
        // The table lock LOCK TABLES took is the user's until UNLOCK TABLES.
        runTyped(child, QStringLiteral("UNLOCK TABLES"));
        EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT bal FROM acct")), QStringList{c.stored});
    }
}

// A statement the server may end the transaction with, that leaves it open, leaves the user its
// warnings to read, and the transaction with its changes.
TEST_F(QueryServerEndedTransaction, OnMariadbAStatementThatLeavesTheTransactionOpenKeepsItsWarnings)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase database(my, QStringLiteral("kavo_end_"), false);
    ado::Connection admin;
    admin.open(database.connection());
    admin.execute(QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT)"));
    admin.execute(QStringLiteral("INSERT INTO acct VALUES (1, 100)"));
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    const QString done = QStringLiteral("Query executed successfully.");
    EXPECT_EQ(runTyped(child, QStringLiteral("START TRANSACTION")), done);
    EXPECT_EQ(runTyped(child, QStringLiteral("UPDATE acct SET bal = 1 WHERE id = 1")), "1 record(s) affected.");
    EXPECT_EQ(runTyped(child, QStringLiteral("DO 1/0")), done);
    EXPECT_EQ(runTyped(child, QStringLiteral("SHOW WARNINGS")), QString());
    const QStringList warnings = gridRows(child->resultsGrid());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("1365"))) << warnings[0].toStdString();
    EXPECT_EQ(runTyped(child, QStringLiteral("ROLLBACK")), done);
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT bal FROM acct")), QStringList{"100"});
}

// A ROLLBACK with no transaction open says that nothing was rolled back, as a COMMIT says that
// nothing was committed; one that ends a transaction says it ran.
TEST_F(QueryServerEndedTransaction, ARollbackWithNothingOpenSaysNothingWasRolledBack)
{
    struct Server
    {
        const char *name;
        QString connection;
        QString begin;
    };
    QList<Server> servers;
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        servers.append({"MariaDB", my, QStringLiteral("START TRANSACTION")});
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        servers.append({"PostgreSQL", pg, QStringLiteral("BEGIN")});
    if (servers.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        frmDemo *child = openChild(server.connection);
        ASSERT_TRUE(child);
        for (const char *rollback : {"ROLLBACK", "rollback work -- now"})
            EXPECT_EQ(runTyped(child, QString::fromLatin1(rollback)), ado::NoTransactionToRollBackMessage) << rollback;
        EXPECT_EQ(runTyped(child, server.begin), "Query executed successfully.");
        EXPECT_EQ(runTyped(child, QStringLiteral("ROLLBACK")), "Query executed successfully.");
        EXPECT_EQ(runTyped(child, QStringLiteral("ROLLBACK")), ado::NoTransactionToRollBackMessage);
    }
}
