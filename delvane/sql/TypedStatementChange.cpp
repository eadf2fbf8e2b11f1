// The gate carries a change made on the query shown over to the statement typed into the SQL pane
// and not read: settings alone, or tables and joins added; anything else is refused in words.
#include "delvane/sql/TypedStatementGate.h"

#include "delvane/model/QueryModelSnapshot.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/DatabaseRefusals.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace {

bool sameTableName(const QueryModelSnapshot::TableName &a, const QueryModelSnapshot::TableName &b)
{
    return a.caption == b.caption && a.table == b.table;
}

bool sameTableNameList(const QueryModelSnapshot &a, const QueryModelSnapshot &b)
{
    const auto x = a.tableNames(), y = b.tableNames();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameTableName);
}

// No table of the query shown is left: the query was cleared or another loaded in its place. A
// query that showed no table was never made anew by a change: an empty diagram beside a typed
// statement is that statement's query not yet read, and a command changes it.
bool madeAnew(const QueryModelSnapshot &shown, const QueryModelSnapshot &now)
{
    const auto before = shown.tableNames(), after = now.tableNames();
    if (before.empty())
        return false;
    for (const auto &t : before)
        for (const auto &u : after)
            if (t.caption == u.caption)
                return false;
    return true;
}

} // namespace

void TypedStatementGate::changeTypedStatement(bool settled)
{
    const QuerySettingsChange change(mShownSettings, QuerySettings::of(mDesigner));
    if (!mShownModel) {
        writeQuery(true);
        return;
    }
    const QueryModelSnapshot shown(*mShownModel);
    const QuerySettings shownSettings = mShownSettings;
    const QueryModelSnapshot now(mDesigner);
    const bool sameTables = sameTableNameList(shown, now);
    if (change.isEmpty() && sameTables && now.sameCellsAs(shown) && now.sameTablesAs(shown))
        return; // nothing the typed statement could take: it stays as typed
    if (madeAnew(shown, now)) {
        // The typed statement belonged to the query replaced: it goes with it, comments and all.
        writeQuery(false);
        return;
    }
    // The grouping rewrites every row's aggregate: a change of it is a change of settings alone.
    const bool settingsOnly =
        change.settingsOnly() && sameTables && (now.sameCellsAs(shown) || shownSettings.groupBy != QuerySettings::of(mDesigner).groupBy);
    // Tables and joins change inside the collections' own events (a table being added, its
    // columns not yet filled in): the query is put back and the statement read once the change
    // is complete, when the host's code has run to its end.
    if (!settingsOnly && !settled) {
        queueSettledChange();
        return;
    }
    dvSQLPane *sql = pane();
    const QString typed = sql->SQLStatement();
    // A join whose side names no column is refused as it stands, before the statement is read.
    if (const QString wrongJoin = joinColumnRefusal(mDesigner); !wrongJoin.isEmpty()) {
        putBackShownQuery(shown, shownSettings, &typed);
        refuse(wrongJoin);
        return;
    }
    QString refusal;
    {
        const QScopedValueRollback<bool> applying(mApplyingSettings, true);
        // The statement is read into the query the pane last showed, so a refusal leaves it whole.
        putBackShownQuery(shown, shownSettings, nullptr);
        try {
            sql->readTypedText();
        } catch (const ComError &e) {
            refuse(dvSQLPane::kTypedStatementUnreadable + e.description());
            return;
        }
        const QString refusedAsTyped = statementTheDatabaseRefuses(mDesigner);
        const bool groupedAsTyped = QuerySettings::of(mDesigner).groupBy;
        refusal = settingsOnly ? applySettingsToTypedText(change) : applyTablesToTypedText(shown, now);
        if (refusal.isEmpty()) {
            const QString refusedChanged = statementTheDatabaseRefuses(mDesigner);
            if (refusedChanged != refusedAsTyped)
                refusal = refusedChanged;
        }
        if (refusal.isEmpty() && !groupedAsTyped && QuerySettings::of(mDesigner).groupBy)
            refusal = groupingRefusedByDatabase();
        if (!refusal.isEmpty()) {
            putBackShownQuery(shown, shownSettings, &typed);
            refuse(refusal);
            return;
        }
    }
    writeQuery(true);
}

