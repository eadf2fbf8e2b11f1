// The flat button: looks that follow the pointer, Click and the mouse events, the access key,
// focus, its painting by style, picture and caption, and its property bag.
#include "comctl/button/qfButton.h"
#include "tests/comctl/ControlEvents.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using namespace qfComCtl;

namespace {

// A shown, active window with a 100 x 30 button at (20, 20), its signals recorded as short words
// in log. Positions passed to the mouse helpers are relative to the button, so x = 150 lies beyond
// its right edge. The connected lambdas hold this, so the object must stay where it was built.
struct ButtonHost
{
    QStringList log; // first: the button may still report while the host closes
    QWidget host;
    qfButton *button;
    QWidget *focusSink;

    explicit ButtonHost(qfButtonStyle style = qfButtonSoft)
    {
        host.resize(200, 100);
        button = new qfButton(&host);
        button->setObjectName("cmdGo");
        button->setGeometry(20, 20, 100, 30);
        // The object name has to be set before this call, because a new button takes its caption
        // from it.
        button->InitProperties();
        button->setButtonStyle(style);
        // Something else holds the focus, so the button shows no focus rectangle until given it.
        focusSink = new QWidget(&host);
        focusSink->setGeometry(150, 70, 20, 20);
        focusSink->setFocusPolicy(Qt::StrongFocus);
        auto *b = button;
        QObject::connect(b, &qfButton::Click, [this] { log << "Click"; });
        QObject::connect(b, &qfButton::MouseOver, [this](bool over) { log << (over ? "Over" : "Out"); });
        QObject::connect(b, &qfButton::MouseDown, [this](short btn, short, float, float) { log << QString("Down%1").arg(btn); });
        QObject::connect(b, &qfButton::MouseUp, [this](short btn, short, float, float) { log << QString("Up%1").arg(btn); });
        host.show();
        host.activateWindow();
        // Keyboard focus reaches a widget only in an active window, so the focus tests depend on
        // this wait having succeeded.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        focusSink->setFocus();
        // Showing the window and moving the focus may already have raised events; each test starts
        // with an empty log.
        log.clear();
    }
    // Hands over the log and empties it, so each expectation covers only the events since the
    // previous call.
    QStringList take()
    {
        QStringList out = log;
        log.clear();
        return out;
    }
};

// Pixels of the image that differ from the background colour.
int inkPixels(const QImage &image, const QColor &background)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                ++count;
    return count;
}

