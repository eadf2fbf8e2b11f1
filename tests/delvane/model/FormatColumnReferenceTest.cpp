// How table and column references are written into SQL, per the provider's literals.
#include "DelvaneTestSupport.h"
#include "delvane/model/modDelvane.h"

#include <gtest/gtest.h>

namespace {

struct Fixture
{
    dvDelvane d;
    Fixture(const char *prefix = "<", const char *suffix = ">")
    {
        d.Properties()->Add(Variant("."), Variant("SCHEMA_SEPARATOR"));
        if (prefix)
            d.Properties()->Add(Variant(prefix), Variant("QUOTE_PREFIX"));
        if (suffix)
            d.Properties()->Add(Variant(suffix), Variant("QUOTE_SUFFIX"));
        addTable(d, "Orders", {"Qty", "Order Date", "Order", "Sum", "Count:Total", "Group By"});
        addTable(d, "Customers", {"ID"});
    }
    QString ref(const QString &table, const Variant &include, const QString &column, bool from = false, bool force = false)
    {
        return FormatColumnReference(&d, table, include, column, from, force);
    }
};

} // namespace

TEST(FormatColumnReference, QuotesBracketsAndQualifiesPerTheRules)
{
    // Reserved words: square brackets in the SQL Server, Oracle and Access dialects, the
    // connection's own quote characters in the others.
    struct Case { const char *table; Variant include; const char *column; bool from, force; const char *brackets, *quotes; };
    const Case cases[] = {
        {"Orders", Variant(true), "Qty", false, false, "Orders.Qty", nullptr},
        {"Orders", Variant(true), "Order Date", false, false, "Orders.<Order Date>", nullptr},
        {"Orders", Variant(true), "Order", false, false, "Orders.[Order]", "Orders.<Order>"},
        {"Orders", Variant(true), "Sum", false, false, "Orders.[Sum]", "Orders.<Sum>"},
        {"Orders", Variant(true), "Count:Total", false, false, "Orders.[Count:Total]", "Orders.<Count:Total>"},
        {"Orders", Variant(true), "Group By", false, false, "Orders.<[Group By]>", "Orders.<Group By>"},
        // A column its table box lacks (renamed, dropped, no connection) is still a name of the
        // table; only a row without a table holds an expression.
        {"Orders", Variant(true), "Qty * 2", false, false, "Orders.<Qty * 2>", nullptr},
        {"", Variant(true), "Qty * 2", false, false, "Qty * 2", nullptr},
        {"a.b.c", Variant(true), "Qty", false, false, "Qty", nullptr},
        {"a.b.c", Variant(true), "", false, false, "", nullptr},
        {"Orders", Variant(false), "Total Price", false, true, "<Total Price>", nullptr},
        {"Orders", Variant(false), "Total Price", false, false, "Total Price", nullptr},
        {"Orders", Variant(), "Qty", false, false, "Qty", nullptr},        // omitted: no table with a column
        {"Orders", Variant(), "", true, false, "Orders", nullptr},         // caption equals its name
        {"Order Table", Variant(true), "", true, false, "<Order Table>", nullptr},
        {"Select", Variant(true), "", false, false, "[Select]", "<Select>"},
        {"Orders", Variant(true), "*", false, false, "Orders.*", nullptr},
    };
    for (int syntax : {SQLSyntaxMSSQL, SQLSyntaxOracle, SQLSyntaxAccess, SQLSyntaxGeneric, SQLSyntaxStandard}) {
        Fixture f;
        f.d.Sql()->SQLSyntax = syntax;
        const bool brackets = syntax != SQLSyntaxGeneric && syntax != SQLSyntaxStandard;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.table) + "|" + c.column + " / dialect " + std::to_string(syntax));
            EXPECT_EQ(f.ref(c.table, c.include, c.column, c.from, c.force), brackets || !c.quotes ? c.brackets : c.quotes);
        }
    }
}

