// The procedure number a driver appends to a listed routine name, and nothing else, leaves it.
#include "generator/extract/ProcedureNumber.h"

#include <gtest/gtest.h>

TEST(ProcedureNumber, OnlyATrailingNumberAfterTheLastSemicolonIsCut)
{
    struct Case { const char *in, *out; };
    const Case cases[] = {
        {"GetOrders;1", "GetOrders"},
        {"GetOrders;12", "GetOrders"},
        {"Pay;Day;1", "Pay;Day"},
        {"Pay;Day", "Pay;Day"},
        {"h'); DELETE FROM victim; --", "h'); DELETE FROM victim; --"},
        {"h'); DELETE FROM victim; --(integer)", "h'); DELETE FROM victim; --(integer)"},
        {"f(integer)", "f(integer)"},
        {"Ends;", "Ends;"},
        {";1", ""},
        {"Plain", "Plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(withoutProcedureNumber(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}
