// The diagram's geometry: places for further boxes, the hit test of join lines and the routing
// of a join's lines in both horizontal orders of its boxes.
#include "delvane/diagram/DiagramGeometry.h"

#include <gtest/gtest.h>

using namespace diagram;

// Sizes are in twips. A box met is passed with a gap of 240: 1755 + 240 = 1995, and that place is
// taken when 1995 + 1755 = 3750 fits the inner width, as it does in 4000 but not in 3000. The
// search then goes down to a free row at a multiple of 15: below 1815 that is 1830, and below 2500
// it is 2520.
TEST(DiagramFreePosition, PlacesBoxesRowByRow)
{
    const QSizeF box(1755, 1815);
    const struct
    {
        const char *name;
        QList<QRectF> others;
        QSizeF size;
        float innerWidth;
        QPointF expected;
    } cases[] = {
        {"empty diagram", {}, box, 4000, {0, 0}},
        {"room beside the first box", {QRectF(0, 0, 1755, 1815)}, box, 4000, {1995, 0}},
        {"no room beside: first row below", {QRectF(0, 0, 1755, 1815)}, box, 3000, {0, 1830}},
        {"a box that would cover a smaller one goes past it", {QRectF(300, 300, 200, 200)}, QSizeF(3000, 3000),
         8000, {740, 0}},
        {"a box that would meet another by its top-right corner only goes past it",
         {QRectF(1500, -1000, 1000, 1500)}, box, 8000, {2740, 0}},
        {"a box that would meet another by its bottom-left corner only goes below it",
         {QRectF(-500, 1000, 1000, 1500)}, box, 2000, {0, 2520}},
        {"each collision jumps past the box met",
         {QRectF(0, 0, 1000, 1000), QRectF(1240, 0, 1000, 1000)}, QSizeF(900, 900), 8000, {2480, 0}},
        {"a box wider than the view at its left edge", {}, QSizeF(5000, 100), 3000, {0, 0}},
        {"a box wider than the view below another", {QRectF(0, 0, 1755, 1815)}, QSizeF(5000, 100), 3000, {0, 1830}},
        {"a view narrower than any box still gets the box", {}, box, 0, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(findFreePosition(c.others, c.size, c.innerWidth), c.expected) << c.name;
}

// The result is the part below the view in whole pixels, rounded up: 1830 + 1815 - 2310 = 1335
// twips make 89 pixels, and 1336 make 90. It stops where the box's top reaches the view's top, so
// the box 4000 high gives 1830 / 15 = 122 instead of more.
TEST(DiagramFreePosition, ScrollsJustFarEnoughForABoxBelowTheView)
{
    const struct
    {
        const char *name;
        float top, height, visibleHeight;
        int pixels;
    } cases[] = {
        {"in view", 0, 1815, 2310, 0},
        {"bottom on the view's edge", 495, 1815, 2310, 0},
        {"below the view", 1830, 1815, 2310, 89},
        {"taller than the view: its top shows", 1830, 4000, 2310, 122},
        {"above the view: left alone", -600, 1815, 2310, 0},
        {"a part of a pixel rounds up", 1831, 1815, 2310, 90},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scrollToReveal(c.top, c.height, c.visibleHeight), c.pixels) << c.name;
}

// The result is the index of the link hit, or -1. The rows fit an allowed vertical distance of 5
// plus the steepness: 5.5 for a rise of 50 over 100, and 55 for 100 over 2. Exactly horizontal and
// vertical links get no such margin.
TEST(DiagramJoinHitTest, ToleranceGrowsWithSteepness)
{
    const struct
    {
        JoinEnds link;
        int x, y;
        int expected;
    } cases[] = {
        {{10, 10, 110, 60}, 60, 40, 0},   // d = |30 - 25| = 5 <= 5.5
        {{10, 10, 110, 60}, 60, 41, -1},  // d = 6
        {{10, 50, 110, 50}, 60, 50, 0},   // horizontal: its own pixel row only
        {{10, 50, 110, 50}, 60, 51, -1},
        {{10, 10, 12, 110}, 10, 65, 0},   // s = 50, tolerance 55
        {{10, 10, 12, 110}, 10, 66, -1},
        {{10, 10, 12, 110}, 12, 55, 0},
        {{10, 10, 10, 110}, 10, 60, 0},   // vertical: its own pixel column
        {{10, 10, 10, 110}, 11, 60, -1},
        {{110, 60, 10, 10}, 60, 40, 0},   // the same link drawn the other way
        {{10, 10, 110, 60}, 120, 65, -1}, // on the line's extension, outside its ends
    };
    for (const auto &c : cases)
        EXPECT_EQ(hitJoin({c.link}, c.x, c.y), c.expected)
            << c.link.x1 << "," << c.link.y1 << "-" << c.link.x2 << "," << c.link.y2 << " at " << c.x << "," << c.y;
}

TEST(DiagramJoinHitTest, FirstOfTwoCrossingLinksWins)
{
    const QList<JoinEnds> crossing{{10, 10, 110, 110}, {10, 110, 110, 10}};
    // Both links pass through 60,60, so the answer is 0 whichever link comes first in the list.
    EXPECT_EQ(hitJoin(crossing, 60, 60), 0);
    EXPECT_EQ(hitJoin({crossing[1], crossing[0]}, 60, 60), 0);
    // At x = 20 the second link is at y = 100, right under the point, while the first is at y =
    // 20, far outside its margin.
    EXPECT_EQ(hitJoin(crossing, 20, 100), 1);
}

// The middle is the row's top plus half its height, here 300 + 97.5, and the result is then held
// between 0 and the box's height.
TEST(DiagramJoinRouting, RowMiddleStaysWithinTheBox)
{
    EXPECT_EQ(rowMiddle(300, 195, 1815), 398);   // 397.5 rounds to even
    EXPECT_EQ(rowMiddle(-600, 195, 1815), 0);    // scrolled above the list: top edge
    EXPECT_EQ(rowMiddle(3000, 195, 1815), 1815); // below: bottom edge
}

// Both boxes start at x = 3000, and this counts as the target lying left. The source's hook leaves
// its left edge by 150 twips and the target's hook leaves its right edge by 150. Heights are the
// box's top plus the row's middle: 500 + 400 = 900 and 3000 + 200 = 3200.
TEST(DiagramJoinRouting, TargetLeftOfOrLevelWithSource)
{
    const QRectF s(3000, 500, 1755, 1815), t(3000, 3000, 1500, 1000);
    const JoinRoute r = routeJoin(s, t, 400, 200, QSizeF(60, 105), QSizeF(60, 105), 0, 1);
    EXPECT_EQ(r.hook1.x1, 3000);
    EXPECT_EQ(r.hook1.x2, 2850);
    EXPECT_EQ(r.hook1.y1, 900);
    EXPECT_EQ(r.hook1.y2, 900);
    EXPECT_EQ(r.hook2.x1, 4500);
    EXPECT_EQ(r.hook2.x2, 4650);
    EXPECT_EQ(r.hook2.y1, 3200);
    EXPECT_EQ(r.link.x1, 2850);
    EXPECT_EQ(r.link.y1, 900);
    // The link ends 15 twips short of the target hook's end at 4650.
    EXPECT_EQ(r.link.x2, 4635);
    EXPECT_EQ(r.link.y2, 3200);
    EXPECT_TRUE(r.image1ShowsLeftPicture);
    // A picture 105 high is centred by taking off half of it, 52.5, and is then moved down by 15.
    EXPECT_EQ(r.image1, QPointF(4500, 3200 - 52.5 + 15));
    EXPECT_EQ(r.image2, QPointF(2940, 900 - 52.5 + 15));
    EXPECT_EQ(r.hook1Width, 1); // right indicator shown
    EXPECT_EQ(r.hook2Width, 3);
}

// With the source on the left the hooks leave the facing edges: 1755 + 150 = 1905 for the source
// and 3000 - 165 = 2835 for the target. The link ends at 2850, and image1 stands 60 twips, the
// first width passed, left of the target.
TEST(DiagramJoinRouting, SourceLeftOfTarget)
{
    const QRectF s(0, 0, 1755, 1815), t(3000, 600, 1500, 1000);
    const JoinRoute r = routeJoin(s, t, 400, 200, QSizeF(60, 105), QSizeF(80, 105), 1, 0);
    EXPECT_EQ(r.hook1.x1, 1755);
    EXPECT_EQ(r.hook1.x2, 1905);
    EXPECT_EQ(r.hook2.x1, 3000);
    EXPECT_EQ(r.hook2.x2, 2835); // 165 twips on this side
    EXPECT_EQ(r.hook2.y1, 800);
    EXPECT_EQ(r.link.x1, 1905);
    EXPECT_EQ(r.link.y1, 400);
    EXPECT_EQ(r.link.x2, 2850);
    EXPECT_EQ(r.link.y2, 800);
    EXPECT_FALSE(r.image1ShowsLeftPicture);
    EXPECT_EQ(r.image2, QPointF(1755, 400 - 52.5 + 15));
    EXPECT_EQ(r.image1, QPointF(2940, 800 - 52.5 + 15));
    EXPECT_EQ(r.hook1Width, 3);
    EXPECT_EQ(r.hook2Width, 1); // left indicator shown
}
