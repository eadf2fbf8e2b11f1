// Property, attribute and code-mapping values, the missing required properties, and the
// values remembered for stored-procedure parameters.
#include "RepositoryFixture.h"

#include "generator/core/UILogicLayer.h"

// Every test here starts with the project "Sales" in place. The calls on data take no project
// argument, so the rows that tests insert by raw SQL name 'Sales' themselves to belong to the same
// project.
class UIDataLayerValuesTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // GoogleTest runs just the most derived SetUp, so the base class's own preparation would
        // be skipped without this call. It comes before makeProject, which is inherited from the
        // fixture.
        RepositoryTest::SetUp();
        makeProject("Sales");
    }
};

TEST_F(UIDataLayerValuesTest, PropertyValuesAreStoredEncodedAndReadBack)
{
    // Holds <, > and &, which the encoding replaces, next to an apostrophe, a slash and blanks,
    // which it leaves alone. The apostrophe therefore also has to survive the SQL that stores it.
    // Encoding and decoding are the caller's work: the setter and getter pass the text through as
    // given.
    const QString raw = QStringLiteral("<b>Tom & Jerry's</b>");
    data.SetPropertyValue("SystemName", 0, EncodeParameterValue(raw));
    EXPECT_EQ(rows("SELECT Value FROM tblPropertyValue"), QStringList{"%3Cb%3ETom %26 Jerry's%3C/b%3E"});
    EXPECT_EQ(DecodeParameterValue(data.GetPropertyValue("SystemName", 0)), raw);

    // Surrounding blanks are part of the value and are not trimmed.
    data.SetPropertyValue("SystemName", 0, "  Shop  ");
    EXPECT_EQ(data.GetPropertyValue("SystemName", 0), "  Shop  ");
    // A value of blanks alone overwrites the row with null and does not delete it. The getter
    // answers "" for that null as well as for index 1, which was never set, so its result cannot
    // tell the two apart.
    data.SetPropertyValue("SystemName", 0, "   ");
    EXPECT_EQ(rows("SELECT Value FROM tblPropertyValue"), QStringList{"<null>"});
    EXPECT_EQ(data.GetPropertyValue("SystemName", 0), "");
    EXPECT_EQ(data.GetPropertyValue("SystemName", 1), "");

    // A value without a definition is kept but listed nowhere.
    data.SetPropertyValue("_TableNameFilter", 0, "Ord");
    EXPECT_EQ(data.GetPropertyValue("_TableNameFilter", 0), "Ord");
    QStringList listed;
    // A null ProjectName marks a definition for which the project has no value row. That separates
    // Author, never set, from SystemName, whose row exists but holds null and so prints as
    // "SystemName=".
    for (ado::Recordset r = data.GetPropertiesForProject(); !r.eof(); r.moveNext())
        listed << r.field("Name").toString() + "=" + (r.field("ProjectName").isNull() ? "<null>" : r.field("Value").toString());
    EXPECT_FALSE(listed.contains("_TableNameFilter=Ord"));
    EXPECT_TRUE(listed.contains("SystemName=")) << listed.join(", ").toStdString();
    EXPECT_TRUE(listed.contains("Author=<null>"));
}

TEST_F(UIDataLayerValuesTest, OnlyBlanksMakeAValueEmpty)
{
    // A TAB or a line break is a value (a column delimiter, say); blanks alone are none.
    for (const QString &value : {QStringLiteral("\t"), QStringLiteral("\r\n"), QStringLiteral(" \t ")}) {
        SCOPED_TRACE(value.toStdString());
        // Each pass overwrites the same row, which is why the query returns exactly one entry
        // every time. The third value starts and ends with blanks, yet the TAB between them is
        // enough to keep it whole.
        data.SetPropertyValue("SystemName", 0, value);
        EXPECT_EQ(rows("SELECT Value FROM tblPropertyValue"), QStringList{value});
        data.SetTemplateGlobalAttributeValue("Asp_List.kvt", "Delimiter", value);
        EXPECT_EQ(rows("SELECT Value FROM tblTemplateGlobalAttributeValue"), QStringList{value});
    }
    data.SetPropertyValue("SystemName", 0, "  ");
    EXPECT_EQ(rows("SELECT Value FROM tblPropertyValue"), QStringList{"<null>"});
}

