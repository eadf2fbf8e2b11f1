// The image list: every icon is a small drawing on a 16 x 16 grid, scaled for larger pictures.
#include "platform/forms/ImageList.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

// Draws icons from a table of keyed functions that paint in 16 x 16 units, using the colours and
// shape helpers below. A lookup finds the function for a key, and draw() runs it on a transparent
// pixmap with the painter scaled to the wanted size. Icons are cached per key, while larger
// pictures are drawn anew on each call. Within a drawing, later shapes cover earlier ones, so the
// order of the calls matters.
const QColor Ink(40, 52, 70);
const QColor Blue(58, 110, 190);
const QColor Green(46, 140, 80);
const QColor Orange(220, 130, 30);
const QColor Red(200, 50, 50);
const QColor Paper(250, 250, 246);
const QColor Gold(235, 190, 40);
const QColor Grey(150, 150, 150);

// The outline cuts 3 units off the top right corner. Text lines start 4 below the top and follow
// every 2.5 units while they stay more than 1 above the bottom: the "Template" page from 1.5 to
// 14.5 gets lines at 5.5, 8, 10.5 and 13.
void page(QPainter &p, const QRectF &r, const QColor &lines)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawPath(path);
    p.setPen(QPen(lines, 1));
    for (qreal y = r.top() + 4; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

// Row lines start 6.5 below the top, clear of the header band, and repeat every 3 units. The
// "Table" icon, from 2.5 to 13.5, gets lines at 9 and 12; the 6 unit high tables of "DataMap" are
// too low for a row line and show just the header and the column divider.
void table(QPainter &p, const QRectF &r, const QColor &head)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(Paper);
    p.drawRect(r);
    p.fillRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 0.5, 3), head);
    p.setPen(QPen(Grey, 1));
    for (qreal y = r.top() + 6.5; y < r.bottom(); y += 3)
        p.drawLine(QPointF(r.left() + 1, y), QPointF(r.right() - 1, y));
    p.drawLine(QPointF(r.center().x(), r.top() + 4), QPointF(r.center().x(), r.bottom() - 1));
}

// Built from a body rectangle and two ellipses 4 units high. The rectangle ends 2 units inside the
// top and bottom, at the middle of each ellipse, so the curved halves stick out.
void cylinder(QPainter &p, const QRectF &r, const QColor &fill)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(fill);
    QPainterPath body;
    body.addRect(QRectF(r.left(), r.top() + 2, r.width(), r.height() - 4));
    p.drawRect(QRectF(r.left(), r.top() + 2, r.width(), r.height() - 4));
    p.drawEllipse(QRectF(r.left(), r.bottom() - 4, r.width(), 4));
    // Without a pen, this rectangle wipes out the body's lower edge and the upper half of the
    // bottom ellipse, which would otherwise show as lines across the cylinder.
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(r.left() + 0.5, r.bottom() - 4, r.width() - 1, 2));
    p.setPen(QPen(Ink, 1));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 180 degrees and running another 180 redraws just the lower half of the rim.
    p.drawArc(QRectF(r.left(), r.bottom() - 4, r.width(), 4), 180 * 16, 180 * 16);
    // The lid goes on last, in a lighter shade, to cover the straight upper edge of the body.
    p.setBrush(fill.lighter(130));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), 4));
}

void letter(QPainter &p, const QRectF &r, const QString &text, const QColor &colour, int pixelSize = 9)
{
    QFont font(QStringLiteral("Sans Serif"));
    // The size is in grid units, since the painter is already scaled: 9 comes out as 18 real
    // pixels in a 32 pixel icon.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

void folder(QPainter &p, const QColor &fill)
{
    p.setPen(QPen(Ink, 1));
    // The darker tab reaches down to 6.5, and the body drawn next from 5.5 covers its lower edge,
    // so the two look joined.
    p.setBrush(fill.darker(115));
    p.drawRect(QRectF(1.5, 3.5, 6, 3));
    p.setBrush(fill);
    p.drawRect(QRectF(1.5, 5.5, 13, 8));
}

// Sits in the lower right corner of the grid, over whatever is already there, so callers draw it
// after their main shape.
void badge(QPainter &p, const QColor &fill, const QString &text)
{
    p.setPen(QPen(fill.darker(130), 1));
    p.setBrush(fill);
    p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
    letter(p, QRectF(9.5, 9.5, 6, 6), text, Qt::white, 6);
}

void bulb(QPainter &p, const QColor &glass)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(glass);
    p.drawEllipse(QRectF(3.5, 1.5, 9, 9));
    p.setBrush(Grey);
    // The socket starts at 10.5, exactly where the glass ends (1.5 + 9).
    p.drawRect(QRectF(5.5, 10.5, 5, 4));
}

