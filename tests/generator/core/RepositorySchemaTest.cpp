// A fresh repository file: its tables, view, conventions and delivered rows.
#include "RepositoryFixture.h"
#include "platform/ado/SqliteConnection.h"

#include "generator/core/RepositorySeed.h"
#include "generator/core/UILogicLayer.h"
#include "platform/ado/Connection.h"

#include <QFile>

namespace {

// The names and types of a table's columns, in order.
QStringList columnsOf(const QString &connectionString, const QString &table)
{
    // The condition 1 = 0 matches no row, yet the recordset still carries the fields of the whole
    // table. The columns can therefore be read from an empty table as well as from a filled one,
    // without fetching data.
    ado::Recordset records = RepositorySession::open(connectionString, QStringLiteral("SELECT * FROM ") + table + " WHERE 1 = 0",
                                                     ado::adOpenStatic, ado::adLockReadOnly);
    QStringList out;
    for (int i = 0; i < records.fields().count(); ++i) {
        const ado::Field f = records.fields().item(i);
        // Each entry pairs the name with the number of its ADO type. Comparing two of these lists
        // catches a column that was renamed, retyped, left out or moved to another position.
        out << f.name() + QLatin1Char(':') + QString::number(f.type());
    }
    return out;
}

} // namespace

using RepositorySchemaTest = RepositoryTest;

TEST_F(RepositorySchemaTest, HoldsEveryTableAndTheView)
{
    const QStringList tables = rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    // The loop below only proves that the declared tables are present. This exact count also
    // catches a table nobody declared, so it has to change whenever the schema gains or loses one.
    EXPECT_EQ(tables.size(), 57);
    for (const auto &t : RepositorySchema::tables())
        EXPECT_TRUE(tables.contains(t.name)) << t.name.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")),
              QStringList{QStringLiteral("qryPrimaryKeys")});
    EXPECT_TRUE(RepositorySchema::isRepository(path));
}

// Two indexes are dropped to imitate an older file, the upgrade runs twice, and the index names
// must then equal those of the fresh repository.
TEST_F(RepositorySchemaTest, AnOlderRepositoryGetsTheLookupIndexesItLacks)
{
    // In LIKE the underscore stands for any one character, so the pattern takes every index whose
    // name ends in Object with something before it. The sort makes the two lists comparable,
    // whatever order the indexes were created in.
    const QString indexes = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%_Object'"
                                           " ORDER BY name");
    const QStringList all = rows(indexes);
    // Shows that the query really finds one of the indexes about to be dropped. Without this, a
    // pattern that matched nothing would make the final comparison pass with two empty lists.
    EXPECT_TRUE(all.contains(QStringLiteral("tblTemplateColumnAttributeValue_Object")));
    run(QStringLiteral("DROP INDEX \"tblTemplateColumnAttributeValue_Object\""));
    run(QStringLiteral("DROP INDEX \"tblWorkColumn_Object\""));
    // The upgrade is to meet the file as a program opening it anew would, not through the
    // connection that has just changed it.
    RepositorySession::closeAll();
    RepositorySchema::addMissingIndexes(connectionString);
    RepositorySchema::addMissingIndexes(connectionString); // nothing left to add is no error
    EXPECT_EQ(rows(indexes), all);
}

