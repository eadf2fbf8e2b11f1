// A session lost while the user's transaction is open, in the query window on MariaDB (every road
// to it) and PostgreSQL: the window says that the transaction and its changes are gone, runs
// nothing again unannounced, and never reports a COMMIT afterwards as done; the next statement then
// runs in a new session.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"

#include <QRandomGenerator>
#include <QTableView>
#include <QThread>

#include <functional>

namespace {

struct Road
{
    const char *name;
    QString connection;
    QString begin;      // as a user of that database types it
    QString idQuestion; // the session's own number, for another session to end it
    QString endSession; // how another session ends it, with %1 for the number
};

} // namespace

class QueryLostTransaction : public QueryChildFixture
{
protected:
    // Runs sql from the design tab as a user does; the one message it raised, or empty text.
    QString run(frmDemo *child, const QString &sql)
    {
        clickDesignTab(child);
        typeSql(child, sql);
        messages.clear();
        pressToolButton(child, "execute_query");
        return messages.messages().isEmpty() ? QString() : messages.lastPrompt();
    }
    static QString sessionId(frmDemo *child, const QString &question)
    {
        ado::Recordset rs;
        rs.open(question, child->designer()->Connection(), ado::adOpenStatic);
        const QString id = rs.field(0).toString();
        rs.close();
        return id;
    }

    // The user's transaction on `road` (after `setting`, where given), its session then lost
    // through `lose`; afterwards `first` is typed (a SELECT, or the COMMIT itself), then COMMIT.
    void loseTransaction(const Road &road, const QString &setting, const std::function<void(frmDemo *)> &lose,
                         const QString &first)
    {
        const QString acct = QStringLiteral("acct_") + QString::number(QRandomGenerator::global()->generate(), 16);
        ado::Connection server;
        server.open(road.connection);
        server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct));
        server.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 100)").arg(acct));
        const auto seenByOthers = [&] { return rawOdbcRows(road.connection, QStringLiteral("SELECT bal FROM ") + acct); };

        frmDemo *child = openChild(road.connection);
        ASSERT_TRUE(child);
        if (!setting.isEmpty()) {
            EXPECT_EQ(run(child, setting), "Query executed successfully.");
        }
        EXPECT_EQ(run(child, road.begin), "Query executed successfully.");
        EXPECT_EQ(run(child, QStringLiteral("UPDATE %1 SET bal = 0 WHERE id = 1").arg(acct)), "1 record(s) effected.");
        lose(child);

        const QString said = run(child, QString(first).replace(QLatin1String("%1"), acct));
        EXPECT_TRUE(said.startsWith(QueryReconnect::LostTransactionMessage)) << said.toStdString();
        EXPECT_TRUE(said.contains(QueryReconnect::ReopenedNotRunMessage)) << said.toStdString();
        EXPECT_FALSE(child->resultsGrid()->model()) << "the statement ran again in the new session";

        const QString commit = run(child, QStringLiteral("COMMIT"));
        EXPECT_EQ(commit, ado::NoTransactionToCommitMessage);
        EXPECT_EQ(seenByOthers(), QStringList{"100"});

        // The new session, which the user now knows of, runs what is typed next.
        EXPECT_EQ(run(child, QStringLiteral("SELECT bal FROM %1").arg(acct)), QString());
        ASSERT_TRUE(child->resultsGrid()->model());
        EXPECT_EQ(gridRows(child->resultsGrid()), QStringList{"100"});
        server.execute(QStringLiteral("DROP TABLE ") + acct);
    }
    // Another session ends the child's.
    std::function<void(frmDemo *)> endedByAnother(const Road &road)
    {
        return [road](frmDemo *child) {
            const QString id = sessionId(child, road.idQuestion);
            ado::Connection other;
            other.open(road.connection);
            other.execute(road.endSession.arg(id));
        };
    }
};

TEST_F(QueryLostTransaction, OnMariadbEveryRoadSaysTheTransactionIsGone)
{
    if (mariadbOdbcConnectionString().isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    const QString begin = QStringLiteral("START TRANSACTION");
    const QString id = QStringLiteral("SELECT CONNECTION_ID()"), kill = QStringLiteral("KILL %1");
    const Road roads[] = {
        {"named driver", mariadbOdbcConnectionString(), begin, id, kill},
        {"data source", mariadbDataSource(QStringLiteral("kavo_lost"), QStringLiteral("0")), begin, id, kill},
        {"driver file", QStringLiteral("Driver=") + mariadbDriverFile() + QLatin1Char(';') + mariadbServerPairs(), begin,
         id, kill},
    };
    for (const Road &road : roads)
        for (const char *first : {"SELECT bal FROM %1 WHERE id = 1", "COMMIT"}) {
            SCOPED_TRACE(QStringLiteral("%1, then %2").arg(QLatin1String(road.name), QLatin1String(first)).toStdString());
            loseTransaction(road, QString(), endedByAnother(road), QString::fromLatin1(first));
        }

    // The server ends the idle session itself.
    SCOPED_TRACE("wait_timeout");
    loseTransaction(roads[0], QStringLiteral("SET SESSION wait_timeout = 2"), [](frmDemo *) { QThread::sleep(4); },
                    QStringLiteral("SELECT bal FROM %1 WHERE id = 1"));
}

TEST_F(QueryLostTransaction, OnPostgresTheTransactionIsSaidGone)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    const Road road{"PostgreSQL", pg, QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_backend_pid()"),
                    QStringLiteral("SELECT pg_terminate_backend(%1)")};
    for (const char *first : {"SELECT bal FROM %1 WHERE id = 1", "COMMIT"}) {
        SCOPED_TRACE(first);
        loseTransaction(road, QString(), endedByAnother(road), QString::fromLatin1(first));
    }
    // The server ends the session idle in its transaction itself.
    SCOPED_TRACE("idle_in_transaction_session_timeout");
    loseTransaction(road, QStringLiteral("SET idle_in_transaction_session_timeout = 500"),
                    [](frmDemo *) { QThread::sleep(2); }, QStringLiteral("SELECT bal FROM %1 WHERE id = 1"));
}
