// The name forms of the repository functions and the SQL Server type names of ADO type codes.
#include "generator/core/DecodeDBType.h"
#include "generator/core/GeneratedSql.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/com/ComError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(NameForms, DeleteSpacesProperCaseAndXmlNames)
{
    EXPECT_EQ(KavoGenDeleteSpaces("Order - Line Item"), "Order_LineItem");
    EXPECT_EQ(KavoGenDeleteSpaces("a\tb_c"), "a\tb_c");

    struct Case { Variant in; const char *out; };
    const Case proper[] = {
        {Variant("customer_id"), "Customer_Id"},
        {Variant("ORDER DETAILS"), "Order Details"},
        {Variant("x2y"), "X2Y"},
        {Variant(QString::fromUtf8("\xc3\xa9t\xc3\xa9 x")), "\xc3\x89T\xc3\xa9 X"},
        {Variant::null(), ""},
        {Variant(), ""},
    };
    for (const auto &c : proper) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(ProperCaseName(c.in), QString::fromUtf8(c.out));
    }

    EXPECT_EQ(MakeXMLName("Sales (2004)/Q1"), "Sales_2004__Q1");
    EXPECT_EQ(MakeXMLName("a.b'c\"d!e@f#g$h%i^j&k*l\\m"), "a_b_c_d_e_f_g_h_i_j_k_l_m");
    EXPECT_EQ(MakeXMLName("a:b<c-d_1"), "a:b<c-d_1");
}

