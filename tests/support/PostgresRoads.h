// Other roads to the test PostgreSQL server than its named driver: a data source of the test's own
// (its own odbc.ini, reached through ODBCINI) and the driver named by the path of its library.
#pragma once

#include "platform/ado/ConnectionString.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/TestEnvironment.h"

#include <utility>

// The server's address and login from the test's connection string, as "Key=value;" pairs.
inline QString postgresServerPairs()
{
    const ado::ConnectionString parts(postgresOdbcConnectionString());
    QString pairs;
    for (const char *key : {"Server", "Port", "Database", "Uid"})
        pairs += QString::fromLatin1(key) + QLatin1Char('=') + parts.value(QString::fromLatin1(key)) + QLatin1Char(';');
    return pairs;
}

// "DSN=name;" for a data source written to an odbc.ini of the test's own, with the extra keywords
// given stored after the server's address and login.
inline QString postgresDataSource(const QString &name, const QList<QPair<QString, QString>> &extra = {})
{
    const ado::ConnectionString parts(postgresOdbcConnectionString());
    OwnDataSource source{name, {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))}}};
    // A data source of PostgreSQL's driver names its server and login with keywords of its own.
    for (const auto &[stored, key] :
         {std::pair{"Servername", "Server"}, {"Port", "Port"}, {"Database", "Database"}, {"Username", "Uid"}})
        source.keywords.append({QString::fromLatin1(stored), parts.value(QString::fromLatin1(key))});
    source.keywords.append(extra);
    addOwnDataSource(source);
    return QStringLiteral("DSN=") + name + QLatin1Char(';');
}

// The path of the PostgreSQL driver's library, as the test command's driver list registers it.
inline QString postgresDriverFile()
{
    return odbcDriverFile(ado::ConnectionString(postgresOdbcConnectionString()).value(QStringLiteral("Driver")));
}
