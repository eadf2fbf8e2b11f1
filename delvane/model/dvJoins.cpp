/*
 * Keeps the ordered join chains and the conditions in each, both found by key or position. A
 * change of order lowers the mark m_positionsKnown, and indexOf refills the position table above
 * that mark when a question needs it. A change to m_list must therefore come with a call of
 * positionsChangedFrom, except an append, which lies past the mark anyway.
 */
#include "delvane/model/dvJoins.h"

#include <algorithm>

dvJoinTable *dvJoinTables::Add(const QString &LeftTable, const QString &LeftField, const QString &RightTable,
                               const QString &RightField)
{
    // The sides are part of the key: [a].[id] = [b].[aid] and the same condition turned round are
    // two entries. JoinType is not, so an existing condition keeps the one it has.
    const QString key = QLatin1Char('[') + LeftTable + QStringLiteral("].[") + LeftField + QStringLiteral("] = [")
                        + RightTable + QStringLiteral("].[") + RightField + QLatin1Char(']');
    if (m_list.Exists(key))
        return m_list.Item(key).get();
    auto condition = std::make_shared<dvJoinTable>();
    condition->LeftField = LeftField;
    condition->LeftTable = LeftTable;
    condition->RightField = RightField;
    condition->RightTable = RightTable;
    m_list.Add(condition, key);
    return condition.get();
}

dvJoinTable *dvJoinTables::Item(const Variant &Index) const
{
    // The collection throws for an absent member; here that becomes nullptr.
    try {
        return const_cast<KeyedCollection<std::shared_ptr<dvJoinTable>> &>(m_list).Item(Index).get();
    } catch (const ComError &) {
        return nullptr;
    }
}

dvJoin *dvJoins::Item(const Variant &Index) const
{
    try {
        return const_cast<KeyedCollection<std::shared_ptr<dvJoin>> &>(m_list).Item(Index).get();
    } catch (const ComError &) {
        return nullptr;
    }
}

int dvJoins::indexOf(const dvJoin *join) const
{
    auto known = m_positions.find(join);
    // With five chains known, removing the second lowers the mark to 1: the first is then answered
    // at once, while a question about another refills 2 to 4.
    if (known != m_positions.end() && known->second <= m_positionsKnown)
        return known->second;
    // Only the places after the last change can be out of date.
    for (int p = m_positionsKnown + 1; p <= m_list.Count(); ++p)
        m_positions[m_list.Item(p).get()] = p;
    m_positionsKnown = m_list.Count();
    known = m_positions.find(join);
    return known == m_positions.end() ? -1 : known->second;
}

void dvJoins::positionsChangedFrom(int position) const
{
    m_positionsKnown = std::min(m_positionsKnown, position - 1);
}

void dvJoins::Remove(const Variant &Index)
{
    const dvJoin *join = Item(Index);
    // The position is read before the removal, which may free the chain; afterwards join serves
    // only as a lookup address.
    const int p = join ? indexOf(join) : 0;
    m_list.Remove(Index);
    if (join) {
        m_positions.erase(join);
        positionsChangedFrom(p);
    }
}

dvJoin *dvJoins::Add(const QString &Key, const Variant &Before, const Variant &After)
{
    if (dvJoin *existing = Item(Variant(Key))) {
        if (!Before.isEmpty() || !After.isEmpty())
            MoveJoin(existing, Before, After);
        return existing;
    }
    auto join = std::make_shared<dvJoin>();
    join->Key = Key;
    if (!Before.isEmpty() || !After.isEmpty()) {
        // A chain put between others moves those after it.
        const dvJoin *at = Item(Before.isEmpty() ? After : Before);
        positionsChangedFrom(at ? indexOf(at) : 1);
    }
    m_list.Add(join, Key, Before, After);
    return join.get();
}

void dvJoins::MoveJoin(dvJoin *Join, const Variant &Before, const Variant &After)
{
    const int p = indexOf(Join);
    if (p < 0)
        return;
    // Keeps the chain alive while the list does not hold it.
    std::shared_ptr<dvJoin> keep = m_list.Item(p);
    m_list.Remove(p);
    // Out of the table until it is placed again: a chain the list drops (its new place names
    // none) must leave no entry that a later chain at the same address could take for its own.
    m_positions.erase(Join);
    positionsChangedFrom(p);
    if (!Before.isEmpty() || !After.isEmpty()) {
        // Looked up after the removal, so the position is the one in the shortened list.
        const dvJoin *at = Item(Before.isEmpty() ? After : Before);
        positionsChangedFrom(at ? indexOf(at) : 1);
    }
    if (!Before.isEmpty())
        m_list.Add(keep, keep->Key, Before);
    else if (!After.isEmpty())
        m_list.Add(keep, keep->Key, Variant(), After);
    else
        m_list.Add(keep, keep->Key);
}
