// The splitter bar control.
#include "comctl/sizer/qfSizer.h"

#include "comctl/Drawing.h"
#include "platform/forms/OleColor.h"
#include "comctl/sizer/SizerCursors.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

using namespace qfComCtl;

namespace {

// The drag feedback: a band showing the inverted image of what lies beneath it.
class InvertedBand : public QWidget
{
public:
    // Takes its picture of the parent before it is shown, so it never captures itself. area is in
    // the parent's coordinates, or the screen's without a parent; global is the screen rectangle
    // by which DrawSizerLine finds the band again.
    InvertedBand(QWidget *parent, const QRect &area, const QRect &global) : QWidget(parent), m_global(global)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a parent the band is a window of its own. setWindowFlags hides a widget, so it
        // has to come before show().
        if (!parent)
            setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        QImage beneath;
        if (parent)
            beneath = parent->grab(area).toImage();
        // With no parent or nothing grabbed, a white image is used, which the inversion turns
        // black. The size is raised to at least 1 x 1 because an empty QImage is null.
        if (beneath.isNull()) {
            beneath = QImage(area.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            beneath.fill(Qt::white);
        }
        beneath.invertPixels();
        m_image = beneath;
        setGeometry(area);
        show();
        raise();
    }
    const QRect &globalRect() const { return m_global; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Drawing into rect() scales the image to the widget, so a grab with more pixels than the
        // band has units, as on a high-DPI screen, still fits.
        QPainter(this).drawImage(rect(), m_image);
    }

private:
    QImage m_image;
    QRect m_global;
};

} // namespace

qfSizer::qfSizer(QWidget *parent) : ComControl(parent)
{
    layoutControl();
}

// Bands are children of the window or windows of their own, not children of the bar, so they would
// outlive it. An entry may already be null, and deleting null does nothing.
qfSizer::~qfSizer()
{
    for (auto &band : m_bands)
        delete band.data();
}

void qfSizer::setOrientation(qfOrientationEnum value)
{
    m_orientation = value;
    PropertyChanged(QStringLiteral("Orientation"));
    layoutControl();
}

void qfSizer::setSize(float value)
{
    m_size = value;
    PropertyChanged(QStringLiteral("Size"));
    layoutControl();
}

void qfSizer::setMaxX(float value)
{
    m_maxX = value;
    PropertyChanged(QStringLiteral("MaxX"));
}

void qfSizer::setMaxY(float value)
{
    m_maxY = value;
    PropertyChanged(QStringLiteral("MaxY"));
}

void qfSizer::setMinX(float value)
{
    m_minX = value;
    PropertyChanged(QStringLiteral("MinX"));
}

void qfSizer::setMinY(float value)
{
    m_minY = value;
    PropertyChanged(QStringLiteral("MinY"));
}

void qfSizer::setBorderStyle(qfBorderStyleEnum value)
{
    m_borderStyle = value;
    PropertyChanged(QStringLiteral("BorderStyle"));
    layoutControl();
}

void qfSizer::setBorderPosition(qfBorderPositionEnum value)
{
    m_borderPosition = value;
    PropertyChanged(QStringLiteral("BorderPosition"));
    layoutControl();
}

qint32 qfSizer::hwnd() const
{
    return static_cast<qint32>(effectiveWinId());
}

// Fixes the bar's thickness to Size and leaves its length to the host. Setters that affect the
// look, and resizeEvent, end here, so it also picks the pointer and repaints.
void qfSizer::layoutControl()
{
    // resize() below can re-enter through resizeEvent; the inner call returns here and the outer
    // one paints.
    if (m_laying)
        return;
    m_laying = true;
    if (m_orientation == qfOrientationVertical) {
        if (width() != drawing::px(m_size))
            resize(drawing::px(m_size), height());
        setCursor(sizeVertCursor());
    } else {
        if (height() != drawing::px(m_size))
            resize(width(), drawing::px(m_size));
        setCursor(sizeHorzCursor());
    }
    m_laying = false;
    paintControl();
}

