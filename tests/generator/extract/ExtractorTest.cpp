// Extraction runs over real SQLite databases: what lands in the repository, re-extraction,
// stored queries, selected objects, progress, cancel and failures.
#include "tests/generator/extract/ExtractionFixture.h"
#include "tests/support/SqliteFile.h"

#include "generator/core/RepositorySession.h"

namespace {

// The expected rows of the tests below are counted from this schema: a composite key, a foreign
// key, one index that belongs to no key, and a view. The statements run in order, so orders comes
// before the table and the view that use it.
const QStringList salesSchema = {
    QStringLiteral("CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer VARCHAR(40) NOT NULL,"
                   " total NUMERIC(10,2), placed DATETIME)"),
    QStringLiteral("CREATE TABLE order_lines (order_id INTEGER NOT NULL REFERENCES orders(order_id),"
                   " line_no INTEGER NOT NULL, product VARCHAR(30), qty INTEGER, PRIMARY KEY (order_id, line_no))"),
    QStringLiteral("CREATE INDEX ix_lines_product ON order_lines(product)"),
    QStringLiteral("CREATE VIEW big_orders AS SELECT order_id, total FROM orders WHERE total > 100"),
};

} // namespace

// Every test starts with a fresh "Shop" connection that has not been extracted yet; a test that
// needs a stored schema calls extract() first.
class ExtractorSqlite : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        addConnection(QStringLiteral("Shop"), sqliteDatabase(QStringLiteral("shop.db"), salesSchema));
    }

    // Every schema row of the project, table by table, in a stable order.
    QStringList schemaRows()
    {
        // Each row is prefixed with its table, so a failed comparison shows where the difference
        // is. Sorting by column position works for all ten tables whatever their columns are
        // called, and makes two snapshots comparable even when the rows were inserted in another
        // order.
        QStringList out;
        for (const char *t : {"tblTable", "tblColumn", "tblIndex", "tblIndexColumn", "tblKey", "tblKeyColumn",
                              "tblHierarchy", "tblProcedureParameter", "tblRelationship", "tblRelationshipColumn"})
            for (const QString &row : rows(QStringLiteral("SELECT * FROM ") + QLatin1String(t)
                                           + QStringLiteral(" ORDER BY 1, 2, 3, 4, 5")))
                out << QLatin1String(t) + QLatin1Char(':') + row;
        return out;
    }
};