QString TypedStatementGate::applySettingsToTypedText(const QuerySettingsChange &change)
{
    return change.applyTo(mDesigner) ? QString() : dvSQLPane::kTypedStatementChangeRefused;
}

QString TypedStatementGate::applyTablesToTypedText(const QueryModelSnapshot &shown, const QueryModelSnapshot &changed)
{
    // Only tables and joins added are carried over; a table, join, tick or grid cell taken away or
    // changed has no one place in the typed statement to go to.
    const QString &changeRefused = dvSQLPane::kTypedStatementChangeRefused;
    const auto before = shown.tableNames(), after = changed.tableNames();
    const auto joinsBefore = shown.joinLinks(), joinsAfter = changed.joinLinks();
    const auto sameLink = [](const QueryModelSnapshot::JoinLink &a, const QueryModelSnapshot::JoinLink &b) {
        return a.source == b.source && a.target == b.target && a.sourceColumn == b.sourceColumn
               && a.targetColumn == b.targetColumn && a.kind == b.kind;
    };
    const auto holds = [](const auto &list, const auto &item, const auto &same) {
        return std::any_of(list.begin(), list.end(), [&](const auto &x) { return same(x, item); });
    };
    for (const auto &t : before)
        if (!holds(after, t, sameTableName))
            return changeRefused;
    for (const auto &j : joinsBefore)
        if (!holds(joinsAfter, j, sameLink))
            return changeRefused;
    if (!changed.sameCellsAs(shown))
        return changeRefused;

    // The tables added, under the captions the typed statement's query gives them.
    std::vector<std::pair<QString, QString>> captions;
    for (const auto &t : after) {
        if (holds(before, t, sameTableName))
            continue;
        dvEntity *added = mDesigner->AddTable(t.table);
        if (!added)
            return changeRefused;
        captions.emplace_back(t.caption, added->Caption());
    }
    // A table the query shown held: the typed statement's table of that caption, else its one
    // table of that name.
    const auto tableOf = [&](const QString &caption) -> dvEntity * {
        for (const auto &[from, to] : captions)
            if (from == caption)
                return mDesigner->Entities()->Item(Variant(to));
        if (dvEntity *same = mDesigner->Entities()->Item(Variant(caption)))
            return same;
        QString table;
        for (const auto &t : before)
            if (t.caption == caption)
                table = t.table;
        dvEntity *found = nullptr;
        for (dvEntity *e : *mDesigner->Entities()) {
            if (!SameTableName(mDesigner, e->TagVariant().toString(), table))
                continue;
            if (found)
                return nullptr;
            found = e;
        }
        return found;
    };
    for (const auto &j : joinsAfter) {
        if (holds(joinsBefore, j, sameLink))
            continue;
        dvEntity *source = tableOf(j.source);
        dvEntity *target = tableOf(j.target);
        if (j.sourceColumn.isEmpty() || j.targetColumn.isEmpty())
            return joinWithoutColumnsRefusal(j.source, j.target);
        dvEntityItem *sourceColumn = source ? source->Items()->Item(Variant(j.sourceColumn)) : nullptr;
        dvEntityItem *targetColumn = target ? target->Items()->Item(Variant(j.targetColumn)) : nullptr;
        if (!sourceColumn || !targetColumn)
            return changeRefused;
        dvRelationship *join = source->Relationships()->Add(target);
        join->setSourceItemIndex(Variant(sourceColumn->Index()));
        join->setTargetItemIndex(Variant(targetColumn->Index()));
        join->setRightIndicator(j.kind & 1 ? IndicatorImage : IndicatorNone);
        join->setLeftIndicator(j.kind & 2 ? IndicatorImage : IndicatorNone);
        join->setItemData(Variant(j.kind));
    }
    return {};
}
