// Hierarchies from nesting primary keys, and system-generated relationships from foreign keys.
#include "generator/extract/modHierarchy.h"

#include "tests/generator/extract/ExtractionFixture.h"

#include <tuple>

using namespace modHierarchy;

// Fixture for both jobs of the module. The stage helpers write the index and key rows that
// CreateHierarchies works from, and hierarchies() reads its result back as text. They write for
// the project 'Sales', and stageForeignKey also fixes the connection 'Db', so a key in another
// connection has to be inserted by hand. The relationship tests do not use these helpers: they
// fill tblKey and tblKeyColumn themselves.
class Hierarchies : public ExtractionTest
{
protected:
    // Stages a primary-key index of the table with the columns.
    void stagePrimaryKey(const QString &table, const QStringList &columns, const QString &connection = "Db")
    {
        // The index name is built from the table name, PK_Order for Order, so that these rows and
        // the column rows below belong together. One call per table and connection is therefore
        // enough, and a second would stage the same index name again.
        run(QStringLiteral("INSERT INTO tblWorkIndex (ProjectName, [Connection], TableName, IndexName, PrimaryKey)"
                           " VALUES ('Sales', '%1', '%2', 'PK_%2', True)")
                .arg(connection, table));
        // Sequence counts from 1 in the order of the list: {"OrderID", "LineNo"} is stored as 1
        // and 2. The order matters because keys are compared from their first column on. Once %1
        // and %2 are filled, each further arg call takes the lowest marker left, so the number
        // must come before the column name.
        for (qsizetype i = 0; i < columns.size(); ++i)
            run(QStringLiteral("INSERT INTO tblWorkIndexColumn (ProjectName, [Connection], TableName, IndexName,"
                               " Sequence, ColumnName) VALUES ('Sales', '%1', '%2', 'PK_%2', %3, '%4')")
                    .arg(connection, table)
                    .arg(i + 1)
                    .arg(columns[i]));
    }
    // Stages a foreign key as the readers store it: under the referenced table.
    void stageForeignKey(const QString &referenced, const QString &key, const QString &referencing)
    {
        // The first argument is the table referred to and the last the table that holds the key.
        // The hierarchy runs the other way: a key staged with Person first and Employee last gives
        // parent Employee and child Person.
        run(QStringLiteral("INSERT INTO tblWorkKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
                           " VALUES ('Sales', 'Db', '%1', '%2', '%3', 'Foreign')")
                .arg(referenced, key, referencing));
    }
    // Gives one string per stored row, its fields joined by '|'. The query sorts by parent and
    // child, so that expected lists do not depend on the order in which rows were written.
    QStringList hierarchies()
    {
        return rows("SELECT ParentConnection, ParentObject, ChildConnection, ChildObject, KeyFields"
                    " FROM tblWorkHierarchy ORDER BY ParentObject, ChildObject");
    }
};

// Checks the comparison on plain lists, without a repository. A match needs every parent column to
// equal, in the same place and the same case, the child column there; further child columns do no
// harm.
TEST(HierarchyRule, ParentKeyMustBeginTheChildKeyExactly)
{
    struct Case
    {
        QStringList parent, child;
        bool match;
    };
    // The parent {OrderID} equals the first column of {OrderID, LineNo}, so they match; with the
    // sides swapped the parent has a column the child lacks, and they do not. An empty parent
    // would begin any list, yet it must give false, or a table without a primary key would become
    // the parent of others.
    const Case cases[] = {
        {{"PersonID"}, {"PersonID"}, true},
        {{"OrderID"}, {"OrderID", "LineNo"}, true},
        {{"OrderID", "LineNo"}, {"OrderID"}, false},
        {{"PersonID"}, {"PersonId"}, false},
        {{}, {"PersonID"}, false},
        {{"A", "B"}, {"B", "A"}, false},
    };
    for (const Case &c : cases) {
        // Names both keys in a failure message, since the checks of all cases share one line.
        SCOPED_TRACE((c.parent.join(',') + " / " + c.child.join(',')).toStdString());
        EXPECT_EQ(KeyStructuresMatch(c.parent, c.child), c.match);
    }
    // This text is what ends up in KeyFields: names in key order, parted by a comma and a space,
    // and an empty string for no columns.
    EXPECT_EQ(GenerateKeyFieldList({"OrderID", "LineNo"}), "OrderID, LineNo");
    EXPECT_EQ(GenerateKeyFieldList({}), "");
}

