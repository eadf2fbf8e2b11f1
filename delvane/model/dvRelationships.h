// The joins a table owns as their source, in the order of adding, reachable by position only.
#pragma once

#include "delvane/model/ObjectList.h"
#include "delvane/model/dvRelationship.h"

class dvRelationships : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Item")
    Q_PROPERTY(int Count READ Count)
public:
    explicit dvRelationships(dvEntity *owner);

    // A new join from the owner to Target, without rows yet; fails with 91 while the owner is
    // not on the diagram.
    Q_INVOKABLE dvRelationship *Add(dvEntity *Target);
    // Empties the list without notifying anyone.
    Q_INVOKABLE void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    // A join of Entity1's row Index1 with Entity2's row Index2, in either direction (Entity1 the
    // source or the target); within one table the two rows in either order.
    Q_INVOKABLE bool Exists(dvEntity *Entity1, dvEntity *Entity2, const Variant &Index1, const Variant &Index2) const;
    // Positions only: any text fails.
    Q_INVOKABLE dvRelationship *Item(const Variant &Index) const { return m_list.Item(positionOf(Index)); }
    Q_INVOKABLE void Remove(const Variant &Index);

    dvEntity *Owner() const { return m_owner; }
    int indexOf(const dvRelationship *r) const { return m_list.IndexOf(r); }
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    static int positionOf(const Variant &index);
    dvEntity *m_owner;
    ObjectList<dvRelationship> m_list{this};
};
