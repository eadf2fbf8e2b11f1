// Reading an index column from its repository row.
#include "generator/schema/IndexColumns.h"

// Copies the current row's fields into the column without moving the recordset, so the caller must
// be on a row and do the advancing.
void IndexColumnRows::read(IndexColumn &column, const ado::Recordset &rows)
{
    column.setConnection(rows.field(QStringLiteral("Connection")));
    column.setTableName(rows.field(QStringLiteral("TableName")));
    column.setIndexName(rows.field(QStringLiteral("IndexName")));
    column.setSequence(rows.field(QStringLiteral("Sequence")));
    column.setColumnName(rows.field(QStringLiteral("ColumnName")));
}