// Stages five foreign keys of which a single pair may give a row. The whole list is compared at
// the end, so a row wrongly made by one of the others fails the test too.
TEST_F(Hierarchies, FollowTheStatedExamples)
{
    // Order(OrderID) referenced by OrderLine(OrderID, LineNo): parent OrderLine, child Order; no row.
    stagePrimaryKey("Order", {"OrderID"});
    // As the parent, OrderLine brings two key columns, and Order has just the first of them, so
    // the parent key cannot begin the child key.
    stagePrimaryKey("OrderLine", {"OrderID", "LineNo"});
    stageForeignKey("Order", "FK_Line_Order", "OrderLine");
    // Employee(PersonID) refers to Person(PersonID): parent Employee, child Person.
    stagePrimaryKey("Person", {"PersonID"});
    stagePrimaryKey("Employee", {"PersonID"});
    // Both keys are exactly PersonID, the shortest case of a match.
    stageForeignKey("Person", "FK_Employee_Person", "Employee");
    stageForeignKey("Person", "FK_Employee_Person2", "Employee"); // a second key: still one row
    // Keys differing in case, and a related table without a key, give none.
    stagePrimaryKey("Account", {"PersonId"});
    // PersonId and PersonID differ in the case of one letter. Column names are compared exactly,
    // unlike the table names in the next test.
    stageForeignKey("Person", "FK_Account_Person", "Account");
    // No index is staged for Loose, so its key has no columns, which is the empty parent of the
    // rule above.
    stageForeignKey("Person", "FK_Loose_Person", "Loose");

    CreateHierarchies(project);
    EXPECT_EQ(hierarchies(), QStringList({"Db|Employee|Db|Person|PersonID"}));
}

// Keys are found by connection and by table name as the repository compares names (ASCII letters
// without regard to case); a table of the same name in another connection has keys of its own.
TEST_F(Hierarchies, KeysAreFoundByConnectionAndByNameWithoutRegardToCase)
{
    stagePrimaryKey("Person", {"PersonID"});
    stagePrimaryKey("Manager", {"PersonID"});
    // The index was staged for 'Manager' but the foreign key says 'manager'. A lookup that minded
    // case would find no key columns for the parent, and the row would be missing.
    stageForeignKey("Person", "FK_Manager_Person", "manager");
    // A second Person whose key is Code. If keys were looked up by table name alone, Code could
    // replace PersonID or be added to it, and the match in Db would be put at risk.
    stagePrimaryKey("Person", {"Code"}, "Other");
    stagePrimaryKey("Visitor", {"VisitorID"}, "Other");
    // Inserted directly because stageForeignKey writes to Db. In this connection VisitorID is
    // compared with Code, so no row may come of it.
    run("INSERT INTO tblWorkKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
        " VALUES ('Sales', 'Other', 'Person', 'FK_Visitor_Person', 'Visitor', 'Foreign')");

    CreateHierarchies(project);
    // The parent keeps the spelling of the foreign key's row, not that of the index.
    EXPECT_EQ(hierarchies(), QStringList({"Db|manager|Db|Person|PersonID"}));
}

