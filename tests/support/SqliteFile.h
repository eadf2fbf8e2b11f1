// A SQLite database file made from a few statements, for tests that open it by its connection
// string.
#pragma once

#include "platform/ado/Connection.h"

#include <QStringList>

// Runs `statements` in order on the SQLite file at `path` (made when missing) and returns the
// connection string that opens it.
inline QString sqliteFile(const QString &path, const QStringList &statements)
{
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + path;
    ado::Connection cn;
    cn.open(connection);
    for (const QString &statement : statements)
        cn.execute(statement);
    cn.close();
    return connection;
}
