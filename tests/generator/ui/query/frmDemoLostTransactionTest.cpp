// A session lost while the user's transaction is open, in the query window on MariaDB (every road
// to it) and PostgreSQL: the window says that the session was lost, that the transaction and its
// changes went with it, runs nothing again, and never reports a COMMIT afterwards as done; the next
// statement then runs in a new session. A text cut off by the loss outside a transaction is not run
// again either: the window says so.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>

#include <functional>
#include <thread>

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
        return runTyped(child, sql);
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
        EXPECT_EQ(run(child, QStringLiteral("UPDATE %1 SET bal = 0 WHERE id = 1").arg(acct)), "1 record(s) affected.");
        lose(child);

        const QString said = run(child, QString(first).replace(QLatin1String("%1"), acct));
        EXPECT_TRUE(said.startsWith(QueryReconnect::NewSessionMessage)) << said.toStdString();
        EXPECT_TRUE(said.contains(QueryReconnect::LostTransactionMessage)) << said.toStdString();
        EXPECT_TRUE(said.contains(QueryReconnect::LostSessionStateMessage)) << said.toStdString();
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
            const QString id = userSessionValue(child, road.idQuestion);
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

// A text that writes as it reads (a function writing a table that keeps no transactions, a
// sequence's next value, MariaDB's SELECT … INTO OUTFILE, PostgreSQL's INSERT in a WITH), its
// session lost while it runs: it is not run again in the new session, and the window says that the
// session was lost and what went with it; so is a plain query, and the beginning of a transaction.
// The text waits on a lock another session holds until its session is ended.
TEST_F(QueryLostTransaction, ATextCutOffByTheLossIsNeverRunAgain)
{
    struct Server
    {
        const char *name;
        QString connection;
        QStringList setup;
        QString hold;         // taken by another session, with %1 for the lock
        QString idQuestion;   // the window's session
        QString waiting;      // %1: the session; a row while it waits on the lock
        QString endSession;   // %1: the session
        QStringList texts;    // each writes, then waits on the lock %1
        QString written;      // what the writes left, read by another session
        QStringList expected; // the same after one run of each text
        QString begin;        // as a user of that database types it
    };
    // MariaDB's file is written to the server's folder for temporary files (%2 in the text); run a
    // second time, the statement would fail, the file being there.
    const QString outfile = QStringLiteral("kavo_out_") + QString::number(QRandomGenerator::global()->generate(), 16);
    const QString lock = QStringLiteral("kavo_hold_") + QString::number(QRandomGenerator::global()->generate() % 100000);
    const int key = int(QRandomGenerator::global()->generate() % 100000) + 1;
    QList<Server> servers;
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        servers.append({"MariaDB", my,
                        {QStringLiteral("CREATE TABLE mt (a INT) ENGINE=MyISAM"), QStringLiteral("CREATE SEQUENCE s"),
                         QStringLiteral("CREATE FUNCTION f() RETURNS INT MODIFIES SQL DATA "
                                        "BEGIN INSERT INTO mt VALUES (1); RETURN 1; END")},
                        QStringLiteral("SELECT GET_LOCK('%1', 0)").arg(lock),
                        QStringLiteral("SELECT CONNECTION_ID()"),
                        QStringLiteral("SELECT 1 FROM information_schema.PROCESSLIST WHERE ID = %1 AND STATE = 'User lock'"),
                        QStringLiteral("KILL %1"),
                        {QStringLiteral("SELECT f(), GET_LOCK('%1', 60)").arg(lock),
                         QStringLiteral("SELECT NEXTVAL(s), GET_LOCK('%1', 60)").arg(lock),
                         QStringLiteral("SELECT GET_LOCK('%1', 60) INTO OUTFILE '%2/%3'").arg(lock, QStringLiteral("%2"), outfile)},
                        QStringLiteral("SELECT (SELECT COUNT(*) FROM mt), NEXTVAL(s)"),
                        {"1|2"},
                        QStringLiteral("START TRANSACTION")});
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        servers.append({"PostgreSQL", pg,
                        {QStringLiteral("CREATE TABLE w (a INT)"), QStringLiteral("CREATE SEQUENCE s")},
                        QStringLiteral("SELECT pg_advisory_lock(%1)").arg(key),
                        QStringLiteral("SELECT pg_backend_pid()"),
                        QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'"),
                        QStringLiteral("SELECT pg_terminate_backend(%1)"),
                        {QStringLiteral("SELECT nextval('s'), pg_advisory_lock(%1)").arg(key),
                         QStringLiteral("WITH i AS (INSERT INTO w VALUES (1) RETURNING *) SELECT *, pg_advisory_lock(%1) FROM i")
                             .arg(key)},
                        QStringLiteral("SELECT (SELECT COUNT(*) FROM w), nextval('s')"),
                        {"0|2"},
                        QStringLiteral("BEGIN")});
    if (servers.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        ServerTestDatabase database(server.connection, QStringLiteral("kavo_cut_"), QLatin1String(server.name) == QLatin1String("PostgreSQL"));
        ado::Connection admin, holder;
        admin.open(database.connection());
        for (const QString &sql : server.setup)
            admin.execute(sql);
        holder.open(database.connection());
        EXPECT_EQ(sessionRows(holder, server.hold).size(), 1);

        frmDemo *child = openChild(database.connection());
        ASSERT_TRUE(child);
        const QString serverTemporaryFolder =
            QLatin1String(server.name) == QLatin1String("MariaDB") ? sessionRows(admin, QStringLiteral("SELECT @@tmpdir")).value(0) : QString();
        for (QString text : server.texts) {
            text.replace(QLatin1String("%2"), serverTemporaryFolder);
            SCOPED_TRACE(text.toStdString());
            const QString id = userSessionValue(child, server.idQuestion);
            // Another session ends the window's once the text waits on the lock.
            std::thread ender([&] {
                ado::Connection other;
                other.open(database.connection());
                for (int tries = 0; tries < 3000 && sessionRows(other, server.waiting.arg(id)).isEmpty(); ++tries)
                    QThread::msleep(10);
                other.execute(server.endSession.arg(id));
            });
            const QString said = run(child, text);
            ender.join();
            EXPECT_EQ(said, QueryReconnect::NewSessionMessage + QStringLiteral("\r\n") + QueryReconnect::LostSessionStateMessage);
        }
        EXPECT_EQ(sessionRows(admin, server.written), server.expected);
        if (!serverTemporaryFolder.isEmpty())
            QFile::remove(serverTemporaryFolder + QLatin1Char('/') + outfile);

        // A query that only reads is not run again either; the user runs it in the new session.
        const QString id = userSessionValue(child, server.idQuestion);
        admin.execute(server.endSession.arg(id));
        const QString said = run(child, QStringLiteral("SELECT 7 AS seven"));
        EXPECT_TRUE(said.startsWith(QueryReconnect::NewSessionMessage)) << said.toStdString();
        EXPECT_EQ(run(child, QStringLiteral("SELECT 7 AS seven")), QString());
        ASSERT_TRUE(child->resultsGrid()->model());
        EXPECT_EQ(gridRows(child->resultsGrid()), QStringList{"7"});
        EXPECT_NE(userSessionValue(child, server.idQuestion), id);

        // A transaction's beginning is not run again in the new session, and the window says what is
        // true of it: the new session holds no transaction.
        admin.execute(server.endSession.arg(userSessionValue(child, server.idQuestion)));
        EXPECT_TRUE(run(child, server.begin).startsWith(QueryReconnect::NewSessionMessage));
        EXPECT_EQ(run(child, QStringLiteral("COMMIT")), ado::NoTransactionToCommitMessage);
    }
}

