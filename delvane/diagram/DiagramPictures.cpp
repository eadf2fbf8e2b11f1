/*
 * Paints the diagram's small pictures in code. Each starts from a cleared pixmap and has its
 * shapes filled or stroked on it; both drag icons finish with the arrow from drawDragArrow, which
 * therefore lies on top of the frame or circle.
 */
#include "delvane/diagram/DiagramPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace diagram {

namespace {

QPixmap transparentPixmapOfDiagram(int w, int h)
{
    QPixmap pixmap(w, h);
    // A new QPixmap holds undefined pixels; without the fill they would show around the shapes.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// The mouse arrow at the top left of a drag icon.
void drawDragArrow(QPainter &painter)
{
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(10, 19);
    arrow.lineTo(7, 12);
    arrow.lineTo(12, 12);
    arrow.closeSubpath();
    painter.fillPath(arrow, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawPath(arrow);
}

} // namespace

QPixmap indicatorPicture(bool pointsLeft)
{
    QPixmap pixmap = transparentPixmapOfDiagram(4, 7);
    QPainter painter(&pixmap);
    QPainterPath path;
    if (pointsLeft) {
        // 3.5 is half the height of 7, so the point lies on the centre of the middle row.
        path.moveTo(0, 3.5);
        path.lineTo(4, 0);
        path.lineTo(4, 7);
    } else {
        path.moveTo(4, 3.5);
        path.lineTo(0, 0);
        path.lineTo(0, 7);
    }
    path.closeSubpath();
    painter.fillPath(path, Qt::black);
    return pixmap;
}

QPixmap dropAcceptedIcon()
{
    QPixmap pixmap = transparentPixmapOfDiagram(32, 32);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(12, 16, 18, 13);
    drawDragArrow(painter);
    return pixmap;
}

QPixmap dropRefusedIcon()
{
    QPixmap pixmap = transparentPixmapOfDiagram(32, 32);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::red, 2.5));
    painter.drawEllipse(QRectF(14, 14, 15, 15));
    painter.drawLine(QPointF(16.5, 26.5), QPointF(26.5, 16.5));
    // Smoothing goes off again so that the arrow has the same hard edges as in the accepted icon.
    painter.setRenderHint(QPainter::Antialiasing, false);
    drawDragArrow(painter);
    return pixmap;
}

} // namespace diagram