TEST_F(ExtractorSqlite, StoresTablesColumnsIndexesKeysAndRelationshipsOfTheDatabase)
{
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    // A run that succeeds prompts for nothing, so the failure tests can count a single message.
    EXPECT_TRUE(messages.messages().isEmpty());

    EXPECT_EQ(rows("SELECT TableName, TableType FROM tblTable ORDER BY TableName"),
              QStringList({"big_orders|VIEW", "order_lines|TABLE", "orders|TABLE"}));
    // order_id is declared without NOT NULL but is stored as not nullable and as filled by the
    // database, since it is the INTEGER PRIMARY KEY. VARCHAR becomes nvarchar, and a column is
    // nullable unless it is declared otherwise or is the key.
    EXPECT_EQ(rows("SELECT ColumnName, Sequence, Type, AllowNull, [AutoIncrement], PrimaryKeyField FROM tblColumn"
                   " WHERE TableName = 'orders' ORDER BY Sequence"),
              QStringList({"order_id|1|int|False|True|True", "customer|2|nvarchar|False|False|False",
                           "total|3|numeric|True|False|False", "placed|4|datetime|True|False|False"}));
    EXPECT_EQ(rows("SELECT DefinedSize FROM tblColumn WHERE TableName = 'orders' AND ColumnName = 'customer'"),
              QStringList({"40"}));
    EXPECT_EQ(rows("SELECT Precision, NumericScale FROM tblColumn WHERE TableName = 'orders' AND ColumnName = 'total'"),
              QStringList({"10|2"}));
    // Both columns of the composite key are flagged, not just the first.
    EXPECT_EQ(rows("SELECT ColumnName, PrimaryKeyField FROM tblColumn WHERE TableName = 'order_lines' ORDER BY Sequence"),
              QStringList({"order_id|True", "line_no|True", "product|False", "qty|False"}));
    // A view's columns are stored in the same table as those of real tables, in the order of its
    // SELECT.
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'big_orders' ORDER BY Sequence"),
              QStringList({"order_id", "total"}));

    // The index behind a primary key is stored as "PrimaryKey" in both tables, so an index is
    // identified only by table and name together. The view has none.
    EXPECT_EQ(rows("SELECT TableName, IndexName, PrimaryKey, [Unique] FROM tblIndex ORDER BY TableName, IndexName"),
              QStringList({"order_lines|ix_lines_product|False|False", "order_lines|PrimaryKey|True|True",
                           "orders|PrimaryKey|True|True"}));
    // Sequence starts again at 1 for each index and follows the order in the PRIMARY KEY clause:
    // order_id is 1, line_no is 2.
    EXPECT_EQ(rows("SELECT TableName, IndexName, Sequence, ColumnName FROM tblIndexColumn"
                   " ORDER BY TableName, IndexName, Sequence"),
              QStringList({"order_lines|ix_lines_product|1|product", "order_lines|PrimaryKey|1|order_id",
                           "order_lines|PrimaryKey|2|line_no", "orders|PrimaryKey|1|order_id"}));

    // The foreign key of order_lines is stored under the table it refers to.
    EXPECT_EQ(rows("SELECT TableName, KeyName, RelatedTable, Type FROM tblKey ORDER BY TableName, Type"),
              QStringList({"order_lines|PrimaryKey||Primary", "orders|FK_order_lines_orders|order_lines|Foreign",
                           "orders|PrimaryKey||Primary"}));
    // ColumnName belongs to orders and RelatedColumn to order_lines. They are both called order_id
    // here, so only the table names show the direction.
    EXPECT_EQ(rows("SELECT KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn FROM tblKeyColumn"
                   " WHERE TableName = 'orders' AND KeyName LIKE 'FK%'"),
              QStringList({"FK_order_lines_orders|1|order_id|order_lines|order_id"}));

    // The foreign key also yields a relationship, with the table referred to as the parent.
    // SystemGenerated is True for it; the re-extraction test adds one with False to stand for the
    // user's own.
    EXPECT_EQ(rows("SELECT ParentConnection, ParentObject, RelationshipName, ChildObject, RelationshipType,"
                   " Cardinality, SystemGenerated FROM tblRelationship"),
              QStringList({"Shop|orders|FK_order_lines_orders|order_lines|Parent-Child|[1..*]|True"}));
    // One LINK row per column pair of the foreign key, so a single row here.
    EXPECT_EQ(rows("SELECT RelationshipType, Sequence, ParentObjectColumn, LinkOperator, ChildObjectColumn"
                   " FROM tblRelationshipColumn"),
              QStringList({"LINK|1|order_id|=|order_id"}));
    // orders' key is shorter than order_lines': no hierarchy.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblHierarchy"), 0);

    // The work tables hold rows only while a run is under way. Rows left behind would mix with
    // those staged by the next extraction.
    for (const char *t : {"tblWorkTable", "tblWorkColumn", "tblWorkIndex", "tblWorkIndexColumn", "tblWorkKey",
                          "tblWorkKeyColumn", "tblWorkHierarchy", "tblWorkProcedureParameter"})
        EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(t)), 0) << t;
}

TEST_F(ExtractorSqlite, ReExtractingKeepsTheSameRowsAndTheUsersAnnotationsAndDropsRemovedColumns)
{
    ASSERT_TRUE(extract());
    // SystemGenerated is False, which marks this as the user's relationship. It joins orders to
    // the view, a link that no foreign key in the database would produce.
    run("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection,"
        " ChildObject, RelationshipType, Cardinality, SystemGenerated)"
        " VALUES ('Sales', 'Shop', 'orders', 'Mine', 'Shop', 'big_orders', 'Lookup', '[1..1]', False)");
    run("INSERT INTO tblColumnAttributeValue (ProjectName, [Connection], TableName, ColumnName, AttributeName, Value)"
        " VALUES ('Sales', 'Shop', 'orders', 'customer', 'Description', 'Who ordered')");
    // The snapshot is taken after the inserts, so it includes the relationship 'Mine'.
    // tblColumnAttributeValue is not among the tables of schemaRows, which is why the description
    // is counted separately below.
    const QStringList before = schemaRows();

    ASSERT_TRUE(extract());
    // The rows must be equal and not merely as many: a second run may neither double a row nor
    // renumber a Sequence.
    EXPECT_EQ(schemaRows(), before);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblColumnAttributeValue WHERE Value = 'Who ordered'"), 1);

    ado::Connection shop;
    ensureSqliteFile(dir.filePath(QStringLiteral("shop.db")));
    shop.open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("shop.db")));
    // placed can be dropped because no key, index or view uses it; SQLite refuses to drop a column
    // that one of them needs. As the last column it also leaves the numbers of the others
    // unchanged.
    shop.execute(QStringLiteral("ALTER TABLE orders DROP COLUMN placed"));
    shop.close();
    ASSERT_TRUE(extract());
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'orders' ORDER BY Sequence"),
              QStringList({"order_id", "customer", "total"}));
    // The user's relationship outlives a real change to its parent table too, not just a run that
    // finds nothing new.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblRelationship WHERE RelationshipName = 'Mine'"), 1);
}

