// The user's session in the query window answers as it does in the database's own client: no
// statement of the program's own comes between two of the user's (MariaDB's ROW_COUNT() and
// SHOW WARNINGS speak of the user's last statement), a chained transaction on PostgreSQL stays the
// user's until the user ends it, and each statement the user runs reaches the server once.
#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbSessionLog.h"
#include "tests/support/PostgresServerLog.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QTableView>

#include <optional>

class QuerySessionAnswers : public QueryChildFixture
{
protected:
    // Runs sql from the design tab as a user does, who then moves between the design tab and the
    // SQL pane (the program asks its questions then); the one message it raised, or empty text.
    QString run(frmDemo *child, const QString &sql)
    {
        const QString said = runTyped(child, sql);
        clickAround(child);
        return said;
    }
    // Runs a query from the design tab; the rows the grid then shows.
    QStringList rows(frmDemo *child, const QString &sql)
    {
        const QString said = run(child, sql);
        EXPECT_EQ(said, QString()) << sql.toStdString();
        return child->resultsGrid()->model() ? gridRows(child->resultsGrid()) : QStringList();
    }
};

TEST_F(QuerySessionAnswers, OnMariadbTheDiagnosticsAreThoseOfTheUsersLastStatement)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase database(my, QStringLiteral("kavo_sa_"), false);
    ado::Connection server;
    server.open(database.connection());
    server.execute(QStringLiteral("CREATE TABLE t (a INT)"));

    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    // Outside a transaction, inside one, and with autocommit off.
    for (const QString &setting : {QString(), QStringLiteral("START TRANSACTION"), QStringLiteral("SET autocommit = 0")}) {
        SCOPED_TRACE(setting.toStdString());
        if (!setting.isEmpty()) {
            EXPECT_EQ(run(child, setting), "Query executed successfully.");
        }
        EXPECT_EQ(run(child, QStringLiteral("INSERT INTO t VALUES (1), (2), (3)")), "3 record(s) affected.");
        EXPECT_EQ(rows(child, QStringLiteral("SELECT ROW_COUNT()")), QStringList{"3"});
        EXPECT_EQ(run(child, QStringLiteral("DELETE FROM t WHERE a > 1")), "2 record(s) affected.");
        EXPECT_EQ(rows(child, QStringLiteral("SELECT ROW_COUNT()")), QStringList{"2"});
        EXPECT_EQ(rows(child, QStringLiteral("SELECT 1/0")), QStringList{"NULL"});
        EXPECT_EQ(rows(child, QStringLiteral("SELECT 1/0")), QStringList{"NULL"});
        const QStringList warnings = rows(child, QStringLiteral("SHOW WARNINGS"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QLatin1String("1365"))) << warnings[0].toStdString();
        EXPECT_EQ(run(child, QStringLiteral("DELETE FROM t WHERE a = 'x'")), "0 record(s) affected.");
        const QStringList truncated = rows(child, QStringLiteral("SHOW WARNINGS"));
        ASSERT_EQ(truncated.size(), 1);
        EXPECT_TRUE(truncated[0].contains(QLatin1String("1292"))) << truncated[0].toStdString();
        if (!setting.isEmpty()) {
            EXPECT_EQ(run(child, QStringLiteral("ROLLBACK")), "Query executed successfully.");
            EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT COUNT(*) FROM t")), QStringList{"0"});
        } else {
            server.execute(QStringLiteral("DELETE FROM t"));
        }
    }
}

