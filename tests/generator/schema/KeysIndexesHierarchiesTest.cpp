// Keys, indexes and hierarchy links of a table: what each load picks from the repository,
// the running keys of the collections and the rendering edge cases.
#include "SchemaFixture.h"

#include "generator/schema/Hierarchys.h"
#include "generator/schema/Indexs.h"
#include "generator/schema/Keys.h"

// Fills the repository tables with keys, indexes and hierarchy links, loads them into Keys, Indexs
// and Hierarchys by project, connection and table, and checks what was picked up and how it
// renders. Rows have to be inserted before the Load that should see them. Items are reached in two
// ways: by a text key that keeps counting over reloads, or by a position that starts at 1.
class KeysIndexesHierarchies : public SchemaTest
{
protected:
    // The type is stored exactly as given, so a test can tell "Foreign" from "foreign". All rows
    // belong to Orders of Sales and Main and point to Customers.
    void addKey(const char *name, const char *type)
    {
        insert("tblKey", "ProjectName, Connection, TableName, KeyName, RelatedTable, Type",
               {"'Sales'", "'Main'", "'Orders'", sqlText(QString::fromLatin1(name)), "'Customers'",
                sqlText(QString::fromLatin1(type))});
    }
};

TEST_F(KeysIndexesHierarchies, OnlyKeysOfTypeForeignAreRendered)
{
    Keys keys;
    keys.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    // With no key rows the collection renders nothing at all, not even an empty element.
    EXPECT_EQ(keys.RenderXML(QStringLiteral("Sales")), QString());

    // Load takes all three rows, as the count below shows; the choice by type happens while
    // rendering and minds the case, so "foreign" is left out like "Primary".
    addKey("PK_Orders", "Primary");
    addKey("FK_Lower", "foreign");
    addKey("FK_Real", "Foreign");
    // Sequence and RelatedColumn are NULL here. Both sequence elements must come out empty, not as
    // 0 and -1, and an empty related name gets the full filler of 25 grave accents.
    insert("tblKeyColumn", "ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn",
           {"'Sales'", "'Main'", "'Orders'", "'FK_Real'", "NULL", "'CustomerID'", "'Customers'", "NULL"});
    keys.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    ASSERT_EQ(keys.Count(), 3);
    const QString text = keys.RenderXML(QStringLiteral("Sales"));
    EXPECT_EQ(text.count(QStringLiteral("<ForeignKey>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<KeyName>FK_Real</KeyName>")));
    EXPECT_TRUE(text.contains(crlf("<Sequence></Sequence>\n<SequenceZB></SequenceZB>\n")));
    EXPECT_TRUE(text.contains(crlf("<RelatedColumnName></RelatedColumnName>\n"
                                   "<CompressedRelatedColumnName></CompressedRelatedColumnName>\n"
                                   "<RelatedCompressedFiller25>`````````````````````````</RelatedCompressedFiller25>\n")));
}

TEST_F(KeysIndexesHierarchies, ReloadingContinuesTheRunningKeys)
{
    addKey("A", "Foreign");
    addKey("B", "Unique");
    Keys keys;
    keys.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    // A text argument is a key and not a position. The first load hands out "0" and "1", so "1" is
    // the second key, B.
    EXPECT_EQ(keys.Item(QStringLiteral("1"))->KeyName().toString(), QStringLiteral("B"));
    keys.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    ASSERT_EQ(keys.Count(), 2);
    // The second load replaces the two items but goes on counting, so A and B now answer to "2"
    // and "3".
    EXPECT_EQ(keys.Item(QStringLiteral("2"))->KeyName().toString(), QStringLiteral("A"));
    EXPECT_EQ(keys.Item(QStringLiteral("3"))->KeyName().toString(), QStringLiteral("B"));
    try {
        // Key "0" went away with the items of the first load; asking for it must raise the error
        // checked below, and FAIL reports the case where it does not.
        keys.Item(QStringLiteral("0"));
        FAIL() << "the first load's key survived";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), vbErr::InvalidProcedureCall);
        EXPECT_EQ(e.source(), QStringLiteral("Kavogen Keys.Item"));
    }
}

