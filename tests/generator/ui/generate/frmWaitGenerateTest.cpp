// The progress window driven offscreen: a run from showing to the finished state, the Cancel
// button ticking the cancel box mid-run, a failed run, a refused run, and a window without a
// project.
#include "generator/ui/generate/frmWaitGenerate.h"

#include "generator/engine/Generator.h"
#include "platform/forms/Screenshot.h"
#include "platform/forms/UiHelpers.h"
#include "platform/ado/ConnectionString.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

class ProgressWindow : public GenerationTest
{
protected:
    void TearDown() override
    {
        setYieldHook({});
        GenerationTest::TearDown();
    }

    // Shows the window and lets the message loop run until the run is over (or the window
    // closed itself).
    static void showAndRun(frmWaitGenerate &window)
    {
        window.show();
        for (int i = 0; i < 20 && window.isVisible() && window.btnOK->text() != QStringLiteral("Ok")
                        && window.btnOK->text() != QStringLiteral("Close");
             ++i)
            QApplication::processEvents();
    }
};

} // namespace

TEST_F(ProgressWindow, ARunEndsInTheFinishedStateAndOkClosesTheWindow)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Code generation in progress"));
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("Code generation is progress......................."));
    QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
    QStringList buttonTexts;
    setYieldHook([&] { buttonTexts << window.btnOK->text(); });

    showAndRun(window);
    ASSERT_NE(window.objKavoGenerator(), nullptr);
    EXPECT_EQ(buttonTexts.value(0), QStringLiteral("Cancel"));
    EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::SuccessText);
    EXPECT_EQ(window.btnOK->text(), QStringLiteral("Ok"));
    EXPECT_EQ(window.pbrGenerate->value(), 100);
    EXPECT_FALSE(window.picStart->isVisible());
    EXPECT_TRUE(window.picEnd->isVisible());
    EXPECT_FALSE(window.picFail->isVisible());
    EXPECT_EQ(dates.count(), 1);
    EXPECT_EQ(deployedFiles().size(), 4);
    EXPECT_TRUE(window.Completed());

    // Showing again (the overwrite prompt closing does so) starts no second run.
    Generator *first = window.objKavoGenerator();
    window.hide();
    showAndRun(window);
    EXPECT_EQ(window.objKavoGenerator(), first);
    window.btnOK->click();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressWindow, CancelTicksTheCancelBoxAndTheRunClosesTheWindowBeforeAnyFile)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
    bool clicked = false;
    bool disabledAfterClick = false;
    setYieldHook([&] {
        if (!clicked && window.lblStatus->text().startsWith(QStringLiteral("Processing Selected Table"))) {
            clicked = true;
            window.btnOK->click();
            disabledAfterClick = !window.btnOK->isEnabled();
        }
    });

    showAndRun(window);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(disabledAfterClick);
    EXPECT_TRUE(window.chkCancel->isChecked());
    EXPECT_EQ(window.cancelValue(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dates.count(), 0);
    EXPECT_TRUE(deployedFiles().isEmpty());
    EXPECT_FALSE(window.Completed());
}

TEST_F(ProgressWindow, TheCancelBoxIsShownAndTickingItEndsTheRun)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    bool ticked = false;
    bool shownDuringRun = false;
    setYieldHook([&] {
        if (!ticked && window.lblStatus->text().startsWith(QStringLiteral("Processing Selected Table"))) {
            ticked = true;
            shownDuringRun = window.chkCancel->isVisible() && window.chkCancel->isEnabled();
            EXPECT_EQ(window.chkCancel->text(), QStringLiteral("Cancel"));
            window.chkCancel->click();
        }
    });

    showAndRun(window);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(shownDuringRun);
    EXPECT_FALSE(window.isVisible()) << "a cancelled run closes its window";
    EXPECT_TRUE(deployedFiles().isEmpty());
}

