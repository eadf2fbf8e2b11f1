// The session's transaction as each database answers for it: none, open, failed (PostgreSQL), or
// unknown where the session cannot answer, which counts as open on every database. A COMMIT that
// commits nothing is never reported as done, and on PostgreSQL, whatever the driver is set to do
// on an error, nothing the user runs after an error in their transaction commits before their own
// COMMIT.
#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QThread>

using namespace ado;

namespace {

// The session's own number, and how another session ends it.
struct Ending
{
    const char *idQuestion;
    const char *end;
    const char *stillThere; // counts the session while the server still lists it
};

Ending endingOn(const char *database)
{
    if (QLatin1String(database) == QLatin1String("PostgreSQL"))
        return {"SELECT pg_backend_pid()", "SELECT pg_terminate_backend(%1)",
                "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = %1"};
    return {"SELECT CONNECTION_ID()", "KILL %1", "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = %1"};
}

void endSession(const ServerPlace &place, Connection &cn)
{
    const Ending ending = endingOn(place.name);
    Recordset rs;
    rs.open(QString::fromLatin1(ending.idQuestion), cn, adOpenStatic);
    const QString id = rs.field(0).toString();
    rs.close();
    Connection other;
    other.open(place.connection);
    other.execute(QString::fromLatin1(ending.end).arg(id));
    // The server ends the session after it answers the kill; wait (boundedly) until it no longer
    // lists it, so that what the test asks next meets a session that is really gone.
    for (int tries = 0; tries < 200; ++tries) {
        Recordset left;
        left.open(QString::fromLatin1(ending.stillThere).arg(id), other, adOpenStatic);
        if (left.field(0).toString() == QLatin1String("0"))
            return;
        QThread::msleep(50);
    }
    ADD_FAILURE() << "the server still lists the ended session " << id.toStdString();
}

} // namespace

class TransactionStateTest : public SqliteFixture
{
protected:
    void TearDown() override
    {
        for (const ServerPlace &place : places)
            place.drop();
    }
    QList<ServerPlace> places = serverPlaces("kavo_ts_");
};

TEST_F(TransactionStateTest, EachDatabaseSaysWhetherItsSessionHoldsATransaction)
{
    struct Database
    {
        const char *name;
        QString connection;
        QString begin;
    };
    open().close();
    QList<Database> databases{{"SQLite", connectionString(), QStringLiteral("BEGIN")}};
    for (const ServerPlace &place : places)
        databases.append({place.name, place.connection,
                          QLatin1String(place.name) == QLatin1String("PostgreSQL") ? QStringLiteral("BEGIN")
                                                                                    : QStringLiteral("START TRANSACTION")});
    for (const Database &db : databases) {
        SCOPED_TRACE(db.name);
        Connection cn;
        cn.open(db.connection);
        EXPECT_EQ(cn.provider().transactionState(), TransactionState::None);
        cn.execute(db.begin, StatementsEnum::adStatementsOne);
        EXPECT_EQ(cn.provider().transactionState(), TransactionState::Open);
        EXPECT_EQ(cn.provider().lastTransactionState(), TransactionState::Open);
        cn.execute(QStringLiteral("ROLLBACK"), StatementsEnum::adStatementsOne);
        EXPECT_EQ(cn.provider().transactionState(), TransactionState::None);
    }

    // A session that can no longer answer may hold a transaction, on every database; what it last
    // said stays known.
    for (const ServerPlace &place : places) {
        SCOPED_TRACE(place.name);
        Connection cn;
        cn.open(place.connection);
        cn.execute(QLatin1String(place.name) == QLatin1String("PostgreSQL") ? QStringLiteral("BEGIN")
                                                                            : QStringLiteral("START TRANSACTION"));
        EXPECT_EQ(cn.provider().transactionState(), TransactionState::Open);
        endSession(place, cn);
        EXPECT_EQ(cn.provider().lastTransactionState(), TransactionState::Open);
        const TransactionState lost = cn.provider().transactionState();
        EXPECT_EQ(lost, TransactionState::Unknown);
        EXPECT_TRUE(mayHoldTransaction(lost));
    }
}

// A COMMIT or ROLLBACK where the database says no transaction is open ended nothing, and says so,
// also where the database itself would take it in silence (MariaDB).
TEST_F(TransactionStateTest, ACommitOrRollbackWithNothingToEndIsNotReportedAsDone)
{
    const std::pair<const char *, QString> ends[] = {
        {"COMMIT", NoTransactionToCommitMessage},
        {"/* done */ COMMIT WORK", NoTransactionToCommitMessage},
        {"commit -- now", NoTransactionToCommitMessage},
        {"ROLLBACK", NoTransactionToRollBackMessage},
        {"/* undo */ ROLLBACK WORK", NoTransactionToRollBackMessage},
        {"rollback -- now", NoTransactionToRollBackMessage},
    };
    for (const ServerPlace &place : places) {
        SCOPED_TRACE(place.name);
        Connection cn;
        cn.open(place.connection);
        for (const auto &[end, message] : ends) {
            SCOPED_TRACE(end);
            QString description;
            EXPECT_EQ(errorNumber([&] { cn.execute(QString::fromLatin1(end), StatementsEnum::adStatementsOne); },
                                  &description),
                      adoErr::ErrorsInCommand);
            EXPECT_EQ(description, message);
        }
    }
}