void qfSizer::paintControl()
{
    // The two properties go to drawEdge unchanged as its edge kind and side flags, so their enum
    // values have to stay valid for it.
    unsigned kind = m_borderStyle, flags = m_borderPosition;
    // A borderless bar stays visible while its form is designed.
    if (designMode() && flags == 0) {
        kind = drawing::EdgeRaised;
        flags = drawing::SidesAll | drawing::Mono;
    }
    QImage &image = clearImage(oleColor::toQColor(oleColor::ButtonFace, palette()));
    QPainter painter(&image);
    drawing::drawEdge(painter, 0, 0, width(), height(), kind, flags, palette());
    showImage();
}

void qfSizer::resizeEvent(QResizeEvent *)
{
    layoutControl();
}

// Repaints on a change of any ambient property without checking its name, since paintControl asks
// designMode() anew each time.
void qfSizer::ambientChanged(const QString &)
{
    paintControl();
}

// Toggles the drag band for a pointer position in twips relative to the bar: the first call shows
// it, a second with the same position removes it. The band is the bar's own screen rectangle
// shifted by the pointer's distance from the press point. To remove a band, callers must pass the
// coordinates it was drawn with and must not have moved the bar in between.
void qfSizer::DrawSizerLine(float X, float Y)
{
    QRect band(mapToGlobal(QPoint(0, 0)), size());
    if (m_orientation == qfOrientationVertical)
        band.translate(static_cast<int>(std::nearbyint((X - m_pressX) / drawing::TwipsPerPixel)), 0);
    else
        band.translate(0, static_cast<int>(std::nearbyint((Y - m_pressY) / drawing::TwipsPerPixel)));

    // Inverting twice restores: a band already shown at this place is taken away.
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        auto *shown = static_cast<InvertedBand *>(m_bands[i].data());
        if (shown && shown->globalRect() == band) {
            delete shown;
            m_bands.removeAt(i);
            return;
        }
    }
    // A bar that is itself the top-level window has no host to draw in, so its band becomes a
    // separate window in screen coordinates.
    QWidget *host = window() != this ? window() : nullptr;
    const QRect area = host ? QRect(host->mapFromGlobal(band.topLeft()), band.size()) : band;
    m_bands.append(new InvertedBand(host, area, band));
}

QList<QRect> qfSizer::shownBands() const
{
    QList<QRect> out;
    for (const auto &band : m_bands)
        if (band)
            out.append(static_cast<InvertedBand *>(band.data())->globalRect());
    return out;
}

void qfSizer::checkBounds(float &X, float &Y) const
{
    // Four zeros mean no limits. As soon as one bound is set, the pair for the bar's axis applies
    // even where it is 0, so set both: with MinX 500 and MaxX 0, a position of 800 is sent to 0.
    if (m_minX == 0 && m_maxX == 0 && m_minY == 0 && m_maxY == 0)
        return;
    // The bar's new position along its axis is compared with the bounds; on a hit the pointer
    // coordinate is replaced so that the bar lands exactly on the bound.
    auto clamp = [](float &pointer, float press, float hostPos, float low, float high) {
        // Example: the bar is at 1000, pressed at 30, and the pointer is at 530, giving position
        // 1500. With a high bound of 1400 the pointer becomes 1400 - 1000 + 30 = 430, which puts
        // the bar at 1400.
        const float position = hostPos + pointer - press;
        if (position <= low)
            pointer = low - hostPos + press;
        else if (position >= high)
            pointer = high - hostPos + press;
    };
    if (m_orientation == qfOrientationVertical)
        clamp(X, m_pressX, hostLeft(), m_minX, m_maxX);
    else
        clamp(Y, m_pressY, hostTop(), m_minY, m_maxY);
}

