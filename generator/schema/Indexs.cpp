// Reading an index from its repository row.
#include "generator/schema/Indexs.h"

// Copies the current row's values into the index without moving the recordset; the index's columns
// are left alone, since they come from tblIndexColumn.
void IndexRows::read(::Index &index, const ado::Recordset &rows)
{
    index.setConnection(rows.field(QStringLiteral("Connection")));
    index.setTableName(rows.field(QStringLiteral("TableName")));
    index.setIndexName(rows.field(QStringLiteral("IndexName")));
    index.setPrimaryKey(rows.field(QStringLiteral("PrimaryKey")));
    index.setClustered(rows.field(QStringLiteral("Clustered")));
    index.setUnique(rows.field(QStringLiteral("Unique")));
}
