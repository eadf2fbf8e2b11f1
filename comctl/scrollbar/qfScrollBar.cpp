// The scroll bar control.
#include "comctl/scrollbar/qfScrollBar.h"

#include "comctl/Drawing.h"
#include "platform/forms/OleColor.h"
#include "comctl/frmAbout.h"
#include "platform/forms/GeneralFunctions.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

using namespace qfComCtl;

// Builds the track pattern and the repeat timer before the first layout, because layoutControl
// ends in paintControl, which already fills the track with m_pattern. The pattern's colours are
// taken from the palette once, here; the face and arrow colours are looked up at each paint.
qfScrollBar::qfScrollBar(QWidget *parent) : ComControl(parent)
{
    // The track's dither: 3D light with the two off-diagonal pixels in 3D highlight.
    m_pattern = QImage(2, 2, QImage::Format_RGB32);
    m_pattern.fill(oleColor::toQColor(oleColor::Light3D, palette()));
    const QRgb highlight = oleColor::toQColor(oleColor::Highlight3D, palette()).rgb();
    m_pattern.setPixel(0, 1, highlight);
    m_pattern.setPixel(1, 0, highlight);

    m_repeat.setInterval(RepeatInterval);
    connect(&m_repeat, &QTimer::timeout, this, [this] {
        // A timeout that arrives when no arrow is held does nothing. Otherwise it repeats the step
        // in the direction pressAt stored.
        if (m_pressed)
            step();
    });
    layoutControl();
}

qint32 qfScrollBar::hwnd() const
{
    return static_cast<qint32>(effectiveWinId());
}

// Limits the value to Min..Max and then reports it, even when the result equals the old value, so
// callers that want no Change must test first, as step does. With Min 0 and Max 10, a value of 12
// is stored as 10. Max is tested first and therefore wins if the bounds are crossed.
void qfScrollBar::setValue(qint32 value)
{
    if (value > m_max)
        m_value = m_max;
    else if (value < m_min)
        m_value = m_min;
    else
        m_value = value;
    // The value is stored before both notifications, so a handler that reads Value sees the new
    // one.
    PropertyChanged(QStringLiteral("Value"));
    emit Change();
}

void qfScrollBar::setLargeChange(qint32 value)
{
    m_largeChange = value;
    PropertyChanged(QStringLiteral("LargeChange"));
}

void qfScrollBar::setSmallChange(qint32 value)
{
    m_smallChange = value;
    PropertyChanged(QStringLiteral("SmallChange"));
}

void qfScrollBar::setEnabledValue(bool value)
{
    m_enabled = value;
    PropertyChanged(QStringLiteral("Enabled"));
}

void qfScrollBar::setMax(qint32 value)
{
    m_max = value;
    PropertyChanged(QStringLiteral("Max"));
}

// Raising Min above Value pulls Value up through setValue, which also raises Change. Set Max
// first: with Max still 0, setMin(1) asks for 1, but the test against Max brings it back to 0.
void qfScrollBar::setMin(qint32 value)
{
    m_min = value;
    PropertyChanged(QStringLiteral("Min"));
    if (m_value < m_min)
        setValue(m_min);
}

void qfScrollBar::setOrientation(qfOrientationEnum value)
{
    m_orientation = value;
    PropertyChanged(QStringLiteral("Orientation"));
    layoutControl();
}

void qfScrollBar::AboutBox()
{
    showAboutBox();
}

void qfScrollBar::resizeEvent(QResizeEvent *)
{
    layoutControl();
}

// Forces the bar's thickness to the system scroll bar size, whatever size the host gave it, and
// leaves the length alone. It then repaints, so changes of size or orientation need no paint call
// of their own.
void qfScrollBar::layoutControl()
{
    // resize() below can deliver a resizeEvent at once, and that calls this method again. The flag
    // ends the inner call, and the outer one paints once with the final size.
    if (m_laying)
        return;
    m_laying = true;
    float scrollWidth = 0, scrollHeight = 0;
    GetScrollBarSize(&scrollWidth, &scrollHeight);
    m_arrowVertical = scrollHeight;
    m_arrowHorizontal = scrollWidth;
    if (m_orientation == qfOrientationVertical) {
        if (width() != drawing::px(scrollWidth))
            resize(drawing::px(scrollWidth), height());
    } else if (height() != drawing::px(scrollHeight)) {
        resize(width(), drawing::px(scrollHeight));
    }
    m_laying = false;
    paintControl();
}