TEST_F(ExtractorSqlite, StoredQueriesKeepTheirRowsAndColumns)
{
    // A stored query exists only in the repository: the Shop database has no object called
    // qryRecent. A replacement that cleared every row of the connection would lose it for good,
    // since no extraction could read it back.
    run("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, QueryText)"
        " VALUES ('Sales', 'Shop', 'qryRecent', 'QUERY', False, 'text')");
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type)"
        " VALUES ('Sales', 'Shop', 'qryRecent', 1, 'order_id', 'int')");
    ASSERT_TRUE(extract());
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable WHERE TableName = 'qryRecent'"), 1);
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = 'qryRecent'"), QStringList({"order_id"}));
}

TEST_F(ExtractorSqlite, SelectedObjectsAreReplacedAloneWithProgressPerObject)
{
    ASSERT_TRUE(extract());
    // Both tables are damaged, but only orders will be selected. orders must come back with its 4
    // columns while order_lines stays at 4 - 1 = 3, which tells a selective replacement from a
    // full one.
    run("DELETE FROM tblColumn WHERE TableName = 'orders'");
    run("DELETE FROM tblColumn WHERE TableName = 'order_lines' AND ColumnName = 'qty'");

    events.clear();
    // A selection is a run of tab-separated triples: connection, type, name. The tab at the end
    // adds no further object.
    ASSERT_TRUE(extract("Shop\tTABLE\torders\t"));
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblColumn WHERE TableName = 'orders'"), 4);
    // order_lines was not selected: its row stays as it was.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblColumn WHERE TableName = 'order_lines'"), 3);
    QStringList percentages;
    // The fixture records status texts and percentages in one list; the leading % tells them
    // apart.
    for (const QString &e : events)
        if (e.startsWith(QLatin1Char('%')))
            percentages << e;
    EXPECT_EQ(percentages, QStringList({"%93", "%95", "%100"}));

    events.clear();
    // big_orders is a view but is selected here as TABLE, and it is still read and counted. orders
    // is named twice, as the first and the last triple.
    ASSERT_TRUE(extract("Shop\tTABLE\torders\tShop\tTABLE\torder_lines\tShop\tTABLE\tbig_orders\tShop\tTABLE\torders"));
    percentages.clear();
    for (const QString &e : events)
        if (e.startsWith(QLatin1Char('%')))
            percentages << e;
    // The repeated object is read once: three objects.
    EXPECT_EQ(percentages, QStringList({"%30", "%60", "%93", "%95", "%100"}));
    // Now that order_lines is selected, its deleted qty column is back: 3 becomes 4.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblColumn WHERE TableName = 'order_lines'"), 4);
    EXPECT_TRUE(events.contains(QStringLiteral("Processing 'orders' table")));
    EXPECT_TRUE(events.contains(QStringLiteral("Clearing existing schema")));
}

