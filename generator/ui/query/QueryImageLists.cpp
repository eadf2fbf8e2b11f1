// Small pictures of the query windows, drawn on 16 by 16 pixels.
#include "generator/ui/query/QueryImageLists.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Draws the query windows' icons in code and hands them out in maps by key. icons() and images()
// pass a small drawing function for each picture to queryImageDrawn, which runs it at once on a
// fresh pixmap and wraps the result in an icon. The helpers for tables, grids, text and folders
// supply the shared shapes, and these colours are used throughout. Nothing is cached, so each call
// draws its whole set again, and since pixmaps are involved the application object must exist
// first.
const QColor queryImageInk(40, 40, 40);
const QColor queryImageBlue(38, 96, 176);
const QColor queryImageGreen(36, 140, 60);
const QColor queryImageRed(196, 40, 40);
const QColor queryImagePaper(250, 250, 250);
const QColor queryImageFolder(230, 184, 70);

// Each drawing starts with a one-pixel ink pen, no brush and no antialiasing; whatever it changes
// ends with its own painter and can't reach the next icon.
QIcon queryImageDrawn(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(16, 16);
    // A new pixmap's content is undefined until filled, so without this the background could show
    // garbage.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(queryImageInk);
    draw(p);
    return QIcon(pixmap);
}

// A table box: a caption bar and rows.
void queryImageTable(QPainter &p, int x, int y, int w, int h)
{
    p.fillRect(x, y, w, h, queryImagePaper);
    p.fillRect(x, y, w, 3, queryImageBlue);
    // An outline drawn with a one-pixel pen covers one pixel more than its width and height, hence
    // the minus one: x 1 and w 14 give edges at 1 and 14, exactly around the fill.
    p.drawRect(x, y, w - 1, h - 1);
    // Rows start below the three-pixel caption and stop before the bottom edge: y 2 and h 12 give
    // rows at 7 and 10, as 13 is the edge itself.
    for (int row = y + 5; row < y + h - 1; row += 3)
        p.drawLine(x + 2, row, x + w - 3, row);
}

void queryImageGrid(QPainter &p)
{
    p.fillRect(1, 2, 14, 12, queryImagePaper);
    p.drawRect(1, 2, 13, 11);
    // Gives lines at 5, 8 and 11, drawn in the painter's current pen, so a caller that wants
    // another colour for its marks sets it after the grid.
    for (int y = 5; y < 13; y += 3)
        p.drawLine(1, y, 14, y);
    for (int x = 5; x < 14; x += 4)
        p.drawLine(x, 2, x, 13);
}

// Leaves its font and pen set on the painter, so frames meant to be in ink have to be drawn before
// it.
void queryImageText(QPainter &p, const QString &text, const QColor &colour, int pixelSize)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

void queryImageFolderShape(QPainter &p, bool open)
{
    p.setBrush(queryImageFolder);
    p.drawRect(1, 4, 13, 9);
    p.drawRect(1, 3, 5, 1);
    if (open) {
        QPainterPath flap;
        // The flap is a parallelogram whose lower edge lies two pixels further left than its upper
        // one, so it seems to tilt forward.
        flap.moveTo(3, 7);
        flap.lineTo(15, 7);
        flap.lineTo(13, 13);
        flap.lineTo(1, 13);
        flap.closeSubpath();
        p.setBrush(queryImageFolder.lighter(120));
        p.drawPath(flap);
    }
    // Shapes drawn afterwards with the same painter would otherwise be filled in the folder
    // colour.
    p.setBrush(Qt::NoBrush);
}

} // namespace

