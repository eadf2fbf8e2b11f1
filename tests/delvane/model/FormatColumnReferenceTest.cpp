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
    Fixture f;
    struct Case { const char *table; Variant include; const char *column; bool from, force; const char *out; };
    const Case cases[] = {
        {"Orders", Variant(true), "Qty", false, false, "Orders.Qty"},
        {"Orders", Variant(true), "Order Date", false, false, "Orders.<Order Date>"},
        {"Orders", Variant(true), "Order", false, false, "Orders.[Order]"},
        {"Orders", Variant(true), "Sum", false, false, "Orders.[Sum]"},
        {"Orders", Variant(true), "Count:Total", false, false, "Orders.[Count:Total]"},
        {"Orders", Variant(true), "Group By", false, false, "Orders.<[Group By]>"},
        {"Orders", Variant(true), "Qty * 2", false, false, "Orders.Qty * 2"},
        {"a.b.c", Variant(true), "Qty", false, false, "Qty"},
        {"a.b.c", Variant(true), "", false, false, ""},
        {"Orders", Variant(false), "Total Price", false, true, "<Total Price>"},
        {"Orders", Variant(false), "Total Price", false, false, "Total Price"},
        {"Orders", Variant(), "Qty", false, false, "Qty"},        // omitted: no table with a column
        {"Orders", Variant(), "", true, false, "Orders"},         // caption equals its name
        {"Order Table", Variant(true), "", true, false, "<Order Table>"},
        {"Select", Variant(true), "", false, false, "[Select]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "|" + c.column);
        EXPECT_EQ(f.ref(c.table, c.include, c.column, c.from, c.force), c.out);
    }
}

TEST(FormatColumnReference, OwnerPartsAndAliasesInTheFromClause)
{
    Fixture f;
    {
        // The row is looked up in a table captioned as the part after the owner: none here.
        Fixture owner;
        owner.d.Entities()->Remove(Variant("Orders"));
        dvEntity *owned = owner.d.AddTable("dbo.Orders");
        owned->Items()->Add(Variant("Order Date"), Variant("Order Date"));
        EXPECT_EQ(owner.ref("dbo.Orders", Variant(true), "Qty"), "dbo.Orders.Qty");
        EXPECT_EQ(owner.ref("dbo.Orders", Variant(true), "Order Date"), "dbo.Orders.Order Date");
    }
    f.d.AddTable("dbo.Orders");

    dvEntity *second = f.d.AddTable("dbo.Orders");
    EXPECT_EQ(second->Caption(), "dbo_Orders1");
    EXPECT_EQ(f.ref("dbo_Orders1", Variant(true), "", true), "dbo.Orders dbo_Orders1");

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
