// Schema errors, their summary and counts, and the clean-up of orphaned rows.
#include "RepositoryFixture.h"

// Checks how schema errors are recorded, counted and cleared, and how the synchronisation removes
// rows whose template, attribute, connection or object no longer exists. The shared setup fills
// tblTable and tblIndex directly by SQL, and the tests then call the data-access object and read
// the tables back. Names repeat across connections A and B and project Stock holds rows of its
// own, so a query that forgets the connection or the project gives a visibly different result.
class UIDataLayerErrorsTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        makeProject("Sales");
        // Of these objects only Orders and Lines of connection A are tables of Sales without a
        // primary key. Notes has a real key, vOrders is a view, Orders of B has a virtual key and
        // Items belongs to another project.
        run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES "
            "('Sales', 'A', 'Orders', 'TABLE'), ('Sales', 'A', 'Lines', 'TABLE'), ('Sales', 'A', 'Notes', 'TABLE'), "
            "('Sales', 'A', 'vOrders', 'VIEW'), ('Sales', 'B', 'Orders', 'TABLE'), ('Stock', 'A', 'Items', 'TABLE')");
        // A virtual key counts as a primary key here, because its index row has PrimaryKey set to
        // True.
        run("INSERT INTO tblIndex (ProjectName, [Connection], TableName, IndexName, PrimaryKey) VALUES "
            "('Sales', 'A', 'Notes', 'PK_Notes', True), ('Sales', 'B', 'Orders', '_KAVO_VIRTUAL_PK', True)");
    }
};

TEST_F(UIDataLayerErrorsTest, RecordsTablesWithoutAPrimaryKeyOnce)
{
    // With no errors recorded the summary is an empty text.
    EXPECT_EQ(data.CheckErrorCounts(), "");
    data.LoadErrors();
    // The second run must not add the same errors again.
    data.LoadErrors();
    EXPECT_EQ(rows("SELECT [Connection], TableName, ErrorType, ErrorDescription, Preserve FROM tblSchemaError ORDER BY 2"),
              (QStringList{"A|Lines|Error|This table has no Primary Key|False",
                           "A|Orders|Error|This table has no Primary Key|False"}));
    // The summary has one line per error type, made of the count and the type, and each line ends
    // with a carriage return and line feed.
    EXPECT_EQ(data.CheckErrorCounts(), "2 Error(s)\r\n");
    EXPECT_EQ(data.GetErrorCount(), 2);
    QStringList listed;
    for (ado::Recordset r = data.GetSchemaErrors(); !r.eof(); r.moveNext())
        listed << r.field("TableName").toString();
    EXPECT_EQ(listed, (QStringList{"Lines", "Orders"}));

    // Only errors of selected objects count, matched with their connection.
    data.SetSelectedTable("B", "Orders", true);
    // The recorded error is for Orders of connection A while the selected one is in B; matching by
    // name alone would give 1.
    EXPECT_EQ(data.GetErrorCount_SelectedOnly(), 0);
    data.SetSelectedTable("A", "Orders", true);
    EXPECT_EQ(data.GetErrorCount_SelectedOnly(), 1);

    // The selected-only recording adds what is missing, of any type, once.
    data.SetSelectedTable("A", "vOrders", true);
    data.LoadErrors_SelectedOnly();
    data.LoadErrors_SelectedOnly();
    // Orders of A already has its error and Orders of B has a key, so only the view vOrders is
    // added. The earlier error of Lines stays although Lines is not selected.
    EXPECT_EQ(rows("SELECT [Connection], TableName FROM tblSchemaError ORDER BY 2"),
              (QStringList{"A|Lines", "A|Orders", "A|vOrders"}));
}

TEST_F(UIDataLayerErrorsTest, ClearsErrorsOfTheProject)
{
    data.LoadErrors();
    // Lines is marked as preserved, so clearing with false removes just Orders and clearing with
    // true removes Lines as well. The error of project Stock survives both calls.
    run("UPDATE tblSchemaError SET Preserve = True WHERE TableName = 'Lines'");
    run("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType) VALUES ('Stock', 'A', 'Items', 'Error')");
    data.ClearErrorCounts(false);
    EXPECT_EQ(rows("SELECT TableName FROM tblSchemaError ORDER BY 1"), (QStringList{"Items", "Lines"}));
    data.ClearErrorCounts(true);
    EXPECT_EQ(rows("SELECT TableName FROM tblSchemaError"), QStringList{"Items"});

    // Summaries hold any number of error types.
    for (int i = 0; i < 120; ++i)
        run(QStringLiteral("INSERT INTO tblSchemaError (ProjectName, TableName, ErrorType) VALUES ('Sales', 'T', 'E%1')")
                .arg(i, 3, 10, QLatin1Char('0')));
    // The text ends with a line break, so splitting leaves an empty last part that has to be
    // skipped. The 120 types run from E000 to E119, and the zero padding makes text order equal to
    // number order.
    const QStringList lines = data.CheckErrorCounts().split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 120);
    EXPECT_EQ(lines.first(), "1 E000(s)");
}

