// Reads the test command's environment.
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

// The connection string in variable; where it is empty although the test command was to start
// the server (its key in KAVO_SERVERS_REQUIRED), the running test fails, once.
QString serverConnectionString(const char *variable, const QString &key, const QString &server)
{
    // qEnvironmentVariable gives empty text both for an unset variable and for one set to nothing,
    // so the two cases are treated alike from here on.
    const QString connection = qEnvironmentVariable(variable);
    if (!connection.isEmpty())
        return connection;
    // Commas and white space both separate keys and empty parts are dropped: "postgres, mariadb"
    // gives two keys. An unset variable gives an empty list, so the missing server is then no
    // failure.
    const QStringList required = qEnvironmentVariable("KAVO_SERVERS_REQUIRED")
                                     .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (!required.contains(key, Qt::CaseInsensitive))
        return connection;
    // Both statics outlive the call, so a test asking again for the server just reported gets the
    // empty string without a second failure. Outside a running test the pointer is null and the
    // check below never matches.
    static const ::testing::TestInfo *reported = nullptr;
    static QString reportedServer;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test && test == reported && reportedServer == server)
        return connection;
    reported = test;
    reportedServer = server;
    ADD_FAILURE() << "The test command was to start the " << server.toStdString()
                  << " server (KAVO_SERVERS_REQUIRED names it), but " << variable
                  << " is empty: the server did not start, and what this test would check on it is not checked.";
    return connection;
}

} // namespace

QString postgresOdbcConnectionString()
{
    return serverConnectionString("KAVO_PG_ODBC", QStringLiteral("postgres"), QStringLiteral("PostgreSQL"));
}

QString mariadbOdbcConnectionString()
{
    return serverConnectionString("KAVO_MY_ODBC", QStringLiteral("mariadb"), QStringLiteral("MariaDB"));
}

QString withDatabase(const QString &connectionString, const QString &database)
{
    QString out = connectionString;
    // The value runs up to the next semicolon, and the key matches in any case: with "b",
    // "database=a;Port=1" becomes "Database=b;Port=1". Text without the key, the empty string
    // included, comes back unchanged.
    out.replace(QRegularExpression(QStringLiteral("Database=[^;]*"), QRegularExpression::CaseInsensitiveOption),
                QStringLiteral("Database=") + database);
    return out;
}
