// A query frame shown on a fresh copy of the sample database, with scripted message boxes.
#pragma once

#include "generator/shipped/SampleDatabase.h"
#include "generator/ui/query/mdiDVDemo.h"
#include "tests/support/MissingServers.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class QueryFrameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        createSampleDatabase(dir.filePath(QStringLiteral("sample.db")));
        sampleConnection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("sample.db"));
        frame = std::make_unique<mdiDVDemo>();
        frame->ConnectionName = QStringLiteral("Sample");
        frame->show();
    }
    // A test whose table of cases left out a server's cases says so.
    void TearDown() override
    {
        if (missingServers.any())
            GTEST_SKIP() << missingServers.reason();
    }

    bool enabled(const char *item) const { return frame->menuItem(QLatin1String(item))->isEnabled(); }

    QTemporaryDir dir;
    QString sampleConnection;
    ScriptedMessages messages;
    std::unique_ptr<mdiDVDemo> frame;
    // The servers (or their logs) the test's cases needed that the test command did not start.
    MissingServers missingServers;
};

