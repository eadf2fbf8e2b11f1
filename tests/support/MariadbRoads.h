// Other roads to the test MariaDB server than its named driver: a data source of the test's own
// (its own odbc.ini, reached through ODBCINI) and the driver named by the path of its library.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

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
// stored and, when given, the statement the driver runs when it connects.
inline QString mariadbDataSource(const QString &name, const QString &option, const QString &initStatement = QString())
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("odbc.ini"));
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return QString();
    const ado::ConnectionString parts(mariadbOdbcConnectionString());
    QTextStream out(&file);
    out << "[" << name << "]\n"
        << "Driver=" << parts.value(QStringLiteral("Driver")) << "\n";
    for (const char *key : {"Server", "Port", "Database", "Uid"})
        out << key << "=" << parts.value(QString::fromLatin1(key)) << "\n";
    out << "Option=" << option << "\n";
    if (!initStatement.isEmpty())
        out << "InitStmt=" << initStatement << "\n";
    out.flush();
    qputenv("ODBCINI", QFile::encodeName(path));
    return QStringLiteral("DSN=") + name + QLatin1Char(';');
}

// The path of the MariaDB driver's library, as the driver manager loaded it for the named driver.
inline QString mariadbDriverFile()
{
    ado::Connection open; // the library stays loaded while a connection uses it
    open.open(mariadbOdbcConnectionString());
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf('/');
        if (at >= 0 && line.endsWith("libmaodbc.so"))
            return QString::fromLocal8Bit(line.mid(at));
    }
    return QString();
}
