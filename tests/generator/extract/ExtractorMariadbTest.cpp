// Extraction from the test command's MariaDB server through ODBC: a database of its own with
// MariaDB's column kinds, a generated column, a view, a procedure and a function.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QRandomGenerator>

class ExtractorMariadb : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        const QString server = mariadbOdbcConnectionString();
        if (server.isEmpty())
            GTEST_SKIP() << "KAVO_MY_ODBC is not set";
        database = QStringLiteral("kx_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        admin.open(server);
        admin.execute(QStringLiteral("CREATE DATABASE ") + database);
        const QString odbc = withDatabase(server, database);
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 "CREATE TABLE customers (customer_id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL)",
                 "CREATE TABLE orders (order_id INT AUTO_INCREMENT PRIMARY KEY,"
                 " customer_id INT NOT NULL REFERENCES customers(customer_id), notes LONGTEXT, doc JSON,"
                 " picture BLOB, kind ENUM('a','b'), tags SET('x','y'), flag TINYINT(1), big BIGINT UNSIGNED,"
                 " small TINYINT, placed DATETIME(3), placed0 DATETIME, at_time TIME, on_day DATE, made YEAR,"
                 " doubled INT AS (order_id * 2) VIRTUAL)",
                 "CREATE VIEW order_notes AS SELECT order_id, notes FROM orders",
                 "CREATE PROCEDURE order_count(IN p_customer INT, OUT p_count INT)"
                 " SELECT COUNT(*) INTO p_count FROM orders WHERE customer_id = p_customer",
                 "CREATE FUNCTION twice(p INT) RETURNS INT DETERMINISTIC RETURN p * 2"})
            db.execute(QString::fromLatin1(statement));
        db.close();
        addConnection(QStringLiteral("My"), odbc);
        gExtractStoredProcs = QStringLiteral("0");
    }

    void TearDown() override
    {
        if (admin.isOpen()) {
            admin.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
            admin.close();
        }
        ExtractionTest::TearDown();
    }

    QString database;
    ado::Connection admin;
};

TEST_F(ExtractorMariadb, ExtractsTheWholeConnectionWithNamedTypesAndOnlyItsOwnDatabase)
{
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    const QStringList tables = rows("SELECT TableName, TableType FROM tblTable ORDER BY TableName");
    for (const char *expected : {"customers|TABLE", "order_notes|VIEW", "orders|TABLE", "order_count|PROCEDURE"})
        EXPECT_TRUE(tables.contains(QLatin1String(expected))) << expected << " in " << tables.join(", ").toStdString();
    // Nothing of the server's own databases.
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblTable WHERE TableType <> 'PROCEDURE'"), 3)
        << tables.join(", ").toStdString();
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE Type = '\?\?\?\?'"), QStringList());
    EXPECT_EQ(rows("SELECT ColumnName, Type, DefinedSize FROM tblColumn WHERE TableName = 'orders'"
                   " AND ColumnName IN ('notes', 'doc') ORDER BY ColumnName"),
              QStringList({"doc|ntext|2147483647", "notes|ntext|2147483647"}));
    EXPECT_EQ(rows("SELECT ColumnName, Type FROM tblColumn WHERE TableName = 'orders'"
                   " AND ColumnName IN ('placed', 'placed0', 'at_time', 'on_day', 'small', 'big') ORDER BY ColumnName"),
              QStringList({"at_time|datetime", "big|numeric", "on_day|datetime", "placed|datetime",
                           "placed0|datetime", "small|smallint"}));
    // The auto-increment keys are recognised (also through the view), and the generated column is
    // filled by the database too, so the generated pages never write them.
    EXPECT_EQ(rows("SELECT TableName, ColumnName FROM tblColumn WHERE [AutoIncrement] = True ORDER BY TableName, Sequence"),
              QStringList({"customers|customer_id", "order_notes|order_id", "orders|order_id", "orders|doubled"}));
    EXPECT_EQ(rows("SELECT ParentObject, ChildObject FROM tblRelationship"), QStringList({"customers|orders"}));
}

