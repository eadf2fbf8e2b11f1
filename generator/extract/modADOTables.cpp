// Schema rowset readers of tables and views.
#include "generator/extract/modADOTables.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/CatalogRowsets.h"
#include "generator/core/OrderableColumns.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StagingRows.h"
#include "generator/extract/WorkColumnRows.h"
#include "generator/extract/modADOTypes.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Field.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/forms/UiHelpers.h"

#include <QHash>

namespace modADO {

namespace {

// The conditions that pick one object's rows of a staging table.
RepositoryStatement objectConditions(const QString &projectName, const QString &connectionName,
                                     const QString &qualified)
{
    // Starts with a blank so that it can follow a table name directly, and callers append further
    // AND conditions. The names go through boundValue instead of being pasted into the text, so a
    // quote in a name cannot break the statement.
    return QStringLiteral(" WHERE ProjectName = ") + boundValue(projectName) + QStringLiteral(" AND [Connection] = ")
           + boundValue(connectionName) + QStringLiteral(" AND TableName = ") + boundValue(qualified);
}

// The type names for which ProcessColumnOS accepts the flags value 16 as a sign of auto-increment.
// The comparison is case-sensitive, so it relies on the lower-case names used here.
bool isAutoIncrementType(const QString &name)
{
    static const QStringList names = {QStringLiteral("tinyint"), QStringLiteral("bigint"),
                                      QStringLiteral("smallint"), QStringLiteral("numeric"),
                                      QStringLiteral("decimal"), QStringLiteral("int")};
    return names.contains(name);
}

// Returns the next sequence number, so a counter that starts at 0 gives 1 for the first row. At
// 2147483647 it throws the Visual Basic overflow error instead of wrapping round.
qint32 nextCount(qint32 counter)
{
    if (counter == 2147483647)
        throw ComError::standard(vbErr::Overflow);
    return counter + 1;
}

} // namespace

// Staged rows and the look-ups in objectConditions both take their table name from here. If the
// two were built differently, existing rows would not be found and would be staged again.
QString qualifiedName(const QString &owner, const QString &name)
{
    return QualifiedObjectName(owner, name);
}

// Decided from the connection string alone, without a query to the database.
bool isJet(const ado::Connection &connection)
{
    return ado::providerKindOf(connection.connectionString()) == ado::ProviderKind::JetOleDb;
}

bool isSqlServer(const ado::Connection &connection)
{
    return ado::providerKindOf(connection.connectionString()) == ado::ProviderKind::SqlServerOleDb;
}

// Stages one row for each row of the columns rowset. The type name is settled in stages: decoded
// from the type number, refined by the rules, then on SQL Server split into decimal or numeric.
// The auto-increment test comes after that because it depends on the final name.
void ProcessColumnOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                     const QString &owner, const QString &tableName)
{
    ado::Connection &connection = catalog.connection();
    withTrail(QStringLiteral("ADO.ProcessColumnOS"), [&] {
        const bool jet = isJet(connection);
        const bool sqlServer = isSqlServer(connection);
        // The extra query is made for Jet only; elsewhere the name stays empty and auto-increment
        // is told from the column flags.
        const QString autoIncrementColumn = jet ? AccessAutoIncrementField(connection, tableName) : QString();
        const QString qualified = qualifiedName(owner, tableName);
        // Fetched once for the whole table and then asked for each column by its exact name.
        const QSet<QString> orderable = orderableColumns(connection, owner, tableName);
        ado::Recordset columns = catalog.columns(owner, tableName);
        WorkColumnRows staging(projectName, connectionName, qualified);
        qint32 counter = 0;
        for (; !columns.eof(); columns.moveNext()) {
            counter = nextCount(counter);
            const QString columnName = rowset::text(columns, QStringLiteral("COLUMN_NAME"));
            const qint32 ordinal = rowset::leadingNumber(columns, QStringLiteral("ORDINAL_POSITION"));
            const Variant flags = columns.field(QStringLiteral("COLUMN_FLAGS"));
            // Bit 16 of the flags marks a fixed-length column. Flags of 24 (16 + 8) have it and
            // give true; flags of 104 (64 + 32 + 8) do not and give false.
            const bool fixed = (rowset::leadingNumber(flags) & 16) != 0;
            const Variant dataType = columns.field(QStringLiteral("DATA_TYPE"));
            const bool allowNull = rowset::flag(columns, QStringLiteral("IS_NULLABLE"));
            const Variant reportedLength = columns.field(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
            // A driver's "no total" length (a negative number) is no size at all.
            const Variant length = !reportedLength.isNull() && !reportedLength.isEmpty() && reportedLength.toDouble() < 0
                                       ? Variant::null()
                                       : reportedLength;
            const Variant precision = columns.field(QStringLiteral("NUMERIC_PRECISION"));
            const Variant scale = columns.field(QStringLiteral("NUMERIC_SCALE"));

            bool autoIncrement = jet && columnName == autoIncrementColumn;
            // The fixed flag goes into the decoding because the type number alone does not settle
            // the name.
            QString name = DecodeDBType(rowset::leadingNumber(dataType), fixed);
            name = refineTypeName(name,
                                  {dataType, length, columns.field(QStringLiteral("DATETIME_PRECISION")), precision,
                                   flags},
                                  AllTypeRules);
            // Type 131 is reported for decimal and numeric alike, so the server is asked which of
            // the two the column was declared as.
            if (sqlServer && rowset::text(dataType) == QLatin1String("131"))
                name = DecodeDecimalNumeric(connection, tableName, columnName);
            // Compares the whole flags value, not just the bit: 16 alone passes, while 24, which
            // is also fixed-length, does not. The type test keeps out other fixed-length columns
            // with the same flags, such as character ones.
            if (rowset::text(flags) == QLatin1String("16") && isAutoIncrementType(name))
                autoIncrement = true;
            // The database fills a computed column as it fills an auto-increment one: the
            // generated code shows its value and never writes it.
            if (rowset::computedColumn(columns))
                autoIncrement = true;

            // Jet's own ordinal is used where it gives one; otherwise the row's position counts. A
            // third row with ordinal 5 is staged as 5 on Jet and as 3 elsewhere, and a Jet row
            // with ordinal 0 is staged as 3.
            staging.add({.sequence = jet && ordinal != 0 ? ordinal : counter,
                         .autoIncrement = autoIncrement,
                         .columnName = columnName,
                         .type = name,
                         .fixed = fixed,
                         .allowNull = allowNull,
                         .definedSize = length,
                         .numericScale = scale,
                         .precision = precision,
                         .orderable = orderable.contains(columnName)});
        }
    });
    DoEvents();
}

// Stages the indexes and their columns from one rowset that has a row for each index column. The
// result tells whether any of those rows belonged to the primary key.
bool ProcessIndexColumnsOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                           const QString &owner, const QString &tableName)
{
    const bool result = withTrail(QStringLiteral("ADO.ProcessIndexColumnsOS"), [&] {
        bool hasPrimaryKey = false;
        ado::Recordset indexes = catalog.indexes(owner, tableName);
        // A first row without an index name means there is no index to stage, so the table is left
        // without rows and reported as having no primary key.
        if (!indexes.eof() && indexes.field(QStringLiteral("INDEX_NAME")).isNull())
            return false;
        const QString qualified = qualifiedName(owner, tableName);
        StagingRows staging(QStringLiteral("tblWorkIndexColumn"));
        for (; !indexes.eof(); indexes.moveNext()) {
            const QString indexName = rowset::text(indexes, QStringLiteral("INDEX_NAME"));
            const QString columnName = rowset::text(indexes, QStringLiteral("COLUMN_NAME"));
            // The position comes from the rowset, not from a counter, since the rows of several
            // indexes follow one another in the same loop.
            const qint32 ordinal = rowset::leadingNumber(indexes, QStringLiteral("ORDINAL_POSITION"));
            const bool primaryKey = rowset::flag(indexes, QStringLiteral("PRIMARY_KEY"));
            const bool clustered = rowset::flag(indexes, QStringLiteral("Clustered"));
            const bool unique = rowset::flag(indexes, QStringLiteral("Unique"));
            // Once set it stays set, whatever indexes follow.
            if (primaryKey)
                hasPrimaryKey = true;
            // Called for each column, so an index over three columns comes here three times;
            // ProcessIndexOS sees to it that only one tblWorkIndex row results.
            ProcessIndexOS(catalog, projectName, connectionName, owner, tableName, indexName, primaryKey,
                           clustered, unique);
            staging.add({{"ProjectName", projectName},
                         {"Connection", connectionName},
                         {"TableName", qualified},
                         {"IndexName", indexName},
                         {"Sequence", ordinal},
                         {"ColumnName", columnName}});
        }
        return hasPrimaryKey;
    });
    DoEvents();
    return result;
}

