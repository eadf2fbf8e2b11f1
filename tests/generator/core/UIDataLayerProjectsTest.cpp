// Projects, connections, objects and their deletion through the data-access class.
#include "RepositoryFixture.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositoryTransaction.h"

namespace {

// Matches by suffix, so ParentConnection, ChildConnection and RelatedConnection count too, while
// ConnectionString does not and is filled with ordinary text.
bool isConnectionColumn(const QString &name)
{
    return name == QLatin1String("Connection") || name.endsWith(QLatin1String("Connection"));
}

} // namespace

// Fixture that takes its table list from RepositorySchema instead of naming tables, so a table
// that gains a ProjectName column joins the deletion tests by itself. fillEveryTable writes sample
// rows, and rowsOfProject turns what is left into a list that can be compared before and after a
// deletion.
class UIDataLayerProjectsTest : public RepositoryTest
{
protected:
    static bool hasColumn(const RepositorySchema::Table &table, const QString &name)
    {
        for (const auto &column : table.columns)
            if (column.name == name)
                return true;
        return false;
    }

    // The project tables: those with a ProjectName column, staging tables aside.
    static QList<RepositorySchema::Table> projectTables()
    {
        QList<RepositorySchema::Table> out;
        for (const auto &table : RepositorySchema::tables())
            if (!table.name.startsWith("tblWork") && hasColumn(table, "ProjectName"))
                out << table;
        return out;
    }

    // One row of project p and connection c in every project table; every connection column
    // holds c, every other text c's own value (project-wide rows exist once per project).
    void fillEveryTable(const QString &p, const QString &c)
    {
        // One transaction spans the inserts into all the tables and is committed after the last of
        // them.
        RepositoryTransaction transaction(connectionString);
        for (const auto &table : projectTables()) {
            QStringList names, values;
            // Values are chosen by the column's role first and its kind second. Ordinary text gets
            // an x in front, so for connection A it reads xA and cannot be mistaken for the
            // connection name.
            for (const auto &column : table.columns) {
                // The brackets are needed because some column names, such as Check, are SQL
                // keywords.
                names << "[" + column.name + "]";
                if (column.name == "ProjectName")
                    values << "'" + p + "'";
                else if (isConnectionColumn(column.name))
                    values << "'" + c + "'";
                else if (column.kind == RepositorySchema::Kind::Number)
                    values << "1";
                else if (column.kind == RepositorySchema::Kind::YesNo)
                    values << "False";
                else if (column.kind == RepositorySchema::Kind::DateTime)
                    values << "Null";
                else
                    values << "'x" + c + "'";
            }
            // OR IGNORE lets the method run twice for one project: after Sales with A, the call
            // for Sales with B skips project-wide rows that already exist, and they keep their xA
            // texts. SQLite also skips rows that break a NOT NULL or CHECK rule this way, without
            // an error.
            run("INSERT OR IGNORE INTO " + table.name + " (" + names.join(", ") + ") VALUES (" + values.join(", ") + ")");
        }
        transaction.commit();
    }

    // "table=n" for each project table holding rows of project p (of connection c when given:
    // the project-wide tables are then left out).
    QStringList rowsOfProject(const QString &p, const QString &c = QString())
    {
        QStringList out;
        for (const auto &table : projectTables()) {
            QString sql = "SELECT Count(*) FROM " + table.name + " WHERE ProjectName = '" + p + "'";
            if (!c.isEmpty()) {
                // Tables that link two objects may have no plain Connection column and are then
                // counted by their parent's connection. Rows that reach a connection only as child
                // or related connection are not counted for it.
                if (hasColumn(table, "Connection"))
                    sql += " AND [Connection] = '" + c + "'";
                else if (hasColumn(table, "ParentConnection"))
                    sql += " AND ParentConnection = '" + c + "'";
                else
                    continue;
            }
            // Tables without rows are left out, so a fully deleted project gives an empty list.
            const qint64 n = countOf(sql);
            if (n)
                out << table.name + "=" + QString::number(n);
        }
        return out;
    }
};

