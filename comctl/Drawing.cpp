// Edges, text and arrow glyphs drawn with QPainter.
#include "comctl/Drawing.h"

#include <QPainter>
#include <QPolygon>

#include <cmath>

namespace drawing {

int px(double value)
{
    // At 15 twips to the pixel, 22.5 twips (1.5 pixels) and 37.5 twips (2.5 pixels) both give 2
    // under the default rounding mode.
    return static_cast<int>(std::nearbyint(value / TwipsPerPixel));
}

double twips(double pixels)
{
    return pixels * TwipsPerPixel;
}

namespace {

// Right and bottom lie outside the rectangle, so with right at 10 the right line is at x = 9. The
// bottom and right lines are drawn last and therefore own the top-right and bottom-left corner
// pixels when all sides are drawn.
void drawLines(QPainter &painter, int left, int top, int right, int bottom, unsigned flags, const QColor &topLeft,
               const QColor &bottomRight)
{
    // Also catches an inner edge that the inset has used up: a box 2 pixels wide has nothing left
    // between its outer lines.
    if (right - left <= 0 || bottom - top <= 0)
        return;
    painter.setPen(topLeft);
    if (flags & 1)
        painter.drawLine(left, top, left, bottom - 1);
    if (flags & 2)
        painter.drawLine(left, top, right - 1, top);
    painter.setPen(bottomRight);
    if (flags & 4)
        painter.drawLine(right - 1, top, right - 1, bottom - 1);
    if (flags & 8)
        painter.drawLine(left, bottom - 1, right - 1, bottom - 1);
}

} // namespace

void drawEdge(QPainter &painter, int left, int top, int right, int bottom, unsigned kind, unsigned flags,
              const QPalette &palette)
{
    painter.save();
    const bool mono = flags & Mono;
    const QColor light = palette.color(QPalette::Light), midlight = palette.color(QPalette::Midlight);
    const QColor dark = palette.color(QPalette::Dark), shadow = palette.color(QPalette::Shadow);
    // Outer line: raised outer (1) or sunken outer (2).
    if (kind & 3) {
        // If both outer bits are set, raised wins; the inner pair follows the same rule.
        const bool raised = kind & 1;
        QColor tl = raised ? midlight : dark, br = raised ? shadow : light;
        if (mono)
            tl = br = Qt::black;
        drawLines(painter, left, top, right, bottom, flags, tl, br);
    }
    // Inner line, one pixel inside the outer: raised inner (4) or sunken inner (8).
    if (kind & 12) {
        const bool raised = kind & 4;
        QColor tl = raised ? light : shadow, br = raised ? dark : midlight;
        if (mono)
            tl = br = palette.color(QPalette::Base);
        // The inner line moves in only where an outer line was asked for. Kind 5 on all sides of a
        // box from 0 to 10 puts the inner lines at 1 and 8; kind 4 alone puts them at 0 and 9.
        const int inset = (kind & 3) ? 1 : 0;
        drawLines(painter, left + ((flags & 1) ? inset : 0), top + ((flags & 2) ? inset : 0),
                  right - ((flags & 4) ? inset : 0), bottom - ((flags & 8) ? inset : 0), flags, tl, br);
    }
    painter.restore();
}

int alignmentFromFormat(int format)
{
    // Centre is tested before right, and vertical centre before bottom, so they win when both bits
    // are set. Format 37 (1 + 4 + 32) centres both ways on a single line; 0 means left and top.
    int horizontal = (format & 1) ? Qt::AlignHCenter : (format & 2) ? Qt::AlignRight : Qt::AlignLeft;
    int vertical = (format & 4) ? Qt::AlignVCenter : (format & 8) ? Qt::AlignBottom : Qt::AlignTop;
    return horizontal | vertical;
}

void drawText(QPainter &painter, const QString &text, int left, int top, int right, int bottom, int format)
{
    // Captions are drawn without smoothing, crisp as the controls' other lines.
    QFont font = painter.font();
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    // An ampersand in the text underlines the next character instead of being printed.
    int flags = alignmentFromFormat(format) | Qt::TextShowMnemonic;
    if (format & 32)
        flags |= Qt::TextSingleLine;
    // A QRect made from two points includes both, hence the minus 1: 0 to 10 gives a width of 10.
    painter.drawText(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), flags, text);
}

// The points are offsets from the box's centre, so the glyph keeps its size whatever the box. Up
// around (10, 10) has its base from (7, 11) to (13, 11) and its tip at (10, 8).
void drawArrow(QPainter &painter, const QRect &box, Arrow direction, const QColor &color)
{
    // A filled triangle of the size of the 9-point arrow glyphs: 7 pixels across, 4 deep.
    const QPoint c = box.center();
    QPolygon triangle;
    switch (direction) {
    case Arrow::Up: triangle << QPoint(c.x() - 3, c.y() + 1) << QPoint(c.x() + 3, c.y() + 1) << QPoint(c.x(), c.y() - 2); break;
    case Arrow::Down: triangle << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x(), c.y() + 2); break;
    case Arrow::Left: triangle << QPoint(c.x() + 1, c.y() - 3) << QPoint(c.x() + 1, c.y() + 3) << QPoint(c.x() - 2, c.y()); break;
    case Arrow::Right: triangle << QPoint(c.x() - 1, c.y() - 3) << QPoint(c.x() - 1, c.y() + 3) << QPoint(c.x() + 2, c.y()); break;
    }
    // Saving and restoring keeps the caller's pen, brush and smoothing hint unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(color);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
    painter.restore();
}

} // namespace drawing
