// Columns and their collections: the three kinds of load, single columns, the derived forms,
// value macros, lookups and the attribute and mapping lookups the column scripts use.
#include "SchemaFixture.h"

#include "generator/schema/Columns.h"
#include "generator/schema/Table.h"

#include "tests/support/TestSeams.h"

// Fixture that gives each test an Orders table without columns, to which the test adds its own.
// single() reads one column back from the project Sales and the connection Main, and
// attributeRuns() cuts its attribute elements out of the rendered text. Since single() loads
// afresh on each call, a test can change the repository between two checks.
class ColumnModel : public SchemaTest
{
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        useScripts(QString(), QString());
        addTable(QStringLiteral("Orders"));
    }

    std::shared_ptr<Column> single(const QString &name, const QString &table = QStringLiteral("Orders"))
    {
        auto column = std::make_shared<Column>();
        column->LoadSingleCol(QStringLiteral("Sales"), QStringLiteral("Main"), table, name);
        return column;
    }

    // The part of the column's element between the type facts and the lookup block.
    QString attributeRuns(const QString &name)
    {
        const QString text = single(name)->RenderXML(QStringLiteral("Sales"));
        const QString from = QStringLiteral("</CSSQLNonAliasedColumnName>\r\n");
        // The search text ends with the line break, so the cut starts at the first attribute
        // element. mid() wants a length, hence the end position less the start.
        const qsizetype start = text.indexOf(from) + from.size();
        return text.mid(start, text.indexOf(QStringLiteral("<LookupDataSource>")) - start);
    }
};

TEST_F(ColumnModel, KindChoosesColumnsKeyColumnsOrParameters)
{
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID")});
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Line")});
    addColumn(QStringLiteral("Orders"), 3, {QStringLiteral("Note"), QStringLiteral("ntext"), 0, true});
    // The key names its columns in the opposite order to the table, so that the cases can tell key
    // order from table order.
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("Line"), QStringLiteral("OrderID")});
    struct Case
    {
        const char *kind;
        QStringList names;
    };
    // The kind is matched without regard to case, as "pkcolumn" shows. PROCEDURECOLUMN has to come
    // out empty, since no parameters are stored for Orders, and must not fall back on the table's
    // columns.
    const Case cases[] = {
        {"COLUMN", {"OrderID", "Line", "Note"}},
        {"PROCEDURE", {"OrderID", "Line", "Note"}},
        {"pkcolumn", {"Line", "OrderID"}},
        {"PROCEDURECOLUMN", {}},
    };
    // One collection serves all cases, so each Load must drop what the one before it left. The
    // last case would otherwise still show the two key columns.
    Columns columns;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        columns.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"), QString::fromLatin1(c.kind));
        QStringList names;
        for (const auto &column : columns)
            names << column->ColumnName().toString();
        EXPECT_EQ(names, c.names);
    }
    columns.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"), QStringLiteral("PKCOLUMN"));
    // The name is found in any case. For a key column the sequence is its place in the key:
    // OrderID is first in the table but second in the key, so 2 is expected.
    EXPECT_EQ(columns.Item(QStringLiteral("orderid"))->Sequence().toLong(), 2);
    // Two key columns are loaded, so positions run from 1 to 2, and both 0 and 3 lie outside. Note
    // is a column of the table but not of its key, and therefore unknown here.
    for (const Variant &index : {Variant(0), Variant(3), Variant("Note")}) {
        try {
            columns.Item(index);
            // Reached when Item raised no error; the failure is noted and the remaining indexes
            // are still tried.
            ADD_FAILURE() << "no error for " << qPrintable(index.toString());
        } catch (const ComError &e) {
            EXPECT_TRUE(e.source().endsWith(QStringLiteral(" Columns.Item")));
        }
    }
}

TEST_F(ColumnModel, PartialRenderingLeavesOutTheLastOfTwoOrMoreColumns)
{
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("A")});
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("B")});
    Columns columns;
    // Counts the opening tags, one for each rendered column.
    const auto names = [&](const QString &text) { return text.count(QStringLiteral("<Column>")); };
    // A collection that has not been loaded renders as empty text.
    EXPECT_EQ(columns.RenderPartialXML(QStringLiteral("Sales")), QString());
    columns.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"), QStringLiteral("COLUMN"));
    EXPECT_EQ(names(columns.RenderXML(QStringLiteral("Sales"))), 2);
    const QString partial = columns.RenderPartialXML(QStringLiteral("Sales"));
    EXPECT_EQ(names(partial), 1);
    EXPECT_TRUE(partial.contains(QStringLiteral("<ColumnName>A</ColumnName>")));
    // Rendering sets the scriptor's current column. It is A after the partial rendering, so B was
    // not made current and then merely left out of the text.
    EXPECT_EQ(frmScriptor::instance().CurrentColumn()->ColumnName().toString(), QStringLiteral("A"));
}

