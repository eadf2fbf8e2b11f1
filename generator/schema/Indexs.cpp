// Loading the indexes of a table.
#include "generator/schema/Indexs.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnDetails.h"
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
            m_items.Add(std::move(index), key);
        }
        rows.close();

        // The columns of all the table's indexes in one statement, handed to their indexes.
        ado::Recordset columns = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblIndexColumn WHERE TableName = '") + SQLQuote(TableName)
            + QStringLiteral("' AND [Connection] = '") + SQLQuote(Connection) + QStringLiteral("' And ProjectName = '")
            + SQLQuote(ProjectName) + QStringLiteral("' ORDER BY IndexName, Sequence"));
        ::Index *owner = nullptr;
        for (; !columns.eof(); columns.moveNext()) {
            const QString name = columns.field(QStringLiteral("IndexName")).toString();
            if (!owner || !ColumnDetails::sameName(owner->IndexName().toString(), name)) {
                owner = nullptr;
                for (const auto &each : m_items) {
                    if (ColumnDetails::sameName(each->IndexName().toString(), name)) {
                        owner = each.get();
                        break;
                    }
                }
            }
            if (owner)
                owner->IndexColumns().AddCurrentRow(columns);
        }
        columns.close();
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
