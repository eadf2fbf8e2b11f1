#include "delvane/grid/GridKeyHook.h"

#include "delvane/grid/qfGrid.h"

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
        if (event->type() != QEvent::KeyPress || !grid)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab)
            return false;
        grid->TabToNextCell(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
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
    delete gGridKeyHook;
    gGridKeyHook = nullptr;
}

qfGrid *hookedGrid()
{
    return gGridKeyHook ? gGridKeyHook->grid.data() : nullptr;
}
