// Golden Table and Column elements of the project document, exact to the byte, rendered from a
// repository the test fills: a column without attributes, a foreign key, a relationship with
// link and output columns, a validator, a LIST lookup with two items and a hierarchy link.
#include "SchemaFixture.h"

#include "generator/core/UILogicLayer.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/Table.h"
#include "platform/xml/Document.h"

#include <QRegularExpression>

namespace {

// One-line scripts that show which table and column the host had current.
const QString tableScript = QStringLiteral("Function Name()\r\n    Name = CT.TableName\r\nEnd Function\r\n");
// The function's name becomes the element and its result the text: for column OrderID the document
// gets <Col>OrderID</Col>. Tests that set this script must expect that line in every copy of a
// column.
const QString columnScript = QStringLiteral("Function Col()\r\n    Col = CC.ColumnName\r\nEnd Function\r\n");

// The lookup part of a column that has no lookup. Of its twelve properties nine come in four forms
// (plain, HTML, VB, CS); the data source, the connection string and the connection type come in
// the plain form only. There are no line ends between the elements, so the text is used without
// crlf(), and whatever follows it starts on the same line.
const char *emptyLookup =
    "<LookupDataSource></LookupDataSource>"
    "<LookupRelatedTable></LookupRelatedTable><HTMLLookupRelatedTable></HTMLLookupRelatedTable><VBLookupRelatedTable></VBLookupRelatedTable><CSLookupRelatedTable></CSLookupRelatedTable>"
    "<LookupSQLEncodedRelatedTable></LookupSQLEncodedRelatedTable><HTMLLookupSQLEncodedRelatedTable></HTMLLookupSQLEncodedRelatedTable><VBLookupSQLEncodedRelatedTable></VBLookupSQLEncodedRelatedTable><CSLookupSQLEncodedRelatedTable></CSLookupSQLEncodedRelatedTable>"
    "<LookupRelatedColumn></LookupRelatedColumn><HTMLLookupRelatedColumn></HTMLLookupRelatedColumn><VBLookupRelatedColumn></VBLookupRelatedColumn><CSLookupRelatedColumn></CSLookupRelatedColumn>"
    "<LookupSQLEncodedRelatedColumn></LookupSQLEncodedRelatedColumn><HTMLLookupSQLEncodedRelatedColumn></HTMLLookupSQLEncodedRelatedColumn><VBLookupSQLEncodedRelatedColumn></VBLookupSQLEncodedRelatedColumn><CSLookupSQLEncodedRelatedColumn></CSLookupSQLEncodedRelatedColumn>"
    "<LookupDisplayColumn></LookupDisplayColumn><HTMLLookupDisplayColumn></HTMLLookupDisplayColumn><VBLookupDisplayColumn></VBLookupDisplayColumn><CSLookupDisplayColumn></CSLookupDisplayColumn>"
    "<LookupSQLEncodedDisplayColumn></LookupSQLEncodedDisplayColumn><HTMLLookupSQLEncodedDisplayColumn></HTMLLookupSQLEncodedDisplayColumn><VBLookupSQLEncodedDisplayColumn></VBLookupSQLEncodedDisplayColumn><CSLookupSQLEncodedDisplayColumn></CSLookupSQLEncodedDisplayColumn>"
    "<LookupParameterColumn></LookupParameterColumn><HTMLLookupParameterColumn></HTMLLookupParameterColumn><VBLookupParameterColumn></VBLookupParameterColumn><CSLookupParameterColumn></CSLookupParameterColumn>"
    "<LookupParameterValue></LookupParameterValue><HTMLLookupParameterValue></HTMLLookupParameterValue><VBLookupParameterValue></VBLookupParameterValue><CSLookupParameterValue></CSLookupParameterValue>"
    "<LookupConnectionName></LookupConnectionName><HTMLLookupConnectionName></HTMLLookupConnectionName><VBLookupConnectionName></VBLookupConnectionName><CSLookupConnectionName></CSLookupConnectionName>"
    "<LookupConnectionString></LookupConnectionString><LookupConnectionType></LookupConnectionType>";

} // namespace

// Builds the expected text of columns and tables from a few parameters, so that the tests can put
// the same element together wherever the document repeats it. The builders fit the project Sales
// and the connection Main of the fixture.
class SchemaDocument : public SchemaTest
{
protected:
    // Reads a table of connection Main only; a test that uses another connection loads its Table
    // itself. Rows must be inserted before the call, since the table is filled here.
    std::shared_ptr<Table> load(const QString &name)
    {
        auto table = std::make_shared<Table>();
        table->Load(QStringLiteral("Sales"), QStringLiteral("Main"), name);
        return table;
    }

    // The Column element of an int column without attributes or lookup; scriptLines stand
    // between the lookup elements and the end tag.
    static QString intColumn(int sequence, const QString &name, bool primaryKey, const QString &scriptLines)
    {
        // One name stands for every form of the column's name, so it must be a single word of at
        // most 25 characters that needs no escaping, quoting or compressing. For OrderID the
        // filler has 25 - 7 = 18 grave accents and the proper form is "Orderid": first letter
        // kept, the rest in lower case. The arguments go into arg() in one call, which fills all
        // the markers in one pass, so inserted text is not searched for markers again.
        return crlf("<Column>\n"
                    "<Sequence>%1</Sequence>\n"
                    "<SequenceZB>%2</SequenceZB>\n"
                    "<ColumnName>%3</ColumnName>\n"
                    "<HTMLColumnName>%3</HTMLColumnName>\n"
                    "<VBColumnName>%3</VBColumnName>\n<CSColumnName>%3</CSColumnName>\n"
                    "<SafeColumnName>%3</SafeColumnName>\n"
                    "<CompressedColumnName>%3</CompressedColumnName>\n"
                    "<CSColumnIdentifier>%3</CSColumnIdentifier>\n<VBColumnIdentifier>%3</VBColumnIdentifier>\n"
                    "<CompressedFiller25>%4</CompressedFiller25>\n"
                    "<ProperColumnName>%5</ProperColumnName>\n"
                    "<SQLEncodedColumnName>%3</SQLEncodedColumnName>\n"
                    "<HTMLSQLEncodedColumnName>%3</HTMLSQLEncodedColumnName>\n"
                    "<VBSQLEncodedColumnName>%3</VBSQLEncodedColumnName>\n<CSSQLEncodedColumnName>%3</CSSQLEncodedColumnName>\n"
                    "<ColumnType>int</ColumnType>\n"
                    "<Fixed>False</Fixed>\n"
                    "<AllowNull>False</AllowNull>\n"
                    "<AutoIncrement>False</AutoIncrement>\n"
                    "<DefinedSize>4</DefinedSize>\n"
                    "<NumericScale>0</NumericScale>\n"
                    "<Precision>10</Precision>\n"
                    "<PrimaryKeyField>%6</PrimaryKeyField>\n"
                    "<Orderable>False</Orderable>\n"
                    "<SQLNonAliasedColumnName></SQLNonAliasedColumnName>\n"
                    "<HTMLSQLNonAliasedColumnName></HTMLSQLNonAliasedColumnName>\n"
                    "<VBSQLNonAliasedColumnName></VBSQLNonAliasedColumnName>\n<CSSQLNonAliasedColumnName></CSSQLNonAliasedColumnName>\n")
                   .arg(QString::number(sequence), QString::number(sequence - 1), name,
                        QString(25 - name.size(), QLatin1Char('`')), name.left(1) + name.mid(1).toLower(),
                        primaryKey ? QStringLiteral("True") : QStringLiteral("False"))
               + QString::fromLatin1(emptyLookup) + scriptLines + crlf("</Column>\n");
    }