void qfSizer::mousePressEvent(QMouseEvent *event)
{
    const float X = static_cast<float>(drawing::twips(event->position().x()));
    const float Y = static_cast<float>(drawing::twips(event->position().y()));
    // The press point must be stored before the first DrawSizerLine, which measures from it. The
    // shift is then 0, and the band appears exactly over the bar.
    m_pressX = X;
    m_pressY = Y;
    DrawSizerLine(X, Y);
    m_lineX = X;
    m_lineY = Y;
}

void qfSizer::mouseMoveEvent(QMouseEvent *event)
{
    // Only a drag with the left button alone moves the band; a second button held down pauses it.
    if (event->buttons() != Qt::LeftButton)
        return;
    float X = static_cast<float>(drawing::twips(event->position().x()));
    float Y = static_cast<float>(drawing::twips(event->position().y()));
    checkBounds(X, Y);
    // The old band goes first, so that the new one does not capture it when it grabs the window.
    DrawSizerLine(m_lineX, m_lineY);
    DrawSizerLine(X, Y);
    // Keeps the limited coordinates, not the raw ones, because the next call needs exactly these
    // to find the band and remove it.
    m_lineX = X;
    m_lineY = Y;
}

void qfSizer::mouseReleaseEvent(QMouseEvent *event)
{
    UserControl_MouseUp(static_cast<float>(drawing::twips(event->position().x())),
                        static_cast<float>(drawing::twips(event->position().y())));
}

void qfSizer::UserControl_MouseUp(float X, float Y)
{
    checkBounds(X, Y);
    // The band is found through the bar's current screen position, so it has to be removed before
    // setHostLeft or setHostTop moves the bar.
    DrawSizerLine(m_lineX, m_lineY);
    float newTop = hostTop(), newLeft = hostLeft();
    if (m_orientation == qfOrientationVertical) {
        // X is relative to the bar before the move, so the old position is added: 1000 + 430 - 30
        // = 1400.
        newLeft = hostLeft() + X - m_pressX;
        setHostLeft(newLeft);
    } else {
        newTop = hostTop() + Y - m_pressY;
        setHostTop(newTop);
    }
    // Raised for a click without movement too. Both coordinates are passed, and the one across the
    // bar's axis is unchanged.
    emit Moved(newTop, newLeft);
}

// Orientation and Size fall back to their current values, the others to fixed ones. The fields are
// set directly, without PropertyChanged, and a single layout applies them all.
void qfSizer::ReadProperties(const PropertyBag &bag)
{
    m_orientation = static_cast<qfOrientationEnum>(bag.ReadProperty("Orientation", m_orientation).toInt());
    m_size = bag.ReadProperty("Size", m_size).toFloat();
    m_maxX = bag.ReadProperty("MaxX", 0).toFloat();
    m_maxY = bag.ReadProperty("MaxY", 0).toFloat();
    m_minX = bag.ReadProperty("MinX", 0).toFloat();
    m_minY = bag.ReadProperty("MinY", 0).toFloat();
    m_borderStyle = static_cast<qfBorderStyleEnum>(bag.ReadProperty("BorderStyle", 4).toInt());
    m_borderPosition = static_cast<qfBorderPositionEnum>(bag.ReadProperty("BorderPosition", 15).toInt());
    layoutControl();
}

// No defaults are passed here, so the fallbacks in ReadProperties matter only for names absent
// from the bag.
void qfSizer::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty("Orientation", static_cast<qint32>(m_orientation));
    bag.WriteProperty("Size", m_size);
    bag.WriteProperty("MaxX", m_maxX);
    bag.WriteProperty("MaxY", m_maxY);
    bag.WriteProperty("MinX", m_minX);
    bag.WriteProperty("MinY", m_minY);
    bag.WriteProperty("BorderStyle", static_cast<qint32>(m_borderStyle));
    bag.WriteProperty("BorderPosition", static_cast<qint32>(m_borderPosition));
}
