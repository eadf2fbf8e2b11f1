// The provider's data types in the provider's order, reachable by position only.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvDataType.h"

class dvDataTypes : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    Q_INVOKABLE dvDataType *Add(const Variant &Name = Variant(), const Variant &Indicator = Variant(),
                                const Variant &PrefixLetters = Variant(), const Variant &SuffixLetters = Variant())
    {
        auto *t = new dvDataType;
        if (!Name.isEmpty())
            t->Name = Name.toString();
        if (!Indicator.isEmpty())
            t->Indicator = Indicator.toLong();
        t->PrefixLetters = PrefixLetters.toString(); // Null gives the empty text
        t->SuffixLetters = SuffixLetters.toString();
        return m_list.Add(t);
    }
    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    // The first entry of the type number, or nullptr.
    Q_INVOKABLE dvDataType *FindByIndicator(int Indicator) const
    {
        for (dvDataType *t : m_list)
            if (t->Indicator == Indicator)
                return t;
        return nullptr;
    }
    // The first entry of the type number and long flag, or nullptr (Empty for a host).
    Q_INVOKABLE dvDataType *FindByIndicatorLong(int Indicator, bool IsLong) const
    {
        for (dvDataType *t : m_list)
            if (t->Indicator == Indicator && t->IsLong == IsLong)
                return t;
        return nullptr;
    }
    // Positions only: a text index fails.
    Q_INVOKABLE dvDataType *Item(const Variant &Index) const { return m_list.Item(positionOf(Index)); }
    Q_INVOKABLE void Remove(const Variant &Index) { m_list.Remove(positionOf(Index)); }

private:
    static int positionOf(const Variant &index)
    {
        if (index.isString() && !index.isNumeric())
            throw ComError::standard(vbErr::TypeMismatch);
        return index.toLong();
    }
    ObjectList<dvDataType> m_list{this};
};