TEST_F(UIDataLayerValuesTest, MissingRequiredProperties)
{
    // Clears the flag on all definitions first, so that the messages below depend only on the
    // properties this test marks as required.
    run("UPDATE tblProperty SET [Required] = False");
    EXPECT_EQ(data.CheckMissingProperties(), "");
    run("UPDATE tblProperty SET [Required] = True WHERE Name = 'Author'");
    EXPECT_EQ(data.CheckMissingProperties(), "  - Author\r\n");
    // The row now exists but holds null, and a null value counts as missing just like no row at
    // all.
    data.SetPropertyValue("Author", 0, "   ");
    EXPECT_EQ(data.CheckMissingProperties(), "  - Author\r\n");
    data.SetPropertyValue("Author", 0, "Ada");
    EXPECT_EQ(data.CheckMissingProperties(), "");
    // An array property is listed once, whatever elements lack a value.
    run("INSERT INTO tblProperty (Name, ArrayIndex, [Required]) VALUES ('Menu', 1, True), ('Menu', 2, True)");
    // Element 1 now has a value and element 2 has none, so the property is still incomplete and
    // its name appears once, without an index.
    data.SetPropertyValue("Menu", 1, "Home");
    EXPECT_EQ(data.CheckMissingProperties(), "  - Menu\r\n");
    // Creating a project also makes it the current one. The values for Author and Menu belong to
    // "Sales", so both are missing again for "Stock".
    makeProject("Stock");
    EXPECT_EQ(data.CheckMissingProperties(), "  - Author\r\n  - Menu\r\n");
}

TEST_F(UIDataLayerValuesTest, TableAndColumnAttributeValues)
{
    // Total is inserted before Id although its Sequence is higher, so the order Id, Total expected
    // below cannot come from insertion. Connection B repeats the table name to show that the
    // connection is part of the key.
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) VALUES "
        "('Sales', 'A', 'Orders', 2, 'Total'), ('Sales', 'A', 'Orders', 1, 'Id'), ('Sales', 'B', 'Orders', 1, 'Id')");
    data.SetTableAttributeValue("A", "Orders", "Description", "All orders");
    data.SetTableAttributeValue("A", "Orders", "Description", "Orders");
    data.SetTableAttributeValue("B", "Orders", "Description", "Other");
    data.SetColumnAttributeValue("A", "Orders", "Id", "Description", "Key");
    data.SetColumnAttributeValue("A", "Orders", "Total", "Description", "  ");

    QStringList tableAttributes;
    for (ado::Recordset r = data.GetTableAttributes("A", "Orders"); !r.eof(); r.moveNext())
        tableAttributes << r.field("AttributeName").toString() + "=" + r.field("Value").toString();
    // The second call for A replaced "All orders", and B's "Other" does not leak in. ViewLinkTable
    // was given no value here but is listed all the same, with an empty one.
    EXPECT_EQ(tableAttributes, (QStringList{"Description=Orders", "ViewLinkTable="}));
    QStringList columnValues;
    for (ado::Recordset r = data.GetColumnAttributeValues("A", "Orders", "Description"); !r.eof(); r.moveNext())
        columnValues << r.field("ColumnName").toString() + "=" + (r.field("Value").isNull() ? "<null>" : r.field("Value").toString());
    // A column without a usable value keeps its row with a null Value, so the caller still sees
    // every column of the table.
    EXPECT_EQ(columnValues, (QStringList{"Id=Key", "Total=<null>"}));
    EXPECT_TRUE(data.GetColumnAttributeValues("A", "Missing", "Description").eof());

    run("INSERT INTO tblTemplate (TemplateFileName) VALUES ('A.kvt')");
    data.SetTemplateTableAttribute("A.kvt", "Mode", "", false, "", false);
    // The value is set for connection B alone, while the query below asks for A.
    data.SetTemplateTableAttributeValue("A.kvt", "B", "Orders", "Mode", "b");
    ado::Recordset templateValues = data.GetTableAttributeValues("A", "Orders");
    // The attribute is still returned for A, only without a value. This has to be an ASSERT,
    // because the next line reads a field of the current record.
    ASSERT_FALSE(templateValues.eof());
    EXPECT_TRUE(templateValues.field("Value").isNull());
}

