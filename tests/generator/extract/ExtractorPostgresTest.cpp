// Extraction from the test command's PostgreSQL server through ODBC: a schema of its own with
// a serial key, a composite key with a foreign key, a view and a function with parameters.
#include "tests/generator/extract/ExtractionFixture.h"

#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QRegularExpression>
#include <QUuid>

// Builds a small schema on a live PostgreSQL server, extracts it into the repository and compares
// the stored rows with exact text. SetUp creates the schema under a random name and registers the
// server as connection "Pg"; TearDown drops the schema again. A test may add objects through pg,
// then calls extract() with nothing, for the whole connection, or with a tab-separated selection,
// and reads the tbl tables through rows(), which joins the fields of a row with '|'. Some tests
// also ask the server's own catalog over odbc, and one runs the catalog pass directly and reads
// the tblWork tables.
class ExtractorPostgres : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        odbc = postgresOdbcConnectionString();
        // The skip returns from SetUp before a schema is named or pg is opened. GoogleTest then
        // leaves out the test body but still calls TearDown, so TearDown has to cope with a closed
        // pg.
        if (odbc.isEmpty())
            GTEST_SKIP() << "KAVO_PG_ODBC is not set";
        // The name is "kx_" and the first 12 of the UUID's 32 hexadecimal digits, 15 characters in
        // all, so runs that share a server keep apart. It starts with a letter and is all lower
        // case, so it can stand unquoted in SQL and still match the catalog's spelling.
        schema = QStringLiteral("kx_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        pg.open(odbc);
        // The order matters: the schema comes first, and orders must exist before the foreign key,
        // the view and the function that refer to it. One arg() call fills every %1 of a
        // statement.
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
        // The name "Pg" is the first field of each object in a selection. It must lead to the same
        // server that pg writes to, or the new schema would not be found.
        addConnection(QStringLiteral("Pg"), odbc);
    }

    void TearDown() override
    {
        // pg is open only if SetUp got past the skip; otherwise there is no schema to drop.
        if (pg.isOpen()) {
            // CASCADE also takes the tables, types and functions a test added to this schema, so a
            // test need not remove them. The drop needs the connection, hence close() after it.
            pg.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
            pg.close();
        }
        // The base class goes last, the reverse of SetUp, where its part runs first.
        ExtractionTest::TearDown();
    }

    // Names the four fixture objects in the form extract() takes: connection, kind and qualified
    // name for each, all joined with tabs. That makes 12 fields, the first three being Pg, TABLE
    // and the schema's orders table.
    QString selection() const
    {
        QStringList fields;
        // The view is selected under the kind TABLE, like the real tables, although it is stored
        // as VIEW.
        for (const char *table : {"orders", "order_lines", "big_orders"})
            fields << "Pg" << "TABLE" << schema + "." + table;
        // A function is selected under the kind PROCEDURE, by its qualified name without parameter
        // types.
        fields << "Pg" << "PROCEDURE" << schema + ".orders_of";
        return fields.join('\t');
    }

    QString odbc, schema;
    // Stays open from SetUp to TearDown. It creates and drops the objects, and in the catalog pass
    // test it is also the connection being read.
    ado::Connection pg;
};

