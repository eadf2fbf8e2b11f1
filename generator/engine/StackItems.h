// The stack of open choose blocks of a template being compiled; the flags always refer to
// the innermost block, the item added last.
#pragma once

#include "generator/engine/StackItem.h"
#include "platform/com/KeyedCollection.h"
#include "platform/com/Variant.h"

#include <memory>

class StackItems
{
public:
    using Items = KeyedCollection<std::shared_ptr<StackItem>>;

    // The top item's flag; false on an empty stack. Writing on an empty stack does nothing.
    bool InWhenTag() const;
    void setInWhenTag(bool value);
    bool InOtherwiseTag() const;
    void setInOtherwiseTag(bool value);

    std::shared_ptr<StackItem> Item(const Variant &index);
    int Count() const;
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

    void ClearAll();
    void Push();
    // Removes the top item; on an empty stack it does nothing.
    void Pop();

private:
    // Adds an item keyed by the running count before its increase ("0", "1", ...).
    std::shared_ptr<StackItem> AddNew();
    void Delete(const Variant &index);
    StackItem *top() const;

    Items m_items;
    qint16 m_runningCount = 0;
};