// Whether a column allows Null is what the database enforces, as its catalog says: the driver
// reports a TIMESTAMP NOT NULL as nullable.
TEST_F(ExtractorMariadb, NullabilityIsWhatTheCatalogSays)
{
    {
        ado::Connection db;
        db.open(withDatabase(mariadbOdbcConnectionString(), database));
        db.execute(QStringLiteral("CREATE TABLE stamps (stamp_id INT PRIMARY KEY, made TIMESTAMP NOT NULL"
                                  " DEFAULT CURRENT_TIMESTAMP, seen TIMESTAMP NULL, kept DATETIME NOT NULL, note VARCHAR(9))"));
    }
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    const QStringList catalog = rawOdbcRows(
        withDatabase(mariadbOdbcConnectionString(), database),
        QStringLiteral("SELECT COLUMN_NAME, CASE IS_NULLABLE WHEN 'YES' THEN 'True' ELSE 'False' END"
                       " FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'stamps'"
                       " ORDER BY ORDINAL_POSITION"));
    EXPECT_EQ(catalog, QStringList({"stamp_id|False", "made|False", "seen|True", "kept|False", "note|True"}));
    EXPECT_EQ(rows("SELECT ColumnName, AllowNull FROM tblColumn WHERE TableName = 'stamps' ORDER BY Sequence"), catalog);
}

// A composite primary key is stored in the order of the key, as the database's own catalog holds
// it, not in the order of the table's columns: read with the whole connection and with the table
// alone, also for a key a foreign key of another table refers to.
TEST_F(ExtractorMariadb, CompositeKeysAreStoredInTheOrderOfTheKey)
{
    const QString odbc = withDatabase(mariadbOdbcConnectionString(), database);
    {
        ado::Connection db;
        db.open(odbc);
        db.execute(QStringLiteral("CREATE TABLE `Shelf Slot` (a INT NOT NULL, b VARCHAR(8) NOT NULL, c DATE NOT NULL,"
                                  " price DECIMAL(19,4), PRIMARY KEY (a, c, b))"));
        db.execute(QStringLiteral("CREATE TABLE slot_use (id INT PRIMARY KEY, sa INT, sc DATE, sb VARCHAR(8),"
                                  " CONSTRAINT use_slot FOREIGN KEY (sa, sc, sb) REFERENCES `Shelf Slot` (a, c, b))"));
    }
    const QStringList catalog = rawOdbcRows(
        odbc, QStringLiteral("SELECT SEQ_IN_INDEX, COLUMN_NAME FROM information_schema.STATISTICS"
                             " WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Shelf Slot' AND INDEX_NAME = 'PRIMARY'"
                             " ORDER BY SEQ_IN_INDEX"));
    ASSERT_EQ(catalog, QStringList({"1|a", "2|c", "3|b"}));
    for (const QString &selected : {QString(), QStringLiteral("My\tTABLE\tShelf Slot\tMy\tTABLE\tslot_use")}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "tables alone");
        ASSERT_TRUE(extract(selected)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rows("SELECT Sequence, ColumnName FROM tblKeyColumn WHERE TableName = 'Shelf Slot'"
                       " AND KeyName = 'PRIMARY' ORDER BY Sequence"),
                  catalog);
        EXPECT_EQ(rows("SELECT Sequence, ColumnName FROM tblIndexColumn WHERE TableName = 'Shelf Slot'"
                       " AND IndexName = 'PRIMARY' ORDER BY Sequence"),
                  catalog);
        EXPECT_EQ(rows("SELECT Sequence, ColumnName, RelatedColumn FROM tblKeyColumn WHERE TableName = 'Shelf Slot'"
                       " AND KeyName = 'use_slot' ORDER BY Sequence"),
                  QStringList({"1|a|sa", "2|c|sc", "3|b|sb"}));
    }
}

