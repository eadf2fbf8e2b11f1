// An ordered key and value list: the provider's literals, the designer's flags and the
// properties of each column row. Keys compare without regard to case; Exists also wants the case.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvProperty.h"

class dvProperties : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    Q_INVOKABLE dvProperty *Add(const Variant &Value = Variant(), const Variant &Key = Variant(),
                                const Variant &Before = Variant(), const Variant &After = Variant());
    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    // True only for an entry whose key equals Key exactly, with case.
    Q_INVOKABLE bool Exists(const QString &Key) const;
    Q_INVOKABLE dvProperty *Item(const Variant &Index) const { return m_list.Item(Index); }
    Q_INVOKABLE void Remove(const Variant &Index) { m_list.Remove(Index); }

    // The entry under a key (any case), or nullptr.
    dvProperty *find(const QString &key) const { return m_list.Find(Variant(key)); }
    // The value under a key (any case), or Empty when there is none.
    Variant valueOf(const QString &key) const
    {
        dvProperty *p = m_list.Find(Variant(key));
        return p ? p->Value() : Variant();
    }
    void changeKey(dvProperty *entry, const QString &newKey) { m_list.ChangeKey(entry, newKey); }
    int indexOf(const dvProperty *entry) const { return m_list.IndexOf(entry); }

private:
    ObjectList<dvProperty> m_list{this};
};