// PostgreSQL's driver set by the user to end the transaction on an error (Protocol …-1), in the
// connection string or in a data source, is set to leave the failed transaction to the server:
// what the user runs after the error is refused, not committed, and their COMMIT says that the
// server rolled everything back. Set to do nothing (…-0) it behaves the same; with the driver's
// default the error undoes its statement alone, and the user's COMMIT commits the rest.
TEST_F(TransactionStateTest, OnPostgresNothingAfterAnErrorCommitsBeforeTheUsersCommit)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    const ServerPlace &place = places.first();
    const ConnectionString parts(pg);
    OwnDataSource source{QStringLiteral("kavo_pg_rollback"), {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))}}};
    // A data source of PostgreSQL's driver names its server and login with keywords of its own.
    for (const auto &[stored, key] :
         {std::pair{"Servername", "Server"}, {"Port", "Port"}, {"Database", "Database"}, {"Username", "Uid"}})
        source.keywords.append({QString::fromLatin1(stored), parts.value(QString::fromLatin1(key))});
    source.keywords.append({QStringLiteral("Protocol"), QStringLiteral("7.4-1")});
    addOwnDataSource(source);

    struct Case
    {
        const char *road;
        QString connection;
        bool failed; // whether the error leaves the transaction failed
    };
    const Case cases[] = {
        {"Protocol=7.4-1", pg + QStringLiteral("Protocol=7.4-1;"), true},
        {"Protocol=7.4-0", pg + QStringLiteral("Protocol=7.4-0;"), true},
        {"data source with Protocol=7.4-1", QStringLiteral("DSN=kavo_pg_rollback;"), true},
        {"the driver's default", pg, false},
    };
    const QString acct = place.prefix + QStringLiteral("acct"), one = place.prefix + QStringLiteral("one_row");
    const auto seenByOthers = [&] {
        return place.raw(QStringLiteral("SELECT bal FROM %1 ORDER BY id").arg(acct))
             + place.raw(QStringLiteral("SELECT b FROM ") + one);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.road);
        Connection admin;
        admin.open(pg);
        for (const QString &sql : {QStringLiteral("DROP TABLE IF EXISTS %1").arg(acct),
                                   QStringLiteral("DROP TABLE IF EXISTS %1").arg(one),
                                   QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct),
                                   QStringLiteral("INSERT INTO %1 VALUES (1, 100), (2, 200)").arg(acct),
                                   QStringLiteral("CREATE TABLE %1 (a INT, b VARCHAR(10))").arg(one),
                                   QStringLiteral("INSERT INTO %1 VALUES (1, 'x')").arg(one)})
            admin.execute(sql);

        Connection cn;
        cn.open(c.connection);
        auto typed = [&cn](const QString &sql) { return cn.execute(sql, StatementsEnum::adStatementsOne); };
        typed(QStringLiteral("BEGIN"));
        typed(QStringLiteral("UPDATE %1 SET bal = 1 WHERE id = 1").arg(acct));
        Recordset keyed, keyless;
        keyed.open(QStringLiteral("SELECT id, bal FROM %1 WHERE id = 2").arg(acct), cn, adOpenKeyset, adLockOptimistic);
        keyless.open(QStringLiteral("SELECT a, b FROM ") + one, cn, adOpenKeyset, adLockOptimistic);

        EXPECT_NE(errorNumber([&] { typed(QStringLiteral("SELECT 1/0")); }), 0);
        EXPECT_EQ(cn.provider().transactionState(), c.failed ? TransactionState::Failed : TransactionState::Open);
        EXPECT_EQ(errorNumber([&] { typed(QStringLiteral("UPDATE %1 SET bal = 5 WHERE id = 1").arg(acct)); }) != 0,
                  c.failed);
        keyed.setField("bal", Variant(7));
        EXPECT_EQ(errorNumber([&] { keyed.update(); }) != 0, c.failed);
        keyless.setField("b", Variant("edited"));
        EXPECT_EQ(errorNumber([&] { keyless.update(); }) != 0, c.failed);
        EXPECT_EQ(seenByOthers(), (QStringList{"100", "200", "x"}));

        QString description;
        const long committed = errorNumber([&] { typed(QStringLiteral("COMMIT")); }, &description);
        if (c.failed) {
            EXPECT_EQ(committed, adoErr::ErrorsInCommand);
            EXPECT_EQ(description, FailedTransactionRolledBackMessage);
            EXPECT_EQ(seenByOthers(), (QStringList{"100", "200", "x"}));
        } else {
            EXPECT_EQ(committed, 0) << description.toStdString();
            EXPECT_EQ(seenByOthers(), (QStringList{"5", "7", "edited"}));
        }
        EXPECT_EQ(cn.provider().transactionState(), TransactionState::None);
    }
}
