// A test that needs a server the test command was to start, and finds none, fails and says so;
// where no server was asked for, it skips as before. Checked by running this program's server test
// again in a process of its own with the environment a server that did not start leaves.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(RequiredServers, ATestWhoseServerDidNotStartFailsAndNamesItself)
{
    struct Case
    {
        const char *required;
        bool fails;
    };
    const Case cases[] = {
        {"postgres mariadb", true}, // both were to start, PostgreSQL did not
        {"postgres", true},
        {"mariadb", false}, // PostgreSQL was not asked for: its test skips
        {"", false},        // no server asked for (a build run outside the test command)
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.required);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("KAVO_PG_ODBC"));
        environment.insert(QStringLiteral("KAVO_SERVERS_REQUIRED"), QString::fromLatin1(c.required));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PostgresHarness.PrivateServerAnswers")});
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromUtf8(run.readAll());
        EXPECT_EQ(run.exitCode() != 0, c.fails) << output.toStdString();
        EXPECT_EQ(output.contains(QStringLiteral("[  FAILED  ] PostgresHarness.PrivateServerAnswers")), c.fails)
            << output.toStdString();
        EXPECT_EQ(output.contains(QStringLiteral("The test command was to start the PostgreSQL server (KAVO_SERVERS_REQUIRED "
                                                 "names it), but KAVO_PG_ODBC is empty")),
                  c.fails)
            << output.toStdString();
        EXPECT_EQ(output.contains(QStringLiteral("[  SKIPPED ] PostgresHarness.PrivateServerAnswers")), !c.fails)
            << output.toStdString();
    }
}
