// Loading the selected objects of a project.
#include "generator/schema/Tables.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/TableLoader.h"
#include "platform/com/ComError.h"

// Fills the collection with a project's selected rows and serves them by index. Loading has two
// stages: the row loop builds a Table per row, registers it with one TableLoader and stores it,
// then a single loader.load() runs for the whole batch. The collection is cleared first, so an
// error during a load leaves the earlier content gone.
void Tables::Load(const QString &ProjectName)
{
    withTrail(QStringLiteral("Tables.Load"), [&] {
        m_items.Clear();
        // All the selected objects load together, each kind of row read once for all of them.
        TableLoader loader(TableLoadScope::objects(
            ProjectName,
            {QStringLiteral("SELECT [Connection], TableName FROM tblTable WHERE ProjectName = ? AND Selected"),
             {ProjectName}}));
        ado::Recordset rows = KavoGenGetRecordSet(
            {QStringLiteral("SELECT * FROM tblTable Where ProjectName = ? And Selected ORDER BY TableName"),
             {ProjectName}});
        for (; !rows.eof(); rows.moveNext()) {
            const QString key = m_items.nextKey();
            auto table = std::make_shared<Table>();
            table->setConnection(rows.field(QStringLiteral("Connection")));
            table->setTableName(rows.field(QStringLiteral("TableName")).toString());
            table->setRootObject(rows.field(QStringLiteral("RootObject")));
            table->setQueryText(rows.field(QStringLiteral("QueryText")));
            // Registered before the next line moves the pointer away, which would leave table
            // empty and the dereference invalid.
            loader.add(*table, table->Connection(), table->QualifiedTableName());
            m_items.Add(std::move(table), key);
        }
        rows.close();
        // Runs once the loop has registered every table.
        loader.load();
    });
}

Table *Tables::Item(const Variant &Index)
{
    return withTrail(QStringLiteral("Tables.Item"), [&] { return m_items.Item(Index); });
}

int Tables::Count()
{
    return withTrail(QStringLiteral("Tables.Count"), [&] { return m_items.Count(); });
}
