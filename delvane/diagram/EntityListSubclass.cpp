/*
 * Puts an event filter on the viewport of a box's list, which turns paint events into a move
 * notice to the box. The hook is a named child of the box, so both functions find the same one
 * again and it is freed with the box.
 */
#include "delvane/diagram/EntityListSubclass.h"

#include "delvane/diagram/dvEntityList.h"

#include <QEvent>

namespace {

const QString kEntityListPaintHookName = QStringLiteral("EntityListPaintHook");

// Watches the paints of one box's list viewport.
class EntityListPaintHook : public QObject
{
public:
    explicit EntityListPaintHook(dvEntityList *box) : QObject(box), mBox(box)
    {
        setObjectName(kEntityListPaintHookName);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        // The rows are laid out before they paint, so the lines can be routed now.
        if (event->type() == QEvent::Paint)
            mBox->Notify(QStringLiteral("move"), {Variant(3)});
        // The event is only watched: returning true would keep the list from painting.
        return false;
    }

private:
    dvEntityList *mBox;
};

QObject *paintHookOf(dvEntityList *box)
{
    QObject *hook = box->findChild<QObject *>(kEntityListPaintHookName, Qt::FindDirectChildrenOnly);
    // The hook outlives unsubclassing, so a later call reuses it.
    return hook ? hook : new EntityListPaintHook(box);
}

} // namespace

void SubclassEntityList(dvEntityList *Box)
{
    if (!Box || Box->Subclassed())
        return;
    Box->ListView()->viewport()->installEventFilter(paintHookOf(Box));
    Box->setSubclassed(true);
}

void UnsubclassEntityList(dvEntityList *Box)
{
    if (!Box || !Box->Subclassed())
        return;
    Box->ListView()->viewport()->removeEventFilter(paintHookOf(Box));
    Box->setSubclassed(false);
}
