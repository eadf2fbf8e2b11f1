// Virtual primary keys, sequence columns, and removing or importing schema outside a run.
#include "tests/generator/extract/ExtractionFixture.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"

// Checks the extractor's upkeep methods, which change stored schema directly and read no database.
// A test writes rows into the repository tables with plain SQL, makes one or more calls on the
// shared extractor, then reads the tables back as text with columns joined by a bar. Many tests
// also plant rows for a second connection, another table or a stored query, so that a call
// reaching too far shows up as a missing or changed row. The helpers put their arguments into the
// SQL unescaped, so a quote in a name must arrive already doubled.
class Maintenance : public ExtractionTest
{
protected:
    // A table with the columns, in order, in the main or the staging tables.
    void addColumns(const QString &connection, const QString &table, const QStringList &columns,
                    const QString &columnTable = QStringLiteral("tblColumn"))
    {
        // Sequence starts at 1, so {"A", "B", "C"} gives A=1, B=2, C=3. Each column is stored with
        // AutoIncrement True, which the sequence test depends on: only there does a False prove
        // that the call changed something.
        for (qsizetype i = 0; i < columns.size(); ++i)
            run(QStringLiteral("INSERT INTO %1 (ProjectName, [Connection], TableName, Sequence, ColumnName, Type,"
                               " [AutoIncrement]) VALUES ('Sales', '%2', '%3', %4, '%5', 'int', True)")
                    .arg(columnTable, connection, table)
                    .arg(i + 1)
                    .arg(columns[i]));
    }
    void setAttribute(const QString &connection, const QString &table, const QString &column, const QString &name,
                      const QString &value)
    {
        run(QStringLiteral("INSERT INTO tblColumnAttributeValue (ProjectName, [Connection], TableName, ColumnName,"
                           " AttributeName, Value) VALUES ('Sales', '%1', '%2', '%3', '%4', '%5')")
                .arg(connection, table, column, name, value));
    }
    // Plants the error with Preserve False. The virtual key tests count these rows to see whether
    // the call removed it.
    void addNoKeyError(const QString &connection, const QString &table)
    {
        run(QStringLiteral("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType,"
                           " ErrorDescription, Preserve) VALUES ('Sales', '%1', '%2', 'Error',"
                           " 'This table has no Primary Key', False)")
                .arg(connection, table));
    }
    // Separate from the extractor that extract() creates for each call, so nothing this one emits
    // reaches the events list.
    Extractor extractor;
};

TEST_F(Maintenance, VirtualKeyFollowsColumnOrderAndClearsTheMissingKeyError)
{
    addColumns("Db", "dbo.T", {"A", "B", "C"});
    addColumns("Other", "dbo.T", {"A", "B"}); // the same table name in another connection
    // B is marked before A on purpose: the index must still list A first, which shows that the
    // order comes from the columns' Sequence and not from the order of the attributes. C carries
    // the value 0 and must stay out of the key.
    setAttribute("Db", "dbo.T", "B", "VirtualPrimaryKey", "1");
    setAttribute("Db", "dbo.T", "A", "VirtualPrimaryKey", "1");
    setAttribute("Db", "dbo.T", "C", "VirtualPrimaryKey", "0");
    addNoKeyError("Db", "dbo.T");

    extractor.CreateVirtualPK(path, project, "Db", "dbo.T");
    EXPECT_EQ(extractor.Project(), project);
    // A single row also proves that the table of the same name in the other connection got no key.
    EXPECT_EQ(rows("SELECT [Connection], IndexName, Clustered, [Unique], PrimaryKey FROM tblIndex"),
              QStringList({"Db|_KAVO_VIRTUAL_PK|False|True|True"}));
    EXPECT_EQ(rows("SELECT Sequence, ColumnName FROM tblIndexColumn ORDER BY Sequence"),
              QStringList({"1|A", "2|B"}));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblSchemaError"), 0);

    // Clearing the attributes removes the key and leaves a new error alone.
    run("DELETE FROM tblColumnAttributeValue");
    // The first call removed the earlier error, so a new one is needed to show that a call which
    // builds no key leaves it in place.
    addNoKeyError("Db", "dbo.T");
    extractor.CreateVirtualPK(path, project, "Db", "dbo.T", false);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblIndex"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblIndexColumn"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblSchemaError"), 1);
}

TEST_F(Maintenance, VirtualKeyOfTheStagingTablesLeavesSchemaErrorsAlone)
{
    addColumns("Db", "T", {"A", "B"}, "tblWorkColumn");
    setAttribute("Db", "T", "B", "VirtualPrimaryKey", "1");
    addNoKeyError("Db", "T");
    extractor.CreateVirtualPK(path, project, "Db", "T", true);
    // B is the table's second column but gets Sequence 1, because the index numbers its own
    // columns and not those of the table.
    EXPECT_EQ(rows("SELECT TableName, IndexName, Sequence, ColumnName FROM tblWorkIndexColumn"),
              QStringList({"T|_KAVO_VIRTUAL_PK|1|B"}));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblWorkIndex"), 1);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblIndex"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblSchemaError"), 1);
}

