// Shared base of the common controls.
#include "comctl/ComControl.h"

#include "comctl/Drawing.h"

#include <QPainter>

#include <atomic>

namespace {
// Raised by the constructor and lowered by the destructor; atomic, so a reader on another thread
// gets a whole value.
std::atomic<int> live{0};
}

ComControl::ComControl(QWidget *parent) : QWidget(parent)
{
    ++live;
}

ComControl::~ComControl()
{
    --live;
}

int ComControl::liveObjects()
{
    return live;
}

void ComControl::setDesignMode(bool design)
{
    if (m_designMode == design)
        return;
    // Stored before the notice, so an override of ambientChanged that asks designMode() gets the
    // new value.
    m_designMode = design;
    ambientChanged(QStringLiteral("UserMode"));
}

void ComControl::setDisplayAsDefault(bool isDefault)
{
    if (m_displayAsDefault == isDefault)
        return;
    m_displayAsDefault = isDefault;
    ambientChanged(QStringLiteral("DisplayAsDefault"));
}

float ComControl::hostLeft() const
{
    return static_cast<float>(drawing::twips(x()));
}

float ComControl::hostTop() const
{
    return static_cast<float>(drawing::twips(y()));
}

void ComControl::setHostLeft(float left)
{
    // Positions snap to whole pixels: 100 twips become 7 pixels, and hostLeft() then returns 105.
    move(drawing::px(left), y());
}

void ComControl::setHostTop(float top)
{
    move(x(), drawing::px(top));
}

double ComControl::scaleWidth() const
{
    return drawing::twips(width());
}

double ComControl::scaleHeight() const
{
    return drawing::twips(height());
}

QImage &ComControl::clearImage(const QColor &color)
{
    // At least one pixel each way, because an image of zero size is null and cannot be painted on.
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_image.size() != size)
        m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(color);
    return m_image;
}

void ComControl::paintEvent(QPaintEvent *)
{
    // Until the first clearImage the image is null and nothing is drawn here.
    QPainter painter(this);
    if (!m_image.isNull())
        painter.drawImage(0, 0, m_image);
}
