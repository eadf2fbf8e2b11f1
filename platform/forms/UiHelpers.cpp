// Yield hook, wait cursor and twips conversion.
#include "platform/forms/UiHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// Fits windows into a screen's free area, shows the wait cursor, converts twips and lets long work
// yield. The yield callback lives in one function-local static, built on first use, which
// setYieldHook fills and DoEvents calls. placeCentredOn reads the screen and frame sizes and
// leaves the arithmetic to centredPlace, which needs no window.
std::function<void()> &yieldHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void DoEvents()
{
    // Calling an empty std::function throws, so an unset hook is passed over.
    if (yieldHook())
        yieldHook()();
}

void setYieldHook(std::function<void()> hook)
{
    yieldHook() = std::move(hook);
}

void noTabStop(QWidget &box)
{
    box.setFocusPolicy(Qt::ClickFocus);
}

void keepOnScreen(QWidget &window, const QWidget *near)
{
    const QScreen *screen = near && near->screen() ? near->screen() : window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame drawn around the window takes room too.
    const QRect outer = window.frameGeometry();
    const QSize border = outer.size() - window.size();
    const QSize inner = window.size().boundedTo(area.size() - border);
    if (inner != window.size())
        window.resize(inner);
    const QSize whole = inner + border;
    // right() is the last pixel inside, hence the + 1: in an area from 0 to 1919 a frame 800 wide
    // starts at 1120 at most. The inner max keeps the upper bound from falling below the lower
    // one, as std::clamp requires.
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height()));
    if (x != outer.x() || y != outer.y())
        window.move(x, y);
}

QPoint centredPlace(const QSize &whole, const QRect &over, const QRect &area)
{
    // Over pixels 0 to 99 the centre is 49; a width of 40 takes off 19, so the window starts at
    // 30.
    const QPoint centred = over.center() - QPoint((whole.width() - 1) / 2, (whole.height() - 1) / 2);
    return {std::clamp(centred.x(), area.left(), std::max(area.left(), area.right() + 1 - whole.width())),
            std::clamp(centred.y(), area.top(), std::max(area.top(), area.bottom() + 1 - whole.height()))};
}

void placeCentredOn(QWidget &window, const QWidget *owner)
{
    const QScreen *screen = owner && owner->screen() ? owner->screen() : window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize border = window.frameGeometry().size() - window.size();
    window.resize(window.size().boundedTo(area.size() - border));
    // A hidden owner still picks the screen, but the window is then centred on the free area.
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : area;
    // move() places the outside frame's corner, as frameGeometry() reports it.
    window.move(centredPlace(window.size() + border, over, area));
}

WaitCursor::WaitCursor(Qt::CursorShape shape)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(shape);
        // Override cursors stack, so the destructor may pop only what was pushed here.
        m_active = true;
    }
}

WaitCursor::~WaitCursor()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
}

int twipsToPixels(int twips)
{
    // 22 twips give 1 pixel and 23 give 2; no whole number of twips lies exactly half way.
    return static_cast<int>(std::nearbyint(twips / 15.0));
}

int pixelsToTwips(int pixels)
{
    return pixels * 15;
}