TEST_F(ExtractorSqlite, CancellingBeforeTheReplacementLeavesSchemaAndSchemaErrorsAsTheyWere)
{
    ASSERT_TRUE(extract());
    // This row stands for an error recorded earlier. schemaRows does not cover tblSchemaError, so
    // its survival is checked on its own at the end.
    run("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, ErrorType, ErrorDescription, Preserve)"
        " VALUES ('Sales', 'Shop', 'orders', 'Warning', 'Check this', True)");
    const QStringList before = schemaRows();

    ado::Connection shop;
    ensureSqliteFile(dir.filePath(QStringLiteral("shop.db")));
    shop.open(QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("shop.db")));
    // The new table makes the database differ from the stored schema. Without it, a replacement
    // that went ahead despite the cancel could leave the same rows and go unnoticed.
    shop.execute(QStringLiteral("CREATE TABLE extra (id INTEGER PRIMARY KEY)"));
    shop.close();

    // The test needs the Extractor itself, both to call Cancel on it in the middle of the run and
    // to catch the error that ExtractSchema throws.
    Extractor extractor;
    // A lambda connected without a context object is called directly, so Cancel arrives from
    // inside ExtractSchema, while that call is still reading the objects.
    QObject::connect(&extractor, &Extractor::StatusChanged, [&](const QString &s) {
        if (s == QLatin1String("Processing 'order_lines' table"))
            extractor.Cancel();
    });
    try {
        extractor.ExtractSchema(path, project, QString());
        // Reached only if ExtractSchema returns normally. FAIL is needed because otherwise a run
        // that ignored the cancel would skip the catch block and its checks.
        FAIL() << "the run was not cancelled";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), Extractor::ExtractionCancelled);
        EXPECT_EQ(e.description(), "Extraction Cancelled");
        // Only part of the source is compared, so the text may hold more than this method's name.
        EXPECT_TRUE(e.source().contains(QLatin1String("Extractor.ExtractSchema")));
    }
    EXPECT_EQ(schemaRows(), before);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblSchemaError WHERE ErrorDescription = 'Check this'"), 1);
    // A cancel reaches the caller as a ComError with its own number; ExtractSchema shows no prompt
    // for it.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ExtractorSqlite, AConnectionThatCannotBeReadFailsWithTheMessageAndKeepsTheSchema)
{
    ASSERT_TRUE(extract());
    const QStringList before = schemaRows();
    // Shop can still be read, but one unreadable connection fails the whole run: nothing is
    // replaced, not even for the connection that works.
    addConnection(QStringLiteral("Zulu"), QStringLiteral("Provider=NoSuchProvider;Data Source=x"));
    EXPECT_FALSE(extract());
    // This is an ASSERT because first() below needs a message to be there.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(QLatin1String("The extractor failed to analyse your database.\r\n\r\n")));
    // The prompt has fixed parts in a fixed order: the introduction, a gap, then the number and
    // the source of the error. The breaks are \r\n, so a change of line ending breaks these
    // checks.
    EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("\r\n\r\n\r\nError Number: 3706\r\nError Source: ")));
    EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
    EXPECT_EQ(schemaRows(), before);
}

// An object that cannot be read stops the run with a message that names it and says why, read
// with the whole connection or alone; the schema stored before stays as it was.
TEST_F(ExtractorSqlite, AnObjectThatCannotBeReadIsNamedInTheMessageAndTheSchemaKept)
{
    ASSERT_TRUE(extract());
    const QStringList before = schemaRows();
    // SQLite lets a table be dropped while a view still selects from it; the view fails only when
    // it is read. That gives an object which is listed in the catalog but cannot be read.
    sqliteDatabase(QStringLiteral("shop.db"), {QStringLiteral("CREATE TABLE gone (id INTEGER)"),
                                               QStringLiteral("CREATE VIEW \"Broken View\" AS SELECT id FROM gone"),
                                               QStringLiteral("DROP TABLE gone")});
    // The view is selected as TABLE here, and its name holds a space, which must reach the
    // extractor whole: only tabs separate the parts of a selection.
    for (const QString &selected : {QString(), QStringLiteral("Shop\tTABLE\tBroken View")}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "the view alone");
        // Without this, the second pass would also count the message of the first and fail the
        // check for exactly one.
        messages.clear();
        EXPECT_FALSE(extract(selected));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("Error Description: 'Broken View' could not be read: ")))
            << messages.lastPrompt().toStdString();
        // The missing table's name shows that the reason given by the database is passed on, not
        // just the name of the view.
        EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("gone"))) << messages.lastPrompt().toStdString();
        // The second pass compares with the same snapshot, so neither way of reading the view may
        // change the stored schema.
        EXPECT_EQ(schemaRows(), before);
    }
}

TEST_F(ExtractorSqlite, ASelectionNamingAnUnknownConnectionFailsAndReadsNothing)
{
    EXPECT_FALSE(extract("Nowhere\tTABLE\torders"));
    EXPECT_TRUE(messages.lastPrompt().contains(QLatin1String("The project 'Sales' has no connection named 'Nowhere'.")));
    // No extraction ran before this one, so an empty tblTable means that the bad selection stored
    // nothing at all.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable"), 0);
}

