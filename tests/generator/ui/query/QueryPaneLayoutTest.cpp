// The query window's layout: where panes and bars stand for a design area, and that every size
// gives a layout that stays put when run again.
#include "generator/ui/query/QueryPaneLayout.h"

#include <gtest/gtest.h>

using namespace QueryPaneLayout;

namespace {
constexpr std::array<double, 2> shareAfterLoad{0.35, 0.35};
constexpr std::array<bool, 3> allPanes{true, true, true};
} // namespace

TEST(QueryPaneLayout, PanesStackAtTheirShares)
{
    struct Case
    {
        const char *name;
        std::array<bool, 3> shown;
        int h;
        // top and height of diagram, grid, SQL (-1: not placed), bar tops (-1: hidden)
        std::array<int, 6> panes;
        std::array<int, 2> bars;
        std::array<bool, 3> buttons;
    };
    const Case cases[] = {
        {"all three", allPanes, 6000, {0, 2100, 2145, 2100, 4290, 1710}, {2100, 4245}, {true, true, true}},
        {"grid and SQL", {false, true, true}, 6000, {-1, -1, 0, 2100, 2145, 3855}, {2100, -1}, {true, true, true}},
        {"SQL alone", {false, false, true}, 6000, {-1, -1, -1, -1, 0, 6000}, {-1, -1}, {true, true, false}},
        {"diagram alone", {true, false, false}, 3000, {0, 3000, -1, -1, -1, -1}, {-1, -1}, {false, true, true}},
        {"diagram and SQL", {true, false, true}, 3000, {0, 1050, -1, -1, 1095, 1905}, {1050, -1}, {true, true, true}},
        {"odd height rounds half to even", allPanes, 1010, {0, 354, 399, 354, 797, 213}, {354, 752}, {true, true, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const DesignArea area = layoutDesignArea(c.h, 4000, c.shown, shareAfterLoad);
        for (int pane = 0; pane < 3; ++pane) {
            const bool expectPlaced = c.panes[pane * 2] >= 0;
            EXPECT_EQ(area.panes[pane].placed, expectPlaced) << pane;
            if (expectPlaced) {
                EXPECT_EQ(area.panes[pane].top, c.panes[pane * 2]) << pane;
                EXPECT_EQ(area.panes[pane].height, c.panes[pane * 2 + 1]) << pane;
                EXPECT_EQ(area.panes[pane].width, 4000);
            }
        }
        for (int bar = 0; bar < 2; ++bar) {
            EXPECT_EQ(area.barVisible[bar], c.bars[bar] >= 0) << bar;
            if (c.bars[bar] >= 0) {
                EXPECT_EQ(area.barTop[bar], c.bars[bar]) << bar;
            }
        }
        EXPECT_EQ(area.buttonEnabled, c.buttons);
        EXPECT_EQ(area.ratios, shareAfterLoad);
    }
}

TEST(QueryPaneLayout, BarBoundsKeepEightPixelsFromTheirNeighbours)
{
    const DesignArea area = layoutDesignArea(6000, 4000, allPanes, shareAfterLoad);
    EXPECT_EQ(area.barMinY[0], 120);
    EXPECT_EQ(area.barMaxY[0], 4245 - 120);
    EXPECT_EQ(area.barMinY[1], 2145 + 120);
    EXPECT_EQ(area.barMaxY[1], 6000 - 120);
    const DesignArea two = layoutDesignArea(6000, 4000, {true, true, false}, shareAfterLoad);
    EXPECT_EQ(two.barMaxY[0], 6000 - 120);
}

TEST(QueryPaneLayout, MovingABarChangesTheShareOfThePaneAboveIt)
{
    const DesignArea area = layoutDesignArea(6000, 4000, allPanes, shareAfterLoad);
    const std::array<int, 3> heights{area.panes[0].height, area.panes[1].height, area.panes[2].height};
    const double first = paneRatioAfterMove(heights, 0, 3000, 6000);
    EXPECT_DOUBLE_EQ(first, 0.5);
    // Bar 1 counts from the top of the grid: the diagram and bar 0 lie above it.
    EXPECT_DOUBLE_EQ(paneRatioAfterMove(heights, 1, 2145 + 1200, 6000), 0.2);

    // The diagram keeps its proportion when the window is resized later.
    const DesignArea resized = layoutDesignArea(3000, 4000, allPanes, {first, 0.35});
    EXPECT_EQ(resized.panes[0].height, 1500);
    EXPECT_EQ(resized.barTop[0], 1500);
}

// An area too small for the shown panes at their shares (a low bar 1, or a window shrunk to a few
// pixels) must give a layout that laying out again leaves as it is: no size makes it run on.
TEST(QueryPaneLayout, EveryHeightComesToRest)
{
    const std::array<double, 2> shares[] = {shareAfterLoad, {0.35, 0.6}, {0.9, 0.9}, {0.05, 0.95}, {0, 0}};
    const std::array<bool, 3> shownSets[] = {allPanes, {true, true, false}, {false, true, true}, {true, false, true}};
    for (const auto &share : shares) {
        for (const auto &shown : shownSets) {
            for (int h = 0; h <= 3000; h += 7) {
                SCOPED_TRACE(testing::Message() << "h " << h << " shares " << share[0] << "," << share[1]);
                const DesignArea first = layoutDesignArea(h, 500, shown, share);
                const DesignArea again = layoutDesignArea(h, 500, shown, first.ratios);
                EXPECT_EQ(again.ratios, first.ratios);
                EXPECT_EQ(again.barTop, first.barTop);
                EXPECT_EQ(again.barVisible, first.barVisible);
                for (int pane = 0; pane < 3; ++pane) {
                    EXPECT_EQ(again.panes[pane].placed, first.panes[pane].placed);
                    EXPECT_EQ(again.panes[pane].top, first.panes[pane].top);
                    EXPECT_EQ(again.panes[pane].height, first.panes[pane].height);
                }
            }
        }
    }
}

TEST(QueryPaneLayout, TooSmallAreaPlacesTheBarsAtEqualSteps)
{
    // A bar 1 dragged low, then the window made smaller: bar 1 would fall below the area.
    const DesignArea area = layoutDesignArea(900, 500, allPanes, {0.35, 0.7});
    EXPECT_EQ(area.barTop[0], 300);
    EXPECT_EQ(area.barTop[1], 600);
    EXPECT_TRUE(area.barVisible[1]);
    EXPECT_EQ(area.panes[2].top, 645);
    EXPECT_EQ(area.panes[2].height, 255);
}

TEST(QueryPaneLayout, WindowAndResultsAreas)
{
    // Browser 1000 wide: the tab strip starts right of it and its bar.
    const WindowArea shown = layoutWindow(9480, 6795, 390, true, 1000, 45);
    EXPECT_EQ(shown.tabStrip.left, 1045);
    EXPECT_EQ(shown.tabStrip.top, 420);
    EXPECT_EQ(shown.tabStrip.width, 9480 - 1045);
    EXPECT_EQ(shown.tabStrip.height, 6795 - 420);
    EXPECT_EQ(shown.browserBarMaxX, 9480 - 205);
    const WindowArea hidden = layoutWindow(9480, 6795, 390, false, 1000, 45);
    EXPECT_EQ(hidden.tabStrip.left, 0);
    EXPECT_EQ(hidden.tabStrip.width, 9480);
    // A window too small for the toolbar leaves the tab strip where it was.
    EXPECT_FALSE(layoutWindow(100, 200, 390, false, 1000, 45).tabStrip.placed);

    const ResultsArea results = layoutResultsArea(3000, 2000, 300);
    EXPECT_EQ(results.navigate.top, 2700);
    EXPECT_EQ(results.grid.height, 3000 - 300 - 15);
}
