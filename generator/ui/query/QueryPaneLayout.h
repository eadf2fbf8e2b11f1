// Where the query window's browser, tab strip, design panes and splitter bars stand for a given
// window size, computed without widgets. All positions and sizes are twips; `pixel` is the
// screen's twips per pixel. The window applies the results to its controls.
#pragma once

#include <array>

namespace QueryPaneLayout {

enum Pane { Diagram = 0, Grid = 1, Sql = 2 };

constexpr int BarSize = 45;        // height of a pane bar and width of the browser bar
constexpr int BrowserBarMinX = 205; // how near either side of the window the browser bar may go

// One control's place; `placed` is false when a size would be negative: the control then keeps
// its last place and the rest of the layout still runs.
struct Place
{
    bool placed = false;
    int left = 0, top = 0, width = 0, height = 0;
};

struct DesignArea
{
    std::array<bool, 3> shown{};          // diagram, grid and SQL pane visible
    std::array<bool, 3> buttonEnabled{};  // "diagrampane", "gridpane", "sqlpane" may be released
    std::array<Place, 3> panes{};
    std::array<bool, 2> barVisible{};
    std::array<int, 2> barTop{};
    int barWidth = 0;
    std::array<int, 2> barMinY{}, barMaxY{};
    // The shares of the first and second shown pane after the layout: those given, or, when the
    // area was too small for the shown panes at those shares, shares that place the bars at equal
    // steps, so that laying out again with them gives the same result.
    std::array<double, 2> ratios{};
};

// Lays out the design area of inner height h and width w with the given panes shown.
DesignArea layoutDesignArea(int h, int w, std::array<bool, 3> shown, std::array<double, 2> ratios, int pixel = 15);

// The share of the pane above bar `index` when the user moved the bar to newTop; paneHeights are
// the present heights of the diagram, grid and SQL pane (the panes above bar 1 are the first two).
double paneRatioAfterMove(std::array<int, 3> paneHeights, int index, int newTop, int h);

// The window around the tab strip.
struct WindowArea
{
    int browserWidth = 0;  // browser panel and its bar, 0 while the objects button is released
    int browserBarMaxX = 0;
    Place tabStrip;
};
WindowArea layoutWindow(int innerWidth, int innerHeight, int toolbarHeight, bool browserShown, int browserPanelWidth,
                        int browserBarWidth, int pixel = 15);

// The results area: the grid above the navigation strip.
struct ResultsArea
{
    Place grid;
    Place navigate;
};
ResultsArea layoutResultsArea(int h, int w, int navigateHeight, int pixel = 15);

// Rounds to the nearest integer, halves to the even one.
int roundHalfEven(double value);

} // namespace QueryPaneLayout
