// What a query window shows of its design: its tables, joins, grid cells and SQL text, for tests
// that compare a design before a save with the same query reopened.
#pragma once

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/frmDemo.h"

#include <QStringList>

struct QueryWindowDesign
{
    QStringList tables;
    int joins = 0;
    QStringList cells;
    QString sql;
    bool operator==(const QueryWindowDesign &) const = default;
};

// Each grid row's cells up to its last value, rows with no value left out: a loaded grid keeps a
// spare empty "Or..." column and empty rows to type into.
inline QueryWindowDesign queryWindowDesignOf(frmDemo *child)
{
    QueryWindowDesign design;
    dvDelvane *designer = child->designer();
    for (dvEntity *entity : *designer->Entities()) {
        design.tables << entity->Caption();
        design.joins += entity->Relationships()->Count();
    }
    const QueryGrid *grid = designer->Grid();
    for (int r = 1; r <= grid->RowCount(); ++r) {
        QStringList row;
        for (int c = 1; c <= grid->ColumnCount(); ++c)
            row << grid->Value(r, Variant(c)).toString();
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
        if (!row.isEmpty())
            design.cells << row.join(QLatin1Char('|'));
    }
    design.sql = qobject_cast<dvSQLPane *>(child->pane(2))->SQLStatement();
    return design;
}
