// A database of a test's own on the test PostgreSQL or MariaDB server, so that tests extracting the
// server's shared test database in parallel never meet its tables.
#pragma once

#include "platform/ado/Connection.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>

// Creates the database `name` through `admin`, opened on `server`, sets `dropStatement` to what
// removes it again and returns the connection string that opens it.
inline QString createServerTestDatabase(ado::Connection &admin, const QString &server, const QString &name,
                                        bool postgres, QString &dropStatement)
{
    admin.open(server);
    admin.execute(QStringLiteral("CREATE DATABASE ") + name);
    dropStatement = QStringLiteral("DROP DATABASE ") + name + (postgres ? QStringLiteral(" WITH (FORCE)") : QString());
    return withDatabase(server, name);
}

// A database of the test's own under a random name beginning with `prefix`, made on `server` and
// dropped again when the object goes.
class ServerTestDatabase
{
public:
    ServerTestDatabase(const QString &server, const QString &prefix, bool postgres)
    {
        const QString name = prefix + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        m_connection = createServerTestDatabase(m_admin, server, name, postgres, m_drop);
    }
    ~ServerTestDatabase() { m_admin.execute(m_drop); }
    ServerTestDatabase(const ServerTestDatabase &) = delete;
    ServerTestDatabase &operator=(const ServerTestDatabase &) = delete;

    // The connection string that opens the database.
    const QString &connection() const { return m_connection; }

private:
    ado::Connection m_admin;
    QString m_drop;
    QString m_connection;
};