// Covers the creation, listing and opening of projects, including the difference between the
// current name and the remembered one.
TEST_F(UIDataLayerProjectsTest, CreatesListsAndOpensProjects)
{
    EXPECT_EQ(data.GetCurrentProject(), "");
    data.SetNewProject("Sales");
    data.SetNewProject("Accounts");
    EXPECT_TRUE(data.CheckProjectExists("sales"));
    EXPECT_FALSE(data.CheckProjectExists("Stock"));

    ado::Recordset projects = data.GetProjects();
    QStringList names;
    for (; !projects.eof(); projects.moveNext())
        names << projects.field("ProjectName").toString();
    // Sales was created first, so this order shows that the list is sorted by name.
    EXPECT_EQ(names, (QStringList{"Accounts", "Sales"}));

    // The stored name becomes current; the given name is remembered.
    data.SetCurrentProject("sales");
    EXPECT_EQ(data.ProjectName(), "Sales");
    EXPECT_EQ(data.GetCurrentProject(), "sales");
    data.SetCurrentProject("Accounts");
    // Changing the current project updates the one control row instead of adding another.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblControl"), 1);

    // An unknown project fails before anything changes.
    try {
        data.SetCurrentProject("Stock");
        FAIL();
    } catch (const ComError &e) {
        // The error source ends with the name of the member that failed.
        EXPECT_TRUE(e.source().endsWith(" UIDataLayer.SetCurrentProject"));
    }
    EXPECT_EQ(data.ProjectName(), "Accounts");
    EXPECT_EQ(data.GetCurrentProject(), "Accounts");

    // Before a project is current every member finds nothing.
    UIDataLayer fresh;
    // This object knows the repository but has no project name, and its queries must come back
    // empty instead of failing.
    fresh.setConnectionString(connectionString);
    EXPECT_TRUE(fresh.GetProjectDetails().eof());
    EXPECT_EQ(fresh.GetSelectedTableCount(), 0);
}

TEST_F(UIDataLayerProjectsTest, StoresProjectDetailsAndDeploymentFolders)
{
    // The apostrophes in the name check the quoting in each statement that filters by project.
    makeProject("O'Brien's");
    const QDateTime extracted(QDate(2024, 5, 17), QTime(10, 30));
    data.SetProjectDetails(QString("  Shop  "), extracted);
    // This call must leave the stored values alone: std::nullopt does not touch the description,
    // and the date of 31 December 1900 does not replace the extraction date set just before.
    data.SetProjectDetails(std::nullopt, QDateTime(QDate(1900, 12, 31), QTime()), QDateTime());
    // Folders are trimmed and a blank one is stored as Null. Folder number 5 must pass without an
    // exception.
    data.SetProjectDeployment("  /srv/www  ", 1);
    data.SetProjectDeployment("   ", 2);
    data.SetProjectDeployment("/never", 5);
    data.SetProjectDeployment_Selected(3);
    ado::Recordset details = data.GetProjectDetails();
    ASSERT_FALSE(details.eof());
    // The description keeps its outer spaces, unlike the deployment folder below.
    EXPECT_EQ(details.field("ProjectDescription").toString(), "  Shop  ");
    EXPECT_EQ(details.field("LastExtractedDateTime").toDateTime(), extracted);
    EXPECT_TRUE(details.field("LastGeneratedDateTime").isNull());
    EXPECT_EQ(details.field("DeploymentDir1").toString(), "/srv/www");
    EXPECT_TRUE(details.field("DeploymentDir2").isNull());
    EXPECT_EQ(details.field("SelectedDeploymentDir").toLong(), 3);

    // A description of nothing but spaces is stored as Null.
    data.SetProjectDetails(QString("   "));
    EXPECT_EQ(rows("SELECT ProjectDescription FROM tblProject"), QStringList{"<null>"});
}

