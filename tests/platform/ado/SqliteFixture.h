// A SQLite database file in a temporary folder, made from a few statements by each test.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"

#include <QFileInfo>

#include <QTemporaryDir>

#include <gtest/gtest.h>

class SqliteFixture : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("test.db")) const { return m_dir.filePath(name); }
    QString connectionString(const QString &name = QStringLiteral("test.db")) const
    {
        return QStringLiteral("Provider=SQLite;Data Source=") + path(name);
    }
    // An open connection on the file (made when missing), after running the given statements.
    ado::Connection open(const QString &statements = QString())
    {
        if (!QFileInfo::exists(path()))
            ado::createSqliteDatabase(path());
        ado::Connection cn;
        cn.open(connectionString());
        if (!statements.isEmpty())
            cn.execute(statements);
        return cn;
    }

    QTemporaryDir m_dir;
};
