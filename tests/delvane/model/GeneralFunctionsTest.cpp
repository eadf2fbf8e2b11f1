// The library's small general functions, join chains and the TOP setting.
#include "DelvaneTestSupport.h"
#include "delvane/model/dvJoins.h"
#include "delvane/model/modGeneralFunctions.h"

#include <gtest/gtest.h>

TEST(GeneralFunctions, OneRuleFunctions)
{
    EXPECT_EQ(CountOccurrences("a AND b AND c", " AND "), 2);
    EXPECT_EQ(CountOccurrences("aaa", "aa"), 1);
    EXPECT_EQ(CountOccurrences("abc", "x"), 0);
    EXPECT_EQ(MakeLong(-1, 1), 131071);
    EXPECT_EQ(MinOfArray({Variant(3), Variant(1), Variant(2)}).toLong(), 1);
    EXPECT_EQ(MaxOfArray({Variant(3), Variant(1), Variant(2)}).toLong(), 3);
    EXPECT_EQ(MaxOfArray({Variant(7)}).toLong(), 7);
    EXPECT_EQ(NullToDefault(Variant::null(), Variant(5)).toLong(), 5);
    EXPECT_EQ(LeadingNumber(" 12.5abc"), 12.5);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber("-3e2x"), -300);
}

TEST(JoinChains, KeysOrderAndMoves)
{
    dvJoins joins;
    dvJoin *orders = joins.Add("Orders");
    joins.Add("Customers");
    joins.Add("Lines");
    EXPECT_EQ(joins.Add("orders"), orders);
    EXPECT_EQ(joins.Count(), 3);
    EXPECT_EQ(joins.Item(Variant("missing")), nullptr);
    EXPECT_EQ(joins.Item(Variant(9)), nullptr);
    dvJoin *lines = joins.Item(Variant(3));
    joins.MoveJoin(lines, Variant("Orders"));
    EXPECT_EQ(joins.Item(Variant(1))->Key, "Lines");
    EXPECT_EQ(joins.Item(Variant(2))->Key, "Orders");
    EXPECT_EQ(joins.Item(Variant(3))->Key, "Customers");
    dvJoin *customers = joins.Add("Customers", Variant("Lines"));
    EXPECT_EQ(joins.Item(Variant(1)), customers);

    dvJoinTable *c = orders->JoinTables.Add("Orders", "CustomerID", "Customers", "ID");
    c->JoinType = 2;
    EXPECT_EQ(orders->JoinTables.Add("Orders", "CustomerID", "Customers", "ID"), c);
    EXPECT_EQ(orders->JoinTables.Count(), 1);
    EXPECT_EQ(orders->JoinTables.Item(Variant("[orders].[customerid] = [customers].[id]")), c);
    EXPECT_EQ(orders->JoinTables.Add("Orders", "X", "Customers", "ID")->JoinType, 0);
    EXPECT_EQ(orders->JoinTables.Item(Variant(5)), nullptr);
}

TEST(DesignOptions, SelectTopRecordsIsValidated)
{
    dvDelvane d;
    struct Case { const char *in, *stored; };
    const Case ok[] = {{"", ""}, {"   ", ""}, {" 25 ", "25"}, {"500", "500"}, {"50 %", "50%"}, {"word%", "0%"}};
    for (const auto &c : ok) {
        SCOPED_TRACE(c.in);
        d.setSelectTopRecords(c.in);
        EXPECT_EQ(d.SelectTopRecords(), c.stored);
    }
    d.setSelectTopRecords("10");
    for (const char *bad : {"150%", "word"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorNumberOf([&] { d.setSelectTopRecords(bad); }), ErrorInvalidPropertyValue);
        EXPECT_EQ(d.SelectTopRecords(), "10");
    }
    EXPECT_TRUE(d.ConnectOnLoad());
    EXPECT_FALSE(d.SaveLoadEntityItems());
}