TEST_F(UIDataLayerProjectsTest, StoresConnections)
{
    makeProject("Sales");
    // Shop is saved twice, and the second call replaces the connection string, so three rows
    // remain from four calls.
    data.SetConnection("Shop", "Provider=SQLOLEDB.1;Data Source=s", "OLEDB");
    data.SetConnection("Ora", "Provider=MSDAORA.1;Data Source=o", "OLEDB");
    data.SetConnection("Lower", "provider=msdaora;Data Source=o", "OLEDB");
    data.SetConnection("Shop", "Provider=SQLOLEDB.1;Data Source=t", "OLEDB");
    EXPECT_EQ(rows("SELECT [Connection], ConnectionString FROM tblConnection ORDER BY [Connection]"),
              (QStringList{"Lower|provider=msdaora;Data Source=o", "Ora|Provider=MSDAORA.1;Data Source=o",
                           "Shop|Provider=SQLOLEDB.1;Data Source=t"}));
    EXPECT_TRUE(data.CheckConnectionExists("shop"));
    EXPECT_FALSE(data.CheckConnectionExists("Stock"));
    // The test looks at the spelling in the connection string: Provider=MSDAORA.1 counts as
    // Oracle, provider=msdaora does not. An unknown connection gives false instead of an error.
    EXPECT_TRUE(data.IsOracleConnection("Ora"));
    EXPECT_FALSE(data.IsOracleConnection("Lower"));
    EXPECT_FALSE(data.IsOracleConnection("Stock"));
    EXPECT_FALSE(data.GetConnectionDetails("Shop").eof());
    EXPECT_FALSE(data.GetConnectionTypes().eof());
}

TEST_F(UIDataLayerProjectsTest, ListsAndSelectsObjects)
{
    makeProject("Sales");
    // Orders appears in A, in B and in another project, so that each check below depends on both
    // the connection and the project being matched.
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType) VALUES "
        "('Sales', 'A', 'Orders', 'TABLE'), ('Sales', 'A', 'O''Neil Orders', 'TABLE'), ('Sales', 'A', 'Lines', 'TABLE'), "
        "('Sales', 'A', 'vOrders', 'VIEW'), ('Sales', 'B', 'Orders', 'TABLE'), ('Other', 'A', 'Orders', 'TABLE')");
    // Selecting an object twice leaves one row, and deselecting one that is not selected does
    // nothing.
    data.SetSelectedTable("A", "Orders", true);
    data.SetSelectedTable("A", "Orders", true);
    data.SetSelectedTable("A", "Lines", false);
    EXPECT_EQ(rows("SELECT [Connection], TableName FROM tblSelectedTable"), QStringList{"A|Orders"});

    // Selected holds the table name for a selected object and reads as empty text otherwise, so a
    // selected Orders appears as Orders=Orders and an unselected Lines as Lines= with nothing
    // after it.
    const auto listed = [&](const QString &type, const QString &filter) {
        QStringList out;
        ado::Recordset records = data.GetTablesForProject("A", type, filter);
        for (; !records.eof(); records.moveNext())
            out << records.field("TableName").toString() + "=" + records.field("Selected").toString();
        out.sort();
        return out;
    };
    EXPECT_EQ(listed("TABLE", ""), (QStringList{"Lines=", "O'Neil Orders=", "Orders=Orders"}));
    // The filter ignores case and matches anywhere in the name: order finds Orders and O'Neil
    // Orders but not Lines.
    EXPECT_EQ(listed("TABLE", "order"), (QStringList{"O'Neil Orders=", "Orders=Orders"}));
    EXPECT_EQ(listed("TABLE", "O'Neil"), QStringList{"O'Neil Orders="});
    EXPECT_EQ(listed("VIEW", ""), QStringList{"vOrders="});
    EXPECT_TRUE(data.CheckTableExists("B", "orders"));
    // Lines exists in connection A only, so asking for it in B must fail.
    EXPECT_FALSE(data.CheckTableExists("B", "Lines"));

    // Connection A has three tables and one view, which makes 4. An empty connection name stands
    // for all connections of the project and adds Orders of B, giving 5; the row of project Other
    // is not counted.
    data.SetSelectAllTables("A");
    EXPECT_EQ(data.GetSelectedTableCount(), 4);
    data.SetSelectAllTables("");
    EXPECT_EQ(data.GetSelectedTableCount(), 5);
    data.SetDeselectAllTables("B");
    EXPECT_EQ(data.GetSelectedTableCount(), 4);
    ado::Recordset selected = data.GetSelectedTables("A");
    EXPECT_EQ(selected.field("TableType").toString(), "TABLE");
    data.SetDeselectAllTables("");
    EXPECT_EQ(data.GetSelectedTableCount(), 0);

    // A deleted object goes with its selection, in its own connection only.
    data.SetSelectAllTables("");
    // The object name comes first here and the connection second, the reverse of SetSelectedTable.
    data.DeleteTable("Orders", "A");
    // The project has to be part of this query, because project Other also has an Orders in
    // connection A.
    EXPECT_EQ(rows("SELECT [Connection] FROM tblTable WHERE TableName = 'Orders' AND ProjectName = 'Sales'"),
              QStringList{"B"});
    EXPECT_EQ(rows("SELECT [Connection] FROM tblSelectedTable WHERE TableName = 'Orders'"), QStringList{"B"});
}