TEST_F(ExtractorSqlite, ObjectsOfOneNameInTwoConnectionsKeepTheirOwnKeysAndFlags)
{
    // The two orders tables have the same columns but opposite keys: order_id in Shop, customer in
    // Archive. If keys were matched by table name without the connection, both columns would be
    // flagged in both connections, giving four rows where two are expected.
    addConnection(QStringLiteral("Archive"),
                  sqliteDatabase(QStringLiteral("archive.db"),
                                 {QStringLiteral("CREATE TABLE orders (order_id INTEGER, customer VARCHAR(40) PRIMARY KEY)")}));
    ASSERT_TRUE(extract());
    EXPECT_EQ(rows("SELECT [Connection], ColumnName FROM tblColumn WHERE TableName = 'orders' AND PrimaryKeyField = True"
                   " ORDER BY 1"),
              QStringList({"Archive|customer", "Shop|order_id"}));
}

TEST_F(ExtractorSqlite, TheCatalogPassStagesTablesUnderTheirOwnNamesWithForeignKeysOnTheReferencingSide)
{
    // The database is opened directly and never added as a connection of the project. It has what
    // salesSchema lacks: a UNIQUE column, for which SQLite makes an index of its own, and a table
    // and a column with an apostrophe in their names, which would break any SQL text that did not
    // double it.
    const QString connectionString = sqliteDatabase(
        QStringLiteral("catalog.db"),
        {QStringLiteral("CREATE TABLE orders (order_id INTEGER PRIMARY KEY, customer VARCHAR(40) NOT NULL,"
                        " code CHAR(5) UNIQUE, placed DATETIME)"),
         QStringLiteral("CREATE TABLE order_lines (order_id INTEGER NOT NULL REFERENCES orders(order_id),"
                        " line_no INTEGER NOT NULL, qty INTEGER, PRIMARY KEY (order_id, line_no))"),
         QStringLiteral("CREATE INDEX ix_qty ON order_lines(qty)"),
         QStringLiteral("CREATE TABLE \"O'Brien\" (\"it's\" INTEGER)"),
         QStringLiteral("CREATE VIEW big_orders AS SELECT order_id, customer FROM orders")});
    ado::Connection connection;
    connection.open(connectionString);
    Extractor extractor;
    QStringList status;
    // The status texts are collected here because the extractor is run directly and not through
    // the fixture's extract().
    QObject::connect(&extractor, &Extractor::StatusChanged, [&](const QString &s) { status << s; });
    // The caller opens and closes the connection. The pass receives no connection name, and it
    // only fills the work tables, which is why the checks below read tblWork tables instead of the
    // final ones.
    extractor.ProcessADOTables(connection, project);
    connection.close();

    // Connection is null because this pass was never told it. The sort ignores case: big_orders
    // comes before O'Brien, though a capital O would come first in a comparison by character code.
    EXPECT_EQ(rows("SELECT ProjectName, [Connection], TableName, TableType FROM tblWorkTable ORDER BY TableName"),
              QStringList({"Sales|<null>|big_orders|VIEW", "Sales|<null>|O'Brien|TABLE", "Sales|<null>|order_lines|TABLE",
                           "Sales|<null>|orders|TABLE"}));
    // The status text of this pass ends in dots, while the tests of the whole extraction look for
    // the same words without them. A handler that compares the full text has to know which one it
    // gets.
    EXPECT_TRUE(status.contains("Processing 'orders' table........")) << status.join(", ").toStdString();
    // Columns in catalog order, numbered from 1 per table, with the corrections of the columns rowset.
    EXPECT_EQ(rows("SELECT [Connection], TableName, Sequence, ColumnName, Type, Fixed, AllowNull, DefinedSize"
                   " FROM tblWorkColumn WHERE TableName IN ('orders', 'O''Brien') ORDER BY TableName, Sequence"),
              QStringList({"<null>|O'Brien|1|it's|int|True|True|0", "<null>|orders|1|order_id|int|True|False|0",
                           "<null>|orders|2|customer|nvarchar|False|False|40", "<null>|orders|3|code|nchar|True|True|5",
                           "<null>|orders|4|placed|datetime|True|True|0"}));
    // The view's columns are staged like those of a table, numbered in the order of its SELECT.
    EXPECT_EQ(rows("SELECT ColumnName FROM tblWorkColumn WHERE TableName = 'big_orders' ORDER BY Sequence"),
              QStringList({"order_id", "customer"}));
    // Only the key of orders is marked as clustered: its single INTEGER column is SQLite's row id,
    // in whose order the table is stored. The composite key of order_lines is a separate index.
    // The UNIQUE on code appears under the name SQLite gave it, sqlite_autoindex_orders_1.
    EXPECT_EQ(rows("SELECT TableName, IndexName, PrimaryKey, Clustered, [Unique] FROM tblWorkIndex"
                   " ORDER BY TableName, IndexName"),
              QStringList({"order_lines|ix_qty|False|False|False", "order_lines|PrimaryKey|True|False|True",
                           "orders|PrimaryKey|True|True|True", "orders|sqlite_autoindex_orders_1|False|False|True"}));
    // Each index staged above has its columns here under the same table and index name; the
    // composite key is the only one with two rows.
    EXPECT_EQ(rows("SELECT TableName, IndexName, Sequence, ColumnName FROM tblWorkIndexColumn"
                   " ORDER BY TableName, IndexName, Sequence"),
              QStringList({"order_lines|ix_qty|1|qty", "order_lines|PrimaryKey|1|order_id",
                           "order_lines|PrimaryKey|2|line_no", "orders|PrimaryKey|1|order_id",
                           "orders|sqlite_autoindex_orders_1|1|code"}));
    // The foreign key is staged under order_lines, which holds it; primary and unique keys have
    // no key-column rows.
    EXPECT_EQ(rows("SELECT TableName, KeyName, RelatedTable, Type FROM tblWorkKey ORDER BY TableName, Type, KeyName"),
              QStringList({"order_lines|FK_order_lines_orders|orders|Foreign", "order_lines|PrimaryKey||Primary",
                           "orders|PrimaryKey||Primary", "orders|sqlite_autoindex_orders_1||Unique"}));
    // Here order_lines is the owner and orders the related table. After a whole extraction tblKey
    // and tblKeyColumn hold the same key the other way round, under orders, so the sides are
    // swapped after this pass.
    EXPECT_EQ(rows("SELECT TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn FROM tblWorkKeyColumn"),
              QStringList({"order_lines|FK_order_lines_orders|1|order_id|orders|order_id"}));
}