TEST_F(ColumnModel, ParameterAndDelimiterFormsFollowTheFlagsAndTheType)
{
    // One column and the six texts derived from it: the quote around its values, and its direction
    // and passing mode as a key parameter and as a save parameter.
    struct Case
    {
        ColumnSpec spec;
        const char *delimiter, *pkDirection, *pkType, *saveDirection, *saveType, *cSharpType;
    };
    // Id, with its flags set, is passed in as a key and out on saving; the columns without them go
    // the opposite way. "In`" is filled up to the length of "Out" with a backtick, the same
    // character CompressedFiller25 repeats. Type names are compared exactly here: nvarchar gets a
    // quote and NVARCHAR none.
    const Case cases[] = {
        {{"Id", "int", 4, false, true, true}, "", "In`", "ByVal", "Out", "ByRef", "ref`"},
        {{"Name", "nvarchar", 50}, "'", "Out", "ByRef", "In`", "ByVal", ""},
        {{"Upper", "NVARCHAR", 50}, "", "Out", "ByRef", "In`", "ByVal", ""},
    };
    int sequence = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.spec.name));
        addColumn(QStringLiteral("Orders"), ++sequence, c.spec);
        auto column = single(c.spec.name);
        EXPECT_EQ(column->FieldDelimiter(), QString::fromLatin1(c.delimiter));
        EXPECT_EQ(column->PKParameterDirection(), QString::fromLatin1(c.pkDirection));
        EXPECT_EQ(column->PKParameterType(), QString::fromLatin1(c.pkType));
        EXPECT_EQ(column->SPSaveParameterDirection(), QString::fromLatin1(c.saveDirection));
        EXPECT_EQ(column->SPSaveParameterType(), QString::fromLatin1(c.saveType));
        EXPECT_EQ(column->SPCSharpSaveParameterType(), QString::fromLatin1(c.cSharpType));
    }
    Column empty;
    EXPECT_EQ(empty.CompressedFiller25(), QString(25, QLatin1Char('`')));
    // A null flag is neither true nor false, so asking for the direction must raise an error and
    // not choose one.
    empty.setPrimaryKeyField(Variant::null());
    EXPECT_THROW(empty.PKParameterDirection(), ComError);
}

