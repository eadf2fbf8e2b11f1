// Tables loaded together (the selected objects of a project, each kind of row read once for all
// of them) must end up exactly as each table loaded on its own.
#include "SchemaFixture.h"

#include "generator/schema/Table.h"
#include "generator/schema/Tables.h"

// Fills one project with rows of many kinds, loads its objects through a single Tables::Load, then
// loads each one again through Table::Load and expects no difference. state() flattens the loaded
// collections into strings and RenderXML gives the element, so both what an object holds and what
// it writes are compared. The rows and the selected template have to be in the repository before
// the joint load, and the script texts have to be set before the first rendering.
class TablesTogether : public SchemaTest
{
protected:
    // The key row and its single column row are tied together by connection, table and key name,
    // so both inserts must use the same three values. The target is fixed to Customers.ID.
    void addKey(const QString &connection, const QString &table, const QString &key, const QString &column)
    {
        insert("tblKey", "ProjectName, Connection, TableName, KeyName, RelatedTable, Type",
               {"'Sales'", sqlText(connection), sqlText(table), sqlText(key), "'Customers'", "'Foreign'"});
        insert("tblKeyColumn", "ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn",
               {"'Sales'", sqlText(connection), sqlText(table), sqlText(key), "1", sqlText(column), "'Customers'", "'ID'"});
    }
    void addTableAttribute(const QString &connection, const QString &table, const QString &tmpl,
                           const QString &attribute, const QString &value)
    {
        // An empty tmpl selects the table of plain attributes; otherwise the row goes to the
        // per-template table, which also carries the template file name.
        if (tmpl.isEmpty())
            insert("tblTableAttributeValue", "ProjectName, Connection, TableName, AttributeName, Value",
                   {"'Sales'", sqlText(connection), sqlText(table), sqlText(attribute), sqlText(value)});
        else
            insert("tblTemplateTableAttributeValue",
                   "TemplateFileName, ProjectName, Connection, TableName, AttributeName, Value",
                   {sqlText(tmpl), "'Sales'", sqlText(connection), sqlText(table), sqlText(attribute), sqlText(value)});
    }

    // What a table holds besides its element: indexes, keys and links with their columns.
    static QStringList state(Table &t)
    {
        // Only the number of procedure parameters is recorded here; their content is compared
        // through the rendered element.
        QStringList out{t.ConnectionString().toString(), t.TableType().toString(),
                        QString::number(t.ProcedureParameters().Count())};
        // Entries are appended in collection order and the lists are compared position by
        // position, so a wrong order fails just as a missing entry does. The kind prefix keeps an
        // index apart from a key or a child of the same name.
        for (const auto &index : t.Indexs()) {
            out << QStringLiteral("index ") + index->IndexName().toString() + QLatin1Char(' ')
                       + index->PrimaryKey().toString();
            for (const auto &column : index->IndexColumns())
                out << column->ColumnName().toString();
        }
        for (const auto &key : t.Keys()) {
            out << QStringLiteral("key ") + key->KeyName().toString();
            for (const auto &column : key->KeyColumns())
                out << column->ColumnName().toString();
        }
        for (const auto &link : t.Hierarchys())
            out << QStringLiteral("child ") + link->ChildObject().toString();
        // The Width attribute and the lookup table bring the rows of tblColumnAttributeValue and
        // tblDropdown into the comparison, not just those of tblColumn.
        for (const auto &column : t.Columns())
            out << column->ColumnName().toString() + QLatin1Char(' ') + column->AttributeValue(QStringLiteral("Width"))
                       + QLatin1Char(' ') + column->LookupRelatedTable().toString();
        return out;
    }
};

