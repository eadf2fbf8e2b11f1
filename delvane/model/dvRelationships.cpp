/*
 * Keeps the joins of a table and reports their changes. A join is added without rows, and its two
 * row setters then fill it in; once both sides are set, each change emits Move for the line on
 * screen and passes through the source table to the diagram's notifyRelationship. Adding and
 * removing are reported the same way, but need the owner on the diagram.
 */
#include "delvane/model/dvRelationships.h"

#include "delvane/model/dvEntities.h"

namespace {

QString columnTextAt(const dvEntity *table, const Variant &index)
{
    if (index.isEmpty() || index.isNull())
        return {};
    // A row found by key or position wins; only a text index that finds no row falls through to
    // stand for itself.
    if (const dvEntityItem *row = table ? table->Items()->Item(index) : nullptr)
        return row->Text();
    // A position names a row or nothing: it is never the text of a column.
    if (!index.isString())
        return {};
    try {
        return index.toString();
    } catch (const ComError &) {
        return {}; // an object or an array names no column
    }
}

} // namespace

dvRelationship::dvRelationship(dvRelationships *list, dvEntity *source, dvEntity *target)
    : m_list(list), m_source(source), m_target(target)
{
}

// After Remove has detached the join there is no list to ask, so the position reads -1.
int dvRelationship::Index() const { return m_list ? m_list->indexOf(this) : -1; }

int dvRelationship::kind() const
{
    if (m_itemData.isEmpty() || m_itemData.isNull())
        return 0;
    try {
        // Only the two low bits count: 6 gives 2, and 4 gives 0.
        return m_itemData.toLong() & 3;
    } catch (const ComError &) {
        return 0;
    }
}

QString dvRelationship::sourceColumnText() const { return columnTextAt(m_source, m_sourceItem); }
QString dvRelationship::targetColumnText() const { return columnTextAt(m_target, m_targetItem); }

void dvRelationship::notify(const QString &action)
{
    if (m_source && m_source->Entities())
        m_source->Entities()->notifyRelationship(action, this);
}

void dvRelationship::setSourceItemIndex(const Variant &v)
{
    m_sourceItem = v;
    // While the other side is unset the row is stored silently, so filling in a new join is
    // reported once, by whichever setter comes second.
    if (m_targetItem.isEmpty())
        return;
    emit Move(1);
    notify(QStringLiteral("relationshipchange"));
}

void dvRelationship::setTargetItemIndex(const Variant &v)
{
    m_targetItem = v;
    if (m_sourceItem.isEmpty())
        return;
    emit Move(1);
    notify(QStringLiteral("relationshipchange"));
}

void dvRelationship::setLeftIndicator(int v)
{
    m_leftIndicator = v;
    emit Move(4);
}

void dvRelationship::setRightIndicator(int v)
{
    m_rightIndicator = v;
    emit Move(4);
}

dvRelationships::dvRelationships(dvEntity *owner) : QObject(owner), m_owner(owner) {}

int dvRelationships::positionOf(const Variant &index)
{
    // Rejected before conversion, since toLong could turn a text such as "2" into a position.
    if (index.isString())
        throw ComError::standard(vbErr::InvalidProcedureCall);
    return index.toLong();
}

dvRelationship *dvRelationships::Add(dvEntity *Target)
{
    if (!m_owner->isOnDiagram() || !Target)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    auto *r = m_list.Add(new dvRelationship(this, m_owner, Target));
    m_owner->Entities()->notifyRelationship(QStringLiteral("relationshipadd"), r);
    return r;
}

void dvRelationships::Remove(const Variant &Index)
{
    if (!m_owner->isOnDiagram())
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    // Fetched before the removal, because afterwards the same position names the next join or
    // none.
    dvRelationship *r = Item(Index);
    m_list.Remove(positionOf(Index));
    r->detach();
    m_owner->Entities()->notifyRelationship(QStringLiteral("relationshipremove"), r);
}

bool dvRelationships::Exists(dvEntity *Entity1, dvEntity *Entity2, const Variant &Index1, const Variant &Index2) const
{
    if (!Entity1 || !Entity2)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    // Values compare as the platform compares them; Null never matches.
    auto same = [](const Variant &a, const Variant &b) {
        if (a.isNull() || b.isNull())
            return false;
        // A key and a position never match, even if both mean the same row: "1" is not 1.
        if (a.isString() != b.isString())
            return false;
        return a.equals(b);
    };
    // Each index stays with its table: a.x = b.y is b.y = a.x, but a.y = b.x is another condition,
    // which a join on two columns holds beside the first.
    auto search = [&](dvEntity *from, dvEntity *to, const Variant &fromIndex, const Variant &toIndex) {
        for (const dvRelationship *r : *from->Relationships())
            if (r->Target() == to && same(r->SourceItemIndex(), fromIndex) && same(r->TargetItemIndex(), toIndex))
                return true;
        return false;
    };
    // With a.x = b.y held by a, asking for (b, y) and (a, x) finds nothing in b's list; the second
    // search swaps tables and indexes together and finds it.
    return search(Entity1, Entity2, Index1, Index2) || search(Entity2, Entity1, Index2, Index1)
           || (Entity1 == Entity2 && search(Entity1, Entity1, Index2, Index1));
}