    static QString orderIdColumn(bool primaryKey)
    {
        // The Col line is what columnScript gives, so this text matches only where the test has
        // set that script.
        return intColumn(1, QStringLiteral("OrderID"), primaryKey, crlf("<Col>OrderID</Col>\n"));
    }

    // The value lines of a table of connection Main named name, with one column.
    static QString tableLines(const QString &name, int pkColumns)
    {
        const QString filler(25 - name.size(), QLatin1Char('`'));
        const QString spacer(name.size(), QLatin1Char('`'));
        // As with intColumn, a one-word name stands for all its forms. The column count is fixed
        // at 1, and the closing Name line is the result of tableScript, so the test needs that
        // script and exactly one column. The connection elements follow from Main's connection
        // string: the provider is given on its own, and the NoProvider form is the string without
        // that first part.
        return crlf("<TableName>%1</TableName>\n"
                    "<HTMLTableName>%1</HTMLTableName>\n"
                    "<VBTableName>%1</VBTableName>\n<CSTableName>%1</CSTableName>\n"
                    "<ControlHTMLTableName>%1</ControlHTMLTableName>\n"
                    "<QualifiedTableName>%1</QualifiedTableName>\n"
                    "<TableOwner></TableOwner>\n"
                    "<SQLEncodedQualifiedTableName>%1</SQLEncodedQualifiedTableName>\n"
                    "<HTMLSQLEncodedQualifiedTableName>%1</HTMLSQLEncodedQualifiedTableName>\n"
                    "<VBSQLEncodedQualifiedTableName>%1</VBSQLEncodedQualifiedTableName>\n<CSSQLEncodedQualifiedTableName>%1</CSSQLEncodedQualifiedTableName>\n"
                    "<TableType>TABLE</TableType>\n"
                    "<SafeTableName>%1</SafeTableName>\n"
                    "<SafeClassName>%1</SafeClassName>\n"
                    "<IdentifierTableName>%1</IdentifierTableName>\n"
                    "<CSTableIdentifier>%1</CSTableIdentifier>\n"
                    "<VBTableIdentifier>%1</VBTableIdentifier>\n"
                    "<CompressedTableName>%1</CompressedTableName>\n"
                    "<CompressedFiller25>%2</CompressedFiller25>\n"
                    "<CompressedSpacer>%3</CompressedSpacer>\n"
                    "<ProperTableName>%4</ProperTableName>\n"
                    "<SQLEncodedTableName>%1</SQLEncodedTableName>\n"
                    "<HTMLSQLEncodedTableName>%1</HTMLSQLEncodedTableName>\n"
                    "<VBSQLEncodedTableName>%1</VBSQLEncodedTableName>\n<CSSQLEncodedTableName>%1</CSSQLEncodedTableName>\n"
                    "<RootObject>True</RootObject>\n"
                    "<ColumnCount>1</ColumnCount>\n"
                    "<PKColumnCount>%5</PKColumnCount>\n"
                    "<ConnectionName>Main</ConnectionName>\n"
                    "<HTMLConnectionName>Main</HTMLConnectionName>\n"
                    "<VBConnectionName>Main</VBConnectionName>\n<CSConnectionName>Main</CSConnectionName>\n"
                    "<ConnectionString>Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales</ConnectionString>\n"
                    "<ConnectionString_NoProvider>Data Source=srv;Initial Catalog=Sales</ConnectionString_NoProvider>\n"
                    "<ConnectionType>SQL Server</ConnectionType>\n"
                    "<ConnectionProviderName>SQLOLEDB.1</ConnectionProviderName>\n"
                    "<SQLSearchesTextForm>False</SQLSearchesTextForm>\n"
                    "<SQLQueryText></SQLQueryText>\n"
                    "<SQLQuery_Select></SQLQuery_Select>\n"
                    "<HTMLSQLQuery_Select></HTMLSQLQuery_Select>\n"
                    "<VBSQLQuery_Select></VBSQLQuery_Select>\n<CSSQLQuery_Select></CSSQLQuery_Select>\n"
                    "<SQLQuery_Where></SQLQuery_Where>\n"
                    "<HTMLSQLQuery_Where></HTMLSQLQuery_Where>\n"
                    "<VBSQLQuery_Where></VBSQLQuery_Where>\n<CSSQLQuery_Where></CSSQLQuery_Where>\n"
                    "<SQLQuery_GroupBy></SQLQuery_GroupBy>\n"
                    "<HTMLSQLQuery_GroupBy></HTMLSQLQuery_GroupBy>\n"
                    "<VBSQLQuery_GroupBy></VBSQLQuery_GroupBy>\n<CSSQLQuery_GroupBy></CSSQLQuery_GroupBy>\n"
                    "<SQLQuery_Having></SQLQuery_Having>\n"
                    "<HTMLSQLQuery_Having></HTMLSQLQuery_Having>\n"
                    "<VBSQLQuery_Having></VBSQLQuery_Having>\n<CSSQLQuery_Having></CSSQLQuery_Having>\n"
                    "<SQLQuery_OrderBy></SQLQuery_OrderBy>\n"
                    "<HTMLSQLQuery_OrderBy></HTMLSQLQuery_OrderBy>\n"
                    "<VBSQLQuery_OrderBy></VBSQLQuery_OrderBy>\n<CSSQLQuery_OrderBy></CSSQLQuery_OrderBy>\n"
                    "<Name>%1</Name>\n")
            .arg(name, filler, spacer, name.left(1) + name.mid(1).toLower(), QString::number(pkColumns));
    }
};

