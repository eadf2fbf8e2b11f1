// An ordered, 1-based collection with optional keys compared without regard to case,
// behaving as the platform's collection object (Before/After, its error numbers).
#pragma once

#include "platform/com/ComError.h"
#include "platform/com/Variant.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Keeps the items in a vector for order and position, and a hash from case-folded key to entry for
// lookup. Each entry sits in its own heap block, so the raw pointers in the hash stay valid while
// the vector grows or shifts. Add and removeAt change both together, and every Remove ends in
// removeAt. Positions given by callers are 1-based and become vector indexes in positionOf; a
// String Variant names a key even when it holds digits.
template <class T>
class KeyedCollection
{
    // Declared before the iterator that names it.
    struct Entry
    {
        QString key;
        T item;
    };

public:
    int Count() const { return static_cast<int>(m_items.size()); }

    // Adds item under key (empty: none), before or after the member named by an index or a key.
    void Add(T item, const QString &key = QString(), const Variant &before = Variant(), const Variant &after = Variant())
    {
        if (!before.isEmpty() && !after.isEmpty())
            throw ComError::standard(vbErr::InvalidProcedureCall);
        const QString folded = key.toCaseFolded();
        if (!key.isEmpty() && m_byKey.contains(folded))
            throw ComError::standard(vbErr::DuplicateKey);
        // The place is worked out before anything is stored, so a bad index or key raises with the
        // collection unchanged. With two items and after = 1, positionOf gives 0 and the new item
        // goes to index 1, between them.
        std::size_t at = m_items.size();
        if (!before.isEmpty())
            at = positionOf(before);
        else if (!after.isEmpty())
            at = positionOf(after) + 1;
        auto entry = std::make_shared<Entry>(Entry{key, std::move(item)});
        m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), entry);
        // Items without a key stay out of the table, so they don't clash with one another and
        // can't be looked up by key.
        if (!key.isEmpty())
            m_byKey.insert(folded, entry.get());
    }

    T &Item(int index) { return m_items.at(positionOf(index))->item; }
    const T &Item(int index) const { return m_items.at(positionOf(index))->item; }
    T &Item(const QString &key) { return entryByKey(key)->item; }
    const T &Item(const QString &key) const { return entryByKey(key)->item; }
    T &Item(const char *key) { return Item(QString::fromUtf8(key)); }
    T &Item(const Variant &indexOrKey)
    {
        // A key is found through the key table; only a position walks the list.
        return indexOrKey.isString() ? entryByKey(indexOrKey.toString())->item : m_items.at(positionOf(indexOrKey))->item;
    }

    bool Exists(const QString &key) const { return !key.isEmpty() && m_byKey.contains(key.toCaseFolded()); }
    // The item under a key (any case), or nullptr when there is none: one lookup, no error.
    const T *find(const QString &key) const
    {
        if (key.isEmpty())
            return nullptr;
        const Entry *e = m_byKey.value(key.toCaseFolded(), nullptr);
        return e ? &e->item : nullptr;
    }
    QString KeyOf(int index) const { return m_items.at(positionOf(index))->key; }

    void Remove(int index) { removeAt(positionOf(index)); }
    // Wrapped as a String Variant so that positionOf takes it for a key.
    void Remove(const QString &key) { removeAt(positionOf(Variant(key))); }
    void Remove(const char *key) { Remove(QString::fromUtf8(key)); }
    void Remove(const Variant &indexOrKey) { removeAt(positionOf(indexOrKey)); }

    void Clear()
    {
        m_items.clear();
        m_byKey.clear();
    }

    // Iteration in order over the items (for each).
    class const_iterator
    {
    public:
        using Inner = typename std::vector<std::shared_ptr<Entry>>::const_iterator;
        // Wraps a vector iterator, so adding or removing items during a loop can invalidate it.
        explicit const_iterator(Inner it) : m_it(it) {}
        const T &operator*() const { return (*m_it)->item; }
        const T *operator->() const { return &(*m_it)->item; }
        const_iterator &operator++()
        {
            ++m_it;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return m_it != o.m_it; }
        bool operator==(const const_iterator &o) const { return m_it == o.m_it; }

    private:
        Inner m_it;
    };
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    std::size_t positionOf(int index) const
    {
        if (index < 1 || index > Count())
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        return static_cast<std::size_t>(index - 1);
    }

    std::size_t positionOf(const Variant &indexOrKey) const
    {
        // The table gives the entry but not its place, so the list is walked to find the same
        // address. Removing by key therefore costs time in proportion to the length.
        if (indexOrKey.isString()) {
            const Entry *e = entryByKey(indexOrKey.toString());
            for (std::size_t i = 0; i < m_items.size(); ++i)
                if (m_items[i].get() == e)
                    return i;
        }
        return positionOf(static_cast<int>(indexOrKey.toLong()));
    }

    Entry *entryByKey(const QString &key) const
    {
        // An item added without a key isn't in the table, so asking for an empty key raises like
        // an unknown one.
        Entry *e = m_byKey.value(key.toCaseFolded(), nullptr);
        if (!e)
            throw ComError::standard(vbErr::InvalidProcedureCall);
        return e;
    }

    void removeAt(std::size_t at)
    {
        // The key must leave the table before the erase, which may free the entry that the table
        // points to.
        if (!m_items[at]->key.isEmpty())
            m_byKey.remove(m_items[at]->key.toCaseFolded());
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    }

    std::vector<std::shared_ptr<Entry>> m_items;
    QHash<QString, Entry *> m_byKey;
};