// Puts valid and orphaned rows side by side in the dependent tables, so the test shows both what
// is removed and what has to stay.
TEST_F(UIDataLayerErrorsTest, SyncRemovesOrphanedRows)
{
    run("INSERT INTO tblConnection (ProjectName, [Connection]) VALUES ('Sales', 'A'), ('Sales', 'B')");
    // Kept.kvt is the one known template; rows naming Gone.kvt are orphans, also those of project
    // Stock, which is not current.
    run("INSERT INTO tblTemplate (TemplateFileName) VALUES ('Kept.kvt')");
    run("INSERT INTO tblTemplateColumnAttribute (TemplateFileName, AttributeName) VALUES ('Kept.kvt', 'Show'), "
        "('Gone.kvt', 'Show')");
    run("INSERT INTO tblSelectedTemplate (ProjectName, TemplateFileName) VALUES ('Sales', 'Kept.kvt'), "
        "('Sales', 'Gone.kvt'), ('Stock', 'Gone.kvt')");
    // The first row is valid, the second names an attribute without a definition and the third a
    // template that is not registered.
    run("INSERT INTO tblTemplateColumnAttributeValue (TemplateFileName, ProjectName, [Connection], TableName, "
        "ColumnName, AttributeName, Value) VALUES ('Kept.kvt', 'Sales', 'A', 'Orders', 'Id', 'Show', '1'), "
        "('Kept.kvt', 'Sales', 'A', 'Orders', 'Id', 'Dropped', '1'), ('Gone.kvt', 'Sales', 'A', 'Orders', 'Id', 'Show', '1')");
    // Objects: Gone of connection A was not extracted again; Orders of B still is.
    run("INSERT INTO tblSelectedTable (ProjectName, [Connection], TableName) VALUES ('Sales', 'A', 'Orders'), "
        "('Sales', 'A', 'Gone'), ('Sales', 'C', 'Orders')");
    for (const char *table : {"tblTableAttributeValue", "tblProcedureParameterValue", "tblValidator"})
        run(QStringLiteral("INSERT INTO ") + table + " (ProjectName, [Connection], TableName) VALUES "
            "('Sales', 'A', 'Orders'), ('Sales', 'A', 'Gone'), ('Sales', 'B', 'Orders')");
    // Relationships are judged by their parent object: R1 goes because its parent Gone is missing,
    // while R2 stays although its child is missing.
    run("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection, "
        "ChildObject) VALUES ('Sales', 'A', 'Gone', 'R1', 'A', 'Orders'), ('Sales', 'A', 'Orders', 'R2', 'A', 'Gone')");

    data.SyncInternalDatabase();
    EXPECT_EQ(rows("SELECT ProjectName || ' ' || TemplateFileName FROM tblSelectedTemplate"), QStringList{"Sales Kept.kvt"});
    EXPECT_EQ(rows("SELECT TemplateFileName FROM tblTemplateColumnAttribute"), QStringList{"Kept.kvt"});
    EXPECT_EQ(rows("SELECT TemplateFileName || ' ' || AttributeName FROM tblTemplateColumnAttributeValue"),
              QStringList{"Kept.kvt Show"});
    // The selection of Gone fails on its object and that of connection C on its connection, which
    // leaves Orders of A.
    EXPECT_EQ(rows("SELECT [Connection] || ' ' || TableName FROM tblSelectedTable"), QStringList{"A Orders"});
    // Orders of B has to survive as well, since tblTable still lists it under that connection.
    for (const char *table : {"tblTableAttributeValue", "tblProcedureParameterValue", "tblValidator"})
        EXPECT_EQ(rows(QStringLiteral("SELECT [Connection] || ' ' || TableName FROM ") + table + " ORDER BY 1"),
                  (QStringList{"A Orders", "B Orders"}))
            << table;
    EXPECT_EQ(rows("SELECT RelationshipName FROM tblRelationship"), QStringList{"R2"});
}
