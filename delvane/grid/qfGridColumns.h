// The columns of the library's grid, in order, optionally keyed. Adding, clearing and removing
// columns resize every row's cells to the new column count.
#pragma once

#include "delvane/grid/qfGridColumn.h"
#include "platform/com/KeyedCollection.h"

#include <memory>

class qfGrid;

class qfGridColumns
{
public:
    explicit qfGridColumns(qfGrid *grid) : mGrid(grid) {}

    std::shared_ptr<qfGridColumn> Add(const Variant &Caption = Variant(), const Variant &Key = Variant(),
                                      const Variant &Before = Variant(), const Variant &After = Variant());
    void Clear();
    int Count() const { return mItems.Count(); }
    std::shared_ptr<qfGridColumn> Item(const Variant &Index) { return mItems.Item(Index); }
    std::shared_ptr<qfGridColumn> Item(int Index) { return mItems.Item(Index); }
    void Remove(const Variant &Index);
    // 1-based position of the column, by identity; -1 when absent.
    int indexOf(const qfGridColumn *column) const;
    qfGrid *Grid() const { return mGrid; }

private:
    KeyedCollection<std::shared_ptr<qfGridColumn>> mItems;
    qfGrid *mGrid;
};