TEST_F(SchemaDocument, ColumnWithoutAttributesEndsWithTheTwelveEmptyLookupElementsOnOneLine)
{
    // With both scripts empty nothing stands between the lookup elements and the end tag.
    useScripts(QString(), QString());
    addTable(QStringLiteral("Customer"));
    // The space in the name makes its forms differ, which a one-word name cannot show.
    addColumn(QStringLiteral("Customer"), 1, {QStringLiteral("Customer ID"), QStringLiteral("int"), 4, false, true});

    // Written out in full because intColumn uses one text for every form of the name. Here the
    // safe, compressed and identifier forms drop the space, the SQL form is set in brackets, and
    // the proper form starts each word with a capital: "Customer Id". The filler is measured on
    // the compressed name: CustomerID has 10 characters, so 15 grave accents follow, not the 14
    // that the name with its space would give.
    const QString expected = crlf("<Column>\n"
                                  "<Sequence>1</Sequence>\n"
                                  "<SequenceZB>0</SequenceZB>\n"
                                  "<ColumnName>Customer ID</ColumnName>\n"
                                  "<HTMLColumnName>Customer ID</HTMLColumnName>\n"
                                  "<VBColumnName>Customer ID</VBColumnName>\n<CSColumnName>Customer ID</CSColumnName>\n"
                                  "<SafeColumnName>CustomerID</SafeColumnName>\n"
                                  "<CompressedColumnName>CustomerID</CompressedColumnName>\n"
                                  "<CSColumnIdentifier>CustomerID</CSColumnIdentifier>\n<VBColumnIdentifier>CustomerID</VBColumnIdentifier>\n"
                                  "<CompressedFiller25>```````````````</CompressedFiller25>\n"
                                  "<ProperColumnName>Customer Id</ProperColumnName>\n"
                                  "<SQLEncodedColumnName>[Customer ID]</SQLEncodedColumnName>\n"
                                  "<HTMLSQLEncodedColumnName>[Customer ID]</HTMLSQLEncodedColumnName>\n"
                                  "<VBSQLEncodedColumnName>[Customer ID]</VBSQLEncodedColumnName>\n<CSSQLEncodedColumnName>[Customer ID]</CSSQLEncodedColumnName>\n"
                                  "<ColumnType>int</ColumnType>\n"
                                  "<Fixed>False</Fixed>\n"
                                  "<AllowNull>False</AllowNull>\n"
                                  "<AutoIncrement>False</AutoIncrement>\n"
                                  "<DefinedSize>4</DefinedSize>\n"
                                  "<NumericScale>0</NumericScale>\n"
                                  "<Precision>10</Precision>\n"
                                  "<PrimaryKeyField>True</PrimaryKeyField>\n"
                                  "<Orderable>False</Orderable>\n"
                                  "<SQLNonAliasedColumnName></SQLNonAliasedColumnName>\n"
                                  "<HTMLSQLNonAliasedColumnName></HTMLSQLNonAliasedColumnName>\n"
                                  "<VBSQLNonAliasedColumnName></VBSQLNonAliasedColumnName>\n<CSSQLNonAliasedColumnName></CSSQLNonAliasedColumnName>\n")
                             + QString::fromLatin1(emptyLookup) + QStringLiteral("</Column>\r\n");
    // Rendering the column collection alone leaves out the table's own lines, and the text starts
    // directly with the first Column element.
    EXPECT_EQ(load(QStringLiteral("Customer"))->Columns().RenderXML(QStringLiteral("Sales")), expected);
}

TEST_F(SchemaDocument, ForeignKeyRendersItsKeyAndKeyColumnLines)
{
    useScripts(QString(), QString());
    addTable(QStringLiteral("Customer"));
    // The related table has a space in its name, so its compressed and SQL forms can be told from
    // the plain one.
    insert("tblKey", "ProjectName, Connection, TableName, KeyName, RelatedTable, Type",
           {"'Sales'", "'Main'", "'Customer'", "'FK_Orders_Customer'", "'Customer Accounts'", "'Foreign'"});
    // A primary key of the same table, which must leave no trace in the ForeignKeys element.
    insert("tblKey", "ProjectName, Connection, TableName, KeyName, RelatedTable, Type",
           {"'Sales'", "'Main'", "'Customer'", "'PK_Customer'", "NULL", "'Primary'"});
    insert("tblKeyColumn", "ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn",
           {"'Sales'", "'Main'", "'Customer'", "'FK_Orders_Customer'", "1", "'CustomerID'", "'Customer Accounts'",
            "'Account ID'"});

    // Each filler completes its compressed name to 25: the key name has 18 characters and gets 7,
    // CustomerAccounts 16 and 9, CustomerID 10 and 15, AccountID 9 and 16. In the proper form a
    // new word starts after a space or an underscore, so FK_Orders_Customer becomes
    // Fk_Orders_Customer, while CustomerID, a single word, becomes Customerid. Only names with a
    // space get brackets.
    const QString expected = crlf("<ForeignKeys>\n"
                                  "<ForeignKey>\n"
                                  "<KeyName>FK_Orders_Customer</KeyName>\n"
                                  "<CompressedKeyName>FK_Orders_Customer</CompressedKeyName>\n"
                                  "<KeyCompressedFiller25>```````</KeyCompressedFiller25>\n"
                                  "<ProperKeyName>Fk_Orders_Customer</ProperKeyName>\n"
                                  "<KavoGenSQLEncodedKeyName>FK_Orders_Customer</KavoGenSQLEncodedKeyName>\n"
                                  "<RelatedTableName>Customer Accounts</RelatedTableName>\n"
                                  "<CompressedRelatedTableName>CustomerAccounts</CompressedRelatedTableName>\n"
                                  "<RelatedCompressedFiller25>`````````</RelatedCompressedFiller25>\n"
                                  "<ProperRelatedTableName>Customer Accounts</ProperRelatedTableName>\n"
                                  "<KavoGenSQLEncodedRelatedTableName>[Customer Accounts]</KavoGenSQLEncodedRelatedTableName>\n"
                                  "<ForeignKeyColumns>\n"
                                  "<KeyColumn>\n"
                                  "<Sequence>1</Sequence>\n"
                                  "<SequenceZB>0</SequenceZB>\n"
                                  "<ColumnName>CustomerID</ColumnName>\n"
                                  "<CompressedColumnName>CustomerID</CompressedColumnName>\n"
                                  "<CompressedFiller25>```````````````</CompressedFiller25>\n"
                                  "<ProperColumnName>Customerid</ProperColumnName>\n"
                                  "<KavoGenSQLEncodedColumnName>CustomerID</KavoGenSQLEncodedColumnName>\n"
                                  "<RelatedColumnName>Account ID</RelatedColumnName>\n"
                                  "<CompressedRelatedColumnName>AccountID</CompressedRelatedColumnName>\n"
                                  "<RelatedCompressedFiller25>````````````````</RelatedCompressedFiller25>\n"
                                  "<ProperRelatedColumnName>Account Id</ProperRelatedColumnName>\n"
                                  "<KavoGenSQLEncodedRelatedColumnName>[Account ID]</KavoGenSQLEncodedRelatedColumnName>\n"
                                  "</KeyColumn>\n"
                                  "</ForeignKeyColumns>\n"
                                  "</ForeignKey>\n"
                                  "</ForeignKeys>\n");
    // Only the ForeignKeys element is compared, so the table's other lines are free to change
    // without touching this test.
    EXPECT_EQ(block(load(QStringLiteral("Customer"))->RenderXML(QStringLiteral("Sales")), QStringLiteral("ForeignKeys")),
              expected);
}

