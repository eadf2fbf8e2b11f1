// Relationships, validators and lookups stored from the editors' grid rows.
#include "RepositoryFixture.h"

// Stores relationships, validators and lookups for objects of one project through the data layer,
// then reads them back with its own recordset calls and with plain SQL on the repository tables.
// Rows arrive as grid rows, a list of text cells for each line, and the data layer drops
// incomplete ones, numbers the rest and spreads the cells over a head row and its detail rows.
// Storing under a name that exists replaces head and details together. The last test makes a store
// fail halfway to show that the old head and details both survive.
class UIDataLayerAnnotationsTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // The data calls below take no project name, so they work on the project made here. Rows
        // inserted by hand must name 'Sales' too, or those calls would not find them.
        makeProject("Sales");
    }
};

TEST_F(UIDataLayerAnnotationsTest, StoresRelationshipsWithNumberedRows)
{
    // Cells are parent column, operator, child column. The row with an empty parent column is
    // dropped and uses up no number, so Region becomes LINK 2, not 3. Its missing third cell reads
    // back as empty text.
    const GridRows links = {{"CustomerId", "=", "Id"}, {"", "=", "Skipped"}, {"Region", "LIKE"}};
    // Output rows have only two cells, so their LinkOperator is stored as null. They are numbered
    // apart from the links: Name is OUTPUT 1 although two links come before it.
    const GridRows outputs = {{"", "Skipped"}, {"Name", "CustomerName"}};
    data.SetRelationship("A", "Orders", "Customer", "B", "Customers", "Parent-Child", "[1..*]", false, links, outputs);
    EXPECT_EQ(rows("SELECT ChildConnection, ChildObject, RelationshipType, Cardinality, SystemGenerated FROM "
                   "tblRelationship"),
              QStringList{"B|Customers|Parent-Child|[1..*]|False"});
    QStringList details;
    // LinkOperator is tested with isNull because toString alone would not tell a null from an
    // empty text.
    for (ado::Recordset r = data.GetRelationshipColumns("A", "Orders", "Customer"); !r.eof(); r.moveNext())
        details << r.field("RelationshipType").toString() + " " + r.field("Sequence").toString() + " "
                + r.field("ParentObjectColumn").toString() + " "
                + (r.field("LinkOperator").isNull() ? "<null>" : r.field("LinkOperator").toString()) + " "
                + r.field("ChildObjectColumn").toString();
    EXPECT_EQ(details, (QStringList{"LINK 1 CustomerId = Id", "LINK 2 Region LIKE ", "OUTPUT 1 Name <null> CustomerName"}));

    // Storing again replaces the rows; another name adds a second relationship.
    data.SetRelationship("A", "Orders", "Customer", "B", "Customers", "Sibling", "[1..1]", false, {{"X", "<", "Y"}}, {});
    data.SetRelationship("A", "Orders", "Other", "A", "Lines", "Sibling", "[*..*]", true, {}, {});
    // Only X < Y is left: the three detail rows of the first store went when Customer was stored
    // again, and Other was given no rows.
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblRelationshipColumn"), 1);
    QStringList names;
    for (ado::Recordset r = data.GetRelationships("A", "Orders"); !r.eof(); r.moveNext())
        names << r.field("RelationshipName").toString() + "=" + r.field("RelationshipType").toString();
    EXPECT_EQ(names, (QStringList{"Customer=Sibling", "Other=Sibling"}));
    // An object is found by connection and name together, so Orders in B has no relationships.
    EXPECT_TRUE(data.GetRelationships("B", "Orders").eof());

    // The delete takes the column rows along with the relationship but stays within the one name,
    // so Other must still be there.
    data.DeleteRelationship("A", "Orders", "Customer", true);
    EXPECT_TRUE(data.GetRelationship("A", "Orders", "Customer").eof());
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblRelationshipColumn"), 0);
    EXPECT_FALSE(data.GetRelationship("A", "Orders", "Other").eof());
}