TEST_F(UIDataLayerProjectsTest, ColumnsAndVirtualPrimaryKeys)
{
    makeProject("Sales");
    // The rows are inserted out of sequence, 2, 1, 3, so the expected order Id, Total, Odd can
    // only come from sorting by Sequence.
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type) VALUES "
        "('Sales', 'A', 'Orders', 2, 'Total', 'money'), ('Sales', 'A', 'Orders', 1, 'Id', 'int'), "
        "('Sales', 'A', 'Orders', 3, 'Odd', 'geometry')");
    QStringList mapped;
    for (ado::Recordset r = data.GetColumns("A", "Orders"); !r.eof(); r.moveNext())
        mapped << r.field("ColumnName").toString() + "=" + r.field("Mapping").toString();
    // A column whose type has no mapping must still be listed, with an empty Mapping.
    EXPECT_EQ(mapped, (QStringList{"Id=int", "Total=money", "Odd="})) << "an unmapped type is listed without a definition";
    QStringList all;
    for (ado::Recordset r = data.GetColumnsForProject("A", "Orders"); !r.eof(); r.moveNext())
        all << r.field("ColumnName").toString();
    EXPECT_EQ(all, (QStringList{"Id", "Total", "Odd"}));

    run("INSERT INTO tblIndex (ProjectName, [Connection], TableName, IndexName, PrimaryKey) VALUES "
        "('Sales', 'A', 'Orders', '_KAVO_VIRTUAL_PK', True), ('Sales', 'A', 'Lines', 'PK_Lines', True)");
    // A virtual key is allowed when the table has no primary key, as Lines in B, or when its key
    // is already the virtual one, as Orders in A. The real key PK_Lines rules it out.
    EXPECT_TRUE(data.AllowVirtualPrimayKey("A", "Orders"));
    EXPECT_FALSE(data.AllowVirtualPrimayKey("A", "Lines"));
    EXPECT_TRUE(data.AllowVirtualPrimayKey("B", "Lines"));
}

// Stock uses the same connection name A as Sales, so a deletion that filtered by connection
// without the project would change its counts.
TEST_F(UIDataLayerProjectsTest, DeletingAProjectLeavesNoRowOfIt)
{
    fillEveryTable("Sales", "A");
    fillEveryTable("Sales", "B");
    fillEveryTable("Stock", "A");
    const QStringList stock = rowsOfProject("Stock");
    // Makes sure the sample rows really reached the tables; with empty tables the comparisons
    // below would pass without testing anything.
    EXPECT_GT(stock.size(), 30);
    makeProject("Sales2");
    // makeProject has just set up Sales2, so Sales is named explicitly as the project to delete.
    data.setProjectName("Sales");
    // An empty connection name deletes the whole project; a given name deletes just that
    // connection's part.
    data.DeleteCurrentProject("");
    EXPECT_EQ(rowsOfProject("Sales"), QStringList{});
    EXPECT_EQ(rowsOfProject("Stock"), stock);
    // The object keeps the name of the deleted project.
    EXPECT_EQ(data.ProjectName(), "Sales");
}