TEST_F(ExtractorPostgres, StoresTheSchemasTablesKeysViewAndFunctionParameters)
{
    // With "0" no routine is run to learn its columns; orders_of is still stored, together with
    // its parameters.
    gExtractStoredProcs = QStringLiteral("0");
    ASSERT_TRUE(extract(selection())) << messages.lastPrompt().toStdString();
    const QString s = schema + ".";
    // The query has no filter, so an object stored from another schema of the server would fail
    // the test as well.
    EXPECT_EQ(rows("SELECT TableName, TableType FROM tblTable ORDER BY TableName"),
              QStringList({s + "big_orders|VIEW", s + "order_lines|TABLE", s + "orders|TABLE",
                           s + "orders_of|PROCEDURE"}));
    // A text length goes to DefinedSize and digits go to Precision and NumericScale: VARCHAR(40)
    // gives size 40 and no precision, NUMERIC(10,2) gives precision 10 and scale 2. SERIAL is an
    // integer of 10 digits whose default comes from a sequence, which is what sets AutoIncrement.
    EXPECT_EQ(rows("SELECT ColumnName, Sequence, Type, DefinedSize, Precision, NumericScale, AllowNull,"
                   " [AutoIncrement], PrimaryKeyField FROM tblColumn WHERE TableName = '" + s + "orders'"
                   " ORDER BY Sequence"),
              QStringList({"order_id|1|int|<null>|10|<null>|False|True|True", "customer|2|nvarchar|40|<null>|<null>|False|False|False",
                           "total|3|numeric|<null>|10|2|True|False|False",
                           "placed|4|datetime|<null>|<null>|<null>|True|False|False"}));
    // PostgreSQL makes an index for a primary key but none for a foreign key, so each table has
    // just its _pkey index and the view has none.
    EXPECT_EQ(rows("SELECT TableName, IndexName, PrimaryKey FROM tblIndex ORDER BY TableName, IndexName"),
              QStringList({s + "order_lines|order_lines_pkey|True", s + "orders|orders_pkey|True"}));
    // The foreign key is stored on the table it refers to: orders carries
    // order_lines_order_id_fkey with order_lines as RelatedTable, although the constraint was
    // declared on order_lines. A primary key has an empty RelatedTable, not Null.
    EXPECT_EQ(rows("SELECT TableName, KeyName, RelatedTable, Type FROM tblKey ORDER BY TableName, Type"), QStringList({s + "order_lines|order_lines_pkey||Primary",
                           s + "orders|order_lines_order_id_fkey|" + s + "order_lines|Foreign",
                           s + "orders|orders_pkey||Primary"}));
    // The composite key takes one row per column, numbered in key order. RelatedTable is the bare
    // order_lines here, while tblKey holds it with the schema, so the two cannot be compared as
    // they stand.
    EXPECT_EQ(rows("SELECT TableName, KeyName, Sequence, ColumnName, RelatedTable, RelatedColumn FROM tblKeyColumn"
                   " ORDER BY TableName, KeyName, Sequence"),
              QStringList({s + "order_lines|order_lines_pkey|1|order_id|<null>|<null>",
                           s + "order_lines|order_lines_pkey|2|line_no|<null>|<null>",
                           s + "orders|order_lines_order_id_fkey|1|order_id|order_lines|order_id",
                           s + "orders|orders_pkey|1|order_id|<null>|<null>"}));
    // The parent is the referenced table and the child the one holding the reference, the same
    // direction as the foreign key row in tblKey.
    EXPECT_EQ(rows("SELECT ParentObject, ChildObject, RelationshipType FROM tblRelationship"), QStringList({s + "orders|" + s + "order_lines|Parent-Child"}));
    EXPECT_EQ(rows("SELECT ParentObjectColumn, ChildObjectColumn FROM tblRelationshipColumn"), QStringList({"order_id|order_id"}));
    // Sequence follows the order of declaration. Parameters take the same type names as columns,
    // VARCHAR becoming nvarchar.
    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, ParameterType, Type FROM tblProcedureParameter"
                   " ORDER BY Sequence"),
              QStringList({s + "orders_of|1|p_customer|INPUT|nvarchar", s + "orders_of|2|p_min|INPUT|numeric"}));
}

TEST_F(ExtractorPostgres, TablesWhoseNamesDifferOnlyInCaseKeepTheFirstAndReportTheOther)
{
    gExtractStoredProcs = QStringLiteral("0");
    // The quotes keep the capital O. Unquoted, the name would fold to orders, and CREATE TABLE
    // would fail because that table exists.
    pg.execute(QStringLiteral("CREATE TABLE %1.\"Orders\" (id INTEGER PRIMARY KEY)").arg(schema));
    const QString s = schema + ".";
    // An empty selection reads the whole connection. The second round names both tables, so the
    // clash has to be found on that path too, over a repository that already holds the first
    // round's rows.
    for (const QString &selected : {QString(), "Pg\tTABLE\t" + s + "Orders\tPg\tTABLE\t" + s + "orders"}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "both selected");
        ASSERT_TRUE(extract(selected)) << messages.lastPrompt().toStdString();
        const QStringList tables = rows("SELECT TableName FROM tblTable WHERE TableName LIKE '" + s + "orders'");
        // ASSERT rather than EXPECT, because first() below needs a row to read.
        ASSERT_EQ(tables.size(), 1) << tables.join(", ").toStdString();
        const QString kept = tables.first();
        // Either table may come first, so the test takes the stored name as given and derives the
        // other from it: if orders was kept, the error must name Orders, and the reverse.
        const QString skipped = kept == s + "orders" ? s + "Orders" : s + "orders";
        // The error is filed under the name that was left out and quotes both spellings. The
        // filter on "case" keeps other schema errors out of the comparison.
        EXPECT_EQ(rows("SELECT TableName, ErrorType, ErrorDescription FROM tblSchemaError WHERE ErrorDescription LIKE '%case%'"),
                  QStringList{skipped + "|Error|'" + skipped + "' was not extracted: its name differs only in case from '"
                              + kept + "', and the repository does not tell such names apart."});
        // The kept table's rows are its own.
        const QString columns = rows("SELECT ColumnName FROM tblColumn WHERE TableName = '" + kept + "' ORDER BY Sequence").join(",");
        // The column lists share no name, so rows of the skipped table filed under the kept one
        // would show: Orders has only id, orders has its four columns.
        EXPECT_EQ(columns, kept == s + "Orders" ? "id" : "order_id,customer,total,placed");
    }
}