TEST_F(UIDataLayerValuesTest, CodeMappingValues)
{
    data.SetAttribute_CodeMap("JavaType", "", false, "");
    data.SetCodeMappingValue("JavaType", "int", "Integer");
    data.SetCodeMappingValue("JavaType", "int", "int");
    data.SetCodeMappingValue("JavaType", "bit", " ");
    QStringList mapped;
    // Field types without a mapping for the attribute come back too, with a null AttributeName,
    // and are skipped. The list is sorted afterwards so that the test does not depend on the order
    // of the records.
    for (ado::Recordset r = data.GetFieldTypesForAttribute("JavaType"); !r.eof(); r.moveNext())
        if (!r.field("AttributeName").isNull())
            mapped << r.field("FieldType").toString() + "=" + r.field("Mapping").toString();
    mapped.sort();
    EXPECT_EQ(mapped, (QStringList{"bit=", "int=int"}));
    // An attribute nobody defined still yields the field types, so there is a first record to
    // read, with its joined-in fields null.
    ado::Recordset unmapped = data.GetFieldTypesForAttribute("Missing");
    EXPECT_TRUE(unmapped.field("Mapping").isNull());
    // The attribute's yes/no of a type it does not map is none, as every joined-in value is.
    EXPECT_TRUE(unmapped.field("Check").isNull());
}

TEST_F(UIDataLayerValuesTest, ProcedureParameterValues)
{
    // Covers the four parameter kinds. GetOrders has one of each that takes or returns a value,
    // and Stats has only a return value, so nothing can be missing there and no parameter is
    // listed for it.
    run("INSERT INTO tblWorkProcedureParameter (ProjectName, [Connection], TableName, Sequence, ColumnName, "
        "ParameterType, Type, DefinedSize) VALUES ('Sales', 'A', 'GetOrders', 1, '@From', 'INPUT', 'datetime', 8), "
        "('Sales', 'A', 'GetOrders', 2, '@Count', 'OUTPUT', 'int', 4), "
        "('Sales', 'A', 'GetOrders', 3, '@Region', 'INPUTOUTPUT', 'nvarchar', 20), "
        "('Sales', 'A', 'Stats', 1, '@RETURN_VALUE', 'RETURNVALUE', 'int', 4)");
    EXPECT_TRUE(data.CheckMissingParameterValues("A", "GetOrders"));
    EXPECT_FALSE(data.CheckMissingParameterValues("A", "Stats"));
    EXPECT_TRUE(data.GetParametersOfProcedure("A", "Stats").eof());

    data.SetParameterUserValue("A", "GetOrders", "@From", "2024-01-01");
    EXPECT_TRUE(data.CheckMissingParameterValues("A", "GetOrders"));
    // A blank entry counts as supplied, unlike a blank required property: once the row for @Region
    // exists, nothing is reported missing.
    data.SetParameterUserValue("A", "GetOrders", "@Region", "  ");
    EXPECT_FALSE(data.CheckMissingParameterValues("A", "GetOrders"));
    data.SetParameterUserValue("A", "GetOrders", "@Region", "North");
    data.SetParameterUserValue("B", "GetOrders", "@Region", "South");

    QStringList parameters;
    for (ado::Recordset r = data.GetParametersOfProcedure("A", "GetOrders"); !r.eof(); r.moveNext())
        parameters << r.field("ColumnName").toString() + "=" + r.field("UserValue").toString() + " "
                + r.field("Type").toString();
    EXPECT_EQ(parameters, (QStringList{"@From=2024-01-01 datetime", "@Region=North nvarchar"}));
    // Three rows are left: @From and @Region for A, and @Region for B. "North" replaced the blank
    // entry in place.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblProcedureParameterValue"), 3);

    // The extracted parameters are listed with their type definitions; an unmapped type has none.
    run("INSERT INTO tblProcedureParameter SELECT * FROM tblWorkProcedureParameter");
    run("UPDATE tblProcedureParameter SET Type = 'geometry' WHERE ColumnName = '@Count'");
    QStringList extracted;
    for (ado::Recordset r = data.GetProcedureParameters("A", "GetOrders"); !r.eof(); r.moveNext())
        extracted << r.field("ColumnName").toString() + " " + r.field("Mapping").toString();
    // Unlike GetParametersOfProcedure, this list includes the output parameter @Count. The mapping
    // comes back as a template, with {$DefinedSize} not yet filled in.
    EXPECT_EQ(extracted, (QStringList{"@From datetime", "@Count ", "@Region nvarchar({$DefinedSize})"}));

    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type) VALUES "
        "('Sales', 'A', 'GetOrders', 1, 'OrderId', 'int')");
    data.SetExistingProcedureReturnColumns("A", "GetOrders");
    data.SetExistingProcedureReturnColumns("A", "Stats");
    // The single OrderId row must have been copied once, and the call for Stats, which has no
    // columns, must have added and removed nothing.
    EXPECT_EQ(rows("SELECT * FROM tblWorkColumn"), rows("SELECT * FROM tblColumn"));
}
