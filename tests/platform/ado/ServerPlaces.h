// A place of a test's own on each test server that is set: a schema on PostgreSQL, a database on
// MariaDB, each under a random name, with its rows read through another session and its removal.
#pragma once

#include "platform/ado/Connection.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QList>
#include <QRandomGenerator>
#include <QStringList>

#include <functional>

struct ServerPlace
{
    const char *name;   // "PostgreSQL" or "MariaDB"
    QString connection; // opens a session whose tables written with `prefix` land in the place
    QString prefix;     // before a table's name: the schema on PostgreSQL, nothing on MariaDB
    std::function<QStringList(const QString &sql)> raw; // another session, through the database's own client
    std::function<void()> drop;
};

// The places made on the servers the environment names, PostgreSQL's first; none without servers.
inline QList<ServerPlace> serverPlaces(const char *namePrefix)
{
    const auto randomName = [namePrefix] {
        return QString::fromLatin1(namePrefix) + QString::number(QRandomGenerator::global()->generate(), 16);
    };
    QList<ServerPlace> places;
    if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty()) {
        const QString schema = randomName();
        ado::Connection admin;
        admin.open(pg);
        admin.execute(QStringLiteral("CREATE SCHEMA ") + schema);
        places.append({"PostgreSQL", pg, schema + QLatin1Char('.'), [pg](const QString &sql) { return rawOdbcRows(pg, sql); },
                       [pg, schema] {
                           ado::Connection cn;
                           cn.open(pg);
                           cn.execute(QStringLiteral("DROP SCHEMA ") + schema + QStringLiteral(" CASCADE"));
                       }});
    }
    if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty()) {
        const QString database = randomName();
        ado::Connection admin;
        admin.open(my);
        admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        const QString own = withDatabase(my, database);
        places.append({"MariaDB", own, QString(), [own](const QString &sql) { return rawOdbcRows(own, sql); },
                       [my, database] {
                           ado::Connection cn;
                           cn.open(my);
                           cn.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
                       }});
    }
    return places;
}