TEST_F(SchemaDocument, RelationshipRepeatsTheParentAndHoldsTheChildTableAndItsLinkAndOutputColumns)
{
    // Both scripts are set because the expected text is built with tableLines and orderIdColumn,
    // which contain the Name and Col lines.
    useScripts(tableScript, columnScript);
    addTable(QStringLiteral("Orders"));
    // The last two values of the column are its nullability and whether it belongs to the primary
    // key; they come out as AllowNull and PrimaryKeyField.
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID"), QStringLiteral("int"), 4, false, true});
    // The PrimaryKey element and PKColumnCount are expected for this table only; Lines gets no key
    // and shows the empty case.
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("OrderID")});
    addTable(QStringLiteral("Lines"));
    // A column given by name alone is expected as an int of size 4 that is not nullable and not in
    // the key, just as intColumn writes it.
    addColumn(QStringLiteral("Lines"), 1, {QStringLiteral("OrderID")});
    // Orders is the parent and Lines the child, both in Main. SystemGenerated 0 comes out as
    // False.
    insert("tblRelationship",
           "ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection, ChildObject, "
           "RelationshipType, Cardinality, SystemGenerated",
           {"'Sales'", "'Main'", "'Orders'", "'OrderLines'", "'Main'", "'Lines'", "'LINK'", "'1:N'", "0"});
    // The output column is stored before the link column, yet the document gives the link column
    // first, so the order of the rows does not decide the order of the elements. Both rows hold
    // the same values, which is why one expected pair serves for both. The operator and the value
    // contain < and &, to show that they are coded.
    for (const char *type : {"'OUTPUT'", "'LINK'"})
        insert("tblRelationshipColumn",
               "ProjectName, ParentConnection, ParentObject, RelationshipName, RelationshipType, Sequence, "
               "ParentObjectColumn, LinkOperator, ChildObjectColumn, ValidationValue",
               {"'Sales'", "'Main'", "'Orders'", "'OrderLines'", type, "1", "'OrderID'", "'<='", "'OrderID'", "'5 & 6'"});

    // The same text is expected in the column list, in PrimaryKey, in PartialPrimaryKey and as the
    // relationship's ParentColumn.
    const QString pkColumn = orderIdColumn(true);
    // What stands inside the Table element of Orders, up to its relationships. It is kept apart
    // from the tags because the relationship repeats it without them. Collections without entries
    // still give their wrapper, and with it a count of 0 for the hierarchy and the procedure
    // parameters; PrimaryKey has a column count, PartialPrimaryKey has none.
    const QString ordersContent = tableLines(QStringLiteral("Orders"), 1) + pkColumn
                                  + crlf("<PrimaryKey>\n<ColumnCount>1</ColumnCount>\n") + pkColumn
                                  + crlf("</PrimaryKey>\n<PartialPrimaryKey>\n") + pkColumn
                                  + crlf("</PartialPrimaryKey>\n"
                                         "<Hierarchy>\n<ObjectCount>0</ObjectCount>\n</Hierarchy>\n"
                                         "<ForeignKeys>\n</ForeignKeys>\n"
                                         "<ProcedureParameterCount>0</ProcedureParameterCount>\n"
                                         "<ProcedureParameters>\n</ProcedureParameters>\n");
    // The child has no primary key: the count is 0 and both key elements hold no column, though
    // its own OrderID column is listed before them.
    const QString linesContent = tableLines(QStringLiteral("Lines"), 0) + orderIdColumn(false)
                                 + crlf("<PrimaryKey>\n<ColumnCount>0</ColumnCount>\n</PrimaryKey>\n"
                                        "<PartialPrimaryKey>\n</PartialPrimaryKey>\n"
                                        "<Hierarchy>\n<ObjectCount>0</ObjectCount>\n</Hierarchy>\n"
                                        "<ForeignKeys>\n</ForeignKeys>\n"
                                        "<ProcedureParameterCount>0</ProcedureParameterCount>\n"
                                        "<ProcedureParameters>\n</ProcedureParameters>\n");
    // The start tags ParentColumn and ChildColumn have no line end after them, so <Column> follows
    // on the same line; the end tags have one. The operator <= is written as %3C=. The two columns
    // differ only in PrimaryKeyField, True for the parent and False for the child.
    const QString columnPair = QStringLiteral("<ParentColumn>") + pkColumn + crlf("</ParentColumn>\n")
                               + crlf("<LinkOperator>%3C=</LinkOperator>\n") + QStringLiteral("<ChildColumn>")
                               + orderIdColumn(false) + crlf("</ChildColumn>\n");
    // The order inside Relationship matters to the byte: its own values, the parent's content
    // again without a Table tag, an empty line, the child in a Table element of its own, another
    // empty line, then the link and output columns. The link column ends with a sequence and a
    // validation value, the output column with the value alone. The child's Table holds no
    // Relationship element, so the nesting ends there.
    const QString expected = crlf("<Table>\n") + ordersContent
                             + crlf("<Relationship>\n"
                                    "<RelationshipName>OrderLines</RelationshipName>\n"
                                    "<ChildConnection>Main</ChildConnection>\n"
                                    "<ChildObject>Lines</ChildObject>\n"
                                    "<RelationshipType>LINK</RelationshipType>\n"
                                    "<Cardinality>1:N</Cardinality>\n"
                                    "<SystemGenerated>False</SystemGenerated>\n"
                                    "<Sequence>1</Sequence>\n")
                             + ordersContent + crlf("\n<Table>\n") + linesContent + crlf("</Table>\n\n")
                             + crlf("<RelationshipLinkColumn>\n") + columnPair
                             + crlf("<Sequence>1</Sequence>\n"
                                    "<ValidationValue>5 %26 6</ValidationValue>\n"
                                    "</RelationshipLinkColumn>\n"
                                    "<RelationshipOutputColumn>\n")
                             + columnPair
                             + crlf("<ValidationValue>5 %26 6</ValidationValue>\n"
                                    "</RelationshipOutputColumn>\n"
                                    "</Relationship>\n"
                                    "</Table>\n");
    // The whole element is compared, so an added, dropped or moved line anywhere in a table shows
    // up here.
    EXPECT_EQ(load(QStringLiteral("Orders"))->RenderXML(QStringLiteral("Sales")), expected);
}