// The look-up form: searches tblWorkIndex for the index and adds it only when it is not there, so
// repeated calls for the same index do no harm.
void ProcessIndexOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                    const QString &owner, const QString &tableName, const QString &indexName, bool primaryKey,
                    bool clustered, bool unique)
{
    // The work is done in the generator's staging tables; the user's connection serves only to
    // give this overload the same form as the other readers.
    Q_UNUSED(connection);
    withTrail(QStringLiteral("ADO.ProcessIndexOS"), [&] {
        const QString qualified = qualifiedName(owner, tableName);
        ado::Recordset rows = KavoGenGetRecordSet(QStringLiteral("Select * from tblWorkIndex")
                                                  + objectConditions(projectName, connectionName, qualified)
                                                  + QStringLiteral(" AND IndexName = ") + boundValue(indexName));
        if (rows.eof()) {
            rows.addNew();
            rows.setField(QStringLiteral("ProjectName"), projectName);
            rows.setField(QStringLiteral("Connection"), connectionName);
            rows.setField(QStringLiteral("TableName"), qualified);
            rows.setField(QStringLiteral("IndexName"), indexName);
            rows.setField(QStringLiteral("Clustered"), clustered);
            rows.setField(QStringLiteral("Unique"), unique);
            rows.setField(QStringLiteral("PrimaryKey"), primaryKey);
            rows.update();
        } else if (rowset::flag(rows, QStringLiteral("PrimaryKey")) != primaryKey) {
            // For an index already staged only the primary-key flag is brought up to date.
            // Clustered and Unique keep the values of the first call.
            rows.setField(QStringLiteral("PrimaryKey"), primaryKey);
            rows.update();
        }
        rows.close();
    });
    DoEvents();
}

