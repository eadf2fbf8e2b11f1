// The splitter bar: its band during a drag, the move on release, the bounds, the Moved event,
// its layout and its property bag.
#include "comctl/sizer/qfSizer.h"
#include "tests/comctl/ControlEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace qfComCtl;

namespace {

// Drags a splitter bar with mouse events and compares the band on the screen, the place where the
// bar ends up and the Moved signal. A press shows the band over the bar, moves with the left
// button shift it, and the release removes it, moves the bar and raises Moved. Three units meet
// here: bands are in screen pixels, the bar's place is in host pixels, and bounds, sizes and Moved
// are in twips, 15 to the pixel. SizerHost starts each drag with the bar 100 pixels, or 1500
// twips, along its axis. The later tests check layout, drawing and stored properties without a
// drag.
struct SizerHost
{
    QList<std::pair<float, float>> moved; // NewTop, NewLeft
    QWidget host;
    qfSizer *sizer;

    explicit SizerHost(qfOrientationEnum orientation)
    {
        host.resize(400, 300);
        sizer = new qfSizer(&host);
        sizer->setOrientation(orientation);
        if (orientation == qfOrientationVertical)
            sizer->setGeometry(100, 0, 6, 300);
        else
            sizer->setGeometry(0, 100, 400, 6);
        QObject::connect(sizer, &qfSizer::Moved, [this](float top, float left) { moved.append({top, left}); });
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
};

} // namespace

TEST(Sizer, LeftDragShowsOneBandThatFollowsThePointerAndMovesTheBarOnRelease)
{
    SizerHost h(qfOrientationVertical);
    // Taken in screen coordinates before the drag, as the place the bands are measured from.
    const QRect bar(h.sizer->mapToGlobal(QPoint(0, 0)), h.sizer->size());
    events::press(h.sizer, {3, 50});
    // The band is there from the press on, before any move.
    ASSERT_EQ(h.sizer->shownBands(), QList<QRect>{bar});
    events::move(h.sizer, {23, 60}, Qt::LeftButton);
    EXPECT_EQ(h.sizer->shownBands(), QList<QRect>{bar.translated(20, 0)}); // only along the axis
    // Offsets count from the press, not from the last move: -7 - 3 = -10. The bar itself stays put
    // until the release, so these coordinates keep their origin.
    events::move(h.sizer, {-7, 60}, Qt::LeftButton);
    EXPECT_EQ(h.sizer->shownBands(), QList<QRect>{bar.translated(-10, 0)});
    events::release(h.sizer, {-7, 60});
    EXPECT_TRUE(h.sizer->shownBands().isEmpty());
    EXPECT_EQ(h.sizer->x(), 90);
    EXPECT_EQ(h.sizer->y(), 0);
    ASSERT_EQ(h.moved.size(), 1);
    EXPECT_EQ(h.moved[0].first, 0.0f);
    // 90 pixels * 15.
    EXPECT_EQ(h.moved[0].second, 1350.0f); // twips
}

TEST(Sizer, ClickWithoutMovingRaisesMovedWithTheSamePlace)
{
    SizerHost h(qfOrientationHorizontal);
    events::press(h.sizer, {50, 2});
    events::release(h.sizer, {50, 2});
    // A release always reports, even when the bar stays where it was, so a receiver cannot take
    // Moved as proof of a change.
    ASSERT_EQ(h.moved.size(), 1);
    // Top comes first in the signal: 100 * 15 = 1500.
    EXPECT_EQ(h.moved[0].first, 1500.0f);
    EXPECT_EQ(h.moved[0].second, 0.0f);
    EXPECT_EQ(h.sizer->pos(), QPoint(0, 100));
}

TEST(Sizer, RightButtonDragIgnoresMovesButStillMovesOnRelease)
{
    SizerHost h(qfOrientationHorizontal);
    const QRect bar(h.sizer->mapToGlobal(QPoint(0, 0)), h.sizer->size());
    events::press(h.sizer, {50, 2}, Qt::RightButton);
    events::move(h.sizer, {50, 40}, Qt::RightButton);
    EXPECT_EQ(h.sizer->shownBands(), QList<QRect>{bar}); // still at the press
    // Holding the left button as well does not help: the band stays at the press.
    events::move(h.sizer, {50, 40}, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(h.sizer->shownBands(), QList<QRect>{bar});
    events::release(h.sizer, {50, 32}, Qt::RightButton);
    EXPECT_TRUE(h.sizer->shownBands().isEmpty());
    // The release works from its own point and not from the last move: 32 - 2 = 30, so 100 + 30.
    // The moves to 40 leave no trace.
    EXPECT_EQ(h.sizer->y(), 130);
    ASSERT_EQ(h.moved.size(), 1);
    EXPECT_EQ(h.moved[0].first, 1950.0f);
}

TEST(Sizer, BoundsKeepTheBarBetweenMinAndMaxOnItsAxis)
{
    struct Case
    {
        const char *name;
        // In twips: 600 is 40 pixels and 3000 is 200. All four at 0 means no bounds; as soon as
        // one is set, the zeros count as limits too.
        float minX, maxX, minY, maxY;
        // Relative to the bar, so the wanted left is 100 + releaseX - 3. For example 43 gives 140,
        // within the bounds, while 203 gives 300, which is cut to 200.
        int releaseX, expectedLeft;
    };
    // Bar at left 100 px (1500 twips), pressed at x 3.
    const Case cases[] = {
        {"no bounds: follows anywhere", 0, 0, 0, 0, -197, -100},
        {"within", 600, 3000, 0, 0, 43, 140},
        {"below the minimum", 600, 3000, 0, 0, -97, 40},
        {"beyond the maximum", 600, 3000, 0, 0, 203, 200},
        {"on the minimum", 600, 3000, 0, 0, -57, 40},
        {"a zero bound takes part once any bound is set", 0, 3000, 0, 15, -150, 0},
        {"only the other axis bounded: both bounds of this axis are 0", 0, 0, 300, 600, 50, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SizerHost h(qfOrientationVertical);
        h.sizer->setMinX(c.minX);
        h.sizer->setMaxX(c.maxX);
        h.sizer->setMinY(c.minY);
        h.sizer->setMaxY(c.maxY);
        events::press(h.sizer, {3, 50});
        events::move(h.sizer, {c.releaseX, 50}, Qt::LeftButton);
        // Read before the release, which removes the band. value(0) gives an empty rectangle if
        // there is none, so the check below fails without an index error.
        const QRect band = h.sizer->shownBands().value(0);
        events::release(h.sizer, {c.releaseX, 50});
        EXPECT_EQ(h.sizer->x(), c.expectedLeft);
        EXPECT_EQ(band.left(), h.host.mapToGlobal(QPoint(c.expectedLeft, 0)).x()); // the band showed where it went
        ASSERT_EQ(h.moved.size(), 1);
        EXPECT_EQ(h.moved[0].second, c.expectedLeft * 15.0f);
    }
}

TEST(Sizer, DrawSizerLineTwiceRestoresAndTheBandInvertsWhatIsBeneath)
{
    SizerHost h(qfOrientationVertical);
    h.host.setAutoFillBackground(true);
    QPalette pal = h.host.palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 0));
    // A black ground makes the inversion plain: the band over it must come out white.
    h.host.setPalette(pal);
    events::press(h.sizer, {3, 50});
    events::move(h.sizer, {103, 50}, Qt::LeftButton); // band over the black host, 100 px right
    const QImage seen = events::shot(&h.host);
    // The bar is 6 wide and the band starts at 100 + 100 = 200, so x 203 lies inside it.
    EXPECT_EQ(seen.pixelColor(203, 150), QColor(255, 255, 255));
    // The same point as the last move, in twips: 103 * 15 = 1545 and 50 * 15 = 750. Drawing there
    // again takes the band away, and the next call brings it back, so calls must come in pairs to
    // leave the screen as it was.
    h.sizer->DrawSizerLine(1500 + 45, 750);
    EXPECT_EQ(h.sizer->shownBands().size(), 0);
    h.sizer->DrawSizerLine(1500 + 45, 750);
    EXPECT_EQ(h.sizer->shownBands().size(), 1);
    events::release(h.sizer, {103, 50});
}

TEST(Sizer, LayoutFollowsOrientationAndSize)
{
    QWidget host;
    auto *sizer = new qfSizer(&host);
    sizer->setGeometry(10, 10, 200, 6);
    host.show();
    EXPECT_EQ(sizer->Orientation(), qfOrientationHorizontal);
    // The thickness of 6 pixels * 15.
    EXPECT_EQ(sizer->Size(), 90.0f);
    sizer->setOrientation(qfOrientationVertical);
    EXPECT_EQ(sizer->size(), QSize(6, 6)); // width = Size, height left as it was
    sizer->setSize(150);
    EXPECT_EQ(sizer->width(), 10);
    sizer->resize(40, 80);
    // The width asked for is overruled by Size, 150 / 15 = 10; only the length of 80 is taken
    // over.
    EXPECT_EQ(sizer->size(), QSize(10, 80));
}

TEST(Sizer, BorderlessBarShowsAFrameOnlyWhileDesigned)
{
    QWidget host;
    auto *sizer = new qfSizer(&host);
    sizer->setGeometry(0, 0, 100, 6);
    sizer->setBorderPosition(qfBorderPositionNone);
    // The plain face colour; without a border even the corner and the bottom edge have it.
    const QColor face = sizer->palette().color(QPalette::Button);
    EXPECT_EQ(sizer->image().pixelColor(0, 0), face);
    EXPECT_EQ(sizer->image().pixelColor(50, 5), face);
    sizer->setDesignMode(true);
    EXPECT_EQ(sizer->image().pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(sizer->image().pixelColor(50, 5), QColor(Qt::black));
    sizer->setBorderPosition(qfBorderPositionRect); // a border of its own: drawn as set
    // Design mode is still on, yet the black frame gives way to the border.
    EXPECT_NE(sizer->image().pixelColor(0, 0), QColor(Qt::black));
}

TEST(Sizer, PropertyBagRoundTripInOrderWithTypes)
{
    qfSizer source;
    QStringList changed;
    QObject::connect(&source, &qfSizer::propertyChanged, [&](const QString &n) { changed.append(n); });
    source.setOrientation(qfOrientationVertical);
    source.setSize(120);
    source.setMinX(300);
    source.setMaxX(4500);
    source.setBorderStyle(qfBorderEtched);
    source.setBorderPosition(qfBorderPositionLeft);
    // One name per setter, in the order of the calls above.
    EXPECT_EQ(changed, QStringList({"Orientation", "Size", "MinX", "MaxX", "BorderStyle", "BorderPosition"}));

    PropertyBag bag;
    source.WriteProperties(bag);
    // The bag has its own order, with the maxima before the minima, and it holds MaxY and MinY
    // although they were never set.
    const QStringList order{"Orientation", "Size", "MaxX", "MaxY", "MinX", "MinY", "BorderStyle", "BorderPosition"};
    EXPECT_EQ(bag.names(), order);
    EXPECT_EQ(bag.ReadProperty("Orientation").metaType().id(), QMetaType::Int);
    EXPECT_EQ(bag.ReadProperty("Size").metaType().id(), QMetaType::Float);
    EXPECT_EQ(bag.ReadProperty("MaxY").metaType().id(), QMetaType::Float);

    qfSizer loaded;
    // Forgets the reads made by the type checks, so the log holds only what ReadProperties asks
    // for.
    bag.clearReadOrder();
    loaded.ReadProperties(bag);
    EXPECT_EQ(bag.readOrder(), order);
    EXPECT_EQ(loaded.Orientation(), qfOrientationVertical);
    EXPECT_EQ(loaded.Size(), 120.0f);
    EXPECT_EQ(loaded.MinX(), 300.0f);
    EXPECT_EQ(loaded.MaxX(), 4500.0f);
    EXPECT_EQ(loaded.BorderStyle(), qfBorderEtched);
    EXPECT_EQ(loaded.BorderPosition(), qfBorderPositionLeft);
    // Size 120 / 15: loading also gives the bar its new thickness.
    EXPECT_EQ(loaded.width(), 8);

    qfSizer fallback; // an empty bag: bounds 0, border soft raised on all sides
    fallback.ReadProperties(PropertyBag());
    EXPECT_EQ(fallback.BorderStyle(), qfBorderRaisedSoft);
    EXPECT_EQ(fallback.BorderPosition(), qfBorderPositionRect);
    EXPECT_EQ(fallback.MaxX(), 0.0f);
}