TEST_F(UIDataLayerProjectsTest, DeletingAConnectionKeepsTheProjectAndOtherConnections)
{
    fillEveryTable("Sales", "A");
    fillEveryTable("Sales", "B");
    // Taken before the two crossing rows are added, so it describes connection B without them.
    const QStringList b = rowsOfProject("Sales", "B");
    // These tables belong to the project as a whole. rowsOfProject leaves them out when a
    // connection is given, so their full contents are compared instead.
    const QStringList projectWide = {"tblProject", "tblPropertyValue", "tblSelectedTemplate", "tblSelectedTemplateTPAK",
                                     "tblTemplateGlobalAttributeValue", "tblTemplateTPAKGlobalAttributeValue"};
    QStringList wholeBefore;
    for (const QString &table : projectWide)
        wholeBefore << rows("SELECT * FROM " + table + " WHERE ProjectName = 'Sales'");
    // A hierarchy and a lookup of connection B that lead into connection A.
    run("INSERT INTO tblHierarchy (ProjectName, ParentConnection, ParentObject, ChildConnection, ChildObject) "
        "VALUES ('Sales', 'B', 'P', 'A', 'C')");
    run("INSERT INTO tblDropdown (ProjectName, [Connection], TableName, ColumnName, RelatedConnection) VALUES "
        "('Sales', 'B', 'T', 'C2', 'A')");
    data.setProjectName("Sales");
    data.DeleteCurrentProject("A");
    EXPECT_EQ(rowsOfProject("Sales", "A"), QStringList{});
    // The crossing rows belong to B by their parent or their own connection, yet they must go
    // because they point into A. rowsOfProject for A would not notice them, hence the separate
    // counts.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblHierarchy WHERE ChildConnection = 'A'"), 0);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblDropdown WHERE RelatedConnection = 'A'"), 0);
    // Had either crossing row stayed, tblHierarchy or tblDropdown would count one row more than
    // before.
    EXPECT_EQ(rowsOfProject("Sales", "B"), b);
    QStringList wholeAfter;
    for (const QString &table : projectWide)
        wholeAfter << rows("SELECT * FROM " + table + " WHERE ProjectName = 'Sales'");
    EXPECT_EQ(wholeAfter, wholeBefore);
}

// A deletion has to be all or nothing: when one statement fails, the rows already deleted from
// other tables must come back.
TEST_F(UIDataLayerProjectsTest, AFailedDeletionLeavesTheProjectWhole)
{
    fillEveryTable("Sales", "A");
    const QStringList before = rowsOfProject("Sales");
    // The connection row cannot be deleted: the deletion fails late, after most tables.
    run("CREATE TRIGGER keep BEFORE DELETE ON tblConnection BEGIN SELECT RAISE(ABORT, 'locked'); END");
    data.setProjectName("Sales");
    try {
        data.DeleteCurrentProject("");
        FAIL();
    } catch (const ComError &e) {
        // The source grows from the inside out: ExecuteSQL, where the statement failed, comes
        // first and the calling member after it.
        EXPECT_TRUE(e.source().endsWith(" UIDataLayer.ExecuteSQL UIDataLayer.DeleteCurrentProject"))
            << e.source().toStdString();
    }
    EXPECT_EQ(rowsOfProject("Sales"), before);
}

// Clearing a connection's extracted schema removes its tables, columns, indexes, keys, errors and
// hierarchies, but keeps the values entered for its objects.
TEST_F(UIDataLayerProjectsTest, ClearingAConnectionsSchemaKeepsItsAnnotations)
{
    fillEveryTable("Sales", "A");
    fillEveryTable("Sales", "B");
    data.setProjectName("Sales");
    data.ClearOldConnection("A");
    for (const char *table : {"tblTable", "tblIndex", "tblIndexColumn", "tblKey", "tblKeyColumn", "tblColumn",
                              "tblSchemaError"})
        EXPECT_EQ(countOf(QStringLiteral("SELECT Count(*) FROM ") + table + " WHERE [Connection] = 'A'"), 0) << table;
    // tblHierarchy is checked separately because it is filtered by ParentConnection instead of
    // Connection.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblHierarchy WHERE ParentConnection = 'A'"), 0);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTable WHERE [Connection] = 'B'"), 1);
    // The attribute value of connection A is still there although its table row is gone.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblTableAttributeValue WHERE [Connection] = 'A'"), 1);
}
