// The keyed collection: order, keys without regard to case, Before/After and errors.
#include "platform/com/KeyedCollection.h"
#include "tests/support/ComErrorOf.h"

#include <gtest/gtest.h>

namespace {

// Joins the items in iteration order, so one string shows both what the collection holds and where
// each item stands. The tests build a collection through Add, then check lookups, removals and
// refusals against it.
QString contents(const KeyedCollection<QString> &c)
{
    QStringList items;
    for (const QString &s : c)
        items << s;
    return items.join(QLatin1Char(','));
}

} // namespace

TEST(KeyedCollection, KeepsOrderAndPositions)
{
    KeyedCollection<QString> c;
    c.Add("a", "KeyA");
    c.Add("c", "KeyC");
    c.Add("b", "KeyB", Variant("keyc"));  // before a key, any case
    // A null key adds the item without one, so "first" and "last" do not clash.
    c.Add("first", QString(), Variant(1)); // before an index
    // Positions count from 1: the list is now first, a, b, c, so after 4 means after c.
    c.Add("last", QString(), Variant(), Variant(4));
    EXPECT_EQ(contents(c), "first,a,b,c,last");
    EXPECT_EQ(c.Count(), 5);
    EXPECT_EQ(c.Item(2), "a");
    EXPECT_EQ(c.Item("KEYB"), "b");
    EXPECT_EQ(c.Item(Variant("keya")), "a");
    c.Remove("KeyA");
    // Positions close up after a removal: with a gone, the list is first, b, c, last, and 1 takes
    // "first".
    c.Remove(1);
    EXPECT_EQ(contents(c), "b,c,last");
    EXPECT_FALSE(c.Exists("keya"));
    c.Add("a again", "keya");
    EXPECT_EQ(c.Item("KEYA"), "a again");
}

TEST(KeyedCollection, RaisesThePlatformErrors)
{
    KeyedCollection<QString> c;
    c.Add("a", "k");
    struct Case { const char *what; std::function<void()> f; long number; };
    const Case cases[] = {
        {"duplicate key", [&] { c.Add("b", "K"); }, vbErr::DuplicateKey},
        {"unknown key", [&] { c.Item("nope"); }, vbErr::InvalidProcedureCall},
        {"index 0", [&] { c.Item(0); }, vbErr::SubscriptOutOfRange},
        {"index past end", [&] { c.Item(2); }, vbErr::SubscriptOutOfRange},
        {"remove unknown", [&] { c.Remove("nope"); }, vbErr::InvalidProcedureCall},
        {"before and after", [&] { c.Add("x", "", Variant(1), Variant(1)); }, vbErr::InvalidProcedureCall},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.what);
        EXPECT_EQ(comErrorOf(cs.f), cs.number);
    }
    // The refused calls changed nothing, so only "a" is left.
    EXPECT_EQ(c.Count(), 1);
}