TEST_F(ColumnModel, ValueMacrosAreExpandedInAttributesAndMappings)
{
    // Collects the messages raised while macros are expanded. It has to exist before the first
    // rendering, as its count is checked at the end.
    ScriptedMessages messages;
    // The two sizes lie on either side of the cap of 60, so that {$CappedDefinedSize} is seen both
    // to limit a value and to leave it alone.
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("Big"), QStringLiteral("nvarchar"), 255});
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Small"), QStringLiteral("nvarchar"), 50});
    insert("tblProperty", "Name, ArrayIndex", {"'TestSpace'", "0"});
    insert("tblProperty", "Name, ArrayIndex", {"'TestLoop'", "0"});
    insert("tblPropertyValue", "ProjectName, Name, ArrayIndex, Value", {"'Sales'", "'TestSpace'", "0", "'Shop.Data'"});
    // The value contains its own macro. The result must keep that inner token as text, because
    // expanding it again would never come to an end.
    insert("tblPropertyValue", "ProjectName, Name, ArrayIndex, Value", {"'Sales'", "'TestLoop'", "0", "'again {$TestLoop}'"});
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping",
           {"'SQLServerFieldDefinition'", "'nvarchar'", "'nvarchar({$CappedDefinedSize})'"});
    struct Case
    {
        const char *value, *big, *small;
    };
    // A size of 255 is capped to 60 while 50 stays. A token is replaced wherever it occurs, and an
    // opening without its closing brace is left as text. Token names mind their case, so
    // {$definedsize} is unknown and vanishes, leaving "ab". In the last case the macro is expanded
    // and the result then encoded: <255&> becomes %3C255%26%3E.
    const Case cases[] = {
        {"nvarchar({$CappedDefinedSize})", "nvarchar(60)", "nvarchar(50)"},
        {"{$DefinedSize}/{$DefinedSize}", "255/255", "50/50"},
        {"{$Precision},{$NumericScale}", "10,0", "10,0"},
        {"x {$ y", "x {$ y", "x {$ y"},
        {"{$TestSpace}.{$TestLoop}", "Shop.Data.again {$TestLoop}", "Shop.Data.again {$TestLoop}"},
        {"a{$definedsize}b{$definedsize}", "ab", "ab"},
        {"<{$DefinedSize}&>", "%3C255%26%3E", "%3C50%26%3E"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Clears the values of the case before, so that each column has a single Width and its
        // element is the whole of the run.
        run("DELETE FROM tblColumnAttributeValue");
        for (const char *column : {"Big", "Small"})
            addAttribute(QStringLiteral("Orders"), QString::fromLatin1(column), QStringLiteral("Width"),
                         QString::fromUtf8(c.value));
        EXPECT_EQ(attributeRuns(QStringLiteral("Big")), QStringLiteral("<Width>%1</Width>").arg(QString::fromUtf8(c.big)));
        EXPECT_EQ(attributeRuns(QStringLiteral("Small")),
                  QStringLiteral("<Width>%1</Width>").arg(QString::fromUtf8(c.small)));
    }
    // Code mappings follow the lookup block.
    EXPECT_TRUE(single(QStringLiteral("Big"))
                    ->RenderXML(QStringLiteral("Sales"))
                    .endsWith(QStringLiteral("</LookupConnectionType><SQLServerFieldDefinition>nvarchar(60)"
                                             "</SQLServerFieldDefinition></Column>\r\n")));
    // The unknown token was reported once per expanded value.
    EXPECT_EQ(messages.messages().size(), 2);
    // The value holds the unknown token twice and was rendered for two columns, which makes two
    // messages and not four. The prompt repeats the token as it was written.
    EXPECT_EQ(messages.lastPrompt(), QStringLiteral("Invalid Macro {$definedsize}"));

    auto small = single(QStringLiteral("Small"));
    // The mapping is chosen by the column's type and its macros are expanded with the column's own
    // size; an attribute without a mapping gives empty text.
    EXPECT_EQ(small->MappedFieldAttribute(QStringLiteral("SQLServerFieldDefinition")), QStringLiteral("nvarchar(50)"));
    EXPECT_EQ(small->MappedFieldAttribute(QStringLiteral("Missing")), QString());
    // AttributeValue returns the text as stored, here the last case, neither expanded nor encoded.
    // Both steps belong to rendering.
    EXPECT_EQ(small->AttributeValue(QStringLiteral("Width")), QStringLiteral("<{$DefinedSize}&>"));
}

TEST_F(ColumnModel, TemplateAttributesAreNamedAfterTheirTemplateFile)
{
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("Bob's")});
    // The column name holds a quote, doubled here for the insert, so the reads below also check
    // that names are quoted properly in the queries.
    insert("tblTemplateColumnAttributeValue",
           "TemplateFileName, ProjectName, Connection, TableName, ColumnName, AttributeName, Value",
           {"'C#_Edit.kvt'", "'Sales'", "'Main'", "'Orders'", "'Bob''s'", "'DisplayLevel'", "'2'"});
    addAttribute(QStringLiteral("Orders"), QStringLiteral("Bob's"), QStringLiteral("Description"), QStringLiteral("x"));
    // A description is followed by its HTML, VB, CS and control forms, whereas the template's
    // attribute has one element. In that element's name '#' and '.' become underscores, so
    // C#_Edit.kvt turns into C__Edit_kvt, followed by --a-- and the attribute.
    EXPECT_EQ(attributeRuns(QStringLiteral("Bob's")),
              QStringLiteral("<Description>x</Description><HTMLDescription>x</HTMLDescription><VBDescription>x</VBDescription><CSDescription>x</CSDescription>"
                             "<ControlHTMLDescription>x</ControlHTMLDescription>"
                             "<C__Edit_kvt--a--DisplayLevel>2</C__Edit_kvt--a--DisplayLevel>"));
    auto column = single(QStringLiteral("Bob's"));
    // A script asks by the template's real file name, not by the altered form used in the element.
    EXPECT_EQ(column->TemplateAttributeValue(QStringLiteral("DisplayLevel"), QStringLiteral("C#_Edit.kvt")),
              QStringLiteral("2"));
    EXPECT_EQ(column->AttributeValue(QStringLiteral("Description")), QStringLiteral("x"));
}