// Names beginning with a character whose length MariaDB's driver reports short (its code ends in
// D8–DB) are extracted whole: the tables, their columns, keys and the relationship between them,
// read with the whole connection and with the tables alone.
TEST_F(ExtractorMariadb, NamesBeginningWithAnyCharacterAreExtractedWhole)
{
    {
        ado::Connection db;
        db.open(withDatabase(mariadbOdbcConnectionString(), database));
        db.execute(QStringLiteral("CREATE TABLE `Øre` (`Øre_id` INT PRIMARY KEY, `Úx` VARCHAR(10)) CHARACTER SET utf8mb4"));
        db.execute(QStringLiteral("CREATE TABLE `付款方式` (id INT PRIMARY KEY, `Øre` INT, CONSTRAINT `Ør_fk` FOREIGN KEY (`Øre`)"
                                  " REFERENCES `Øre` (`Øre_id`)) CHARACTER SET utf8mb4"));
    }
    for (const QString &selected : {QString(), QStringLiteral("My\tTABLE\tØre\tMy\tTABLE\t付款方式")}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "tables alone");
        ASSERT_TRUE(extract(selected)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rows("SELECT TableName FROM tblTable WHERE TableName IN ('Øre', '付款方式') ORDER BY TableName"),
                  QStringList({"Øre", "付款方式"}));
        EXPECT_EQ(rows("SELECT TableName, ColumnName FROM tblColumn WHERE TableName IN ('Øre', '付款方式')"
                       " ORDER BY TableName, Sequence"),
                  QStringList({"Øre|Øre_id", "Øre|Úx", "付款方式|id", "付款方式|Øre"}));
        EXPECT_EQ(rows("SELECT ParentObject, ChildObject FROM tblRelationship WHERE ParentObject = 'Øre'"), QStringList({"Øre|付款方式"}));
        EXPECT_EQ(rows("SELECT KeyName, ColumnName, RelatedColumn FROM tblKeyColumn WHERE TableName = 'Øre'"
                       " AND KeyName <> 'PRIMARY'"),
                  QStringList({"Ør_fk|Øre_id|Øre"}));
    }
}

// A foreign key that refers to a unique key of its parent, not its primary key, is stored with the
// columns it refers to, as the database's own catalog holds them (one column, and two given in
// another order than the key's), and makes its relationship: read with the whole connection and
// with the tables alone.
TEST_F(ExtractorMariadb, AForeignKeyToAUniqueKeyIsStoredWithTheColumnsItRefersTo)
{
    const QString odbc = withDatabase(mariadbOdbcConnectionString(), database);
    {
        ado::Connection db;
        db.open(odbc);
        db.execute(QStringLiteral("CREATE TABLE towns (id INT PRIMARY KEY, code CHAR(3) NOT NULL UNIQUE, a INT, b INT,"
                                  " UNIQUE KEY town_ab (a, b))"));
        db.execute(QStringLiteral("CREATE TABLE streets (id INT PRIMARY KEY, town_code CHAR(3), pa INT, pb INT,"
                                  " CONSTRAINT street_town FOREIGN KEY (town_code) REFERENCES towns (code),"
                                  " CONSTRAINT street_ab FOREIGN KEY (pb, pa) REFERENCES towns (a, b))"));
    }
    const QStringList catalog = rawOdbcRows(
        odbc, QStringLiteral("SELECT CONSTRAINT_NAME, ORDINAL_POSITION, REFERENCED_COLUMN_NAME, COLUMN_NAME"
                             " FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE()"
                             " AND TABLE_NAME = 'streets' AND REFERENCED_TABLE_NAME = 'towns'"
                             " ORDER BY CONSTRAINT_NAME, ORDINAL_POSITION"));
    ASSERT_EQ(catalog, QStringList({"street_ab|1|a|pb", "street_ab|2|b|pa", "street_town|1|code|town_code"}));
    for (const QString &selected : {QString(), QStringLiteral("My\tTABLE\ttowns\tMy\tTABLE\tstreets")}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "tables alone");
        ASSERT_TRUE(extract(selected)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rows("SELECT c.KeyName, c.Sequence, c.ColumnName, c.RelatedColumn FROM tblKeyColumn c"
                       " INNER JOIN tblKey k ON (k.ProjectName = c.ProjectName AND k.[Connection] = c.[Connection]"
                       " AND k.TableName = c.TableName AND k.KeyName = c.KeyName)"
                       " WHERE k.Type = 'Foreign' AND k.TableName = 'towns' AND k.RelatedTable = 'streets'"
                       " ORDER BY c.KeyName, c.Sequence"),
                  catalog);
        EXPECT_EQ(rows("SELECT RelationshipName, ParentObject, ChildObject FROM tblRelationship"
                       " WHERE ChildObject = 'streets' ORDER BY RelationshipName"),
                  QStringList({"street_ab|towns|streets", "street_town|towns|streets"}));
    }
}

