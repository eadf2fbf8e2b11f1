// A repository ready for a generation run: the schema fixture's project "Sales" with its
// connection "Main" turned into a SQLite connection holding Customers, Orders and OrderLines
// (keys, foreign keys and a relationship), the built-in templates in the catalogue, a chosen
// set of them selected, and a temporary deployment folder.
#pragma once

#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/modGlobals.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"
#include "tests/generator/schema/SchemaFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

// File names in the form selectTemplates stores them. Being inline, the list is one shared object
// however many test files include this header.
inline const QStringList aspGlobalTemplates = {
    QStringLiteral("Asp_Default_css.kvt"),   QStringLiteral("Asp_Globalasa.kvt"),
    QStringLiteral("Asp_Grid.kvt"),          QStringLiteral("Asp_Index.kvt"),
    QStringLiteral("Asp_PageFooter.kvt"),    QStringLiteral("Asp_PageHeader.kvt"),
    QStringLiteral("Asp_SharedFunctions.kvt"), QStringLiteral("Asp_ValidationJS.kvt")};
inline const QStringList aspTableTemplates = {QStringLiteral("Asp_Edit.kvt"),
                                              QStringLiteral("Asp_ExecuteStoredProcedure.kvt"),
                                              QStringLiteral("Asp_List.kvt"), QStringLiteral("Asp_View.kvt")};

