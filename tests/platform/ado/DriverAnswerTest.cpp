// An error from the data layer carries what the database's driver answered as fields (its SQLSTATE
// and the database's own error code), whatever its words; the connection says itself whether it is
// gone. The program's limit on a statement's time is kept without a setting in the user's session:
// the statement is stopped with words that say the program stopped it, and the session's own limit
// answers what the user set.
#include "platform/ado/Connection.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/support/MissingServers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/ServerTestDatabase.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestEnvironment.h"

#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The error a statement raises on cn; nullopt where it raises none.
std::optional<ComError> answerErrorOf(ado::Connection &cn, const QString &sql)
{
    try {
        ado::Recordset rs;
        rs.open(sql, cn);
    } catch (const ComError &error) {
        return error;
    }
    return std::nullopt;
}

// The first value of a query, read as the query window reads the user's rows.
QString answerFirstValue(ado::Connection &cn, const QString &sql)
{
    ado::Recordset rs;
    rs.open(sql, cn, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdText, ado::StatementsEnum::adStatementsOne);
    return rs.eof() ? QString() : rs.field(0).toString();
}

} // namespace

TEST(DriverAnswer, ErrorsKeepTheDriversStateAndCodeWhateverTheirWords)
{
    struct Case
    {
        const char *server;
        const char *statement;
        const char *state; // empty: the database has none
        long native;       // 0: not checked (the driver numbers every error alike)
    };
    const Case cases[] = {
        {"MariaDB", "SELECT * FROM `[08S01] no_table`", "42S02", 1146},
        {"MariaDB", "INSERT INTO rc_t VALUES ('[08003]')", "23000", 1062},
        {"PostgreSQL", "SELECT * FROM \"[08S01] no_table\"", "42P01", 0},
        {"PostgreSQL", "INSERT INTO rc_t VALUES ('[08003]')", "23505", 0},
        {"SQLite", "SELECT * FROM \"[08S01] no_table\"", "", 1},        // SQLITE_ERROR
        {"SQLite", "INSERT INTO rc_t VALUES ('[08003]')", "", 1555},    // SQLITE_CONSTRAINT_PRIMARYKEY
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString connections[] = {mariadbOdbcConnectionString(), postgresOdbcConnectionString(),
                                   sqliteFile(folder.filePath(QStringLiteral("a.db")), {})};
    const char *names[] = {"MariaDB", "PostgreSQL", "SQLite"};
    QStringList missing;
    for (int s = 0; s < 3; ++s) {
        if (connections[s].isEmpty()) {
            missing << QLatin1String(names[s]);
            continue;
        }
        SCOPED_TRACE(names[s]);
        const bool sqlite = s == 2;
        std::optional<ServerTestDatabase> database;
        if (!sqlite)
            database.emplace(connections[s], QStringLiteral("kavo_da_"), s == 1);
        ado::Connection cn;
        cn.open(sqlite ? connections[s] : database->connection());
        cn.execute(QStringLiteral("CREATE TABLE rc_t (k VARCHAR(40) PRIMARY KEY)"));
        cn.execute(QStringLiteral("INSERT INTO rc_t VALUES ('[08003]')"));
        for (const Case &c : cases) {
            if (QLatin1String(c.server) != QLatin1String(names[s]))
                continue;
            SCOPED_TRACE(c.statement);
            const std::optional<ComError> error = answerErrorOf(cn, QString::fromUtf8(c.statement));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->sqlState(), QLatin1String(c.state)) << error->description().toStdString();
            if (c.native != 0) {
                EXPECT_EQ(error->nativeError(), c.native) << error->description().toStdString();
            }
            EXPECT_EQ(cn.provider().connectionDead(), std::optional<bool>(false));
        }
        EXPECT_EQ(answerFirstValue(cn, QStringLiteral("SELECT k FROM rc_t")), "[08003]");
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << "no server for " << missing.join(QLatin1String(", ")).toStdString();
}

// A session another session ended is told as gone by the connection itself, once a statement found it.
TEST(DriverAnswer, TheConnectionSaysWhenItIsGone)
{
    struct Server
    {
        const char *name;
        QString connection;
        QString idQuestion;
        QString endSession;
    };
    QList<Server> servers;
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty())
        servers.append({"MariaDB", my, QStringLiteral("SELECT CONNECTION_ID()"), QStringLiteral("KILL %1")});
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty()) {
        servers.append({"PostgreSQL", pg, QStringLiteral("SELECT pg_backend_pid()"),
                        QStringLiteral("SELECT pg_terminate_backend(%1)")});
        servers.append({"PostgreSQL, failed transaction left to the server", pg + QStringLiteral("Protocol=7.4-0;"),
                        QStringLiteral("SELECT pg_backend_pid()"), QStringLiteral("SELECT pg_terminate_backend(%1)")});
    }
    if (servers.isEmpty())
        GTEST_SKIP() << "no database server";
    for (const Server &server : servers) {
        SCOPED_TRACE(server.name);
        ado::Connection cn;
        cn.open(server.connection);
        const QString id = answerFirstValue(cn, server.idQuestion);
        EXPECT_EQ(cn.provider().connectionDead(), std::optional<bool>(false));
        ado::Connection other;
        other.open(server.connection);
        other.execute(server.endSession.arg(id));
        const std::optional<ComError> error = answerErrorOf(cn, QStringLiteral("SELECT 1"));
        ASSERT_TRUE(error) << "the ended session answered";
        EXPECT_EQ(cn.provider().connectionDead(), std::optional<bool>(true)) << error->description().toStdString();
    }
}