// Smallest rectangle around the pixels inside within that differ from the background, in image
// coordinates. Without such pixels the result is a null QRect.
QRect inkBounds(const QImage &image, const QColor &background, QRect within)
{
    QRect bounds;
    // QRect's bottom and right are the last row and column inside it, hence "<=": QRect(0, 0, 100,
    // 30) covers rows 0 to 29 and columns 0 to 99.
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (image.pixelColor(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

} // namespace

TEST(Button, NewButtonTakesItsNameAsCaptionAndTheDefaults)
{
    ButtonHost h;
    EXPECT_EQ(h.button->Caption(), "cmdGo");
    EXPECT_EQ(h.button->TextAlignment(), qfTextCentreMiddle);
    EXPECT_EQ(h.button->BackColor(), 0x8000000Fu);
    EXPECT_TRUE(h.button->ShowFocusRect());
    EXPECT_EQ(h.button->Font(), h.host.font());
}

// Walks one press through hover, drag off, drag back, release and leave, checking the look after
// each step and the order of events at two points and at the end.
TEST(Button, LooksFollowThePointerAndMouseOverAtEachCrossing)
{
    ButtonHost h;
    events::move(h.button, {10, 10});
    EXPECT_EQ(h.button->look(), qfButton::LookHot);
    EXPECT_EQ(h.take(), QStringList{"Over"});
    events::press(h.button, {10, 10});
    EXPECT_EQ(h.button->look(), qfButton::LookPressed);
    events::move(h.button, {150, 10}, Qt::LeftButton); // off the button with the button held: hot
    EXPECT_EQ(h.button->look(), qfButton::LookHot);
    events::move(h.button, {50, 10}, Qt::LeftButton); // back on: pressed
    EXPECT_EQ(h.button->look(), qfButton::LookPressed);
    events::release(h.button, {50, 10});
    EXPECT_EQ(h.button->look(), qfButton::LookPressed); // until the next move
    // The crossings are reported even while the mouse button is held, and Click comes after the
    // mouse-up event.
    EXPECT_EQ(h.take(), QStringList({"Down1", "Out", "Over", "Up1", "Click"}));
    events::move(h.button, {50, 10});
    EXPECT_EQ(h.button->look(), qfButton::LookHot);
    // Sent by hand, because the simulated moves involve no real pointer that could leave the
    // widget.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(h.button, &leave);
    EXPECT_EQ(h.button->look(), qfButton::LookNormal);
    EXPECT_EQ(h.take(), QStringList{"Out"});
}

// Covers the two ways a press and release must not count: a left release at x = 150, outside the
// button, and a right press and release inside it. Other events may be logged, so only Click is
// looked for.
TEST(Button, ReleaseOffTheButtonOrWithTheRightButtonIsNoClick)
{
    ButtonHost h;
    events::press(h.button, {10, 10});
    events::move(h.button, {150, 10}, Qt::LeftButton);
    events::release(h.button, {150, 10});
    events::press(h.button, {10, 10}, Qt::RightButton);
    events::release(h.button, {10, 10}, Qt::RightButton);
    EXPECT_FALSE(h.take().contains("Click"));
}

TEST(Button, AccessKeyFocusesAndClicks)
{
    ButtonHost h;
    h.button->setCaption("&Run");
    EXPECT_EQ(h.button->accessKey(), QChar('R'));
    h.button->setCaption("Plain"); // no "&": the key stays
    EXPECT_EQ(h.button->accessKey(), QChar('R'));
    // This caption has its own marker, so P takes over from R.
    h.button->setCaption("Sto&p");
    h.host.activateWindow();
    // The key goes to the window while focusSink has the focus, so the button must react through
    // its access key and not through ordinary key input.
    QTest::keyClick(&h.host, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(h.button->hasFocus());
    EXPECT_TRUE(h.take().contains("Click"));
}

TEST(Button, LosingTheFocusReturnsToNormalAndRaisesMouseOverFalse)
{
    ButtonHost h;
    // Gaining the focus must log nothing, since the later check expects "Out" as the sole entry.
    h.button->setFocus();
    QApplication::processEvents();
    const QImage focused = h.button->image();
    h.focusSink->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(h.button->look(), qfButton::LookNormal);
    EXPECT_EQ(h.take(), QStringList{"Out"}); // even though the pointer was never over it
    // The picture taken with focus has to differ from the one without it; equal images would mean
    // the focus left no visible mark.
    EXPECT_NE(h.button->image(), focused);
}

TEST(Button, FlatButtonWithoutCaptionDrawsNothingUnlessDesigned)
{
    ButtonHost h(qfButtonFlat);
    h.button->setCaption("");
    const QColor face = h.button->palette().color(QPalette::Button);
    // The whole image must be plain face colour, so a frame or a stray pixel fails the test.
    EXPECT_EQ(inkPixels(h.button->image(), face), 0);
    h.button->setDesignMode(true);
    h.button->setCaption("");
    const QImage designed = h.button->image();
    EXPECT_EQ(designed.pixelColor(0, 0), QColor(Qt::black));
    // The last pixel of a 100 x 30 image is (99, 29), so the frame reaches the very corner. The
    // later check at (50, 15) shows that the middle stays unfilled.
    EXPECT_EQ(designed.pixelColor(99, 29), QColor(Qt::black)); // to SW - one pixel
    EXPECT_EQ(designed.pixelColor(50, 29), QColor(Qt::black));
    EXPECT_EQ(designed.pixelColor(50, 15), face);
}

TEST(Button, StandardButtonWithFocusShowsTheDefaultFrameAndTheFocusRectangle)
{
    ButtonHost h(qfButtonStandard);
    // With no caption, the ink found inside the frame can only come from the focus rectangle.
    h.button->setCaption("");
    h.button->setFocus();
    QApplication::processEvents();
    const QImage image = h.button->image();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::black));
    EXPECT_NE(image.pixelColor(1, 1), QColor(Qt::black)); // the edge is inset by one pixel
    const QColor face = h.button->palette().color(QPalette::Button);
    // The search covers x 3 to 96 and y 3 to 26, leaving out the black frame and the edge. With W
    // = 100 and H = 30 the rectangle ends before 96 and 26, so its last pixels are 95 and 25;
    // being dotted, it may have a gap there, hence the tolerance of one.
    const QRect focus = inkBounds(image, face, QRect(3, 3, 94, 24)); // dotted (4, 4, W - 4, H - 4)
    EXPECT_EQ(focus.topLeft(), QPoint(4, 4));
    EXPECT_NEAR(focus.right(), 95, 1);
    EXPECT_NEAR(focus.bottom(), 25, 1);
}

// Checks where a 10 x 8 picture lands for five alignments, at rest and pressed. Bottom left is
// expected at (0, 0), the top left corner, in spite of its name.
TEST(Button, PicturePlacementAndCaptionNarrowing)
{
    QPixmap picture(10, 8);
    picture.fill(QColor(255, 0, 0));
    struct Case { qfPictureAlignment alignment; QPoint at; };
    // Button 100 x 30 px: centre left 5, (30 - 8) / 2 + 1; centre middle (100 - 10) / 2 + 1 ...
    const Case cases[] = {
        {qfPictureCentreLeft, {5, 12}},
        {qfPictureCentreMiddle, {46, 12}},
        {qfPictureCentreRight, {84, 12}},
        {qfPictureTopMiddle, {46, 2}},
        {qfPictureBottomLeft, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.alignment));
        // A new button for each case, so no look or picture carries over from the one before.
        ButtonHost h(qfButtonFlat);
        h.button->setCaption("");
        h.button->setPicture(picture);
        h.button->setPictureAlignment(c.alignment);
        const QRect red = inkBounds(h.button->image(), h.button->palette().color(QPalette::Button), QRect(0, 0, 100, 30));
        EXPECT_EQ(red, QRect(c.at, QSize(10, 8)));
        // Pressed: one pixel right and down.
        events::press(h.button, {50, 15});
        // Pressed, this picture would start at (1, 1), outside the searched area that begins at
        // (2, 2), so its corner could not be measured. The area leaves out the outer two pixels on
        // every side to keep the button's edge from counting as ink.
        if (c.alignment != qfPictureBottomLeft) {
            const QRect pressed = inkBounds(h.button->image(), h.button->palette().color(QPalette::Button), QRect(2, 2, 96, 26));
            EXPECT_EQ(pressed.topLeft(), c.at + QPoint(1, 1));
        }
        events::release(h.button, {50, 15});
    }
}

