// Extraction from the test command's PostgreSQL server through ODBC: a schema of its own with
// a serial key, a composite key with a foreign key, a view and a function with parameters.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/TestEnvironment.h"

#include <QUuid>

class ExtractorPostgres : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        odbc = postgresOdbcConnectionString();
        if (odbc.isEmpty())
            GTEST_SKIP() << "KAVO_PG_ODBC is not set";
        schema = QStringLiteral("kx_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        pg.open(odbc);
        for (const QString &s : {
                 QStringLiteral("CREATE SCHEMA %1"),
                 QStringLiteral("CREATE TABLE %1.orders (order_id SERIAL PRIMARY KEY, customer VARCHAR(40) NOT NULL,"
                                " total NUMERIC(10,2), placed TIMESTAMP)"),
                 QStringLiteral("CREATE TABLE %1.order_lines (order_id INTEGER NOT NULL REFERENCES %1.orders(order_id),"
                                " line_no INTEGER NOT NULL, product VARCHAR(30), PRIMARY KEY (order_id, line_no))"),
                 QStringLiteral("CREATE VIEW %1.big_orders AS SELECT order_id, total FROM %1.orders WHERE total > 100"),
                 QStringLiteral("CREATE FUNCTION %1.orders_of(p_customer VARCHAR, p_min NUMERIC) RETURNS SETOF %1.orders"
                                " AS $$ SELECT * FROM %1.orders WHERE customer = p_customer AND total >= p_min $$"
                                " LANGUAGE SQL"),
             })
            pg.execute(s.arg(schema));
        addConnection(QStringLiteral("Pg"), odbc);
    }

    void TearDown() override
    {
        if (pg.isOpen()) {
            pg.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
            pg.close();
        }
        ExtractionTest::TearDown();
    }

    QString selection() const
    {
        QStringList fields;
        for (const char *table : {"orders", "order_lines", "big_orders"})
            fields << "Pg" << "TABLE" << schema + "." + table;
        fields << "Pg" << "PROCEDURE" << schema + ".orders_of";
        return fields.join('\t');
    }

    QString odbc, schema;
    ado::Connection pg;
};

TEST_F(ExtractorPostgres, StoresTheSchemasTablesKeysViewAndFunctionParameters)
{
    gExtractStoredProcs = QStringLiteral("0");
    ASSERT_TRUE(extract(selection())) << messages.lastPrompt().toStdString();
    const QString s = schema + ".";
    EXPECT_EQ(rows("SELECT TableName, TableType FROM tblTable ORDER BY TableName"),
              QStringList({s + "big_orders|VIEW", s + "order_lines|TABLE", s + "orders|TABLE",
                           s + "orders_of|PROCEDURE"}));
    EXPECT_EQ(rows("SELECT ColumnName, Sequence, Type, DefinedSize, Precision, NumericScale, AllowNull,"
                   " [AutoIncrement], PrimaryKeyField FROM tblColumn WHERE TableName = '" + s + "orders'"
                   " ORDER BY Sequence"),
              QStringList({"order_id|1|int|<null>|10|<null>|False|True|True", "customer|2|nvarchar|40|<null>|<null>|False|False|False",
                           "total|3|numeric|<null>|10|2|True|False|False",
                           "placed|4|datetime|<null>|<null>|<null>|True|False|False"}));
    EXPECT_EQ(rows("SELECT TableName, IndexName, PrimaryKey FROM tblIndex ORDER BY TableName, IndexName"),
              QStringList({s + "order_lines|order_lines_pkey|True", s + "orders|orders_pkey|True"}));
    EXPECT_EQ(rows("SELECT TableName, KeyName, RelatedTable, Type FROM tblKey ORDER BY TableName, Type"), QStringList({s + "order_lines|order_lines_pkey||Primary",
                           s + "orders|order_lines_order_id_fkey|" + s + "order_lines|Foreign",
                           s + "orders|orders_pkey||Primary"}));
    EXPECT_EQ(rows("SELECT TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn FROM tblKeyColumn"
                   " ORDER BY TableName, KeyName, Sequence"),
              QStringList({s + "order_lines|order_lines_pkey|1|order_id|<null>|<null>",
                           s + "order_lines|order_lines_pkey|2|line_no|<null>|<null>",
                           s + "orders|order_lines_order_id_fkey|1|order_id|order_lines|order_id",
                           s + "orders|orders_pkey|1|order_id|<null>|<null>"}));
    EXPECT_EQ(rows("SELECT ParentObject, ChildObject, RelationshipType FROM tblRelationship"), QStringList({s + "orders|" + s + "order_lines|Parent-Child"}));
    EXPECT_EQ(rows("SELECT ParentObjectColumn, ChildObjectColumn FROM tblRelationshipColumn"), QStringList({"order_id|order_id"}));
    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, ParameterType, Type FROM tblProcedureParameter"
                   " ORDER BY Sequence"),
              QStringList({s + "orders_of|1|p_customer|INPUT|nvarchar", s + "orders_of|2|p_min|INPUT|numeric"}));
}