// Returns the pixel box of one arrow button. A QRect built from two points includes both corners,
// hence the - 1: a bar 17 pixels wide has its right corner at x 16. Callers pass Decrement or
// Increment; any value other than Decrement gives the far button.
QRect qfScrollBar::arrowBox(Hit which) const
{
    using drawing::px;
    const double SW = scaleWidth(), SH = scaleHeight();
    if (m_orientation == qfOrientationVertical) {
        const double arrow = m_arrowVertical;
        return which == Hit::Decrement ? QRect(QPoint(0, 0), QPoint(px(SW) - 1, px(arrow) - 1))
                                       : QRect(QPoint(0, px(SH - arrow)), QPoint(px(SW) - 1, px(SH) - 1));
    }
    const double arrow = m_arrowHorizontal;
    return which == Hit::Decrement ? QRect(QPoint(0, 0), QPoint(px(arrow) - 1, px(SH) - 1))
                                   : QRect(QPoint(px(SW - arrow), 0), QPoint(px(SW) - 1, px(SH) - 1));
}

void qfScrollBar::paintControl()
{
    using drawing::px;
    const QColor face = oleColor::toQColor(oleColor::ButtonFace, palette());
    QImage &image = clearImage(face);
    QPainter painter(&image);
    const double SW = scaleWidth(), SH = scaleHeight();
    const bool vertical = m_orientation == qfOrientationVertical;
    const double arrow = vertical ? m_arrowVertical : m_arrowHorizontal;
    // The track begins one pixel after the first arrow box and ends one pixel before the second,
    // using the same conversions as arrowBox so that no gap or overlap appears.
    const QRect track = vertical ? QRect(QPoint(0, px(arrow)), QPoint(px(SW) - 1, px(SH - arrow) - 1))
                                 : QRect(QPoint(px(arrow), 0), QPoint(px(SW - arrow) - 1, px(SH) - 1));
    painter.fillRect(track, face);
    painter.fillRect(track, QBrush(m_pattern));

    const QColor glyph = oleColor::toQColor(oleColor::ButtonText, palette());
    for (Hit which : {Hit::Decrement, Hit::Increment}) {
        const QRect box = arrowBox(which);
        // box.right() and box.bottom() are the last pixels inside the box, while drawEdge takes
        // the coordinates just past them, hence the + 1.
        drawing::drawEdge(painter, box.left(), box.top(), box.right() + 1, box.bottom() + 1, drawing::EdgeRaised,
                          drawing::SidesAll, palette());
        const QRect glyphBox = vertical ? box.adjusted(1, 0, 0, 0) : box;
        const drawing::Arrow direction = vertical ? (which == Hit::Decrement ? drawing::Arrow::Up : drawing::Arrow::Down)
                                                  : (which == Hit::Decrement ? drawing::Arrow::Left : drawing::Arrow::Right);
        drawing::drawArrow(painter, glyphBox, direction, glyph);
    }
    showImage();
}

// Draws only the button's edge, sunken or raised, over the existing image. Face, glyph and track
// are not redrawn here and come from the last paintControl.
void qfScrollBar::drawArrowEdge(Hit which, unsigned kind)
{
    QPainter painter(&imageForDrawing());
    const QRect box = arrowBox(which);
    drawing::drawEdge(painter, box.left(), box.top(), box.right() + 1, box.bottom() + 1, kind, drawing::SidesAll,
                      palette());
    showImage();
}

// Looks only at the coordinate along the bar; whether the pointer lies within its thickness is for
// the caller to check. Both limits of an arrow count as hits, and in a bar too short for two
// arrows the decrement end wins the shared part.
qfScrollBar::Hit qfScrollBar::hitTest(double X, double Y) const
{
    if (m_orientation == qfOrientationVertical) {
        const double SH = scaleHeight(), arrow = m_arrowVertical;
        if (Y >= 0 && Y <= arrow)
            return Hit::Decrement;
        if (Y >= SH - arrow && Y <= SH)
            return Hit::Increment;
        return Hit::None;
    }
    const double SW = scaleWidth(), arrow = m_arrowHorizontal;
    if (X >= 0 && X <= arrow)
        return Hit::Decrement;
    if (X >= SW - arrow && X <= SW)
        return Hit::Increment;
    return Hit::None;
}