// Stages the primary key as one tblWorkKey row, through ProcessKeyOS, and one tblWorkKeyColumn row
// for each key column. The columns are numbered from 1 in the order the rowset gives them.
void ProcessPrimaryKeyColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName)
{
    withTrail(QStringLiteral("ADO.ProcessPrimaryKeyColumnsOS"), [&] {
        ado::Recordset keys = catalog.primaryKeys(owner, tableName);
        const QString qualified = qualifiedName(owner, tableName);
        StagingRows staging(QStringLiteral("tblWorkKeyColumn"));
        qint32 counter = 0;
        // Declared outside the loop so that a name once found, or the substitute, holds for the
        // rows after it.
        QString keyName;
        for (; !keys.eof(); keys.moveNext()) {
            counter = nextCount(counter);
            try {
                keyName = rowset::text(keys, QStringLiteral("PK_NAME"));
            } catch (const ComError &) {
                // A rowset without the key's name: the name stays as it was.
            }
            // Where the rowset has no PK_NAME, the first row sets "Unknown" and later rows keep
            // it, so all columns of the key stay under one name.
            if (keyName.isEmpty())
                keyName = QStringLiteral("Unknown");
            const QString columnName = rowset::text(keys, QStringLiteral("COLUMN_NAME"));
            // Repeated for each column, but the values stay the same, so the key is staged once. A
            // primary key refers to no table, hence the empty related table and owner.
            ProcessKeyOS(catalog, projectName, connectionName, owner, tableName, keyName, QString(),
                         QStringLiteral("Primary"), QString());
            staging.add({{"ProjectName", projectName},
                         {"Connection", connectionName},
                         {"TableName", qualified},
                         {"KeyName", keyName},
                         {"Sequence", counter},
                         {"ColumnName", columnName},
                         {"RelatedTable", Variant::null()},
                         {"RelatedColumn", Variant::null()}});
        }
    });
    DoEvents();
}