TEST(FormatColumnReference, OwnerPartsAndAliasesInTheFromClause)
{
    Fixture f;
    {
        // The row is found in the table of the whole caption, owner included.
        Fixture owner;
        owner.d.Entities()->Remove(Variant("Orders"));
        dvEntity *owned = owner.d.AddTable("dbo.Orders");
        owned->Items()->Add(Variant("Order Date"), Variant("Order Date"));
        EXPECT_EQ(owner.ref("dbo.Orders", Variant(true), "Qty"), "dbo.Orders.Qty");
        // The column of a table captioned with its owner is known, so a blank gets it quoted.
        EXPECT_EQ(owner.ref("dbo.Orders", Variant(true), "Order Date"), "dbo.Orders.<Order Date>");
    }
    // Beside the fixture's Orders, dbo.Orders would name Orders twice: both copies get an alias.
    EXPECT_EQ(f.d.AddTable("dbo.Orders")->Caption(), "dbo_Orders1");
    dvEntity *second = f.d.AddTable("dbo.Orders");
    EXPECT_EQ(second->Caption(), "dbo_Orders2");
    EXPECT_EQ(f.ref("dbo_Orders2", Variant(true), "", true), "dbo.Orders dbo_Orders2");

    dvEntity *details = f.d.AddTable("Order Details");
    details->setCaption("Order Details1");
    EXPECT_EQ(f.ref("Order Details1", Variant(true), "", true), "<Order Details> <Order Details1>");
}

TEST(FormatColumnReference, SingleTableLeavesColumnsUnqualified)
{
    Fixture f;
    f.d.Entities()->Remove(Variant("Customers"));
    EXPECT_EQ(f.ref("Orders", Variant(true), "Qty"), "Qty");
    EXPECT_EQ(f.ref("Orders", Variant(true), ""), "Orders");
}

TEST(FormatColumnReference, ProviderWithoutQuoteLiteralsUsesDoubleQuotes)
{
    Fixture f(nullptr, nullptr);
    EXPECT_EQ(f.ref("Orders", Variant(true), "Order Date"), "Orders.\"Order Date\"");
    Fixture text("[", "]");
    EXPECT_EQ(text.ref("Orders", Variant(true), "Order Date"), "Orders.[Order Date]");
    EXPECT_EQ(errorNumberOf([] { FormatColumnReference(nullptr, "T", Variant(), "C", false, false); }),
              vbErr::ObjectVariableNotSet);
}

TEST(FormatColumnReference, ContainsAnyItem)
{
    dvDelvane d;
    for (const char *yes : {"Order Date", "dbo.Orders", "A-B", "No#"})
        EXPECT_TRUE(ContainsAnyItem(*d.QuotedIdentifiers(), yes)) << yes;
    EXPECT_FALSE(ContainsAnyItem(*d.QuotedIdentifiers(), "OrderDate"));
    EXPECT_FALSE(ContainsAnyItem(*d.QuotedIdentifiers(), ""));
}