// Covers the three fates of a row: a system relationship without a foreign key is removed, one for
// each foreign key is made, and a user's relationship with a name of its own is left as it was.
TEST_F(Hierarchies, RelationshipsAreRebuiltFromForeignKeysBesideTheUsersOwn)
{
    // Relationships are built from tblKey and tblKeyColumn, not from the work tables that the
    // hierarchy tests fill.
    run("INSERT INTO tblKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
        " VALUES ('Sales', 'Db', 'Orders', 'FK_Lines_Orders', 'Lines', 'Foreign')");
    // The marker %1 stands three times in the text and one arg call fills them all, so i = 2
    // writes sequence 2, column k2 and related column r2.
    for (int i = 1; i <= 3; ++i)
        run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, [Connection], TableName, KeyName, Sequence,"
                           " ColumnName, RelatedTable, RelatedColumn)"
                           " VALUES ('Sales', 'Db', 'Orders', 'FK_Lines_Orders', %1, 'k%1', 'Lines', 'r%1')")
                .arg(i));
    // The name is ten characters longer than the 50 a relationship's name keeps. The key and its
    // column are stored under the full 60, and the results must appear under the first 50.
    const QString longName = QString(60, QLatin1Char('N'));
    run(QStringLiteral("INSERT INTO tblKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
                       " VALUES ('Sales', 'Db', 'Orders', '%1', 'Notes', 'Foreign')").arg(longName));
    // The related column is called order, a reserved word of SQL, and has to come through as
    // ordinary data.
    run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, [Connection], TableName, KeyName, Sequence, ColumnName,"
                       " RelatedTable, RelatedColumn) VALUES ('Sales', 'Db', 'Orders', '%1', 1, 'id', 'Notes', 'order')")
            .arg(longName));
    // A user's relationship, and a system one whose key has gone, with its column row.
    run("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName, ChildConnection,"
        " ChildObject, RelationshipType, Cardinality, SystemGenerated)"
        " VALUES ('Sales', 'Db', 'Orders', 'Mine', 'Db', 'Lines', 'Lookup', '[1..1]', False),"
        " ('Sales', 'Db', 'Orders', 'Gone', 'Db', 'Old', 'Parent-Child', '[1..*]', True)");
    // One column row for each of the two relationships: that of 'Gone' must be removed with it,
    // that of 'Mine' must survive.
    run("INSERT INTO tblRelationshipColumn (ProjectName, ParentConnection, ParentObject, RelationshipName,"
        " RelationshipType, Sequence, ParentObjectColumn, LinkOperator, ChildObjectColumn)"
        " VALUES ('Sales', 'Db', 'Orders', 'Gone', 'LINK', 1, 'a', '=', 'b'),"
        " ('Sales', 'Db', 'Orders', 'Mine', 'LINK', 1, 'x', '=', 'y')");

    // The first call meets the old system row 'Gone', the second the rows the first has just made.
    // Without clearing or matching them, the second run would store each relationship and its
    // columns twice.
    CreateRelationships(project);
    CreateRelationships(project); // running again changes nothing

    // Generated rows have the type Parent-Child, the cardinality [1..*] and SystemGenerated True;
    // 'Mine' still has its own Lookup and [1..1].
    EXPECT_EQ(rows("SELECT RelationshipName, ChildObject, RelationshipType, Cardinality, SystemGenerated"
                   " FROM tblRelationship ORDER BY RelationshipName"),
              QStringList({"FK_Lines_Orders|Lines|Parent-Child|[1..*]|True", "Mine|Lines|Lookup|[1..1]|False",
                           QString(50, QLatin1Char('N')) + "|Notes|Parent-Child|[1..*]|True"}));
    // Each column pair of a key becomes one LINK row with the operator '=' and the key column's
    // sequence. The user's rows are left out here and counted separately below.
    EXPECT_EQ(rows("SELECT RelationshipName, RelationshipType, Sequence, ParentObjectColumn, LinkOperator,"
                   " ChildObjectColumn FROM tblRelationshipColumn WHERE RelationshipName <> 'Mine'"
                   " ORDER BY RelationshipName, Sequence"),
              QStringList({"FK_Lines_Orders|LINK|1|k1|=|r1", "FK_Lines_Orders|LINK|2|k2|=|r2",
                           "FK_Lines_Orders|LINK|3|k3|=|r3", QString(50, QLatin1Char('N')) + "|LINK|1|id|=|order"}));
    // Exactly one: the user's column row was neither deleted nor doubled by the two runs.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblRelationshipColumn WHERE RelationshipName = 'Mine'"), 1);
}

