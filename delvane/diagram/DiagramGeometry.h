// The diagram's geometry without any window: where a further table box goes, which join line a
// press on the canvas hits, and how a join's hook lines, link line and indicators are routed
// between its two boxes. Box places and sizes are twips in canvas coordinates.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace diagram {

// Twips per screen pixel on both axes at 96 dpi.
constexpr float kTwipsPerPixel = 15.0f;
// The scroll range of the canvas on each axis, in pixels.
constexpr int kScrollMaximum = 16000;

// Twips to whole pixels, halves to even.
int toPixels(float twips, float twipsPerPixel = kTwipsPerPixel);

// The first free place, row by row from the top of the view, for a box of the given size among
// the other boxes (index order, the new box itself left out): within a row the box must fit the
// visible width (a box wider than the view is tried at the left edge only), and after meeting a
// box the search goes on 16 pixels right of it. A place is free when the box overlaps no other
// box, edges included. Rows go on below the view down to the scroll range; (0, 0) when none is free.
QPointF findFreePosition(const QList<QRectF> &others, QSizeF box, float visibleWidth,
                         float twipsPerPixelX = kTwipsPerPixel, float twipsPerPixelY = kTwipsPerPixel);

// How many pixels the view must scroll down so that a box at top with the given height shows
// within a view of the given height (twips): 0 when it shows already; a box taller than the
// view shows its top part.
int scrollToReveal(float top, float height, float visibleHeight, float twipsPerPixelY = kTwipsPerPixel);

// The outer ends of a join's two hook lines, in pixels: where its link line starts and ends.
struct JoinEnds
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The position of the first join hit by a press at (x, y) pixels, -1 when none. The tolerance
// grows with the link's steepness; the ends' bounding box has no margin.
int hitJoin(const QList<JoinEnds> &joins, int x, int y);

// One line piece, first end (x1, y1), second end (x2, y2), twips.
struct LineSegment
{
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const LineSegment &) const = default;
};

// Everything routing computes for a join's line set.
struct JoinRoute
{
    LineSegment hook1; // out of the source box: first end on the box edge
    LineSegment hook2; // out of the target box
    LineSegment link;  // from the outer end of hook1 to near the outer end of hook2
    QPointF image1;    // top-left of the target-side indicator
    QPointF image2;    // top-left of the source-side indicator
    bool image1ShowsLeftPicture = true; // false: image1 shows the right picture, image2 the left
    int hook1Width = 3;
    int hook2Width = 3;
    bool operator==(const JoinRoute &) const = default;
};

// The middle of a row within its box (twips, 16-bit, halves to even), kept within the box:
// a row scrolled out of the list attaches the line to the box's top or bottom edge.
int rowMiddle(float itemTop, float itemHeight, float boxHeight);

// Routes a join between source box s and target box t; ys and yt are the row middles within
// their boxes (rowMiddle), image sizes in twips, p the vertical twips per pixel.
JoinRoute routeJoin(const QRectF &s, const QRectF &t, int ys, int yt, QSizeF image1, QSizeF image2,
                    int leftIndicator, int rightIndicator, float p = kTwipsPerPixel);

} // namespace diagram