TEST_F(ExtractorPostgres, ATableWithColumnsDifferingOnlyInCaseIsLeftOutAndNamedTheOthersExtracted)
{
    gExtractStoredProcs = QStringLiteral("0");
    // Quoted, "A" and "a" are two valid columns to PostgreSQL. Their types differ as well, so
    // neither could stand for the other.
    pg.execute(QStringLiteral("CREATE TABLE %1.twin_columns (id INTEGER PRIMARY KEY, \"A\" INTEGER, \"a\" VARCHAR(10))")
                   .arg(schema));
    const QString s = schema + ".";
    const QString odd = s + "twin_columns";
    // A new repository, then the same connection extracted again over what the first run stored.
    for (const QString &selected : {QString(), selection() + "\tPg\tTABLE\t" + odd, QString()}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "objects selected");
        ASSERT_TRUE(extract(selected)) << messages.lastPrompt().toStdString();
        const QStringList tables = rows("SELECT TableName FROM tblTable WHERE TableName LIKE '" + s + "%' ORDER BY TableName");
        for (const char *table : {"big_orders", "order_lines", "orders"})
            EXPECT_TRUE(tables.contains(s + table)) << table;
        EXPECT_FALSE(tables.contains(odd));
        // The refused table must not cost its neighbours anything: orders still has its full
        // column list in order.
        EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = '" + s + "orders' ORDER BY Sequence"),
                  QStringList({"order_id", "customer", "total", "placed"}));
        // No part of the refused table may stay behind. Its primary key would otherwise leave rows
        // in the index and key tables with no tblTable row to belong to.
        for (const char *table : {"tblColumn", "tblIndex", "tblIndexColumn", "tblKey", "tblKeyColumn"})
            EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TableName = '").arg(table) + odd + "'"),
                      QStringList{"0"})
                << table;
        // One row is expected after each of the three runs, so an extraction must not pile its
        // error on top of the one stored before.
        EXPECT_EQ(rows("SELECT TableName, ErrorType, ErrorDescription FROM tblSchemaError WHERE TableName = '" + odd + "'"),
                  QStringList{odd + "|Error|'" + odd + "' was not extracted: its columns 'A' and 'a' differ only in case,"
                              " and the repository does not tell such names apart."});
    }
}

