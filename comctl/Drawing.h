// Drawing helpers of the controls: twips and pixels, edges by kind and side flags, text by
// format flags, and the arrow glyphs of the arrow buttons.
#pragma once

#include <QPalette>
#include <QRect>
#include <QString>

#include <cstdint>

class QPainter;

namespace drawing {

constexpr double TwipsPerPixel = 15.0;
// Twips to pixels, rounded to the nearest integer, halves to even.
int px(double twips);
double twips(double pixels);

// Edge kinds (raised outer 1, sunken outer 2, raised inner 4, sunken inner 8) on the sides
// named by flags (left 1, top 2, right 4, bottom 8; 0x8000 draws in one colour).
constexpr unsigned EdgeRaised = 5;
constexpr unsigned EdgeSunken = 10;
constexpr unsigned SidesAll = 15;
constexpr unsigned Mono = 0x8000;
// rect is left, top, right, bottom with right and bottom outside, as the edge flags expect.
void drawEdge(QPainter &painter, int left, int top, int right, int bottom, unsigned kind, unsigned flags,
              const QPalette &palette);

// Text format flags: centre 1, right 2, vertical centre 4, bottom 8, single line 32.
int alignmentFromFormat(int format);
void drawText(QPainter &painter, const QString &text, int left, int top, int right, int bottom, int format);

enum class Arrow { Up, Down, Left, Right };
void drawArrow(QPainter &painter, const QRect &box, Arrow direction, const QColor &color);

} // namespace drawing