// The columns added since a repository was made come back empty (a yes/no column False) in the
// rows it holds; a repository that has them all is left as it is.
TEST_F(RepositorySchemaTest, AnOlderRepositoryGetsTheColumnsItLacks)
{
    // These lists are taken while the repository is still complete and serve as the expected
    // result after the upgrade. No column list has to be kept up to date by hand here.
    const QStringList connections = columnsOf(connectionString, QStringLiteral("tblConnection"));
    const QStringList tables = columnsOf(connectionString, QStringLiteral("tblTable"));
    const QStringList columns = columnsOf(connectionString, QStringLiteral("tblColumn"));
    const QStringList workColumns = columnsOf(connectionString, QStringLiteral("tblWorkColumn"));
    run(QStringLiteral("ALTER TABLE tblConnection DROP COLUMN DBMSName"));
    run(QStringLiteral("ALTER TABLE tblTable DROP COLUMN SpecificName"));
    run(QStringLiteral("ALTER TABLE tblWorkTable DROP COLUMN SpecificName"));
    // Selected goes from the main table only, while SpecificName went from both. The two tables
    // now lack different columns, and the upgrade must still bring them to the same list in the
    // same order.
    run(QStringLiteral("ALTER TABLE tblTable DROP COLUMN Selected"));
    run(QStringLiteral("ALTER TABLE tblColumn DROP COLUMN Orderable"));
    run(QStringLiteral("ALTER TABLE tblWorkColumn DROP COLUMN Orderable"));
    // The rows are added while the columns are missing, so they stand for data an older repository
    // already holds. The checks at the end read what the upgrade put in the new columns of these
    // rows.
    run(QStringLiteral("INSERT INTO tblConnection (ProjectName, [Connection], ConnectionString) VALUES ('P', 'C', 'DSN=shop')"));
    run(QStringLiteral("INSERT INTO tblTable (ProjectName, [Connection], TableName) VALUES ('P', 'C', 'T')"));
    run(QStringLiteral("INSERT INTO tblColumn (ProjectName, [Connection], TableName, ColumnName) VALUES ('P', 'C', 'T', 'span')"));
    RepositorySession::closeAll();
    RepositorySchema::addMissingColumns(connectionString);
    RepositorySchema::addMissingColumns(connectionString); // nothing left to add is no error
    EXPECT_EQ(columnsOf(connectionString, QStringLiteral("tblConnection")), connections);
    EXPECT_EQ(columnsOf(connectionString, QStringLiteral("tblTable")), tables);
    // The staging copy keeps the main table's columns in its order, for the copy of the staged rows.
    EXPECT_EQ(columnsOf(connectionString, QStringLiteral("tblWorkTable")), tables);
    // A column's order fact, unknown in an older repository, reads as not orderable as it is.
    EXPECT_EQ(columnsOf(connectionString, QStringLiteral("tblColumn")), columns);
    EXPECT_EQ(columnsOf(connectionString, QStringLiteral("tblWorkColumn")), workColumns);
    // The INSERT gave no Orderable value, as the column did not exist then. The yes/no column must
    // come back as False and not as null, whereas the text columns checked below come back as
    // null.
    EXPECT_EQ(rows(QStringLiteral("SELECT ColumnName, Orderable FROM tblColumn")), QStringList{"span|False"});
    EXPECT_EQ(rows(QStringLiteral("SELECT ConnectionString, DBMSName FROM tblConnection")), QStringList{"DSN=shop|<null>"});
    EXPECT_EQ(rows(QStringLiteral("SELECT TableName, Selected, SpecificName FROM tblTable")), QStringList{"T|False|<null>"});
    EXPECT_TRUE(RepositorySchema::isRepository(path));
}

TEST_F(RepositorySchemaTest, StagingTablesCopyTheirMainTables)
{
    // The names are given without their prefix: Table, for example, compares tblTable with
    // tblWorkTable.
    const QStringList staged = {"Table", "Column", "Index", "IndexColumn", "Key", "KeyColumn", "Hierarchy",
                                "ProcedureParameter"};
    for (const QString &name : staged) {
        SCOPED_TRACE(name.toStdString());
        const QStringList main = columnsOf(connectionString, "tbl" + name);
        // Two empty lists would compare equal, so the main table must be seen to have columns
        // before the comparison means anything.
        EXPECT_FALSE(main.isEmpty());
        EXPECT_EQ(columnsOf(connectionString, "tblWork" + name), main);
    }
    // Copying rows back and forth keeps every value.
    run("INSERT INTO tblWorkColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type, Fixed, "
        "DefinedSize) VALUES ('P', 'C', 'T', 1, 'Id', 'int', True, 4)");
    // INSERT with SELECT * pairs columns by position, not by name. It is right only while both
    // tables have the same columns in the same order, which the loop above checks.
    run("INSERT INTO tblColumn SELECT * FROM tblWorkColumn");
    EXPECT_EQ(rows("SELECT * FROM tblColumn"), rows("SELECT * FROM tblWorkColumn"));
}

