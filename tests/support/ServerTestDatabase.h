// A database of a test's own on the test PostgreSQL or MariaDB server, so that tests extracting the
// server's shared test database in parallel never meet its tables.
#pragma once

#include "platform/ado/Connection.h"
#include "tests/support/TestEnvironment.h"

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