TEST(Button, MaskColourLeavesThePictureTransparent)
{
    QImage source(10, 8, QImage::Format_RGB32);
    source.fill(QColor(255, 0, 255));
    // One blue pixel in a magenta field: the only one that may survive the mask.
    source.setPixelColor(3, 3, QColor(0, 0, 255));
    ButtonHost h(qfButtonFlat);
    h.button->setCaption("");
    h.button->setPicture(QPixmap::fromImage(source));
    h.button->setPictureAlignment(qfPictureCentreLeft);
    // Magenta has equal red and blue parts, so this value reads the same in either byte order.
    h.button->setMaskColor(0x00FF00FF); // 0x00BBGGRR
    h.button->setUseMaskColor(true);
    const QColor face = h.button->palette().color(QPalette::Button);
    // Centre left puts the picture at (5, 12), as in the placement test, so its pixel (3, 3) shows
    // at (8, 15). A size of 1 x 1 proves that the rest let the face colour through.
    EXPECT_EQ(inkBounds(h.button->image(), face, QRect(0, 0, 100, 30)), QRect(8, 15, 1, 1));
}

TEST(Button, CaptionWithCentreLeftPictureAndNoPictureIsCentredOnePixelRight)
{
    ButtonHost h(qfButtonFlat);
    h.button->setCaption("W");
    const QColor face = h.button->palette().color(QPalette::Button);
    // The left and right ends of the ink are averaged to find the caption's centre: (8 + 94) / 2 =
    // 51, against 50 for the full width of 100.
    const QRect ink = inkBounds(h.button->image(), face, QRect(0, 0, 100, 30));
    // The text rectangle is (8, 2, 94, 27): its centre lies one pixel right of the button's.
    EXPECT_NEAR((ink.left() + ink.right()) / 2.0, 51.0, 1.0);

    h.button->setPictureAlignment(qfPictureCentreMiddle); // not narrowed
    const QRect wide = inkBounds(h.button->image(), face, QRect(0, 0, 100, 30));
    EXPECT_NEAR((wide.left() + wide.right()) / 2.0, 50.0, 1.0);
}

TEST(Button, DisabledCaptionIsEmbossedTwice)
{
    ButtonHost h(qfButtonFlat);
    h.button->setCaption("I");
    h.button->setEnabledValue(false);
    EXPECT_FALSE(h.button->isEnabled());
    const QImage image = h.button->image();
    const QColor highlight = h.button->palette().color(QPalette::Light);
    const QColor grey = h.button->palette().color(QPalette::Disabled, QPalette::WindowText);
    // Exact colour matches are required, so blended edge pixels do not count; each of the two
    // colours must appear pure at least once.
    bool sawHighlight = false, sawGrey = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            sawHighlight |= image.pixelColor(x, y) == highlight;
            sawGrey |= image.pixelColor(x, y) == grey;
        }
    EXPECT_TRUE(sawHighlight);
    EXPECT_TRUE(sawGrey);
    // A disabled button takes no mouse input.
    h.take();
    // Qt delivers no mouse events to a disabled widget, so the log emptied just before must stay
    // empty.
    QTest::mouseClick(h.button, Qt::LeftButton);
    EXPECT_TRUE(h.take().isEmpty());
}

