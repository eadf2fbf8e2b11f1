// The three engines a query window test runs on: the sample SQLite database always, and a database
// of its own on the test PostgreSQL and MariaDB servers where they are set.
#pragma once

#include "tests/support/ServerTestDatabase.h"
#include "tests/support/TestEnvironment.h"

#include <QList>
#include <QString>

#include <optional>

struct EngineDatabases
{
    struct Engine
    {
        const char *name;
        QString connection; // empty for the sample SQLite database
    };

    explicit EngineDatabases(const QString &prefix)
    {
        if (const QString pg = postgresOdbcConnectionString(); !pg.isEmpty()) {
            pgDatabase.emplace(pg, prefix, true);
            engines.append({"PostgreSQL", pgDatabase->connection()});
        }
        if (const QString my = mariadbOdbcConnectionString(); !my.isEmpty()) {
            myDatabase.emplace(my, prefix, false);
            engines.append({"MariaDB", myDatabase->connection()});
        }
    }

    QList<Engine> engines{{"SQLite", QString()}};

private:
    std::optional<ServerTestDatabase> pgDatabase, myDatabase;
};