// A user's relationship is not protected when a foreign key has the same connection, table and
// name. It is overwritten in full and becomes a system one, and its column rows are replaced as
// well.
TEST_F(Hierarchies, AForeignKeyNamedAsAUsersRelationshipTakesItsPlaceWithQuotedNames)
{
    // Names with a quote, a dot and a reserved word; the user's relationship differs in case only.
    const QString table = QStringLiteral("sales.O'Hare \"Order\"");
    const QString key = QStringLiteral("FK_Select's");
    // A single quote ends an SQL text, so each is doubled: O'Hare goes in as O''Hare and is stored
    // with one. The replacing is done on copies, because table and key are needed unchanged for
    // the expected rows.
    run(QStringLiteral("INSERT INTO tblKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
                       " VALUES ('Sales', 'Db', '%1', '%2', 'Lines', 'Foreign')")
            .arg(QString(table).replace("'", "''"), QString(key).replace("'", "''")));
    run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, [Connection], TableName, KeyName, Sequence,"
                       " ColumnName, RelatedTable, RelatedColumn) VALUES ('Sales', 'Db', '%1', '%2', 1, 'Id',"
                       " 'Lines', 'Order Id')")
            .arg(QString(table).replace("'", "''"), QString(key).replace("'", "''")));
    // Connection, table and name all differ in case from the foreign key's, so the match has to
    // ignore case in all three.
    run(QStringLiteral("INSERT INTO tblRelationship (ProjectName, ParentConnection, ParentObject, RelationshipName,"
                       " ChildConnection, ChildObject, RelationshipType, Cardinality, SystemGenerated)"
                       " VALUES ('Sales', 'db', '%1', '%2', 'Db', 'Other', 'Lookup', '[1..1]', False)")
            .arg(QString(table).toUpper().replace("'", "''"), QString(key).toLower().replace("'", "''")));
    // Sequence 7 cannot be overwritten by the key's single column, which has sequence 1. The row
    // disappears only if the old column rows are deleted.
    run(QStringLiteral("INSERT INTO tblRelationshipColumn (ProjectName, ParentConnection, ParentObject,"
                       " RelationshipName, RelationshipType, Sequence, ParentObjectColumn, LinkOperator,"
                       " ChildObjectColumn) VALUES ('Sales', 'Db', '%1', '%2', 'LINK', 7, 'x', '=', 'y')")
            .arg(QString(table).replace("'", "''"), QString(key).toLower().replace("'", "''")));

    CreateRelationships(project);

    // The query has no condition, so a user's row left beside the new one would show. The spelling
    // is now the foreign key's, and the child has changed from Other to Lines.
    EXPECT_EQ(rows("SELECT ParentConnection, ParentObject, RelationshipName, ChildObject, RelationshipType,"
                   " Cardinality, SystemGenerated FROM tblRelationship"),
              QStringList({"Db|" + table + "|" + key + "|Lines|Parent-Child|[1..*]|True"}));
    EXPECT_EQ(rows("SELECT ParentObject, RelationshipName, Sequence, ParentObjectColumn, ChildObjectColumn"
                   " FROM tblRelationshipColumn"),
              QStringList({table + "|" + key + "|1|Id|Order Id"}));
}

