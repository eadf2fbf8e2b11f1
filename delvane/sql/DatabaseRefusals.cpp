#include "delvane/sql/DatabaseRefusals.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/model/modDelvane.h"
#include "platform/ado/Catalog.h"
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

// Whether the table's box holds no column the database listed, only its "*" row.
bool holdsNoColumn(const dvEntity *table)
{
    for (int i = 1; i <= table->Items()->Count(); ++i)
        if (table->Items()->Item(Variant(i))->Key() != QLatin1String("*"))
            return false;
    return true;
}

// Why a connected table's box holds no column: the words after "names 2 as a column of X,". A
// table the database does not have is said so, with the tables whose names differ from it only in
// case: where the database tells them apart (PostgreSQL: a quoted "Genre" beside genre) the name
// given is another table's than the one the user may have meant. Empty where the catalog cannot be
// read.
QString noColumnReason(const dvDelvane *designer, const dvEntity *table)
{
    const QStringList parts = TableNameParts(designer, table->TagVariant().toString());
    if (parts.isEmpty())
        return {};
    const QString name = parts.last();
    const QString owner = parts.size() > 1 ? parts.first() : QString();
    QStringList twins;
    try {
        for (const ado::CatalogTable &listed : ado::Catalog(designer->Connection()).tables()) {
            if (!owner.isEmpty() && listed.schema.compare(owner, Qt::CaseInsensitive) != 0)
                continue;
            if (listed.name == name && (owner.isEmpty() || listed.schema == owner))
                return QStringLiteral("but the connected database lists no column of it.");
            if (listed.name.compare(name, Qt::CaseInsensitive) == 0 && !twins.contains(listed.name))
                twins << listed.name;
        }
    } catch (const ComError &) {
        return {};
    }
    const QString shown = parts.join(QLatin1Char('.'));
    QString reason = QStringLiteral("but the connected database has no table named %1, so none of its columns is known.").arg(shown);
    if (!twins.isEmpty())
        reason += QStringLiteral(" It has %1, whose name differs only in case: the database tells the names apart.")
                      .arg(twins.join(QStringLiteral(" and ")));
    return reason;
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
                // A box without columns on a connected designer: the table is not the database's,
                // or its columns are not listed; the words say which instead of blaming the column.
                QString reason = designer->Connection().isOpen() && holdsNoColumn(side) ? noColumnReason(designer, side)
                                                                                        : QString();
                if (reason.isEmpty())
                    reason = QStringLiteral("which has no such column.");
                return QStringLiteral("The change was not applied: the join of %1 and %2 names %3 as a column of %4, %5")
                    .arg(join->Source()->Caption(), join->Target()->Caption(), named, side->Caption(), reason);
            }
        }
    return {};
}