TEST_F(RepositorySchemaTest, NamesCompareWithoutCaseAndFlagsAreBoolean)
{
    run("INSERT INTO tblProject (ProjectName) VALUES ('Demo')");
    EXPECT_EQ(rows("SELECT ProjectName FROM tblProject WHERE ProjectName = 'demo'"), QStringList{"Demo"});
    // A fresh repository has no templates, so the empty result is expected. The point is that the
    // statement runs although the column is spelled in two ways.
    EXPECT_EQ(rows("SELECT TemplateFileName FROM tblTemplate WHERE TemplateFilename = 'x'"), QStringList{});

    // A yes/no column of a row added without a value reads false, as a Boolean.
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES ('Demo', 'C', 'T', 'TABLE')");
    // The recordset is read directly because the rows helper turns each value into text, which
    // would lose the type that is checked here.
    ado::Recordset records = RepositorySession::open(connectionString, "SELECT RootObject FROM tblTable",
                                                     ado::adOpenStatic, ado::adLockReadOnly);
    const Variant root = records.field(0);
    EXPECT_EQ(root.type(), Variant::Boolean);
    EXPECT_FALSE(root.toBool());

    // The identifying columns are unique, without regard to case.
    EXPECT_THROW(run("INSERT INTO tblProject (ProjectName) VALUES ('DEMO')"), ComError);
    // Reserved words of SQL are column names too.
    run("INSERT INTO tblValidatorColumn (ProjectName, [Connection], TableName, ValidatorName, Sequence, [Column]) "
        "VALUES ('Demo', 'C', 'T', 'V', 1, 'Id')");
    EXPECT_EQ(rows("SELECT [Column] FROM tblValidatorColumn"), QStringList{"Id"});
}

TEST_F(RepositorySchemaTest, PrimaryKeysViewListsTablesWithAPrimaryKeyIndex)
{
    // Orders has a primary key index and an ordinary one, Lines has only a unique index, and Notes
    // has a virtual primary key. The view must list Orders once, leave out Lines and include
    // Notes.
    run("INSERT INTO tblIndex (ProjectName, [Connection], TableName, IndexName, PrimaryKey, [Unique]) VALUES "
        "('P', 'C', 'Orders', 'PK_Orders', True, True), ('P', 'C', 'Orders', 'IX_Date', False, False), "
        "('P', 'C', 'Lines', 'IX_Line', False, True), ('P', 'C', 'Notes', '_KAVO_VIRTUAL_PK', True, True)");
    // The extra parentheses around the expected list are needed because the macro would otherwise
    // take the comma inside the braces as the start of another argument.
    EXPECT_EQ(rows("SELECT ProjectName, [Connection], TableName, PrimaryKey FROM qryPrimaryKeys ORDER BY TableName"),
              (QStringList{"P|C|Notes|True", "P|C|Orders|True"}));
}

TEST_F(RepositorySchemaTest, EveryFieldTypeHasEveryMapping)
{
    const QStringList types = rows("SELECT FieldType FROM tblFieldType ORDER BY FieldType");
    const QStringList attributes = rows("SELECT AttributeName FROM tblExtColumnAttribute");
    // A lower bound, so that types can be added without changing this test.
    EXPECT_GE(types.size(), 26);
    // Every code-mapping attribute the program, the column script or a built-in template reads.
    for (const char *name : {"SQLServerFieldDefinition", "VBAVariableType", "WebDisplayType", "ADOVariableDefinition",
                             "OleDbType", "SqlDbType", "MaxLength", "NumericField", "DecimalField", "UpdateViaString"})
        EXPECT_TRUE(attributes.contains(name)) << name;
    // Every type that extraction or the stored-query store writes.
    for (const char *type : {"smallint", "int", "real", "float", "money", "smallmoney", "datetime", "smalldatetime",
                             "bit", "sql_variant", "tinyint", "bigint", "uniqueidentifier", "binary", "varbinary",
                             "char", "varchar", "nchar", "nvarchar", "numeric", "decimal", "varnumeric", "text",
                             "ntext", "image", "timestamp", "????"})
        EXPECT_TRUE(types.contains(type)) << type;
    // Joins every field type with every attribute and returns the pairs that have no mapping. A
    // mapping that is empty or null counts as missing too, since neither satisfies the comparison
    // with the empty text. With no types or no attributes there would be no pairs at all, which
    // the checks above rule out.
    const QStringList missing = rows(
        "SELECT tblFieldType.FieldType || ' ' || tblExtColumnAttribute.AttributeName FROM tblFieldType, "
        "tblExtColumnAttribute WHERE NOT EXISTS (SELECT * FROM tblExtAttributeMapping M WHERE M.FieldType = "
        "tblFieldType.FieldType AND M.AttributeName = tblExtColumnAttribute.AttributeName AND M.Mapping <> '')");
    // Comparing with an empty list instead of a count makes a failure print the missing pairs by
    // name.
    EXPECT_EQ(missing, QStringList{});
    // Flags hold "1" or "0"; display types come from the attribute's list.
    EXPECT_EQ(rows("SELECT DISTINCT Mapping FROM tblExtAttributeMapping WHERE AttributeName IN ('NumericField', "
                   "'DecimalField', 'UpdateViaString') ORDER BY Mapping"),
              (QStringList{"0", "1"}));
    // The bars put around both the list and the mapping make only whole entries match. With the
    // list a|bc, the mapping b is looked for as |b| in |a|bc| and is not found, though the letter
    // occurs there.
    EXPECT_EQ(rows("SELECT Mapping FROM tblExtAttributeMapping M WHERE AttributeName = 'WebDisplayType' AND NOT "
                   "EXISTS (SELECT * FROM tblExtColumnAttribute A WHERE A.AttributeName = M.AttributeName AND "
                   "('|' || A.List || '|') LIKE ('%|' || M.Mapping || '|%'))"),
              QStringList{});
}

