/*
 * Keeps the grid's columns in order and has the grid resize its rows after each addition, removal
 * or clearing; with no grid only the collection changes.
 */
#include "delvane/grid/qfGridColumns.h"

#include "delvane/grid/qfGrid.h"

std::shared_ptr<qfGridColumn> qfGridColumns::Add(const Variant &Caption, const Variant &Key, const Variant &Before,
                                                 const Variant &After)
{
    auto column = std::make_shared<qfGridColumn>();
    if (!Key.isEmpty())
        column->setKey(Key.toString());
    if (!Caption.isEmpty())
        column->setCaption(Caption.toString());
    mItems.Add(column, Key.isEmpty() ? QString() : Key.toString(), Before, After);
    if (mGrid)
        mGrid->ResizeRows();
    // The column has no parent while the rows are resized, so its Index() gives -1 until this
    // point.
    column->setParent(this);
    return column;
}

void qfGridColumns::Clear()
{
    // Emptied item by item here, so the rows are resized once, at the end.
    while (mItems.Count() > 0)
        mItems.Remove(1);
    if (mGrid)
        mGrid->ResizeRows();
}

void qfGridColumns::Remove(const Variant &Index)
{
    mItems.Remove(Index);
    if (mGrid)
        mGrid->ResizeRows();
}

int qfGridColumns::indexOf(const qfGridColumn *column) const
{
    int i = 1;
    for (const auto &c : mItems) {
        if (c.get() == column)
            return i;
        ++i;
    }
    return -1;
}