// A column that stands alone in a table's element (a relationship's parent and child column, a
// validator's columns, the column copy of a list item) gives its name quoted as the database of
// its own connection reads names, as the table's own columns do: a relationship's child may come
// from another connection.
TEST_F(SchemaDocument, ColumnsStandingAloneQuoteTheirNamesAsTheirConnectionsDatabase)
{
    useScripts(QString(), QString());
    // Two databases with different quotes: PostgreSQL takes double quotes and MariaDB grave
    // accents. Neither is the fixture's Main, where a name such as OrderID is expected bare, so
    // quoting by the wrong connection cannot pass.
    addConnection("Pg", "Driver={PostgreSQL Unicode};Server=db", "PostgreSQL");
    addConnection("My", "Driver={MariaDB Unicode};Server=db", "MariaDB");
    addTable(QStringLiteral("Orders"), QStringLiteral("TABLE"), QStringLiteral("Pg"));
    // The mixed case matters: PostgreSQL folds unquoted names to lower case, so OrderID and Status
    // have to be quoted to be found.
    addColumn(QStringLiteral("Orders"), 1, {QStringLiteral("OrderID"), QStringLiteral("int"), 4, false, true}, QStringLiteral("Pg"));
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Status"), QStringLiteral("char"), 1, true}, QStringLiteral("Pg"));
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("OrderID")}, QStringLiteral("Pg"));
    // The child table lives in the other connection, which makes the two columns of the
    // relationship need different quotes within one document.
    addTable(QStringLiteral("Lines"), QStringLiteral("TABLE"), QStringLiteral("My"));
    addColumn(QStringLiteral("Lines"), 1, {QStringLiteral("LineOrder")}, QStringLiteral("My"));
    insert("tblRelationship",
           "ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection, ChildObject, "
           "RelationshipType, Cardinality, SystemGenerated",
           {"'Sales'", "'Pg'", "'Orders'", "'OrderLines'", "'My'", "'Lines'", "'LINK'", "'1:N'", "0"});
    // Gives one link column, and with it one ParentColumn from Pg and one ChildColumn from My.
    insert("tblRelationshipColumn",
           "ProjectName, ParentConnection, ParentObject, RelationshipName, RelationshipType, Sequence, "
           "ParentObjectColumn, LinkOperator, ChildObjectColumn, ValidationValue",
           {"'Sales'", "'Pg'", "'Orders'", "'OrderLines'", "'LINK'", "1", "'OrderID'", "'='", "'LineOrder'", "NULL"});
    insert("tblValidator", "ProjectName, Connection, TableName, ValidatorName, ValidatorErrorText, SystemGenerated",
           {"'Sales'", "'Pg'", "'Orders'", "'Known'", "'Unknown'", "1"});
    // Comparing Status with OrderID fills both column elements of the validator, ValidationColumn
    // and RelatedColumn.
    insert("tblValidatorColumn",
           "ProjectName, Connection, TableName, ValidatorName, Sequence, AndOr, [Column], LinkOperator, RelatedColumn, "
           "ValidationValue",
           {"'Sales'", "'Pg'", "'Orders'", "'Known'", "1", "'and'", "'Status'", "'<>'", "'OrderID'", "NULL"});
    // A LIST lookup with one item is enough to get the copy of the column that stands inside a
    // list item.
    insert("tblDropdown", "ProjectName, Connection, TableName, ColumnName, LookupDataSource, RelatedConnection",
           {"'Sales'", "'Pg'", "'Orders'", "'Status'", "'LIST'", "'Pg'"});
    insert("tblDropdownList", "ProjectName, Connection, TableName, ColumnName, Sequence, ItemKeyValue, ItemDisplayValue",
           {"'Sales'", "'Pg'", "'Orders'", "'Status'", "1", "'O'", "'Open'"});

    // The load helper reads from Main, so the table of Pg is loaded by hand.
    auto table = std::make_shared<Table>();
    table->Load(QStringLiteral("Sales"), QStringLiteral("Pg"), QStringLiteral("Orders"));
    const QString document = table->RenderXML(QStringLiteral("Sales"));
    // The quoted names the elements of the given wrapper give (the validator's stand in the
    // table and again in the relationship's copy of the parent), each once.
    const auto quotedNames = [&](const QString &wrapper) {
        // The pattern wants Column directly after the wrapper's tag, so an empty element such as a
        // RelatedColumn without a column is not taken for a start. The lazy match then stops at
        // the first SQL name, and the dot has to match line ends because the elements stand on
        // lines of their own. A wrapper that does not occur gives an empty list, which fails the
        // comparison.
        QStringList names;
        const QRegularExpression element(QStringLiteral("<%1><Column>.*?<SQLEncodedColumnName>(.*?)</SQLEncodedColumnName>")
                                             .arg(wrapper),
                                         QRegularExpression::DotMatchesEverythingOption);
        for (const auto &m : element.globalMatch(document))
            names << m.captured(1);
        names.removeDuplicates();
        return names;
    };
    // A name's own grave accent stands coded in the document, apart from the fillers.
    const QString grave = QStringLiteral("%60");
    // Parent and child are checked side by side: the same relationship must give "OrderID" in
    // double quotes and LineOrder between two coded grave accents.
    EXPECT_EQ(quotedNames(QStringLiteral("ParentColumn")), QStringList{QStringLiteral("\"OrderID\"")});
    EXPECT_EQ(quotedNames(QStringLiteral("ChildColumn")), QStringList{grave + QStringLiteral("LineOrder") + grave});
    // The validator's columns belong to the table's own connection and take its double quotes.
    EXPECT_EQ(quotedNames(QStringLiteral("ValidationColumn")), QStringList{QStringLiteral("\"Status\"")});
    EXPECT_EQ(quotedNames(QStringLiteral("RelatedColumn")), QStringList{QStringLiteral("\"OrderID\"")});
    // The closing bracket in the pattern keeps it from matching the LookupListItems wrapper. The
    // first SQL name after an item's start is that of the column copy within the item.
    const QRegularExpression listItem(QStringLiteral("<LookupListItem>.*?<SQLEncodedColumnName>(.*?)</SQLEncodedColumnName>"),
                                      QRegularExpression::DotMatchesEverythingOption);
    EXPECT_EQ(listItem.match(document).captured(1), QStringLiteral("\"Status\""));
}

