// The library's small general functions, join chains and the TOP setting.
#include "DelvaneTestSupport.h"
#include "delvane/model/dvJoins.h"
#include "delvane/model/modGeneralFunctions.h"

#include <gtest/gtest.h>

#include <random>

// Checks three unrelated parts of the library by calling them directly and comparing results:
// single-purpose helpers, the ordered collection of join chains, and the validated TOP setting.
// The chain tests change a list by key or 1-based place and then read the places back, so each
// expectation depends on the changes before it. The random walk compares the place kept for a
// chain with the list after every step. The TOP test reuses one dvDelvane, so a refused value can
// be seen to leave the previous one in force.
TEST(GeneralFunctions, OneRuleFunctions)
{
    EXPECT_EQ(CountOccurrences("a AND b AND c", " AND "), 2);
    // Matches do not overlap: after the first "aa" only one "a" is left, so the count is 1.
    EXPECT_EQ(CountOccurrences("aaa", "aa"), 1);
    EXPECT_EQ(CountOccurrences("abc", "x"), 0);
    // The first argument fills the low 16 bits and the second the high ones: -1 gives 65535, and 1
    // * 65536 + 65535 = 131071.
    EXPECT_EQ(MakeLong(-1, 1), 131071);
    EXPECT_EQ(MinOfArray({Variant(3), Variant(1), Variant(2)}).toLong(), 1);
    EXPECT_EQ(MaxOfArray({Variant(3), Variant(1), Variant(2)}).toLong(), 3);
    EXPECT_EQ(MaxOfArray({Variant(7)}).toLong(), 7);
    EXPECT_EQ(NullToDefault(Variant::null(), Variant(5)).toLong(), 5);
    EXPECT_EQ(LeadingNumber(" 12.5abc"), 12.5);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    // Sign and exponent belong to the number, so -3e2 is read as -300 and reading stops at the
    // "x".
    EXPECT_EQ(LeadingNumber("-3e2x"), -300);
}

TEST(JoinChains, KeysOrderAndMoves)
{
    dvJoins joins;
    dvJoin *orders = joins.Add("Orders");
    joins.Add("Customers");
    joins.Add("Lines");
    // Keys ignore case, and adding a taken key hands back the existing chain, so the count stays
    // 3.
    EXPECT_EQ(joins.Add("orders"), orders);
    EXPECT_EQ(joins.Count(), 3);
    EXPECT_EQ(joins.Item(Variant("missing")), nullptr);
    EXPECT_EQ(joins.Item(Variant(9)), nullptr);
    dvJoin *lines = joins.Item(Variant(3));
    // The moved chain lands before the named one: Orders, Customers, Lines becomes Lines, Orders,
    // Customers.
    joins.MoveJoin(lines, Variant("Orders"));
    EXPECT_EQ(joins.Item(Variant(1))->Key, "Lines");
    EXPECT_EQ(joins.Item(Variant(2))->Key, "Orders");
    EXPECT_EQ(joins.Item(Variant(3))->Key, "Customers");
    // A taken key with a "before" key also moves the chain, here from place 3 to place 1.
    dvJoin *customers = joins.Add("Customers", Variant("Lines"));
    EXPECT_EQ(joins.Item(Variant(1)), customers);

    dvJoinTable *c = orders->JoinTables.Add("Orders", "CustomerID", "Customers", "ID");
    c->JoinType = 2;
    // The same two tables and columns are one entry, found again by its condition text in any
    // case. Another column, as "X" below, makes a new entry with join type 0.
    EXPECT_EQ(orders->JoinTables.Add("Orders", "CustomerID", "Customers", "ID"), c);
    EXPECT_EQ(orders->JoinTables.Count(), 1);
    EXPECT_EQ(orders->JoinTables.Item(Variant("[orders].[customerid] = [customers].[id]")), c);
    EXPECT_EQ(orders->JoinTables.Add("Orders", "X", "Customers", "ID")->JoinType, 0);
    EXPECT_EQ(orders->JoinTables.Item(Variant(5)), nullptr);
}

TEST(JoinChains, PositionsFollowEveryAddMoveAndRemove)
{
    // Many mixed changes from a fixed seed, each followed by asking every chain for its place:
    // the kept positions always agree with the list, also after a move to a chain that is gone
    // drops the moved one.
    std::mt19937 random(7);
    // Gives a random 1-based place. The list must not be empty, as the remainder by a count of 0
    // is undefined.
    auto pick = [&random](const dvJoins &joins) { return Variant(static_cast<int>(1 + random() % joins.Count())); };
    for (int round = 0; round < 500; ++round) {
        dvJoins joins;
        for (int step = 0; step < 30; ++step) {
            // Twelve keys for thirty steps make many adds meet a key that is already in the list.
            const QString key = QStringLiteral("K%1").arg(random() % 12);
            const int change = static_cast<int>(random() % 5);
            try {
                // An empty list can only be added to, which also keeps pick() from being called
                // with a count of 0.
                if (change == 0 || joins.Count() == 0)
                    joins.Add(key);
                else if (change == 1)
                    joins.Add(key, Variant(joins.Item(pick(joins))->Key));
                else if (change == 2)
                    joins.Add(key, Variant(), pick(joins));
                else if (change == 3)
                    joins.MoveJoin(joins.Item(pick(joins)), Variant(joins.Item(pick(joins))->Key));
                else
                    joins.Remove(pick(joins));
            } catch (const ComError &) {
                // A change the collection refuses is part of the random walk; the checks below still hold.
            }
            for (int p = 1; p <= joins.Count(); ++p)
                ASSERT_EQ(joins.indexOf(joins.Item(Variant(p))), p) << "round " << round << ", step " << step;
        }
    }
}

TEST(DesignOptions, SelectTopRecordsIsValidated)
{
    dvDelvane d;
    struct Case { const char *in, *stored; };
    // Blanks around the number and before the percent sign are dropped. Text before a percent sign
    // counts as 0, so "word%" is stored as "0%", while "word" alone is refused below.
    const Case ok[] = {{"", ""}, {"   ", ""}, {" 25 ", "25"}, {"500", "500"}, {"50 %", "50%"}, {"word%", "0%"}};
    for (const auto &c : ok) {
        SCOPED_TRACE(c.in);
        d.setSelectTopRecords(c.in);
        EXPECT_EQ(d.SelectTopRecords(), c.stored);
    }
    // A known valid value first, so that the loop can show that a refused one changes nothing.
    d.setSelectTopRecords("10");
    for (const char *bad : {"150%", "word"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(errorNumberOf([&] { d.setSelectTopRecords(bad); }), ErrorInvalidPropertyValue);
        EXPECT_EQ(d.SelectTopRecords(), "10");
    }
    EXPECT_TRUE(d.ConnectOnLoad());
    EXPECT_FALSE(d.SaveLoadEntityItems());
}