TEST(FormatColumnReference, NamesThatCannotStandBareAreQuotedWithTheirQuotesDoubled)
{
    struct Case { const char *prefix, *suffix, *table, *column; const char *out; };
    const Case cases[] = {
        {"\"", "\"", "a\"b", "", "\"a\"\"b\""},
        {"\"", "\"", "sp ace\"q", "", "\"sp ace\"\"q\""},
        {"\"", "\"", "plain\"; DROP TABLE victim; --", "", "\"plain\"\"; DROP TABLE victim; --\""},
        {"\"", "\"", "it's", "", "\"it's\""},
        {"\"", "\"", "semi;colon", "", "\"semi;colon\""},
        {"\"", "\"", "tab\tbed", "", "\"tab\tbed\""},
        {"\"", "\"", "2ndName", "", "\"2ndName\""},
        {"\"", "\"", "Größe", "", "Größe"},
        {"\"", "\"", "_under_1", "", "_under_1"},
        {"\"", "\"", "T", "col\"x", "T.\"col\"\"x\""},
        {"\"", "\"", "T", "Qty * 2", "T.\"Qty * 2\""}, // no column row, yet a column of T
        {"\"", "\"", "T", "1 AS x FROM plain; DELETE FROM victim; SELECT 1",
         "T.\"1 AS x FROM plain; DELETE FROM victim; SELECT 1\""},
        {"`", "`", "T", "gone` FROM plain; DELETE FROM victim; --", "T.`gone`` FROM plain; DELETE FROM victim; --`"},
        {"`", "`", "back`tick", "", "`back``tick`"},
        {"`", "`", "T", "a\"b", "T.`a\"b`"},
        {"[", "]", "close]bracket", "", "[close]]bracket]"},
        {"\"", "\"", "o\"x.U", "", "\"o\"\"x\".U"},
        {"\"", "\"", "Or", "", "\"Or\""}, // words the reader takes for operators
        {"\"", "\"", "like", "", "\"like\""},
        {"\"", "\"", "T", "Not", "T.\"Not\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "|" + c.column);
        Fixture f(c.prefix, c.suffix);
        addTable(f.d, "T", {"col\"x", "a\"b", "Not"});
        const dvEntity *e = *c.column ? f.d.Entities()->Item(Variant("T")) : f.d.AddTable(c.table);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(f.ref(e->Caption(), Variant(true), c.column), c.out);
    }
}

TEST(FormatColumnReference, ReservedWordsAndAliasesNeverLeaveTheirQuotes)
{
    Fixture f("\"", "\"");
    // A bracketed reserved word that holds a closing bracket goes into the connection's quotes.
    f.d.Sql()->SQLSyntax = SQLSyntaxMSSQL;
    EXPECT_EQ(f.ref("Orders", Variant(false), "Count:a]b", false, true), "\"Count:a]b\"");
    EXPECT_EQ(f.ref("Orders", Variant(false), "x\" AS y", false, true), "\"x\"\" AS y\"");
    f.d.Sql()->SQLSyntax = SQLSyntaxStandard;
    EXPECT_EQ(f.ref("Orders", Variant(false), "Count", false, true), "\"Count\"");
    EXPECT_EQ(f.ref("Orders", Variant(false), "1", false, true), "\"1\"");

    // The database's name of an aliased table is written part by part, each made safe.
    dvEntity *aliased = f.d.AddTable("we\"ird");
    aliased->setCaption("w1");
    EXPECT_EQ(f.ref("w1", Variant(true), "", true), "\"we\"\"ird\" w1");
    dvEntity *owned = f.d.AddTable("sch ema.Order");
    owned->setCaption("o1");
    EXPECT_EQ(f.ref("o1", Variant(true), "", true), "\"sch ema\".\"Order\" o1");
}

TEST(FormatColumnReference, ATableNameHoldingTheSeparatorStaysOneName)
{
    // The kept form of a table's name and its parts read back.
    struct Case { const char *prefix, *suffix, *owner, *table, *kept; };
    const Case cases[] = {
        {"\"", "\"", "", "Orders", "Orders"},
        {"\"", "\"", "dbo", "Orders", "dbo.Orders"},
        {"\"", "\"", "", "dot.ted", "\"dot.ted\""},
        {"\"", "\"", "", "main.victim", "\"main.victim\""},
        {"\"", "\"", "public", "dot.ted", "public.\"dot.ted\""},
        {"\"", "\"", "my.schema", "t", "\"my.schema\".t"},
        {"\"", "\"", "", "\"quoted\"", "\"\"\"quoted\"\"\""},
        {"\"", "\"", "", "a.\"b", "\"a.\"\"b\""},
        {"`", "`", "", "dot.ted", "`dot.ted`"},
        {"`", "`", "", "back`.tick", "`back``.tick`"},
        {"[", "]", "", "x].y", "[x]].y]"},
        {"\"", "\"", "", "x\"y", "x\"y"}, // a quote inside, no separator: nothing to keep apart
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.owner) + "|" + c.table);
        Fixture f(c.prefix, c.suffix);
        const QString kept = QualifiedTableName(&f.d, c.owner, c.table);
        EXPECT_EQ(kept, c.kept);
        const QStringList parts = *c.owner ? QStringList{c.owner, c.table} : QStringList{c.table};
        EXPECT_EQ(TableNameParts(&f.d, kept), parts);
    }

    // Written as one quoted name wherever the table or its columns appear, also under an alias.
    Fixture f("\"", "\"");
    f.d.AddTable("\"dot.ted\"")->Items()->Add(Variant("id"), Variant("id"));
    f.d.AddTable("public.\"dot.ted\"");
    dvEntity *second = f.d.AddTable("\"dot.ted\"");
    EXPECT_EQ(second->Caption(), "dot_ted1");
    EXPECT_EQ(f.ref("\"dot.ted\"", Variant(true), "", true), "\"dot.ted\"");
    EXPECT_EQ(f.ref("\"dot.ted\"", Variant(true), "id"), "\"dot.ted\".id");
    EXPECT_EQ(f.ref("public.\"dot.ted\"", Variant(true), "", true), "public.\"dot.ted\"");
    EXPECT_EQ(f.ref("public.\"dot.ted\"", Variant(true), "id"), "public.\"dot.ted\".id");
    EXPECT_EQ(f.ref("dot_ted1", Variant(true), "", true), "\"dot.ted\" dot_ted1");
    EXPECT_EQ(f.ref("dot_ted1", Variant(true), "id"), "dot_ted1.id");
}