TEST_F(SchemaDocument, ValidatorRendersEachFieldWithItsColumnsOperatorsAndValues)
{
    // No scripts, so the columns inside the validator end right after their lookup elements, as
    // the column helper below expects.
    useScripts(QString(), QString());
    addTable(QStringLiteral("Lines"));
    addColumn(QStringLiteral("Lines"), 1, {QStringLiteral("Qty")});
    addColumn(QStringLiteral("Lines"), 2, {QStringLiteral("MaxQty")});
    // The error text holds >, & and <=, which must come out as %3E, %26 and %3C=; SystemGenerated
    // 1 comes out as True.
    insert("tblValidator", "ProjectName, Connection, TableName, ValidatorName, ValidatorErrorText, SystemGenerated",
           {"'Sales'", "'Main'", "'Lines'", "'QtyRange'", "'Quantity must be > 0 & <= MaxQty'", "1"});
    // First kind of rule: a column against a fixed value. There is no related column, and the
    // lower-case "and" must come out as AND.
    insert("tblValidatorColumn",
           "ProjectName, Connection, TableName, ValidatorName, Sequence, AndOr, [Column], LinkOperator, RelatedColumn, "
           "ValidationValue",
           {"'Sales'", "'Main'", "'Lines'", "'QtyRange'", "1", "'and'", "'Qty'", "'>'", "NULL", "'0'"});
    // Second kind: a column against another column. The value is NULL, and "Or" must come out as
    // OR.
    insert("tblValidatorColumn",
           "ProjectName, Connection, TableName, ValidatorName, Sequence, AndOr, [Column], LinkOperator, RelatedColumn, "
           "ValidationValue",
           {"'Sales'", "'Main'", "'Lines'", "'QtyRange'", "2", "'Or'", "'Qty'", "'<='", "'MaxQty'", "NULL"});

    // Neither column is in a key and no script runs, so only the sequence and the name vary.
    const auto column = [](int sequence, const char *name) {
        return intColumn(sequence, QString::fromLatin1(name), false, QString());
    };
    // There are two sequences here: the one inside Column is the column's place in the table, 1
    // for Qty in both rules, and the one at the end of ValidatorColumn is the rule's place, 1 and
    // then 2. A rule without a related column still gives an empty RelatedColumn element on one
    // line, and a NULL value gives an empty ValidationValue.
    const QString expected = crlf("<Validator>\n"
                                  "<ValidatorName>QtyRange</ValidatorName>\n"
                                  "<ValidatorErrorText>Quantity must be %3E 0 %26 %3C= MaxQty</ValidatorErrorText>\n"
                                  "<SystemGenerated>True</SystemGenerated>\n"
                                  "<ValidatorColumn>\n"
                                  "<ValidationColumn>")
                             + column(1, "Qty")
                             + crlf("</ValidationColumn>\n"
                                    "<ValidationOperator>%3E</ValidationOperator>\n"
                                    "<ValidationAndOr>AND</ValidationAndOr>\n"
                                    "<RelatedColumn></RelatedColumn>\n"
                                    "<ValidationValue>0</ValidationValue>\n"
                                    "<Sequence>1</Sequence>\n"
                                    "</ValidatorColumn>\n"
                                    "<ValidatorColumn>\n"
                                    "<ValidationColumn>")
                             + column(1, "Qty")
                             + crlf("</ValidationColumn>\n"
                                    "<ValidationOperator>%3C=</ValidationOperator>\n"
                                    "<ValidationAndOr>OR</ValidationAndOr>\n"
                                    "<RelatedColumn>")
                             + column(2, "MaxQty")
                             + crlf("</RelatedColumn>\n"
                                    "<ValidationValue></ValidationValue>\n"
                                    "<Sequence>2</Sequence>\n"
                                    "</ValidatorColumn>\n"
                                    "</Validator>\n");
    // The block holds the validator only, so the columns listed before it in the table do not take
    // part in the comparison.
    EXPECT_EQ(block(load(QStringLiteral("Lines"))->RenderXML(QStringLiteral("Sales")), QStringLiteral("Validator")),
              expected);
}

