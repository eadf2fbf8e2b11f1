/*
 * Pure arithmetic for the diagram pane: where a box goes, how far to scroll, which join a press
 * met and where a join's lines run. A join takes two steps: rowMiddle gives the height of each end
 * within its box, and routeJoin turns both into line pieces. hitJoin later works on the outer hook
 * ends of such routes, in pixels. No function keeps any state.
 */
#include "delvane/diagram/DiagramGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace diagram {

int toPixels(float twips, float twipsPerPixel)
{
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
}

QPointF findFreePosition(const QList<QRectF> &others, QSizeF box, float visibleWidth, float twipsPerPixelX,
                         float twipsPerPixelY)
{
    const float width = static_cast<float>(box.width()), height = static_cast<float>(box.height());
    const float bottomLimit = kScrollMaximum * twipsPerPixelY;
    const float lastLeft = std::max(visibleWidth - width, 0.0f);
    for (float y = 0; y <= bottomLimit; y += 2 * twipsPerPixelY) {
        float x = 0;
        while (x <= lastLeft) {
            bool free = true;
            for (const QRectF &other : others) {
                const float l = static_cast<float>(other.left()), t = static_cast<float>(other.top());
                const float w = static_cast<float>(other.width()), h = static_cast<float>(other.height());
                // Touching edges count as overlap: under a box at top 0 and 1815 high, row 1815
                // would still collide, and the first free row is 1830, since rows step by 30
                // twips.
                if (x <= l + w && l <= x + width && y <= t + h && t <= y + height) {
                    free = false;
                    // A box at 0 and 1755 wide sends x to 1755 + 240 = 1995. The new x lies right
                    // of the box met, so the scan moves forward and the row ends.
                    x = l + w + 16 * twipsPerPixelX;
                    break;
                }
            }
            if (free)
                return {x, y};
        }
    }
    return {0, 0};
}

int scrollToReveal(float top, float height, float visibleHeight, float twipsPerPixelY)
{
    const float bottom = top + std::min(height, visibleHeight);
    if (top <= 0 || bottom <= visibleHeight)
        return 0;
    // Top 3000 and height 1815 in a view 3975 high: bottom is 4815, and (4815 - 3975) / 15 = 56
    // pixels.
    return static_cast<int>(std::ceil((bottom - visibleHeight) / twipsPerPixelY));
}

int hitJoin(const QList<JoinEnds> &joins, int x, int y)
{
    for (int i = 0; i < joins.size(); ++i) {
        const JoinEnds &j = joins[i];
        // A vertical link would divide by zero, so its height stands in for the slope; x then
        // equals x1, and the tolerance spans the full length.
        const float slope = j.x2 == j.x1 ? static_cast<float>(j.y2 - j.y1)
                                         : static_cast<float>(j.y2 - j.y1) / static_cast<float>(j.x2 - j.x1);
        const float distance = std::fabs(std::trunc(static_cast<float>(y - j.y1))
                                         - std::trunc(static_cast<float>(x - j.x1) * slope));
        const int left = std::min(j.x1, j.x2), right = std::max(j.x1, j.x2);
        const int top = std::min(j.y1, j.y2), bottom = std::max(j.y1, j.y2);
        if (distance <= std::fabs(slope) + 5 && left <= x && x <= right && top <= y && y <= bottom)
            return i;
    }
    return -1;
}

int rowMiddle(float itemTop, float itemHeight, float boxHeight)
{
    // Top 300 and height 255 give 427.5, rounded to 428.
    int middle = static_cast<int16_t>(std::nearbyint(itemHeight / 2 + itemTop));
    if (middle < 0)
        middle = 0;
    const int bottom = static_cast<int>(std::nearbyint(boxHeight));
    if (middle > bottom)
        middle = bottom;
    return middle;
}

JoinRoute routeJoin(const QRectF &s, const QRectF &t, int ys, int yt, QSizeF image1, QSizeF image2,
                    int leftIndicator, int rightIndicator, float p)
{
    JoinRoute r;
    const float sl = static_cast<float>(s.left()), st = static_cast<float>(s.top());
    const float sw = static_cast<float>(s.width());
    const float tl = static_cast<float>(t.left()), tt = static_cast<float>(t.top());
    const float tw = static_cast<float>(t.width());
    const float sy = st + static_cast<float>(ys), ty = tt + static_cast<float>(yt);
    const float h1 = static_cast<float>(image1.height()), h2 = static_cast<float>(image2.height());
    if (tl <= sl) {
        // The target starts left of the source (or level with it): source hook points left,
        // target hook right.
        r.hook1 = {sl, sy, sl - 150, sy};
        r.hook2 = {tl + tw, ty, tl + tw + 150, ty};
        r.image1ShowsLeftPicture = true;
        r.image1 = {tl + tw, ty - h1 / 2 + p};
        r.image2 = {sl - static_cast<float>(image2.width()), sy - h2 / 2 + p};
        // The link stops one pixel (15 twips) short of hook2's outer end; the other branch does
        // the same.
        r.link = {sl - 150, sy, tl + tw + 135, ty};
    } else {
        r.hook1 = {sl + sw, sy, sl + sw + 150, sy};
        r.hook2 = {tl, ty, tl - 165, ty};
        r.image1ShowsLeftPicture = false;
        r.image2 = {sl + sw, sy - h2 / 2 + p};
        r.image1 = {tl - static_cast<float>(image1.width()), ty - h1 / 2 + p};
        r.link = {sl + sw + 150, sy, tl - 150, ty};
    }
    // The left indicator belongs to the target's hook and the right one to the source's; a hook
    // without an indicator is drawn thick.
    r.hook2Width = leftIndicator != 0 ? 1 : 3;
    r.hook1Width = rightIndicator != 0 ? 1 : 3;
    return r;
}

} // namespace diagram
