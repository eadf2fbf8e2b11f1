// The join chains of one SQL writing pass: one chain per table in FROM-clause order, each with
// the conditions that tie its table to tables written before it. Internal to the library.
#pragma once

#include "platform/com/KeyedCollection.h"

#include <QString>

#include <memory>
#include <unordered_map>

struct dvJoinTable
{
    QString LeftTable;  // the table the chain introduces
    QString LeftField;
    QString RightTable; // a table written earlier
    QString RightField;
    quint8 JoinType = 0; // 0 inner, 1 all rows of LeftTable, 2 of RightTable, 3 both
};

class dvJoinTables
{
public:
    // The condition of the four texts; an existing one is returned unchanged.
    dvJoinTable *Add(const QString &LeftTable, const QString &LeftField, const QString &RightTable,
                     const QString &RightField);
    void Clear() { m_list.Clear(); }
    int Count() const { return m_list.Count(); }
    // nullptr when there is none.
    dvJoinTable *Item(const Variant &Index) const;
    void Remove(const Variant &Index) { m_list.Remove(Index); }

private:
    KeyedCollection<std::shared_ptr<dvJoinTable>> m_list;
};

struct dvJoin
{
    QString Key; // the caption of the table the chain introduces
    dvJoinTables JoinTables;
};

class dvJoins
{
public:
    // The chain of a key; an existing chain is moved only when Before or After is given.
    dvJoin *Add(const QString &Key, const Variant &Before = Variant(), const Variant &After = Variant());
    void Clear()
    {
        m_list.Clear();
        m_positions.clear();
        m_positionsKnown = 0;
    }
    int Count() const { return m_list.Count(); }
    // nullptr when there is none.
    dvJoin *Item(const Variant &Index) const;
    // Takes the chain out and puts it back before (or after) the member named, or at the end.
    void MoveJoin(dvJoin *Join, const Variant &Before = Variant(), const Variant &After = Variant());
    void Remove(const Variant &Index);
    // The 1-based position of a chain; -1 when it is not held. Positions are kept in a table
    // that a change repairs from the first place it touched, so the writer's many questions
    // about a long FROM clause stay cheap.
    int indexOf(const dvJoin *join) const;

private:
    void positionsChangedFrom(int position) const;

    KeyedCollection<std::shared_ptr<dvJoin>> m_list;
    mutable std::unordered_map<const dvJoin *, int> m_positions;
    mutable int m_positionsKnown = 0; // the positions 1 to this are right in m_positions
};
