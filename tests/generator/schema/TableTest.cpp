// The table object: name forms, query clauses, loading its row and collections, default
// attribute values, attribute lookups and the table-level lines of its element.
#include "SchemaFixture.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/Table.h"
#include "generator/schema/Tables.h"

// Checks Table from its stored name to its rendered element, and Tables as the collection that
// loads the selected objects. Some tests set a name or query text on a bare Table; others insert
// rows first, load them and then look at properties, collections or text. Rendering in full goes
// through the script host and needs useScripts beforehand, while setBasicDetails(true) keeps the
// host out of it. Since Load can clear that setting, it is applied after loading.
class TableModel : public SchemaTest
{
protected:
    // Returns the table whether or not a row was found, so a test for a missing name receives an
    // object with empty collections.
    std::shared_ptr<Table> load(const QString &name, const QString &connection = QStringLiteral("Main"))
    {
        auto table = std::make_shared<Table>();
        table->Load(QStringLiteral("Sales"), connection, name);
        return table;
    }
};

TEST_F(TableModel, NameFormsComeFromTheStoredName)
{
    struct Case
    {
        // stored is the input and the other strings are expected forms. sqlQualified is what the
        // method returns, elementQualified what the element holds, and the two can differ.
        const char *stored, *name, *owner, *compressed, *safe, *sqlName, *sqlQualified, *elementQualified;
        int filler;
    };
    // The filler pads the compressed name to 25 characters: OrderDetails has 12, which leaves 13,
    // and Customers has 9, which leaves 16. Names of 25 and 26 characters both give 0, so the
    // count never goes negative. A stored full stop makes the method bracket the whole name, as in
    // [dbo.Order Details], while the element brackets the parts, as in dbo.[Order Details].
    const Case cases[] = {
        {"dbo.Order Details", "Order Details", "dbo", "OrderDetails", "OrderDetails", "[Order Details]",
         "[dbo.Order Details]", "dbo.[Order Details]", 13},
        {"Customers", "Customers", "", "Customers", "Customers", "Customers", "Customers", "Customers", 16},
        {"order-lines", "order-lines", "", "order_lines", "order_lines", "[order-lines]", "[order-lines]",
         "[order-lines]", 14},
        {"A234567890123456789012345", "A234567890123456789012345", "", "A234567890123456789012345",
         "A234567890123456789012345", "A234567890123456789012345", "A234567890123456789012345",
         "A234567890123456789012345", 0},
        {"Sales.A2345678901234567890123456", "A2345678901234567890123456", "Sales", "A2345678901234567890123456",
         "A2345678901234567890123456", "A2345678901234567890123456", "[Sales.A2345678901234567890123456]",
         "Sales.A2345678901234567890123456", 0},
        // A name holding a full stop is stored quoted: owner and name stay apart in every form.
        {"stock.\"item.archive\"", "item.archive", "stock", "item_archive", "item_archive", "[item.archive]",
         "stock.[item.archive]", "stock.[item.archive]", 13},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        Table table;
        table.setTableName(QString::fromUtf8(c.stored));
        // With basic details the element can be rendered without setting up script texts first.
        table.setBasicDetails(true);
        EXPECT_EQ(table.TableName(), QString::fromUtf8(c.name));
        EXPECT_EQ(table.TableOwner(), QString::fromUtf8(c.owner));
        EXPECT_EQ(table.QualifiedTableName(), QString::fromUtf8(c.stored));
        EXPECT_EQ(table.CompressedTableName(), QString::fromUtf8(c.compressed));
        EXPECT_EQ(table.SafeTableName(), QString::fromUtf8(c.safe));
        EXPECT_EQ(table.SQLEncodedTableName(), QString::fromUtf8(c.sqlName));
        EXPECT_EQ(table.SQLEncodedQualifiedTableName(), QString::fromUtf8(c.sqlQualified));
        EXPECT_EQ(table.CompressedFiller25(), QString(c.filler, QLatin1Char('`')));
        // The spacer is as long as the compressed name itself and has no limit of 25: for the
        // 26-character name it has 26 characters while the filler is empty.
        EXPECT_EQ(table.CompressedSpacer(), QString(table.CompressedTableName().size(), QLatin1Char('`')));
        const QString element = table.RenderXML(QStringLiteral("Sales"), true);
        EXPECT_TRUE(element.contains(QStringLiteral("<SQLEncodedQualifiedTableName>%1</SQLEncodedQualifiedTableName>")
                                         .arg(QString::fromUtf8(c.elementQualified))))
            << qPrintable(element);
    }
}

