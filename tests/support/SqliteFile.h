// A SQLite database file made from a few statements, for tests that open it by its connection
// string.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"

#include <QFileInfo>

#include <QStringList>

// Makes an empty SQLite database at path unless a file is there already (opening a connection
// never makes one).
inline void ensureSqliteFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        ado::createSqliteDatabase(path);
}

// Runs `statements` in order on the SQLite file at `path` (made when missing) and returns the
// connection string that opens it.
inline QString sqliteFile(const QString &path, const QStringList &statements)
{
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + path;
    ensureSqliteFile(path);
    ado::Connection cn;
    cn.open(connection);
    for (const QString &statement : statements)
        cn.execute(statement);
    cn.close();
    return connection;
}
