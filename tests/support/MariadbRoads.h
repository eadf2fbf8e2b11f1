// Other roads to the test MariaDB server than its named driver: a data source of the test's own
// (its own odbc.ini, reached through ODBCINI) and the driver named by the path of its library.
#pragma once

#include "platform/ado/ConnectionString.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/TestEnvironment.h"

// The server's address and login from the test's connection string, as "Key=value;" pairs.
inline QString mariadbServerPairs()
{
    const ado::ConnectionString parts(mariadbOdbcConnectionString());
    QString pairs;
    for (const char *key : {"Server", "Port", "Database", "Uid"})
        pairs += QString::fromLatin1(key) + QLatin1Char('=') + parts.value(QString::fromLatin1(key)) + QLatin1Char(';');
    return pairs;
}

// "DSN=name;" for a data source written to an odbc.ini of the test's own, with the given Option
// stored and, when given, the statement the driver runs when it connects and the database it opens
// (else the test server's).
inline QString mariadbDataSource(const QString &name, const QString &option, const QString &initStatement = QString(),
                                 const QString &database = QString())
{
    const ado::ConnectionString parts(mariadbOdbcConnectionString());
    OwnDataSource source{name, {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))}}};
    for (const char *key : {"Server", "Port", "Database", "Uid"})
        source.keywords.append({QString::fromLatin1(key), qstrcmp(key, "Database") == 0 && !database.isEmpty()
                                                              ? database
                                                              : parts.value(QString::fromLatin1(key))});
    source.keywords.append({QStringLiteral("Option"), option});
    if (!initStatement.isEmpty())
        source.keywords.append({QStringLiteral("InitStmt"), initStatement});
    addOwnDataSource(source);
    return QStringLiteral("DSN=") + name + QLatin1Char(';');
}

// The path of the MariaDB driver's library, as the test command's driver list registers it.
inline QString mariadbDriverFile()
{
    return odbcDriverFile(ado::ConnectionString(mariadbOdbcConnectionString()).value(QStringLiteral("Driver")));
}

// The connection string with mode added to the session's sql_mode by the driver's first
// statement, for every session opened on it ("ANSI_QUOTES": "..." is then a name).
inline QString withSqlMode(const QString &connection, const QString &mode)
{
    QString out = connection;
    if (!out.isEmpty() && !out.endsWith(QLatin1Char(';')))
        out += QLatin1Char(';');
    return out + QStringLiteral("InitStmt={SET SESSION sql_mode = CONCAT(@@sql_mode, ',%1')};").arg(mode);
}