TEST_F(TableModel, QueryClausesComeFromTheSavedQueryText)
{
    struct Case
    {
        const char *statement, *select, *where, *groupBy, *having, *orderBy;
    };
    // The select part runs up to the first clause found and so includes FROM. GROUP BY and HAVING
    // keep the blank after the keyword (" a"), whereas WHERE and ORDER BY do not. Keywords are
    // matched in upper case only: with a lower-case where, the whole rest stays in the select
    // part.
    const Case cases[] = {
        {"SELECT a, b FROM t WHERE x = 1 ORDER BY a", "a, b FROM t", "x = 1", "", "", "a"},
        {"SELECT a, COUNT(*) FROM t GROUP BY a HAVING COUNT(*) > 1", "a, COUNT(*) FROM t", "", " a", " COUNT(*) > 1", ""},
        {"SELECT a FROM t where x = 1", "a FROM t where x = 1", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        Table table;
        // The statement is read from the SQLStatement line between Begin SQLData and End SQLData,
        // so the case is wrapped in that frame.
        table.setQueryText(QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=%1\r\nEnd SQLData\r\n")
                               .arg(QString::fromUtf8(c.statement)));
        EXPECT_EQ(table.SQLQueryText(), QString::fromUtf8(c.statement));
        EXPECT_EQ(table.SQLQuery_Select(), QString::fromUtf8(c.select));
        EXPECT_EQ(table.SQLQuery_Where(), QString::fromUtf8(c.where));
        EXPECT_EQ(table.SQLQuery_GroupBy(), QString::fromUtf8(c.groupBy));
        EXPECT_EQ(table.SQLQuery_Having(), QString::fromUtf8(c.having));
        EXPECT_EQ(table.SQLQuery_OrderBy(), QString::fromUtf8(c.orderBy));
    }
    Table plain;
    // Without the Begin SQLData frame the statement is not recognised, and the clauses derived
    // from it are empty too.
    plain.setQueryText(QStringLiteral("SQLStatement=SELECT a FROM t"));
    EXPECT_EQ(plain.SQLQueryText(), QString());
    EXPECT_EQ(plain.SQLQuery_Select(), QString());
}

TEST_F(TableModel, LoadReadsTheRowItsConnectionAndItsCollections)
{
    // Both the connection and the table name hold a quote, so each query that Load builds from
    // them has to double it.
    addConnection("O'Neil", "Provider=MSDAORA.1;User ID=x", "Oracle");
    addTable(QStringLiteral("SCOTT.Bob's"), QStringLiteral("VIEW"), QStringLiteral("O'Neil"));
    // Sequence 2 is inserted before sequence 1, so the expected order A, B can only come from
    // sorting by Sequence.
    addColumn(QStringLiteral("SCOTT.Bob's"), 2, {QStringLiteral("B")}, QStringLiteral("O'Neil"));
    addColumn(QStringLiteral("SCOTT.Bob's"), 1, {QStringLiteral("A")}, QStringLiteral("O'Neil"));
    // The key order B, A is the reverse of the column order, which shows which of the two
    // PKColumns follows.
    addPrimaryKey(QStringLiteral("SCOTT.Bob's"), {QStringLiteral("B"), QStringLiteral("A")}, QStringLiteral("O'Neil"));

    auto table = load(QStringLiteral("SCOTT.Bob's"), QStringLiteral("O'Neil"));
    EXPECT_EQ(table->TableName(), QStringLiteral("Bob's"));
    EXPECT_EQ(table->TableType().toString(), QStringLiteral("VIEW"));
    EXPECT_EQ(table->ConnectionName().toString(), QStringLiteral("O'Neil"));
    EXPECT_EQ(table->ConnectionType().toString(), QStringLiteral("Oracle"));
    // The connection string is split at its provider part: "Provider=MSDAORA.1;User ID=x" gives
    // MSDAORA.1 and the remainder User ID=x.
    EXPECT_EQ(table->ConnectionProviderName(), QStringLiteral("MSDAORA.1"));
    EXPECT_EQ(table->ConnectionString_NoProvider(), QStringLiteral("User ID=x"));
    // No tblHierarchy row names this object as a child.
    EXPECT_FALSE(table->IsChildTable().toBool());
    ASSERT_EQ(table->Columns().Count(), 2);
    EXPECT_EQ(table->Columns().Item(1)->ColumnName().toString(), QStringLiteral("A"));
    // Columns refer back to the very Table that loaded them, not to a copy.
    EXPECT_EQ(table->Columns().Item(1)->Parent(), table.get());
    ASSERT_EQ(table->PKColumns().Count(), 2);
    EXPECT_EQ(table->PKColumns().Item(1)->ColumnName().toString(), QStringLiteral("B"));
    // The second key column is A, whose own column sequence is 1. The 2 expected here is therefore
    // its position within the key.
    EXPECT_EQ(table->PKColumns().Item(2)->Sequence().toLong(), 2);
    EXPECT_EQ(table->Indexs().Count(), 1);
    EXPECT_EQ(table->Indexs().Item(1)->IndexColumns().Count(), 2);
    EXPECT_EQ(table->ProcedureParameters().Count(), 0);
}

TEST_F(TableModel, LoadOfAMissingRowStillLoadsEmptyCollections)
{
    // A missing row raises no error. The name stays empty instead of taking the requested one, in
    // contrast to _Global, which keeps its name without a row.
    auto table = load(QStringLiteral("Nowhere"));
    EXPECT_EQ(table->TableName(), QString());
    EXPECT_EQ(table->Columns().Count(), 0);
    EXPECT_EQ(table->Keys().Count(), 0);
}

TEST_F(TableModel, ProcedureLoadsItsParameters)
{
    addTable(QStringLiteral("dbo.GetOrders"), QStringLiteral("PROCEDURE"));
    insert("tblProcedureParameter",
           "ProjectName, Connection, TableName, Sequence, ColumnName, ParameterType, Type, NativeType, Fixed, "
           "AllowNull, [AutoIncrement], DefinedSize, NumericScale, Precision",
           {"'Sales'", "'Main'", "'dbo.GetOrders'", "1", "'@Customer'", "'INPUT'", "'int'", "'int'", "0", "1", "0",
            "4", "0", "10"});
    auto table = load(QStringLiteral("dbo.GetOrders"));
    ASSERT_EQ(table->ProcedureParameters().Count(), 1);
    // Needed before RenderXML, not before Load: the script host comes into play during rendering.
    useScripts(QString(), QString());
    const QString text = table->RenderXML(QStringLiteral("Sales"));
    // Parameters are written as Column elements inside ProcedureParameters, with their count ahead
    // of the list.
    EXPECT_TRUE(text.contains(crlf("<ProcedureParameterCount>1</ProcedureParameterCount>\n<ProcedureParameters>\n"
                                   "<Column>\n<Sequence>1</Sequence>\n")));
    // The @ forces brackets around the name. The HTML, VB and C# forms are equal to it because the
    // name holds nothing that those encodings change.
    EXPECT_TRUE(text.contains(crlf("<SQLEncodedColumnName>[@Customer]</SQLEncodedColumnName>\n"
                                   "<HTMLSQLEncodedColumnName>[@Customer]</HTMLSQLEncodedColumnName>\n"
                                   "<VBSQLEncodedColumnName>[@Customer]</VBSQLEncodedColumnName>\n<CSSQLEncodedColumnName>[@Customer]</CSSQLEncodedColumnName>\n"
                                   "<ParameterType>INPUT</ParameterType>\n<ColumnType>int</ColumnType>\n")));
}

TEST_F(TableModel, LoadStoresDefaultsOfSelectedTemplatesOnlyWithAConnection)
{
    // The file name holds # and a full stop, neither of which can stand in the element name
    // checked further down.
    insert("tblTemplate", "TemplateFileName, TemplateType", {"'C#_Edit.kvt'", "'TABLE'"});
    insert("tblSelectedTemplate", "ProjectName, TemplateFileName", {"'Sales'", "'C#_Edit.kvt'"});
    // Required, with the choices Grid and Form separated by a bar. The first choice, Grid, is the
    // default expected below.
    insert("tblTemplateTableAttribute", "TemplateFileName, AttributeName, Description, [Check], List, [Required]",
           {"'C#_Edit.kvt'", "'Style'", "'Style'", "0", "'Grid|Form'", "1"});
    addTable(QStringLiteral("Orders"));
    const QString count = QStringLiteral("SELECT * FROM tblTemplateTableAttributeValue");

    auto table = std::make_shared<Table>();
    // Without a connection, Load must not write default values; the empty record set afterwards
    // confirms it.
    table->Load(QStringLiteral("Sales"), QString(), QStringLiteral("Orders"));
    EXPECT_TRUE(KavoGenGetRecordSet(count).eof());

    // The same object is loaded a second time, now with a connection, and this load stores the
    // default and makes it available on the table.
    table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    EXPECT_EQ(table->TemplateAttributeValue(QStringLiteral("Style"), QStringLiteral("C#_Edit.kvt")),
              QStringLiteral("Grid"));

    useScripts(QString(), QString());
    // The line name joins template and attribute with --a--, and characters not allowed in a name
    // become underscores: C#_Edit.kvt turns into C__Edit_kvt. Attribute lines follow directly
    // after the ORDER BY lines.
    EXPECT_TRUE(table->RenderXML(QStringLiteral("Sales"))
                    .contains(crlf("<VBSQLQuery_OrderBy></VBSQLQuery_OrderBy>\n<CSSQLQuery_OrderBy></CSSQLQuery_OrderBy>\n<C__Edit_kvt--a--Style>Grid</C__Edit_kvt--a--Style>\n")));

    auto global = std::make_shared<Table>();
    // _Global has no row in tblTable, yet it keeps its name and receives the template defaults
    // like a real object.
    global->Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("_Global"));
    EXPECT_EQ(global->QualifiedTableName(), QStringLiteral("_Global"));
    EXPECT_FALSE(KavoGenGetRecordSet(count + QStringLiteral(" WHERE TableName = '_Global' AND Value = 'Grid'")).eof());
}

