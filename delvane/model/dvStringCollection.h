// A plain collection of texts, as the designer's QuotedIdentifiers: 1-based, optional keys.
#pragma once

#include "platform/com/KeyedCollection.h"

#include <QObject>
#include <QStringList>

class dvStringCollection : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    // The key is optional: left out, it reaches the collection as an empty text. Before and After
    // are handed on unchanged to choose the place.
    Q_INVOKABLE void Add(const QString &Item, const Variant &Key = Variant(), const Variant &Before = Variant(),
                         const Variant &After = Variant())
    {
        m_items.Add(Item, Key.toString(), Before, After);
    }
    int Count() const { return m_items.Count(); }
    // The cast lets a const collection use the non-const Item; the text is returned by value, so
    // callers cannot alter the stored one.
    Q_INVOKABLE QString Item(const Variant &Index) const { return const_cast<KeyedCollection<QString> &>(m_items).Item(Index); }
    Q_INVOKABLE void Remove(const Variant &Index) { m_items.Remove(Index); }
    Q_INVOKABLE void Clear() { m_items.Clear(); }

    // Copies the texts in order without their keys; later changes to the collection do not reach
    // the copy.
    QStringList toList() const
    {
        QStringList out;
        for (const QString &s : m_items)
            out << s;
        return out;
    }
    KeyedCollection<QString>::const_iterator begin() const { return m_items.begin(); }
    KeyedCollection<QString>::const_iterator end() const { return m_items.end(); }

private:
    KeyedCollection<QString> m_items;
};
