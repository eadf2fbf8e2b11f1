/*
 * Takes a snapshot of a query's settings and joins, works out what changed between two snapshots,
 * and puts that change on a designer or takes it off. The constructor pairs the joins of both
 * snapshots by position, and both undo and applyTo rely on that pairing to tell which kinds
 * changed. undo finds its joins by table caption, while applyTo looks for them by database table
 * name and in either direction, since it may face another reading of the query. Grouping and
 * syntax go through the open pane where there is one, else straight to the query.
 */
#include "delvane/sql/QuerySettings.h"

#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/SqlWriterGrouping.h"
#include "delvane/sql/dvSQLPane.h"

namespace {

// Column names match whatever their case, so "Qty" finds "qty" in a statement typed by hand.
bool sameColumn(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The kind seen from the other side of the join: every row of the target becomes every row of
// the source.
int reversedKind(int kind) { return ((kind & 1) << 1) | ((kind & 2) >> 1); }

// Bit 1 shows on the right end and bit 2 on the left, so kind 3 marks both ends. With unset the
// item data is left empty rather than 0, which is what kindUnset tests for.
void setKind(dvRelationship *join, int kind, bool unset = false)
{
    join->setRightIndicator(kind & 1 ? IndicatorImage : IndicatorNone);
    join->setLeftIndicator(kind & 2 ? IndicatorImage : IndicatorNone);
    join->setItemData(unset ? Variant() : Variant(kind));
}

bool kindUnset(const dvRelationship *join) { return join->ItemData().isEmpty(); }

void setGroupBy(dvDelvane *designer, bool on)
{
    // The grid pane fills its Group By cells; without one the query's grid keeps the setting.
    if (dvGridPane *grid = designer->GridPane())
        grid->applyGrouping(on);
    else
        setGroupingOfQuery(designer, on);
}

void setSyntax(dvDelvane *designer, int syntax)
{
    if (dvSQLPane *sql = designer->SQLPane())
        sql->setSQLSyntax(syntax);
    else
        designer->Sql()->SQLSyntax = syntax;
}

} // namespace

// Joins are listed table by table in the designer's order; two snapshots can be compared by index
// only while that order holds.
QuerySettings QuerySettings::of(const dvDelvane *designer)
{
    QuerySettings s;
    s.distinct = designer->DistinctRecords();
    s.top = designer->SelectTopRecords();
    s.groupBy = designer->GridPane() ? designer->GridPane()->ShowGroupBy() : designer->Grid()->ShowGroupBy();
    s.syntax = designer->Sql()->SQLSyntax;
    for (const dvEntity *table : *designer->Entities())
        for (const dvRelationship *j : *table->Relationships())
            s.joins.push_back({j->Source()->Caption(), j->Target()->Caption(), j->Source()->TagVariant().toString(),
                               j->Target()->TagVariant().toString(), j->sourceColumnText(),
                               j->targetColumnText(), j->kind(), kindUnset(j)});
    return s;
}

QuerySettingsChange::QuerySettingsChange(const QuerySettings &before, const QuerySettings &after)
    : m_before(before), m_after(after)
{
    // Different counts settle it at once, and the loop condition then keeps the index within both
    // lists.
    m_settingsOnly = before.joins.size() == after.joins.size();
    for (std::size_t i = 0; m_settingsOnly && i < before.joins.size(); ++i) {
        QuerySettings::Join a = before.joins[i];
        // The kind is levelled before comparing, so a join going from 0 to 2 still counts as the
        // same join, while another column or table does not.
        a.kind = after.joins[i].kind;
        m_settingsOnly = a == after.joins[i];
    }
}

void QuerySettingsChange::undo(dvDelvane *designer) const
{
    if (m_after.syntax != m_before.syntax)
        setSyntax(designer, m_before.syntax);
    if (m_after.distinct != m_before.distinct)
        designer->setDistinctRecords(m_before.distinct);
    if (m_after.top != m_before.top)
        designer->setSelectTopRecords(m_before.top);
    if (m_after.groupBy != m_before.groupBy)
        setGroupBy(designer, m_before.groupBy);
    // Without matching joins an index in one list says nothing about the other, so only the
    // settings above are put back.
    if (!m_settingsOnly)
        return;
    for (std::size_t i = 0; i < m_before.joins.size(); ++i) {
        const QuerySettings::Join &j = m_before.joins[i];
        // Equal kinds are skipped even if kindUnset differs, as in the join's own comparison.
        if (j.kind == m_after.joins[i].kind)
            continue;
        dvEntity *source = designer->Entities()->Item(Variant(j.sourceCaption));
        if (!source)
            continue;
        for (dvRelationship *join : *source->Relationships())
            if (join->Target()->Caption() == j.targetCaption && join->sourceColumnText() == j.sourceColumn
                && join->targetColumnText() == j.targetColumn)
                setKind(join, j.kind, j.kindUnset);
    }
}

bool QuerySettingsChange::applyTo(dvDelvane *designer) const
{
    // Each test compares the two snapshots, not the designer, so a setting the command left alone
    // keeps what the designer's query has now.
    if (m_after.syntax != m_before.syntax)
        setSyntax(designer, m_after.syntax);
    if (m_after.distinct != m_before.distinct)
        designer->setDistinctRecords(m_after.distinct);
    if (m_after.top != m_before.top)
        designer->setSelectTopRecords(m_after.top);
    // A statement read grouped already keeps its grouping; one whose aggregates or conditions on
    // the groups would lose their meaning without grouping keeps it too, and the change fails.
    bool groupingKept = false;
    // The grouping is read afresh here, because the current query may already have the wanted
    // value.
    if (m_after.groupBy != m_before.groupBy && QuerySettings::of(designer).groupBy != m_after.groupBy) {
        if (!m_after.groupBy && !designer->Grid()->groupingOffRefusal().isEmpty())
            groupingKept = true;
        else
            setGroupBy(designer, m_after.groupBy);
    }
    // The joins stay as they are in this case, though syntax, DISTINCT and the row limit have
    // already been set.
    if (groupingKept)
        return false;
    if (!m_settingsOnly)
        return false;
    bool applied = true;
    for (std::size_t i = 0; i < m_after.joins.size(); ++i) {
        const QuerySettings::Join &j = m_after.joins[i];
        if (j.kind == m_before.joins[i].kind)
            continue;
        // The one join of the same tables and columns in the statement read, either way round.
        dvRelationship *found = nullptr;
        bool reversed = false;
        int matches = 0;
        for (dvEntity *table : *designer->Entities()) {
            for (dvRelationship *join : *table->Relationships()) {
                const QString sourceTable = join->Source()->TagVariant().toString();
                const QString targetTable = join->Target()->TagVariant().toString();
                const QString sourceColumn = join->sourceColumnText();
                const QString targetColumn = join->targetColumnText();
                const bool same = SameTableName(designer, sourceTable, j.sourceTable) && SameTableName(designer, targetTable, j.targetTable)
                                  && sameColumn(sourceColumn, j.sourceColumn) && sameColumn(targetColumn, j.targetColumn);
                const bool turned = SameTableName(designer, sourceTable, j.targetTable) && SameTableName(designer, targetTable, j.sourceTable)
                                    && sameColumn(sourceColumn, j.targetColumn) && sameColumn(targetColumn, j.sourceColumn);
                // A table joined to itself on one column fits both ways; it counts once and is
                // taken as not reversed.
                if (same || turned) {
                    ++matches;
                    found = join;
                    reversed = !same;
                }
            }
        }
        // No match, or two or more, leaves the target unclear: this join is skipped and the rest
        // are still tried.
        if (matches != 1) {
            applied = false;
            continue;
        }
        // If Orders to Customers got kind 1 (every Customers row) and the join now runs from
        // Customers to Orders, it gets kind 2, which still keeps every Customers row.
        setKind(found, reversed ? reversedKind(j.kind) : j.kind);
    }
    return applied;
}
