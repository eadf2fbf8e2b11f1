// The designer's list of SQL operators, keyed by name without regard to case.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvDBOperator.h"

class dvDBOperators : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    // The syntax defaults to the name; Flags stays 0 for the caller to set.
    Q_INVOKABLE dvDBOperator *Add(const QString &Name, const Variant &Syntax = Variant(),
                                  const Variant &Description = Variant())
    {
        auto *o = m_list.Add(new dvDBOperator, Name);
        o->Name = Name;
        o->Syntax = Syntax.isEmpty() ? Name : Syntax.toString();
        if (!Description.isEmpty())
            o->Description = Description.toString();
        return o;
    }
    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    Q_INVOKABLE dvDBOperator *Item(const Variant &Index) const { return m_list.Item(Index); }
    Q_INVOKABLE void Remove(const Variant &Index) { m_list.Remove(Index); }

    dvDBOperator *FindByName(const QString &name) const { return m_list.Find(Variant(name)); }

private:
    ObjectList<dvDBOperator> m_list{this};
};
