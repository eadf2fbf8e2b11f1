// The seams, twips and the settings store.
#include "platform/forms/MessageBox.h"
#include "platform/forms/Settings.h"
#include "platform/forms/UiHelpers.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// These tests cover the points where forms code meets the user and the system: message boxes, the
// settings store, the yield hook, twips and the placing of windows. ScriptedMessages takes the
// place of the user, handing out prepared answers and recording each box. Placing is tested twice,
// first as plain geometry through centredPlace and then on real windows through placeCentredOn and
// keepOnScreen.
TEST(Forms, MessageBoxesGoThroughTheRecorder)
{
    ScriptedMessages messages;
    messages.answer(vb::No);
    EXPECT_EQ(MsgBox("Delete?", vb::YesNo | vb::Question, "Confirm"), vb::No);
    // The one prepared answer went to the first box; without another, a plain box returns OK.
    EXPECT_EQ(MsgBox("Done"), vb::OK);
    showErrorBox("btnOK_Click", "frmSettings", ComError(5, "Kavogen", "Invalid procedure call or argument"));
    // Stops the test here if a box is missing, since the lines below index into the list. The
    // error box counts as the third message.
    ASSERT_EQ(messages.messages().size(), 3);
    EXPECT_EQ(messages.messages()[0].title, "Confirm");
    EXPECT_EQ(messages.messages()[2].style, vb::Critical);
    EXPECT_TRUE(messages.lastPrompt().startsWith("An Error Has Occurred:"));
}

TEST(Forms, ConvertsTwipsHalfToEven)
{
    struct Case { int twips, pixels; };
    // A pixel is 15 twips, so 22 twips are 1.47 pixels and give 1, while 23 are 1.53 and give 2.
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
    // Leaves the store without the key, which is the state the first check of this test relies on.
    DeleteSetting("TemplateDir");
    EXPECT_FALSE(HasSetting("TemplateDir"));
}

TEST(Forms, YieldHookRunsOnlyWhenInstalled)
{
    int calls = 0;
    DoEvents();
    setYieldHook([&] { ++calls; });
    DoEvents();
    // An empty function takes the hook out. It must go before the test ends, because the lambda
    // refers to the local counter.
    setYieldHook({});
    DoEvents();
    EXPECT_EQ(calls, 1);
}

TEST(Forms, AWindowsFirstPlaceIsCentredOnItsOwnerAndWhollyOnTheScreen)
{
    // whole is the window's size with its frame, over the rectangle to centre on, area the free
    // part of the screen, and place the expected top left corner.
    struct Case { const char *what; QSize whole; QRect over; QRect area; QPoint place; };
    const QRect screen(0, 0, 1600, 1000);
    // For the owner at the right, the middle is 1300 + 200 = 1500, so the window would start at
    // 1100 and end at 1900. It is moved left until it ends at 1600, which gives 800. When a window
    // is larger than the area, the top left corner wins, so that its title stays in reach.
    const Case cases[] = {
        {"centred on the owner", {800, 600}, {400, 200, 800, 600}, screen, {400, 200}},
        {"centred on a larger owner", {400, 300}, {100, 100, 1000, 700}, screen, {400, 300}},
        {"owner at the bottom left: kept above the bottom edge", {800, 600}, {0, 700, 600, 300}, screen, {0, 400}},
        {"owner at the right: kept left of the right edge", {800, 600}, {1300, 100, 400, 400}, screen, {800, 0}},
        {"no owner: centred on the screen", {800, 600}, screen, screen, {400, 200}},
        {"a second screen to the right", {800, 600}, {1600, 0, 1280, 1024}, {1600, 0, 1280, 1024}, {1840, 212}},
        {"larger than the screen: at its top left", {1800, 1200}, {400, 200, 800, 600}, screen, {0, 0}},
        {"screen below a panel", {800, 600}, {0, 0, 800, 600}, {0, 40, 1600, 960}, {0, 40}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(centredPlace(c.whole, c.over, c.area), c.place);
    }
}

TEST(Forms, AWindowShownForTheFirstTimeStandsOverTheMiddleOfItsOwner)
{
    QWidget owner;
    owner.resize(200, 100);
    owner.move(300, 420);
    owner.show();
    QApplication::processEvents();
    const QRect area = owner.screen()->availableGeometry();
    ASSERT_TRUE(area.isValid());
    // As a window is opened: placed, shown, then kept whole on the screen once the window system
    // has put its frame around it (whose width is not known before the first showing).
    auto open = [&](QWidget &window, const QWidget *over) {
        placeCentredOn(window, over);
        window.show();
        QApplication::processEvents();
        keepOnScreen(window, over);
        QApplication::processEvents();
    };
    QWidget window;
    window.resize(300, 200);
    open(window, &owner);
    const QRect outer = window.frameGeometry();
    // The frame adds this much to the width, and nothing on a platform without frames. It serves
    // as the tolerance below, as the window is first placed before its frame is known.
    const int frame = outer.width() - window.width();
    EXPECT_NEAR(outer.center().x(), owner.frameGeometry().center().x(), frame);
    EXPECT_NEAR(outer.center().y(), owner.frameGeometry().center().y(), frame);
    EXPECT_TRUE(area.contains(outer));

    // Near the bottom edge of the screen it stands above the edge, as near to the owner's middle
    // as it can.
    owner.move(300, area.bottom() - 150);
    QApplication::processEvents();
    QWidget low;
    low.resize(300, 400);
    open(low, &owner);
    EXPECT_TRUE(area.contains(low.frameGeometry()));
    // Touching the edge exactly shows that the window was moved up no further than needed.
    EXPECT_EQ(low.frameGeometry().bottom(), area.bottom());
    EXPECT_NEAR(low.frameGeometry().center().x(), owner.frameGeometry().center().x(), frame);

    // Larger than the screen and without an owner: it shrinks to the screen's free area.
    QWidget huge;
    huge.resize(area.size() + QSize(500, 400));
    open(huge, nullptr);
    // The frame is part of the comparison, so the content must end up smaller than the area
    // wherever a frame is drawn.
    EXPECT_EQ(huge.frameGeometry(), area);
}