TEST_F(TablesTogether, EachTableEndsUpAsWhenLoadedAlone)
{
    // Full rendering calls on the script host, so its texts are fixed before any table renders.
    useScripts(QString(), QString());
    addConnection("Other", "Provider=MSDASQL;Driver={PostgreSQL Unicode};Server=db", "PostgreSQL");
    // One name in two connections, a name with a quote, an object without columns or keys, a
    // procedure with parameters.
    addTable(QStringLiteral("Orders"));
    addTable(QStringLiteral("Orders"), QStringLiteral("TABLE"), QStringLiteral("Other"));
    addTable(QStringLiteral("O'Brien"));
    addTable(QStringLiteral("Empty"), QStringLiteral("VIEW"));
    addTable(QStringLiteral("GetOrders"), QStringLiteral("PROCEDURE"));
    addTable(QStringLiteral("Customers"));

    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID"), QStringLiteral("int"), 4, false, true, true});
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Customer"), QStringLiteral("nvarchar"), 40});
    addColumn(QStringLiteral("Orders"), 3, {QStringLiteral("Note"), QStringLiteral("ntext"), 0, true});
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("OrderID")});
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("Code"), QStringLiteral("varchar"), 8, false, true},
              QStringLiteral("Other"));
    // Customer exists in both Orders tables, as nvarchar(40) in Main and as int here, so a column
    // matched by table and column name alone would show the wrong type.
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Customer"), QStringLiteral("int")}, QStringLiteral("Other"));
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("Code")}, QStringLiteral("Other"));
    addColumn(QStringLiteral("O'Brien"), 1, {QStringLiteral("It's"), QStringLiteral("nvarchar"), 10});
    addColumn(QStringLiteral("Customers"), 1, {QStringLiteral("ID")});
    insert("tblProcedureParameter", "ProjectName, Connection, TableName, Sequence, ColumnName, ParameterType, Type",
           {"'Sales'", "'Main'", "'GetOrders'", "1", "'@From'", "'IN'", "'datetime'"});

    // Both connections use the key name FK_Customer on a table called Orders, so key columns have
    // to be matched by connection as well.
    addKey(QStringLiteral("Main"), QStringLiteral("Orders"), QStringLiteral("FK_Customer"), QStringLiteral("Customer"));
    addKey(QStringLiteral("Other"), QStringLiteral("Orders"), QStringLiteral("FK_Customer"), QStringLiteral("Customer"));
    addKey(QStringLiteral("Main"), QStringLiteral("O'Brien"), QStringLiteral("FK_It's"), QStringLiteral("It's"));
    insert("tblHierarchy", "ProjectName, ParentConnection, ParentObject, ChildConnection, ChildObject, KeyFields",
           {"'Sales'", "'Main'", "'Customers'", "'Main'", "'Orders'", "'Customer'"});

    // The attribute is stored for "customer" while the column is "Customer"; the joint and the
    // single load must treat the difference in case alike.
    addAttribute(QStringLiteral("Orders"), QStringLiteral("customer"), QStringLiteral("Width"), QStringLiteral("{$DefinedSize}"));
    addAttribute(QStringLiteral("O'Brien"), QStringLiteral("It's"), QStringLiteral("Description"), QStringLiteral("<it's>"));
    addTableAttribute(QStringLiteral("Main"), QStringLiteral("Orders"), QString(), QStringLiteral("Description"),
                      QStringLiteral("All orders"));
    // Stored under ORDERS although the object is Orders. The description check at the end expects
    // this text, so the match has to ignore case.
    addTableAttribute(QStringLiteral("Other"), QStringLiteral("ORDERS"), QString(), QStringLiteral("Description"),
                      QStringLiteral("Other orders"));
    // B.kvt goes in before A.kvt, so insertion order and name order differ and both ways of
    // loading have to settle on the same one.
    for (const char *tmpl : {"B.kvt", "A.kvt"})
        addTableAttribute(QStringLiteral("Main"), QStringLiteral("Orders"), QString::fromLatin1(tmpl),
                          QStringLiteral("Level"), QString::fromLatin1(tmpl));
    insert("tblTemplateColumnAttributeValue",
           "TemplateFileName, ProjectName, Connection, TableName, ColumnName, AttributeName, Value",
           {"'A.kvt'", "'Sales'", "'Other'", "'Orders'", "'Code'", "'Show'", "'1'"});
    // The lookup crosses connections: a column of Main refers to a Customers table in Other, while
    // the only Customers object here belongs to Main.
    insert("tblDropdown",
           "ProjectName, Connection, TableName, ColumnName, LookupDataSource, RelatedConnection, RelatedTable, "
           "RelatedColumn, DisplayColumn",
           {"'Sales'", "'Main'", "'Orders'", "'Customer'", "'TABLE'", "'Other'", "'Customers'", "'ID'", "'Name'"});
    // SetUp emptied this table, so this is the only mapping. Its field type fits Orders.Customer
    // in Main and the column of O'Brien, but not the int columns.
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping", {"'Sql'", "'nvarchar'", "'nvarchar({$DefinedSize})'"});
    insert("tblValidator", "ProjectName, Connection, TableName, ValidatorName, ValidatorErrorText, SystemGenerated",
           {"'Sales'", "'Main'", "'Orders'", "'Positive'", "'Must be > 0'", "0"});
    insert("tblValidatorColumn",
           "ProjectName, Connection, TableName, ValidatorName, Sequence, AndOr, [Column], LinkOperator, RelatedColumn, "
           "ValidationValue",
           {"'Sales'", "'Main'", "'Orders'", "'Positive'", "1", "'and'", "'OrderID'", "'>'", "NULL", "'0'"});
    insert("tblRelationship",
           "ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection, ChildObject, "
           "RelationshipType, Cardinality, SystemGenerated",
           {"'Sales'", "'Main'", "'Customers'", "'CustomerOrders'", "'Main'", "'Orders'", "'LINK'", "'1:N'", "0"});
    // A selected template whose required attributes get their defaults while the tables load.
    run("INSERT INTO tblTemplate (TemplateFileName) VALUES ('Page.kvt')");
    run("INSERT INTO tblSelectedTemplate (ProjectName, TemplateFileName) VALUES ('Sales', 'Page.kvt')");
    // No value row is inserted for Paged, so the 1 expected in each element below can only come
    // from the defaults applied during loading.
    gUIDataLayer->SetTemplateTableAttribute("Page.kvt", "Paged", "", true, "", true);
    gUIDataLayer->SetTemplateColumnAttribute("Page.kvt", "Show", "", true, "", false);

    // The joint load comes first on purpose of the check: loading stores template defaults, and a
    // single load before it would leave them there for the joint one to find.
    Tables together;
    together.Load(QStringLiteral("Sales"));
    // Five objects in Main plus the second Orders in Other. The assertion stops the test here,
    // since the lookups by key at the end rely on these objects being present.
    ASSERT_EQ(together.Count(), 6);
    for (const auto &table : together) {
        // The connection is part of the trace because the name alone would not tell the two Orders
        // tables apart.
        SCOPED_TRACE(qPrintable(table->Connection().toString() + QLatin1Char('.') + table->QualifiedTableName()));
        auto alone = std::make_shared<Table>();
        // Loaded by the qualified name, the form in which the rows are stored, and by the table's
        // own connection, so the namesake is not picked up.
        alone->Load(QStringLiteral("Sales"), table->Connection(), table->QualifiedTableName());
        EXPECT_EQ(state(*table), state(*alone));
        const QString element = table->RenderXML(QStringLiteral("Sales"));
        EXPECT_EQ(element, alone->RenderXML(QStringLiteral("Sales")));
        // The defaults of the selected template are there for every object with a connection.
        EXPECT_TRUE(element.contains(QStringLiteral("--a--Paged>1</"))) << qPrintable(element);
    }
    // The rows are those of each object: nothing of one object reaches its namesake.
    QStringList descriptions;
    // Comparing the two ways of loading would miss a mix-up that both share, so the descriptions
    // of the two Orders tables are also checked against fixed texts.
    for (const auto &table : together) {
        if (table->QualifiedTableName() == QLatin1String("Orders"))
            descriptions << table->Connection().toString() + QLatin1Char(' ')
                                + block(table->RenderXML(QStringLiteral("Sales")), QStringLiteral("Description"));
    }
    // Sorting by the connection prefix makes the check independent of the order in which the two
    // tables were loaded.
    descriptions.sort();
    EXPECT_EQ(descriptions, (QStringList{crlf("Main <Description>All orders</Description>\n"),
                                         crlf("Other <Description>Other orders</Description>\n")}));
    // String indexes are keys counted from 0 in load order, unlike numeric positions, which start
    // at 1. In name order Customers gets "0" and Empty gets "1".
    EXPECT_EQ(together.Item(QStringLiteral("0"))->Columns().Count(), 1); // Customers
    EXPECT_EQ(together.Item(QStringLiteral("1"))->Columns().Count(), 0); // Empty
}