TEST_F(ExtractorPostgres, TheCatalogPassStagesKeysOnTheReferencingTableAndMarksTheSerialColumn)
{
    // Names of their own: the catalog pass reads every schema of the database.
    const QString parent = schema + "_parent", child = schema + "_child";
    pg.execute(QStringLiteral("CREATE TABLE %1.%2 (id SERIAL PRIMARY KEY, code CHAR(4) UNIQUE, amount NUMERIC(8,2))")
                   .arg(schema, parent));
    // The constraint is named after the child table, giving a _pk suffix instead of PostgreSQL's
    // own _pkey. The generated foreign key name is the longest here: 21 characters for the child
    // table and 15 for "_parent_id_fkey" make 36, within PostgreSQL's 63, so it is not cut.
    pg.execute(QStringLiteral("CREATE TABLE %1.%2 (parent_id INTEGER NOT NULL REFERENCES %1.%3(id), line INTEGER,"
                              " CONSTRAINT %2_pk PRIMARY KEY (parent_id, line))")
                   .arg(schema, child, parent));
    // Calls the pass directly on the open connection instead of going through extract(), so the
    // tests below read the staging tables and not the final ones.
    Extractor extractor;
    extractor.ProcessADOTables(pg, project);

    // Staged names carry no schema, which is why the tables need names that no other schema is
    // likely to use.
    EXPECT_EQ(rows("SELECT TableName, TableType FROM tblWorkTable WHERE TableName IN ('" + parent + "', '" + child
                   + "') ORDER BY TableName"),
              QStringList({child + "|TABLE", parent + "|TABLE"}));
    // SERIAL and the primary key together give id True for AutoIncrement and False for AllowNull.
    // UNIQUE alone does not forbid Null, so code stays nullable.
    EXPECT_EQ(rows("SELECT Sequence, ColumnName, Type, AllowNull, [AutoIncrement] FROM tblWorkColumn WHERE TableName = '"
                   + parent + "' ORDER BY Sequence"),
              QStringList({"1|id|int|False|True", "2|code|nchar|True|False", "3|amount|numeric|True|False"}));
    // In staging the foreign key is on the referencing table, with the parent as RelatedTable.
    // tblKey in the first test has it the other way round, so code moving rows between the two
    // must swap the sides.
    EXPECT_EQ(rows("SELECT KeyName, RelatedTable, Type FROM tblWorkKey WHERE TableName = '" + child + "' ORDER BY Type"),
              QStringList({child + "_parent_id_fkey|" + parent + "|Foreign", child + "_pk||Primary"}));
    // The UNIQUE column yields a key of type Unique under PostgreSQL's generated name, the table
    // and column followed by _key.
    EXPECT_EQ(rows("SELECT KeyName, Type FROM tblWorkKey WHERE TableName = '" + parent + "' ORDER BY Type"),
              QStringList({parent + "_pkey|Primary", parent + "_code_key|Unique"}));
    // The query does not filter by key, yet only the foreign key's column is expected. The columns
    // of the primary key are staged as index columns, which the next check reads.
    EXPECT_EQ(rows("SELECT Sequence, ColumnName, RelatedTable, RelatedColumn FROM tblWorkKeyColumn WHERE TableName = '"
                   + child + "'"),
              QStringList({"1|parent_id|" + parent + "|id"}));
    EXPECT_EQ(rows("SELECT IndexName, Sequence, ColumnName FROM tblWorkIndexColumn WHERE TableName = '" + child
                   + "' ORDER BY IndexName, Sequence"),
              QStringList({child + "_pk|1|parent_id", child + "_pk|2|line"}));
}

// A yes/no column is stored as one (the driver reports it as text unless told otherwise), a date
// column as a date, and a function that returns a set keeps the OUT parameters it returns as its
// result columns, so that its page shows them: each as the server's own catalog tells.
TEST_F(ExtractorPostgres, BooleansAndTheOutColumnsOfASetReturningFunctionAreStoredAsTheCatalogTellsThem)
{
    gExtractStoredProcs = QStringLiteral("0");
    pg.execute(QStringLiteral("CREATE TABLE %1.flags (flag_id INTEGER PRIMARY KEY, on_off BOOLEAN NOT NULL, maybe BOOLEAN)")
                   .arg(schema));
    // The body selects product and line_no while the OUT parameters are p_product and p_line, so
    // the stored names show which of the two was used.
    pg.execute(QStringLiteral("CREATE FUNCTION %1.lines_of(p_order INTEGER, OUT p_product VARCHAR, OUT p_line INTEGER)"
                              " RETURNS SETOF record AS $$ SELECT product, line_no FROM %1.order_lines"
                              " WHERE order_id = p_order $$ LANGUAGE sql")
                   .arg(schema));
    const QString s = schema + ".";
    ASSERT_TRUE(extract(QStringLiteral("Pg\tTABLE\t") + s + "flags\tPg\tPROCEDURE\t" + s + "lines_of"))
        << messages.lastPrompt().toStdString();

    // attnum > 0 leaves out the system columns every table has. attnotnull is turned round into
    // 'True' or 'False' so that it reads like AllowNull.
    const QStringList catalogFlags = rawOdbcRows(
        odbc, QStringLiteral("SELECT attname, format_type(atttypid, atttypmod), CASE WHEN attnotnull THEN 'False' ELSE 'True' END"
                             " FROM pg_attribute WHERE attrelid = '%1.flags'::regclass AND attnum > 0 ORDER BY attnum")
                  .arg(schema));
    EXPECT_EQ(catalogFlags, QStringList({"flag_id|integer|False", "on_off|boolean|False", "maybe|boolean|True"}));
    EXPECT_EQ(rows("SELECT ColumnName, Type, AllowNull FROM tblColumn WHERE TableName = '" + s + "flags' ORDER BY Sequence"),
              QStringList({"flag_id|int|False", "on_off|bit|False", "maybe|bit|True"}));

    // unnest pairs each parameter name with its mode, and the ordinality n keeps the declared
    // order. p_order has mode 'i' and drops out, leaving the two OUT parameters.
    const QStringList catalogOut = rawOdbcRows(
        odbc, QStringLiteral("SELECT a.name FROM pg_proc p CROSS JOIN LATERAL unnest(p.proargnames, p.proargmodes)"
                             " WITH ORDINALITY AS a(name, mode, n) WHERE p.oid = '%1.lines_of'::regproc AND a.mode = 'o'"
                             " ORDER BY a.n")
                  .arg(schema));
    EXPECT_EQ(catalogOut, QStringList({"p_product", "p_line"}));
    EXPECT_EQ(rows("SELECT ColumnName FROM tblColumn WHERE TableName = '" + s + "lines_of' ORDER BY Sequence"), catalogOut);
    // The OUT parameters are stored as columns only; listing them here too would make them look
    // like values the caller supplies.
    EXPECT_EQ(rows("SELECT ColumnName, ParameterType FROM tblProcedureParameter WHERE TableName = '" + s
                   + "lines_of' ORDER BY Sequence"),
              QStringList({"p_order|INPUT"}));
}