// Reads the keys of other tables that refer to this one. They are staged under the table referred
// to, and the table that holds the key becomes the related one: the reverse of how the
// catalog-based readers stage a foreign key.
void ProcessForeignKeyColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName)
{
    try {
        withTrail(QStringLiteral("ADO.ProcessForeignKeyColumnsOS"), [&] {
            ado::Recordset keys = catalog.foreignKeysTo(owner, tableName);
            const QString qualified = qualifiedName(owner, tableName);
            StagingRows staging(QStringLiteral("tblWorkKeyColumn"));
            // Each key numbers its own column pairs from 1.
            QHash<QString, qint32> counters;
            for (; !keys.eof(); keys.moveNext()) {
                const QString keyName = rowset::text(keys, QStringLiteral("FK_NAME"));
                // The PK side of the rowset belongs to this table and the FK side to the table
                // holding the key, so ColumnName takes the former and RelatedColumn the latter.
                const QString column = rowset::text(keys, QStringLiteral("PK_COLUMN_NAME"));
                const QString relatedTable = rowset::text(keys, QStringLiteral("FK_TABLE_NAME"));
                const QString relatedColumn = rowset::text(keys, QStringLiteral("FK_COLUMN_NAME"));
                // Without a schema column in the rowset, the related table is taken to have the
                // same owner as this one.
                const QString relatedOwner = keys.fields().contains(QStringLiteral("FK_TABLE_SCHEMA"))
                                                 ? rowset::text(keys, QStringLiteral("FK_TABLE_SCHEMA"))
                                                 : owner;
                // The first use of a key name inserts a count of 0. Rows of keys A, B, A are
                // therefore numbered 1, 1, 2. The reference is good only until the next insertion
                // into the hash, so it must not be kept beyond this row.
                qint32 &counter = counters[keyName];
                counter = nextCount(counter);
                ProcessKeyOS(catalog, projectName, connectionName, owner, tableName, keyName, relatedTable,
                             QStringLiteral("Foreign"), relatedOwner);
                // The column row holds the related table's bare name; its owner goes only into the
                // tblWorkKey row written by ProcessKeyOS.
                staging.add({{"ProjectName", projectName},
                             {"Connection", connectionName},
                             {"TableName", qualified},
                             {"KeyName", keyName},
                             {"Sequence", counter},
                             {"ColumnName", column},
                             {"RelatedTable", relatedTable},
                             {"RelatedColumn", relatedColumn}});
            }
        });
    } catch (const ComError &e) {
        // A provider that cannot list foreign keys simply stages none; every other error is passed
        // on.
        if (e.number() != ado::adoErr::NotCapable)
            throw;
    }
    DoEvents();
}

// The look-up form for keys: adds the key if it is missing, and otherwise rewrites it only when
// its related table or type has changed.
void ProcessKeyOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                  const QString &owner, const QString &tableName, const QString &keyName,
                  const QString &relatedTable, const QString &keyType, const QString &relatedOwner)
{
    Q_UNUSED(connection);
    Q_UNUSED(owner);
    withTrail(QStringLiteral("ADO.ProcessKeyOS"), [&] {
        const QString qualified = qualifiedName(owner, tableName);
        // An empty related table stays empty, so that a primary key does not get a name made of an
        // owner alone.
        const QString related = relatedTable.isEmpty() ? relatedTable : qualifiedName(relatedOwner, relatedTable);
        ado::Recordset rows = KavoGenGetRecordSet(QStringLiteral("Select * from tblWorkKey")
                                                  + objectConditions(projectName, connectionName, qualified)
                                                  + QStringLiteral(" AND KeyName = ") + boundValue(keyName));
        if (rows.eof()) {
            rows.addNew();
            rows.setField(QStringLiteral("ProjectName"), projectName);
            rows.setField(QStringLiteral("Connection"), connectionName);
            rows.setField(QStringLiteral("TableName"), qualified);
            rows.setField(QStringLiteral("KeyName"), keyName);
        }
        // A row just added is in edit mode and must be written even if its empty fields happen to
        // equal the new values; without this test such a row would not be saved.
        if (rows.editMode() == ado::adEditAdd || rowset::text(rows, QStringLiteral("RelatedTable")) != related
            || rowset::text(rows, QStringLiteral("Type")) != keyType) {
            rows.setField(QStringLiteral("RelatedTable"), related);
            rows.setField(QStringLiteral("Type"), keyType);
            rows.update();
        }
        rows.close();
    });
    DoEvents();
}

