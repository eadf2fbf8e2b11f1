// Yield hook, wait cursor and twips conversion.
#include "platform/forms/UiHelpers.h"

#include <QGuiApplication>
#include <QWidget>

#include <cmath>

namespace {
std::function<void()> &yieldHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void DoEvents()
{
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

WaitCursor::WaitCursor(Qt::CursorShape shape)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(shape);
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
    return static_cast<int>(std::nearbyint(twips / 15.0));
}

int pixelsToTwips(int pixels)
{
    return pixels * 15;
}
