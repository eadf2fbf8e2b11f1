// Schema rowsets of the SQLite provider on a fixture with every kind of object they describe.
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include "tests/platform/ado/AdoTestHelpers.h"
#include "tests/platform/ado/SqliteFixture.h"

using namespace ado;

namespace {

// Each test gets its own database built from these statements, asks the connection for a schema
// rowset and compares the chosen columns, as text, with exact rows in exact order. A "~" in the
// expected rows stands where the provider has nothing to tell, such as the catalog of a table.
// Some tests first change the schema through the same connection, so that answers given earlier
// must give way to new ones. The objects are chosen to differ in one respect at a time: a single
// and a compound key, a table without a key, and two tables whose names share a beginning.
const char *const schemaFixture =
    "CREATE TABLE customer (customer_id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL COLLATE NOCASE,"
    " code CHAR(4), active BOOLEAN DEFAULT 1, joined DATETIME, balance NUMERIC(10,2), rating DOUBLE,"
    " small SMALLINT, notes TEXT, photo BLOB, uid GUID, price CURRENCY);"
    "CREATE UNIQUE INDEX ux_customer_code ON customer (code);"
    "CREATE TABLE order_line (order_id INTEGER NOT NULL, line_no INTEGER NOT NULL,"
    " customer_id INTEGER REFERENCES customer (customer_id) ON DELETE CASCADE, qty SMALLINT,"
    " PRIMARY KEY (order_id, line_no));"
    "CREATE TABLE order_lines_x (id INTEGER);"
    "CREATE VIEW v_customer AS SELECT customer_id, name FROM customer;";



} // namespace

// Joins the temporary database of the base class with one open connection that a whole test
// shares. Sharing it matters to the tests that change the schema: what the provider remembers
// belongs to a connection already in use, and a new one for each question would not put it to the
// test.
class SqliteSchemaTest : public SqliteFixture
{
protected:
    // Runs before each test on a folder of its own, so tables added by one test are not seen by
    // another.
    void SetUp() override { cn = open(QString::fromLatin1(schemaFixture)); }
    // Restrictions count by position and differ in meaning between kinds, while columns are picked
    // by name in the order given. A test therefore lists just what it checks, and further columns
    // in the rowset do not disturb it.
    QList<QStringList> schema(SchemaEnum kind, const QList<Variant> &restrictions, const QStringList &columns)
    {
        return rowsAsText(cn.openSchema(kind, restrictions), columns);
    }
    // As a member of the derived class it is destroyed before the base's temporary folder, so this
    // handle on the file is gone when the folder is removed.
    Connection cn;
};

