// Input as fast hardware sends it: a click whose press and release are queued together, so that
// neither is handled before both are there.
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

// Posts the press and the release at `at` (widget coordinates) and only then lets them run.
inline void quickClick(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, button, button,
                                                        Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, button,
                                                        Qt::NoButton, Qt::NoModifier));
    QCoreApplication::processEvents();
}