TEST_F(Maintenance, SequenceColumnsAreMarkedInTheirOwnConnectionOnly)
{
    addColumns("Ora", "SCOTT.EMP", {"EMPNO", "ENAME"});
    addColumns("Other", "SCOTT.EMP", {"EMPNO", "ENAME"});
    setAttribute("Ora", "SCOTT.EMP", "EMPNO", "OracleSequence", "EMP_SEQ");
    // An empty sequence name counts as no sequence, so ENAME must end up False although it has the
    // attribute.
    setAttribute("Ora", "SCOTT.EMP", "ENAME", "OracleSequence", "");
    extractor.CreateOracleSequence(path, project, "Ora", "SCOTT.EMP");
    // Both columns of Other keep the True they were inserted with, which shows that the reset is
    // limited to the connection given.
    EXPECT_EQ(rows("SELECT [Connection], ColumnName, [AutoIncrement] FROM tblColumn ORDER BY 1, Sequence"),
              QStringList({"Ora|EMPNO|True", "Ora|ENAME|False", "Other|EMPNO|True", "Other|ENAME|True"}));
}

TEST_F(Maintenance, ClearingATableRemovesItsRowsInItsConnectionAndKeepsStoredQueries)
{
    for (const char *connection : {"Db", "Other"}) {
        run(QStringLiteral("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType)"
                           " VALUES ('Sales', '%1', 'O''Neil', 'TABLE')").arg(QLatin1String(connection)));
        // The doubled quote is for the SQL text only; the stored name is O'Neil. ClearTableSchema
        // below gets the plain name, so it has to cope with the quote itself.
        addColumns(QLatin1String(connection), QStringLiteral("O''Neil"), {"A"});
        run(QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName)"
                           " VALUES ('Sales', '%1', 'O''Neil')").arg(QLatin1String(connection)));
        // The one argument fills both %1 places, so parent and child lie in the same connection
        // and the cleared table is the parent.
        run(QStringLiteral("INSERT INTO tblHierarchy (ProjectName, ParentConnection, ParentObject, ChildConnection,"
                           " ChildObject, KeyFields) VALUES ('Sales', '%1', 'O''Neil', '%1', 'X', 'A')")
                .arg(QLatin1String(connection)));
    }
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES ('Sales', 'Db', 'Q', 'QUERY')");
    addColumns("Db", "Q", {"A"});

    extractor.ClearTableSchema(path, project, "Db", "O'Neil");
    EXPECT_EQ(rows("SELECT [Connection], TableName FROM tblTable ORDER BY 1, 2"),
              QStringList({"Db|Q", "Other|O'Neil"}));
    EXPECT_EQ(rows("SELECT [Connection], TableName FROM tblColumn ORDER BY 1, 2"),
              QStringList({"Db|Q", "Other|O'Neil"}));
    EXPECT_EQ(rows("SELECT [Connection] FROM tblSelectedTable"), QStringList({"Other"}));
    EXPECT_EQ(rows("SELECT ParentConnection FROM tblHierarchy"), QStringList({"Other"}));
}

TEST_F(Maintenance, DeletingAProjectKeepsStoredQueriesAndSelections)
{
    // T and Q differ in TableType, and that decides which survives: the QUERY row and its columns
    // stay, while T goes with its columns and attribute values.
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES ('Sales', 'Db', 'T', 'TABLE'),"
        " ('Sales', 'Db', 'Q', 'QUERY')");
    addColumns("Db", "T", {"A"});
    addColumns("Db", "Q", {"A"});
    setAttribute("Db", "T", "A", "Description", "x");
    run("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('Sales', 'Db', 'T')");
    extractor.DeleteProject(project);
    EXPECT_EQ(rows("SELECT TableName FROM tblTable"), QStringList({"Q"}));
    EXPECT_EQ(rows("SELECT TableName FROM tblColumn"), QStringList({"Q"}));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblColumnAttributeValue"), 0);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblProject WHERE ProjectName = 'Sales'"), 0);
    // The selection names T, whose table row is gone by now, and is still kept.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblSelectedTable"), 1);
}

TEST_F(Maintenance, ImportBringsTheProjectInFromAnotherRepositoryFile)
{
    // The apostrophe in the file name checks that the import can handle a path containing a quote.
    const QString otherPath = dir.filePath(QStringLiteral("Other's.dat"));
    RepositorySchema::createRepository(otherPath);
    const QString other = RepositorySchema::connectionString(otherPath);
    RepositorySession::execute(other, "INSERT INTO tblProject (ProjectName, ProjectDescription) VALUES ('Sales', 'There')");
    RepositorySession::execute(other, "INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType)"
                                      " VALUES ('Sales', 'Db', 'Imported', 'TABLE')");
    RepositorySession::close(other);
    // Local exists only in this repository. The import must replace the project's tables, since a
    // merge would leave both Imported and Local.
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES ('Sales', 'Db', 'Local', 'TABLE')");

    extractor.ImportAllTables(Variant(), otherPath, project);
    EXPECT_EQ(rows("SELECT TableName FROM tblTable"), QStringList({"Imported"}));
    EXPECT_EQ(rows("SELECT ProjectDescription FROM tblProject WHERE ProjectName = 'Sales'"), QStringList({"There"}));

    // A file without the project changes nothing here.
    EXPECT_THROW(extractor.ImportAllTables(Variant(), otherPath, QStringLiteral("Nobody")), ComError);
    // The failed import must leave the tables brought in by the earlier one as they were.
    EXPECT_EQ(rows("SELECT TableName FROM tblTable"), QStringList({"Imported"}));
}
