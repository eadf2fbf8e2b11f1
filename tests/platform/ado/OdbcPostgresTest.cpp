// The ODBC provider against the test command's PostgreSQL: schema rowsets of a fixture made
// in a schema of its own, result fields, writing rows back, commands and failures.
#include "platform/ado/Command.h"
#include "platform/ado/Field.h"
#include "platform/ado/OdbcDrivers.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QMap>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using namespace ado;

namespace {

// Runs body through errorNumber and hands back the error text it collected, so a test can check
// the message instead of the number. A body that raises nothing is expected to leave the text
// empty, which is why callers compare with QString().
QString failure(const std::function<void()> &body)
{
    QString description;
    errorNumber(body, &description);
    return description;
}

} // namespace

// GoogleTest builds a new object of this class for each test, so each test gets its own connection
// and its own randomly named schema. Tests can therefore count rows from zero and expect serial
// keys to start at 1, whatever else the database holds.
class OdbcPostgresTest : public ::testing::Test
{
protected:
    // Skipping here keeps the test body from running, but TearDown is still called, with cn never
    // opened.
    void SetUp() override
    {
        connectionString = postgresOdbcConnectionString();
        if (connectionString.isEmpty())
            GTEST_SKIP() << "no PostgreSQL server (KAVO_PG_ODBC is empty)";
        // Eight hexadecimal digits padded with zeros, for example kavo_ado_00001a2b. The name has
        // to stay in lower case: the scripts write it unquoted, which PostgreSQL folds to lower
        // case, while the rowset restrictions and filters compare it exactly as it is spelled
        // here.
        schema = QStringLiteral("kavo_ado_%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        cn.open(QStringLiteral("Provider=MSDASQL;") + connectionString);
        // The names come in pairs that a pattern match would confuse: in a LIKE pattern the
        // underscore of order_lines also matches the X of orderXlines, and back\slash stands
        // beside backXslash for the same reason. The function has one input, one output and one
        // in-out parameter, so each direction can be checked. The tables must come before the
        // view, index and function that read them.
        cn.execute(QStringLiteral(
                       "CREATE SCHEMA %1;"
                       "CREATE TABLE %1.orders (order_id serial primary key, customer varchar(40) not null,"
                       " placed timestamp, total numeric(10,2));"
                       "CREATE TABLE %1.order_lines (order_id int not null references %1.orders, line_no int not null,"
                       " qty smallint, primary key (order_id, line_no));"
                       "CREATE TABLE %1.\"orderXlines\" (id int);"
                       "CREATE TABLE %1.\"back\\slash\" (id int, \"x\\y\" int);"
                       "CREATE TABLE %1.\"backXslash\" (z int);"
                       "CREATE VIEW %1.order_totals AS SELECT order_id, total FROM %1.orders;"
                       "CREATE UNIQUE INDEX orders_customer_placed ON %1.orders (customer, placed);"
                       "CREATE FUNCTION %1.order_count(p_customer varchar, OUT p_count integer, INOUT p_scale integer)"
                       " AS $$ SELECT count(*)::int * p_scale, p_scale FROM %1.orders WHERE customer = p_customer $$"
                       " LANGUAGE sql;")
                       .arg(schema));
    }
    // The open check covers the skipped run, where there is no connection and nothing to drop.
    // CASCADE takes everything a test added inside the schema with it, so tests need to clean up
    // only what lives outside it.
    void TearDown() override
    {
        if (cn.isOpen())
            cn.execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
    // Restrictions are matched by position, and the meaning of a position depends on the kind of
    // rowset. The rows come back as text holding just the named columns in the order asked for,
    // with a null written as "~".
    QList<QStringList> schemaRows(SchemaEnum kind, QList<Variant> restrictions, const QStringList &columns)
    {
        return rowsAsText(cn.openSchema(kind, restrictions), columns);
    }

    QString connectionString;
    QString schema;
    Connection cn;
};

// Each case asks for one rowset and compares the complete list of rows in order, so an extra row
// from a similarly named table fails as surely as a missing one.
TEST_F(OdbcPostgresTest, RowsetsDescribeTheFixtureAndRestrictionsNarrowExactly)
{
    // An empty Variant holds a position open without restricting it, so that a later position can
    // be filled.
    const Variant none;
    const Variant s(schema);
    struct Case
    {
        const char *name;
        SchemaEnum kind;
        // For tables the order is catalog, schema, table, type. For indexes the table is fifth,
        // after the index name and type. For foreign keys the first three places describe the
        // referenced table and the next three the referencing one.
        QList<Variant> restrictions;
        QStringList columns;
        QList<QStringList> expected;
    };
    const QStringList indexColumns = {"INDEX_NAME", "PRIMARY_KEY", "UNIQUE", "ORDINAL_POSITION", "COLUMN_NAME"};
    const QStringList fkColumns = {"PK_TABLE_NAME", "PK_COLUMN_NAME", "FK_TABLE_NAME", "FK_COLUMN_NAME", "ORDINAL"};
    // The fixture's single foreign key, expected both when asked by the referenced table and when
    // asked by the referencing one. Asking for keys that leave orders must give no rows, which
    // shows that the two sides are not mixed up.
    const QList<QStringList> theKey = {{"orders", "order_id", "order_lines", "order_id", "1"}};
    // An index or key over several columns gives one row per column, numbered from 1, so
    // orders_customer_placed appears twice. In the columns case total reports the precision 10 and
    // scale 2 of its declaration, and customer its 40 characters. The parameters of order_count
    // are numbered in declaration order, with a different PARAMETER_TYPE for input, output and
    // in-out.
    const Case cases[] = {
        {"tables of the schema", adSchemaTables, {none, s}, {"TABLE_NAME", "TABLE_TYPE"},
         {{"backXslash", "TABLE"}, {"back\\slash", "TABLE"}, {"orderXlines", "TABLE"}, {"order_lines", "TABLE"},
          {"order_totals", "VIEW"}, {"orders", "TABLE"}}},
        {"a name with a wildcard character matches only itself", adSchemaTables, {none, s, "order_lines"},
         {"TABLE_NAME"}, {{"order_lines"}}},
        {"views", adSchemaTables, {none, s, none, "VIEW"}, {"TABLE_NAME"}, {{"order_totals"}}},
        {"columns", adSchemaColumns, {none, s, "orders"},
         {"COLUMN_NAME", "ORDINAL_POSITION", "DATA_TYPE", "COLUMN_FLAGS", "IS_NULLABLE", "CHARACTER_MAXIMUM_LENGTH",
          "NUMERIC_PRECISION", "NUMERIC_SCALE"},
         {{"order_id", "1", "3", "16", "False", "~", "10", "~"},
          {"customer", "2", "202", "4", "False", "40", "~", "~"},
          {"placed", "3", "135", "116", "True", "~", "~", "~"},
          {"total", "4", "131", "116", "True", "~", "10", "2"}}},
        {"a name holding the driver's pattern escape finds its own columns only", adSchemaColumns,
         {none, s, "back\\slash"}, {"COLUMN_NAME"}, {{"id"}, {"x\\y"}}},
        {"one column", adSchemaColumns, {none, s, "order_lines", "qty"}, {"COLUMN_NAME", "DATA_TYPE"}, {{"qty", "2"}}},
        {"indexes", adSchemaIndexes, {none, s, none, none, "orders"}, indexColumns,
         {{"orders_customer_placed", "False", "True", "1", "customer"},
          {"orders_customer_placed", "False", "True", "2", "placed"},
          {"orders_pkey", "True", "True", "1", "order_id"}}},
        {"an index by name", adSchemaIndexes, {none, s, "orders_pkey", none, "orders"}, {"INDEX_NAME"},
         {{"orders_pkey"}}},
        {"primary key", adSchemaPrimaryKeys, {none, s, "order_lines"}, {"COLUMN_NAME", "ORDINAL", "PK_NAME"},
         {{"order_id", "1", "order_lines_pkey"}, {"line_no", "2", "order_lines_pkey"}}},
        {"foreign keys by referenced table", adSchemaForeignKeys, {none, s, "orders"}, fkColumns, theKey},
        {"foreign keys by referencing table", adSchemaForeignKeys, {none, none, none, none, s, "order_lines"},
         fkColumns, theKey},
        {"no foreign keys from orders", adSchemaForeignKeys, {none, none, none, none, s, "orders"}, fkColumns, {}},
        {"procedures", adSchemaProcedures, {none, s}, {"PROCEDURE_NAME", "PROCEDURE_TYPE"}, {{"order_count", "3"}}},
        {"procedure parameters", adSchemaProcedureParameters, {none, s, "order_count"},
         {"PARAMETER_NAME", "ORDINAL_POSITION", "PARAMETER_TYPE", "DATA_TYPE"},
         {{"p_customer", "1", "1", "202"}, {"p_count", "2", "3", "3"}, {"p_scale", "3", "2", "3"}}},
    };
    // The comparison does not stop the test, so one run reports every case that differs, each
    // under its own name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(schemaRows(c.kind, c.restrictions, c.columns), c.expected);
    }
    // This rowset describes the provider and not the fixture, so it takes no restriction and is
    // checked for one known entry instead of a full list.
    const auto literals = schemaRows(adSchemaDBInfoLiterals, {}, {"LiteralName", "LiteralValue"});
    EXPECT_TRUE(literals.contains(QStringList({"QUOTE", "\""})));
    // Here the first restriction is a data type, not a catalog. Limiting the list to 131 must keep
    // numeric and leave out the text row looked for below.
    const auto numerics = schemaRows(adSchemaProviderTypes, {Variant(131)}, {"TYPE_NAME", "IS_LONG"});
    EXPECT_TRUE(numerics.contains(QStringList({"numeric", "False"})));
    EXPECT_FALSE(numerics.contains(QStringList({"text", "False"})));
}

// Without a table named, the key, index and foreign-key rowsets come from one catalog query for
// all tables; each table's rows must be the ones the driver gives for that table alone.
TEST_F(OdbcPostgresTest, WholeSchemaKeyRowsetsEqualTheTablesOwnReads)
{
    // The two foreign keys of shipments differ in their delete and update actions and in when they
    // are checked, so a rowset that mixed up their rows would show it. The key of shipments spans
    // two columns that are not adjacent in the table. "Mixed Case" names no referenced columns,
    // which in PostgreSQL means the primary key of shipments, here ship_id and code. CLUSTER marks
    // one index as the clustered one.
    cn.execute(QStringLiteral(
                   "CREATE TABLE %1.shipments (ship_id int, order_id int, line_no int, code char(3),"
                   " weight numeric(8,2), CONSTRAINT shipments_pk PRIMARY KEY (ship_id, code),"
                   " CONSTRAINT shipments_line FOREIGN KEY (order_id, line_no) REFERENCES %1.order_lines"
                   " ON DELETE CASCADE ON UPDATE SET NULL DEFERRABLE INITIALLY DEFERRED,"
                   " CONSTRAINT shipments_order FOREIGN KEY (order_id) REFERENCES %1.orders ON DELETE RESTRICT"
                   " DEFERRABLE);"
                   "CREATE INDEX shipments_weight_desc ON %1.shipments (weight DESC, code);"
                   "CREATE INDEX shipments_lower_code ON %1.shipments (lower(code));"
                   "CREATE INDEX shipments_heavy ON %1.shipments (weight) WHERE weight > 100;"
                   "CREATE INDEX shipments_hash ON %1.shipments USING hash (code);"
                   "CLUSTER %1.shipments USING shipments_pk;"
                   "CREATE TABLE %1.\"Mixed Case\" (\"Key\" int PRIMARY KEY, ship_id int, code char(3),"
                   " FOREIGN KEY (ship_id, code) REFERENCES %1.shipments);")
                   .arg(schema));
    const Variant none;
    const Variant s(schema);
    // orderXlines has no key, index or foreign key, so it also covers a table that must contribute
    // nothing.
    const QStringList tables = {"orders", "order_lines", "orderXlines", "shipments", "Mixed Case"};
    // Each entry pairs the restrictions of the whole read with a function that builds those for
    // one table. The table name goes third for primary keys, fifth for indexes and sixth for
    // foreign keys, where it means the referencing table.
    expectWholeReadsEqualTableReads(
        cn, tables,
        {{"primary keys", adSchemaPrimaryKeys, {none, s}, [&](const QString &t) { return QList<Variant>{none, s, t}; }},
         {"indexes", adSchemaIndexes, {none, s}, [&](const QString &t) { return QList<Variant>{none, s, none, none, t}; }},
         {"foreign keys", adSchemaForeignKeys, {none, none, none, none, s},
          [&](const QString &t) { return QList<Variant>{none, none, none, none, s, t}; }}});
}

// The columns and indexes of a whole database are read from the catalog a batch of tables at a
// time, the columns described as the driver describes them; each table's rows must be the ones the
// driver gives for that table alone, for every kind of column: sizes, precisions, fractions,
// domains, arrays, enumerations, serial, identity and generated columns, dropped columns, views,
// quoted names, and the types the driver sizes in its own way (such a table is asked of the
// driver); and for unique, descending, expression, partial and hash indexes.
TEST_F(OdbcPostgresTest, WholeDatabaseColumnsAndIndexesEqualTheTablesOwnReads)
{
    // Order matters in this script: the enumeration and domains must exist before the table that
    // uses them, and small_identity borrows the sequence that the serial column s of "All Types"
    // creates. Columns lo1 and n draw defaults from a sequence they do not own. Dropping b leaves
    // a hole in the server's own column numbers, with a at 1, c at 3 and d at 4. QString::arg
    // replaces only a percent sign followed by a digit, so the "%_" in own_sizes%_'q survives as
    // part of the name.
    cn.execute(QStringLiteral(
                   "CREATE TYPE %1.mood AS ENUM ('calm', 'cross');"
                   "CREATE DOMAIN %1.code17 AS varchar(17) NOT NULL;"
                   "CREATE DOMAIN %1.amount AS numeric(9,3);"
                   "CREATE TABLE %1.\"All Types\" (s serial PRIMARY KEY, bs bigserial, ss smallserial, i2 smallint,"
                   " i4 integer NOT NULL DEFAULT 5, i8 bigint, idn int GENERATED ALWAYS AS IDENTITY,"
                   " idb bigint GENERATED BY DEFAULT AS IDENTITY, n numeric, n10 numeric(10,2), n38 numeric(38,0),"
                   " n5 numeric(5), r4 real, r8 double precision, m money, c1 char, c10 char(10), c255 char(255),"
                   " c300 char(300), bpc bpchar, vc varchar, vc40 varchar(40), v255 varchar(255), v256 varchar(256),"
                   " t text, nm name, qc \"char\", b boolean, by bytea, d date DEFAULT current_date, tm time,"
                   " tm0 time(0), tm3 time(3), ttz timetz, ts timestamp, ts0 timestamp(0), ts3 timestamp(3),"
                   " tstz timestamptz, tstz2 timestamptz(2), iv interval, u uuid, j json, jb jsonb, x xml,"
                   " inet1 inet, cidr1 cidr, mac macaddr, mac8 macaddr8, bit3 bit(3), bit300 bit(300), ai int[],"
                   " at text[] NOT NULL, e %1.mood, dv %1.code17, dn %1.amount, pt point, o oid, tsv tsvector,"
                   " rg int4range, g int GENERATED ALWAYS AS (i4 * 2) STORED,"
                   " gt text GENERATED ALWAYS AS (vc40 || 'x') STORED, lo1 int DEFAULT nextval('%1.\"All Types_s_seq\"'),"
                   " \"Mixed \"\"Quoted\"\" Col\" int, \"select\" int);"
                   "COMMENT ON COLUMN %1.\"All Types\".i2 IS 'a small number';"
                   "CREATE TABLE %1.\"dropped.col\" (a int, b text, c varchar(5) NOT NULL);"
                   "ALTER TABLE %1.\"dropped.col\" DROP COLUMN b;"
                   "ALTER TABLE %1.\"dropped.col\" ADD COLUMN d numeric(5,1);"
                   "CREATE TABLE %1.\"own_sizes%_'q\" (id int, span interval(2), ym interval year to month,"
                   " bits varbit(5));"
                   "CREATE TABLE %1.small_identity (id smallint GENERATED ALWAYS AS IDENTITY, n numeric(12)"
                   " NOT NULL DEFAULT nextval('%1.\"All Types_s_seq\"'));"
                   "CREATE TABLE %1.no_columns ();"
                   "CREATE VIEW %1.\"Type View\" AS SELECT s, vc40, n10, g, e FROM %1.\"All Types\";"
                   "CREATE UNIQUE INDEX \"All Types vc40\" ON %1.\"All Types\" (vc40);"
                   "CREATE INDEX all_types_desc ON %1.\"All Types\" (n10 DESC, c10);"
                   "CREATE INDEX all_types_lower ON %1.\"All Types\" (lower(t)) WHERE i2 > 0;"
                   "CREATE INDEX all_types_hash ON %1.\"All Types\" USING hash (u);"
                   "CREATE INDEX dropped_d ON %1.\"dropped.col\" (d, a);")
                   .arg(schema));
    // "back\slash" is left out: the driver reads it through a pattern that also matches
    // "backXslash" and numbers the columns of both tables as one.
    const QStringList tables = {"orders", "order_lines", "orderXlines", "backXslash", "order_totals",
                                "All Types", "dropped.col", "own_sizes%_'q", "small_identity", "no_columns",
                                "Type View"};
    // With no restriction at all the read covers the whole database, including system schemas and
    // whatever else is there, so the rows are narrowed afterwards to this schema and the listed
    // tables.
    Recordset whole = cn.openSchema(adSchemaColumns, {});
    // The column names are taken from the rowset itself, so every column it has takes part in the
    // comparison, including one added later.
    QStringList names;
    for (int i = 0; i < whole.fields().count(); ++i)
        names << whole.fields().item(i).name();
    QList<QStringList> wholeRows;
    for (const QStringList &row : rowsAsText(whole, names))
        if (row[names.indexOf("TABLE_SCHEMA")] == schema && tables.contains(row[names.indexOf("TABLE_NAME")]))
            wholeRows << row;
    // The two ways of reading may deliver rows in different orders. Both lists are sorted because
    // only their content has to agree.
    std::sort(wholeRows.begin(), wholeRows.end());
    QList<QStringList> perTable;
    for (const QString &t : tables)
        perTable += sortedRowsOfAllColumns(cn.openSchema(adSchemaColumns, {Variant(), Variant(schema), Variant(t)}));
    std::sort(perTable.begin(), perTable.end());
    // This must stop the test on a mismatch, since the loop below uses one index for both lists
    // and would run past the end of the shorter one.
    ASSERT_EQ(wholeRows.size(), perTable.size());
    // Comparing row by row as joined text makes a failure show the single differing row, with the
    // column names printed beside it.
    for (qsizetype i = 0; i < wholeRows.size(); ++i)
        EXPECT_EQ(wholeRows[i].join('|').toStdString(), perTable[i].join('|').toStdString())
            << names.join('|').toStdString();
    // The terms follow the order of the tables list: 4 columns for orders, 3 for order_lines, up
    // to 64 for "All Types", 3 for "dropped.col" once b is gone, 0 for no_columns and 5 for the
    // view. The fixed total catches columns missing from both reads, which comparing them with
    // each other cannot.
    EXPECT_EQ(wholeRows.size(), 4 + 3 + 1 + 1 + 2 + 64 + 3 + 4 + 2 + 0 + 5);

    // The same comparison for indexes. Tables without any index and the views add nothing to
    // either side.
    Recordset wholeIndexes = cn.openSchema(adSchemaIndexes, {});
    QStringList indexNames;
    for (int i = 0; i < wholeIndexes.fields().count(); ++i)
        indexNames << wholeIndexes.fields().item(i).name();
    QList<QStringList> wholeIndexRows;
    for (const QStringList &row : rowsAsText(wholeIndexes, indexNames))
        if (row[indexNames.indexOf("TABLE_SCHEMA")] == schema && tables.contains(row[indexNames.indexOf("TABLE_NAME")]))
            wholeIndexRows << row;
    QList<QStringList> perTableIndexes;
    // Every single-table read is turned into text with the column list of the whole read, so the
    // fields of both sides line up.
    for (const QString &t : tables)
        perTableIndexes += rowsAsText(cn.openSchema(adSchemaIndexes, {Variant(), Variant(schema), Variant(), Variant(), Variant(t)}),
                                      indexNames);
    // Both sides are sorted before being compared as whole lists. The 6 rows of "All Types" are
    // one each for the primary key, the vc40, the lower(t) and the hash index, and two for
    // all_types_desc with its two columns.
    std::sort(wholeIndexRows.begin(), wholeIndexRows.end());
    std::sort(perTableIndexes.begin(), perTableIndexes.end());
    // orders 3, order_lines 2, "All Types" 6 and "dropped.col" 2 index columns.
    EXPECT_EQ(wholeIndexRows.size(), 3 + 2 + 6 + 2);
    EXPECT_EQ(wholeIndexRows, perTableIndexes);
}

// A whole database's tables, views and routines are read from the catalog; the rows of each schema
// must be the ones the driver lists for that schema alone, and so must the keys, indexes and
// foreign keys read with those lists: two schemas, mixed-case, quoted and reserved names, dots in
// names, views, materialized views, partitioned and foreign tables, a name the driver might take
// for a system table's, a temporary table, and procedures and functions with overloads.
TEST_F(OdbcPostgresTest, WholeDatabaseTablesAndRoutinesEqualTheSchemasOwnReads)
{
    // The capitals and the dot mean this name works only inside double quotes. A reader that
    // folded it to lower case or split it at the dot would look for a schema that does not exist.
    const QString other = schema + QStringLiteral("_Other.Schema");
    // A foreign data wrapper belongs to the database and not to a schema, so dropping the test's
    // schema would leave it behind.
    const QString wrapper = schema + QStringLiteral("_fdw");
    // Declared before the script runs, so its destructor also cleans up when the script fails
    // halfway or an assertion leaves the test early. IF EXISTS lets it run whichever objects were
    // created. It finishes before TearDown, while the fixture's connection is still there to use.
    struct Cleanup
    {
        Connection &cn;
        QString other, wrapper;
        ~Cleanup()
        {
            cn.execute(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(other));
            cn.execute(QStringLiteral("DROP FOREIGN DATA WRAPPER IF EXISTS %1 CASCADE").arg(wrapper));
        }
    } cleanup{cn, other, wrapper};
    // Placeholder %2 is always written in quotes and %1 never, to suit the two schema names. The
    // primary key of measures includes taken because PostgreSQL requires the partition column in
    // it, and the index on measures is also created on its partition. order_count ends up with
    // three forms, counting the fixture's, and "Mixed Proc" is both a function and a procedure.
    // The semicolons inside the quoted body of touch belong to the body and do not end the
    // statement.
    cn.execute(QStringLiteral(
                   "CREATE SCHEMA \"%2\";"
                   "CREATE TABLE \"%2\".\"Mixed Case\" (\"Key\" int PRIMARY KEY, \"select\" text);"
                   "CREATE TABLE \"%2\".\"dot.name\" (id int PRIMARY KEY, k int REFERENCES \"%2\".\"Mixed Case\");"
                   "CREATE TABLE \"%2\".\"select\" (id int);"
                   "CREATE TABLE \"%2\".dd_things (id int PRIMARY KEY);"
                   "CREATE TABLE \"%2\".pg_like (id int);"
                   "CREATE VIEW \"%2\".\"Quoted \"\"View\"\"\" AS SELECT \"Key\" FROM \"%2\".\"Mixed Case\";"
                   "CREATE MATERIALIZED VIEW \"%2\".totals AS SELECT count(*) AS n FROM \"%2\".\"Mixed Case\";"
                   "CREATE TABLE %1.measures (id int, taken date, v numeric(12,4), PRIMARY KEY (id, taken))"
                   " PARTITION BY RANGE (taken);"
                   "CREATE TABLE %1.measures_2024 PARTITION OF %1.measures"
                   " FOR VALUES FROM ('2024-01-01') TO ('2025-01-01');"
                   "CREATE INDEX measures_v ON %1.measures (v);"
                   "CREATE FOREIGN DATA WRAPPER %3;"
                   "CREATE SERVER %3_server FOREIGN DATA WRAPPER %3;"
                   "CREATE FOREIGN TABLE %1.remote_rows (id int, label text) SERVER %3_server;"
                   "CREATE TEMPORARY TABLE scratch (id int PRIMARY KEY);"
                   "CREATE FUNCTION %1.order_count(p_customer varchar, p_since timestamp) RETURNS int"
                   " AS 'SELECT 1' LANGUAGE sql;"
                   "CREATE FUNCTION %1.order_count(p_id int) RETURNS int AS 'SELECT 2' LANGUAGE sql;"
                   "CREATE PROCEDURE %1.close_orders(p_before date) AS 'SELECT 1' LANGUAGE sql;"
                   "CREATE FUNCTION %1.touch() RETURNS trigger AS 'BEGIN RETURN NEW; END' LANGUAGE plpgsql;"
                   "CREATE AGGREGATE %1.total_of(int) (SFUNC = int4pl, STYPE = int);"
                   "CREATE FUNCTION \"%2\".\"Mixed Proc\"(\"In\" int, OUT \"Out\" text) AS $$SELECT 'x'::text$$"
                   " LANGUAGE sql;"
                   "CREATE PROCEDURE \"%2\".\"Mixed Proc\"(a text, b text) AS 'SELECT 1' LANGUAGE sql;"
                   "CREATE FUNCTION \"%2\".\"select\"() RETURNS SETOF int AS 'SELECT 1' LANGUAGE sql;")
                   .arg(schema, other, wrapper));
    // PostgreSQL puts temporary tables in a schema of the session's own whose name is not known
    // beforehand, so it is looked up. This works only after scratch has been created on this same
    // connection, since before that the session may have no such schema.
    Recordset temp;
    temp.open(QStringLiteral("SELECT nspname::varchar FROM pg_namespace WHERE oid = pg_my_temp_schema()"), cn);
    const QStringList schemas = {schema, other, temp.field("nspname").toString()};

    const Variant none;
    // Builds the restrictions for the rowsets that take the schema in second place. Foreign keys
    // and the list limited to a type need their own functions below.
    auto ofSchema = [&](const Variant &s) { return QList<Variant>{none, s}; };
    struct Read
    {
        const char *name;
        SchemaEnum kind;
        QList<Variant> whole;
        std::function<QList<Variant>(const Variant &)> ofSchema;
        // The column used to pick this test's schemas out of the whole read. It must name the same
        // side that ofSchema restricts: for foreign keys that is the referencing table's schema,
        // because the fifth restriction is the one filled in.
        const char *schemaColumn;
    };
    // The entry for tables of a type keeps its fourth restriction in both forms, so that a filter
    // on type alone is compared with the same filter inside a schema.
    const Read reads[] = {
        {"tables", adSchemaTables, {}, ofSchema, "TABLE_SCHEMA"},
        {"tables of a type", adSchemaTables, {none, none, none, Variant("TABLE")},
         [&](const Variant &s) { return QList<Variant>{none, s, none, Variant("TABLE")}; }, "TABLE_SCHEMA"},
        {"views", adSchemaViews, {}, ofSchema, "TABLE_SCHEMA"},
        {"procedures", adSchemaProcedures, {}, ofSchema, "PROCEDURE_SCHEMA"},
        {"primary keys", adSchemaPrimaryKeys, {}, ofSchema, "TABLE_SCHEMA"},
        {"indexes", adSchemaIndexes, {}, ofSchema, "TABLE_SCHEMA"},
        {"foreign keys", adSchemaForeignKeys, {},
         [&](const Variant &s) { return QList<Variant>{none, none, none, none, s}; }, "FK_TABLE_SCHEMA"},
    };
    for (const Read &read : reads) {
        SCOPED_TRACE(read.name);
        Recordset whole = cn.openSchema(read.kind, read.whole);
        QStringList names;
        for (int i = 0; i < whole.fields().count(); ++i)
            names << whole.fields().item(i).name();
        QList<QStringList> wholeRows;
        // The whole read also returns schemas the test does not own, so only rows of its three
        // schemas are kept.
        for (const QStringList &row : rowsAsText(whole, names))
            if (schemas.contains(row[names.indexOf(QLatin1String(read.schemaColumn))]))
                wholeRows << row;
        std::sort(wholeRows.begin(), wholeRows.end());
        // One read per schema, joined into a single list, has to give the same rows as the one
        // unrestricted read.
        QList<QStringList> perSchema;
        for (const QString &s : schemas)
            perSchema += sortedRowsOfAllColumns(cn.openSchema(read.kind, read.ofSchema(Variant(s))));
        std::sort(perSchema.begin(), perSchema.end());
        // Two empty lists would compare as equal, so this makes sure the comparison had something
        // to compare.
        EXPECT_FALSE(wholeRows.isEmpty());
        // The loop below uses one index for both lists, so a difference in length has to end the
        // test here.
        ASSERT_EQ(wholeRows.size(), perSchema.size());
        for (qsizetype i = 0; i < wholeRows.size(); ++i)
            EXPECT_EQ(wholeRows[i].join('|').toStdString(), perSchema[i].join('|').toStdString())
                << names.join('|').toStdString();
    }

    // What the lists hold, beside equalling the driver's.
    const QList<QStringList> tables = schemaRows(adSchemaTables, {none, Variant(other)}, {"TABLE_NAME", "TABLE_TYPE"});
    // The doubled quotes of the script stand for single ones in the stored name, so the rowset
    // must give Quoted "View" with one pair. The next check makes sure that dot.name stays one
    // table name and is not cut at the dot.
    EXPECT_TRUE(tables.contains(QStringList({"Quoted \"View\"", "VIEW"})));
    EXPECT_TRUE(tables.contains(QStringList({"dot.name", "TABLE"})));
    const QList<QStringList> procedures =
        schemaRows(adSchemaProcedures, {none, Variant(schema)}, {"PROCEDURE_NAME", "PROCEDURE_TYPE"});
    // A procedure is reported with type 2, while the fixture's function order_count has type 3.
    // The aggregate total_of must not appear among the functions.
    EXPECT_TRUE(procedures.contains(QStringList({"close_orders", "2"})));
    EXPECT_FALSE(procedures.contains(QStringList({"total_of", "3"})));
}

// Within a transaction the whole database's lists are read once and give one view of the catalog;
// a statement of the connection's own, and the end of the transaction, make them read afresh.
TEST_F(OdbcPostgresTest, WholeDatabaseListsInATransactionKeepOneViewUntilAStatementOrTheEnd)
{
    // Asks for the tables of the whole database without any restriction, as that is the list under
    // test, and only then picks out this schema. The names are sorted so that two readings can be
    // compared directly.
    auto tablesOfSchema = [&] {
        QStringList names;
        for (const QStringList &row : schemaRows(adSchemaTables, {}, {"TABLE_SCHEMA", "TABLE_NAME"}))
            if (row[0] == schema)
                names << row[1];
        names.sort();
        return names;
    };
    // The columns rowset has one row per column, so a table name is taken only the first time it
    // occurs.
    auto columnTablesOfSchema = [&] {
        QStringList names;
        for (const QStringList &row : schemaRows(adSchemaColumns, {}, {"TABLE_SCHEMA", "TABLE_NAME"}))
            if (row[0] == schema && !names.contains(row[1]))
                names << row[1];
        names.sort();
        return names;
    };
    // A second session, so that its CREATE TABLE is committed at once and independently of the
    // transaction open on cn.
    Connection other;
    other.open(QStringLiteral("Provider=MSDASQL;") + connectionString);

    cn.beginTrans();
    // The first read inside the transaction fixes the view that later reads must repeat. The two
    // assertions after it make sure the starting point is right, since the rest of the test would
    // prove nothing if the late table were already listed.
    const QStringList before = tablesOfSchema();
    ASSERT_TRUE(before.contains("orders"));
    ASSERT_FALSE(before.contains("Late Table"));
    // Another session adds a table: this transaction's lists stay as first read.
    other.execute(QStringLiteral("CREATE TABLE %1.\"Late Table\" (id int)").arg(schema));
    // The other session's table is already committed at this point, so an unchanged list shows
    // that it was not read again.
    EXPECT_EQ(tablesOfSchema(), before);
    // A statement of the connection's own reads them afresh: both tables show, with their columns.
    cn.execute(QStringLiteral("CREATE TABLE %1.\"Own.Table\" (\"Key\" int PRIMARY KEY)").arg(schema));
    // Both tables are expected now: "Own.Table" because a transaction sees its own uncommitted
    // changes, and "Late Table" because the new read picks up what the other session committed.
    QStringList expected = before;
    expected << "Late Table" << "Own.Table";
    // Sorting is needed because capitals sort before small letters here, which puts the two new
    // names ahead of backXslash and not at the end where they were appended.
    expected.sort();
    EXPECT_EQ(tablesOfSchema(), expected);
    EXPECT_TRUE(columnTablesOfSchema().contains("Own.Table"));
    EXPECT_TRUE(columnTablesOfSchema().contains("Late Table"));
    // PostgreSQL can undo a CREATE TABLE, so "Own.Table" disappears with the rollback. "Late
    // Table" stays, as the other session committed it, and goes when TearDown drops the schema.
    cn.rollbackTrans();

    // After the transaction the lists are read as they are now.
    expected.removeAll("Own.Table");
    EXPECT_EQ(tablesOfSchema(), expected);
    other.close();
}

// The checks use the field descriptions alone, so the query needs no rows: orders is empty here.
TEST_F(OdbcPostgresTest, ResultFieldsCarryTheDriversDescription)
{
    Recordset rs;
    // The alias o and the computed column one are there on purpose. The base table must be
    // reported as orders and not as o, and a computed value belongs to no table, so it is neither
    // a key nor filled by the database.
    rs.open(QStringLiteral("SELECT o.*, 1 AS one FROM %1.orders o").arg(schema), cn);
    struct Case
    {
        const char *field;
        DataTypeEnum type;
        qint64 size;
        int precision, scale;
        bool autoIncrement, key;
    };
    // Precision and scale read 255 where the type has none, as for customer and placed, while
    // total gives its declared 10 and 2. The size of customer counts characters, but the size of
    // total is 19 and does not follow its ten digits.
    const Case cases[] = {
        {"order_id", adInteger, 4, 10, 255, true, true},
        {"customer", adVarWChar, 40, 255, 255, false, false},
        {"placed", adDBTimeStamp, 16, 255, 255, false, false},
        {"total", adNumeric, 19, 10, 2, false, false},
        {"one", adInteger, 4, 10, 255, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const Field f = rs.fields().item(QString::fromLatin1(c.field));
        EXPECT_EQ(f.type(), c.type);
        EXPECT_EQ(f.definedSize(), c.size);
        EXPECT_EQ(f.precision(), c.precision);
        EXPECT_EQ(f.numericScale(), c.scale);
        EXPECT_EQ(f.property(QStringLiteral("ISAUTOINCREMENT")).toBool(), c.autoIncrement);
        EXPECT_EQ(f.property(QStringLiteral("KEYCOLUMN")).toBool(), c.key);
    }
    EXPECT_EQ(rs.fields().item(QStringLiteral("customer")).property(QStringLiteral("BASETABLENAME")).toString(),
              QStringLiteral("orders"));
    // The attributes are a set of bits, so only the nullable one is tested: clear for customer,
    // declared NOT NULL, and set for placed.
    EXPECT_EQ(rs.fields().item(QStringLiteral("customer")).attributes() & adFldIsNullable, 0);
    EXPECT_NE(rs.fields().item(QStringLiteral("placed")).attributes() & adFldIsNullable, 0);
}

// Takes one row through insert, change and delete using recordsets only, and reads it back through
// new recordsets so that the checks see stored values and not those the writing recordset still
// holds.
TEST_F(OdbcPostgresTest, RowsRoundTripThroughARecordset)
{
    const QString table = schema + QStringLiteral(".orders");
    Recordset rs;
    // The optimistic lock makes the recordset one that can be written to, which addNew and update
    // need.
    rs.open(QStringLiteral("SELECT * FROM ") + table, cn, adOpenKeyset, adLockOptimistic);
    rs.addNew();
    // The quote and the semicolon must arrive as plain data. If the value were pasted unescaped
    // into the INSERT, the quote would end the string early.
    rs.setField("customer", Variant("O'Brien; DROP TABLE x"));
    rs.setField("placed", Variant::date(QDateTime(QDate(2024, 3, 1), QTime(9, 30))));
    rs.setField("total", Variant(12.5));
    rs.update();
    // The test never sets order_id, so the value must have come back from the database after the
    // insert. It is 1 because the sequence is new with this test's schema.
    EXPECT_EQ(rs.field("order_id").toLong(), 1); // the serial key read back

    Recordset again;
    // Opened by table name alone, where the first recordset was given a SELECT, so both ways of
    // naming the source are covered.
    again.open(table, cn, adOpenKeyset, adLockOptimistic);
    // Ends the test unless there is exactly one row, since everything below reads, changes and
    // deletes the current row.
    ASSERT_EQ(again.recordCount(), 1);
    EXPECT_EQ(again.field("customer").toString(), QStringLiteral("O'Brien; DROP TABLE x"));
    EXPECT_EQ(again.field("placed").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    EXPECT_DOUBLE_EQ(again.field("total").toDouble(), 12.5);
    again.setField("total", Variant(20));
    again.update();
    Recordset check;
    check.open(QStringLiteral("SELECT total FROM ") + table, cn);
    EXPECT_DOUBLE_EQ(check.field("total").toDouble(), 20.0);
    again.deleteRecord();
    Recordset empty;
    empty.open(QStringLiteral("SELECT count(*) AS n FROM ") + table, cn);
    EXPECT_EQ(empty.field("n").toLong(), 0);
}

// Decimals keep every digit the database holds (up to a Decimal's 28, a longer one as its text),
// a bigint beyond a double's exact range and money (which the driver calls a float) stay whole, and a row written back with the values it
// was read with stores them unchanged, as the driver itself reads them.
TEST_F(OdbcPostgresTest, ExactNumbersReadAndWriteBackEveryDigit)
{
    // The values sit at the limits. Number 9007199254740993 is 2 to the power 53 plus 1, which a
    // double would round to ...992. The first wide value uses exactly 28 digits and the first huge
    // one 36. The other extremes are the smallest bigint and the largest money amount.
    cn.execute(QStringLiteral("CREATE TABLE %1.exact (id int primary key, fixed numeric(18,6), wide numeric(28,10),"
                              " huge numeric, big bigint, small numeric(8,2), cash money);"
                              "INSERT INTO %1.exact VALUES (1, 123456789012.123456, 123456789012345678.9012345678,"
                              " 12345678901234567890123456789012345.5, 9007199254740993, 0.10, 92233720368547758.07),"
                              " (2, -0.000001, -0.0000000001, 1e-5, -9223372036854775808, NULL, -1234.5)")
                   .arg(schema));
    // The casts make the server write the numbers out as text, so this reading does not depend on
    // how the driver or the data layer represents a number.
    const QString raw = QStringLiteral("SELECT id, fixed::text, wide::text, huge::text, big::text, small::text, cash::text FROM %1.exact"
                                       " ORDER BY id").arg(schema);
    const QStringList stored = rawOdbcRows(connectionString, raw);
    // Checks the starting point before anything is written back. The text of a money value follows
    // the server's currency setting, and the expected rows assume dollars with commas between
    // thousands.
    ASSERT_EQ(stored, QStringList({"1|123456789012.123456|123456789012345678.9012345678|12345678901234567890123456789012345.5"
                                   "|9007199254740993|0.10|$92,233,720,368,547,758.07",
                                   "2|-0.000001|-0.0000000001|0.00001|-9223372036854775808|<null>|-$1,234.50"}));
    Recordset rs;
    rs.open(QStringLiteral("SELECT * FROM %1.exact ORDER BY id").arg(schema), cn, adOpenKeyset, adLockOptimistic);
    const QStringList columns = {"fixed", "wide", "huge", "big", "small", "cash"};
    // A value read as a Decimal prints without its trailing zero, so the stored 0.10 shows as 0.1,
    // and the null in the second row as "~".
    EXPECT_EQ(rowsAsText(rs, columns),
              (QList<QStringList>{{"123456789012.123456", "123456789012345678.9012345678",
                                   "12345678901234567890123456789012345.5", "9007199254740993", "0.1", "92233720368547758.07"},
                                  {"-0.000001", "-0.0000000001", "0.00001", "-9223372036854775808", "~", "-1234.5"}}));
    // Turning the rows into text has moved through the whole recordset, so it must go back to the
    // first row before single values are looked at.
    rs.moveFirst();
    EXPECT_EQ(rs.field("fixed").type(), Variant::Decimal);
    EXPECT_EQ(rs.field("huge").type(), Variant::String) << "more digits than a Decimal holds";
    EXPECT_EQ(rs.field("big").type(), Variant::LongLong);
    // Every column is set to the value just read from it, the null included, and each row is saved
    // before moving on. Any rounding on the way in or out would change what is stored.
    for (; !rs.eof(); rs.moveNext()) {
        for (const QString &column : columns)
            rs.setField(column, rs.field(column));
        rs.update();
    }
    // Repeats the server's own text reading and compares it with the one taken before the write. A
    // bigint that had passed through a double would now end in 2 instead of 3.
    EXPECT_EQ(rawOdbcRows(connectionString, raw), stored);
}

// The driver gives a length of its own to character columns whose length the database does not
// limit; the columns rowset gives them none, and keeps the length of those it does limit.
TEST_F(OdbcPostgresTest, ColumnsWithoutALimitHaveNoLength)
{
    cn.execute(QStringLiteral("CREATE TYPE %1.mood AS ENUM ('calm', 'cross');"
                              "CREATE TABLE %1.kinds (id int, doc json, docb jsonb, tags text[], mood %1.mood,"
                              " free varchar, words tsvector, short varchar(10), fixed char(3), long255 varchar(255))")
                   .arg(schema));
    QStringList lengths;
    Recordset columns = cn.openSchema(adSchemaColumns, {Variant(), Variant(schema), Variant("kinds")});
    for (; !columns.eof(); columns.moveNext()) {
        // The length has to be tested for null before it is turned into text, since a missing
        // length is the very thing this test looks for.
        const Variant length = columns.field(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
        lengths << columns.field(QStringLiteral("COLUMN_NAME")).toString() + QLatin1Char('=')
                       + (length.isNull() ? QStringLiteral("~") : length.toString());
    }
    std::sort(lengths.begin(), lengths.end());
    // Only fixed, short and long255 declare a length and keep it. The column long255 matters most:
    // 255 is also the size the driver gives to an unlimited varchar, so dropping the length
    // wherever it reads 255 would satisfy free but fail here.
    EXPECT_EQ(lengths, QStringList({"doc=~", "docb=~", "fixed=3", "free=~", "id=~", "long255=255", "mood=~",
                                    "short=10", "tags=~", "words=~"}));
}

// Covers the count of changed rows, a command run twice with different values, and a procedure
// call whose results come back through its parameters.
TEST_F(OdbcPostgresTest, CommandsBindParametersAndCallProcedures)
{
    cn.execute(QStringLiteral("INSERT INTO %1.orders (customer) VALUES ('Ann'), ('Ann'), ('Bob')").arg(schema));
    // Execute returns the number of rows the statement changed. Matching none gives 0 and is not
    // an error, as the next line checks.
    EXPECT_EQ(cn.execute(QStringLiteral("UPDATE %1.orders SET total = 1 WHERE customer = 'Ann'").arg(schema)), 2);
    EXPECT_EQ(cn.execute(QStringLiteral("UPDATE %1.orders SET total = 1 WHERE customer = 'Nobody'").arg(schema)), 0);

    Command select;
    select.setActiveConnection(cn);
    select.setCommandText(QStringLiteral("SELECT count(*) AS n FROM %1.orders WHERE customer = ?").arg(schema));
    // The value must be compared as data, and no customer has that name, so the count is 0. Pasted
    // into the text of the statement it would make the condition true for every row and count 3.
    select.appendParameter(Parameter(QStringLiteral("customer"), adVarWChar, adParamInput, 40, Variant("Ann' OR '1'='1")));
    EXPECT_EQ(select.execute().field("n").toLong(), 0);
    // The same command runs again with only its parameter's value replaced, and must not keep the
    // earlier one.
    select.parameter(QStringLiteral("customer")).setValue(Variant("Ann"));
    EXPECT_EQ(select.execute().field("n").toLong(), 2);

    Command call;
    call.setActiveConnection(cn);
    // For a stored procedure the text is just its name, here with the schema in front, and the
    // call is built from that name and the parameters.
    call.setCommandText(schema + QStringLiteral(".order_count"));
    call.setCommandType(adCmdStoredProc);
    // The parameters are added in the order the function declares them: customer, count, scale.
    // The output one is given no value, while the in-out one has to start with one.
    call.appendParameter(Parameter(QStringLiteral("p_customer"), adVarWChar, adParamInput, 40, Variant("Ann")));
    call.appendParameter(Parameter(QStringLiteral("p_count"), adInteger, adParamOutput));
    call.appendParameter(Parameter(QStringLiteral("p_scale"), adInteger, adParamInputOutput, 0, Variant(3)));
    call.execute();
    // Ann has 2 orders and the scale passed in is 3, so p_count comes back as 2 * 3 = 6, and
    // p_scale returns as the 3 it was given.
    EXPECT_EQ(call.parameter(QStringLiteral("p_count")).value().toLong(), 6);
    EXPECT_EQ(call.parameter(QStringLiteral("p_scale")).value().toLong(), 3);
}

// The same insert is rolled back once and committed once, so the count goes from 0 to 1 and not to
// 2.
TEST_F(OdbcPostgresTest, TransactionsCommitAndRollBack)
{
    const QString count = QStringLiteral("SELECT count(*) AS n FROM %1.orders").arg(schema);
    // Opens a new recordset on each call, so the count is read again and not taken from an earlier
    // result.
    auto rowsNow = [&] {
        Recordset rs;
        rs.open(count, cn);
        return rs.field("n").toLong();
    };
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO %1.orders (customer) VALUES ('a')").arg(schema));
    // A second beginTrans while one is open must fail with a message. It must also leave the first
    // transaction in place, because the rollback that follows still has to undo the insert.
    EXPECT_NE(failure([&] { cn.beginTrans(); }), QString());
    cn.rollbackTrans();
    EXPECT_EQ(rowsNow(), 0);
    cn.beginTrans();
    cn.execute(QStringLiteral("INSERT INTO %1.orders (customer) VALUES ('a')").arg(schema));
    cn.commitTrans();
    EXPECT_EQ(rowsNow(), 1);
}

// Three cases fail while connecting and two while a statement runs. All go through the same steps
// and must end with a recognisable part of the message.
TEST_F(OdbcPostgresTest, FailuresEndWithTheDriversMessageWithinTheTimeout)
{
    // Takes the text after "Port=" up to the next semicolon, so a string holding Port=5433; gives
    // 5433. The unknown user case needs the real port, as it has to reach the server to be turned
    // away by it.
    QString port = connectionString.section(QStringLiteral("Port="), 1).section(QLatin1Char(';'), 0, 0);
    struct Case
    {
        const char *name;
        QString connection;
        // Left empty where opening the connection should already fail, because the statement is
        // then never reached.
        QString statement;
        QString message;
    };
    const QString server = QStringLiteral("Driver={PostgreSQL Unicode};Server=127.0.0.1;Database=kavotest;");
    // The codes in square brackets are SQLSTATE values: 08001 when no connection can be made, and
    // 57P01 when the server process is ended on command. In that case the query sleeps for 0.2
    // seconds and then ends its own server process, well inside the limit of one second. The query
    // that sleeps for 30 seconds must be stopped by that limit.
    const Case cases[] = {
        {"unknown user", server + QStringLiteral("Port=%1;Uid=nosuchuser;Pwd=x;").arg(port), QString(),
         QStringLiteral("nosuchuser")},
        {"unknown driver", QStringLiteral("Driver={No Such Driver};Server=127.0.0.1;"), QString(),
         QStringLiteral("No Such Driver")},
        {"unreachable server", server + QStringLiteral("Port=1;Uid=kavo;"), QString(), QStringLiteral("[08001]")},
        {"server process stopped during a query", connectionString,
         QStringLiteral("SELECT pg_sleep(0.2), pg_terminate_backend(pg_backend_pid())"), QStringLiteral("[57P01]")},
        {"query longer than the time limit", connectionString, QStringLiteral("SELECT pg_sleep(30)"),
         QStringLiteral("The program stopped the statement after it had run for 1 second")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        // A new connection for every case, because one whose server process was ended is of no use
        // to the next.
        Connection other;
        // Has to be set before the connection is opened, since it limits the opening itself.
        other.setConnectionTimeout(3);
        // Opening and querying share one body, so whichever fails first supplies the message. The
        // limit of one second is set before the query starts and so applies to it.
        const QString message = failure([&] {
            other.open(c.connection);
            other.setCommandTimeout(1);
            Recordset rs;
            rs.open(c.statement, other);
        });
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        // The bound of 20 seconds is generous for a slow machine but shorter than the 30 second
        // sleep, so a query left to run to its end fails here.
        EXPECT_LT(clock.elapsed(), 20000);
    }
}

// Needs no PostgreSQL server and so stands outside the fixture, where it is not skipped with the
// others. It does expect an ODBC driver registered as SQLite3, and prints the names it found when
// that one is absent.
TEST(OdbcDriversTest, InstalledDriversAreListed)
{
    QStringList names;
    for (const OdbcDriver &d : odbcDrivers())
        names << d.name;
    EXPECT_TRUE(names.contains(QStringLiteral("SQLite3"))) << names.join(QLatin1Char(',')).toStdString();
    // A machine may have no data sources, and then there is nothing to check. Each one that is
    // listed must have a name.
    for (const OdbcDataSource &s : odbcDataSources())
        EXPECT_FALSE(s.name.isEmpty());
}

// The database fills an identity or serial column of every integer width (the driver marks none of
// two bytes): the columns rowset says so for the table alone and for the whole database, so that
// such a column is never asked of the user; a column merely defaulted from a sequence is not.
TEST_F(OdbcPostgresTest, IdentityAndSerialColumnsOfEveryWidthAreFilledByTheDatabase)
{
    // The default of loose uses the sequence that ss creates, so ss has to be declared in the same
    // table. Since loose does not own that sequence it counts as merely defaulted, like plain,
    // which has no default at all.
    cn.execute(QStringLiteral("CREATE TABLE %1.filled (si smallint GENERATED ALWAYS AS IDENTITY,"
                              " ss smallserial, i int GENERATED BY DEFAULT AS IDENTITY, b bigserial,"
                              " plain smallint, loose smallint DEFAULT nextval('%1.filled_ss_seq'))")
                   .arg(schema));
    const QStringList expected{"si|true", "ss|true", "i|true", "b|true", "plain|false", "loose|false"};
    // Turns a columns rowset into one entry per column of the table filled. The filter on schema
    // and table is needed for the two wider reads, which return other tables as well.
    const auto filled = [this](Recordset rs) {
        // Keyed by column position, so the entries come out in declaration order whatever order
        // the rows arrive in, and can be compared with the expected list directly.
        QMap<int, QString> byPosition;
        for (; !rs.eof(); rs.moveNext())
            if (rs.field("TABLE_SCHEMA").toString() == schema && rs.field("TABLE_NAME").toString() == QLatin1String("filled"))
                byPosition.insert(int(rs.field("ORDINAL_POSITION").toLong()),
                                  rs.field("COLUMN_NAME").toString()
                                      + QLatin1String((rs.field("COLUMN_FLAGS").toLong() & adFldUpdatable) ? "|false" : "|true"));
        return QStringList(byPosition.values());
    };
    // The same answer is required from three widths of read: the one table, its whole schema and
    // the whole database.
    EXPECT_EQ(filled(cn.openSchema(adSchemaColumns, {Variant(), Variant(schema), Variant("filled")})), expected);
    EXPECT_EQ(filled(cn.openSchema(adSchemaColumns, {Variant(), Variant(schema)})), expected);
    EXPECT_EQ(filled(cn.openSchema(adSchemaColumns, {})), expected);
}