TEST_F(SchemaDocument, ListLookupRendersEachItemWithACopyOfTheColumnWithoutItsOwnList)
{
    // Only the column script is set; its Col line marks where each copy of the column ends.
    useScripts(QString(), columnScript);
    addTable(QStringLiteral("Orders"));
    // Sequence 2 without a first column: the number is taken from the row and not counted, so the
    // expected pair is 2 and 1.
    addColumn(QStringLiteral("Orders"), 2, {QStringLiteral("Status"), QStringLiteral("char"), 1, true});
    // The lookup names Main as its connection, so the connection's name, string and type are
    // filled in although a list reads from no table.
    insert("tblDropdown", "ProjectName, Connection, TableName, ColumnName, LookupDataSource, RelatedConnection",
           {"'Sales'", "'Main'", "'Orders'", "'Status'", "'LIST'", "'Main'"});
    insert("tblDropdownList", "ProjectName, Connection, TableName, ColumnName, Sequence, ItemKeyValue, ItemDisplayValue",
           {"'Sales'", "'Main'", "'Orders'", "'Status'", "1", "'O'", "'Open'"});
    // The ampersand shows how the plain and the HTML form of an item differ.
    insert("tblDropdownList", "ProjectName, Connection, TableName, ColumnName, Sequence, ItemKeyValue, ItemDisplayValue",
           {"'Sales'", "'Main'", "'Orders'", "'Status'", "2", "'D'", "'Paid & Done'"});

    // The column's values from Sequence to the lookup connection, without the Column tags, the
    // list and the script line. This part is the same in the column itself and in each list item,
    // so it is built once. The lookup elements run on without line ends, and the text that
    // follows, LookupListItems or Col, continues on the same line. Status has 6 characters, which
    // leaves a filler of 19.
    const QString content = crlf("<Sequence>2</Sequence>\n"
                                 "<SequenceZB>1</SequenceZB>\n"
                                 "<ColumnName>Status</ColumnName>\n"
                                 "<HTMLColumnName>Status</HTMLColumnName>\n"
                                 "<VBColumnName>Status</VBColumnName>\n<CSColumnName>Status</CSColumnName>\n"
                                 "<SafeColumnName>Status</SafeColumnName>\n"
                                 "<CompressedColumnName>Status</CompressedColumnName>\n"
                                 "<CSColumnIdentifier>Status</CSColumnIdentifier>\n<VBColumnIdentifier>Status</VBColumnIdentifier>\n"
                                 "<CompressedFiller25>```````````````````</CompressedFiller25>\n"
                                 "<ProperColumnName>Status</ProperColumnName>\n"
                                 "<SQLEncodedColumnName>Status</SQLEncodedColumnName>\n"
                                 "<HTMLSQLEncodedColumnName>Status</HTMLSQLEncodedColumnName>\n"
                                 "<VBSQLEncodedColumnName>Status</VBSQLEncodedColumnName>\n<CSSQLEncodedColumnName>Status</CSSQLEncodedColumnName>\n"
                                 "<ColumnType>char</ColumnType>\n"
                                 "<Fixed>False</Fixed>\n"
                                 "<AllowNull>True</AllowNull>\n"
                                 "<AutoIncrement>False</AutoIncrement>\n"
                                 "<DefinedSize>1</DefinedSize>\n"
                                 "<NumericScale>0</NumericScale>\n"
                                 "<Precision>10</Precision>\n"
                                 "<PrimaryKeyField>False</PrimaryKeyField>\n"
                                 "<Orderable>False</Orderable>\n"
                                 "<SQLNonAliasedColumnName></SQLNonAliasedColumnName>\n"
                                 "<HTMLSQLNonAliasedColumnName></HTMLSQLNonAliasedColumnName>\n"
                                 "<VBSQLNonAliasedColumnName></VBSQLNonAliasedColumnName>\n<CSSQLNonAliasedColumnName></CSSQLNonAliasedColumnName>\n"
                                 "<LookupDataSource>LIST</LookupDataSource><LookupRelatedTable></LookupRelatedTable><HTMLLookupRelatedTable></HTMLLookupRelatedTable><VBLookupRelatedTable></VBLookupRelatedTable><CSLookupRelatedTable></CSLookupRelatedTable>"
                                 "<LookupSQLEncodedRelatedTable></LookupSQLEncodedRelatedTable><HTMLLookupSQLEncodedRelatedTable></HTMLLookupSQLEncodedRelatedTable><VBLookupSQLEncodedRelatedTable></VBLookupSQLEncodedRelatedTable><CSLookupSQLEncodedRelatedTable></CSLookupSQLEncodedRelatedTable>"
                                 "<LookupRelatedColumn></LookupRelatedColumn><HTMLLookupRelatedColumn></HTMLLookupRelatedColumn><VBLookupRelatedColumn></VBLookupRelatedColumn><CSLookupRelatedColumn></CSLookupRelatedColumn>"
                                 "<LookupSQLEncodedRelatedColumn></LookupSQLEncodedRelatedColumn><HTMLLookupSQLEncodedRelatedColumn></HTMLLookupSQLEncodedRelatedColumn><VBLookupSQLEncodedRelatedColumn></VBLookupSQLEncodedRelatedColumn><CSLookupSQLEncodedRelatedColumn></CSLookupSQLEncodedRelatedColumn>"
                                 "<LookupDisplayColumn></LookupDisplayColumn><HTMLLookupDisplayColumn></HTMLLookupDisplayColumn><VBLookupDisplayColumn></VBLookupDisplayColumn><CSLookupDisplayColumn></CSLookupDisplayColumn>"
                                 "<LookupSQLEncodedDisplayColumn></LookupSQLEncodedDisplayColumn><HTMLLookupSQLEncodedDisplayColumn></HTMLLookupSQLEncodedDisplayColumn><VBLookupSQLEncodedDisplayColumn></VBLookupSQLEncodedDisplayColumn><CSLookupSQLEncodedDisplayColumn></CSLookupSQLEncodedDisplayColumn>"
                                 "<LookupParameterColumn></LookupParameterColumn><HTMLLookupParameterColumn></HTMLLookupParameterColumn><VBLookupParameterColumn></VBLookupParameterColumn><CSLookupParameterColumn></CSLookupParameterColumn>"
                                 "<LookupParameterValue></LookupParameterValue><HTMLLookupParameterValue></HTMLLookupParameterValue><VBLookupParameterValue></VBLookupParameterValue><CSLookupParameterValue></CSLookupParameterValue>"
                                 "<LookupConnectionName>Main</LookupConnectionName><HTMLLookupConnectionName>Main</HTMLLookupConnectionName><VBLookupConnectionName>Main</VBLookupConnectionName><CSLookupConnectionName>Main</CSLookupConnectionName>"
                                 "<LookupConnectionString>Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales"
                                 "</LookupConnectionString>"
                                 "<LookupConnectionType>SQL Server</LookupConnectionType>");
    // Each item gives its key and display value in four forms, its sequence, and then the column's
    // content again with the script's line. The copy has neither Column tags nor a list, otherwise
    // the items would nest without end. "Paid & Done" is coded once for the plain form, "Paid %26
    // Done"; the HTML form is escaped to &amp; first, so it reads "Paid %26amp; Done". The
    // column's own Col line comes after the list, which makes three in all.
    const QString expected = crlf("<Column>\n") + content
                             + crlf("<LookupListItems>\n"
                                    "<LookupListItem>\n"
                                    "<LookupListItemKeyValue>O</LookupListItemKeyValue>\n"
                                    "<HTMLLookupListItemKeyValue>O</HTMLLookupListItemKeyValue>\n"
                                    "<VBLookupListItemKeyValue>O</VBLookupListItemKeyValue>\n<CSLookupListItemKeyValue>O</CSLookupListItemKeyValue>\n"
                                    "<LookupListItemDisplayValue>Open</LookupListItemDisplayValue>\n"
                                    "<HTMLLookupListItemDisplayValue>Open</HTMLLookupListItemDisplayValue>\n"
                                    "<VBLookupListItemDisplayValue>Open</VBLookupListItemDisplayValue>\n<CSLookupListItemDisplayValue>Open</CSLookupListItemDisplayValue>\n"
                                    "<LookupListItemSequence>1</LookupListItemSequence>\n")
                             + content
                             + crlf("<Col>Status</Col>\n"
                                    "</LookupListItem>\n"
                                    "<LookupListItem>\n"
                                    "<LookupListItemKeyValue>D</LookupListItemKeyValue>\n"
                                    "<HTMLLookupListItemKeyValue>D</HTMLLookupListItemKeyValue>\n"
                                    "<VBLookupListItemKeyValue>D</VBLookupListItemKeyValue>\n<CSLookupListItemKeyValue>D</CSLookupListItemKeyValue>\n"
                                    "<LookupListItemDisplayValue>Paid %26 Done</LookupListItemDisplayValue>\n"
                                    "<HTMLLookupListItemDisplayValue>Paid %26amp; Done</HTMLLookupListItemDisplayValue>\n"
                                    "<VBLookupListItemDisplayValue>Paid %26 Done</VBLookupListItemDisplayValue>\n<CSLookupListItemDisplayValue>Paid %26 Done</CSLookupListItemDisplayValue>\n"
                                    "<LookupListItemSequence>2</LookupListItemSequence>\n")
                             + content
                             + crlf("<Col>Status</Col>\n"
                                    "</LookupListItem>\n"
                                    "</LookupListItems>\n"
                                    "<Col>Status</Col>\n"
                                    "</Column>\n");
    // The only column of the table is rendered, so the comparison covers the collection from its
    // first to its last byte.
    EXPECT_EQ(load(QStringLiteral("Orders"))->Columns().RenderXML(QStringLiteral("Sales")), expected);
}

