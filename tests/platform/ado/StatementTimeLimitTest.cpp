// The program's time limit on an ODBC statement, kept by one watcher for the whole process: a
// statement that outlives its deadline is stopped and told as stopped by the program, also where
// it waits in a fetch, and the next statement on the same connection runs unharmed; statements
// that end in time are never touched. The watcher's time is a test clock moved by hand, once the
// server shows the statement waiting.
#include "platform/ado/Connection.h"
#include "platform/ado/OdbcStatementWatch.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/support/MissingServers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Watch = ado::OdbcStatementWatch;

// A clock that stands still until a test moves it.
class HandClock : public Watch::Clock
{
public:
    Watch::TimePoint now() const override { return Watch::TimePoint(std::chrono::milliseconds(m_ms.load())); }
    void moveOn(std::chrono::milliseconds by)
    {
        m_ms += by.count();
        Watch::instance().clockMoved();
    }

private:
    std::atomic<long long> m_ms{1000};
};

// The watcher reads a hand clock while this lives.
struct InstalledHandClock
{
    InstalledHandClock() : clock(std::make_shared<HandClock>()) { Watch::instance().setClock(clock); }
    ~InstalledHandClock() { Watch::instance().setClock(nullptr); }
    std::shared_ptr<HandClock> clock;
};

QString firstValue(ado::Connection &cn, const QString &sql)
{
    ado::Recordset rs;
    rs.open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText, ado::StatementsEnum::adStatementsOne);
    return rs.eof() ? QString() : rs.field(0).toString();
}

// The error of running sql on cn and reading all its rows; nullopt where none is raised.
std::optional<ComError> errorOfReading(ado::Connection &cn, const QString &sql)
{
    try {
        ado::Recordset rs;
        rs.open(sql, cn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText, ado::StatementsEnum::adStatementsOne);
        while (!rs.eof())
            rs.moveNext();
    } catch (const ComError &error) {
        return error;
    }
    return std::nullopt;
}