// The user's own limit on a statement's time stays the user's (PostgreSQL's statement_timeout,
// MariaDB's max_statement_time); a statement longer than the program's limit (one second here) is
// stopped by the program, which says so, and the session goes on.
TEST(DriverAnswer, TheProgramsLimitLeavesTheSessionsOwnLimitAsTheUserSetIt)
{
    struct Setting
    {
        const char *server;
        QString connection;
        const char *set;   // the user's statement
        const char *shown; // what the session then answers to `show`
        const char *show;
        const char *sleep; // a statement of twenty seconds, and one of about one
        const char *shortSleep;
    };
    const QString pg = postgresOdbcConnectionString(), my = mariadbOdbcConnectionString();
    const Setting settings[] = {
        {"PostgreSQL", pg, "SET statement_timeout = '5min'", "5min", "SHOW statement_timeout", "SELECT pg_sleep(20)",
         "SELECT pg_sleep(1.2)"},
        {"PostgreSQL", pg, "SET statement_timeout = 0", "0", "SHOW statement_timeout", "SELECT pg_sleep(20)",
         "SELECT pg_sleep(1.2)"},
        {"MariaDB", my, "SET SESSION max_statement_time = 300", "300", "SELECT @@max_statement_time",
         "SELECT SLEEP(20)", "SELECT SLEEP(1.2)"},
    };
    MissingServers missing;
    for (const Setting &setting : settings) {
        SCOPED_TRACE(setting.set);
        if (missing.leftOut(QString::fromUtf8(setting.server), setting.connection))
            continue;
        const QString show = QString::fromUtf8(setting.show);
        ado::Connection cn;
        cn.open(setting.connection);
        cn.setCommandTimeout(1);
        cn.execute(QStringLiteral("CREATE TEMPORARY TABLE r (id INT PRIMARY KEY)"));
        cn.execute(QStringLiteral("INSERT INTO r VALUES (1)"));
        cn.execute(QString::fromUtf8(setting.set));
        // A query over a table, whose columns a driver may describe with statements of its own.
        EXPECT_EQ(answerFirstValue(cn, QStringLiteral("SELECT id FROM r")), "1");
        EXPECT_EQ(answerFirstValue(cn, show), setting.shown);

        const std::optional<ComError> stopped = answerErrorOf(cn, QString::fromUtf8(setting.sleep));
        ASSERT_TRUE(stopped) << "the statement ran to its end, or was stopped without a word";
        EXPECT_TRUE(stopped->description().startsWith(QLatin1String("The program stopped the statement after it had run "
                                                                    "for 1 second")))
            << stopped->description().toStdString();
        EXPECT_EQ(cn.provider().connectionDead(), std::optional<bool>(false));
        EXPECT_EQ(answerFirstValue(cn, show), setting.shown);

        // Without a limit of the program's, the statement runs to its end.
        cn.setCommandTimeout(0);
        EXPECT_FALSE(answerErrorOf(cn, QString::fromUtf8(setting.shortSleep)));
        EXPECT_EQ(answerFirstValue(cn, show), setting.shown);
    }
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}
