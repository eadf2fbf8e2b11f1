// The designer's list of SQL functions, keyed by name without regard to case.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvDBFunction.h"

class dvDBFunctions : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    using QObject::QObject;

    // Fills the entry and adds it under its name; a name already listed fails with 457.
    Q_INVOKABLE dvDBFunction *Add(const QString &Name, const Variant &Syntax = Variant(),
                                  const Variant &Description = Variant(), const Variant &ShortDescription = Variant(),
                                  const Variant &Flags = Variant());
    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    // The first entry whose short description, else description, else syntax (only the first
    // argument given counts) equals the text without regard to case; nullptr when none does.
    Q_INVOKABLE dvDBFunction *Find(const Variant &ShortDescription = Variant(), const Variant &Description = Variant(),
                                   const Variant &Syntax = Variant()) const;
    Q_INVOKABLE dvDBFunction *Item(const Variant &Index) const { return m_list.Item(Index); }
    Q_INVOKABLE void Remove(const Variant &Index) { m_list.Remove(Index); }

    // The entry under a name, or nullptr.
    dvDBFunction *FindByName(const QString &name) const { return m_list.Find(Variant(name)); }

private:
    ObjectList<dvDBFunction> m_list{this};
};
