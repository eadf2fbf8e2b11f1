// The choose stack: the flags of the innermost block, keys, and the item's XML form.
#include "generator/engine/StackItems.h"

#include "platform/com/ComError.h"
#include "tests/generator/engine/QStringPrinter.h"

#include <gtest/gtest.h>

// Flags go with the item on top: a new item starts with both clear, and Pop brings back those of
// the block around it. InWhenTag here reads true, false after the second Push, then true again.
TEST(StackItems, FlagsBelongToTheTopItem)
{
    StackItems stack;
    EXPECT_FALSE(stack.InWhenTag());
    stack.setInWhenTag(true); // nothing to set on an empty stack
    EXPECT_FALSE(stack.InWhenTag());

    stack.Push();
    stack.setInWhenTag(true);
    stack.Push();
    EXPECT_FALSE(stack.InWhenTag());
    stack.setInOtherwiseTag(true);
    EXPECT_TRUE(stack.InOtherwiseTag());
    stack.Pop();
    EXPECT_TRUE(stack.InWhenTag());
    EXPECT_FALSE(stack.InOtherwiseTag());
    stack.Pop();
    stack.Pop(); // nothing to remove
    EXPECT_EQ(stack.Count(), 0);
}

TEST(StackItems, ItemsAreKeyedByARunningCountThatIsNeverReset)
{
    // A number picks an item by position from 1, a string by key. Keys count up from "0" and
    // ClearAll doesn't restart them, so the third Push gets key "2" at position 1.
    StackItems stack;
    stack.Push();
    stack.Push();
    stack.ClearAll();
    EXPECT_EQ(stack.Count(), 0);
    stack.Push();
    stack.Item(Variant(1))->setInWhenTag(true);
    EXPECT_TRUE(stack.Item(Variant(QStringLiteral("2")))->InWhenTag());
    try {
        // Key "0" belonged to the first item, which ClearAll removed, so the lookup raises an
        // error.
        stack.Item(Variant(QStringLiteral("0")));
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), vbErr::InvalidProcedureCall);
        EXPECT_EQ(e.source(), QStringLiteral("Kavogen StackItems.Item"));
    }
}

TEST(StackItem, RendersItsFlagsAsXml)
{
    StackItem item;
    item.setInOtherwiseTag(true);
    EXPECT_EQ(item.RenderXML(QStringLiteral("unused")),
              QStringLiteral("<StackItem>\r\n<InWhenTag>False</InWhenTag>\r\n<InOtherwiseTag>True</InOtherwiseTag>\r\n</StackItem>\r\n"));
}

TEST(StackItem, DeleteFailsOnItsUnopenedConnectionAndLeavesTheStackAlone)
{
    StackItems stack;
    stack.Push();
    try {
        // Delete raises the connection's own error, and the item must still be on the stack
        // afterwards.
        stack.Item(Variant(1))->Delete();
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 3709); // the connection cannot be used: it was never opened
    }
    EXPECT_EQ(stack.Count(), 1);
}
