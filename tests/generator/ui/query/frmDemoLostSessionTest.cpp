// The user's session ended by another session after a query over a table, in the query window on
// MariaDB and PostgreSQL and on every road to each (named driver, data source, driver file, and
// PostgreSQL's driver with each handling of an error in a transaction): the
// next statement is not run but told, with what went with the session (the open transaction where
// there was one, the session's settings, variables, temporary tables and locks); nothing is
// committed behind the user's back, and the statement after it runs in the new session. The
// session's read-only setting and the database's read-only default are the user's and the
// server's alone.
#include "generator/ui/query/QueryReconnect.h"
#include "platform/ado/OdbcConnection.h"
#include "tests/generator/ui/query/QueryChildFixture.h"
#include "tests/generator/ui/query/ResultsGridDriving.h"
#include "tests/support/MariadbRoads.h"
#include "tests/support/PostgresRoads.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"

#include <QRandomGenerator>

namespace {

struct SessionRoad
{
    QString name;
    QString connection;
    QString begin;      // as a user of that database types it
    QString idQuestion; // the session's own number, for another session to end it
    QString endSession; // how another session ends it, with %1 for the number
};

const QString lostLineBreak = QStringLiteral("\r\n");

QList<SessionRoad> everySessionRoad()
{
    QList<SessionRoad> roads;
    if (!mariadbOdbcConnectionString().isEmpty()) {
        const QString begin = QStringLiteral("START TRANSACTION"), id = QStringLiteral("SELECT CONNECTION_ID()"),
                      kill = QStringLiteral("KILL %1");
        roads.append({QStringLiteral("MariaDB, named driver"), mariadbOdbcConnectionString(), begin, id, kill});
        roads.append({QStringLiteral("MariaDB, data source"), mariadbDataSource(QStringLiteral("kavo_lost_my"), QStringLiteral("0")),
                      begin, id, kill});
        roads.append({QStringLiteral("MariaDB, driver file"),
                      QStringLiteral("Driver=") + mariadbDriverFile() + QLatin1Char(';') + mariadbServerPairs(), begin, id, kill});
    }
    if (!postgresOdbcConnectionString().isEmpty()) {
        const QString begin = QStringLiteral("BEGIN"), id = QStringLiteral("SELECT pg_backend_pid()"),
                      kill = QStringLiteral("SELECT pg_terminate_backend(%1)");
        roads.append({QStringLiteral("PostgreSQL, named driver"), postgresOdbcConnectionString(), begin, id, kill});
        roads.append({QStringLiteral("PostgreSQL, data source"), postgresDataSource(QStringLiteral("kavo_lost_pg")), begin, id, kill});
        roads.append({QStringLiteral("PostgreSQL, driver file"),
                      QStringLiteral("Driver=") + postgresDriverFile() + QLatin1Char(';') + postgresServerPairs(), begin, id,
                      kill});
        // The driver's handling of an error in a transaction: nothing, the transaction rolled back,
        // the statement alone rolled back (its default, the roads above).
        for (const char *protocol : {"7.4-0", "7.4-1", "7.4-2"})
            roads.append({QStringLiteral("PostgreSQL, Protocol=") + QLatin1String(protocol),
                          postgresOdbcConnectionString() + QStringLiteral("Protocol=%1;").arg(QLatin1String(protocol)), begin,
                          id, kill});
    }
    return roads;
}

} // namespace

class QueryLostSession : public QueryChildFixture
{
protected:
    // Another session ends the child's.
    static void endByAnother(const SessionRoad &road, const QString &id)
    {
        ado::Connection other;
        other.open(road.connection);
        other.execute(road.endSession.arg(id));
    }
    // The first row the query shows in the child's grid (its values joined by "|"), or the message
    // it raised.
    QString shown(frmDemo *child, const QString &query)
    {
        const QString said = runTyped(child, query);
        if (!said.isEmpty())
            return said;
        if (!child->resultsGrid()->model())
            return QStringLiteral("<no grid>");
        return gridRows(child->resultsGrid()).value(0);
    }
};

TEST_F(QueryLostSession, AKilledSessionIsToldOnEveryRoadAndNothingRunsAgain)
{
    const QList<SessionRoad> roads = everySessionRoad();
    if (roads.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const SessionRoad &road : roads)
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE((road.name + (inTransaction ? QStringLiteral(", in a transaction") : QString())).toStdString());
            const QString acct = QStringLiteral("acct_") + QString::number(QRandomGenerator::global()->generate(), 16);
            ado::Connection server;
            server.open(road.connection);
            server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct));
            server.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 100)").arg(acct));
            const auto seenByOthers = [&] {
                return rawOdbcRows(road.connection, QStringLiteral("SELECT id, bal FROM %1 ORDER BY id").arg(acct));
            };

            frmDemo *child = openChild(road.connection);
            ASSERT_TRUE(child);
            const QString id = userSessionValue(child, road.idQuestion);
            if (inTransaction) {
                EXPECT_EQ(runTyped(child, road.begin), "Query executed successfully.");
                EXPECT_EQ(runTyped(child, QStringLiteral("UPDATE %1 SET bal = 0 WHERE id = 1").arg(acct)),
                          "1 record(s) affected.");
            }
            EXPECT_EQ(shown(child, QStringLiteral("SELECT id, bal FROM %1").arg(acct)),
                      inTransaction ? QStringLiteral("1|0") : QStringLiteral("1|100"));
            endByAnother(road, id);

            QString expected = QueryReconnect::NewSessionMessage + lostLineBreak;
            if (inTransaction)
                expected += QueryReconnect::LostTransactionMessage + lostLineBreak;
            expected += QueryReconnect::LostSessionStateMessage;
            EXPECT_EQ(runTyped(child, QStringLiteral("INSERT INTO %1 VALUES (2, 200)").arg(acct)), expected);
            EXPECT_EQ(seenByOthers(), QStringList{"1|100"}) << "the INSERT ran, or the UPDATE was committed";

            // The next statement runs in the new session, which holds no transaction.
            EXPECT_EQ(shown(child, QStringLiteral("SELECT bal FROM %1 WHERE id = 1").arg(acct)), "100");
            EXPECT_NE(userSessionValue(child, road.idQuestion), id);
            EXPECT_EQ(runTyped(child, QStringLiteral("COMMIT")), ado::NoTransactionToCommitMessage);
            EXPECT_EQ(runTyped(child, QStringLiteral("INSERT INTO %1 VALUES (2, 200)").arg(acct)), "1 record(s) affected.");
            EXPECT_EQ(seenByOthers(), (QStringList{"1|100", "2|200"}));
            server.execute(QStringLiteral("DROP TABLE ") + acct);
        }
}

