// The table readers over scripted Jet, SQL Server and generic providers: what each rowset row
// becomes in the staging tables.
#include "generator/extract/modADOTables.h"

#include "tests/generator/extract/ExtractionFixture.h"
#include "tests/generator/extract/ScriptedProvider.h"

using namespace modADO;

namespace {

// Checks what the table readers write to the staging tables for columns, keys and indexes. Each
// test adds rowset rows to the scripted database, connects with a string that names a provider,
// calls a reader and compares the staged rows as text joined by bars. The provider part of the
// string matters, since the same rows are numbered differently for Jet than for others. Staged
// rows stay until deleted, so a test that reads twice clears the tables in between or counts on
// what is already there.
SchemaRow column(const QString &schema, const QString &table, const QString &name, int ordinal, int type, int flags,
                 const Variant &length = Variant::null(), const Variant &precision = Variant::null(),
                 const Variant &scale = Variant::null(), bool nullable = true)
{
    // An empty schema is stored as Null, as for a database that has no schemas.
    return {{"TABLE_SCHEMA", schema.isEmpty() ? Variant::null() : Variant(schema)},
            {"TABLE_NAME", table},
            {"COLUMN_NAME", name},
            {"ORDINAL_POSITION", ordinal},
            {"DATA_TYPE", type},
            {"COLUMN_FLAGS", flags},
            {"IS_NULLABLE", nullable},
            {"CHARACTER_MAXIMUM_LENGTH", length},
            {"NUMERIC_PRECISION", precision},
            {"NUMERIC_SCALE", scale},
            {"DATETIME_PRECISION", Variant::null()}};
}

} // namespace

class Readers : public ExtractionTest
{
protected:
    std::shared_ptr<ScriptedDatabase> db = std::make_shared<ScriptedDatabase>();
    // Connections made here share one database, so a test can read the same rows through different
    // provider strings.
    ado::Connection connect(const QString &connectionString) { return scriptedConnection(connectionString, db); }
};

TEST_F(Readers, ColumnsOfJetFollowOrdinalsAndTheCatalogsAutoIncrementColumn)
{
    // The rows are added out of ordinal order to tell ordinals from rowset order. Name has ordinal
    // 2 and is staged as 2 for Jet, though it is added first.
    db->add(ado::adSchemaColumns, column("", "Orders", "Name", 2, 130, 0x68, 50));
    // The flags 0x5a contain the bit 0x10, while 0x68 and 0xe8 do not, which is why ID alone is
    // expected to be Fixed.
    db->add(ado::adSchemaColumns, column("", "Orders", "ID", 1, 3, 0x5a));
    // Ordinal 0 is not used as a sequence: Notes is expected as 3, which here is both its place in
    // the rowset and one past the highest ordinal.
    db->add(ado::adSchemaColumns, column("", "Orders", "Notes", 0, 130, 0xe8, 0));
    db->onRun = [](const QString &text, ado::CommandTypeEnum, const QList<ado::Parameter> &) {
        // The condition 1 = 0 matches no row, so the query returns column descriptions without
        // reading data.
        EXPECT_EQ(text, "SELECT * FROM [Orders] WHERE 1 = 0");
        ScriptedRows rows;
        rows.columns << resultColumn("Name", ado::adVarWChar, 50) << resultColumn("ID", ado::adInteger);
        // The last column added is ID. This flag is what makes it AutoIncrement for Jet; the same
        // rowset row gives False for the other providers below.
        rows.columns.last().autoIncrement = true;
        return rows;
    };
    ado::Connection jet = connect("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb");
    ProcessColumnOS(jet, project, "Access", "", "Orders");
    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, Type, [AutoIncrement], Fixed, AllowNull, DefinedSize"
                   " FROM tblWorkColumn ORDER BY ColumnName"),
              QStringList({"Orders|1|ID|int|True|True|True|<null>", "Orders|2|Name|nvarchar|False|False|True|50",
                           "Orders|3|Notes|ntext|False|False|True|0"}));

    // Any other provider numbers the columns in rowset order, also where Jet's provider name
    // stands elsewhere in its string (a file named after it).
    for (const char *text : {"Provider=Other;Data Source=x", "Provider=MSDASQL;DBQ=Microsoft.Jet.OLEDB.4.0.mdb"}) {
        SCOPED_TRACE(text);
        // Clears what the previous pass staged, since the query below reads the whole table.
        run("DELETE FROM tblWorkColumn");
        ado::Connection other = connect(QString::fromLatin1(text));
        ProcessColumnOS(other, project, "Access", "", "Orders");
        // Name is 1 and ID is 2 here, against ordinals 2 and 1.
        EXPECT_EQ(rows("SELECT ColumnName, Sequence, [AutoIncrement] FROM tblWorkColumn ORDER BY Sequence"),
                  QStringList({"Name|1|False", "ID|2|False", "Notes|3|False"}));
    }
}

