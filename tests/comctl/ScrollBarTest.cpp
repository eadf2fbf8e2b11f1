// The scroll bar: stepping on its arrows with auto-repeat by timer, clamping, Change events,
// releasing by leaving, and its property bag.
#include "comctl/scrollbar/qfScrollBar.h"
#include "tests/comctl/ControlEvents.h"

#include <QElapsedTimer>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace qfComCtl;

namespace {

// Drives a real bar in a shown window with mouse events and checks its value, its stepping state
// and the Change signals counted. BarHost sets the range before the value, because setting a value
// clamps it to Min and Max, and connects the counter last, so changes raised during setup are not
// counted. A press on an arrow steps at once and leaves a timer running, which needs the event
// loop. waitFor therefore keeps that loop turning while a test holds the arrow, and the release or
// leaving the bar ends the stepping. The last two tests need no window.
struct BarHost
{
    int changes = 0;
    QWidget host;
    qfScrollBar *bar;

    BarHost(qint32 min, qint32 max, qint32 value, qint32 smallChange, qfOrientationEnum orientation = qfOrientationVertical)
    {
        host.resize(300, 300);
        bar = new qfScrollBar(&host);
        bar->setOrientation(orientation);
        // Only the length of this square survives: a vertical bar ends up extent() wide and 200
        // high, a horizontal one 200 wide and extent() high.
        bar->setGeometry(10, 10, 200, 200); // the thickness follows the system metrics
        bar->setMax(max);
        bar->setMin(min);
        bar->setValue(value);
        bar->setSmallChange(smallChange);
        QObject::connect(bar, &qfScrollBar::Change, [this] { ++changes; });
        host.show();
        // EXPECT and not ASSERT, since ASSERT contains a return statement that a constructor
        // cannot have.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    int extent() const { return bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
    // Serves both orientations: the point lies near the top left corner, inside the first arrow
    // whether the bar runs down or across.
    QPoint decrement() const { return {extent() / 2, 3}; }
    // Three pixels short of the far end, so y is 197 in a vertical bar of 200 and x is 197 in a
    // horizontal one.
    QPoint increment() const
    {
        return bar->Orientation() == qfOrientationVertical ? QPoint(extent() / 2, bar->height() - 3)
                                                           : QPoint(bar->width() - 3, extent() / 2);
    }
    // For vertical bars only, where it gives y 100 of 200. In a horizontal bar the same formula
    // would land at the left end.
    QPoint track() const { return {extent() / 2, bar->height() / 2}; }
};

// Lets the event loop run until done() holds or a generous time has passed (busy machines).
template <class Done>
bool waitFor(Done done)
{
    // The time limit makes a condition that never comes true fail the test instead of hanging it.
    // The condition is asked once more at the end, so one met during the last wait still counts.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000)
        QTest::qWait(10);
    return done();
}

} // namespace

TEST(ScrollBar, ThicknessFollowsTheSystemMetrics)
{
    BarHost v(0, 10, 0, 1);
    EXPECT_EQ(v.bar->size(), QSize(v.extent(), 200));
    BarHost h(0, 10, 0, 1, qfOrientationHorizontal);
    EXPECT_EQ(h.bar->size(), QSize(200, h.extent()));
}

TEST(ScrollBar, ClickOnAnArrowStepsOnceAndRaisesChangePerStep)
{
    struct Case { const char *name; qint32 min, max, value, smallChange; bool increment; qint32 expected; int changes; };
    // A step that is cut short still raises Change (8 + 5 stops at 10), but a step from the limit
    // itself does not. SmallChange 0 does raise it away from the limits, so the signal does not
    // depend on the value having moved. In the last case 2147483646 + 1000 does not fit in 32 bits
    // and must end at Max, not wrap to a negative number.
    const Case cases[] = {
        {"step down", 0, 10, 5, 2, true, 7, 1},
        {"step up", 0, 10, 5, 2, false, 3, 1},
        {"overshoot stops at Min", 0, 10, 3, 5, false, 0, 1},
        {"overshoot stops at Max", 0, 10, 8, 5, true, 10, 1},
        {"already at Min: no Change", 0, 10, 0, 1, false, 0, 0},
        {"already at Max: no Change", 0, 10, 10, 1, true, 10, 0},
        {"SmallChange 0 still raises Change", 0, 10, 5, 0, true, 5, 1},
        {"no overflow at the 32-bit limit", 0, 2147483647, 2147483646, 1000, true, 2147483647, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BarHost h(c.min, c.max, c.value, c.smallChange);
        h.changes = 0;
        const QPoint at = c.increment ? h.increment() : h.decrement();
        // The press makes the one step expected here; the release only ends the stepping.
        events::press(h.bar, at);
        EXPECT_TRUE(h.bar->isStepping());
        events::release(h.bar, at);
        EXPECT_FALSE(h.bar->isStepping());
        EXPECT_EQ(h.bar->Value(), c.expected);
        EXPECT_EQ(h.changes, c.changes);
    }
}

TEST(ScrollBar, HeldArrowRepeatsByTimerUntilReleased)
{
    BarHost h(0, 1000, 500, 1);
    h.changes = 0;
    events::press(h.bar, h.increment());
    // One change comes from the press, so reaching four takes at least three rounds of the timer.
    EXPECT_TRUE(waitFor([&] { return h.changes >= 4; }));
    // The wait may end with more than four changes, so the count is read once and used for both
    // checks. With SmallChange 1 and Max far off, the value is 500 plus that count.
    const int whileHeld = h.changes;
    EXPECT_EQ(h.bar->Value(), 500 + whileHeld);
    events::release(h.bar, h.increment());
    // Three intervals are long enough for a timer that was still running to show itself.
    QTest::qWait(qfScrollBar::RepeatInterval * 3);
    EXPECT_EQ(h.changes, whileHeld); // stopped
}

TEST(ScrollBar, HeldArrowWithSmallChangeZeroRaisesChangeEveryRound)
{
    BarHost h(0, 10, 5, 0);
    h.changes = 0;
    events::press(h.bar, h.decrement());
    // The value cannot show the repeat here, because 5 - 0 stays 5; the count of signals is the
    // only sign of it.
    EXPECT_TRUE(waitFor([&] { return h.changes >= 3; }));
    events::release(h.bar, h.decrement());
    EXPECT_EQ(h.bar->Value(), 5);
}

TEST(ScrollBar, LeavingTheBarStopsSteppingAndRaisesBothArrows)
{
    BarHost h(0, 1000, 500, 1);
    const QImage raised = events::shot(h.bar);
    events::press(h.bar, h.decrement());
    const QImage sunken = events::shot(h.bar);
    EXPECT_NE(sunken, raised);
    events::move(h.bar, {h.bar->width() + 20, 5}, Qt::LeftButton);
    EXPECT_FALSE(h.bar->isStepping());
    // Taken after leaving, so steps made before that do not matter; the count only has to stand
    // still from here on.
    const int changes = h.changes;
    QTest::qWait(qfScrollBar::RepeatInterval * 3);
    EXPECT_EQ(h.changes, changes);
    EXPECT_EQ(events::shot(h.bar), raised);
    events::release(h.bar, {h.bar->width() + 20, 5});
}

TEST(ScrollBar, SlidingOntoTheOtherArrowReversesTheDirection)
{
    BarHost h(0, 1000, 500, 10);
    events::press(h.bar, h.decrement());
    // Checked straight after the press: 500 - 10, with no wait for the timer.
    EXPECT_EQ(h.bar->Value(), 490);
    events::move(h.bar, h.track(), Qt::LeftButton); // over the track: stepping goes on as it was
    EXPECT_EQ(h.bar->Value(), 490);
    events::move(h.bar, h.increment(), Qt::LeftButton);
    // Reaching the other arrow steps at once, as a press would: 490 + 10.
    EXPECT_EQ(h.bar->Value(), 500);
    events::release(h.bar, h.increment());
}

TEST(ScrollBar, TrackAndButtonlessMovesDoNothing)
{
    BarHost h(0, 10, 5, 1);
    h.changes = 0;
    events::press(h.bar, h.track());
    events::release(h.bar, h.track());
    // No button is held, so passing over an arrow must not start stepping.
    events::move(h.bar, h.increment());
    EXPECT_EQ(h.changes, 0);
    EXPECT_EQ(h.bar->Value(), 5);
}

TEST(ScrollBar, ValueSetterClampsAndMinPullsValueUpButMaxDoesNot)
{
    qfScrollBar bar;
    int changes = 0;
    QObject::connect(&bar, &qfScrollBar::Change, [&] { ++changes; });
    bar.setMax(10);
    bar.setValue(20);
    EXPECT_EQ(bar.Value(), 10);
    bar.setValue(10); // unchanged value: Change all the same
    EXPECT_EQ(changes, 2);
    // Lowering Max leaves Value at 10, above the new limit, until the next setValue clamps it.
    bar.setMax(5);
    EXPECT_EQ(bar.Value(), 10);
    bar.setValue(-3);
    EXPECT_EQ(bar.Value(), 0);
    bar.setMin(4);
    EXPECT_EQ(bar.Value(), 4);
    // The four are setValue(20), setValue(10), setValue(-3) and setMin(4), which pulled the value
    // from 0 to 4. setMax raised none.
    EXPECT_EQ(changes, 4);
}

TEST(ScrollBar, PropertyBagLeavesOutFallbacksAndKeepsLargeChange)
{
    qfScrollBar fresh; // a new bar: SmallChange and LargeChange 0 differ from their fallbacks
    PropertyBag bag;
    fresh.WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({"SmallChange", "LargeChange"}));

    qfScrollBar source;
    source.setOrientation(qfOrientationHorizontal);
    source.setSmallChange(1);
    source.setLargeChange(7);
    PropertyBag saved;
    source.WriteProperties(saved);
    // SmallChange 1 equals its fallback and is left out, whereas the 0 of a new bar was written
    // above.
    EXPECT_EQ(saved.names(), QStringList({"Orientation", "LargeChange"}));
    EXPECT_EQ(saved.ReadProperty("LargeChange").metaType().id(), QMetaType::Int);

    qfScrollBar loaded;
    saved.clearReadOrder();
    loaded.ReadProperties(saved);
    // SmallChange is asked for although the bag lacks it. That is how the loaded bar gets 1 from
    // the fallback instead of keeping the 0 it was created with.
    EXPECT_EQ(saved.readOrder(), QStringList({"Orientation", "SmallChange", "LargeChange"}));
    EXPECT_EQ(loaded.Orientation(), qfOrientationHorizontal);
    EXPECT_EQ(loaded.SmallChange(), 1);
    EXPECT_EQ(loaded.LargeChange(), 7);
}
