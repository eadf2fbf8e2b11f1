// Reading a key from its repository row, and rendering a table's foreign keys.
#include "generator/schema/Keys.h"

// Copies a repository row into a key and joins the blocks of the foreign keys. The row's Type
// becomes the key type that RenderXML filters on; the key's columns are not read here.
void KeyRows::read(Key &key, const ado::Recordset &rows)
{
    key.setConnection(rows.field(QStringLiteral("Connection")));
    key.setTableName(rows.field(QStringLiteral("TableName")));
    key.setKeyName(rows.field(QStringLiteral("KeyName")));
    key.setRelatedTable(rows.field(QStringLiteral("RelatedTable")));
    key.setKeyType(rows.field(QStringLiteral("Type")));
}

// A table without foreign keys gives an empty string.
QString Keys::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Keys.RenderXML"), [&] {
        QString out;
        for (const auto &key : *this)
            if (key->KeyType().toString() == QLatin1String("Foreign"))
                out += key->RenderXML(ProjectName);
        return out;
    });
}