TEST_F(Readers, AutoIncrementNeedsFlagsExactly16AndANumberType)
{
    // Column a meets both conditions, with flags 16 and an integer type. Column b has 20, which is
    // 16 + 4, and fails on the extra bit.
    db->add(ado::adSchemaColumns, column("dbo", "T", "a", 1, 3, 16));
    db->add(ado::adSchemaColumns, column("dbo", "T", "b", 2, 3, 20));
    // The flags fit, but 72 is a uniqueidentifier and not a number, so the result is False.
    db->add(ado::adSchemaColumns, column("dbo", "T", "c", 3, 72, 16));
    db->add(ado::adSchemaColumns, column("dbo", "T", "d", 4, 20, 16));
    // The added 512 marks a row version: the name becomes timestamp, and the flags are no longer
    // exactly 16.
    db->add(ado::adSchemaColumns, column("dbo", "T", "e", 5, 128, 16 + 512, 8));
    db->add(ado::adSchemaColumns, column("dbo", "T", "f", 6, 131, 16, Variant::null(), 18, 2));
    // A table of the same name in another schema. If the reader did not restrict by schema, a row
    // for z would show up in the result.
    db->add(ado::adSchemaColumns, column("other", "T", "z", 1, 3, 16));
    db->onRun = [](const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &parameters) {
        ScriptedRows rows;
        rows.columns << resultColumn("xtype", ado::adUnsignedTinyInt);
        // Type 131 alone does not tell decimal from numeric, so the reader asks the database. 106
        // stands for decimal and 108 for numeric; answering 106 for "f" alone shows that the
        // column name is the first parameter.
        rows.rows << QList<Variant>{Variant(parameters[0].value().toString() == "f" ? 106 : 108)};
        return rows;
    };
    ado::Connection sqlServer = connect("Provider=SQLOLEDB;Data Source=x");
    ProcessColumnOS(sqlServer, project, "Sql", "dbo", "T");
    EXPECT_EQ(rows("SELECT TableName, ColumnName, Type, NativeType, [AutoIncrement] FROM tblWorkColumn ORDER BY Sequence"),
              QStringList({"dbo.T|a|int|int|True", "dbo.T|b|int|int|False", "dbo.T|c|uniqueidentifier|uniqueidentifier|False",
                           "dbo.T|d|bigint|bigint|True", "dbo.T|e|timestamp|timestamp|False",
                           "dbo.T|f|decimal|decimal|True"}));
    // Precision and scale pass from the rowset into the staging table unchanged.
    EXPECT_EQ(rows("SELECT Precision, NumericScale FROM tblWorkColumn WHERE ColumnName = 'f'"), QStringList({"18|2"}));
}

TEST_F(Readers, KeysAreStoredUnderTheReferencedTableWithTheReferencingTablesOwnSchema)
{
    db->add(ado::adSchemaPrimaryKeys, {{"TABLE_SCHEMA", "dbo"}, {"TABLE_NAME", "Orders"}, {"COLUMN_NAME", "ID"},
                                       {"PK_NAME", "PK_Orders"}});
    // The referenced side is fixed to dbo.Orders, so the rows differ in the referencing table, the
    // key name and the column pair.
    auto fk = [](const char *schema, const char *table, const char *name, const char *pkColumn, const char *fkColumn) {
        return SchemaRow{{"PK_TABLE_SCHEMA", "dbo"},  {"PK_TABLE_NAME", "Orders"}, {"PK_COLUMN_NAME", pkColumn},
                         {"FK_TABLE_SCHEMA", schema}, {"FK_TABLE_NAME", table},     {"FK_COLUMN_NAME", fkColumn},
                         {"FK_NAME", name}};
    };
    // Two rows with one key name describe a single key over two column pairs. They should give one
    // row in tblWorkKey and two in tblWorkKeyColumn, with sequences 1 and 2.
    db->add(ado::adSchemaForeignKeys, fk("sales", "Lines", "FK_Lines", "ID", "OrderID"));
    db->add(ado::adSchemaForeignKeys, fk("sales", "Lines", "FK_Lines", "Region", "OrderRegion"));
    db->add(ado::adSchemaForeignKeys, fk("dbo", "Notes", "FK_Notes", "ID", "OrderID"));
    ado::Connection c = connect("Provider=Other");
    ProcessPrimaryKeyColumnsOS(c, project, "Sql", "dbo", "Orders");
    ProcessForeignKeyColumnsOS(c, project, "Sql", "dbo", "Orders");
    // The related table carries its own schema here, as in "sales.Lines", not the dbo of the
    // referenced table. For a primary key it is an empty string.
    EXPECT_EQ(rows("SELECT TableName, KeyName, RelatedTable, Type FROM tblWorkKey ORDER BY KeyName"),
              QStringList({"dbo.Orders|FK_Lines|sales.Lines|Foreign", "dbo.Orders|FK_Notes|dbo.Notes|Foreign",
                           "dbo.Orders|PK_Orders||Primary"}));
    // In this table the related name has no schema, so it is "Lines", and the primary key has Null
    // in both related fields.
    EXPECT_EQ(rows("SELECT KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn FROM tblWorkKeyColumn"
                   " ORDER BY KeyName, Sequence"),
              QStringList({"FK_Lines|1|ID|Lines|OrderID", "FK_Lines|2|Region|Lines|OrderRegion",
                           "FK_Notes|1|ID|Notes|OrderID", "PK_Orders|1|ID|<null>|<null>"}));

    // A provider without a foreign-keys rowset stages none and does not fail.
    db->schemas.remove(ado::adSchemaForeignKeys);
    EXPECT_NO_THROW(ProcessForeignKeyColumnsOS(c, project, "Sql", "dbo", "Orders"));
}