// A column whose length the database does not limit is stored without a size (the driver says
// 255), so no generated page cuts its values; a declared length is stored as declared.
TEST_F(ExtractorPostgres, ColumnsWithoutALimitAreStoredWithoutASize)
{
    gExtractStoredProcs = QStringLiteral("0");
    // The type has to precede the table that uses it, and both go to the server in a single
    // execute().
    pg.execute(QStringLiteral("CREATE TYPE %1.mood AS ENUM ('calm', 'cross');"
                              "CREATE TABLE %1.notes (note_id INTEGER PRIMARY KEY, doc JSON, tags TEXT[], mood %1.mood,"
                              " free VARCHAR, short VARCHAR(10), wide VARCHAR(255))")
                   .arg(schema));
    const QString s = schema + ".";
    ASSERT_TRUE(extract(QStringLiteral("Pg\tTABLE\t") + s + "notes")) << messages.lastPrompt().toStdString();
    // wide is the case to watch: its declared 255 equals what the driver reports for a column
    // without a limit, so the size cannot be judged by that number alone. free has the same type
    // without a length and must come out Null.
    EXPECT_EQ(rows("SELECT ColumnName, Type, DefinedSize FROM tblColumn WHERE TableName = '" + s + "notes' ORDER BY Sequence"),
              QStringList({"note_id|int|<null>", "doc|nvarchar|<null>", "tags|nvarchar|<null>", "mood|nvarchar|<null>",
                           "free|nvarchar|<null>", "short|nvarchar|10", "wide|nvarchar|255"}));
}

