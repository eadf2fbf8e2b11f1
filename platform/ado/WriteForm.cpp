// The form of a row's change or delete, one decision per engine.
#include "platform/ado/WriteForm.h"

#include "platform/ado/MariadbPlanDialogue.h"
#include "platform/ado/ResultWritePlan.h"

#include <algorithm>

namespace ado {

namespace {

bool allDigits(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// PostgreSQL: a table's oid (its identity) in the row's condition reaches its rows alone. (A view's
// rows have no table's oid: its identity is asked apart.)
WriteForm postgresForm(const ResultWritePlan &plan, const QString &identity, bool byKey)
{
    WriteForm form;
    if (plan.view || !allDigits(identity))
        return form;
    form.first.identity = WriteStep::Identity::TableOid;
    // A partitioned table's rows are stored in its partitions, a parent's read with the tables
    // inheriting from it in those too, at any depth.
    form.identityTerm =
        plan.partitioned ? QStringLiteral(" AND tableoid IN (SELECT relid FROM pg_catalog.pg_partition_tree(") + identity
                               + QStringLiteral("))")
        : !plan.inheritors.isEmpty()
            ? QStringLiteral(" AND tableoid IN (WITH RECURSIVE d(oid) AS (SELECT ") + identity
                  + QStringLiteral("::oid UNION SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN d ON "
                                   "i.inhparent = d.oid) SELECT oid FROM d)")
            : QStringLiteral(" AND tableoid = ") + identity;
    // A row found by the table's whole primary key: one statement reaches one row at most, writes it
    // and returns it as stored (a trigger's changes, a new key, included); outside a transaction of
    // the user's it needs none of its own. A table whose rules rewrite the write runs what they make
    // of it, which may reach other rows, and a parent's key finds a row of each table inheriting from
    // it too: such a write is guarded, and read back after.
    if (!byKey || plan.rules || !plan.inheritors.isEmpty())
        return form;
    WriteStep placeFirst;
    placeFirst.identity = WriteStep::Identity::TableOid;
    placeFirst.reach = WriteStep::Reach::PlaceFirst;
    placeFirst.guard = WriteStep::Guard::OneRowAtMost;
    placeFirst.returning = true;
    form.first = placeFirst;
    if (!allDigits(plan.keyIndex))
        return form;
    // While the index that keeps the key unique row by row still exists, the key finds one row at
    // most: the statement asks that with its condition rather than finding the row's place first,
    // which costs the database a subquery and a second scan. The index is looked up by its oid once
    // per statement, through the catalogue's cache (pg_table_is_visible answers NULL for an oid that
    // names no relation). One dropped since the rows were read (REINDEX CONCURRENTLY, the key
    // dropped and added), which the statement cannot tell from a key that no longer holds, lets the
    // statement reach no row: the row is then looked for with its place found first.
    form.first.reach = WriteStep::Reach::KeyIndex;
    form.keyIndexTerm =
        QStringLiteral(" AND pg_catalog.pg_table_is_visible(") + plan.keyIndex + QStringLiteral("::oid) IS NOT NULL");
    form.fallbacks.push_back({WriteOutcome::NoRow, placeFirst});
    return form;
}

// MariaDB: the statement reaches a row only where the table is still the one the rows were read
// from (its identity asked inside it); the identity is asked apart only where it reaches none, to
// say why. A table told by the second it was made has its identity asked apart.
WriteForm mariadbForm(const ResultWritePlan &plan, const ColumnInfo &place, const QString &identity, bool byKey)
{
    WriteForm form;
    form.identityTerm = mariadbIdentityCondition(place, identity, form.identityParameters);
    if (form.identityTerm.isEmpty())
        return form;
    form.first.identity = WriteStep::Identity::InStatement;
    // A row found by the table's whole primary key, which an unchanged InnoDB table id proves still
    // the key (so the statement reaches one row at most), on a table that changes no other row with
    // it (no trigger, no key of its own that cascades): outside a transaction the statement is the
    // whole write. A write it refuses then has nothing to undo: it reached no row, or the row kept
    // its values.
    if (byKey && mariadbIdentityKeepsKey(identity) && plan.othersMayChange.isEmpty())
        form.first.guard = WriteStep::Guard::OutsideTransaction;
    // Where the session may not ask the identity's question, or the identity changed with the table
    // rebuilt in place (OPTIMIZE, an ALTER TABLE that copies it, one that changes its key), which
    // its identity alone does not tell from a new table: the identity is asked apart, in a
    // transaction that undoes a change of several rows (a key dropped in the rebuild no longer
    // finds one row alone).
    const WriteStep apart{};
    form.fallbacks.push_back({WriteOutcome::IdentityNotAsked, apart});
    form.fallbacks.push_back({WriteOutcome::IdentityChanged, apart});
    return form;
}

WriteForm sqliteForm()
{
    WriteForm form;
    form.first.identity = WriteStep::Identity::After;
    return form;
}

} // namespace

std::optional<WriteStep> WriteForm::fallbackAfter(WriteOutcome outcome)
{
    const auto found =
        std::find_if(fallbacks.begin(), fallbacks.end(), [outcome](const Fallback &f) { return f.when == outcome; });
    if (found == fallbacks.end())
        return std::nullopt;
    const WriteStep step = found->then;
    fallbacks.erase(found);
    return step;
}

bool WriteForm::hasFallback(WriteOutcome outcome) const
{
    return std::any_of(fallbacks.begin(), fallbacks.end(), [outcome](const Fallback &f) { return f.when == outcome; });
}

WriteForm decideWriteForm(const ResultWritePlan &plan, WriteEngine engine, const ColumnInfo &place,
                          const QString &identity, bool byKey)
{
    switch (engine) {
    case WriteEngine::PostgreSQL: return postgresForm(plan, identity, byKey);
    case WriteEngine::MariaDB: return mariadbForm(plan, place, identity, byKey);
    case WriteEngine::SqliteNative:
    case WriteEngine::SqliteOdbc: return sqliteForm();
    case WriteEngine::Other: break;
    }
    return WriteForm();
}

} // namespace ado