// MariaDB: the user's SET SESSION tx_read_only = 1 stays as the user set it until the session is
// lost, and the new session has the server's default, as the window says; nothing of the program's
// sets it either way.
TEST_F(QueryLostSession, OnMariadbTheUsersReadOnlySettingIsTheirs)
{
    const QString my = mariadbOdbcConnectionString();
    if (my.isEmpty())
        GTEST_SKIP() << "no MariaDB server";
    const QString acct = QStringLiteral("acct_") + QString::number(QRandomGenerator::global()->generate(), 16);
    ado::Connection server;
    server.open(my);
    server.execute(QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, bal INT)").arg(acct));
    server.execute(QStringLiteral("INSERT INTO %1 VALUES (1, 100)").arg(acct));

    frmDemo *child = openChild(my);
    ASSERT_TRUE(child);
    const QString id = userSessionValue(child, QStringLiteral("SELECT CONNECTION_ID()"));
    EXPECT_EQ(runTyped(child, QStringLiteral("SET SESSION tx_read_only = 1")), "Query executed successfully.");
    EXPECT_EQ(shown(child, QStringLiteral("SELECT id FROM %1").arg(acct)), "1");
    const QString refused = runTyped(child, QStringLiteral("INSERT INTO %1 VALUES (2, 200)").arg(acct));
    EXPECT_TRUE(refused.contains(QLatin1String("READ ONLY"))) << refused.toStdString();
    EXPECT_EQ(shown(child, QStringLiteral("SELECT @@tx_read_only")), "1");

    endByAnother({QString(), my, QString(), QString(), QStringLiteral("KILL %1")}, id);
    const QString said = runTyped(child, QStringLiteral("INSERT INTO %1 VALUES (3, 300)").arg(acct));
    EXPECT_TRUE(said.startsWith(QueryReconnect::NewSessionMessage)) << said.toStdString();
    EXPECT_TRUE(said.contains(QueryReconnect::LostSessionStateMessage)) << said.toStdString();
    EXPECT_EQ(rawOdbcRows(my, QStringLiteral("SELECT id FROM %1 ORDER BY id").arg(acct)), QStringList{"1"});
    EXPECT_EQ(shown(child, QStringLiteral("SELECT @@tx_read_only")), "0");
    server.execute(QStringLiteral("DROP TABLE ") + acct);
}

// PostgreSQL: a database whose default is read-only stays so for the user's new session after a
// loss; the window writes nothing and changes no setting to get there.
TEST_F(QueryLostSession, OnPostgresTheDatabasesReadOnlyDefaultStands)
{
    const QString pg = postgresOdbcConnectionString();
    if (pg.isEmpty())
        GTEST_SKIP() << "no PostgreSQL server";
    ServerTestDatabase database(pg, QStringLiteral("kavo_ro_"), true);
    const QString name = ado::ConnectionString(database.connection()).value(QStringLiteral("Database"));
    ado::Connection server;
    server.open(database.connection());
    server.execute(QStringLiteral("CREATE TABLE acct (id INT PRIMARY KEY, bal INT)"));
    server.execute(QStringLiteral("INSERT INTO acct VALUES (1, 100)"));
    server.execute(QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(name));

    frmDemo *child = openChild(database.connection());
    ASSERT_TRUE(child);
    const QString id = userSessionValue(child, QStringLiteral("SELECT pg_backend_pid()"));
    EXPECT_EQ(shown(child, QStringLiteral("SELECT id FROM acct")), "1");
    endByAnother({QString(), database.connection(), QString(), QString(), QStringLiteral("SELECT pg_terminate_backend(%1)")}, id);
    const QString said = runTyped(child, QStringLiteral("SELECT id FROM acct"));
    EXPECT_TRUE(said.startsWith(QueryReconnect::NewSessionMessage)) << said.toStdString();
    EXPECT_EQ(shown(child, QStringLiteral("SHOW transaction_read_only")), "on");
    const QString refused = runTyped(child, QStringLiteral("INSERT INTO acct VALUES (2, 200)"));
    EXPECT_TRUE(refused.contains(QLatin1String("read-only"))) << refused.toStdString();
    EXPECT_EQ(rawOdbcRows(database.connection(), QStringLiteral("SELECT id FROM acct")), QStringList{"1"});
    server.close();
}