// A money column is stored as money, in a table as in a view over it, and a column whose domain
// refuses Null as refusing it, as the database's own information schema tells: read with the whole
// connection and with the objects alone.
TEST_F(ExtractorPostgres, MoneyAndNotNullDomainColumnsAreStoredAsTheCatalogTellsInTablesAndViews)
{
    gExtractStoredProcs = QStringLiteral("0");
    // The column code has no NOT NULL of its own; only its domain refuses Null. maybe5 is the same
    // domain without the refusal, so note shows that not every domain column is marked.
    pg.execute(QStringLiteral("CREATE DOMAIN %1.code5 AS varchar(5) NOT NULL; CREATE DOMAIN %1.maybe5 AS varchar(5);"
                              "CREATE TABLE %1.\"Price List\" (id int PRIMARY KEY, price money, code %1.code5, note %1.maybe5);"
                              "CREATE VIEW %1.\"Price View\" AS SELECT * FROM %1.\"Price List\"")
                   .arg(schema));
    const QStringList catalog = rawOdbcRows(
        odbc, QStringLiteral("SELECT table_name, column_name, data_type, CASE is_nullable WHEN 'YES' THEN 'True' ELSE 'False' END"
                             " FROM information_schema.columns WHERE table_schema = '%1' AND table_name LIKE 'Price%'"
                             " ORDER BY table_name, ordinal_position")
                  .arg(schema));
    // In the view id becomes nullable, because a view column does not inherit the table's primary
    // key, while code still refuses Null through its domain.
    EXPECT_EQ(catalog, QStringList({"Price List|id|integer|False", "Price List|price|money|True",
                                    "Price List|code|character varying|False", "Price List|note|character varying|True",
                                    "Price View|id|integer|True", "Price View|price|money|True",
                                    "Price View|code|character varying|False", "Price View|note|character varying|True"}));
    const QString s = schema + ".";
    // Names with a space are given without quotes; the tab alone separates the fields.
    for (const QString &selected : {QString(), "Pg\tTABLE\t" + s + "Price List\tPg\tTABLE\t" + s + "Price View"}) {
        SCOPED_TRACE(selected.isEmpty() ? "whole connection" : "objects alone");
        ASSERT_TRUE(extract(selected)) << messages.lastPrompt().toStdString();
        EXPECT_EQ(rows("SELECT TableName, ColumnName, Type, Precision, AllowNull FROM tblColumn WHERE TableName LIKE '" + s
                       + "Price%' ORDER BY TableName, Sequence"),
                  QStringList({s + "Price List|id|int|10|False", s + "Price List|price|money|19|True",
                               s + "Price List|code|nvarchar|<null>|False", s + "Price List|note|nvarchar|<null>|True",
                               s + "Price View|id|int|10|True", s + "Price View|price|money|19|True",
                               s + "Price View|code|nvarchar|<null>|False", s + "Price View|note|nvarchar|<null>|True"}));
    }
}

