// Loading the keys of a table and rendering its foreign keys.
#include "generator/schema/Keys.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnDetails.h"
#include "generator/schema/TableLoadScope.h"
#include "platform/com/ComError.h"

void Keys::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    withTrail(QStringLiteral("Keys.Load"), [&] {
        m_items.Clear();
        const TableLoadScope scope = TableLoadScope::single(ProjectName, Connection, TableName);
        ado::Recordset rows = KavoGenGetRecordSet(rowsSql(scope));
        for (; !rows.eof(); rows.moveNext())
            addRow(rows);
        rows.close();
        // The columns of all the table's keys in one statement, handed to their keys.
        ado::Recordset columns = KavoGenGetRecordSet(columnsSql(scope));
        for (; !columns.eof(); columns.moveNext())
            addColumnRow(columns);
        columns.close();
    });
}

QString Keys::rowsSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("*"), QStringLiteral("tblKey"), QStringLiteral("KeyName"));
}

QString Keys::columnsSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("*"), QStringLiteral("tblKeyColumn"), QStringLiteral("KeyName, Sequence"));
}

void Keys::addRow(const ado::Recordset &rows)
{
    const QString itemKey = m_items.nextKey();
    auto key = std::make_shared<Key>();
    key->setConnection(rows.field(QStringLiteral("Connection")));
    key->setTableName(rows.field(QStringLiteral("TableName")));
    key->setKeyName(rows.field(QStringLiteral("KeyName")));
    key->setRelatedTable(rows.field(QStringLiteral("RelatedTable")));
    key->setKeyType(rows.field(QStringLiteral("Type")));
    m_items.Add(std::move(key), itemKey);
}

void Keys::addColumnRow(const ado::Recordset &rows)
{
    const QString name = rows.field(QStringLiteral("KeyName")).toString();
    for (const auto &each : m_items) {
        if (ColumnDetails::sameName(each->KeyName().toString(), name)) {
            each->KeyColumns().AddCurrentRow(rows);
            return;
        }
    }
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
