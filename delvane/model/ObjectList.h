// The keyed list under every collection class of the designer: the platform's keyed collection
// of objects owned by the list's QObject. A removed entry stays alive (and keeps its values)
// until the list itself goes, so a host that still holds it never holds a dangling object.
#pragma once

#include "platform/com/KeyedCollection.h"

#include <QObject>

template <class T>
class ObjectList
{
public:
    explicit ObjectList(QObject *owner) : m_owner(owner) {}

    int Count() const { return m_items.Count(); }

    // Adds a new entry made by the caller; on failure (duplicate key, unknown Before/After)
    // the entry is discarded and the error reaches the caller.
    T *Add(T *item, const QString &key = QString(), const Variant &before = Variant(), const Variant &after = Variant())
    {
        item->setParent(m_owner);
        try {
            m_items.Add(item, key, before, after);
        } catch (...) {
            delete item;
            throw;
        }
        return item;
    }

    // Puts an entry of this list back in (after a re-key); on failure the entry stays alive.
    void Reinsert(T *item, const QString &key, const Variant &before = Variant())
    {
        m_items.Add(item, key, before);
    }

    // The entry at a 1-based position (a number) or under a key (a text); the collection's
    // error when there is none.
    T *Item(const Variant &index) const { return const_cast<KeyedCollection<T *> &>(m_items).Item(index); }
    T *Item(int index) const { return const_cast<KeyedCollection<T *> &>(m_items).Item(index); }
    // The same lookup, giving nullptr instead of an error.
    T *Find(const Variant &index) const
    {
        // A key is looked up once, without an error: the SQL reader and writer look names up by
        // the thousand, many of them absent.
        if (index.isString()) {
            T *const *item = m_items.find(index.toString());
            return item ? *item : nullptr;
        }
        if (index.isNumericType() && !index.isEmpty()) {
            const double p = index.toDouble();
            if (p < 0.5 || p >= Count() + 0.5)
                return nullptr;
        }
        try {
            return Item(index);
        } catch (const ComError &) {
            return nullptr;
        }
    }
    bool HasKey(const QString &key) const { return m_items.Exists(key); }
    QString KeyOf(int index) const { return m_items.KeyOf(index); }

    // 1-based position of the entry, by identity; -1 when the list does not hold it.
    int IndexOf(const T *item) const
    {
        int i = 1;
        for (T *p : m_items) {
            if (p == item)
                return i;
            ++i;
        }
        return -1;
    }

    void Remove(const Variant &index) { m_items.Remove(index); }
    void Remove(int index) { m_items.Remove(index); }
    // Removes the entries one at a time from the front.
    void Clear()
    {
        while (m_items.Count() > 0)
            m_items.Remove(1);
    }
    // Puts item under a new key at the position it has now; on failure nothing changes.
    void ChangeKey(T *item, const QString &newKey)
    {
        const int p = IndexOf(item);
        m_items.Add(item, newKey, Variant(p));
        m_items.Remove(p + 1);
    }

    typename KeyedCollection<T *>::const_iterator begin() const { return m_items.begin(); }
    typename KeyedCollection<T *>::const_iterator end() const { return m_items.end(); }

private:
    QObject *m_owner;
    KeyedCollection<T *> m_items;
};