// Where the settings let the extraction run procedures, a MariaDB procedure is run with the
// values the user enters and its first result set gives its result columns; nothing the runs do
// is kept. A procedure that returns no result set is offered again once; answered No, it keeps no
// columns and the extraction goes on with the next procedure.
TEST_F(ExtractorMariadb, RunningProceduresStoresTheColumnsOfTheirFirstResultSet)
{
    const QString odbc = withDatabase(mariadbOdbcConnectionString(), database);
    {
        ado::Connection db;
        db.open(odbc);
        for (const char *statement : {
                 "INSERT INTO customers VALUES (1, 'Allen'), (2, 'Braund')",
                 "CREATE PROCEDURE customers_from(IN p_id INT) BEGIN UPDATE customers SET name = 'changed';"
                 " SELECT customer_id, name FROM customers WHERE customer_id >= p_id; END",
                 "CREATE PROCEDURE two_lists(IN p_id INT) BEGIN SELECT name FROM customers WHERE customer_id = p_id;"
                 " SELECT COUNT(*) AS n, MAX(customer_id) AS top FROM customers; END",
                 "CREATE PROCEDURE no_list(IN p_id INT) BEGIN SET @a = p_id; END"})
            db.execute(QString::fromLatin1(statement));
    }
    gExtractStoredProcs = QStringLiteral("1");
    gStoredProcNoUpdate = QStringLiteral("0");
    prompts->answers = {{vb::Yes, true}};
    prompts->onParameters = [&](const QString &connection, const QString &name) {
        data.SetParameterUserValue(connection, name, QStringLiteral("p_id"), QStringLiteral("1"));
    };
    messages.answer(vb::No);
    QStringList fields;
    for (const char *name : {"customers_from", "no_list", "two_lists"})
        fields << "My" << "PROCEDURE" << QString::fromLatin1(name);
    ASSERT_TRUE(extract(fields.join('\t'))) << messages.lastPrompt().toStdString();
    ASSERT_EQ(messages.messages().size(), 1) << messages.prompts().join("\n").toStdString();
    EXPECT_TRUE(messages.lastPrompt().startsWith(
        "Kavogen was unable to extract any output fields from the stored procedure: 'no_list' based on the given"
        " parameters."));
    EXPECT_EQ(prompts->asked, QStringList({"ask:customers_from", "parameters:My/customers_from",
                                           "parameters:My/no_list", "parameters:My/two_lists"}));
    EXPECT_EQ(rows("SELECT TableName, ColumnName FROM tblColumn"
                   " WHERE TableName IN ('customers_from', 'no_list', 'two_lists')"
                   " ORDER BY TableName, Sequence"),
              QStringList({"customers_from|customer_id", "customers_from|name", "two_lists|name"}));
    EXPECT_EQ(rawOdbcRows(odbc, QStringLiteral("SELECT name FROM customers ORDER BY customer_id")),
              QStringList({"Allen", "Braund"}));
}