TEST_F(SchemaDocument, HierarchyRendersOneChildObjectBlockPerLink)
{
    useScripts(QString(), QString());
    addTable(QStringLiteral("Orders"));
    // No table named Order Lines is added: the child's name and key fields come from the link's
    // row alone.
    insert("tblHierarchy", "ProjectName, ParentConnection, ParentObject, ChildConnection, ChildObject, KeyFields",
           {"'Sales'", "'Main'", "'Orders'", "'Main'", "'Order Lines'", "'OrderID, LineNo'"});

    // ObjectCount gives the number of links. OrderLines has 10 characters, so the filler is 15 and
    // the spacer 10 grave accents; both are measured without the space. The key fields are one
    // text, given as stored with its comma and space.
    const QString expected = crlf("<Hierarchy>\n"
                                  "<ObjectCount>1</ObjectCount>\n"
                                  "<ChildObject>\n"
                                  "<ChildObjectName>Order Lines</ChildObjectName>\n"
                                  "<CompressedChildObjectName>OrderLines</CompressedChildObjectName>\n"
                                  "<CompressedFiller25>```````````````</CompressedFiller25>\n"
                                  "<CompressedSpacer>``````````</CompressedSpacer>\n"
                                  "<ProperChildObjectName>Order Lines</ProperChildObjectName>\n"
                                  "<KavoGenSQLEncodedChildObjectName>[Order Lines]</KavoGenSQLEncodedChildObjectName>\n"
                                  "<KeyFields>OrderID, LineNo</KeyFields>\n"
                                  "</ChildObject>\n"
                                  "</Hierarchy>\n");
    // The empty case of this element, with a count of 0, is covered by the relationship test
    // above.
    EXPECT_EQ(block(load(QStringLiteral("Orders"))->RenderXML(QStringLiteral("Sales")), QStringLiteral("Hierarchy")),
              expected);
}

// The generation run renders tables as UTF-8 bytes: names and values with characters outside
// ASCII, markup characters and quotes come out as the UTF-8 of the text form, and parse back.
TEST_F(SchemaDocument, TableElementAsBytesIsTheUtf8OfItsTextForNonAsciiMarkupAndQuotes)
{
    // The script results are part of the check too, since the names reach the document through
    // them as well.
    useScripts(tableScript, columnScript);
    // Accented letters, double quotes, an ampersand and angle brackets in a name. The column adds
    // single quotes and a character beyond 16 bits, which QString holds as a surrogate pair and
    // UTF-8 as four bytes.
    const QString table = QString::fromUtf8("Caf\xC3\xA9 \"\xC3\x9C\" & <Co>");
    const QString column = QString::fromUtf8("Gr\xC3\xB6\xC3\x9F" "e 'x' \"y\" & <z> \xF0\x9F\x98\x80");
    // The description adds a line end and %>, the mark that ends a page's code block.
    const QString description = QString::fromUtf8("\xC3\x84rger & <b>\"q\"</b>\r\n%> \xF0\x9F\x98\x80");
    addTable(table);
    addColumn(table, 1, {column, QStringLiteral("int"), 4, false, true});
    addPrimaryKey(table, {column});
    // The attribute is stored for this column, so the document must also carry an element named
    // Description.
    addAttribute(table, column, QStringLiteral("Description"), description);

    const std::shared_ptr<Table> loaded = load(table);
    QByteArray bytes;
    loaded->appendXML(bytes, QStringLiteral("Sales"));
    // The text form comes from a second, freshly loaded Table, so the comparison does not lean on
    // anything the first rendering left in its object.
    EXPECT_EQ(bytes, load(table)->RenderXML(QStringLiteral("Sales")).toUtf8());
    // These three look for the helpers' output inside the document: names are written in the form
    // with line ends, the attribute in the form without them.
    EXPECT_TRUE(bytes.contains(doc::valueLinesWithSafeForms(QStringLiteral("TableName"), table).toUtf8()));
    EXPECT_TRUE(bytes.contains(doc::valueLinesWithSafeForms(QStringLiteral("ColumnName"), column).toUtf8()));
    EXPECT_TRUE(bytes.contains(doc::valueRunsWithSafeForms(QStringLiteral("Description"), description).toUtf8()));
    // Spelled out byte by byte, independent of the helpers: letters beyond ASCII and both kinds of
    // quotes stand as they are, while &, < and > become %26, %3C and %3E.
    EXPECT_TRUE(bytes.contains("<ColumnName>Gr\xC3\xB6\xC3\x9F" "e 'x' \"y\" %26 %3Cz%3E \xF0\x9F\x98\x80</ColumnName>\r\n"));
    // A script's result is coded in the same way as the column's own name.
    EXPECT_TRUE(bytes.contains("<Col>Gr\xC3\xB6\xC3\x9F" "e 'x' \"y\" %26 %3Cz%3E \xF0\x9F\x98\x80</Col>\r\n"));

    xml::Document parsed;
    // A failed parse stops the test here and shows the parser's reason; the nodes read below would
    // mean nothing without a document.
    ASSERT_TRUE(parsed.loadUtf8(bytes)) << parsed.parseError().reason.toStdString();
    // Parsing does not undo the percent codes, so the text read back is compared with the encoded
    // name and not with the name itself. The second path goes through PrimaryKey and so reads the
    // column's copy there.
    EXPECT_EQ(parsed.selectSingleNode(QStringLiteral("/Table/TableName")).text(), EncodeParameterValue(table));
    EXPECT_EQ(parsed.selectSingleNode(QStringLiteral("/Table/PrimaryKey/Column/ColumnName")).text(),
              EncodeParameterValue(column));
}
