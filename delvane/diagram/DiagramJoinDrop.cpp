#include "delvane/diagram/DiagramJoinDrop.h"

#include "delvane/sql/TypedStatementGate.h"
#include "delvane/model/dvDelvane.h"

namespace diagram {

QString columnDragText(const QString &caption, int position)
{
    return caption + QLatin1Char('.') + QString::number(position);
}

namespace {

// A row's key, or its position when it has none: what a join's row index holds.
Variant joinRowIndexOfDrop(const dvEntityItem *row, int position)
{
    return row->Key().isEmpty() ? Variant(position) : Variant(row->Key());
}

bool isAllColumnsRowOfDrop(const dvEntityItem *row) { return row->Text() == QLatin1String("*"); }

// The position (1-based) of the row showing `column`, 0 when the table has none.
int positionOfColumn(const dvEntity *table, const QString &column)
{
    int position = 0;
    for (const dvEntityItem *row : *table->Items()) {
        ++position;
        if (row->Text() == column)
            return position;
    }
    return 0;
}

} // namespace

dvRelationship *dropColumnOnTable(dvEntity *target, const QString &dragText, int targetPosition)
{
    if (!target || !target->isOnDiagram())
        return nullptr;
    QStringList parts = dragText.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        return nullptr;
    if (parts.size() == 3) // an owner-qualified caption holds one dot
        parts = {parts[0] + QLatin1Char('.') + parts[1], parts[2]};
    dvEntities *tables = target->Entities();
    dvEntity *source = tables->Item(Variant(parts[0]));
    if (!source || source == target)
        return nullptr;
    bool isNumber = false;
    const int sourcePosition = parts[1].toInt(&isNumber);
    if (!isNumber || sourcePosition < 1 || sourcePosition > source->Items()->Count())
        return nullptr;
    if (targetPosition < 1 || targetPosition > target->Items()->Count())
        return nullptr;
    const dvEntityItem *sourceRow = source->Items()->Item(Variant(sourcePosition));
    const dvEntityItem *targetRow = target->Items()->Item(Variant(targetPosition));
    // A join needs one column on each side: the "*" row stands for all of them.
    if (isAllColumnsRowOfDrop(sourceRow) || isAllColumnsRowOfDrop(targetRow))
        return nullptr;
    const Variant k1 = joinRowIndexOfDrop(sourceRow, sourcePosition);
    const Variant k2 = joinRowIndexOfDrop(targetRow, targetPosition);
    if (target->Relationships()->Exists(target, source, k2, k1))
        return nullptr;
    const QString sourceCaption = source->Caption(), targetCaption = target->Caption();
    const QString sourceColumn = sourceRow->Text(), targetColumn = targetRow->Text();
    dvDelvane *designer = tables->Delvane();
    switch (designer ? designer->typedStatementGate()->readFirst() : TypedStatementGate::Outcome::None) {
    case TypedStatementGate::Outcome::Refused:
        return nullptr;
    case TypedStatementGate::Outcome::Read: {
        // The tables were made anew from the statement typed into the SQL pane: the join goes
        // between the same columns of the tables of those names in it.
        dvEntity *sourceNow = tables->Item(Variant(sourceCaption));
        dvEntity *targetNow = tables->Item(Variant(targetCaption));
        const int from = sourceNow ? positionOfColumn(sourceNow, sourceColumn) : 0;
        const int to = targetNow ? positionOfColumn(targetNow, targetColumn) : 0;
        if (from == 0 || to == 0) {
            designer->typedStatementGate()->sayChangeNotApplied();
            return nullptr;
        }
        return dropColumnOnTable(targetNow, columnDragText(sourceCaption, from), to);
    }
    case TypedStatementGate::Outcome::None:
        break;
    }
    dvRelationship *join = source->Relationships()->Add(target);
    if (!join)
        return nullptr;
    join->setSourceItemIndex(k1);
    join->setTargetItemIndex(k2);
    if (dvDelvane *designer = tables->Delvane()) {
        int info = InfoRelationshipAdded;
        Variant parameters(static_cast<QObject *>(join));
        designer->RaiseInfo(info, parameters);
    }
    return join;
}

} // namespace diagram
