// The ordered property bag: write order, defaults left out, fallbacks on read.
#include "platform/com/PropertyBag.h"

#include <gtest/gtest.h>

TEST(PropertyBag, KeepsWriteOrderAndReplacesInPlace)
{
    PropertyBag bag;
    bag.WriteProperty("B", 1);
    bag.WriteProperty("A", 2.5f);
    bag.WriteProperty("B", 3);
    EXPECT_EQ(bag.names(), QStringList({"B", "A"}));
    EXPECT_EQ(bag.ReadProperty("B").toInt(), 3);
    EXPECT_EQ(bag.ReadProperty("A").metaType().id(), QMetaType::Float);
}

TEST(PropertyBag, LeavesOutValuesEqualToTheirDefaultAndFallsBackOnRead)
{
    PropertyBag bag;
    bag.WriteProperty("SmallChange", 4, 1);
    bag.WriteProperty("SmallChange", 1, 1); // back to the default: removed again
    bag.WriteProperty("LargeChange", 1, 1);
    EXPECT_TRUE(bag.names().isEmpty());
    EXPECT_EQ(bag.ReadProperty("SmallChange", 1).toInt(), 1);
    EXPECT_FALSE(bag.ReadProperty("Missing").isValid());
    EXPECT_EQ(bag.readOrder(), QStringList({"SmallChange", "Missing"}));
}
