// The drop-down button and the list window of the simple combo box.
#include "comctl/combo/ComboParts.h"

#include "comctl/Drawing.h"
#include "platform/forms/OleColor.h"
#include "comctl/combo/qfSimpleCombo.h"

#include <QMouseEvent>
#include <QPainter>

// Draws the combo box's button and its list window from prepared images and passes their mouse
// events to the owner. The button renders its image in paintButton and only copies it when
// painting. The list's image is filled by the owner through image(), and the hot band is laid over
// it at paint time, so moving the band needs no new rows.
ComboButton::ComboButton(qfSimpleCombo *owner) : QWidget(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("picButton"));
}

void ComboButton::paintButton(bool sunken)
{
    // At least one pixel each way: a QImage of size zero is null and no painter could start on it.
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_image.fill(oleColor::toQColor(oleColor::ButtonFace, palette()));
    QPainter painter(&m_image);
    drawing::drawEdge(painter, 0, 0, width(), height(), sunken ? drawing::EdgeSunken : drawing::EdgeRaised,
                      drawing::SidesAll, palette());
    drawing::drawArrow(painter, rect(), drawing::Arrow::Down, oleColor::toQColor(oleColor::ButtonText, palette()));
    update();
}

void ComboButton::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, m_image);
}

void ComboButton::resizeEvent(QResizeEvent *)
{
    // Gives the button its first image as well, since m_image is null until paintButton has run.
    paintButton(false);
}

void ComboButton::mousePressEvent(QMouseEvent *)
{
    m_owner->picButton_MouseDown();
}

void ComboButton::mouseReleaseEvent(QMouseEvent *)
{
    m_owner->picButton_MouseUp();
}

ComboList::ComboList(qfSimpleCombo *owner) : QFrame(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("picList"));
    // A window of its own above everything, with no task-bar button, that never takes the focus
    // from the text field.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMouseTracking(true);
    QPalette pal = palette();
    // A plain box frame is drawn in the palette's WindowText colour, so this sets the colour of
    // the border.
    pal.setColor(QPalette::WindowText, oleColor::toQColor(oleColor::WindowText, pal));
    setPalette(pal);
}

void ComboList::setBand(const QRect &band)
{
    m_band = band;
    update();
}

void ComboList::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QPoint origin = contentsRect().topLeft();
    painter.drawImage(origin, m_image);
    if (!m_band.isEmpty()) {
        // The band inverts every pixel under it.
        painter.setClipRect(contentsRect());
        // XOR with white turns each colour into its complement: black text on a white row becomes
        // white on black.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // The band counts from the inner area, so it is moved past the frame: with a border of one
        // pixel, y 26 is painted at 27.
        painter.fillRect(m_band.translated(origin), Qt::white);
    }
}

void ComboList::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The inner area has changed, so the owner places the scroll bar again.
    m_owner->picList_Resize();
}

namespace {
double twipsX(const QFrame *frame, const QMouseEvent *event)
{
    // Measured from the inner area: with a border of one pixel, widget column 1 is 0, and the
    // border itself gives -1, which the owner treats as outside.
    return drawing::twips(event->position().x() - frame->contentsRect().left());
}
double twipsY(const QFrame *frame, const QMouseEvent *event)
{
    return drawing::twips(event->position().y() - frame->contentsRect().top());
}
} // namespace

void ComboList::mousePressEvent(QMouseEvent *event)
{
    m_owner->picList_MouseDown(event, twipsX(this, event), twipsY(this, event));
}

void ComboList::mouseReleaseEvent(QMouseEvent *event)
{
    m_owner->picList_MouseUp(event, twipsX(this, event), twipsY(this, event));
}

void ComboList::mouseMoveEvent(QMouseEvent *event)
{
    m_owner->picList_MouseMove(twipsX(this, event), twipsY(this, event));
}