// Saves one button and loads another from the same bag, checking names, order, types and values.
// The order lists are exact, so adding, removing or moving a property in either method fails here.
TEST(Button, PropertyBagWritesAllFifteenAndReadsInItsOwnOrder)
{
    qfButton source;
    QPixmap picture(12, 9);
    picture.fill(Qt::green);
    source.setCaption("&Open");
    source.setButtonStyle(qfButtonStandard);
    source.setPicture(picture);
    source.setPictureAlignment(qfPictureCentreRight);
    source.setTextAlignment(qfTextBottomMiddle);
    source.setUseMaskColor(true);
    source.setMaskColor(0x00FF00FF);
    source.setForeColor(0x000000FF);
    source.setShowFocusRect(false);
    QFont font("Serif", 11);
    source.setFontValue(font);
    source.setEnabledValue(false);

    PropertyBag bag;
    source.WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({"UseMaskColor", "MaskColor", "Picture", "ShowFocusRect", "ShowDefaultRect",
                                        "Caption", "ButtonStyle", "Font", "PictureWidth", "PictureHeight",
                                        "PictureAlignment", "BackColor", "ForeColor", "TextAlignment", "Enabled"}));
    // The width is stored as a float, not an int, so the type is checked as well as the value 12
    // taken from the picture.
    EXPECT_EQ(bag.ReadProperty("PictureWidth").metaType().id(), QMetaType::Float);
    EXPECT_EQ(bag.ReadProperty("PictureWidth").toFloat(), 12.0f);

    qfButton loaded;
    // Forgets earlier reads, so that the list below shows only what ReadProperties asks for.
    bag.clearReadOrder();
    loaded.ReadProperties(bag);
    // The same fifteen names as were written, in another order: Enabled is written last but read
    // first, and Picture comes after its height, width and alignment.
    EXPECT_EQ(bag.readOrder(), QStringList({"Enabled", "UseMaskColor", "MaskColor", "BackColor", "ForeColor",
                                            "PictureHeight", "PictureWidth", "ShowFocusRect", "ShowDefaultRect",
                                            "Caption", "ButtonStyle", "PictureAlignment", "TextAlignment", "Picture",
                                            "Font"}));
    EXPECT_EQ(loaded.Caption(), "&Open");
    // No access key is stored in the bag; loading has to work it out again from the "&" in the
    // caption.
    EXPECT_EQ(loaded.accessKey(), QChar('O'));
    EXPECT_EQ(loaded.ButtonStyle(), qfButtonStandard);
    EXPECT_EQ(loaded.PictureAlignment(), qfPictureCentreRight);
    EXPECT_EQ(loaded.TextAlignment(), qfTextBottomMiddle);
    EXPECT_EQ(loaded.Picture().size(), QSize(12, 9));
    EXPECT_TRUE(loaded.UseMaskColor());
    EXPECT_EQ(loaded.MaskColor(), 0x00FF00FFu);
    EXPECT_EQ(loaded.ForeColor(), 0x000000FFu);
    EXPECT_FALSE(loaded.ShowFocusRect());
    // The source never sets this one, so the value shows that an untouched property also survives
    // the round trip.
    EXPECT_TRUE(loaded.ShowDefaultRect());
    EXPECT_EQ(loaded.Font(), font);
    EXPECT_FALSE(loaded.Enabled());
    EXPECT_FALSE(loaded.isEnabled());

    qfButton empty; // what the host never saved falls back
    empty.ReadProperties(PropertyBag());
    EXPECT_EQ(empty.ButtonStyle(), qfButtonFlat);
    // The fallback for a missing entry differs from a new button's value: after InitProperties
    // ShowFocusRect is true, while an empty bag gives false. Making the two agree would change how
    // such a bag loads.
    EXPECT_FALSE(empty.ShowFocusRect());
    EXPECT_FALSE(empty.ShowDefaultRect());
    EXPECT_TRUE(empty.Enabled());
    EXPECT_EQ(empty.TextAlignment(), qfTextCentreMiddle);
}
