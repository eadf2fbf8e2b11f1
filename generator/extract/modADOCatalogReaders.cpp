// The catalog-based table readers.
#include "generator/extract/modADOCatalogReaders.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StagingRows.h"
#include "generator/extract/modADOTables.h"
#include "generator/extract/modADOTypes.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

namespace modADO {

namespace {

// Copies the indexes, keys and columns a catalog reports for a table into staging tables, then
// corrects the staged columns from the provider's schema rowset. Indexes and foreign keys are
// staged as a parent row followed by numbered rows for their columns, tied to it by project, table
// and name. FixFieldDefinitions works on rows already staged, so ProcessColumn has to run before
// it for the same table. A key type code outside the three known ones keeps the text of the key
// before it.
QString keyTypeText(int type, const QString &before)
{
    switch (type) {
    case ado::adKeyPrimary: return QStringLiteral("Primary");
    case ado::adKeyForeign: return QStringLiteral("Foreign");
    case ado::adKeyUnique: return QStringLiteral("Unique");
    default: return before;
    }
}

} // namespace

void ProcessIndex(const QString &projectName, ado::Catalog &catalog, const ado::CatalogTable &table)
{
    withTrail(QStringLiteral("ADO.ProcessIndex"), [&] {
        StagingRows staging(QStringLiteral("tblWorkIndex"));
        for (const ado::CatalogIndex &index : catalog.indexes(table)) {
            // The name is what ties column rows to their index, so an index without one is passed
            // over with its columns.
            if (index.name.isEmpty())
                continue;
            staging.add({{"ProjectName", projectName},
                         {"TableName", table.name},
                         {"IndexName", index.name},
                         {"PrimaryKey", index.primaryKey},
                         {"Clustered", index.clustered},
                         {"Unique", index.unique}});
            ProcessIndexColumns(projectName, table, index);
        }
    });
}

void ProcessIndexColumns(const QString &projectName, const ado::CatalogTable &table, const ado::CatalogIndex &index)
{
    withTrail(QStringLiteral("ADO.ProcessIndexColumns"), [&] {
        StagingRows staging(QStringLiteral("tblWorkIndexColumn"));
        // Numbers the columns from 1 in the order the catalog gives them: an index on LastName and
        // FirstName gets 1 and 2. The count starts again for each index.
        qint32 sequence = 0;
        for (const QString &column : index.columns)
            staging.add({{"ProjectName", projectName},
                         {"TableName", table.name},
                         {"IndexName", index.name},
                         {"Sequence", ++sequence},
                         {"ColumnName", column}});
    });
}

void ProcessKey(const QString &projectName, ado::Catalog &catalog, const ado::CatalogTable &table)
{
    withTrail(QStringLiteral("ADO.ProcessKey"), [&] {
        StagingRows staging(QStringLiteral("tblWorkKey"));
        // Declared outside the loop so that it carries over: a key with an unknown type code after
        // a foreign key is staged as Foreign too, and its columns with it.
        QString type;
        for (const ado::CatalogKey &key : catalog.keys(table)) {
            type = keyTypeText(key.type, type);
            staging.add({{"ProjectName", projectName},
                         {"TableName", table.name},
                         {"KeyName", key.name},
                         {"RelatedTable", key.relatedTable},
                         {"Type", type}});
            // Only foreign keys get column rows here; primary and unique keys are staged by name
            // and type alone.
            if (type == QLatin1String("Foreign"))
                ProcessKeyColumn(projectName, table, key);
        }
    });
}

void ProcessKeyColumn(const QString &projectName, const ado::CatalogTable &table, const ado::CatalogKey &key)
{
    withTrail(QStringLiteral("ADO.ProcessKeyColumn"), [&] {
        StagingRows staging(QStringLiteral("tblWorkKeyColumn"));
        // Each row pairs a column with the one it refers to and repeats the related table. The
        // sequence keeps the pairs of a multi-column key in order.
        qint32 sequence = 0;
        for (const ado::CatalogColumn &column : key.columns)
            staging.add({{"ProjectName", projectName},
                         {"TableName", table.name},
                         {"KeyName", key.name},
                         {"Sequence", ++sequence},
                         {"ColumnName", column.name},
                         {"RelatedTable", key.relatedTable},
                         {"RelatedColumn", column.relatedColumn}});
    });
}

void ProcessColumn(ado::Connection &connection, const QString &projectName, ado::Catalog &catalog,
                   const ado::CatalogTable &table)
{
    withTrail(QStringLiteral("ADO.ProcessColumn"), [&] {
        const bool jet = isJet(connection);
        StagingRows staging(QStringLiteral("tblWorkColumn"));
        qint32 counter = 0;
        for (const ado::CatalogColumn &column : catalog.columns(table)) {
            // Counts catalog order from 1. For Jet this is provisional: the third column is staged
            // as 10003, above the usual ordinals, until FixFieldDefinitions puts in the position
            // the provider reports.
            ++counter;
            // Attributes is a set of bits, so each property is masked out on its own. The fixed
            // bit also helps DecodeDBType choose the type name.
            const bool fixed = (column.attributes & ado::adColFixed) != 0;
            const bool allowNull = (column.attributes & ado::adColNullable) != 0;
            staging.add({{"ProjectName", projectName},
                         {"TableName", table.name},
                         {"Sequence", jet ? counter + 10000 : counter},
                         {"ColumnName", column.name},
                         {"Type", DecodeDBType(column.type, fixed)},
                         {"Fixed", fixed},
                         {"AllowNull", allowNull},
                         {"DefinedSize", Variant(qint32(column.definedSize))},
                         {"NumericScale", column.numericScale},
                         {"Precision", column.precision}});
        }
    });
}

// Walks the schema rowset of one table, finds the staged row of each column and overwrites what
// the catalog reported less exactly. An empty owner leaves the schema unrestricted. The four Type
// corrections test different data types, so at most one applies to a column.
void FixFieldDefinitions(ado::Connection &connection, const QString &projectName, const QString &tableName,
                         const QString &owner)
{
    Q_UNUSED(projectName);
    withTrail(QStringLiteral("ADO.FixFieldDefinitions"), [&] {
        const bool jet = isJet(connection);
        const bool sqlServer = isSqlServer(connection);
        // Some drivers look for an unqualified name in the default schema only.
        ado::Recordset columns = connection.openSchema(
            ado::adSchemaColumns, {Variant(), owner.isEmpty() ? Variant() : Variant(owner), Variant(tableName)});
        for (; !columns.eof(); columns.moveNext()) {
            const QString columnName = rowset::text(columns, QStringLiteral("COLUMN_NAME"));
            const QString table = rowset::text(columns, QStringLiteral("TABLE_NAME"));
            // Some drivers read the name as a pattern in which an underscore matches any
            // character; the exact comparison drops the rows of other tables.
            if (table != tableName)
                continue;
            const QString flags = rowset::text(columns, QStringLiteral("COLUMN_FLAGS"));
            const qint32 ordinal = rowset::leadingNumber(columns, QStringLiteral("ORDINAL_POSITION"));
            const QString dataType = rowset::text(columns, QStringLiteral("DATA_TYPE"));
            const Variant datetimePrecision = columns.field(QStringLiteral("DATETIME_PRECISION"));
            const Variant numericPrecision = columns.field(QStringLiteral("NUMERIC_PRECISION"));

            // The names are bound values: a name holding a quote is looked up as it is.
            ado::Recordset staged = KavoGenGetRecordSet(
                {QStringLiteral("SELECT * From tblWorkColumn WHERE TableName = ? And ColumnName = ?"),
                 {table, columnName}});
            // Corrects only what is staged: a column the catalog did not report is not added here.
            if (staged.eof()) {
                staged.close();
                continue;
            }
            // An ordinal of 0 also stands for a Null position, so the provisional number is then
            // kept.
            if (jet && ordinal != 0)
                staged.setField(QStringLiteral("Sequence"), ordinal);
            // Needs a further look at the column through the connection, so it is limited to this
            // type on SQL Server.
            if (dataType == QLatin1String("131") && sqlServer)
                staged.setField(QStringLiteral("Type"), DecodeDecimalNumeric(connection, table, columnName));
            // The Null test has to be there because leadingNumber turns Null into 0, which would
            // make a column of unknown precision a smalldatetime.
            if (dataType == QLatin1String("135") && !datetimePrecision.isNull()
                && rowset::leadingNumber(datetimePrecision) == 0)
                staged.setField(QStringLiteral("Type"), QStringLiteral("smalldatetime"));
            // Null would count as 0 here too and pass the limit. A precision of 10 gives
            // smallmoney, while 19 leaves the type as staged.
            if (dataType == QLatin1String("6") && !numericPrecision.isNull()
                && rowset::leadingNumber(numericPrecision) <= 10)
                staged.setField(QStringLiteral("Type"), QStringLiteral("smallmoney"));
            // Tests a single bit, so other flags may be set beside it: 528, which is 512 + 16,
            // passes.
            if (dataType == QLatin1String("128") && (rowset::leadingNumber(flags) & 512) == 512)
                staged.setField(QStringLiteral("Type"), QStringLiteral("timestamp"));
            static const QStringList autoIncrementTypes = {QStringLiteral("3"), QStringLiteral("2"),
                                                           QStringLiteral("131"), QStringLiteral("17"),
                                                           QStringLiteral("20")};
            // Here the whole flags text must be "16", so a column with further flags does not
            // match. Computed columns are marked the same way whatever their type. The field is
            // only ever set to true here; otherwise the staged value stays.
            if ((autoIncrementTypes.contains(dataType) && flags == QLatin1String("16")) || rowset::computedColumn(columns))
                staged.setField(QStringLiteral("AutoIncrement"), true);
            // Writes the fields set above to the staged row in one go.
            staged.update();
            staged.close();
        }
    });
}

} // namespace modADO
