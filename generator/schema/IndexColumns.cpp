// Loading the columns of one index.
#include "generator/schema/IndexColumns.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/ComError.h"

void IndexColumns::Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                        const Variant &IndexName)
{
    withTrail(QStringLiteral("IndexColumns.Load"), [&] {
        m_items.Clear();
        ado::Recordset rows = KavoGenGetRecordSet(
            QStringLiteral("SELECT * FROM tblIndexColumn WHERE TableName = '") + SQLQuote(TableName)
            + QStringLiteral("' AND IndexName = '") + SQLQuote(IndexName) + QStringLiteral("' And [Connection] = '")
            + SQLQuote(Connection) + QStringLiteral("' And ProjectName = '") + SQLQuote(ProjectName)
            + QStringLiteral("'"));
        for (; !rows.eof(); rows.moveNext())
            AddCurrentRow(rows);
        rows.close();
    });
}

void IndexColumns::AddCurrentRow(const ado::Recordset &rows)
{
    auto column = std::make_shared<IndexColumn>();
    column->setConnection(rows.field(QStringLiteral("Connection")));
    column->setTableName(rows.field(QStringLiteral("TableName")));
    column->setIndexName(rows.field(QStringLiteral("IndexName")));
    column->setSequence(rows.field(QStringLiteral("Sequence")));
    column->setColumnName(rows.field(QStringLiteral("ColumnName")));
    m_items.Add(std::move(column), m_items.nextKey());
}

IndexColumn *IndexColumns::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("IndexColumns.Item"), [&] { return m_items.Item(Index); });
}

int IndexColumns::Count()
{
    return m_items.Count();
}
