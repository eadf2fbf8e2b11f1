// The session's transaction as each database answers for it: none, open, failed (PostgreSQL), or
// unknown where the session cannot answer, which counts as open on every database. A COMMIT that
// commits nothing is never reported as done.
#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/ServerPlaces.h"
#include "tests/platform/ado/SqliteFixture.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

using namespace ado;

namespace {

// The session's own number, and how another session ends it.
struct Ending
{
    const char *idQuestion;
    const char *end;
};

Ending endingOn(const char *database)
{
    if (QLatin1String(database) == QLatin1String("PostgreSQL"))
        return {"SELECT pg_backend_pid()", "SELECT pg_terminate_backend(%1)"};
    return {"SELECT CONNECTION_ID()", "KILL %1"};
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

// A COMMIT where the database says no transaction is open committed nothing, and says so, also
// where the database itself would take it in silence (MariaDB).
TEST_F(TransactionStateTest, ACommitWithNothingToCommitIsNotReportedAsDone)
{
    for (const ServerPlace &place : places) {
        SCOPED_TRACE(place.name);
        Connection cn;
        cn.open(place.connection);
        for (const char *commit : {"COMMIT", "/* done */ COMMIT WORK", "commit -- now"}) {
            SCOPED_TRACE(commit);
            QString description;
            EXPECT_EQ(errorNumber([&] { cn.execute(QString::fromLatin1(commit), StatementsEnum::adStatementsOne); },
                                  &description),
                      adoErr::ErrorsInCommand);
            EXPECT_EQ(description, NoTransactionToCommitMessage);
        }
    }
}
