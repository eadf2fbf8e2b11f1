// The designer's list of SQL keywords, keyed by name without regard to case.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvDBKeyword.h"

// Holds the keywords in an ObjectList that does the keying, indexing and removal. dvDelvane fills
// it with its default words and asks Contains() whether a word is reserved.
class dvDBKeywords : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    Q_INVOKABLE dvDBKeyword *Add(const QString &Name, const Variant &Description = Variant())
    {
        // The entry is listed under its key before its fields are set, so code reached from within
        // m_list.Add would see it still unnamed.
        auto *k = m_list.Add(new dvDBKeyword, Name);
        k->Name = Name;
        if (!Description.isEmpty())
            k->Description = Description.toString();
        return k;
    }
    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    Q_INVOKABLE dvDBKeyword *Item(const Variant &Index) const { return m_list.Item(Index); }
    Q_INVOKABLE void Remove(const Variant &Index) { m_list.Remove(Index); }

    bool Contains(const QString &name) const { return m_list.HasKey(name); }

private:
    ObjectList<dvDBKeyword> m_list{this};
};
