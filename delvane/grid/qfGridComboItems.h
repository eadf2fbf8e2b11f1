// The list items of one grid column, in order, optionally keyed (keys compare without regard
// to case).
#pragma once

#include "delvane/grid/qfGridComboItem.h"
#include "platform/com/KeyedCollection.h"

#include <memory>

class qfGridComboItems
{
public:
    // Text and Key Empty: not set. Before/After: a position or a key.
    std::shared_ptr<qfGridComboItem> Add(const Variant &Text = Variant(), const Variant &Key = Variant(),
                                         const Variant &Before = Variant(), const Variant &After = Variant());
    void Clear() { mItems.Clear(); }
    int Count() const { return mItems.Count(); }
    std::shared_ptr<qfGridComboItem> Item(const Variant &Index) { return mItems.Item(Index); }
    void Remove(const Variant &Index) { mItems.Remove(Index); }

private:
    KeyedCollection<std::shared_ptr<qfGridComboItem>> mItems;
};