TEST_F(SqliteSchemaTest, RowsetsAndRestrictions)
{
    // An empty value leaves its position unrestricted. It is needed to reach a later one: {none,
    // none, "ORDER_LINE"} restricts the third position, the table name, and nothing before it.
    const Variant none;
    struct Case
    {
        const char *name;
        SchemaEnum kind;
        QList<Variant> restrictions;
        QStringList columns;
        QList<QStringList> expected;
    };
    const QStringList tableColumns = {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
    const QStringList fkColumns = {"PK_TABLE_NAME", "PK_COLUMN_NAME", "FK_TABLE_NAME", "FK_COLUMN_NAME",
                                   "ORDINAL", "DELETE_RULE", "UPDATE_RULE", "PK_NAME", "FK_NAME"};
    // The one foreign key of the fixture, expected alike from either end: the third restriction
    // names the referenced table, the sixth the referencing one. The fixture gives the key no
    // name, so FK_order_line_customer is put together from the two tables. Only ON DELETE is
    // declared, which leaves the update rule at SQLite's default, NO ACTION.
    const QList<QStringList> theKey = {
        {"customer", "customer_id", "order_line", "customer_id", "1", "CASCADE", "NO ACTION", "PrimaryKey",
         "FK_order_line_customer"}};
    const QStringList indexColumns = {"TABLE_NAME", "INDEX_NAME", "PRIMARY_KEY", "UNIQUE", "CLUSTERED",
                                      "ORDINAL_POSITION", "COLUMN_NAME"};
    // Index rows show how a key is stored. customer_id is an INTEGER PRIMARY KEY, hence the rowid
    // the table is ordered by, and counts as clustered; the compound key of order_line is an index
    // beside the table and does not. For "ORDER_LINE" the answer is order_line alone, so names
    // match in any case but as a whole, without order_lines_x. Where there is nothing to list, as
    // with procedures, an empty rowset is expected and not an error.
    const Case cases[] = {
        {"views", adSchemaViews, {}, {"TABLE_NAME", "VIEW_DEFINITION"},
         {{"v_customer", "CREATE VIEW v_customer AS SELECT customer_id, name FROM customer"}}},
        {"all tables", adSchemaTables, {}, tableColumns,
         {{"~", "~", "sqlite_schema", "SYSTEM TABLE"},
          {"~", "~", "customer", "TABLE"},
          {"~", "~", "order_line", "TABLE"},
          {"~", "~", "order_lines_x", "TABLE"},
          {"~", "~", "v_customer", "VIEW"}}},
        {"views only", adSchemaTables, {none, none, none, "VIEW"}, {"TABLE_NAME"}, {{"v_customer"}}},
        {"a table by name in any case", adSchemaTables, {none, none, "ORDER_LINE"}, {"TABLE_NAME"}, {{"order_line"}}},
        {"a catalog that is not there", adSchemaTables, {"other"}, {"TABLE_NAME"}, {}},
        {"columns of a view", adSchemaColumns, {none, none, "v_customer"},
         {"TABLE_NAME", "COLUMN_NAME", "ORDINAL_POSITION", "DATA_TYPE"},
         {{"v_customer", "customer_id", "1", "3"}, {"v_customer", "name", "2", "202"}}},
        {"one column", adSchemaColumns, {none, none, "order_line", "qty"}, {"COLUMN_NAME", "DATA_TYPE"},
         {{"qty", "2"}}},
        {"indexes of a table", adSchemaIndexes, {none, none, none, none, "customer"}, indexColumns,
         {{"customer", "PrimaryKey", "True", "True", "True", "1", "customer_id"},
          {"customer", "ux_customer_code", "False", "True", "False", "1", "code"}}},
        {"a compound key's index", adSchemaIndexes, {none, none, "PrimaryKey", none, "order_line"}, indexColumns,
         {{"order_line", "PrimaryKey", "True", "True", "False", "1", "order_id"},
          {"order_line", "PrimaryKey", "True", "True", "False", "2", "line_no"}}},
        {"primary keys", adSchemaPrimaryKeys, {none, none, "order_line"}, {"TABLE_NAME", "COLUMN_NAME", "ORDINAL", "PK_NAME"},
         {{"order_line", "order_id", "1", "PrimaryKey"}, {"order_line", "line_no", "2", "PrimaryKey"}}},
        {"no primary key", adSchemaPrimaryKeys, {none, none, "order_lines_x"}, {"COLUMN_NAME"}, {}},
        {"foreign keys by referenced table", adSchemaForeignKeys, {none, none, "customer"}, fkColumns, theKey},
        {"foreign keys by referenced table in another case", adSchemaForeignKeys, {none, none, "CUSTOMER"},
         fkColumns, theKey},
        {"foreign keys by referencing table", adSchemaForeignKeys, {none, none, none, none, none, "order_line"},
         fkColumns, theKey},
        {"foreign keys of a table that refers to none", adSchemaForeignKeys,
         {none, none, none, none, none, "customer"}, fkColumns, {}},
        {"procedures", adSchemaProcedures, {}, {"PROCEDURE_NAME"}, {}},
        {"procedure parameters", adSchemaProcedureParameters, {}, {"PARAMETER_NAME", "PARAMETER_TYPE"}, {}},
        {"literals", adSchemaDBInfoLiterals, {}, {"LiteralName", "LiteralValue"},
         {{"LIKE_PERCENT", "%"}, {"LIKE_UNDERSCORE", "_"}, {"QUOTE", "\""}, {"QUOTE_PREFIX", "\""},
          {"SCHEMA_SEPARATOR", "."}, {"QUOTE_SUFFIX", "\""}}},
        {"types of one code, best first", adSchemaProviderTypes, {Variant(202)},
         {"TYPE_NAME", "IS_LONG", "BEST_MATCH", "CREATE_PARAMS"}, {{"VARCHAR", "False", "True", "max length"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(schema(c.kind, c.restrictions, c.columns), c.expected);
    }
}

// What the provider remembers of the schema (the table list, which tables have no rowid) follows
// each change of the schema.
TEST_F(SqliteSchemaTest, RowsetsFollowSchemaChanges)
{
    const Variant none;
    const QStringList indexColumns = {"INDEX_NAME", "PRIMARY_KEY", "CLUSTERED", "COLUMN_NAME"};
    // Asked before the table exists, so that an answer without Stock has already been given when
    // the table is created. An outdated table list would then show in the next question.
    ASSERT_EQ(schema(adSchemaTables, {none, none, "Stock"}, {"TABLE_NAME"}), QList<QStringList>());
    ASSERT_EQ(schema(adSchemaColumns, {none, none, "CUSTOMER", "code"}, {"TABLE_NAME", "COLUMN_NAME"}),
              QList<QStringList>({{"customer", "code"}}));

    // WITHOUT ROWID makes the key the table's own storage, which is why its index is expected as
    // clustered.
    cn.execute(QStringLiteral("CREATE TABLE Stock (sku TEXT PRIMARY KEY, qty INTEGER) WITHOUT ROWID"));
    EXPECT_EQ(schema(adSchemaTables, {none, none, "stock"}, {"TABLE_NAME", "TABLE_TYPE"}),
              QList<QStringList>({{"Stock", "TABLE"}}));
    EXPECT_EQ(schema(adSchemaIndexes, {none, none, none, none, "Stock"}, indexColumns),
              QList<QStringList>({{"PrimaryKey", "True", "True", "sku"}}));

    // The name and the columns stay the same and only the storage changes: with a rowid, the TEXT
    // key becomes a separate index and CLUSTERED turns to False. Both statements go in one call,
    // so no rowset is asked for while the table is missing.
    cn.execute(QStringLiteral("DROP TABLE Stock; CREATE TABLE Stock (sku TEXT PRIMARY KEY, qty INTEGER)"));
    EXPECT_EQ(schema(adSchemaIndexes, {none, none, none, none, "Stock"}, indexColumns),
              QList<QStringList>({{"PrimaryKey", "True", "False", "sku"}}));
    cn.execute(QStringLiteral("DROP TABLE Stock"));
    EXPECT_EQ(schema(adSchemaTables, {none, none, "Stock"}, {"TABLE_NAME"}), QList<QStringList>());
}

// The flags add up from the bits listed below: 116 is 0x74, writable, fixed and nullable, as for
// CHAR(4); 228 is 0xE4, where long replaces fixed, as for TEXT and BLOB; 4 is the NOT NULL
// VARCHAR, only writable. customer_id is not nullable although its declaration does not say so,
// because a rowid key never holds null.
TEST_F(SqliteSchemaTest, ColumnsDescribeEveryDeclaredTypeClass)
{
    const Variant none;
    const QStringList columns = {"COLUMN_NAME", "ORDINAL_POSITION", "DATA_TYPE", "COLUMN_FLAGS", "IS_NULLABLE",
                                 "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION", "NUMERIC_SCALE",
                                 "DATETIME_PRECISION", "COLUMN_HASDEFAULT", "COLUMN_DEFAULT", "COLLATION_NAME"};
    // Flags: 0x4 writable, 0x10 fixed, 0x20|0x40 nullable, 0x80 long; the rowid key alone is just 0x10.
    const QList<QStringList> expected = {
        {"customer_id", "1", "3", "16", "False", "~", "10", "~", "~", "False", "~", "BINARY"},
        {"name", "2", "202", "4", "False", "40", "~", "~", "~", "False", "~", "NOCASE"},
        {"code", "3", "130", "116", "True", "4", "~", "~", "~", "False", "~", "BINARY"},
        {"active", "4", "11", "116", "True", "~", "~", "~", "~", "True", "1", "BINARY"},
        {"joined", "5", "7", "116", "True", "~", "~", "~", "0", "False", "~", "BINARY"},
        {"balance", "6", "131", "116", "True", "~", "10", "2", "~", "False", "~", "BINARY"},
        {"rating", "7", "5", "116", "True", "~", "15", "~", "~", "False", "~", "BINARY"},
        {"small", "8", "2", "116", "True", "~", "5", "~", "~", "False", "~", "BINARY"},
        {"notes", "9", "203", "228", "True", "1073741823", "~", "~", "~", "False", "~", "BINARY"},
        {"photo", "10", "205", "228", "True", "1073741823", "~", "~", "~", "False", "~", "BINARY"},
        {"uid", "11", "72", "116", "True", "~", "~", "~", "~", "False", "~", "BINARY"},
        {"price", "12", "6", "116", "True", "~", "19", "~", "~", "False", "~", "BINARY"},
    };
    EXPECT_EQ(schema(adSchemaColumns, {none, none, "customer"}, columns), expected);
}

// Declared types are read in SQLite's own order of its affinity rules: a name that holds
// "INT" is a whole number, then one that holds "CHAR", "CLOB" or "TEXT" is text, before binary.
TEST_F(SqliteSchemaTest, DeclaredTypesFollowSqlitesAffinityOrder)
{
    // Columns d and e each fit two rules. CHARINT holds both "CHAR" and "INT" and is a whole
    // number, 3, since "INT" is tried first; FLOATING TEXT is text, 203, since "TEXT" is tried
    // before the floating-point names. In a and b the word TEXT wins over BLOB, whichever comes
    // first.
    cn.execute("CREATE TABLE affinity (a BLOB SUB_TYPE TEXT, b TEXT BLOB, c BLOB, d CHARINT, e FLOATING TEXT)");
    const auto described = schema(adSchemaColumns, {Variant(), Variant(), "affinity"}, {"COLUMN_NAME", "DATA_TYPE"});
    const QList<QStringList> expected = {{"a", "203"}, {"b", "203"}, {"c", "205"}, {"d", "3"}, {"e", "203"}};
    EXPECT_EQ(described, expected);
}

TEST_F(SqliteSchemaTest, ColumnsOfEachTableAreContiguousAndInOrder)
{
    const auto all = schema(adSchemaColumns, {}, {"TABLE_NAME", "ORDINAL_POSITION"});
    // Without rows the loop below would check nothing and the test would pass.
    ASSERT_FALSE(all.isEmpty());
    QStringList finished;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString table = all[i][0];
        // A row continues its table only when the row just before it has the same table name; the
        // first row never does.
        const bool continues = i > 0 && all[i - 1][0] == table;
        // A table is listed as soon as its first row is seen. A row that starts a table already
        // listed means that its columns were split by those of another.
        EXPECT_FALSE(!continues && finished.contains(table)) << table.toStdString();
        // Ordinals start at 1 for each table and rise by one: customer runs from 1 to 12, and the
        // next table begins at 1 again.
        EXPECT_EQ(all[i][1].toInt(), continues ? all[i - 1][1].toInt() + 1 : 1) << table.toStdString();
        if (!continues)
            finished << table;
    }
}

// A column declared with each provider type is described as that type: the two rowsets agree.
TEST_F(SqliteSchemaTest, ProviderTypesAgreeWithColumns)
{
    const auto types = schema(adSchemaProviderTypes, {}, {"TYPE_NAME", "DATA_TYPE", "IS_LONG", "CREATE_PARAMS"});
    // Guards against a short or empty list, with which the comparison below would prove little.
    ASSERT_GE(types.size(), 20);
    QStringList definitions;
    for (const QStringList &t : types) {
        // Builds the arguments that a declaration of the type needs: "precision,scale" becomes
        // (18,0), no parameters become nothing, and anything else, such as "max length", becomes
        // (10). VARCHAR is thus declared as "c_VARCHAR VARCHAR(10)".
        const QString params = t[3] == QLatin1String("precision,scale") ? QStringLiteral("(18,0)")
                             : t[3] == QLatin1String("~") ? QString() : QStringLiteral("(10)");
        definitions << QStringLiteral("c_%1 %1%2").arg(t[0], params);
    }
    cn.execute(QStringLiteral("CREATE TABLE every_type (") + definitions.join(QStringLiteral(", ")) + QLatin1Char(')'));
    const auto described = schema(adSchemaColumns, {Variant(), Variant(), "every_type"},
                                  {"COLUMN_NAME", "DATA_TYPE", "COLUMN_FLAGS"});
    // The rows are paired by position below, which holds only if each type gave exactly one
    // column, described in the order of declaration.
    ASSERT_EQ(described.size(), types.size());
    for (qsizetype i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i][0].toStdString());
        EXPECT_EQ(described[i][1], types[i][1]);
        // The same fact is told in two forms, a bit among the column flags and a True or False of
        // the type.
        EXPECT_EQ((described[i][2].toInt() & adFldLong) != 0, types[i][2] == QLatin1String("True"));
    }
}

// A kind of rowset that is not offered raises an error, unlike an offered one with no rows. A
// fourth restriction on primary keys, whose third is the table, raises another error rather than
// being ignored.
TEST_F(SqliteSchemaTest, UnofferedRowsetsAndBadRestrictionsRaise)
{
    EXPECT_EQ(errorNumber([&] { cn.openSchema(adSchemaCatalogs); }), 3251);
    EXPECT_EQ(errorNumber([&] { cn.openSchema(adSchemaPrimaryKeys, {Variant(), Variant(), "a", "b"}); }), 3001);
}
