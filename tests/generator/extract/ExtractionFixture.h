// A repository with one project for extraction tests, SQLite user databases made from a few
// statements, the stored-procedure settings, scripted answers to the procedure questions and
// a recorder of the extractor's events.
#pragma once

#include "generator/extract/Extractor.h"
#include "generator/extract/ProcedurePrompts.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"
#include "tests/generator/core/RepositoryFixture.h"
#include "tests/support/TestSeams.h"
#include "tests/support/QStringPrinter.h"

#include <QFileInfo>

#include <deque>

// Answers the stored-procedure question and the parameter window from queues and records
// what was asked ("ask:Name", "parameters:Connection/Name[/warning]").
class ScriptedPrompts : public ProcedurePrompts
{
public:
    StoredProcedureAnswer askToRun(const QString &name) override
    {
        asked << QStringLiteral("ask:") + name;
        if (onAsk)
            onAsk(name);
        if (answers.empty())
            return {};
        const StoredProcedureAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool enterParameters(const QString &connection, const QString &name, bool showWarning) override
    {
        asked << QStringLiteral("parameters:") + connection + QLatin1Char('/') + name
                     + (showWarning ? QStringLiteral("/warning") : QString());
        if (onParameters)
            onParameters(connection, name);
        if (skips.empty())
            return false;
        const bool skip = skips.front();
        skips.pop_front();
        return skip;
    }

    std::deque<StoredProcedureAnswer> answers;
    std::deque<bool> skips; // the window's Canceled, per showing; false when the queue is empty
    std::function<void(const QString &, const QString &)> onParameters;
    std::function<void(const QString &)> onAsk;
    QStringList asked;
};

class ExtractionTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject(project);
        saved = {gExtractStoredProcs, gStoredProcNoUpdate, gStoredProcNoAsk};
        gExtractStoredProcs = QStringLiteral("1");
        gStoredProcNoUpdate = QStringLiteral("1");
        gStoredProcNoAsk = QStringLiteral("0");
        previousPrompts = setProcedurePrompts(prompts);
    }

    void TearDown() override
    {
        setProcedurePrompts(previousPrompts);
        gExtractStoredProcs = saved[0];
        gStoredProcNoUpdate = saved[1];
        gStoredProcNoAsk = saved[2];
        RepositoryTest::TearDown();
    }

    // A SQLite database file in the test folder made from the statements; its connection string.
    QString sqliteDatabase(const QString &name, const QStringList &statements)
    {
        const QString connectionString = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(name);
        if (!QFileInfo::exists(dir.filePath(name)))
            ado::createSqliteDatabase(dir.filePath(name));
        ado::Connection c;
        c.open(connectionString);
        for (const QString &s : statements)
            c.execute(s);
        c.close();
        return connectionString;
    }

    void addConnection(const QString &name, const QString &connectionString)
    {
        data.SetConnection(name, connectionString, QStringLiteral("OLEDB"));
    }

    // Runs an extraction with an extractor whose events are recorded.
    bool extract(const QString &selected = QString())
    {
        Extractor extractor;
        QObject::connect(&extractor, &Extractor::PercentageChanged,
                         [&](qint16 p) { events << QStringLiteral("%") + QString::number(p); });
        QObject::connect(&extractor, &Extractor::StatusChanged, [&](const QString &s) { events << s; });
        return extractor.ExtractSchema(path, project, selected);
    }

    const QString project = QStringLiteral("Sales");
    std::shared_ptr<ScriptedPrompts> prompts = std::make_shared<ScriptedPrompts>();
    std::shared_ptr<ProcedurePrompts> previousPrompts;
    QStringList saved;
    QStringList events;
    ScriptedMessages messages;
};