// Does nothing once Value has reached the bound in the held direction, so holding an arrow there
// raises no further Change. A last partial step is cut by setValue: from 9 with SmallChange 5 and
// Max 10, the sum 14 becomes 10.
void qfScrollBar::step()
{
    // 64-bit arithmetic: a step near the 32-bit limits lands on the bound instead of wrapping.
    auto clampTo32 = [](qint64 v) {
        return static_cast<qint32>(std::clamp<qint64>(v, std::numeric_limits<qint32>::min(),
                                                      std::numeric_limits<qint32>::max()));
    };
    if (m_direction == Hit::Decrement && m_value > m_min)
        setValue(clampTo32(qint64(m_value) - m_smallChange));
    else if (m_direction == Hit::Increment && m_value < m_max)
        setValue(clampTo32(qint64(m_value) + m_smallChange));
}

// Serves both presses and moves with a button down, so a pointer dragged onto an arrow starts
// stepping as well. The track and a move without buttons are ignored.
void qfScrollBar::pressAt(double X, double Y, Qt::MouseButtons buttons)
{
    if (buttons == Qt::NoButton)
        return;
    const Hit hit = hitTest(X, Y);
    if (hit == Hit::None)
        return;
    drawArrowEdge(hit, drawing::EdgeSunken);
    // Set before step(), which reads the direction and runs the host's Change handlers.
    m_pressed = true;
    m_direction = hit;
    step();
    // A Change handler may have led to release() during step(), in which case the timer must stay
    // off. A timer already running is not restarted, as that would put off its next timeout.
    if (m_pressed && !m_repeat.isActive())
        m_repeat.start();
}

// Raises both arrows without asking which was down, so it can also be called when nothing is
// pressed.
void qfScrollBar::release()
{
    m_pressed = false;
    m_direction = Hit::None;
    m_repeat.stop();
    drawArrowEdge(Hit::Decrement, drawing::EdgeRaised);
    drawArrowEdge(Hit::Increment, drawing::EdgeRaised);
}

void qfScrollBar::mousePressEvent(QMouseEvent *event)
{
    pressAt(drawing::twips(event->position().x()), drawing::twips(event->position().y()), event->buttons());
}

// While a button is held Qt keeps sending moves from outside the widget, with coordinates below 0
// or beyond its size. Those end the press; coming back onto an arrow with the button still down
// starts a new one.
void qfScrollBar::mouseMoveEvent(QMouseEvent *event)
{
    const double X = drawing::twips(event->position().x()), Y = drawing::twips(event->position().y());
    const bool inside = X >= 0 && X <= scaleWidth() && Y >= 0 && Y <= scaleHeight();
    if (inside)
        pressAt(X, Y, event->buttons());
    else if (m_pressed)
        release();
}

void qfScrollBar::mouseReleaseEvent(QMouseEvent *)
{
    release();
}

// Writes the fields directly, so loading sends no PropertyChanged, and one layout at the end
// applies the orientation. The fallback of 1 for both changes differs from the fields' initial 0,
// which a bar keeps if it is neither loaded nor set.
void qfScrollBar::ReadProperties(const PropertyBag &bag)
{
    m_orientation = static_cast<qfOrientationEnum>(bag.ReadProperty("Orientation", 0).toInt());
    m_smallChange = bag.ReadProperty("SmallChange", 1).toInt();
    m_largeChange = bag.ReadProperty("LargeChange", 1).toInt();
    layoutControl();
}

// The defaults passed here equal the fallbacks in ReadProperties (0, 1 and 1). Keep the two in
// step, or a value left out of the bag would come back changed. Value, Min and Max are not saved.
void qfScrollBar::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty("Orientation", static_cast<qint32>(m_orientation), qint32(0));
    bag.WriteProperty("SmallChange", m_smallChange, qint32(1));
    bag.WriteProperty("LargeChange", m_largeChange, qint32(1));
}