TEST_F(Readers, IndexesAndThePrimaryKeyFallback)
{
    // The rows have no schema column. That fits the empty schema passed to the readers; a
    // restriction to a named schema would drop them.
    auto index = [](const char *name, const char *column, int ordinal, bool pk, bool unique) {
        return SchemaRow{{"TABLE_NAME", "T"}, {"INDEX_NAME", name},   {"COLUMN_NAME", column},
                         {"ORDINAL_POSITION", ordinal}, {"PRIMARY_KEY", pk}, {"UNIQUE", unique},
                         {"CLUSTERED", false}};
    };
    db->add(ado::adSchemaIndexes, index("IX_AB", "A", 1, false, true));
    // The second row of IX_AB says not unique, but the index is expected as unique: its first row
    // decides.
    db->add(ado::adSchemaIndexes, index("IX_AB", "B", 2, false, false));
    // Gives the primary keys an empty rowset, so that the fallback sees no key instead of an
    // error.
    db->supports(ado::adSchemaPrimaryKeys);
    ado::Connection c = connect("Provider=Other");
    // The result is false although rows are staged, so it does not tell whether anything was
    // written. No index here is a primary key.
    EXPECT_FALSE(ProcessIndexColumnsOS(c, project, "Db", "", "T"));
    EXPECT_EQ(rows("SELECT IndexName, PrimaryKey, [Unique] FROM tblWorkIndex"), QStringList({"IX_AB|False|True"}));
    EXPECT_EQ(rows("SELECT IndexName, Sequence, ColumnName FROM tblWorkIndexColumn ORDER BY Sequence"),
              QStringList({"IX_AB|1|A", "IX_AB|2|B"}));

    // No primary key at all: the fallback writes nothing.
    ProcessPrimaryKeyIndexColumnsOS(c, project, "Db", "", "T");
    // The one index counted is IX_AB from the first call.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblWorkIndex"), 1);

    // A primary key the indexes do not show becomes an index, once however often it is read.
    db->add(ado::adSchemaPrimaryKeys, {{"TABLE_NAME", "T"}, {"COLUMN_NAME", "A"}, {"PK_NAME", Variant::null()}});
    ProcessPrimaryKeyIndexColumnsOS(c, project, "Db", "", "T");
    ProcessPrimaryKeyIndexColumnsOS(c, project, "Db", "", "T");
    // The key has no name, so it is staged as "Unknown". Clustered and unique are both True,
    // though the primary-key rowset says nothing of either.
    EXPECT_EQ(rows("SELECT IndexName, PrimaryKey, Clustered, [Unique] FROM tblWorkIndex WHERE IndexName = 'Unknown'"),
              QStringList({"Unknown|True|True|True"}));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblWorkIndexColumn WHERE IndexName = 'Unknown'"), 1);

    // An indexes rowset whose first row has no index name stages nothing.
    run("DELETE FROM tblWorkIndex");
    // Both tables are emptied, because the count at the end covers all index columns and IX_AB
    // left two.
    run("DELETE FROM tblWorkIndexColumn");
    // The assignment replaces the IX_AB rows. Apart from the name removed next, this row is a
    // complete primary-key index, so the missing name is what stops it.
    db->schemas[ado::adSchemaIndexes] = {index("PK", "A", 1, true, true)};
    db->schemas[ado::adSchemaIndexes].first()["INDEX_NAME"] = Variant::null();
    EXPECT_FALSE(ProcessIndexColumnsOS(c, project, "Db", "", "T"));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblWorkIndexColumn"), 0);
}