TEST_F(ColumnModel, LookupOfTheColumnComesWithItsRelatedConnection)
{
    addConnection("Other", "Provider=MSDAORA.1;User ID=x", "Oracle");
    // This connection belongs to the project Elsewhere, so a lookup of Sales that names it has
    // nothing to relate to.
    addConnection("Foreign", "x", "y", QStringLiteral("Elsewhere"));
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("Product")});
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Stray")});
    insert("tblDropdown",
           "ProjectName, Connection, TableName, ColumnName, LookupDataSource, RelatedConnection, RelatedTable, "
           "RelatedColumn, DisplayColumn, RelatedParameterColumn, RelatedParameterValue",
           {"'Sales'", "'Main'", "'Orders'", "'Product'", "'TABLE'", "'Other'", "'Sales.Order Lines'", "'Product ID'",
            "'Name'", "'Kind'", "'A&B'"});
    insert("tblDropdown", "ProjectName, Connection, TableName, ColumnName, LookupDataSource, RelatedConnection",
           {"'Sales'", "'Main'", "'Orders'", "'Stray'", "'LIST'", "'Foreign'"});

    auto product = single(QStringLiteral("Product"));
    // Each part of a dotted name is looked at separately, and brackets are put around the part
    // with a space: Sales stays bare and Order Lines is enclosed.
    EXPECT_EQ(product->LookupSQLEncodedRelatedTable().toString(), QStringLiteral("Sales.[Order Lines]"));
    EXPECT_EQ(product->LookupSQLEncodedRelatedColumn().toString(), QStringLiteral("[Product ID]"));
    // The type is not in the lookup's own row; it is read from the related connection.
    EXPECT_EQ(product->LookupConnectionType().toString(), QStringLiteral("Oracle"));
    const QString text = product->RenderXML(QStringLiteral("Sales"));
    // Each value appears plain and in its HTML, VB and CS forms, in this order. The parameter
    // value shows the two encodings at work: A&B becomes A%26B, while the HTML form is first
    // turned into A&amp;B and then into A%26amp;B.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "<LookupDataSource>TABLE</LookupDataSource>"
        "<LookupRelatedTable>Sales.Order Lines</LookupRelatedTable><HTMLLookupRelatedTable>Sales.Order Lines</HTMLLookupRelatedTable><VBLookupRelatedTable>Sales.Order Lines</VBLookupRelatedTable><CSLookupRelatedTable>Sales.Order Lines</CSLookupRelatedTable>"
        "<LookupSQLEncodedRelatedTable>Sales.[Order Lines]</LookupSQLEncodedRelatedTable><HTMLLookupSQLEncodedRelatedTable>Sales.[Order Lines]</HTMLLookupSQLEncodedRelatedTable><VBLookupSQLEncodedRelatedTable>Sales.[Order Lines]</VBLookupSQLEncodedRelatedTable><CSLookupSQLEncodedRelatedTable>Sales.[Order Lines]</CSLookupSQLEncodedRelatedTable>"
        "<LookupRelatedColumn>Product ID</LookupRelatedColumn><HTMLLookupRelatedColumn>Product ID</HTMLLookupRelatedColumn><VBLookupRelatedColumn>Product ID</VBLookupRelatedColumn><CSLookupRelatedColumn>Product ID</CSLookupRelatedColumn>"
        "<LookupSQLEncodedRelatedColumn>[Product ID]</LookupSQLEncodedRelatedColumn><HTMLLookupSQLEncodedRelatedColumn>[Product ID]</HTMLLookupSQLEncodedRelatedColumn><VBLookupSQLEncodedRelatedColumn>[Product ID]</VBLookupSQLEncodedRelatedColumn><CSLookupSQLEncodedRelatedColumn>[Product ID]</CSLookupSQLEncodedRelatedColumn>"
        "<LookupDisplayColumn>Name</LookupDisplayColumn><HTMLLookupDisplayColumn>Name</HTMLLookupDisplayColumn><VBLookupDisplayColumn>Name</VBLookupDisplayColumn><CSLookupDisplayColumn>Name</CSLookupDisplayColumn>"
        "<LookupSQLEncodedDisplayColumn>Name</LookupSQLEncodedDisplayColumn><HTMLLookupSQLEncodedDisplayColumn>Name</HTMLLookupSQLEncodedDisplayColumn><VBLookupSQLEncodedDisplayColumn>Name</VBLookupSQLEncodedDisplayColumn><CSLookupSQLEncodedDisplayColumn>Name</CSLookupSQLEncodedDisplayColumn>"
        "<LookupParameterColumn>Kind</LookupParameterColumn><HTMLLookupParameterColumn>Kind</HTMLLookupParameterColumn><VBLookupParameterColumn>Kind</VBLookupParameterColumn><CSLookupParameterColumn>Kind</CSLookupParameterColumn>"
        "<LookupParameterValue>A%26B</LookupParameterValue><HTMLLookupParameterValue>A%26amp;B</HTMLLookupParameterValue><VBLookupParameterValue>A%26B</VBLookupParameterValue><CSLookupParameterValue>A%26B</CSLookupParameterValue>"
        "<LookupConnectionName>Other</LookupConnectionName><HTMLLookupConnectionName>Other</HTMLLookupConnectionName><VBLookupConnectionName>Other</VBLookupConnectionName><CSLookupConnectionName>Other</CSLookupConnectionName>")))
        << qPrintable(text);
    // The list element is left out for a lookup whose source is a table.
    EXPECT_FALSE(text.contains(QStringLiteral("LookupListItems")));

    // A related connection of another project is no lookup at all.
    auto stray = single(QStringLiteral("Stray"));
    // Even the source LIST, which stands in the column's own row, is dropped when the connection
    // is not found in the project.
    EXPECT_EQ(stray->LookupDataSource().toString(), QString());
    // The elements are still written, only empty, so a script can rely on finding them.
    EXPECT_TRUE(stray->RenderXML(QStringLiteral("Sales")).contains(
        QStringLiteral("<LookupDataSource></LookupDataSource><LookupRelatedTable></LookupRelatedTable>")));
}