TEST_F(TableModel, AttributeLinesAreInNameOrderWithEncodedValues)
{
    addTable(QStringLiteral("Bob's"));
    // Zeta is inserted before Description, so the expected order shows sorting by name.
    for (const char *row : {"'Zeta', 'a < b & c'", "'Description', 'Bob''s orders'"})
        run(QStringLiteral("INSERT INTO tblTableAttributeValue (ProjectName, Connection, TableName, AttributeName, "
                           "Value) VALUES ('Sales', 'Main', 'Bob''s', %1)")
                .arg(QLatin1String(row)));
    auto table = load(QStringLiteral("Bob's"));
    EXPECT_EQ(table->AttributeValue(QStringLiteral("Description")), QStringLiteral("Bob's orders"));
    // An attribute that does not exist reads as an empty string, not as an error.
    EXPECT_EQ(table->AttributeValue(QStringLiteral("Missing")), QString());
    table->setBasicDetails(true);
    // A description is also given in its HTML, script-literal and server-control forms.
    EXPECT_EQ(table->RenderXML(QStringLiteral("Sales"), false).section(QStringLiteral("</CSSQLQuery_OrderBy>\r\n"), 1),
              crlf("<Description>Bob's orders</Description>\n<HTMLDescription>Bob%26#39;s orders</HTMLDescription>\n"
                   "<VBDescription>Bob's orders</VBDescription>\n<CSDescription>Bob\\'s orders</CSDescription>\n"
                   "<ControlHTMLDescription>Bob%26amp;#39;s orders</ControlHTMLDescription>\n<Zeta>a %3C b %26 c</Zeta>\n"));
}

