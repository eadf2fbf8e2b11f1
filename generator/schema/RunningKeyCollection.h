// The keyed collection behind the schema collections that name their items by a running count:
// the first item ever added to a collection object has the key "0", the next "1", and a reload
// continues the count instead of starting again.
#pragma once

#include "platform/com/KeyedCollection.h"
#include "platform/com/Variant.h"

#include <QString>

#include <memory>

template <class T>
class RunningKeyCollection
{
public:
    void Clear() { m_items.Clear(); }
    // The next key; taken before the item is made, so a failed item still uses up its number.
    QString nextKey() { return QString::number(m_count++); }
    void Add(std::shared_ptr<T> item, const QString &key) { m_items.Add(std::move(item), key); }
    int Count() const { return m_items.Count(); }
    // A 1-based position (a number) or a key (text); 9 or 5 when it names no item.
    T *Item(const Variant &index) { return m_items.Item(index).get(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    KeyedCollection<std::shared_ptr<T>> m_items;
    qint64 m_count = 0;
};
