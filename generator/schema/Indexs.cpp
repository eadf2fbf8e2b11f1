// Loading the indexes of a table.
#include "generator/schema/Indexs.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/ComError.h"

void Indexs::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
{
    withTrail(QStringLiteral("Indexs.Load"), [&] {
        m_items.Clear();
        ado::Recordset rows = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblIndex WHERE TableName = '") + SQLQuote(TableName)
            + QStringLiteral("' AND [Connection] = '") + SQLQuote(Connection) + QStringLiteral("' And ProjectName = '")
            + SQLQuote(ProjectName) + QStringLiteral("'"));
        for (; !rows.eof(); rows.moveNext()) {
            const QString key = m_items.nextKey();
            auto index = std::make_shared<::Index>();
            index->setConnection(rows.field(QStringLiteral("Connection")));
            index->setTableName(rows.field(QStringLiteral("TableName")));
            index->setIndexName(rows.field(QStringLiteral("IndexName")));
            index->setPrimaryKey(rows.field(QStringLiteral("PrimaryKey")));
            index->setClustered(rows.field(QStringLiteral("Clustered")));
            index->setUnique(rows.field(QStringLiteral("Unique")));
            index->Load(ProjectName, index->Connection(), index->TableName(), index->IndexName());
            m_items.Add(std::move(index), key);
        }
        rows.close();
    });
}

Index *Indexs::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("Indexs.Item"), [&] { return m_items.Item(Index); });
}

int Indexs::Count()
{
    return m_items.Count();
}