TEST_F(TableModel, NamesThatHoldMarkupCharactersAreEncodedLikeEveryOtherValue)
{
    addTable(QStringLiteral("R&D <old>"));
    auto table = load(QStringLiteral("R&D <old>"));
    table->setBasicDetails(true);
    const QString text = table->RenderXML(QStringLiteral("Sales"));
    // The name is encoded for its target first and for the element last: R&D becomes R&amp;D in
    // HTML and then R%26amp;D. Plain, VB and C# forms go straight to R%26D, with < and > as %3C
    // and %3E.
    EXPECT_TRUE(text.startsWith(crlf("<Table>\n<TableName>R%26D %3Cold%3E</TableName>\n"
                                     "<HTMLTableName>R%26amp;D %26lt;old%26gt;</HTMLTableName>\n"
                                     "<VBTableName>R%26D %3Cold%3E</VBTableName>\n<CSTableName>R%26D %3Cold%3E</CSTableName>\n"
                                     "<ControlHTMLTableName>R%26amp;amp;D %26amp;lt;old%26amp;gt;</ControlHTMLTableName>\n"
                                     "<QualifiedTableName>R%26D %3Cold%3E</QualifiedTableName>\n")));
    // A raw ampersand would start an entity in the element, so none may remain in any line.
    EXPECT_FALSE(text.contains(QLatin1Char('&')));
}