// Moves the clock past the deadline once `waiting` (asked on a connection of its own) answers 1:
// the statement watched is then waiting on the server. Gives up after a minute so that a
// statement never seen waiting cannot hang the test.
class DeadlineMover
{
public:
    DeadlineMover(const QString &connection, const QString &waiting, HandClock &clock)
        : m_thread([this, connection, waiting, &clock] {
              ado::Connection watcher;
              watcher.open(connection);
              for (int tries = 0; tries < 3000 && !m_ending; ++tries) {
                  if (firstValue(watcher, waiting) == QLatin1String("1")) {
                      m_seen = true;
                      break;
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
              clock.moveOn(std::chrono::seconds(1));
          })
    {
    }
    ~DeadlineMover() { finish(); }
    bool finish()
    {
        m_ending = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_seen;
    }

private:
    std::atomic<bool> m_ending{false};
    std::atomic<bool> m_seen{false};
    std::thread m_thread;
};

struct Server
{
    const char *name;
    QString connection;
    const char *sessionId;      // the session's number on its server
    const char *waitingSession; // 1 where session %1 waits in a sleep
    const char *sleep;          // a statement that waits a minute
};

std::vector<Server> servers()
{
    return {
        {"PostgreSQL", postgresOdbcConnectionString(), "SELECT pg_backend_pid()",
         "SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event = 'PgSleep'", "SELECT pg_sleep(60)"},
        {"MariaDB", mariadbOdbcConnectionString(), "SELECT CONNECTION_ID()",
         "SELECT count(*) FROM information_schema.PROCESSLIST WHERE ID = %1 AND STATE = 'User sleep'", "SELECT SLEEP(60)"},
    };
}

const QString stoppedAfterOneSecond = QStringLiteral("The program stopped the statement after it had run for 1 second");

} // namespace

TEST(StatementTimeLimit, LongStatementIsStoppedAndTheNextRunsUnharmed)
{
    MissingServers missing;
    for (const Server &server : servers()) {
        SCOPED_TRACE(server.name);
        if (missing.leftOut(QString::fromLatin1(server.name), server.connection))
            continue;
        InstalledHandClock hand;
        ado::Connection cn;
        cn.open(server.connection);
        cn.setCommandTimeout(1);
        const QString session = firstValue(cn, QString::fromLatin1(server.sessionId));
        DeadlineMover mover(server.connection, QString::fromLatin1(server.waitingSession).arg(session), *hand.clock);
        const std::optional<ComError> stopped = errorOfReading(cn, QString::fromLatin1(server.sleep));
        EXPECT_TRUE(mover.finish()) << "the statement was never seen waiting";
        ASSERT_TRUE(stopped) << "the statement ran to its end";
        EXPECT_TRUE(stopped->description().startsWith(stoppedAfterOneSecond)) << stopped->description().toStdString();
        // The same connection, its session unchanged, runs the next statement to its end.
        EXPECT_EQ(firstValue(cn, QString::fromLatin1(server.sessionId)), session);
        EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT 41 + 1")), QStringLiteral("42"));
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}

TEST(StatementTimeLimit, FetchWaitingOnTheServerIsStopped)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "cases not checked, missing: PostgreSQL server";
    InstalledHandClock hand;
    // The driver reads the rows ten at a time through a cursor: the sleep of row 35 runs in a
    // fetch, long after the statement's execution returned. (This driver's cancel reaches only an
    // execution: the fetch then ends with the server's wait, and the program stops there.)
    ado::Connection cn;
    cn.open(pg + QStringLiteral("UseDeclareFetch=1;Fetch=10;"));
    cn.setCommandTimeout(1);
    const QString session = firstValue(cn, QStringLiteral("SELECT pg_backend_pid()"));
    DeadlineMover mover(pg, QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event = 'PgSleep'")
                                .arg(session),
                        *hand.clock);
    std::optional<ComError> stopped;
    int rowsRead = 0;
    try {
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT i, CASE WHEN i = 35 THEN pg_sleep(5) END AS pause FROM generate_series(1, 50) AS i"),
                cn, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText, ado::StatementsEnum::adStatementsOne);
        for (; !rs.eof(); rs.moveNext())
            rowsRead = int(rs.field(0).toLong());
    } catch (const ComError &error) {
        stopped = error;
    }
    EXPECT_TRUE(mover.finish()) << "the fetch was never seen waiting";
    ASSERT_TRUE(stopped) << "the rows were read to their end, " << rowsRead << " of them";
    EXPECT_TRUE(stopped->description().startsWith(stoppedAfterOneSecond)) << stopped->description().toStdString();
    EXPECT_LT(rowsRead, 35);
    EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT pg_backend_pid()")), session);
    EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT count(*) FROM generate_series(1, 50)")), QStringLiteral("50"));
}

TEST(StatementTimeLimit, StatementsEndingInTimeAreNeverCancelled)
{
    // The clock moves on by two thirds of the limit after every statement, waking the watcher:
    // over the run the limit passes many times over, yet no statement outlives its own deadline,
    // and none may be touched.
    MissingServers missing;
    for (const Server &server : servers()) {
        SCOPED_TRACE(server.name);
        if (missing.leftOut(QString::fromLatin1(server.name), server.connection))
            continue;
        InstalledHandClock hand;
        ado::Connection cn;
        cn.open(server.connection);
        cn.setCommandTimeout(30);
        for (int n = 1; n <= 300; ++n) {
            const std::optional<ComError> error = errorOfReading(cn, QStringLiteral("SELECT %1").arg(n));
            ASSERT_FALSE(error) << n << ": " << error->description().toStdString();
            hand.clock->moveOn(std::chrono::seconds(20));
        }
        EXPECT_EQ(firstValue(cn, QStringLiteral("SELECT 7")), QStringLiteral("7"));
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}