// Sixteen points, 22.5 degrees apart, alternate between the full radius and 72 percent of it,
// which gives eight teeth. With radius 7 the points lie 7 and 5.04 from the centre, and the hub
// drawn on top has radius 2.1.
void gear(QPainter &p, const QPointF &c, qreal radius, const QColor &fill)
{
    p.setPen(QPen(Ink, 1));
    p.setBrush(fill);
    QPainterPath path;
    for (int i = 0; i < 16; ++i) {
        const qreal angle = i * 3.14159265 / 8;
        const qreal rr = (i % 2 == 0) ? radius : radius * 0.72;
        const QPointF point(c.x() + rr * std::cos(angle), c.y() + rr * std::sin(angle));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    path.closeSubpath();
    p.drawPath(path);
    p.setBrush(Paper);
    p.drawEllipse(c, radius * 0.3, radius * 0.3);
}

// The two ends must differ, because the direction is divided by their distance.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &colour)
{
    p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    // d is the unit vector along the shaft and n is perpendicular to it. Each barb runs 3 back and
    // 2.5 sideways from the tip: for the "Extract" arrow from (8, 8) to (15, 8), d is (1, 0) and
    // the barbs end at (12, 10.5) and (12, 5.5).
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 3 + n * 2.5);
    p.drawLine(to, to - d * 3 - n * 2.5);
}

