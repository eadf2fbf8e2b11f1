// A lock on a table held by a session of its own, as another user of the database holds one,
// let go when the object goes. Should the code under test wait for it without a bound, the lock
// is let go by itself after a long while, and letGoByItself() tells so: the test then fails in
// words rather than hanging.
#pragma once

#include "platform/ado/Connection.h"
#include "tests/support/MissingServers.h"
#include "tests/support/TestEnvironment.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class HeldLock
{
public:
    // Opens connectionString and holds the lock on table: PostgreSQL's ACCESS EXCLUSIVE lock in a
    // transaction, MariaDB's LOCK TABLES ... WRITE.
    HeldLock(const QString &connectionString, const QString &table, bool postgres) : m_postgres(postgres)
    {
        m_session.open(connectionString);
        if (postgres) {
            m_session.beginTrans();
            m_session.execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(table));
        } else {
            m_session.execute(QStringLiteral("LOCK TABLES %1 WRITE").arg(table));
        }
        m_watch = std::thread([this] {
            std::unique_lock lock(m_mutex);
            if (!m_ended.wait_for(lock, std::chrono::minutes(5), [this] { return m_done; })) {
                m_letGoByItself = true;
                letGo();
            }
        });
    }
    ~HeldLock()
    {
        release();
        m_session.close();
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;

    // Lets the lock go now (once); true when it had already gone by itself.
    bool release()
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_done)
                return m_letGoByItself;
            m_done = true;
        }
        m_ended.notify_one();
        m_watch.join();
        if (!m_letGoByItself)
            letGo();
        return m_letGoByItself;
    }

private:
    void letGo()
    {
        if (m_postgres)
            m_session.rollbackTrans();
        else
            m_session.execute(QStringLiteral("UNLOCK TABLES"));
    }

    ado::Connection m_session;
    bool m_postgres;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_done = false;
    bool m_letGoByItself = false;
    std::thread m_watch;
};

// A server of the test command a held lock is tried on. PostgreSQL waits for the lock already
// when it prepares a statement; MariaDB prepares from the table's definition and waits only when
// the statement runs.
struct LockServer
{
    const char *name;
    QString server;
    bool postgres;
    bool preparingWaits;
};

// The servers the test command started; the others are noted in missing.
inline std::vector<LockServer> lockServers(MissingServers &missing)
{
    std::vector<LockServer> servers;
    if (!missing.leftOut(QStringLiteral("PostgreSQL"), postgresOdbcConnectionString()))
        servers.push_back({"PostgreSQL", postgresOdbcConnectionString(), true, true});
    if (!missing.leftOut(QStringLiteral("MariaDB"), mariadbOdbcConnectionString()))
        servers.push_back({"MariaDB", mariadbOdbcConnectionString(), false, false});
    return servers;
}