TEST_F(KeysIndexesHierarchies, IndexesBelongToTheirProjectConnectionAndTable)
{
    // The second project has a connection and a table with the same names, so only the project
    // name keeps column C out of the index loaded for Sales.
    run("INSERT INTO tblProject (ProjectName) VALUES ('Other')");
    addConnection("Main", "x", "y", QStringLiteral("Other"));
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("A"), QStringLiteral("B")});
    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("C")}, QStringLiteral("Main"), QStringLiteral("Other"));
    Indexs indexes;
    indexes.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    ASSERT_EQ(indexes.Count(), 1);
    Index *index = indexes.Item(1);
    EXPECT_TRUE(index->PrimaryKey().toBool());
    ASSERT_EQ(index->IndexColumns().Count(), 2);
    // Positions count from 1, so Item(2) is the second column in sequence, B.
    EXPECT_EQ(index->IndexColumns().Item(2)->ColumnName().toString(), QStringLiteral("B"));
}

TEST_F(KeysIndexesHierarchies, HierarchyLinksOfASameNamedObjectInAnotherConnectionStayApart)
{
    addConnection("Archive", "x", "y");
    // The name has exactly 30 characters, more than the filler's width of 25, so
    // CompressedFiller25 must be empty while CompressedSpacer, one grave accent per character, has
    // 30.
    const QString thirty = QStringLiteral("Child_Object_Name_Of_30_Chars_");
    insert("tblHierarchy", "ProjectName, ParentConnection, ParentObject, ChildConnection, ChildObject, KeyFields",
           {"'Sales'", "'Main'", "'Orders'", "'Main'", sqlText(thirty), "NULL"});
    // Same project and parent name, other connection: this link must not be counted when the links
    // of Main are loaded.
    insert("tblHierarchy", "ProjectName, ParentConnection, ParentObject, ChildConnection, ChildObject, KeyFields",
           {"'Sales'", "'Archive'", "'Orders'", "'Archive'", "'OldLines'", "'OrderID'"});
    Hierarchys links;
    links.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.RenderXML(QStringLiteral("Sales")),
              crlf("<ChildObject>\n<ChildObjectName>%1</ChildObjectName>\n"
                   "<CompressedChildObjectName>%1</CompressedChildObjectName>\n"
                   "<CompressedFiller25></CompressedFiller25>\n"
                   "<CompressedSpacer>%2</CompressedSpacer>\n"
                   "<ProperChildObjectName>Child_Object_Name_Of_30_Chars_</ProperChildObjectName>\n"
                   "<KavoGenSQLEncodedChildObjectName>%1</KavoGenSQLEncodedChildObjectName>\n"
                   "<KeyFields></KeyFields>\n</ChildObject>\n")
                  .arg(thirty, QString(30, QLatin1Char('`'))));
}

