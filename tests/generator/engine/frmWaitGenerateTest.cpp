// The progress window driven offscreen: a run from showing to the finished state, the Cancel
// button ticking the cancel box mid-run, a failed run, and a window without a project.
#include "generator/engine/frmWaitGenerate.h"

#include "generator/engine/Generator.h"
#include "platform/forms/UiHelpers.h"
#include "tests/generator/engine/GenerationFixture.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

namespace {

// Gives the tests one bounded way to drive the window, and makes sure that no hook of one test
// lives on into the next.
class ProgressWindow : public GenerationTest
{
protected:
    void TearDown() override
    {
        // The hooks that the tests install capture their locals by reference, and those are gone
        // once the test body has returned. The hook is therefore emptied first, before the base
        // fixture takes down its own state.
        setYieldHook({});
        GenerationTest::TearDown();
    }

    // Shows the window and lets the message loop run until the run is over (or the window
    // closed itself).
    static void showAndRun(frmWaitGenerate &window)
    {
        window.show();
        // The caption of the button tells the state: "Ok" after a finished run, "Close" after a
        // failed one. The limit of 20 rounds keeps a window that reaches neither from turning this
        // loop for ever; the checks of the calling test then fail instead.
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
    // The caption is noted at each yield, because "Cancel" can be seen only while the run is still
    // going on.
    setYieldHook([&] { buttonTexts << window.btnOK->text(); });

    showAndRun(window);
    ASSERT_NE(window.objKavoGenerator(), nullptr);
    // value(0) gives an empty string when the hook was never called, so a run that does not yield
    // fails here without reading past the end of the list.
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
    // The button has two jobs: during a run its click asks for a cancel, as the next test shows,
    // and in the finished state it closes the window.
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
    // The click comes from inside the run, at the first yield where the status line speaks of a
    // selected table. The flag keeps later yields from clicking again.
    setYieldHook([&] {
        if (!clicked && window.lblStatus->text().startsWith(QStringLiteral("Processing Selected Table"))) {
            clicked = true;
            window.btnOK->click();
            // The button's state is read straight after the click, while the run has not yet gone
            // on to close the window.
            disabledAfterClick = !window.btnOK->isEnabled();
        }
    });

    showAndRun(window);
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(disabledAfterClick);
    EXPECT_TRUE(window.chkCancel->isChecked());
    // A ticked box counts as 1 here, which is not Qt's own number for it: Qt::Checked is 2.
    EXPECT_EQ(window.cancelValue(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(dates.count(), 0);
    EXPECT_TRUE(deployedFiles().isEmpty());
    EXPECT_FALSE(window.Completed());
}

// Here the box itself is clicked and not the button, so both ways to cancel are covered and must
// end alike.
TEST_F(ProgressWindow, TheCancelBoxIsShownAndTickingItEndsTheRun)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt"), QStringLiteral("Asp_View.kvt")});
    frmWaitGenerate window(QStringLiteral("Sales"));
    bool ticked = false;
    bool shownDuringRun = false;
    setYieldHook([&] {
        if (!ticked && window.lblStatus->text().startsWith(QStringLiteral("Processing Selected Table"))) {
            ticked = true;
            // Visibility has to be read during the run: a child widget of a closed window reports
            // that it is not visible.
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
    // The arrange functions run one by one in the loop below, not while this table is built. The
    // fixture is set up once for the whole test, so what the first case changes is not undone
    // before the second.
    const Case cases[] = {
        {"template that cannot be read",
         [&] {
             // The row names a template for which this test writes no file. The values carry their
             // SQL quotes inside the strings.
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
        // A new recorder for each case makes the count of one message hold for that case alone.
        ScriptedMessages messages;
        frmWaitGenerate window(QStringLiteral("Sales"));
        showAndRun(window);

        ASSERT_EQ(messages.messages().size(), 1);
        // The second case gives no start to compare with, so it is judged by messageHolds alone.
        EXPECT_TRUE(messages.lastPrompt().startsWith(c.messageStart)) << messages.lastPrompt().toStdString();
        EXPECT_TRUE(messages.lastPrompt().contains(c.messageHolds)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(window.lblStatus->text(), frmWaitGenerate::FailureText);
        EXPECT_EQ(window.btnOK->text(), QStringLiteral("Close"));
        EXPECT_TRUE(window.btnOK->isEnabled());
        EXPECT_TRUE(window.picFail->isVisible());
        EXPECT_FALSE(window.picStart->isVisible());
        // Unlike a cancelled run, a failed one leaves the window open so that the state can be
        // read, until the user clicks Close.
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.Completed());
        window.btnOK->click();
        EXPECT_FALSE(window.isVisible());
    }
}

TEST_F(ProgressWindow, WithoutAProjectTheWindowSaysSoAndRunsNothing)
{
    selectTemplates({QStringLiteral("Asp_Globalasa.kvt")});
    // A name made of blanks must count as no project, just like a missing one.
    for (const QString &project : {QString(), QStringLiteral("   ")}) {
        ScriptedMessages messages;
        frmWaitGenerate window(project);
        showAndRun(window);
        // showAndRun stops as soon as the window is hidden; one more round handles events that are
        // still waiting, so that a late start of a run would show in the checks below.
        QApplication::processEvents();
        EXPECT_EQ(messages.lastPrompt(), QStringLiteral("Project details not set!"));
        EXPECT_EQ(window.objKavoGenerator(), nullptr);
        EXPECT_FALSE(window.Completed());
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(deployedFiles().isEmpty());
}
