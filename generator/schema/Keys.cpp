// Loading the keys of a table and rendering its foreign keys.
#include "generator/schema/Keys.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnDetails.h"
#include "platform/com/ComError.h"

void Keys::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    withTrail(QStringLiteral("Keys.Load"), [&] {
        m_items.Clear();
        ado::Recordset rows = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblKey WHERE TableName = '") + SQLQuote(TableName)
            + QStringLiteral("' And [Connection] = '") + SQLQuote(Connection) + QStringLiteral("' And ProjectName = '")
            + SQLQuote(ProjectName) + QStringLiteral("'"));
        for (; !rows.eof(); rows.moveNext()) {
            const QString itemKey = m_items.nextKey();
            auto key = std::make_shared<Key>();
            key->setConnection(rows.field(QStringLiteral("Connection")));
            key->setTableName(rows.field(QStringLiteral("TableName")));
            key->setKeyName(rows.field(QStringLiteral("KeyName")));
            key->setRelatedTable(rows.field(QStringLiteral("RelatedTable")));
            key->setKeyType(rows.field(QStringLiteral("Type")));
            m_items.Add(std::move(key), itemKey);
        }
        rows.close();

        // The columns of all the table's keys in one statement, handed to their keys.
        ado::Recordset columns = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblKeyColumn WHERE TableName = '") + SQLQuote(TableName)
            + QStringLiteral("' AND [Connection] = '") + SQLQuote(Connection) + QStringLiteral("' And ProjectName = '")
            + SQLQuote(ProjectName) + QStringLiteral("' ORDER BY KeyName, Sequence"));
        Key *owner = nullptr;
        for (; !columns.eof(); columns.moveNext()) {
            const QString name = columns.field(QStringLiteral("KeyName")).toString();
            if (!owner || !ColumnDetails::sameName(owner->KeyName().toString(), name)) {
                owner = nullptr;
                for (const auto &each : m_items) {
                    if (ColumnDetails::sameName(each->KeyName().toString(), name)) {
                        owner = each.get();
                        break;
                    }
                }
            }
            if (owner)
                owner->KeyColumns().AddCurrentRow(columns);
        }
        columns.close();
    });
}

Key *Keys::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("Keys.Item"), [&] { return m_items.Item(Index); });
}

int Keys::Count()
{
    return m_items.Count();
}

QString Keys::RenderXML(const QString &ProjectName)
{
    return withTrail(QStringLiteral("Keys.RenderXML"), [&] {
        QString out;
        for (const auto &key : m_items)
            if (key->KeyType().toString() == QLatin1String("Foreign"))
                out += key->RenderXML(ProjectName);
        return out;
    });
}