TEST_F(RepositorySchemaTest, DeliversTheNamedDefinitionsAndLists)
{
    // This list is exact, so an attribute added to the delivered rows must be added here. The
    // properties further down are only checked for presence and may grow freely.
    EXPECT_EQ(rows("SELECT AttributeName FROM tblColumnAttribute ORDER BY AttributeName"),
              (QStringList{"Description", "OracleSequence", "VirtualPrimaryKey"}));
    EXPECT_EQ(rows("SELECT AttributeName FROM tblTableAttribute ORDER BY AttributeName"),
              (QStringList{"Description", "ViewLinkTable"}));
    const QStringList properties = rows("SELECT Name FROM tblProperty");
    for (const char *name : {"FilePrefix", "Namespace", "SystemName", "Author", "VBCOMProject", "DatabaseClient",
                             "Company", "LineDelimiter"})
        EXPECT_TRUE(properties.contains(name)) << name;
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblProperty WHERE SystemAttribute = False"), 0);
    EXPECT_FALSE(rows("SELECT ConnectType FROM tblConnectionType ORDER BY ConnectTypeId").isEmpty());
    // The search is in lower case and the answer in capitals, so the word is found without regard
    // to case and returned as stored.
    EXPECT_EQ(rows("SELECT Word FROM tblSQLReservedWord WHERE Word = 'order'"), QStringList{"ORDER"});
    // These tables hold the user's own work and must start empty in a fresh repository.
    for (const char *table : {"tblControl", "tblProject", "tblTemplate", "tblTable", "tblPropertyValue"})
        EXPECT_EQ(countOf(QStringLiteral("SELECT Count(*) FROM ") + table), 0) << table;
}

// A plain test without the fixture, because the fixture would already have created a repository
// under this very file name.
TEST(RepositoryFile, NeverOverwritesAndRecognisesRepositories)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("KavoTool.dat");
    {
        // The inner block closes the file, and so writes out its text, before the repository code
        // looks at it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    // An existing file is refused even though it is no repository, and the text read back below
    // proves that it was left untouched.
    EXPECT_THROW(RepositorySchema::createRepository(path), ComError);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
    EXPECT_FALSE(RepositorySchema::isRepository(path));

    EXPECT_FALSE(RepositorySchema::isRepository(dir.filePath("missing.dat")));
    // SQLite normally creates a missing file when it opens one, so merely asking whether a path is
    // a repository could leave a new file behind.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.dat")));
    EXPECT_FALSE(RepositorySchema::isRepository(dir.path()));

    // Another SQLite database is not a repository.
    const QString other = dir.filePath("other.db");
    {
        // This file is a valid database with a table of its own, so recognition has to depend on
        // what the database contains and not just on whether it opens.
        ado::createSqliteDatabase(other);
        ado::Connection c;
        c.open(RepositorySchema::connectionString(other));
        c.execute("CREATE TABLE t (a INTEGER)");
        c.close();
    }
    EXPECT_FALSE(RepositorySchema::isRepository(other));

    const QString fresh = dir.filePath("sub.dat");
    RepositorySchema::createRepository(fresh);
    EXPECT_TRUE(RepositorySchema::isRepository(fresh));

    // A connection test opens and closes a connection and reports only whether that worked.
    EXPECT_TRUE(TestConnection(RepositorySchema::connectionString(fresh)));
    // SQLite can create a missing file but not the folders above it, so this connection cannot
    // open. The failure must come back as false and not as an exception, and the same holds for
    // the unknown driver below.
    EXPECT_FALSE(TestConnection("Provider=SQLite;Data Source=" + dir.filePath("no/such/folder/x.db")));
    EXPECT_FALSE(TestConnection("Driver={No Such Driver};Database=x"));
}