TEST_F(QuerySessionAnswers, OnPostgresAChainedTransactionStaysTheUsersUntilTheyEndIt)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_sa_"), true);
    ado::Connection server;
    server.open(database.connection());
    server.execute(QStringLiteral("CREATE TABLE r (id INT PRIMARY KEY, bal INT)"));
    const auto seenByOthers = [&] {
        return rawOdbcRows(database.connection(), QStringLiteral("SELECT bal FROM r")).value(0);
    };

    struct Case
    {
        const char *protocol; // the driver's error handling: its default, or the transaction left to the server
        const char *chain;
        const char *end;
        const char *before; // what another session sees before the user's own end
        const char *after;
    };
    const Case cases[] = {
        {"", "COMMIT AND CHAIN", "ROLLBACK", "4", "4"},  {"", "COMMIT AND CHAIN", "COMMIT", "4", "5"},
        {"", "ROLLBACK AND CHAIN", "ROLLBACK", "1", "1"}, {"", "ROLLBACK AND CHAIN", "COMMIT", "1", "5"},
        {"Protocol=7.4-0;", "COMMIT AND CHAIN", "ROLLBACK", "4", "4"},
        {"Protocol=7.4-2;", "ROLLBACK AND CHAIN", "COMMIT", "1", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2, then %3").arg(c.protocol, c.chain, c.end).toStdString());
        server.execute(QStringLiteral("DELETE FROM r"));
        server.execute(QStringLiteral("INSERT INTO r VALUES (1, 1)"));
        frmDemo *child = openChild(database.connection() + QLatin1String(c.protocol));
        ASSERT_TRUE(child);
        EXPECT_EQ(run(child, QStringLiteral("BEGIN")), "Query executed successfully.");
        EXPECT_EQ(run(child, QStringLiteral("UPDATE r SET bal = 4 WHERE id = 1")), "1 record(s) affected.");
        EXPECT_EQ(run(child, QString::fromLatin1(c.chain)), "Query executed successfully.");
        EXPECT_EQ(seenByOthers(), c.before);
        EXPECT_EQ(run(child, QStringLiteral("UPDATE r SET bal = 5 WHERE id = 1")), "1 record(s) affected.");
        EXPECT_EQ(seenByOthers(), c.before);
        EXPECT_EQ(run(child, QString::fromLatin1(c.end)), "Query executed successfully.");
        EXPECT_EQ(seenByOthers(), c.after);
        // The transaction is over: a further COMMIT says that nothing was committed.
        EXPECT_EQ(run(child, QStringLiteral("COMMIT")), ado::NoTransactionToCommitMessage);
    }
}

// Counted from the server's own log: a statement the user runs in the window, inside a transaction
// or outside one, costs the server what the same text costs when the data layer runs it alone
// (the text itself, and what the driver adds to any text): the window adds no question of its own.
TEST_F(QuerySessionAnswers, EachStatementTheUserRunsCostsTheServerWhatTheTextCosts)
{
    const QStringList kinds{QStringLiteral("UPDATE %1 SET bal = bal + 1 WHERE id = 1"),
                            QStringLiteral("INSERT INTO %1 VALUES (2, 2)"), QStringLiteral("DELETE FROM %1 WHERE id = 2")};
    struct Server
    {
        const char *name;
        QString connection;
        QString begin;
    };
    QList<Server> servers;
    if (const QString pg = postgresOdbcConnectionString(); !missingServers.leftOut(QStringLiteral("PostgreSQL"), pg))
        servers.append({"PostgreSQL", pg, QStringLiteral("BEGIN")});
    if (const QString my = mariadbOdbcConnectionString(); !missingServers.leftOut(QStringLiteral("MariaDB"), my))
        servers.append({"MariaDB", my, QStringLiteral("START TRANSACTION")});
    if (servers.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const Server &s : servers) {
        SCOPED_TRACE(s.name);
        const bool postgres = QLatin1String(s.name) == QLatin1String("PostgreSQL");
        ServerTestDatabase database(s.connection, QStringLiteral("kavo_sa_"), postgres);
        {
            ado::Connection server;
            server.open(database.connection());
            for (const char *table : {"r", "alone"}) {
                server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(QLatin1String(table)));
                server.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 1)").arg(QLatin1String(table)));
            }
        }
        // The statements the server logged so far in the user's session of the window and in the
        // layer's own session.
        std::optional<PostgresServerLog> pgLog;
        std::optional<MariadbSessionLog> myLog;
        if (postgres) {
            pgLog.emplace(s.connection, ado::ConnectionString(database.connection()).value(QStringLiteral("Database")));
            if (!pgLog->available()) {
                missingServers.note(QStringLiteral("PostgreSQL's server log (KAVO_PG_LOG)"));
                continue;
            }
            pgLog->start();
        } else {
            myLog.emplace(s.connection);
        }
        ado::Connection alone;
        alone.open(database.connection());
        frmDemo *child = openChild(database.connection());
        ASSERT_TRUE(child);
        const QString sessionQuestion = postgres ? QStringLiteral("SELECT pg_backend_pid()") : QStringLiteral("SELECT CONNECTION_ID()");
        const QStringList sessions{rows(child, sessionQuestion).value(0), sessionRows(alone, sessionQuestion).value(0)};
        const auto logged = [&] {
            return postgres ? int(pgLog->statements(sessions[0]).size() + pgLog->statements(sessions[1]).size())
                            : myLog->statements(sessions[0]) + myLog->statements(sessions[1]);
        };
        for (const bool inTransaction : {false, true}) {
            if (inTransaction) {
                EXPECT_EQ(run(child, s.begin), "Query executed successfully.");
                alone.execute(s.begin, ado::StatementsEnum::adStatementsOne);
            }
            for (const QString &sql : kinds) {
                SCOPED_TRACE(QStringLiteral("%1%2").arg(inTransaction ? "in a transaction: " : "", sql).toStdString());
                const int start = logged();
                alone.execute(sql.arg(QStringLiteral("alone")), ado::StatementsEnum::adStatementsOne);
                const int byTheLayer = logged() - start;
                EXPECT_GE(byTheLayer, 1);
                run(child, sql.arg(QStringLiteral("r")));
                EXPECT_EQ(logged() - start - byTheLayer, byTheLayer);
            }
        }
        EXPECT_EQ(run(child, QStringLiteral("ROLLBACK")), "Query executed successfully.");
    }
}