// Built once, on first use, and constant afterwards, so find() can hand out pointers to its
// entries. It is a list rather than a hash because keys() reports the entries in this order. Keys
// must be unique: a second entry with the same key would not be reached by find().
const QList<QPair<QString, Drawing>> &drawings()
{
    static const QList<QPair<QString, Drawing>> list = {
        {"Template", [](QPainter &p) { page(p, QRectF(2.5, 1.5, 11, 13), Blue); }},
        {"Connections", [](QPainter &p) {
             cylinder(p, QRectF(1.5, 1.5, 8, 9), Blue.lighter(150));
             cylinder(p, QRectF(6.5, 5.5, 8, 9), Blue.lighter(120));
         }},
        {"TableA", [](QPainter &p) { table(p, QRectF(1.5, 1.5, 13, 12), Blue); badge(p, Orange, "A"); }},
        {"DataMap", [](QPainter &p) {
             table(p, QRectF(0.5, 1.5, 6, 6), Green);
             table(p, QRectF(9.5, 8.5, 6, 6), Blue);
             arrow(p, QPointF(4, 9), QPointF(8.5, 12.5), Orange);
             arrow(p, QPointF(12, 7.5), QPointF(7.5, 3.5), Orange);
         }},
        {"Wizard", [](QPainter &p) {
             p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(3, 14), QPointF(10, 7));
             p.setPen(QPen(Gold.darker(110), 1));
             p.setBrush(Gold);
             QPainterPath star;
             const QPointF c(11.5, 4.5);
             for (int i = 0; i < 10; ++i) {
                 // Ten points in steps of 36 degrees, starting at minus 90, which is straight up
                 // because y grows downwards. Even points lie 4 from the centre and odd ones 1.6,
                 // so the first tip is at (11.5, 0.5).
                 const qreal a = -3.14159265 / 2 + i * 3.14159265 / 5;
                 const qreal r = i % 2 ? 1.6 : 4;
                 const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
                 i ? star.lineTo(pt) : star.moveTo(pt);
             }
             star.closeSubpath();
             p.drawPath(star);
         }},
        {"ColumnsA", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Paper);
             for (int i = 0; i < 3; ++i)
                 p.drawRect(QRectF(1.5 + i * 4.5, 1.5, 3.5, 12));
             // One strip serves as the header of the three columns, which start at 1.5, 6 and
             // 10.5; it also bridges the gaps between them.
             p.fillRect(QRectF(2, 2, 13, 2), Blue);
             badge(p, Orange, "A");
         }},
        {"Attribute", [](QPainter &p) {
             QPainterPath tag;
             // The tag's point is on the left; the small circle near it is the hole for the
             // string.
             tag.moveTo(1.5, 8);
             tag.lineTo(6.5, 3.5);
             tag.lineTo(14.5, 3.5);
             tag.lineTo(14.5, 12.5);
             tag.lineTo(6.5, 12.5);
             tag.closeSubpath();
             p.setPen(QPen(Ink, 1));
             p.setBrush(Orange.lighter(140));
             p.drawPath(tag);
             p.setBrush(Paper);
             p.drawEllipse(QPointF(6, 8), 1.3, 1.3);
         }},
        {"Properties", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Paper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             for (int i = 0; i < 3; ++i) {
                 // Bullets start at 4, 7.5 and 11, each 2 high, and the line beside each runs 1
                 // lower, through the bullet's middle.
                 p.fillRect(QRectF(3.5, 4 + i * 3.5, 2, 2), Blue);
                 p.setPen(QPen(Grey, 1));
                 p.drawLine(QPointF(7, 5 + i * 3.5), QPointF(12.5, 5 + i * 3.5));
             }
         }},
        {"Errors", [](QPainter &p) {
             p.setPen(QPen(Red.darker(130), 1));
             p.setBrush(Red);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
             p.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
         }},
        {"GlobalProperties", [](QPainter &p) {
             p.setPen(QPen(Blue.darker(140), 1));
             p.setBrush(Blue.lighter(150));
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             // The brush is switched off so that the inner ellipse adds just its outline and
             // leaves the blue disc visible.
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(5, 1.5, 6, 13));
             p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
             p.drawLine(QPointF(3, 4.5), QPointF(13, 4.5));
             p.drawLine(QPointF(3, 11.5), QPointF(13, 11.5));
         }},
        {"Info", [](QPainter &p) {
             p.setPen(QPen(Blue.darker(130), 1));
             p.setBrush(Blue);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             letter(p, QRectF(1.5, 1.5, 13, 13), "i", Qt::white, 11);
         }},
        {"Project", [](QPainter &p) { folder(p, Gold); }},
        {"Table", [](QPainter &p) { table(p, QRectF(1.5, 2.5, 13, 11), Blue); }},
        {"Templates", [](QPainter &p) {
             // The paler page comes first, so that the second one partly covers it and appears to
             // lie in front.
             page(p, QRectF(1.5, 0.5, 9, 11), Blue.lighter(130));
             page(p, QRectF(5.5, 4.5, 9, 11), Blue);
         }},
        {"ProjectSettings", [](QPainter &p) { folder(p, Gold); gear(p, QPointF(11, 11), 4.5, Grey.lighter(120)); }},
        {"Tables", [](QPainter &p) {
             table(p, QRectF(0.5, 0.5, 10, 9), Blue.lighter(130));
             table(p, QRectF(5.5, 5.5, 10, 9), Blue);
         }},
        {"Dropdown", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Paper);
             p.drawRect(QRectF(0.5, 4.5, 15, 7));
             p.setBrush(Blue.lighter(140));
             p.drawRect(QRectF(9.5, 4.5, 6, 7));
             p.setBrush(Ink);
             QPolygonF tri({QPointF(10.5, 7), QPointF(14.5, 7), QPointF(12.5, 9.5)});
             p.drawPolygon(tri);
         }},
        {"Deployment", [](QPainter &p) { folder(p, Green.lighter(150)); arrow(p, QPointF(8, 13), QPointF(8, 6.5), Green.darker(130)); }},
        {"Connect", [](QPainter &p) { cylinder(p, QRectF(3.5, 1.5, 9, 13), Blue.lighter(130)); }},
        {"StoredProc", [](QPainter &p) {
             // The text lines are drawn in the paper colour and so do not show, which leaves the
             // sheet blank behind the braces.
             page(p, QRectF(1.5, 1.5, 13, 13), Paper);
             letter(p, QRectF(1.5, 2.5, 13, 12), "{ }", Orange.darker(120), 8);
         }},
        {"Query", [](QPainter &p) {
             table(p, QRectF(0.5, 0.5, 11, 10), Green);
             p.setPen(QPen(Ink, 1.5));
             // A partly transparent white, so the table still shimmers through the lens.
             p.setBrush(QColor(255, 255, 255, 200));
             p.drawEllipse(QRectF(6.5, 6.5, 6, 6));
             p.setPen(QPen(Ink, 2, Qt::SolidLine, Qt::RoundCap));
             p.drawLine(QPointF(12, 12), QPointF(15, 15));
         }},
        {"View", [](QPainter &p) {
             table(p, QRectF(1.5, 2.5, 13, 11), Green);
             p.setPen(QPen(Ink, 1));
             p.setBrush(Paper);
             p.drawEllipse(QRectF(4.5, 7.5, 7, 4));
             p.setBrush(Ink);
             p.drawEllipse(QPointF(8, 9.5), 1.2, 1.2);
         }},
        {"ParentChild", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             // The connector is drawn before the boxes: its upper end starts inside the parent
             // box, which then covers it.
             p.drawLine(QPointF(4.5, 6), QPointF(4.5, 12));
             p.drawLine(QPointF(4.5, 12), QPointF(8, 12));
             p.setBrush(Blue);
             p.drawRect(QRectF(1.5, 1.5, 7, 5));
             p.setBrush(Green.lighter(130));
             p.drawRect(QRectF(8.5, 9.5, 7, 5));
         }},
        {"Validator", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Paper);
             p.drawRect(QRectF(1.5, 1.5, 13, 13));
             p.setPen(QPen(Green, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPolyline(QPolygonF({QPointF(4, 8), QPointF(7, 11), QPointF(12, 4.5)}));
         }},
        {"LightOn", [](QPainter &p) { bulb(p, Gold); }},
        {"LightOff", [](QPainter &p) { bulb(p, QColor(215, 215, 215)); }},
        // The pictures of the main window's buttons.
        {"Extract", [](QPainter &p) {
             cylinder(p, QRectF(0.5, 1.5, 7, 12), Blue.lighter(130));
             arrow(p, QPointF(8, 8), QPointF(15, 8), Green);
         }},
        {"Generate", [](QPainter &p) {
             gear(p, QPointF(6, 6), 5, Orange.lighter(120));
             page(p, QRectF(8.5, 6.5, 7, 9), Blue);
         }},
        {"Help", [](QPainter &p) {
             p.setPen(QPen(Green.darker(130), 1));
             p.setBrush(Green);
             p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
             letter(p, QRectF(1.5, 1.5, 13, 13), "?", Qt::white, 11);
         }},
        {"Settings", [](QPainter &p) { gear(p, QPointF(8, 8), 7, Grey.lighter(120)); }},
        {"Exit", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(QColor(180, 130, 90));
             p.drawRect(QRectF(2.5, 1.5, 8, 13));
             // Drawn after the door, so the shaft starts on top of it and leads out past its right
             // edge at 10.5.
             arrow(p, QPointF(7, 8), QPointF(15, 8), Red);
         }},
        {"About", [](QPainter &p) {
             p.setPen(QPen(Ink, 1));
             p.setBrush(Paper);
             p.drawRoundedRect(QRectF(1.5, 2.5, 13, 9), 2, 2);
             // The tail's upper edge lies on the lower edge of the bubble, at 11.5 (2.5 + 9).
             QPolygonF tail({QPointF(4, 11.5), QPointF(4, 14.5), QPointF(7.5, 11.5)});
             p.drawPolygon(tail);
             letter(p, QRectF(1.5, 2.5, 13, 9), "?!", Blue, 8);
         }},
        {"NewProject", [](QPainter &p) {
             folder(p, Gold);
             badge(p, Green, "+");
         }},
    };
    return list;
}