// Stages the primary key as an index, from the primary-key rowset instead of the index rowset. It
// looks up each row first and so can follow ProcessIndexColumnsOS; in the reverse order that
// method would add its column rows without such a look-up and could double them.
void ProcessPrimaryKeyIndexColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                     const QString &connectionName, const QString &owner,
                                     const QString &tableName)
{
    withTrail(QStringLiteral("ADO.ProcessPrimaryKeyIndexColumnsOS"), [&] {
        ado::Recordset keys = catalog.primaryKeys(owner, tableName);
        const QString qualified = qualifiedName(owner, tableName);
        qint32 counter = 0;
        for (; !keys.eof(); keys.moveNext()) {
            counter = nextCount(counter);
            QString keyName = rowset::text(keys, QStringLiteral("PK_NAME"));
            // The same substitute as in ProcessPrimaryKeyColumnsOS, so an unnamed key and its
            // index share one name.
            if (keyName.isEmpty())
                keyName = QStringLiteral("Unknown");
            const QString columnName = rowset::text(keys, QStringLiteral("COLUMN_NAME"));
            // The three flags are primary key, clustered and unique. They are written in full only
            // for an index not staged yet; one already there keeps its Clustered and Unique
            // values.
            ProcessIndexOS(catalog, projectName, connectionName, owner, tableName, keyName, true, true, true);
            // Looks for the index's row at this position, whatever column it names. The counter
            // can go into the text directly because it is a plain integer.
            ado::Recordset rows = KavoGenGetRecordSet(QStringLiteral("Select * from tblWorkIndexColumn")
                                                      + objectConditions(projectName, connectionName, qualified)
                                                      + QStringLiteral(" AND IndexName = ") + boundValue(keyName)
                                                      + QStringLiteral(" AND Sequence = ") + QString::number(counter));
            // A position that is already staged is left untouched, even if it holds another column
            // name.
            if (rows.eof()) {
                rows.addNew();
                rows.setField(QStringLiteral("ProjectName"), projectName);
                rows.setField(QStringLiteral("Connection"), connectionName);
                rows.setField(QStringLiteral("TableName"), qualified);
                rows.setField(QStringLiteral("IndexName"), keyName);
                rows.setField(QStringLiteral("Sequence"), counter);
                rows.setField(QStringLiteral("ColumnName"), columnName);
                rows.update();
                DoEvents();
            }
            rows.close();
            DoEvents();
        }
    });
}

// Finds the auto-increment column by opening the table and asking each field. Returns an empty
// name when there is no such column.
QString AccessAutoIncrementField(ado::Connection &connection, const QString &tableName)
{
    try {
        // The condition is never true, so no rows are fetched; the field descriptions are all that
        // is needed.
        const QString statement = QStringLiteral("SELECT * FROM ")
                                  + connection.provider().quoteIdentifier(tableName)
                                  + QStringLiteral(" WHERE 1 = 0");
        ado::Recordset rows;
        rows.open(statement, connection, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdText);
        QString found;
        const ado::Fields fields = rows.fields();
        // The loop does not stop at a match, so if several fields had the property, the last one
        // would be returned.
        for (int i = 0; i < fields.count(); ++i)
            if (rowset::flag(fields.item(i).property(QStringLiteral("ISAUTOINCREMENT"))))
                found = fields.item(i).name();
        rows.close();
        return found;
    } catch (const ComError &) {
        // A table that cannot be opened counts as having no auto-increment column, so
        // ProcessColumnOS still stages its columns.
        return QString();
    }
}

namespace {

// Within a pass, an index or key row (`memberName` of the table `qualified`, in `stagingTable`)
// the pass has not staged yet is added by `add` without a look-up, one it staged with the same
// `values` is left as it is; the rest, and every row of a table the pass does not stage, goes
// through the look-up `lookUp`.
template <typename Add, typename LookUp>
void stageTableMemberOS(CatalogRowsets &catalog, const QString &stagingTable, const QString &connectionName,
                        const QString &qualified, const QString &memberName, const QString &values, Add add,
                        LookUp lookUp)
{
    // Outside such a pass nothing is remembered in the catalog, so the staging table itself has to
    // be searched every time.
    if (!catalog.stagesRows()) {
        lookUp();
        return;
    }
    // For an index over three columns, the first call finds nothing and adds the row; the second
    // and third find the same `values` and do nothing.
    const QString *found = catalog.stagedRow(stagingTable, connectionName, qualified, memberName);
    if (!found)
        add();
    else if (*found != values)
        lookUp();
    // Recorded only after the row has been written. If `add` or `lookUp` throws, the pass does not
    // remember a row that may not be there.
    catalog.stageRow(stagingTable, connectionName, qualified, memberName, values);
}

} // namespace