// SetUp loads the templates but selects none, so a test that needs some calls selectTemplates
// before its run. Results are then read with deployedFiles for the written files and rowCount for
// the repository.
class GenerationTest : public SchemaTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the updates below change the rows 'Sales' and 'Main'. An
        // UPDATE that finds no row raises no error, so a wrong order would go unnoticed here.
        SchemaTest::SetUp();
        ASSERT_TRUE(deployment.isValid());
        restoreDeliveredCodeMappings();
        // The file shop.db is named here but not created; a test that needs a real database calls
        // useShopDatabase, which replaces this connection string.
        run("UPDATE tblConnection SET ConnectionString = 'Provider=SQLite;Data Source=shop.db', "
            "ConnectionType = 'SQLITE', DBMSName = 'SQLite' WHERE Connection = 'Main'");
        // The two columns belong together: number 1 is selected and DeploymentDir1 receives the
        // path.
        run(QStringLiteral("UPDATE tblProject SET SelectedDeploymentDir = 1, DeploymentDir1 = ")
            + sqlText(deployment.path()) + QStringLiteral(" WHERE ProjectName = 'Sales'"));
        // OR REPLACE lets this work whether or not a row with the same key is already stored.
        run("INSERT OR REPLACE INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) "
            "VALUES ('Sales', 'FilePrefix', 0, 'kv')");
        // Both settings are globals that outlive the test, so their values are saved before they
        // are overwritten and TearDown puts them back.
        m_previousOverwriteAsk = gGenOverwriteAsk;
        m_previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");

        addShopTables();
        LoadBuiltInTemplates();
    }

    void TearDown() override
    {
        gGenOverwriteAsk = m_previousOverwriteAsk;
        gGenRecycle = m_previousRecycle;
        SchemaTest::TearDown();
    }

    // Customers (CustomerID, Name), Orders (OrderID, CustomerID -> Customers, OrderDate) and
    // OrderLines (OrderID -> Orders, LineNo, Product), all selected, Orders linked to its lines.
    void addShopTables()
    {
        addTable(QStringLiteral("Customers"));
        addColumn(QStringLiteral("Customers"), 1, {QStringLiteral("CustomerID"), QStringLiteral("int"), 4, false, true, true});
        addColumn(QStringLiteral("Customers"), 2, {QStringLiteral("Name"), QStringLiteral("varchar"), 50, true});
        addPrimaryKey(QStringLiteral("Customers"), {QStringLiteral("CustomerID")});

        addTable(QStringLiteral("Orders"));
        addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID"), QStringLiteral("int"), 4, false, true, true});
        // Given by name alone, so its type and the remaining settings come from the defaults of
        // the column description.
        addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("CustomerID")});
        addColumn(QStringLiteral("Orders"), 3, {QStringLiteral("OrderDate"), QStringLiteral("datetime"), 8, true});
        addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("OrderID")});
        addForeignKey(QStringLiteral("Orders"), QStringLiteral("FK_Orders_Customers"), QStringLiteral("CustomerID"),
                      QStringLiteral("Customers"), QStringLiteral("CustomerID"));

        addTable(QStringLiteral("OrderLines"));
        addColumn(QStringLiteral("OrderLines"), 1, {QStringLiteral("OrderID"), QStringLiteral("int"), 4, false, true});
        addColumn(QStringLiteral("OrderLines"), 2, {QStringLiteral("LineNo"), QStringLiteral("int"), 4, false, true});
        addColumn(QStringLiteral("OrderLines"), 3, {QStringLiteral("Product"), QStringLiteral("varchar"), 80, true});
        // The key spans two columns, the first of which is also the foreign key to Orders, so this
        // table covers a composite key that overlaps a reference.
        addPrimaryKey(QStringLiteral("OrderLines"), {QStringLiteral("OrderID"), QStringLiteral("LineNo")});
        addForeignKey(QStringLiteral("OrderLines"), QStringLiteral("FK_OrderLines_Orders"), QStringLiteral("OrderID"),
                      QStringLiteral("Orders"), QStringLiteral("OrderID"));
        // The link is stored in addition to the foreign key above. Values are passed as SQL text,
        // so strings carry their own quotes and numbers stand bare.
        insert("tblRelationship",
               "ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection, ChildObject, "
               "RelationshipType, Cardinality, SystemGenerated",
               {"'Sales'", "'Main'", "'Orders'", "'OrderLines'", "'Main'", "'OrderLines'", "'LINK'", "'1:N'", "0"});
        // The project, parent, relationship name and type must repeat those of the row above,
        // since they tie this column pair to it. The pair reads Orders.OrderID =
        // OrderLines.OrderID.
        insert("tblRelationshipColumn",
               "ProjectName, ParentConnection, ParentObject, RelationshipName, RelationshipType, Sequence, "
               "ParentObjectColumn, LinkOperator, ChildObjectColumn",
               {"'Sales'", "'Main'", "'Orders'", "'OrderLines'", "'LINK'", "1", "'OrderID'", "'='", "'OrderID'"});

        for (const char *table : {"Customers", "Orders", "OrderLines"})
            selectTable(QString::fromLatin1(table));
    }

    void addForeignKey(const QString &table, const QString &key, const QString &column, const QString &related,
                       const QString &relatedColumn)
    {
        // A key takes two rows, one for the key and one for its column, tied by table and key
        // name. Sequence is fixed at 1, so this helper makes single-column keys;
        // FK_Orders_Customers, for example, maps CustomerID to Customers.CustomerID.
        insert("tblKey", "ProjectName, Connection, TableName, KeyName, RelatedTable, Type",
               {"'Sales'", "'Main'", sqlText(table), sqlText(key), sqlText(related), "'Foreign'"});
        insert("tblKeyColumn",
               "ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn",
               {"'Sales'", "'Main'", sqlText(table), sqlText(key), "1", sqlText(column), sqlText(related),
                sqlText(relatedColumn)});
    }

    void selectTable(const QString &table, const QString &connection = QStringLiteral("Main"))
    {
        // The project is fixed to 'Sales', while the connection can be changed to select a table
        // outside "Main".
        insert("tblSelectedTable", "ProjectName, Connection, TableName", {"'Sales'", sqlText(connection), sqlText(table)});
    }

    void selectTemplates(const QStringList &fileNames)
    {
        // Adds to what is already selected, so the global and the table templates can be chosen in
        // two calls.
        for (const QString &name : fileNames)
            insert("tblSelectedTemplate", "ProjectName, TemplateFileName", {"'Sales'", sqlText(name)});
    }

    // Turns the connection "Main" to a SQLite file holding Customers (CustomerID, Name) with two
    // rows, so that saved queries can be stored and checked against it.
    void useShopDatabase()
    {
        // The database lies in dir and not in deployment, so deployedFiles does not list it.
        const QString path = dir.filePath(QStringLiteral("shop.sqlite"));
        ado::createSqliteDatabase(path);
        ado::Connection shop;
        shop.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
        // Orders and OrderLines remain repository rows without a table in this file, so a
        // statement that reads them fails against it.
        shop.execute(QStringLiteral("CREATE TABLE Customers (CustomerID INTEGER PRIMARY KEY, Name VARCHAR(50))"));
        shop.execute(QStringLiteral("INSERT INTO Customers VALUES (1, 'Ann'), (2, 'Bob')"));
        // Closed before the repository row points to the file, so this helper holds no connection
        // to it while the test runs.
        shop.close();
        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ")
            + sqlText(QStringLiteral("Provider=SQLite;Data Source=") + path) + QStringLiteral(" WHERE Connection = 'Main'"));
    }

    // Stores a saved query of "Main" as the query window stores it; false when the store refused it
    // (its text is then kept, as the store keeps it).
    static bool storeSavedQuery(const QString &name, const QString &statement)
    {
        try {
            // The statement is wrapped in a block with CRLF line ends: for SELECT 1 the middle
            // line is SQLStatement=SELECT 1.
            gUIDataLayer->SetTableQuery(QStringLiteral("Main"), name,
                                        QStringLiteral("Begin SQLData\r\nSQLStatement=") + statement
                                            + QStringLiteral("\r\nEnd SQLData\r\n"));
            return true;
        } catch (const ComError &) {
            // Just a ComError counts as a refusal; an exception of another type still reaches the
            // test.
            return false;
        }
    }

    // Every file below the deployment folder, by its path relative to it, with its bytes.
    QMap<QString, QByteArray> deployedFiles() const
    {
        QMap<QString, QByteArray> out;
        const QDir root(deployment.path());
        // Hidden is named because the iterator otherwise skips files such as those starting with a
        // dot.
        QDirIterator it(deployment.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // Relative paths let the results of runs in different temporary folders be compared. A
            // file that cannot be opened is left out, so a missing entry does not prove that the
            // file is absent.
            if (file.open(QIODevice::ReadOnly))
                out.insert(root.relativeFilePath(path), file.readAll());
        }
        return out;
    }

    // Replaces the text of every deployed file.
    void overwriteDeployedFiles(const QByteArray &text) const
    {
        // The names are collected in full before the first write, and are relative, so each is
        // joined to the deployment folder again.
        for (const QString &name : deployedFiles().keys()) {
            QFile file(QDir(deployment.path()).filePath(name));
            // Truncate drops the old content, so a shorter text leaves no tail of it behind.
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(text);
        }
    }

    // The field N of the first row of a statement on the repository.
    static int rowCount(const char *sql)
    {
        // The statement must name its result column N, as in SELECT COUNT(*) AS N FROM tblKey.
        ado::Recordset rs = RepositorySession::open(gInternalConnectionString, QString::fromUtf8(sql),
                                                    ado::adOpenForwardOnly, ado::adLockReadOnly);
        // A statement without rows gives 0, the same as a count of zero; a fraction would be cut
        // off by the cast.
        return rs.eof() ? 0 : static_cast<int>(rs.field(QStringLiteral("N")).toDouble());
    }

    // Each test has its own fixture object and so its own empty folder, which is removed with the
    // object.
    QTemporaryDir deployment;

private:
    // Filled in SetUp and read back in TearDown.
    QString m_previousOverwriteAsk;
    QString m_previousRecycle;
};
