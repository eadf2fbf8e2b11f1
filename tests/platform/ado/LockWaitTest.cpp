// A session bounded in how long it waits for a lock another session holds: a statement that has
// to wait, run or only described, ends after the bound with a timeout error, on each server.
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/StatementDescription.h"
#include "platform/com/ComError.h"
#include "tests/support/HeldLock.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

TEST(LockWait, AStatementWaitingForAHeldLockEndsAfterTheSessionsBoundAsATimeout)
{
    MissingServers missing;
    const QString statement = QStringLiteral("SELECT id FROM kv_held WHERE 1 = 0");
    for (const LockServer &engine : lockServers(missing)) {
        SCOPED_TRACE(engine.name);
        ServerTestDatabase database(engine.server, QStringLiteral("kavo_lockwait_"), engine.postgres);
        ado::Connection waiter;
        waiter.open(database.connection());
        waiter.execute(QStringLiteral("CREATE TABLE kv_held (id INTEGER PRIMARY KEY)"));
        const QString bound = waiter.identity().lockWaitStatement(1);
        ASSERT_FALSE(bound.isEmpty());
        waiter.execute(bound);

        HeldLock lock(database.connection(), QStringLiteral("kv_held"), engine.postgres);
        const auto timeoutOf = [&](const std::function<void()> &work) {
            try {
                work();
            } catch (const ComError &e) {
                EXPECT_EQ(e.number(), ado::adoErr::TimeoutExpired) << e.description().toStdString();
                return true;
            }
            return false;
        };
        EXPECT_TRUE(timeoutOf([&] {
            ado::Recordset rows;
            rows.open(statement, waiter, ado::adOpenForwardOnly, ado::adLockReadOnly);
        }));
        bool described = false;
        EXPECT_EQ(timeoutOf([&] { described = ado::describeStatement(waiter, statement).has_value(); }),
                  engine.preparingWaits);
        EXPECT_EQ(described, !engine.preparingWaits);
        EXPECT_FALSE(lock.release()) << "the statement waited until the lock was let go";
        // Once the lock has gone, the same session runs the statement.
        ado::Recordset rows;
        rows.open(statement, waiter, ado::adOpenForwardOnly, ado::adLockReadOnly);
        EXPECT_TRUE(rows.eof());
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}