// An edit in the results grid after the session holding the user's transaction was lost says that
// the transaction is gone, in the words of the window's statements, and saves nothing.
TEST_F(QueryLostTransaction, AGridEditOnTheLostSessionSaysTheTransactionIsGone)
{
    QList<Road> roads;
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        roads.append({"MariaDB", my, QStringLiteral("START TRANSACTION"), QStringLiteral("SELECT CONNECTION_ID()"),
                      QStringLiteral("KILL %1")});
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty())
        roads.append({"PostgreSQL", pg, QStringLiteral("BEGIN"), QStringLiteral("SELECT pg_backend_pid()"),
                      QStringLiteral("SELECT pg_terminate_backend(%1)")});
    if (roads.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const QString acct = QStringLiteral("acct_") + QString::number(QRandomGenerator::global()->generate(), 16);
        ado::Connection server;
        server.open(road.connection);
        server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct));
        server.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 100), (2, 200)").arg(acct));

        frmDemo *child = openChild(road.connection);
        ASSERT_TRUE(child);
        EXPECT_EQ(run(child, road.begin), "Query executed successfully.");
        EXPECT_EQ(run(child, QStringLiteral("UPDATE %1 SET bal = 0 WHERE id = 1").arg(acct)), "1 record(s) affected.");
        EXPECT_EQ(run(child, QStringLiteral("SELECT id, bal FROM %1 WHERE id = 2").arg(acct)), QString());
        ASSERT_TRUE(child->resultsGrid()->model());
        endedByAnother(road)(child);

        QTabBar *tabs = child->tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        messages.clear();
        typeInCell(child->resultsGrid(), 0, 1, QStringLiteral("7"));
        settleWindow();
        ASSERT_EQ(messages.messages().size(), 1) << "the edit was taken";
        const QString said = messages.lastPrompt();
        EXPECT_TRUE(said.contains(QueryReconnect::LostTransactionMessage)) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("SAVEPOINT"))) << said.toStdString();

        EXPECT_EQ(run(child, QStringLiteral("COMMIT")), ado::NoTransactionToCommitMessage);
        EXPECT_EQ(rawOdbcRows(road.connection, QStringLiteral("SELECT bal FROM %1 ORDER BY id").arg(acct)),
                  (QStringList{"100", "200"}));
        server.execute(QStringLiteral("DROP TABLE ") + acct);
    }
}
