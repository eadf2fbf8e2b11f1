// The about box: its texts, and the system information button with and without a configured program.
#include "generator/ui/app/frmAbout.h"

#include "platform/forms/Settings.h"
#include "tests/support/TestSeams.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

// Builds a new about box in each test and reads its public widgets directly, with no shared
// fixture. The system information test also works on things outside the dialog: the stored program
// setting, a message recorder and a recorder of started programs. Its cases put the setting and
// both recorders in place before the click and read the recorders afterwards.
TEST(frmAbout, ShowsTitleAndVersion)
{
    frmAbout dialog;
    EXPECT_EQ(dialog.windowTitle(), "About Kavogen");
    EXPECT_EQ(dialog.lblTitle->text(), "Kavogen");
    EXPECT_TRUE(dialog.lblVersion->text().contains(QRegularExpression(" - Version \\d+\\.\\d+\\.\\d+$")))
        << dialog.lblVersion->text().toStdString();
    EXPECT_FALSE(dialog.Picture1->pixmap().isNull());
}

TEST(frmAbout, OkAndEscCloseTheBox)
{
    for (bool escape : {false, true}) {
        frmAbout dialog;
        dialog.show();
        if (escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.cmdOK->click();
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(frmAbout, SystemInformationStartsTheConfiguredProgramOrSaysItIsUnavailable)
{
    // In the last row both started and message are true: a start that fails is still recorded, so
    // one start and one message are expected.
    struct Case { const char *name; const char *setting; bool startFails; bool started; bool message; };
    const Case cases[] = {
        {"nothing configured", nullptr, false, false, true},
        {"blank setting", "  ", false, false, true},
        {"configured program", "/usr/bin/sysinfo-tool", false, true, false},
        {"configured program cannot start", "/missing/tool", true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Deleting first stops the value of the previous round from reaching this one. A null
        // setting then leaves the key absent, while the blank one stores two spaces.
        DeleteSetting(SystemInfoProgramKey);
        if (c.setting)
            SaveSetting(SystemInfoProgramKey, c.setting);
        ScriptedMessages messages;
        RecordingStarter starter;
        if (c.startFails)
            starter.failNext();
        frmAbout dialog;
        dialog.cmdSysInfo->click();
        EXPECT_EQ(starter.started().size(), c.started ? 1 : 0);
        if (c.started) {
            EXPECT_EQ(starter.started().first(), QString::fromUtf8(c.setting));
        }
        ASSERT_EQ(messages.messages().size(), c.message ? 1 : 0);
        if (c.message) {
            EXPECT_EQ(messages.lastPrompt(), "System Information Is Unavailable At This Time");
            EXPECT_EQ(messages.messages().first().style, vb::OKOnly);
        }
    }
    // No fixture clears the settings here, so the value of the last case is removed by hand.
    DeleteSetting(SystemInfoProgramKey);
}
