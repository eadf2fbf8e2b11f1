// Generation's question to each connection's server about what database it is, against servers
// that never answer: a socket of the test's own that accepts and never writes, and a port where
// nothing listens, through PostgreSQL's and MariaDB's drivers. The question must end within its
// bound (measured by the program's clock, which the test moves) or on Cancel, ask every string
// side by side and once, and name every connection it could not ask.
#include "generator/engine/Generator.h"

#include "generator/engine/GenerationMonitor.h"
#include "generator/engine/ServerNameCheck.h"
#include "generator/engine/ServerQuestion.h"
#include "generator/ui/generate/frmOverwritePrompt.h"
#include "platform/ado/ConnectionString.h"
#include "platform/forms/Seams.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/MissingServers.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <functional>

namespace {

// The cancel box as a question the test answers.
class QuestionMonitor : public GenerationMonitor
{
public:
    explicit QuestionMonitor(std::function<bool()> cancel = {}) : m_cancel(std::move(cancel)) {}
    int cancelValue() const override { return m_ticked || (m_cancel && m_cancel()) ? 1 : 0; }
    void setCancelValue(int value) override { m_ticked = value != 0; }
    void showFileTypeIcon(const QString &) override {}
    OverwriteAnswer askOverwrite(const QString &path) override { return frmOverwritePrompt::askAboutFile(path); }

private:
    std::function<bool()> m_cancel;
    bool m_ticked = false;
};

// A clock that stands still until `passes` first says yes, and from then on shows a time past
// the question's bound: however fast or slow the machine, the bound passes exactly once the
// test has seen what it waits for.
class GatedClock : public Clock
{
public:
    explicit GatedClock(std::function<bool()> passes) : m_passes(std::move(passes)) {}
    QDateTime now() override
    {
        m_passed = m_passed || m_passes();
        return m_passed ? m_start.addSecs(ServerQuestionSeconds + 1) : m_start;
    }

private:
    std::function<bool()> m_passes;
    QDateTime m_start{QDate(2024, 3, 4), QTime(9, 0)};
    bool m_passed = false;
};

class InstalledClock
{
public:
    explicit InstalledClock(std::shared_ptr<Clock> clock) : m_previous(seams::setClock(std::move(clock))) {}
    ~InstalledClock() { seams::setClock(m_previous); }

private:
    std::shared_ptr<Clock> m_previous;
};

struct DatabaseKind
{
    const char *name;
    QString (*testString)();
};

const DatabaseKind kinds[] = {
    {"PostgreSQL", postgresOdbcConnectionString},
    {"MariaDB", mariadbOdbcConnectionString},
};

// The test server's string with its host and port, and database, changed.
QString pointedAt(const QString &serverString, int port, const QString &database)
{
    ado::ConnectionString parts(serverString);
    parts.set(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    parts.set(QStringLiteral("Port"), QString::number(port));
    parts.set(QStringLiteral("Database"), database);
    return parts.toString();
}

class ServerQuestionRun : public GenerationTest
{
protected:
    void SetUp() override
    {
        GenerationTest::SetUp();
        selectTemplates(aspGlobalTemplates);
    }

    // Main, Second and Third each reach their own database of port; Fourth shares Main's string.
    // None has a recorded server name, and the run writes SQL for each.
    void pointConnectionsAt(const QString &serverString, int port)
    {
        run(QStringLiteral("UPDATE tblConnection SET DBMSName = NULL, ConnectionString = ")
            + sqlText(pointedAt(serverString, port, QStringLiteral("one"))) + QStringLiteral(" WHERE Connection = 'Main'"));
        const char *others[][2] = {{"Second", "two"}, {"Third", "three"}, {"Fourth", "one"}};
        for (const auto &other : others) {
            const QString name = QString::fromLatin1(other[0]);
            addConnection(name, pointedAt(serverString, port, QString::fromLatin1(other[1])), QStringLiteral("ODBC"));
            addTable(QStringLiteral("Items"), QStringLiteral("TABLE"), name);
            selectTable(QStringLiteral("Items"), name);
        }
    }

    void removeOtherConnections()
    {
        for (const char *table : {"tblSelectedTable", "tblTable", "tblConnection"})
            run(QStringLiteral("DELETE FROM %1 WHERE Connection <> 'Main'").arg(QLatin1String(table)));
    }

    // Runs check once for each database kind whose test server is set, with that server's string;
    // gives the kinds left out for want of a server.
    static MissingServers forEachKind(const std::function<void(const QString &serverString)> &check)
    {
        MissingServers missing;
        for (const DatabaseKind &kind : kinds) {
            const QString serverString = kind.testString();
            if (missing.leftOut(QString::fromUtf8(kind.name), serverString))
                continue;
            SCOPED_TRACE(kind.name);
            check(serverString);
        }
        return missing;
    }

    // Runs generation and returns the statuses it showed.
    QStringList generate(GenerationMonitor &monitor, Generator *generator = nullptr)
    {
        Generator own(&monitor);
        Generator &used = generator ? *generator : own;
        QStringList statuses;
        QObject::connect(&used, &Generator::StatusChanged, [&](const QString &status) {
            statuses << status;
            lastStatus = status;
        });
        used.Generate(dir.path(), deployment.path(), QStringLiteral("Sales"));
        m_refused = used.Refused();
        return statuses;
    }

    bool m_refused = false;
    QString lastStatus;
};

// The one message the run showed names each connection it could not ask.
void expectEveryConnectionNamed(const ScriptedMessages &messages)
{
    ASSERT_EQ(messages.messages().size(), 1);
    const QString shown = messages.lastPrompt();
    EXPECT_TRUE(shown.startsWith(ServerNotReachedMessage)) << shown.toStdString();
    for (const char *name : {"\nMain (", "\nSecond (", "\nThird (", "\nFourth ("})
        EXPECT_TRUE(shown.contains(QString::fromLatin1(name))) << name << " in " << shown.toStdString();
}

} // namespace

// Against a server that never answers, the three strings are asked at once (the server holds all
// three connections together) and the run ends when the one bound passes; the string two
// connections share is asked once. Against a closed port the refusal ends the run at once.
TEST_F(ServerQuestionRun, ServersThatNeverAnswerCostOneBoundAndEveryConnectionIsNamed)
{
    const MissingServers missing = forEachKind([&](const QString &serverString) {
        {
            SCOPED_TRACE("a server that accepts and never answers");
            SilentServer server;
            ASSERT_NE(server.port(), 0);
            pointConnectionsAt(serverString, server.port());
            // The bound passes once the server holds three connections and the window has said
            // whom it asks.
            InstalledClock clock(std::make_shared<GatedClock>(
                [&] { return server.open() >= 3 && lastStatus.startsWith(QStringLiteral("Asking")); }));
            ScriptedMessages messages;
            QuestionMonitor monitor;
            const QStringList statuses = generate(monitor);

            EXPECT_TRUE(m_refused);
            EXPECT_TRUE(deployedFiles().isEmpty());
            expectEveryConnectionNamed(messages);
            EXPECT_TRUE(messages.lastPrompt().contains(QStringLiteral("no answer within %1 seconds").arg(ServerQuestionSeconds)))
                << messages.lastPrompt().toStdString();
            EXPECT_EQ(server.mostOpenAtOnce(), 3) << "the strings were not asked side by side";
            EXPECT_EQ(server.accepted(), 3) << "a string was asked twice";
            // While it waited the window said whom it asks and how long it may take.
            const QStringList asking =
                statuses.filter(QStringLiteral("Asking Fourth, Main, Second, Third which database each reaches"));
            ASSERT_FALSE(asking.isEmpty()) << statuses.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(asking.first().endsWith(QStringLiteral("(at most %1 s)").arg(ServerQuestionSeconds)))
                << asking.first().toStdString();
        }
        removeOtherConnections();
        {
            SCOPED_TRACE("a port where nothing listens");
            ClosedPort port;
            ASSERT_NE(port.port(), 0);
            pointConnectionsAt(serverString, port.port());
            // The clock never reaches the bound: only the refusals can end the question.
            FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
            ScriptedMessages messages;
            QuestionMonitor monitor;
            generate(monitor);

            EXPECT_TRUE(m_refused);
            EXPECT_TRUE(deployedFiles().isEmpty());
            expectEveryConnectionNamed(messages);
            EXPECT_FALSE(messages.lastPrompt().contains(QStringLiteral("no answer within"))) << messages.lastPrompt().toStdString();
        }
        removeOtherConnections();
    });
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}

// Cancel ends the question at once, whatever the bound: the clock never moves here, and the
// servers hold the connections until the test ends. Nothing is written and nothing is said.
TEST_F(ServerQuestionRun, CancelEndsTheQuestionWhileTheServersAreSilent)
{
    const MissingServers missing = forEachKind([&](const QString &serverString) {
        SilentServer server;
        ASSERT_NE(server.port(), 0);
        pointConnectionsAt(serverString, server.port());
        FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
        ScriptedMessages messages;
        QuestionMonitor monitor([&] { return server.open() >= 3; });
        generate(monitor);

        EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(deployedFiles().isEmpty());
        removeOtherConnections();
    });
    if (missing.any())
        GTEST_SKIP() << missing.reason();
}

// A connection whose server does not answer in time, but whose last extraction recorded what it
// is, is generated for that name; the others answer as they can, and the reachable one records
// what its server calls itself.
TEST_F(ServerQuestionRun, ARecordedNameCarriesTheRunPastASilentServer)
{
    const QString serverString = postgresOdbcConnectionString();
    if (serverString.isEmpty())
        GTEST_SKIP() << "no PostgreSQL test server is set";
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    run(QStringLiteral("UPDATE tblConnection SET DBMSName = 'MariaDB', ConnectionString = ")
        + sqlText(pointedAt(serverString, server.port(), QStringLiteral("one"))) + QStringLiteral(" WHERE Connection = 'Main'"));
    addConnection(QStringLiteral("Live"), serverString, QStringLiteral("ODBC"));
    // The bound passes once only Main is still waited for.
    InstalledClock clock(std::make_shared<GatedClock>(
        [&] { return server.open() >= 1 && lastStatus.startsWith(QStringLiteral("Asking Main which database it reaches")); }));
    ScriptedMessages messages;
    QuestionMonitor monitor;
    generate(monitor);

    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_FALSE(m_refused);
    const QString globalAsa = QString::fromUtf8(deployedFiles().value(QStringLiteral("global.asa")));
    EXPECT_TRUE(globalAsa.contains(QStringLiteral("Application(\"Main_SQLBackslashEscapes\") = True"))) << globalAsa.toStdString();
    ado::Recordset rs = RepositorySession::open(gInternalConnectionString,
                                                QStringLiteral("SELECT DBMSName FROM tblConnection WHERE Connection = 'Live'"),
                                                ado::adOpenStatic, ado::adLockReadOnly);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field(0).toString(), QStringLiteral("PostgreSQL"));
}