// The columns of all of a table's keys and indexes are read together and handed to their owners:
// each gets its own in sequence order, whatever the order of the rows or the case of the name.
TEST_F(KeysIndexesHierarchies, EachKeyAndIndexGetsItsOwnColumnsInSequence)
{
    addKey("FK_A", "Foreign");
    addKey("FK_B", "Foreign");
    // Writes one tblKeyColumn row; table, key, sequence and column vary, and the related column is
    // ID of Customers throughout.
    const auto keyColumn = [&](const char *table, const char *key, int sequence, const char *column) {
        insert("tblKeyColumn", "ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn",
               {"'Sales'", "'Main'", sqlText(QString::fromLatin1(table)), sqlText(QString::fromLatin1(key)),
                QString::number(sequence), sqlText(QString::fromLatin1(column)), "'Customers'", "'ID'"});
    };
    // B2 goes in before B1, B1 names its key in lower case, and the row of Lines reuses the name
    // FK_A. A mix-up would show as "FK_B:B2,B1", "FK_B:B2" or "FK_A:A1,OtherTable".
    keyColumn("Orders", "FK_B", 2, "B2");
    keyColumn("Orders", "FK_A", 1, "A1");
    keyColumn("Orders", "fk_b", 1, "B1");
    keyColumn("Lines", "FK_A", 2, "OtherTable");
    Keys keys;
    keys.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    ASSERT_EQ(keys.Count(), 2);
    QStringList columnsOfKeys;
    for (const auto &key : keys) {
        QStringList names;
        for (const auto &column : key->KeyColumns())
            names << column->ColumnName().toString();
        columnsOfKeys << key->KeyName().toString() + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    EXPECT_EQ(columnsOfKeys, QStringList({QStringLiteral("FK_A:A1"), QStringLiteral("FK_B:B1,B2")}));

    addPrimaryKey(QStringLiteral("Orders"), {QStringLiteral("P1"), QStringLiteral("P2")});
    insert("tblIndex", "ProjectName, Connection, TableName, IndexName, PrimaryKey",
           {"'Sales'", "'Main'", "'Orders'", "'IX_Date'", "0"});
    // The column row spells the index name in lower case and must still reach IX_Date.
    insert("tblIndexColumn", "ProjectName, Connection, TableName, IndexName, Sequence, ColumnName",
           {"'Sales'", "'Main'", "'Orders'", "'ix_date'", "1", "'OrderDate'"});
    Indexs indexes;
    indexes.Load(QStringLiteral("Sales"), QStringLiteral("Main"), QStringLiteral("Orders"));
    ASSERT_EQ(indexes.Count(), 2);
    QStringList columnsOfIndexes;
    for (const auto &index : indexes) {
        QStringList names;
        for (const auto &column : index->IndexColumns())
            names << column->ColumnName().toString();
        columnsOfIndexes << index->IndexName().toString() + QLatin1Char(':') + names.join(QLatin1Char(','));
    }
    // Sorted first, so the comparison does not depend on the order in which the indexes are
    // loaded; the keys above are compared in load order.
    columnsOfIndexes.sort();
    EXPECT_EQ(columnsOfIndexes, QStringList({QStringLiteral("IX_Date:OrderDate"), QStringLiteral("PK_Orders:P1,P2")}));
}

// Names are values of the statements that read them, never part of their text: a quote or a
// question mark in a table, index, key or column name is looked up as it stands, and a table
// whose name only starts the same gets none of its rows.
TEST_F(KeysIndexesHierarchies, NamesWithQuotesAndQuestionMarksAreReadAsTheyStand)
{
    const QString table = QStringLiteral("Or'ders?");
    // One column is named just "?", which would pass for a parameter mark if names were pasted
    // into the statement's text.
    addPrimaryKey(table, {QStringLiteral("A'1"), QStringLiteral("?")});
    addPrimaryKey(QStringLiteral("Or'ders"), {QStringLiteral("Other")});
    // Doubled quotes are SQL's way to write one quote, so the stored names are FK_O'Brien? and
    // Cust'ID.
    insert("tblKey", "ProjectName, Connection, TableName, KeyName, RelatedTable, Type",
           {"'Sales'", "'Main'", sqlText(table), "'FK_O''Brien?'", "'Customers'", "'Foreign'"});
    insert("tblKeyColumn", "ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn",
           {"'Sales'", "'Main'", sqlText(table), "'FK_O''Brien?'", "1", "'Cust''ID'", "'Customers'", "'ID'"});

    Indexs indexes;
    indexes.Load(QStringLiteral("Sales"), QStringLiteral("Main"), table);
    ASSERT_EQ(indexes.Count(), 1);
    Index *index = indexes.Item(1);
    // Generic so that it takes the columns of an index as well as those of a key.
    const auto columnNames = [](const auto &columns) {
        QStringList names;
        for (const auto &column : columns)
            names << column->ColumnName().toString();
        return names;
    };
    EXPECT_EQ(columnNames(index->IndexColumns()), QStringList({QStringLiteral("A'1"), QStringLiteral("?")}));
    // The columns of one index read on their own replace what the table's load gave it.
    index->Load(QStringLiteral("Sales"), QStringLiteral("Main"), table, index->IndexName());
    // Still two names: the second read did not add to the columns already held.
    EXPECT_EQ(columnNames(index->IndexColumns()), QStringList({QStringLiteral("A'1"), QStringLiteral("?")}));

    Keys keys;
    keys.Load(QStringLiteral("Sales"), QStringLiteral("Main"), table);
    ASSERT_EQ(keys.Count(), 1);
    Key *key = keys.Item(1);
    EXPECT_EQ(key->KeyName().toString(), QStringLiteral("FK_O'Brien?"));
    EXPECT_EQ(columnNames(key->KeyColumns()), QStringList({QStringLiteral("Cust'ID")}));
    // A key's own Load is held to the same rule as an index's: it finds the column by the awkward
    // names and leaves one, not two.
    key->Load(QStringLiteral("Sales"), QStringLiteral("Main"), table, key->KeyName());
    EXPECT_EQ(columnNames(key->KeyColumns()), QStringList({QStringLiteral("Cust'ID")}));
}
