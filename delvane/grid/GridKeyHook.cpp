/*
 * One filter object sits on the application; the first install makes it and later installs just
 * point it at another grid. It turns Tab presses into TabToNextCell and leaveGrid calls, and
 * returning true keeps the key from its usual receiver.
 */
#include "delvane/grid/GridKeyHook.h"

#include "delvane/grid/qfGrid.h"
#include "platform/forms/SpreadGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

class GridKeyHook : public QObject
{
public:
    QPointer<qfGrid> grid;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The guarded pointer turns null when the grid is destroyed, and keys then pass through
        // untouched.
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) || !grid)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        int direction = 0;
        if (SpreadGrid::leavesGrid(key, &direction)) {
            // Ctrl+Tab and Ctrl+Shift+Tab leave the grid, which uses Tab itself; the grid claims
            // them before a window shortcut on the same keys would take them.
            if (event->type() == QEvent::ShortcutOverride) {
                // Accepting the override makes Qt send the same key again as a plain KeyPress,
                // which does the leaving, so the focus moves once.
                event->accept();
                return true;
            }
            grid->leaveGrid(direction > 0);
            return true;
        }
        if (event->type() != QEvent::KeyPress || (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab))
            return false;
        // Shift+Tab can arrive as Backtab or as Tab with the Shift modifier.
        const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        if (!grid->TabToNextCell(backward))
            grid->leaveGrid(!backward);
        return true;
    }
};

namespace {
GridKeyHook *gGridKeyHook = nullptr;
}

void InstallGridKeyHook(qfGrid *Grid)
{
    if (!qApp)
        return;
    if (!gGridKeyHook) {
        gGridKeyHook = new GridKeyHook;
        qApp->installEventFilter(gGridKeyHook);
    }
    gGridKeyHook->grid = Grid;
}

void RemoveGridKeyHook()
{
    if (!gGridKeyHook)
        return;
    if (qApp)
        qApp->removeEventFilter(gGridKeyHook);
    // The hook has no parent object, so it must be deleted here.
    delete gGridKeyHook;
    gGridKeyHook = nullptr;
}

qfGrid *hookedGrid()
{
    return gGridKeyHook ? gGridKeyHook->grid.data() : nullptr;
}