// Two foreign keys whose names agree in their first 50 characters make one relationship: the
// second writes over the first and its column rows replace the first's; column rows left under a
// foreign key's name without a relationship go when the relationship is made.
TEST_F(Hierarchies, ForeignKeysOfOneShortenedNameMakeOneRelationshipAndLeftOverColumnRowsGo)
{
    // The stem fills all 50 characters that are kept, so '_one' and '_two' are cut off and both
    // keys arrive at the same name.
    const QString stem = QString(50, QLatin1Char('K'));
    // The first round stages a key to Lines over column a, the second a key to Notes over column
    // b. The differing values show afterwards which of the two was kept.
    for (const auto &[suffix, child, column] : {std::tuple{"_one", "Lines", "a"}, std::tuple{"_two", "Notes", "b"}}) {
        run(QStringLiteral("INSERT INTO tblKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
                           " VALUES ('Sales', 'Db', 'Orders', '%1%2', '%3', 'Foreign')")
                .arg(stem, QLatin1String(suffix), QLatin1String(child)));
        // Both keys number their column 1, so under the shared short name the two rows would have
        // the same sequence.
        run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, [Connection], TableName, KeyName, Sequence,"
                           " ColumnName, RelatedTable, RelatedColumn)"
                           " VALUES ('Sales', 'Db', 'Orders', '%1%2', 1, '%3', '%4', 'r')")
                .arg(stem, QLatin1String(suffix), QLatin1String(column), QLatin1String(child)));
    }
    run("INSERT INTO tblKey (ProjectName, [Connection], TableName, KeyName, RelatedTable, Type)"
        " VALUES ('Sales', 'Db', 'Orders', 'FK_Plain', 'Items', 'Foreign')");
    run("INSERT INTO tblKeyColumn (ProjectName, [Connection], TableName, KeyName, Sequence, ColumnName, RelatedTable,"
        " RelatedColumn) VALUES ('Sales', 'Db', 'Orders', 'FK_Plain', 1, 'id', 'Items', 'order_id')");
    // This column row has no relationship to belong to and is written in another case than
    // FK_Plain. Its sequence 9 would stay beside the new row 1 if it were not deleted first.
    run("INSERT INTO tblRelationshipColumn (ProjectName, ParentConnection, ParentObject, RelationshipName,"
        " RelationshipType, Sequence, ParentObjectColumn, LinkOperator, ChildObjectColumn)"
        " VALUES ('Sales', 'DB', 'orders', 'fk_plain', 'LINK', 9, 'old', '=', 'old')");

    CreateRelationships(project);

    // Three foreign keys give two relationships, and the shortened one has the child of the second
    // key.
    EXPECT_EQ(rows("SELECT RelationshipName, ChildObject FROM tblRelationship ORDER BY RelationshipName"),
              QStringList({"FK_Plain|Items", stem + "|Notes"}));
    // Column b stands without a, and the row of sequence 9 is gone.
    EXPECT_EQ(rows("SELECT RelationshipName, Sequence, ParentObjectColumn, ChildObjectColumn FROM tblRelationshipColumn"
                   " ORDER BY RelationshipName, Sequence"),
              QStringList({"FK_Plain|1|id|order_id", stem + "|1|b|r"}));
}

// Calls the storing step directly, with a parent name containing both kinds of quote, to check how
// it treats a repeated pair and an empty field list.
TEST_F(Hierarchies, AHierarchyFoundTwiceIsStoredOnceWithTheLastKeyFields)
{
    const QString parent = QStringLiteral("dbo.Employee's \"Group\"");
    CreateHierarchyRecord(project, "Db", parent, "Person", "PersonID");
    // The same connection, parent and child in another case count as the same hierarchy, so the
    // row is updated and not added.
    CreateHierarchyRecord(project, "DB", parent.toUpper(), "person", "PersonID, Kind");
    // An empty field list means that the keys did not match, and nothing may be stored for it.
    CreateHierarchyRecord(project, "Db", parent, "Other", "");
    // The names keep the spelling of the first call, while KeyFields comes from the second. No row
    // for Other is present.
    EXPECT_EQ(hierarchies(), QStringList({"Db|" + parent + "|Db|Person|PersonID, Kind"}));
}
