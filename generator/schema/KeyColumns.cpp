// Loading and rendering the columns of one key.
#include "generator/schema/KeyColumns.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/ComError.h"

void KeyColumns::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                      const Variant &KeyName)
{
    withTrail(QStringLiteral("KeyColumns.Load"), [&] {
        m_items.Clear();
        ado::Recordset rows = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblKeyColumn WHERE TableName = '") + SQLQuote(TableName)
            + QStringLiteral("' AND KeyName = '") + SQLQuote(KeyName) + QStringLiteral("' And [Connection] = '")
            + SQLQuote(Connection) + QStringLiteral("' And ProjectName = '") + SQLQuote(ProjectName)
            + QStringLiteral("'"));
        for (; !rows.eof(); rows.moveNext())
            AddCurrentRow(rows);
        rows.close();
    });
}

void KeyColumns::AddCurrentRow(const ado::Recordset &rows)
{
    auto column = std::make_shared<KeyColumn>();
    column->setConnection(rows.field(QStringLiteral("Connection")));
    column->setTableName(rows.field(QStringLiteral("TableName")));
    column->setKeyName(rows.field(QStringLiteral("KeyName")));
    column->setSequence(rows.field(QStringLiteral("Sequence")));
    column->setColumnName(rows.field(QStringLiteral("ColumnName")));
    column->setRelatedTable(rows.field(QStringLiteral("RelatedTable")));
    column->setRelatedColumn(rows.field(QStringLiteral("RelatedColumn")));
    m_items.Add(std::move(column), m_items.nextKey());
}

KeyColumn *KeyColumns::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("KeyColumns.Item"), [&] { return m_items.Item(Index); });
}

int KeyColumns::Count()
{
    return m_items.Count();
}

QString KeyColumns::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("KeyColumns.RenderXML"), [&] {
        QString out;
        for (const auto &column : m_items)
            out += column->RenderXML(ProjectName);
        return out;
    });
}