namespace QueryImageLists {

// Inserting a key a second time replaces the earlier picture without notice, so keys must stay
// distinct.
QMap<QString, QIcon> icons()
{
    QMap<QString, QIcon> list;
    list.insert(QStringLiteral("connect"), queryImageDrawn([](QPainter &p) {
        p.fillRect(2, 6, 6, 4, queryImageGreen);
        p.drawLine(8, 7, 14, 7);
        p.drawLine(8, 8, 14, 8);
    }));
    list.insert(QStringLiteral("disconnect"), queryImageDrawn([](QPainter &p) {
        p.fillRect(1, 6, 5, 4, queryImageRed);
        p.fillRect(10, 6, 5, 4, queryImageRed);
        // The lead ends at x 8 and the right-hand block begins at 10, which leaves a one-pixel
        // break.
        p.drawLine(6, 7, 8, 7);
    }));
    list.insert(QStringLiteral("join_prop"), queryImageDrawn([](QPainter &p) {
        queryImageTable(p, 0, 1, 6, 8);
        queryImageTable(p, 10, 7, 6, 8);
        p.setPen(QPen(queryImageBlue, 1));
        p.drawLine(6, 5, 8, 5);
        p.drawLine(8, 5, 8, 11);
        p.drawLine(8, 11, 10, 11);
    }));
    list.insert(QStringLiteral("diagrampane"), queryImageDrawn([](QPainter &p) {
        queryImageTable(p, 0, 2, 7, 10);
        queryImageTable(p, 9, 4, 7, 10);
        p.drawLine(7, 7, 9, 7);
    }));
    list.insert(QStringLiteral("gridpane"), queryImageDrawn([](QPainter &p) { queryImageGrid(p); }));
    list.insert(QStringLiteral("results"), queryImageDrawn([](QPainter &p) {
        queryImageGrid(p);
        // Fills y 3 and 4, between the top edge at 2 and the first line at 5, and covers the
        // column lines there to make a header.
        p.fillRect(2, 3, 12, 2, queryImageBlue);
    }));
    list.insert(QStringLiteral("sqlpane"), queryImageDrawn([](QPainter &p) {
        p.fillRect(1, 2, 14, 12, queryImagePaper);
        p.drawRect(1, 2, 13, 11);
        queryImageText(p, QStringLiteral("SQL"), queryImageBlue, 6);
    }));
    list.insert(QStringLiteral("excel"), queryImageDrawn([](QPainter &p) {
        queryImageGrid(p);
        p.setPen(QPen(queryImageGreen, 2));
        p.drawLine(4, 5, 12, 12);
        p.drawLine(12, 5, 4, 12);
    }));
    list.insert(QStringLiteral("objects"), queryImageDrawn([](QPainter &p) {
        p.drawLine(3, 3, 3, 13);
        p.drawLine(3, 7, 7, 7);
        p.drawLine(3, 12, 7, 12);
        p.fillRect(1, 1, 5, 4, queryImageFolder);
        p.fillRect(8, 5, 7, 4, queryImageBlue);
        p.fillRect(8, 10, 7, 4, queryImageBlue);
    }));
    list.insert(QStringLiteral("load"), queryImageDrawn([](QPainter &p) { queryImageFolderShape(p, true); }));
    list.insert(QStringLiteral("save"), queryImageDrawn([](QPainter &p) {
        p.fillRect(1, 1, 14, 14, queryImageBlue);
        p.fillRect(4, 2, 8, 5, queryImagePaper);
        p.fillRect(4, 10, 8, 5, QColor(200, 200, 200));
        // Drawn last because the grey fill reaches y 14, where the bottom edge runs.
        p.drawRect(1, 1, 13, 13);
    }));
    list.insert(QStringLiteral("group_by"), queryImageDrawn([](QPainter &p) {
        queryImageText(p, QString(QChar(0x03A3)), queryImageBlue, 14);
    }));
    list.insert(QStringLiteral("parse_sql"), queryImageDrawn([](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(queryImageGreen, 2));
        // Qt takes arc angles in sixteenths of a degree, counter-clockwise from three o'clock:
        // from 30 over 280 degrees ends at 310 and leaves an 80-degree gap on the right.
        p.drawArc(QRect(2, 2, 12, 12), 30 * 16, 280 * 16);
        p.setBrush(queryImageGreen);
        p.drawPolygon(QPolygon({QPoint(11, 1), QPoint(15, 5), QPoint(10, 6)}));
    }));
    list.insert(QStringLiteral("build_query"), queryImageDrawn([](QPainter &p) {
        queryImageTable(p, 0, 0, 10, 12);
        p.setPen(QPen(queryImageRed, 2));
        p.drawLine(8, 14, 14, 8);
    }));
    list.insert(QStringLiteral("build_expression"), queryImageDrawn([](QPainter &p) {
        queryImageText(p, QStringLiteral("f(x)"), queryImageBlue, 7);
    }));
    list.insert(QStringLiteral("zoom_expression"), queryImageDrawn([](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(queryImageInk, 2));
        p.drawEllipse(QRect(2, 2, 8, 8));
        // The handle starts about where the circle of radius 4 around (6, 6) crosses the diagonal,
        // near 8.8.
        p.drawLine(9, 9, 14, 14);
    }));
    list.insert(QStringLiteral("add_tables"), queryImageDrawn([](QPainter &p) {
        queryImageTable(p, 0, 0, 11, 12);
        p.setPen(QPen(queryImageGreen, 2));
        p.drawLine(12, 8, 12, 15);
        p.drawLine(9, 12, 15, 12);
    }));
    list.insert(QStringLiteral("remove_tables"), queryImageDrawn([](QPainter &p) {
        queryImageTable(p, 0, 0, 11, 12);
        p.setPen(QPen(queryImageRed, 2));
        p.drawLine(9, 9, 15, 15);
        p.drawLine(15, 9, 9, 15);
    }));
    list.insert(QStringLiteral("execute_query"), queryImageDrawn([](QPainter &p) {
        queryImageText(p, QStringLiteral("!"), queryImageRed, 15);
    }));
    return list;
}

QMap<QString, QIcon> images()
{
    QMap<QString, QIcon> list;
    list.insert(QStringLiteral("table"), queryImageDrawn([](QPainter &p) { queryImageTable(p, 1, 2, 14, 12); }));
    list.insert(QStringLiteral("field"), queryImageDrawn([](QPainter &p) {
        p.fillRect(2, 6, 12, 4, queryImagePaper);
        p.drawRect(2, 6, 11, 3);
        p.fillRect(3, 7, 4, 2, queryImageBlue);
    }));
    list.insert(QStringLiteral("folder_open"), queryImageDrawn([](QPainter &p) { queryImageFolderShape(p, true); }));
    list.insert(QStringLiteral("folder_close"), queryImageDrawn([](QPainter &p) { queryImageFolderShape(p, false); }));
    return list;
}

} // namespace QueryImageLists