TEST_F(ProgressWindow, AFailedRunShowsOneMessageAndTheFailedState)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString messageStart;
        QString messageHolds;
    };
    const Case cases[] = {
        {"template that cannot be read",
         [&] {
             insert("tblTemplate", "TemplateFileName, TemplateType, OutputFileName",
                    {"'Missing.kvt'", "'GLOBAL'", "'missing.txt'"});
             selectTemplates({QStringLiteral("Missing.kvt")});
         },
         QStringLiteral("TEMPLATE ERROR\r\n\r\nA syntax error was found in one of your templates.\r\n\r\n"),
         QStringLiteral("(Missing.kvt)")},
        {"overwrite setting that is no number", [&] { gGenOverwriteAsk = QStringLiteral("always"); }, QString(),
         QStringLiteral("Form_Activate")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        ScriptedMessages messages;
        frmWaitGenerate window(QStringLiteral("Sales"));
        showAndRun(window);

        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().startsWith(c.messageStart)) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(c.messageHolds)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
        EXPECT_EQ(window.btnOK->text(), QStringLiteral("Close"));
        EXPECT_TRUE(window.btnOK->isEnabled());
        EXPECT_TRUE(window.picFail->isVisible());
        EXPECT_FALSE(window.picStart->isVisible());
        EXPECT_NE(window.pbrGenerate->value(), 100);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.Completed());
        window.btnOK->click();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(ProgressWindow, ARefusedRunShowsTheRefusalOnceAndNeverSaysItCompleted)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString messageStart;
        int filesWritten;
        // What the message says besides, and a file not written (a refused object's).
        QString messageHolds = QString(), notWritten = QString();
    };
    const Case cases[] = {
        {"two columns the generated code would name alike",
         [&] {
             selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
             addTable(QStringLiteral("People"));
             addColumn(QStringLiteral("People"), 1, {QStringLiteral("First Name"), QStringLiteral("int"), 4, false, true});
             addColumn(QStringLiteral("People"), 2, {QStringLiteral("FirstName"), QStringLiteral("int"), 4});
             selectTable(QStringLiteral("People"));
         },
         QStringLiteral("The following columns would have the same name in the generated code :"), 0},
        // The other objects' files are written; the refused query gets none.
        {"a saved query of distinct rows ordered by a column it does not list",
         [&] {
             selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_List.kvt")});
             addTable(QStringLiteral("Top Tracks"), QStringLiteral("QUERY"));
             run(QStringLiteral("UPDATE tblTable SET QueryText = ")
                 + sqlText(QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=SELECT DISTINCT Name FROM Track ORDER BY Bytes LIMIT 5\r\nEnd SQLData\r\n"))
                 + QStringLiteral(" WHERE TableName = 'Top Tracks'"));
             addColumn(QStringLiteral("Top Tracks"), 1, {QStringLiteral("Name"), QStringLiteral("varchar"), 20});
             selectTable(QStringLiteral("Top Tracks"));
             addTable(QStringLiteral("Artists"));
             addColumn(QStringLiteral("Artists"), 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
             selectTable(QStringLiteral("Artists"));
         },
         QStringLiteral("The saved query 'Top Tracks' cannot be listed: its ORDER BY item 'Bytes'"), 2,
         QStringLiteral("None of its files is written; the files of the other objects are."), QStringLiteral("TopTracks")},
        {"an output name too long for the file system",
         [&] {
             selectTemplates({QStringLiteral("Asp_View.kvt")});
             const QString longName(300, QLatin1Char('n'));
             addTable(longName);
             addColumn(longName, 1, {QStringLiteral("ID"), QStringLiteral("int"), 4, false, true});
             selectTable(longName);
         },
         QStringLiteral("The output file name is too long for the file system :"), 0},
        {"one file that would leave the deployment folder",
         [&] {
             selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_PageFooter.kvt")});
             run("UPDATE tblTemplate SET OutputFileName = '../escaped.asa' WHERE TemplateFileName = 'Asp_Globalasa.kvt'");
         },
         QStringLiteral("The output file '../escaped.asa' would be written outside"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        run("DELETE FROM tblSelectedTemplate");
        run("DELETE FROM tblSelectedTable");
        LoadBuiltInTemplates();
        c.arrange();
        QDir(deployment.path()).removeRecursively();
        QDir().mkpath(deployment.path());
        ScriptedMessages messages;
        frmWaitGenerate window(QStringLiteral("Sales"));
        QSignalSpy dates(&window, &frmWaitGenerate::GenerationDateChanged);
        showAndRun(window);

        ASSERT_EQ(messages.messages().size(), 1) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().startsWith(c.messageStart)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(deployedFiles().size(), c.filesWritten) << QStringList(deployedFiles().keys()).join(' ').toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(c.messageHolds)) << messages.lastPrompt().toStdString();
        if (!c.notWritten.isEmpty()) {
            for (const QString &name : deployedFiles().keys())
                EXPECT_FALSE(name.contains(c.notWritten)) << name.toStdString();
        }
        EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
        EXPECT_NE(window.pbrGenerate->value(), 100) << "a failure never stands beside a full bar";
        EXPECT_EQ(window.btnOK->text(), QStringLiteral("Close"));
        EXPECT_TRUE(window.picFail->isVisible());
        EXPECT_FALSE(window.picEnd->isVisible());
        EXPECT_FALSE(window.Completed());
        EXPECT_EQ(dates.count(), 0);
        screenshotIfAsked(window, QStringLiteral("generate-refused"));
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(ProgressWindow, WithoutAProjectTheWindowSaysSoAndRunsNothing)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    for (const QString &project : {QString(), QStringLiteral("   ")}) {
        ScriptedMessages messages;
        frmWaitGenerate window(project);
        showAndRun(window);
        QApplication::processEvents();
        EXPECT_EQ(messages.lastPrompt(), QStringLiteral("Project details not set!"));
        EXPECT_EQ(window.objKavoGenerator(), nullptr);
        EXPECT_FALSE(window.Completed());
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(deployedFiles().isEmpty());
}

// While generation asks a server that never answers, the window says which connection it asks
// and how long the question may take, and a click on Cancel ends the wait and closes the window.
TEST_F(ProgressWindow, WhileAServerIsAskedTheWindowNamesItsConnectionAndCancelEndsTheWait)
{
    QString serverString = mariadbOdbcConnectionString();
    if (serverString.isEmpty())
        serverString = postgresOdbcConnectionString();
    if (serverString.isEmpty())
        GTEST_SKIP() << "no MariaDB or PostgreSQL test server is set";
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    SilentServer server;
    ASSERT_NE(server.port(), 0);
    ado::ConnectionString silent(serverString);
    silent.set(QStringLiteral("Server"), QStringLiteral("127.0.0.1"));
    silent.set(QStringLiteral("Port"), QString::number(server.port()));
    run(QStringLiteral("UPDATE tblConnection SET DBMSName = NULL, ConnectionString = ") + sqlText(silent.toString())
        + QStringLiteral(" WHERE Connection = 'Main'"));
    // The program's clock stands still: only Cancel can end this question.
    FixedClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 0)));
    ScriptedMessages messages;
    frmWaitGenerate window(QStringLiteral("Sales"));
    QString shownWhileAsking;
    setYieldHook([&] {
        if (!shownWhileAsking.isEmpty() || server.open() < 1 || !window.lblStatus->text().startsWith(QStringLiteral("Asking")))
            return;
        shownWhileAsking = window.lblStatus->text();
        screenshotIfAsked(window, QStringLiteral("generate-asking"));
        QTest::mouseClick(window.btnOK, Qt::LeftButton);
    });

    showAndRun(window);
    EXPECT_EQ(shownWhileAsking, QStringLiteral("Asking Main which database it reaches (at most 15 s)"));
    EXPECT_TRUE(window.chkCancel->isChecked());
    EXPECT_FALSE(window.isVisible()) << "a cancelled run closes its window";
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
    EXPECT_TRUE(deployedFiles().isEmpty());
    EXPECT_FALSE(window.Completed());
}