// A whole connection's catalog is read a few statements at a time (columns a batch of tables per
// statement); the rows it stores must be the ones the reads of each object alone store, for a
// fixture of two schemas with mixed-case, quoted and reserved names, identity, generated, domain
// and enumeration columns, a table whose columns the driver sizes itself, keys across schemas,
// expression and descending indexes, a table without a key, views, a procedure and functions.
TEST_F(ExtractorPostgres, TheWholeConnectionStoresWhatEachObjectReadAloneStores)
{
    gExtractStoredProcs = QStringLiteral("0");
    // The capital T means this schema must be quoted wherever it is used. The shared prefix lets
    // one LIKE pattern find the objects of both schemas.
    const QString two = schema + "_Two";
    // The type and the domain come before Customer, Customer before the table that refers to it,
    // and that table before count_items, whose SQL body is checked when the function is created.
    for (const QString &s : {
             QStringLiteral("CREATE SCHEMA \"%2\""),
             QStringLiteral("CREATE TYPE %1.mood AS ENUM ('calm', 'cross')"),
             QStringLiteral("CREATE DOMAIN %1.code17 AS varchar(17)"),
             QStringLiteral("CREATE TABLE \"%2\".\"Customer\" (\"Id\" integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                            " \"Name\" varchar(60) NOT NULL, \"select\" text, \"e.mail\" varchar(120) UNIQUE, born date,"
                            " \"Balance\" numeric(12,4) DEFAULT 0, mood %1.mood, code %1.code17, big bigint,"
                            " full_name text GENERATED ALWAYS AS (\"Name\" || '!') STORED, created timestamp(3) DEFAULT now(),"
                            " flag boolean NOT NULL DEFAULT true, ratio double precision, tags text[])"),
             QStringLiteral("CREATE INDEX \"Customer lower name\" ON \"%2\".\"Customer\" (lower(\"Name\"))"),
             QStringLiteral("CREATE TABLE \"%2\".\"Order Item\" (order_id integer NOT NULL REFERENCES %1.orders(order_id),"
                            " \"Customer\" integer REFERENCES \"%2\".\"Customer\"(\"Id\") ON DELETE CASCADE,"
                            " qty smallint NOT NULL, span interval(2), bits varbit(5), PRIMARY KEY (order_id, qty))"),
             QStringLiteral("CREATE UNIQUE INDEX order_item_qty ON \"%2\".\"Order Item\" (qty DESC, order_id)"),
             QStringLiteral("CREATE TABLE \"%2\".no_key (a integer, \"B\" text, c serial)"),
             QStringLiteral("CREATE VIEW \"%2\".\"Customer View\" AS SELECT \"Id\", \"Name\", full_name FROM \"%2\".\"Customer\""),
             QStringLiteral("CREATE PROCEDURE \"%2\".\"Touch Customer\"(p_id integer, INOUT p_name varchar) LANGUAGE plpgsql"
                            " AS $$ BEGIN p_name := upper(p_name); END $$"),
             QStringLiteral("CREATE FUNCTION \"%2\".count_items(p_order integer) RETURNS integer LANGUAGE sql"
                            " AS $$ SELECT count(*)::int FROM \"%2\".\"Order Item\" WHERE order_id = p_order $$"),
         })
        pg.execute(QString(s).replace("%2", two).replace("%1", schema));

    // Every repository row of the fixture's objects (their names start with the first schema's).
    const QString like = schema + "%";
    // Takes a snapshot of the repository as text lines. SELECT * compares every field, so a column
    // added to one of these tables is covered without a change here.
    auto stored = [&] {
        QStringList all;
        for (const char *table : {"tblTable", "tblColumn", "tblIndex", "tblIndexColumn", "tblKey", "tblKeyColumn",
                                  "tblProcedureParameter", "tblSchemaError"}) {
            QStringList r = rows(QStringLiteral("SELECT * FROM %1 WHERE TableName LIKE '%2'").arg(table, like));
            // The query sets no order and the two runs may store rows in a different one, so each
            // table's rows are sorted before they are compared.
            std::sort(r.begin(), r.end());
            for (const QString &row : r)
                all << QString::fromLatin1(table) + ": " + row;
        }
        // The relationship tables are filtered by ParentObject, which here is the referenced
        // table.
        for (const char *table : {"tblRelationship", "tblRelationshipColumn"}) {
            QStringList r = rows(QStringLiteral("SELECT * FROM %1 WHERE ParentObject LIKE '%2'").arg(table, like));
            std::sort(r.begin(), r.end());
            for (const QString &row : r)
                all << QString::fromLatin1(table) + ": " + row;
        }
        return all;
    };

    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    // The snapshot must be taken before the second extraction writes to the same repository.
    const QStringList whole = stored();

    QStringList fields;
    // relkind 'r' and 'v' keep tables and views and leave out indexes and sequences. That gives
    // three objects in the first schema and four in the second.
    for (const QString &object :
         rawOdbcRows(odbc, QStringLiteral("SELECT n.nspname || '.' || c.relname FROM pg_class c JOIN pg_namespace n"
                                          " ON n.oid = c.relnamespace WHERE n.nspname IN ('%1', '%2')"
                                          " AND c.relkind IN ('r', 'v') ORDER BY 1")
                               .arg(schema, two)))
        fields << "Pg" << "TABLE" << object;
    // Routines are not in pg_class, so they are named by hand. With these three and the seven
    // above, ten tblTable rows are expected.
    for (const QString &routine : {schema + ".orders_of", two + ".Touch Customer", two + ".count_items"})
        fields << "Pg" << "PROCEDURE" << routine;
    ASSERT_TRUE(extract(fields.join('\t'))) << messages.lastPrompt().toStdString();
    const QStringList alone = stored();

    // The fixture is all there: its tables and views, their columns (the computed ones marked as
    // made by the database) and the keys that cross the schemas.
    EXPECT_EQ(whole.filter("tblTable: ").size(), 10);
    // full_name is a column of both Customer and the view over it, hence at least two rows.
    EXPECT_TRUE(whole.filter(QRegularExpression("^tblColumn: .*\\|full_name\\|.*")).size() >= 2);
    EXPECT_FALSE(whole.filter(QRegularExpression("^tblKey: .*Order Item\\|.*Foreign")).isEmpty());
    // Equal sizes are asserted first because the loop reads alone[i] by the index of whole.
    ASSERT_EQ(whole.size(), alone.size());
    for (qsizetype i = 0; i < whole.size(); ++i)
        EXPECT_EQ(whole[i].toStdString(), alone[i].toStdString());

    // TearDown drops only the first schema, so the second is dropped here.
    pg.execute(QStringLiteral("DROP SCHEMA \"%1\" CASCADE").arg(two));
}