// The form used with catalog rowsets: chooses between adding the row at once and the look-up form
// above, by what the pass remembers about this index.
void ProcessIndexOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                    const QString &owner, const QString &tableName, const QString &indexName, bool primaryKey,
                    bool clustered, bool unique)
{
    const QString qualified = qualifiedName(owner, tableName);
    // The remembered value is the primary-key flag alone, because that is the only field the
    // look-up form changes on an existing row. A field added to that update must be added here
    // too, or its changes would be skipped.
    stageTableMemberOS(
        catalog, QStringLiteral("tblWorkIndex"), connectionName, qualified, indexName,
        primaryKey ? QStringLiteral("1") : QStringLiteral("0"),
        [&] {
            withTrail(QStringLiteral("ADO.ProcessIndexOS"), [&] {
                // The fields must match those the look-up form sets on a new row, since either way
                // may create it.
                StagingRows(QStringLiteral("tblWorkIndex"))
                    .add({{"ProjectName", projectName},
                          {"Connection", connectionName},
                          {"TableName", qualified},
                          {"IndexName", indexName},
                          {"Clustered", clustered},
                          {"Unique", unique},
                          {"PrimaryKey", primaryKey}});
            });
        },
        [&] {
            ProcessIndexOS(catalog.connection(), projectName, connectionName, owner, tableName, indexName,
                           primaryKey, clustered, unique);
        });
}

// The keys' counterpart of the method above; what it remembers is the related table together with
// the key type, the two fields the look-up form may rewrite.
void ProcessKeyOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                  const QString &owner, const QString &tableName, const QString &keyName,
                  const QString &relatedTable, const QString &keyType, const QString &relatedOwner)
{
    const QString qualified = qualifiedName(owner, tableName);
    // Built just as in the look-up form, so that both ways store the same text.
    const QString related = relatedTable.isEmpty() ? relatedTable : qualifiedName(relatedOwner, relatedTable);
    // The zero character keeps the two parts apart: without it "ab" with "c" and "a" with "bc"
    // would both read "abc" and a change would go unnoticed.
    stageTableMemberOS(
        catalog, QStringLiteral("tblWorkKey"), connectionName, qualified, keyName, related + QChar(0) + keyType,
        [&] {
            withTrail(QStringLiteral("ADO.ProcessKeyOS"), [&] {
                StagingRows(QStringLiteral("tblWorkKey"))
                    .add({{"ProjectName", projectName},
                          {"Connection", connectionName},
                          {"TableName", qualified},
                          {"KeyName", keyName},
                          {"RelatedTable", related},
                          {"Type", keyType}});
            });
        },
        [&] {
            // Passes the bare related table and its owner, not `related`: the look-up form
            // qualifies the name itself and would otherwise add the owner twice.
            ProcessKeyOS(catalog.connection(), projectName, connectionName, owner, tableName, keyName, relatedTable,
                         keyType, relatedOwner);
        });
}

// The readers for one table read alone.
void ProcessColumnOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                     const QString &owner, const QString &tableName)
{
    // The rowsets are made for this one call and dropped at its end, so nothing read or remembered
    // here carries over to the next table.
    CatalogRowsets catalog(connection, false);
    ProcessColumnOS(catalog, projectName, connectionName, owner, tableName);
}

bool ProcessIndexColumnsOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                           const QString &owner, const QString &tableName)
{
    CatalogRowsets catalog(connection, false);
    // Passes on whether a primary-key index was among those staged.
    return ProcessIndexColumnsOS(catalog, projectName, connectionName, owner, tableName);
}

void ProcessPrimaryKeyColumnsOS(ado::Connection &connection, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName)
{
    CatalogRowsets catalog(connection, false);
    ProcessPrimaryKeyColumnsOS(catalog, projectName, connectionName, owner, tableName);
}

void ProcessForeignKeyColumnsOS(ado::Connection &connection, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName)
{
    CatalogRowsets catalog(connection, false);
    ProcessForeignKeyColumnsOS(catalog, projectName, connectionName, owner, tableName);
}

void ProcessPrimaryKeyIndexColumnsOS(ado::Connection &connection, const QString &projectName,
                                     const QString &connectionName, const QString &owner,
                                     const QString &tableName)
{
    CatalogRowsets catalog(connection, false);
    ProcessPrimaryKeyIndexColumnsOS(catalog, projectName, connectionName, owner, tableName);
}

} // namespace modADO