// The drawing stays in 16 unit coordinates whatever the size: for 32 pixels the scale is 2, so a 1
// unit pen becomes 2 pixels wide. The size must be positive, since a painter cannot work on an
// empty pixmap.
QPixmap draw(const Drawing &drawing, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it has to be cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 16.0, size / 16.0);
    drawing(painter);
    return pixmap;
}

// Compares keys exactly, including case, and returns null for an unknown one. The pointer leads
// into the static list, so callers must not delete it.
const Drawing *find(const QString &key)
{
    for (const auto &entry : drawings())
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

} // namespace

namespace ImageList {

QIcon icon(const QString &key)
{
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(key);
    if (cached != cache.cend())
        return *cached;
    const Drawing *drawing = find(key);
    QIcon result;
    if (drawing) {
        // QIcon picks the better match of the two sizes for the place where it is shown.
        result.addPixmap(draw(*drawing, 16));
        result.addPixmap(draw(*drawing, 32));
    }
    // An unknown key is stored too, with its null icon, so repeated requests for it skip the
    // search.
    cache.insert(key, result);
    return result;
}

QStringList keys()
{
    QStringList list;
    for (const auto &entry : drawings())
        list << entry.first;
    return list;
}

QPixmap picture(const QString &key, int size)
{
    const Drawing *drawing = find(key);
    // Drawn at the requested size instead of being enlarged from a cached icon, so the edges stay
    // sharp.
    return drawing ? draw(*drawing, size) : QPixmap();
}

} // namespace ImageList
