// Loading the indexes of a table.
#include "generator/schema/Indexs.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnDetails.h"
#include "generator/schema/TableLoadScope.h"
#include "platform/com/ComError.h"

void Indexs::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    withTrail(QStringLiteral("Indexs.Load"), [&] {
        m_items.Clear();
        const TableLoadScope scope = TableLoadScope::single(ProjectName, Connection, TableName);
        ado::Recordset rows = KavoGenGetRecordSet(rowsSql(scope));
        for (; !rows.eof(); rows.moveNext())
            addRow(rows);
        rows.close();
        // The columns of all the table's indexes in one statement, handed to their indexes.
        ado::Recordset columns = KavoGenGetRecordSet(columnsSql(scope));
        for (; !columns.eof(); columns.moveNext())
            addColumnRow(columns);
        columns.close();
    });
}

QString Indexs::rowsSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("*"), QStringLiteral("tblIndex"), QStringLiteral("IndexName"));
}

QString Indexs::columnsSql(const TableLoadScope &scope)
{
    return scope.rowsSql(QStringLiteral("*"), QStringLiteral("tblIndexColumn"), QStringLiteral("IndexName, Sequence"));
}

void Indexs::addRow(const ado::Recordset &rows)
{
    const QString key = m_items.nextKey();
    auto index = std::make_shared<::Index>();
    index->setConnection(rows.field(QStringLiteral("Connection")));
    index->setTableName(rows.field(QStringLiteral("TableName")));
    index->setIndexName(rows.field(QStringLiteral("IndexName")));
    index->setPrimaryKey(rows.field(QStringLiteral("PrimaryKey")));
    index->setClustered(rows.field(QStringLiteral("Clustered")));
    index->setUnique(rows.field(QStringLiteral("Unique")));
    m_items.Add(std::move(index), key);
}

void Indexs::addColumnRow(const ado::Recordset &rows)
{
    const QString name = rows.field(QStringLiteral("IndexName")).toString();
    ::Index *owner = nullptr;
    for (const auto &each : m_items) {
        if (ColumnDetails::sameName(each->IndexName().toString(), name)) {
            owner = each.get();
            break;
        }
    }
    if (owner)
        owner->IndexColumns().AddCurrentRow(rows);
}

Index *Indexs::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("Indexs.Item"), [&] { return m_items.Item(Index); });
}

int Indexs::Count()
{
    return m_items.Count();
}
