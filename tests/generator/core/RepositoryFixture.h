// A fresh repository file in a temporary folder for each test, with the data-access object and
// the repository connection string pointed at it; the shared connection is closed afterwards.
#pragma once

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class RepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("KavoTool.dat"));
        RepositorySchema::createRepository(path);
        connectionString = RepositorySchema::connectionString(path);
        gInternalConnectionString = connectionString;
        data.setConnectionString(connectionString);
    }

    void TearDown() override
    {
        RepositorySession::closeAll();
        gInternalConnectionString.clear();
    }

    // Runs a statement on the repository.
    void run(const QString &sql) { RepositorySession::execute(connectionString, sql); }

    // The rows of a query as texts, one "a|b|c" line per row.
    QStringList rows(const QString &sql)
    {
        ado::Recordset records =
            RepositorySession::open(connectionString, sql, ado::adOpenStatic, ado::adLockReadOnly);
        QStringList out;
        for (; !records.eof(); records.moveNext()) {
            QStringList cells;
            for (int i = 0; i < records.fields().count(); ++i) {
                const Variant v = records.field(i);
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    qint64 countOf(const QString &sql) { return rows(sql).value(0).toLongLong(); }

    // A project made current, as the new-project dialog leaves it.
    void makeProject(const QString &name)
    {
        data.SetNewProject(name);
        data.SetCurrentProject(name);
    }

    QTemporaryDir dir;
    QString path;
    QString connectionString;
    UIDataLayer data;
};
