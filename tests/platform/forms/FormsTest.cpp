// The seams, twips and the settings store.
#include "platform/forms/MessageBox.h"
#include "platform/forms/Settings.h"
#include "platform/forms/UiHelpers.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

TEST(Forms, MessageBoxesGoThroughTheRecorder)
{
    ScriptedMessages messages;
    messages.answer(vb::No);
    EXPECT_EQ(MsgBox("Delete?", vb::YesNo | vb::Question, "Confirm"), vb::No);
    EXPECT_EQ(MsgBox("Done"), vb::OK);
    showErrorBox("btnOK_Click", "frmSettings", ComError(5, "Kavogen", "Invalid procedure call or argument"));
    ASSERT_EQ(messages.messages().size(), 3);
    EXPECT_EQ(messages.messages()[0].title, "Confirm");
    EXPECT_EQ(messages.messages()[2].style, vb::Critical);
    EXPECT_TRUE(messages.lastPrompt().startsWith("An Error Has Occurred:"));
}

TEST(Forms, ConvertsTwipsHalfToEven)
{
    struct Case { int twips, pixels; };
    const Case cases[] = {{0, 0}, {15, 1}, {22, 1}, {23, 2}, {7, 0}, {8, 1}, {37, 2}, {38, 3}, {-15, -1}, {4800, 320}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels);
    }
    EXPECT_EQ(pixelsToTwips(320), 4800);
}

TEST(Forms, SettingsRoundTrip)
{
    EXPECT_FALSE(HasSetting("TemplateDir"));
    EXPECT_EQ(GetSetting("TemplateDir", "fallback"), "fallback");
    SaveSetting("TemplateDir", "/tmp/t");
    EXPECT_EQ(GetSetting("TemplateDir"), "/tmp/t");
    DeleteSetting("TemplateDir");
    EXPECT_FALSE(HasSetting("TemplateDir"));
}

TEST(Forms, YieldHookRunsOnlyWhenInstalled)
{
    int calls = 0;
    DoEvents();
    setYieldHook([&] { ++calls; });
    DoEvents();
    setYieldHook({});
    DoEvents();
    EXPECT_EQ(calls, 1);
}
