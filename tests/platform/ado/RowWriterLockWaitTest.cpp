// A record-set write that waits for a row another session holds in its open transaction, stopped
// by the server's lock timeout or by the program's time limit: nothing is written, the words say
// so, and the write is not sent again, which would overwrite what the other session then stores.
#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/StatementHooks.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/support/QStringPrinter.h"

using namespace ado;

namespace {

// Counts the row writes sent while it lives.
class SentWrites
{
public:
    SentWrites()
    {
        setStatementHook(StatementHook::RowWrite, [this](const QString &) { ++m_count; });
    }
    ~SentWrites() { setStatementHook(StatementHook::RowWrite, {}); }
    SentWrites(const SentWrites &) = delete;
    SentWrites &operator=(const SentWrites &) = delete;
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace

TEST(RowWriterLockWait, AWriteStoppedWhileWaitingWritesNothingAndIsNotSentAgain)
{
    const QList<ServerPlace> places = serverPlaces("kavo_lw_");
    if (places.isEmpty())
        GTEST_SKIP() << "No database server is set: set KAVO_PG_ODBC and KAVO_MY_ODBC (scripts/test-servers.sh).";
    struct Stop
    {
        const char *name;
        bool serverTimeout; // the server's lock timeout, else the program's time limit
    };
    const Stop stops[] = {{"the server's lock timeout", true}, {"the program's time limit", false}};
    for (const ServerPlace &place : places) {
        const bool postgres = QLatin1String(place.name) == QLatin1String("PostgreSQL");
        const QString table = place.prefix + QStringLiteral("held");
        for (const Stop &stop : stops) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(place.name, stop.name).toStdString());
            Connection setup;
            setup.open(place.connection);
            setup.execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
            setup.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(10))").arg(table));
            setup.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 'A'), (2, 'other')").arg(table));

            Connection user;
            user.open(place.connection);
            if (stop.serverTimeout)
                user.execute(postgres ? QStringLiteral("SET lock_timeout = '1s'")
                                      : QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
            else
                user.setCommandTimeout(1);
            Recordset rs;
            rs.open(QStringLiteral("SELECT id, v FROM %1 WHERE id = 1").arg(table), user, adOpenKeyset, adLockOptimistic);

            Connection other;
            other.open(place.connection);
            other.beginTrans();
            other.execute(QStringLiteral("UPDATE %1 SET v = 'B' WHERE id = 1").arg(table));

            rs.setField("v", Variant("U"));
            QString description;
            SentWrites sent;
            EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), adoErr::TimeoutExpired) << description.toStdString();
            EXPECT_TRUE(description.startsWith(QLatin1String("The change is not written: the row is held by another session")))
                << description.toStdString();
            EXPECT_EQ(sent.count(), 1);
            other.commitTrans();
            EXPECT_EQ(place.raw(QStringLiteral("SELECT id, v FROM %1 ORDER BY id").arg(table)),
                      (QStringList{QStringLiteral("1|B"), QStringLiteral("2|other")}));

            // Once the other session has ended, the row read is no longer the row stored: the
            // same edit is refused rather than written over B's value.
            description.clear();
            EXPECT_EQ(errorNumber([&] { rs.update(); }, &description), adoErr::RowNotFound) << description.toStdString();
            EXPECT_EQ(place.raw(QStringLiteral("SELECT v FROM %1 WHERE id = 1").arg(table)), QStringList{QStringLiteral("B")});
        }
    }
}
