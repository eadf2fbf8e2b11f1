#include "delvane/model/dvJoins.h"

dvJoinTable *dvJoinTables::Add(const QString &LeftTable, const QString &LeftField, const QString &RightTable,
                               const QString &RightField)
{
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
    int i = 1;
    for (const auto &j : m_list) {
        if (j.get() == join)
            return i;
        ++i;
    }
    return -1;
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
    m_list.Add(join, Key, Before, After);
    return join.get();
}

void dvJoins::MoveJoin(dvJoin *Join, const Variant &Before, const Variant &After)
{
    const int p = indexOf(Join);
    if (p < 0)
        return;
    std::shared_ptr<dvJoin> keep = m_list.Item(p);
    m_list.Remove(p);
    if (!Before.isEmpty())
        m_list.Add(keep, keep->Key, Before);
    else if (!After.isEmpty())
        m_list.Add(keep, keep->Key, Variant(), After);
    else
        m_list.Add(keep, keep->Key);
}