TEST_F(UIDataLayerAnnotationsTest, StoresValidatorConditions)
{
    // Cells are joining word, column, operator, value. A blank joining word, empty or only spaces,
    // is stored as null, and so is the word of the first stored row, since there is nothing before
    // it to join.
    const GridRows conditions = {
        {"Or", "Total", ">", "0"},          // first stored: no joining word
        {"And", "Total", "", "5"},          // no operator: skipped
        {"", "Total", "<", "Limit"},        // a column of the object
        {"Or", "Total", "<>", "limit"},     // not a column name in this case: a value
        {"  ", "Name", "LIKE", "O'%"},
    };
    // The last argument lists the object's columns, separated by tabs. It decides where the fourth
    // cell goes: "Limit" is in the list and lands in RelatedColumn, while "limit" differs in case
    // and lands in ValidationValue.
    data.SetValidator("A", "Orders", "Positive", "Total must be positive", false, conditions, "Id\tTotal\tLimit");
    QStringList stored;
    for (ado::Recordset r = data.GetValidatorColumns("A", "Orders", "Positive"); !r.eof(); r.moveNext()) {
        QStringList cells;
        for (const char *f : {"Sequence", "AndOr", "Column", "LinkOperator", "RelatedColumn", "ValidationValue"})
            cells << (r.field(f).isNull() ? QStringLiteral("<null>") : r.field(f).toString());
        stored << cells.join(' ');
    }
    EXPECT_EQ(stored, (QStringList{"1 <null> Total > <null> 0", "2 <null> Total < Limit <null>",
                                   "3 Or Total <> <null> limit", "4 <null> Name LIKE <null> O'%"}));
    EXPECT_EQ(data.GetValidator("A", "Orders", "Positive").field("ValidatorErrorText").toString(),
              "Total must be positive");

    // Without a column list the fourth cell is taken as a value. The four earlier conditions are
    // replaced, not added to.
    data.SetValidator("A", "Orders", "Positive", "changed", false, {{"", "Id", "=", "1"}}, "");
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblValidatorColumn"), 1);
    EXPECT_EQ(rows("SELECT ValidationValue FROM tblValidatorColumn"), QStringList{"1"});
    QStringList validators;
    for (ado::Recordset r = data.GetValidators("A", "Orders"); !r.eof(); r.moveNext())
        validators << r.field("ValidatorErrorText").toString();
    EXPECT_EQ(validators, QStringList{"changed"});
    // With false the validator's head row stays, as when its details are about to be written anew;
    // with true it goes as well.
    data.DeleteValidator("A", "Orders", "Positive", false);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblValidator"), 1);
    data.DeleteValidator("A", "Orders", "Positive", true);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblValidator"), 0);
}

TEST_F(UIDataLayerAnnotationsTest, StoresLookupsAndTheirItems)
{
    // Status is inserted before Id but with the higher Sequence, so the list read below shows that
    // columns come by Sequence and not by order of insertion. The Status column in B checks that
    // connections are kept apart.
    run("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName) VALUES "
        "('Sales', 'A', 'Orders', 2, 'Status'), ('Sales', 'A', 'Orders', 1, 'Id'), ('Sales', 'B', 'Orders', 1, 'Status')");
    // Blank texts for the related connection and table are stored as null. An item without a key
    // is skipped and takes no number, but one without a display text is kept, so C becomes item 2.
    data.SetDropDown("A", "Orders", "Status", "", "  ", "", "", "LIST", "", "",
                     {{"N", "New"}, {"", "skipped"}, {"C", ""}});
    EXPECT_EQ(rows("SELECT LookupDataSource, RelatedConnection, RelatedTable FROM tblDropdown"),
              QStringList{"LIST|<null>|<null>"});
    QStringList items;
    for (ado::Recordset r = data.GetDropdownLists("A", "Orders", "Status"); !r.eof(); r.moveNext())
        items << r.field("Sequence").toString() + " " + r.field("ItemKeyValue").toString() + "="
                + r.field("ItemDisplayValue").toString();
    EXPECT_EQ(items, (QStringList{"1 N=New", "2 C="}));

    QStringList columns;
    // This list has a row for each column of the object, with an empty source where no lookup is
    // stored. GetDropdownForColumn, in contrast, gives no row for such a column.
    for (ado::Recordset r = data.GetDropdowns("A", "Orders"); !r.eof(); r.moveNext())
        columns << r.field("ColumnName").toString() + "=" + r.field("LookupDataSource").toString();
    EXPECT_EQ(columns, (QStringList{"Id=", "Status=LIST"}));
    EXPECT_FALSE(data.GetDropdownForColumn("A", "Orders", "Status").eof());
    EXPECT_TRUE(data.GetDropdownForColumn("A", "Orders", "Id").eof());
    EXPECT_TRUE(data.GetDropdownForColumn("B", "Orders", "Status").eof());

    // Changing from a list to a table replaces the lookup row and must also remove the old items,
    // or they would stay behind without use.
    data.SetDropDown("A", "Orders", "Status", "B", "States", "Code", "Name", "TABLE", "", "", {});
    EXPECT_EQ(rows("SELECT LookupDataSource || ' ' || RelatedTable FROM tblDropdown"), QStringList{"TABLE States"});
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblDropdownList"), 0);
    data.ClearDropDown("A", "Orders", "Status", true);
    EXPECT_EQ(countOf("SELECT Count(*) FROM tblDropdown"), 0);
}

TEST_F(UIDataLayerAnnotationsTest, AFailedStoreKeepsTheOldRows)
{
    data.SetValidator("A", "Orders", "Positive", "old", false, {{"", "Total", ">", "0"}}, "");
    // The trigger lets the condition on Total in and refuses the one on Bad, so the store fails
    // after part of its work is done.
    run("CREATE TRIGGER refuse BEFORE INSERT ON tblValidatorColumn WHEN NEW.[Column] = 'Bad' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // ABORT undoes only the refused statement. The rows written before it disappear only when the
    // whole store runs in a transaction that is rolled back.
    EXPECT_THROW(data.SetValidator("A", "Orders", "Positive", "new", false,
                                   {{"", "Total", ">", "1"}, {"", "Bad", ">", "2"}}, ""),
                 ComError);
    EXPECT_EQ(rows("SELECT ValidatorErrorText FROM tblValidator"), QStringList{"old"});
    EXPECT_EQ(rows("SELECT ValidationValue FROM tblValidatorColumn"), QStringList{"0"});
}