// The rows of a query over a table can be edited in the grid; showing them asks the server nothing
// in the user's session, so what the session then says (FOUND_ROWS(), SHOW WARNINGS) is of the
// user's query. The table's key is asked when a row is first written, and the write finds the row
// by it, as before: a row another session changed in a column the grid does not write is found.
TEST_F(QuerySessionAnswers, OnMariadbAQueryOverATableLeavesTheSessionsAnswersToTheUser)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    ServerTestDatabase database(my, QStringLiteral("kavo_sa_"), false);
    ado::Connection server;
    server.open(database.connection());
    server.execute(QStringLiteral("CREATE TABLE t (a INT PRIMARY KEY, b VARCHAR(5), c INT)"));
    server.execute(QStringLiteral("INSERT INTO t VALUES (1, 'x', 0), (2, 'y', 0), (3, 'z', 0)"));
    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        if (inTransaction) {
            EXPECT_EQ(run(child, QStringLiteral("START TRANSACTION")), "Query executed successfully.");
        }
        EXPECT_EQ(rows(child, QStringLiteral("SELECT SQL_CALC_FOUND_ROWS a FROM t ORDER BY a LIMIT 1")),
                  QStringList{"1"});
        EXPECT_EQ(rows(child, QStringLiteral("SELECT FOUND_ROWS()")), QStringList{"3"});

        EXPECT_EQ(rows(child, QStringLiteral("SELECT a, a / 0 FROM t WHERE a = 1")), QStringList{"1|NULL"});
        QStringList warnings = rows(child, QStringLiteral("SHOW WARNINGS"));
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains(QLatin1String("1365"))) << warnings[0].toStdString();
        EXPECT_EQ(rows(child, QStringLiteral("SELECT a FROM t WHERE b = 1 OR a = 1")), QStringList{"1"});
        warnings = rows(child, QStringLiteral("SHOW WARNINGS"));
        EXPECT_FALSE(warnings.isEmpty());
        for (const QString &warning : warnings)
            EXPECT_TRUE(warning.contains(QLatin1String("1292"))) << warning.toStdString();
        if (inTransaction) {
            EXPECT_EQ(run(child, QStringLiteral("ROLLBACK")), "Query executed successfully.");
        }
    }

    EXPECT_EQ(rows(child, QStringLiteral("SELECT a, b FROM t ORDER BY a")), (QStringList{"1|x", "2|y", "3|z"}));
    server.execute(QStringLiteral("UPDATE t SET c = 7 WHERE a = 2"));
    messages.clear();
    clickResultsTab(child);
    typeInCell(child->resultsGrid(), 1, 1, QStringLiteral("q"));
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT CONCAT(a, b, c) FROM t ORDER BY a")),
              (QStringList{"1x0", "2q7", "3z0"}));
    // The next edit of the same rows finds its row by the key already asked.
    clickResultsTab(child);
    typeInCell(child->resultsGrid(), 2, 1, QStringLiteral("w"));
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT CONCAT(a, b, c) FROM t ORDER BY a")),
              (QStringList{"1x0", "2q7", "3w0"}));
}

