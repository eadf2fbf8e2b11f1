// The query window's layout as arithmetic on twips.
#include "generator/ui/query/QueryPaneLayout.h"

#include <cmath>

namespace QueryPaneLayout {

int roundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value)); // the default rounding mode: halves to even
}

namespace {

Place placeAt(int left, int top, int width, int height)
{
    Place p;
    if (width < 0 || height < 0)
        return p;
    p.placed = true;
    p.left = left;
    p.top = top;
    p.width = width;
    p.height = height;
    return p;
}

// Stacks the shown panes from the top: each of the first two takes its share of the area and has a
// bar below it, the last reaches to the bottom and has none.
void stackPanes(DesignArea &area, int h, int w)
{
    area.barVisible = {false, false};
    std::array<int, 3> paneTop{};
    int top = 0;
    int index = -1;
    int last = -1;
    for (int pane = Diagram; pane <= Sql; ++pane) {
        if (!area.shown[pane])
            continue;
        ++index;
        double height = 0;
        if (index <= 1) {
            height = h * area.ratios[index];
            area.barTop[index] = roundHalfEven(top + height);
        } else {
            height = h - top;
        }
        paneTop[pane] = top;
        const Place place = placeAt(0, top, w, roundHalfEven(height));
        if (place.placed)
            area.panes[pane] = place;
        top = roundHalfEven(top + height);
        if (index <= 1) {
            area.barVisible[index] = true;
            top = roundHalfEven(top + BarSize);
        }
        last = pane;
    }
    if (last < 0)
        return;
    // The last pane reaches the bottom; the bars from its own index on are hidden.
    const Place stretched = placeAt(0, paneTop[last], w, h - paneTop[last]);
    if (stretched.placed)
        area.panes[last] = stretched;
    for (int bar = index; bar <= 1; ++bar)
        area.barVisible[bar] = false;
}

} // namespace

DesignArea layoutDesignArea(int h, int w, std::array<bool, 3> shown, std::array<double, 2> ratios, int pixel)
{
    DesignArea area;
    area.shown = shown;
    area.ratios = ratios;
    area.barWidth = w;
    const bool d = shown[Diagram], g = shown[Grid], s = shown[Sql];
    area.buttonEnabled = {s || g, s || d, d || g};

    stackPanes(area, h, w);

    // Too small for the shown panes at their shares: place the bars at equal steps and take both
    // shares from there. This runs once per layout, so the layout always comes to rest.
    bool tooSmall = false;
    for (int bar = 0; bar <= 1; ++bar)
        tooSmall = tooSmall || (area.barVisible[bar] && area.barTop[bar] > h);
    if (tooSmall && h > 0) {
        const int step = roundHalfEven(h / 3.0);
        area.ratios[0] = static_cast<double>(step) / h;
        // Bar 1 stands below the second pane, which starts below bar 0.
        const int secondTop = step + BarSize;
        area.ratios[1] = step * 2 > secondTop ? static_cast<double>(step * 2 - secondTop) / h : 0.0;
        stackPanes(area, h, w);
    }

    area.barMinY[0] = 8 * pixel;
    area.barMaxY[0] = (area.barVisible[1] ? area.barTop[1] : h) - 8 * pixel;
    area.barMinY[1] = area.panes[Grid].top + 8 * pixel;
    area.barMaxY[1] = h - 8 * pixel;
    return area;
}

double paneRatioAfterMove(std::array<int, 3> paneHeights, int index, int newTop, int h)
{
    if (h <= 0)
        return 0;
    int pos = 0;
    for (int bar = 0; bar < index; ++bar)
        pos = roundHalfEven(pos + paneHeights[bar] + BarSize);
    return static_cast<double>(newTop - pos) / h;
}

WindowArea layoutWindow(int innerWidth, int innerHeight, int toolbarHeight, bool browserShown, int browserPanelWidth,
                        int browserBarWidth, int pixel)
{
    WindowArea area;
    area.browserWidth = browserShown ? browserPanelWidth + browserBarWidth : 0;
    area.browserBarMaxX = innerWidth - BrowserBarMinX;
    area.tabStrip = placeAt(area.browserWidth, toolbarHeight + 2 * pixel, innerWidth - area.browserWidth,
                            innerHeight - toolbarHeight - 2 * pixel);
    return area;
}

ResultsArea layoutResultsArea(int h, int w, int navigateHeight, int pixel)
{
    ResultsArea area;
    area.navigate = placeAt(0, h - navigateHeight, w, navigateHeight);
    area.grid = placeAt(0, 0, w, h - navigateHeight - pixel);
    return area;
}

} // namespace QueryPaneLayout