// An unknown name raises no error: the column loads empty and can still be rendered.
TEST_F(ColumnModel, SingleColumnOfAnUnknownNameStaysEmpty)
{
    auto column = single(QStringLiteral("Nothing"));
    EXPECT_TRUE(column->ColumnName().isEmpty());
    EXPECT_EQ(column->LookupDataSource().toString(), QString());
    // The zero-based sequence is one less than the sequence, and an empty sequence counts as 0,
    // which gives -1.
    EXPECT_TRUE(column->RenderXML(QStringLiteral("Sales"), false)
                    .startsWith(crlf("<Sequence></Sequence>\n<SequenceZB>-1</SequenceZB>\n")));
}

// A loaded table reads its columns' attribute values, template values, lookups and code mappings
// once for all columns; each column's element must be the one its own reads give, names matched
// without case as the repository matches them, and loading the table again sees changed values.
TEST_F(ColumnModel, TableColumnsRenderWhatTheirOwnReadsGive)
{
    addConnection("Other", "Provider=MSDAORA.1;User ID=x", "Oracle");
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID")});
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Product"), QStringLiteral("nvarchar"), 40});
    addColumn(QStringLiteral("Orders"), 3, {QStringLiteral("Note"), QStringLiteral("ntext"), 0, true});
    // The type is in capitals while the mapping is stored for nvarchar, so the mapping lookup has
    // to ignore case. The field delimiter, by contrast, minds it.
    addColumn(QStringLiteral("Orders"), 4, {QStringLiteral("Bob's"), QStringLiteral("NVARCHAR"), 9});
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("OrderID")});
    addTable(QStringLiteral("Lines"));
    // The same column name in another table, given a Width of its own below. It would show up in
    // Orders if the shared read did not keep to one table.
    addColumn(QStringLiteral("Lines"), 1, {QStringLiteral("Product")});
    // Width is stored under 'product' and before Align. The row must still reach the column
    // Product, and the elements come out sorted by attribute name.
    addAttribute(QStringLiteral("Orders"), QStringLiteral("product"), QStringLiteral("Width"), QStringLiteral("{$DefinedSize}"));
    addAttribute(QStringLiteral("Orders"), QStringLiteral("Product"), QStringLiteral("Align"), QStringLiteral("left"));
    addAttribute(QStringLiteral("Orders"), QStringLiteral("Bob's"), QStringLiteral("Description"), QStringLiteral("<b>"));
    addAttribute(QStringLiteral("Lines"), QStringLiteral("Product"), QStringLiteral("Width"), QStringLiteral("other table"));
    // Stored with B before A, so that the order of the template elements can differ from the order
    // of insertion. The table name is in capitals to test its matching too.
    for (const char *file : {"B.kvt", "A.kvt"}) {
        insert("tblTemplateColumnAttributeValue",
               "TemplateFileName, ProjectName, Connection, TableName, ColumnName, AttributeName, Value",
               {sqlText(QString::fromLatin1(file)), "'Sales'", "'Main'", "'ORDERS'", "'OrderID'", "'Level'", "'1'"});
    }
    insert("tblDropdown",
           "ProjectName, Connection, TableName, ColumnName, LookupDataSource, RelatedConnection, RelatedTable, "
           "RelatedColumn, DisplayColumn",
           {"'Sales'", "'Main'", "'Orders'", "'PRODUCT'", "'TABLE'", "'Other'", "'Products'", "'ID'", "'Name'"});
    // Sql is stored before Cs, yet Cs is expected first in the element, so mappings are sorted by
    // name as well.
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping", {"'Sql'", "'nvarchar'", "'nvarchar({$DefinedSize})'"});
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping", {"'Cs'", "'nvarchar'", "'string'"});
    insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping", {"'Cs'", "'int'", "'int'"});

    auto table = std::make_shared<Table>();
    table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    // Renders the loaded table, then reads each of its columns again through single() and compares
    // the two: the element, the mapping, the attributes and the template value. It returns the
    // table's text, so that callers can also check fixed values in it.
    const auto expectOwnReads = [&] {
        const QString text = table->RenderXML(QStringLiteral("Sales"));
        for (const auto &column : table->Columns()) {
            SCOPED_TRACE(column->ColumnName().toString().toStdString());
            const QString own = single(column->ColumnName().toString())->RenderXML(QStringLiteral("Sales"));
            // The table's text holds the elements of all columns, so a column's own element is
            // searched for as one unbroken piece.
            EXPECT_TRUE(text.contains(own)) << qPrintable(own);
            // The two sides ask in different case on purpose. The loaded table answers from what
            // it has kept and the single column from the repository, and both must treat names
            // alike.
            EXPECT_EQ(column->MappedFieldAttribute(QStringLiteral("sql")),
                      single(column->ColumnName().toString())->MappedFieldAttribute(QStringLiteral("Sql")));
            for (const char *attribute : {"width", "Align", "Description", "Missing"})
                EXPECT_EQ(column->AttributeValue(QString::fromLatin1(attribute)),
                          single(column->ColumnName().toString())->AttributeValue(QString::fromLatin1(attribute)));
            EXPECT_EQ(column->TemplateAttributeValue(QStringLiteral("level"), QStringLiteral("a.KVT")),
                      single(column->ColumnName().toString())
                          ->TemplateAttributeValue(QStringLiteral("Level"), QStringLiteral("A.kvt")));
        }
        return text;
    };
    const QString first = expectOwnReads();
    // Comparing the two ways of reading would also pass if both gave nothing, so these checks pin
    // down real values: a size of 40 for Product, and below it nvarchar(9) for the column typed in
    // capitals.
    EXPECT_TRUE(first.contains(QStringLiteral("<Align>left</Align><Width>40</Width>")));
    EXPECT_TRUE(first.contains(QStringLiteral("<Cs>string</Cs><Sql>nvarchar(9)</Sql></Column>")));
    EXPECT_EQ(table->Columns().Item(QStringLiteral("Product"))->LookupRelatedTable().toString(), QStringLiteral("Products"));

    // Changes the repository behind the loaded table. Values kept from the first load are now out
    // of date, and only a new Load may bring in the change.
    run("UPDATE tblColumnAttributeValue SET Value = 'right' WHERE AttributeName = 'Align'");
    // Loads into the same object, which must discard the attribute values it kept before, or Align
    // would still be left.
    table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    EXPECT_TRUE(expectOwnReads().contains(QStringLiteral("<Align>right</Align>")));
    EXPECT_EQ(table->Columns().Item(QStringLiteral("Product"))->AttributeValue(QStringLiteral("Align")), QStringLiteral("right"));
}
