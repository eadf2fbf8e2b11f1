// What the start-up, settings and new-project tests share: a private program folder, a private
// runtime folder for the user's runtime files, an empty settings store, and module state put
// back after each test.
#pragma once

#include "generator/core/MainWindowServices.h"
#include "platform/ado/SqliteConnection.h"
#include "generator/core/RepositorySchema.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainProgramEnd.h"
#include "platform/ado/Connection.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A main window that records what is asked of it, registered as the run's main window while alive.
class RecordingMainWindow : public MainWindowServices
{
public:
    explicit RecordingMainWindow(QStringList &log) : m_log(log) { setMainWindow(this); }
    ~RecordingMainWindow() override { setMainWindow(nullptr); }
    void Show() override { m_log << QStringLiteral("Show"); }
    void setCurrentProject(const QString &name) override { m_log << QStringLiteral("CurrentProject ") + name; }
    void PageDisplay_Tables() override { m_log << QStringLiteral("PageDisplay_Tables"); }

private:
    QStringList &m_log;
};

inline void clearSettings()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VorozezAzod"), QStringLiteral("Kavogen")).clear();
}

class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(programFolder.isValid() && runtimeFolder.isValid());
        m_savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtimeFolder.path().toUtf8());
        setProgramFolder(programFolder.path());
        clearSettings();
        m_previousQuitter = setProgramQuitter([this] { ++programQuits; });
    }

    void TearDown() override
    {
        setProgramQuitter(m_previousQuitter);
        gUIDataLayer.reset();
        releaseRepositoryLock();
        for (QString *state : {&gInternalDBPath, &gInternalConnectionString, &gTemplateDir, &gScriptDir,
                               &gExtractStoredProcs, &gStoredProcNoUpdate, &gStoredProcNoAsk, &gGenRecycle,
                               &gGenOverwriteAsk})
            state->clear();
        setProgramFolder(QString());
        clearSettings();
        qputenv("XDG_RUNTIME_DIR", m_savedRuntimeDir);
    }

    QString inProgramFolder(const QString &name) const { return programFolder.filePath(name); }

    // A fresh repository file in the program folder.
    QString makeRepository(const QString &name = QStringLiteral("KavoTool.dat"))
    {
        const QString path = inProgramFolder(name);
        RepositorySchema::createRepository(path);
        return path;
    }

    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = inProgramFolder(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // A SQLite database that holds a table of its own and none of the repository's.
    QString makeForeignDatabase(const QString &name)
    {
        const QString path = inProgramFolder(name);
        ado::createSqliteDatabase(path);
        ado::Connection connection;
        connection.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
        connection.execute(QStringLiteral("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Body TEXT)"));
        connection.close();
        return path;
    }

    // Module state as start-up leaves it, on the repository at path.
    void startOn(const QString &path)
    {
        gInternalDBPath = path;
        gInternalConnectionString = BuildInternalConnectionString(path);
        gTemplateDir = inProgramFolder(QStringLiteral("Templates"));
        gScriptDir = inProgramFolder(QStringLiteral("Scripts"));
        gExtractStoredProcs = QStringLiteral("1");
        gStoredProcNoUpdate = QStringLiteral("1");
        gStoredProcNoAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
        gGenOverwriteAsk = QStringLiteral("1");
        gUIDataLayer = std::make_unique<UIDataLayer>();
        gUIDataLayer->setConnectionString(gInternalConnectionString);
        gUIDataLayer->setProgramFolder(programFolder.path());
    }

    QTemporaryDir programFolder;
    QTemporaryDir runtimeFolder;
    int programQuits = 0;

private:
    QByteArray m_savedRuntimeDir;
    std::function<void()> m_previousQuitter;
};