// The class names of the .NET pages come from the project's own file prefix and the name, valid
// whatever both are; the names of the object alone are whole identifiers in each language.
TEST_F(TableModel, ClassNameLinesFollowTheProjectsFilePrefix)
{
    struct Case { const char *prefix, *table, *className, *identifier, *cs, *vb; };
    // Blanks are dropped and a leading digit gets an underscore: 2019 Sales becomes _2019Sales.
    // With the prefix kv_ the class name already starts with a letter and needs none, while the
    // identifier, which ignores the prefix, still does. Only the language-specific forms escape
    // keywords: class is one in both languages, Date only in VB.
    const Case cases[] = {
        {"", "2019 Sales", "_2019Sales", "_2019Sales", "_2019Sales", "_2019Sales"},
        {"kv_", "2019 Sales", "kv_2019Sales", "_2019Sales", "_2019Sales", "_2019Sales"},
        {"7", "Orders", "_7Orders", "Orders", "Orders", "Orders"},
        {"", "class", "class", "class", "@class", "[class]"},
        {"", "Date", "Date", "Date", "Date", "[Date]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.table);
        // The cases share one repository, so the previous prefix and table are removed; otherwise
        // an old prefix could apply and the count of 1 below would fail.
        run("DELETE FROM tblPropertyValue");
        run("DELETE FROM tblTable");
        // A prefix of another project is always present and must not be used for Sales, which
        // shows most clearly in the cases where Sales has none.
        insert("tblPropertyValue", "ProjectName, Name, ArrayIndex, Value",
               {"'Other'", "'FilePrefix'", "0", "'other_'"});
        if (*c.prefix)
            insert("tblPropertyValue", "ProjectName, Name, ArrayIndex, Value",
                   {"'Sales'", "'FilePrefix'", "0", sqlText(QString::fromUtf8(c.prefix))});
        addTable(QString::fromUtf8(c.table));
        // The four lines are searched for as one text, so they also have to be adjacent and in
        // this order.
        const QString lines = crlf("<SafeClassName>%1</SafeClassName>\n<IdentifierTableName>%2</IdentifierTableName>\n"
                                   "<CSTableIdentifier>%3</CSTableIdentifier>\n<VBTableIdentifier>%4</VBTableIdentifier>\n")
                                  .arg(QString::fromUtf8(c.className), QString::fromUtf8(c.identifier),
                                       QString::fromUtf8(c.cs), QString::fromUtf8(c.vb));
        // Loaded alone, loaded with the project's objects, and never loaded.
        auto loaded = load(QString::fromUtf8(c.table));
        loaded->setBasicDetails(true);
        EXPECT_TRUE(loaded->RenderXML(QStringLiteral("Sales")).contains(lines)) << qPrintable(loaded->RenderXML(QStringLiteral("Sales")));
        Tables tables;
        tables.Load(QStringLiteral("Sales"));
        ASSERT_EQ(tables.Count(), 1);
        tables.Item(1)->setBasicDetails(true);
        EXPECT_TRUE(tables.Item(1)->RenderXML(QStringLiteral("Sales")).contains(lines));
        // This table has only a name, so the prefix has to be found while rendering, from the
        // project passed to RenderXML.
        Table bare;
        bare.setTableName(QString::fromUtf8(c.table));
        bare.setBasicDetails(true);
        EXPECT_TRUE(bare.RenderXML(QStringLiteral("Sales")).contains(lines));
    }
}

TEST_F(TableModel, BasicDetailsLeaveTheScriptEngineAlone)
{
    addTable(QStringLiteral("Orders"));
    auto table = load(QStringLiteral("Orders"));
    table->setBasicDetails(true);
    table->RenderXML(QStringLiteral("Sales"));
    // instance() gives the host, which has no current table because the basic rendering did not
    // register one.
    EXPECT_EQ(frmScriptor::instance().CurrentTable(), nullptr);
    // Nothing else resets basic details, so the last check also expects Load to bring back full
    // rendering.
    table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    useScripts(QString(), QString());
    table->RenderXML(QStringLiteral("Sales"));
    EXPECT_EQ(frmScriptor::instance().CurrentTable(), table);
}

TEST_F(TableModel, RelationshipsAreNumberedInNameOrderAndChildTablesHaveNone)
{
    useScripts(QString(), QString());
    for (const char *name : {"Orders", "Lines", "Notes"})
        addTable(QString::fromLatin1(name));
    // ToNotes is inserted first, so the order ToLines, ToNotes expected below comes from the
    // names.
    for (const char *row : {"'ToNotes', 'Main', 'Notes'", "'ToLines', 'Main', 'Lines'"})
        run(QStringLiteral("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, "
                           "RelationshipName, ChildConnection, ChildObject) VALUES ('Sales', 'Main', 'Orders', %1)")
                .arg(QLatin1String(row)));
    // Lines points back to Orders. If the child tables rendered their own relationships, this one
    // would raise the count above 2 and could lead round in a circle.
    run("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName, "
        "ChildConnection, ChildObject) VALUES ('Sales', 'Main', 'Lines', 'Back', 'Main', 'Orders')");
    const QString text = load(QStringLiteral("Orders"))->RenderXML(QStringLiteral("Sales"));
    EXPECT_EQ(text.count(QStringLiteral("<Relationship>")), 2);
    EXPECT_TRUE(text.contains(crlf("<RelationshipName>ToLines</RelationshipName>\n"))) << qPrintable(text);
    const qsizetype lines = text.indexOf(QStringLiteral("<RelationshipName>ToLines"));
    const qsizetype notes = text.indexOf(QStringLiteral("<RelationshipName>ToNotes"));
    EXPECT_LT(lines, notes);
    // The search starts at ToNotes, so a sequence number written before that name cannot satisfy
    // the check.
    EXPECT_TRUE(text.mid(notes).contains(crlf("<Sequence>2</Sequence>\n")));
}

TEST_F(TableModel, TablesLoadsTheSelectedObjectsAndContinuesItsKeys)
{
    addTable(QStringLiteral("B"));
    addTable(QStringLiteral("A"));
    // Selected is 0, so Tables::Load has to leave this object out.
    run("INSERT INTO tblTable (ProjectName, Connection, TableName, TableType, Selected) "
        "VALUES ('Sales', 'Main', 'Hidden', 'TABLE', 0)");
    Tables tables;
    tables.Load(QStringLiteral("Sales"));
    ASSERT_EQ(tables.Count(), 2);
    EXPECT_EQ(tables.Item(1)->TableName(), QStringLiteral("A"));
    EXPECT_EQ(tables.Item(QStringLiteral("1"))->TableName(), QStringLiteral("B"));
    // A second Load replaces the objects but continues the key counter: A and B had the keys "0"
    // and "1" and now have "2" and "3", while the count stays 2.
    tables.Load(QStringLiteral("Sales"));
    EXPECT_EQ(tables.Count(), 2);
    EXPECT_EQ(tables.Item(QStringLiteral("2"))->TableName(), QStringLiteral("A"));

    struct Case
    {
        Variant index;
        long number;
    };
    // Position 3 lies beyond the two objects, and the key "0" went away with the second load. A
    // bad position and an unknown key raise different errors.
    for (const Case &c : {Case{Variant(3), vbErr::SubscriptOutOfRange}, Case{Variant("0"), vbErr::InvalidProcedureCall}}) {
        try {
            // Item has to throw here; reaching the next statement is itself the failure.
            tables.Item(c.index);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.source().endsWith(QStringLiteral(" Tables.Item")));
        }
    }
}
