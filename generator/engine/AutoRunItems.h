// The files of one generation run that are started when the run ends, in the order they were
// recorded.
#pragma once

#include "generator/engine/AutoRunItem.h"
#include "platform/com/KeyedCollection.h"
#include "platform/com/Variant.h"

#include <memory>

class AutoRunItems
{
public:
    using Items = KeyedCollection<std::shared_ptr<AutoRunItem>>;

    std::shared_ptr<AutoRunItem> Item(const Variant &index);
    int Count() const { return m_items.Count(); }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

    // A new empty item at the end, keyed "0", "1", … over the life of the collection.
    std::shared_ptr<AutoRunItem> AddNew();
    void ClearAll();
    // Starts every item's file as a program, without a shell and without waiting. A file that
    // is missing or cannot be started stops the loop with an error; later items are not started.
    void RunItems();

private:
    Items m_items;
    qint16 m_runningCount = 0;
};
