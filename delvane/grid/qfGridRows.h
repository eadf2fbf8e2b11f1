// The rows of the library's grid, in order, optionally keyed. Rows remember their positions so
// that reading a row's Index rarely searches; every change asks the grid to repaint what it
// touched.
#pragma once

#include "delvane/grid/qfGridRow.h"
#include "platform/com/KeyedCollection.h"

#include <QList>

#include <memory>

class qfGrid;

class qfGridRows
{
public:
    explicit qfGridRows(qfGrid *grid) : mGrid(grid) {}

    // Values: an array whose element i goes to column i + 1 (through the change protocol).
    std::shared_ptr<qfGridRow> Add(const QList<Variant> &Values = {}, const Variant &Key = Variant(),
                                   const Variant &Before = Variant(), const Variant &After = Variant());
    // Removes every row; the caller repaints.
    void Clear() { mItems.Clear(); }
    int Count() const { return mItems.Count(); }
    std::shared_ptr<qfGridRow> Item(const Variant &Index) { return mItems.Item(Index); }
    std::shared_ptr<qfGridRow> Item(int Index) { return mItems.Item(Index); }
    // Takes the row out and puts it back so that it stands at NewIndex, keeping its key.
    void Move(int CurrentIndex, int NewIndex);
    void Remove(const Variant &Index);
    int indexOf(const qfGridRow *row) const;
    qfGrid *Grid() const { return mGrid; }

private:
    KeyedCollection<std::shared_ptr<qfGridRow>> mItems;
    qfGrid *mGrid;
};