// The extraction keeps with each connection what its server called itself, through whatever
// road the string takes (the native provider, an ODBC driver), for a whole run and for selected
// objects; a cancelled run records nothing, and a changed connection string forgets the name
// until the next extraction, while the same string set again keeps it.
TEST_F(ExtractorSqlite, KeepsTheNameTheServerGaveWithEachConnection)
{
    const QString serverNames = QStringLiteral("SELECT [Connection], DBMSName FROM tblConnection ORDER BY 1");
    // Archive goes through an ODBC driver string and Shop through the native provider, so one run
    // covers both ways of asking a server for its name.
    addConnection(QStringLiteral("Archive"), QStringLiteral("Driver={SQLite3};Database=")
                                                 + dir.filePath(QStringLiteral("archive.db")));
    sqliteDatabase(QStringLiteral("archive.db"), {QStringLiteral("CREATE TABLE old_orders (id INTEGER PRIMARY KEY)")});

    Extractor cancelled;
    QObject::connect(&cancelled, &Extractor::StatusChanged, [&](const QString &s) {
        // The prefix stops before the word "table", so the handler fires whatever follows the
        // object's name in the status text.
        if (s.startsWith(QLatin1String("Processing 'orders'")))
            cancelled.Cancel();
    });
    EXPECT_THROW(cancelled.ExtractSchema(path, project, QString()), ComError);
    // Both names are still null: the cancelled run recorded none, for either connection.
    EXPECT_EQ(rows(serverNames), QStringList({"Archive|<null>", "Shop|<null>"}));

    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows(serverNames), QStringList({"Archive|SQLite", "Shop|SQLite"}));

    data.SetConnection(QStringLiteral("Shop"), QStringLiteral("DSN=shop"), QStringLiteral("OLEDB"));
    // The string is read back from the repository so that the call below sets exactly what is
    // stored there; a retyped string that differed in any character might count as a change.
    const QString archive = rows(QStringLiteral("SELECT ConnectionString FROM tblConnection WHERE [Connection] = 'Archive'")).value(0);
    data.SetConnection(QStringLiteral("Archive"), archive, QStringLiteral("ODBC"));
    // Shop got another string and lost its name; Archive was set to its own string again and kept
    // it. Saving a connection without changing it must therefore not cost the name.
    EXPECT_EQ(rows(serverNames), QStringList({"Archive|SQLite", "Shop|<null>"}));

    data.SetConnection(QStringLiteral("Shop"), QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("shop.db")),
                       QStringLiteral("OLEDB"));
    // Selecting one table is enough to record the name of its connection again. Archive is not
    // part of this run and still has the name from the earlier one.
    ASSERT_TRUE(extract(QStringLiteral("Shop\tTABLE\torders"))) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows(serverNames), QStringList({"Archive|SQLite", "Shop|SQLite"}));
}
