#include "delvane/sql/DatabaseRefusals.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "platform/com/ComError.h"

namespace {

QString fullJoinRefusal(const dvDelvane *designer)
{
    // MariaDB and MySQL have no FULL OUTER JOIN: a join keeping every row of both tables fails.
    if (designer->Database() != ado::DatabaseKind::MariaDB)
        return {};
    for (const dvEntity *table : *designer->Entities())
        for (const dvRelationship *join : *table->Relationships()) {
            if (join->kind() == 3)
                return QStringLiteral("The change was not applied: the connected database has no FULL OUTER JOIN, so the join "
                                      "of %1 and %2 cannot keep every row of both tables.")
                    .arg(join->Source()->Caption(), join->Target()->Caption());
        }
    return {};
}

bool isOutput(const QueryGrid *grid, int row)
{
    const Variant output = grid->Value(row, Variant(QStringLiteral("output")));
    try {
        return !output.isEmpty() && !output.isNull() && output.toBool();
    } catch (const ComError &) {
        return false;
    }
}

bool isSorted(const QueryGrid *grid, int row)
{
    const Variant order = grid->Value(row, Variant(QStringLiteral("sort_order")));
    return !grid->text(row, QStringLiteral("sort_type")).isEmpty() && !order.isEmpty() && order.isNumeric()
           && order.toDouble() >= 1;
}

// The same expression: the same table, column and aggregate.
bool sameItem(const QueryGrid *grid, int a, int b)
{
    for (const char *key : {"table", "column", "group_by"})
        if (grid->text(a, QLatin1String(key)).compare(grid->text(b, QLatin1String(key)), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

QString distinctOrderRefusal(const dvDelvane *designer)
{
    // PostgreSQL sorts the rows of a SELECT DISTINCT only by what the select list holds.
    if (designer->Database() != ado::DatabaseKind::PostgreSQL || !designer->DistinctRecords())
        return {};
    const QueryGrid *grid = designer->Grid();
    for (int r = 1; r <= grid->RowCount(); ++r) {
        if (grid->text(r, QStringLiteral("column")).isEmpty() || !isSorted(grid, r) || isOutput(grid, r))
            continue;
        bool listed = false;
        for (int o = 1; o <= grid->RowCount() && !listed; ++o)
            listed = o != r && isOutput(grid, o) && sameItem(grid, r, o);
        if (listed)
            continue;
        QString column = grid->text(r, QStringLiteral("column"));
        if (!grid->text(r, QStringLiteral("table")).isEmpty())
            column = grid->text(r, QStringLiteral("table")) + QLatin1Char('.') + column;
        return QStringLiteral("The change was not applied: with DISTINCT the connected database sorts only by what the "
                              "query lists, and %1 is sorted but not listed.")
            .arg(column);
    }
    return {};
}

} // namespace

QString statementTheDatabaseRefuses(const dvDelvane *designer)
{
    if (!designer)
        return {};
    QString refusal = fullJoinRefusal(designer);
    if (refusal.isEmpty())
        refusal = distinctOrderRefusal(designer);
    return refusal;
}

QString joinWithoutColumnsRefusal(const QString &source, const QString &target)
{
    return QStringLiteral("The change was not applied: the join of %1 and %2 names no pair of columns, and the designer "
                          "joins two tables only on a pair of columns.")
        .arg(source, target);
}

QString joinWithoutColumnsRefusal(const dvDelvane *designer)
{
    if (!designer)
        return {};
    for (const dvEntity *table : *designer->Entities())
        for (const dvRelationship *join : *table->Relationships())
            if (!join->hasColumns())
                return joinWithoutColumnsRefusal(join->Source()->Caption(), join->Target()->Caption());
    return {};
}

namespace {

// Whether a join side's item, given by its key or its 1-based position, is a column of the table.
bool namesColumnOf(const dvEntity *table, const Variant &index)
{
    if (index.isObject() || index.isArray())
        return false;
    const dvEntityItem *row = nullptr;
    try {
        row = table->Items()->Item(index);
    } catch (const ComError &) {
        return false;
    }
    if (row)
        return row->Key() != QLatin1String("*");
    // A position names a row or nothing; a name stands for itself only where the table's columns
    // are not known.
    if (!index.isString())
        return false;
    return index.toString() != QLatin1String("*") && table->Items()->Count() == 0;
}

} // namespace

QString joinColumnRefusal(const dvDelvane *designer)
{
    if (!designer)
        return {};
    for (const dvEntity *table : *designer->Entities())
        for (const dvRelationship *join : *table->Relationships()) {
            if (!join->hasColumns())
                continue;
            for (const auto &[side, index] : {std::pair{join->Source(), join->SourceItemIndex()},
                                              std::pair{join->Target(), join->TargetItemIndex()}}) {
                if (namesColumnOf(side, index))
                    continue;
                QString named;
                try {
                    named = index.toString();
                } catch (const ComError &) {
                    named = QStringLiteral("an object");
                }
                return QStringLiteral("The change was not applied: the join of %1 and %2 names %3 as a column of %4, "
                                      "which has no such column.")
                    .arg(join->Source()->Caption(), join->Target()->Caption(), named, side->Caption());
            }
        }
    return {};
}
