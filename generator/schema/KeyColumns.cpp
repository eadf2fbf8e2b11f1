// Reading a key column from its repository row, and rendering the columns of a key.
#include "generator/schema/KeyColumns.h"

// Copies one repository row into a key column and joins the rendered columns of a key. PartColumns
// calls read for each row it adds, and RenderXML later walks the same items in collection order.
void KeyColumnRows::read(KeyColumn &column, const ado::Recordset &rows)
{
    column.setConnection(rows.field(QStringLiteral("Connection")));
    column.setTableName(rows.field(QStringLiteral("TableName")));
    column.setKeyName(rows.field(QStringLiteral("KeyName")));
    column.setSequence(rows.field(QStringLiteral("Sequence")));
    column.setColumnName(rows.field(QStringLiteral("ColumnName")));
    column.setRelatedTable(rows.field(QStringLiteral("RelatedTable")));
    column.setRelatedColumn(rows.field(QStringLiteral("RelatedColumn")));
}

// An empty collection gives an empty string; the surrounding ForeignKeyColumns lines are written
// by Key::RenderXML.
QString KeyColumns::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("KeyColumns.RenderXML"), [&] {
        QString out;
        for (const auto &column : *this)
            out += column->RenderXML(ProjectName);
        return out;
    });
}