// Names are quoted and texts encoded as the database a connection string names reads them.
// Whatever the user typed, the namespace and the start of a class name are valid .NET names in
// C# and VB.NET; plain names stay as they are.
TEST(NameForms, NamespaceAndIdentifierStart)
{
    struct Case { const char *in, *ns, *start; };
    const Case cases[] = {
        {"ShopWeb", "ShopWeb", "ShopWeb"},
        {"Sales.Data", "Sales.Data", "Sales_Data"},
        {"Sample Shop", "SampleShop", "SampleShop"},
        {"2nd Site", "_2ndSite", "_2ndSite"},
        // VB.NET reads a lone "_" as a line continuation.
        {"a..b.", "a.__.b.__", "a__b_"},
        {"_", "__", "_"},
        {"Shop \"Q\" & <Co>", "Shop_Q___Co_", "Shop_Q___Co_"},
        {"kv_", "kv_", "kv_"},
        {"", "__", ""},
        // C# takes no keyword as any part, VB.NET none as the first (any case); after a dot
        // VB.NET reads keywords as names.
        {"Date", "_Date", "Date"},
        {"class.Shop", "_class.Shop", "class_Shop"},
        {"Shop.class", "Shop._class", "Shop_class"},
        {"Shop.Date", "Shop.Date", "Shop_Date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NamespaceName(QString::fromUtf8(c.in)), QString::fromUtf8(c.ns));
        EXPECT_EQ(IdentifierStartName(QString::fromUtf8(c.in)), QString::fromUtf8(c.start));
    }
}

// The start of a page's class name from the file prefix and the object's name: it never starts
// with a digit, whichever of the two is empty or digits; names that were valid stay as they were.
TEST(NameForms, ClassNameStartFromPrefixAndName)
{
    struct Case { const char *prefix, *name, *out; };
    const Case cases[] = {
        {"kv_", "Customers", "kv_Customers"},
        {"", "Customers", "Customers"},
        {"", "2019 Sales", "_2019Sales"},
        {"", "1st", "_1st"},
        {"kv_", "2019 Sales", "kv_2019Sales"},
        {"2", "Customers", "_2Customers"},
        {"2", "1st", "_21st"},
        {" ", "1st", "_1st"},
        {"@", "1st", "_1st"},
        {"", "class", "class"},
        {"Web-", "Odd \"Q\" <T>", "Web_Odd_Q__T_"},
        {"", "_2019", "_2019"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + "|" + c.name);
        EXPECT_EQ(ClassNameStart(QString::fromUtf8(c.prefix), QString::fromUtf8(c.name)), QString::fromUtf8(c.out));
    }
}

// A name that stands as a parameter or local of its own: keywords and leading digits made valid,
// other names as their compressed form.
TEST(NameForms, CSharpAndVBIdentifiers)
{
    struct Case { const char *in, *cs, *vb; };
    const Case cases[] = {
        {"Order ID", "OrderID", "OrderID"},
        {"class", "@class", "[class]"},
        {"Date", "Date", "[Date]"},
        {"string", "@string", "[string]"},
        {"2nd", "_2nd", "_2nd"},
        {"@Total", "Total", "Total"},
        {"Zo\xc3\xab's", "Zo__s", "Zo__s"},
        // Never empty, and never VB.NET's line continuation.
        {"-", "_", "__"},
        {" ", "_", "__"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CSharpIdentifierName(QString::fromUtf8(c.in)), QString::fromUtf8(c.cs));
        EXPECT_EQ(VBIdentifierName(QString::fromUtf8(c.in)), QString::fromUtf8(c.vb));
    }
}

// A connection not extracted since its string was set is read from the provider or driver the
// string names.
TEST(NameForms, GeneratedSqlOfAConnection)
{
    struct Case { const char *connection; const char *table; const char *column; bool backslashes; };
    const Case cases[] = {
        {"Driver={PostgreSQL Unicode};Server=h;Database=d", "\"public\".\"Film \"\"Q\"\"\"", "\"password\"", false},
        {"Provider=MSDASQL;Driver={MariaDB ODBC 3.1 Driver};Server=h", "`public`.`Film \"Q\"`", "`password`", true},
        {"Driver=MySQL ODBC 8.0 Unicode Driver;Server=h", "`public`.`Film \"Q\"`", "`password`", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connection);
        const GeneratedSql dialect = GeneratedSql::of(QString(), QString::fromUtf8(c.connection));
        EXPECT_EQ(dialect.encodeQualifiedName(QStringLiteral("public.Film \"Q\"")), QString::fromUtf8(c.table));
        EXPECT_EQ(dialect.encodeName(QStringLiteral("password")), QString::fromUtf8(c.column));
        EXPECT_EQ(dialect.backslashEscapes, c.backslashes);
    }
    EXPECT_EQ(GeneratedSql::of(QString(), QStringLiteral("Driver={MariaDB};Server=h")).encodeName(QString(QChar(0x60)) + "x"),
              QString(QChar(0x60)) + QChar(0x60) + QChar(0x60) + "x" + QChar(0x60));
    for (const char *bracketed : {"Provider=SQLite;Data Source=a.db", "Provider=SQLOLEDB.1;Data Source=srv", "DSN=Shop", ""}) {
        const GeneratedSql dialect = GeneratedSql::of(QString(), QString::fromUtf8(bracketed));
        EXPECT_EQ(dialect.nameOpen, QLatin1Char('[')) << bracketed;
        EXPECT_FALSE(dialect.backslashEscapes) << bracketed;
    }
    // SQLite reads no "]" inside brackets: such a name is double-quoted there, so that it cannot
    // end early and turn the rest of the name into SQL.
    const GeneratedSql sqlite = GeneratedSql::of(QString(), QStringLiteral("Provider=SQLite;Data Source=a.db"));
    EXPECT_EQ(sqlite.encodeName(QStringLiteral("a] UNION SELECT * FROM [secret \"q\"")),
              QStringLiteral("\"a] UNION SELECT * FROM [secret \"\"q\"\"\""));
    EXPECT_TRUE(sqlite.bracketsHoldNoClose);
    EXPECT_FALSE(GeneratedSql::of(QString(), QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv")).bracketsHoldNoClose);

    // A name starting with a digit is quoted wherever brackets quote, as bare it would read as a
    // number and an alias; the other dialects quote every name anyway.
    struct DigitCase { const char *connection, *name, *quoted; };
    const DigitCase digitFirst[] = {
        {"Provider=SQLite;Data Source=a.db", "2nd", "[2nd]"},
        {"Provider=SQLite;Data Source=a.db", "1e3", "[1e3]"},
        {"Provider=SQLite;Data Source=a.db", "9]x", "\"9]x\""},
        {"Provider=SQLOLEDB.1;Data Source=srv", "2nd", "[2nd]"},
        {"Provider=SQLOLEDB.1;Data Source=srv", "9]x", "[9]]x]"},
        {"DSN=Shop", "2019 Sales", "[2019 Sales]"},
        {"Driver={PostgreSQL Unicode};Server=h", "2nd", "\"2nd\""},
        {"Driver={MariaDB};Server=h", "2nd", "`2nd`"},
    };
    for (const DigitCase &c : digitFirst) {
        SCOPED_TRACE(std::string(c.connection) + " " + c.name);
        EXPECT_EQ(GeneratedSql::of(QString(), QString::fromUtf8(c.connection)).encodeName(QString::fromUtf8(c.name)), QString::fromUtf8(c.quoted));
    }
}

TEST(NameForms, DecodeDBType)
{
    struct Case { int code; bool fixed; const char *name; };
    const Case cases[] = {
        {2, false, "smallint"},   {3, true, "int"},          {4, false, "real"},       {5, false, "float"},
        {6, false, "money"},      {7, false, "datetime"},    {135, true, "datetime"},  {11, false, "bit"},
        {17, false, "tinyint"},   {72, false, "uniqueidentifier"},
        {128, true, "binary"},    {128, false, "varbinary"}, {129, true, "char"},      {129, false, "varchar"},
        {130, true, "nchar"},     {130, false, "nvarchar"},  {131, false, "numeric"},  {200, true, "varchar"},
        {201, false, "text"},     {202, true, "nvarchar"},   {203, false, "ntext"},    {204, true, "varbinary"},
        {205, false, "image"},    {0, false, "????"},        {133, false, "datetime"}, {134, false, "datetime"},        {206, false, "????"},     {20, false, "bigint"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(modPostProcessing::DecodeDBType(c.code, c.fixed), c.name);
    }
}

TEST(Files, GetFileContents)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("line 1\r\nline \xc3\xa9\n");
    }
    EXPECT_EQ(KavoGenGetFileContents(path), QString::fromUtf8("line 1\r\nline \xc3\xa9\n"));

    try {
        KavoGenGetFileContents(dir.filePath("missing.txt"));
        FAIL() << "a missing file is an error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_TRUE(e.source().endsWith(" KavoGenGeneral.KavoGenGetFileContents"));
    }
    {
        QFile f(dir.filePath("empty.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(KavoGenGetFileContents(dir.filePath("empty.txt")), ComError);
}

// Once extracted, the database the server named decides, whatever the string's words: a data
// source name, a driver named by its file, or a string naming another driver than it reaches.
TEST(NameForms, GeneratedSqlOfTheDatabaseTheServerNamed)
{
    struct Case { const char *dbms; const char *connection; QChar quote; bool backslashes; bool textForm; bool dateText; };
    const QChar backQuote(0x60), doubleQuote('"'), bracket('[');
    const Case cases[] = {
        {"MariaDB", "DSN=shop;Uid=web;Pwd=x;", backQuote, true, false, false},
        {"MySQL", "Driver=/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so;Server=h", backQuote, true, false, false},
        {"PostgreSQL", "DSN=shop", doubleQuote, false, true, false},
        {"PostgreSQL", "Driver={MariaDB Unicode};Server=h", doubleQuote, false, true, false},
        {"SQLite", "DSN=local", bracket, false, false, true},
        {"Microsoft SQL Server", "Driver={PostgreSQL Unicode};Server=h", bracket, false, false, false},
        // Not named (an older repository, or the string changed since): the string decides.
        {"", "Driver={PostgreSQL Unicode};Server=h", doubleQuote, false, true, false},
        {" ", "DSN=shop", bracket, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.dbms) + " / " + c.connection);
        const GeneratedSql dialect = GeneratedSql::of(QString::fromUtf8(c.dbms), QString::fromUtf8(c.connection));
        EXPECT_EQ(dialect.nameOpen, c.quote);
        EXPECT_EQ(dialect.backslashEscapes, c.backslashes);
        EXPECT_EQ(dialect.searchesTextForm, c.textForm);
        EXPECT_EQ(dialect.quotesBooleans, c.textForm);
        EXPECT_EQ(dialect.keepsDateText, c.dateText);
    }
    // The answer kept for the last connection is not given for the same string of another server.
    EXPECT_EQ(GeneratedSql::of(QStringLiteral("MariaDB"), QStringLiteral("DSN=shop")).nameOpen, backQuote);
    EXPECT_EQ(GeneratedSql::of(QStringLiteral("PostgreSQL"), QStringLiteral("DSN=shop")).nameOpen, doubleQuote);
}
