// Which commands a query window offers on each tab, and which Edit items its focused control allows.
#include "generator/ui/query/QueryCommandState.h"

#include <gtest/gtest.h>

using namespace QueryCommandState;

// Passes hand-written states straight to forWindow and forEditMenu and checks the flags they
// return, so no window is created. The first test varies tab and activation, the second the
// focused control, its selection and its lock.
TEST(QueryCommandState, DesignCommandsFollowTheTabAndTheActivation)
{
    // The third value goes with join_prop and the fourth with groupByPressed: here false and true,
    // so join_prop is off while group_by is pressed.
    const State design = forWindow({true, 1, false, true});
    for (const QString &key : DesignButtons)
        EXPECT_TRUE(design.buttonEnabled.value(key)) << key.toStdString();
    // value() yields false for a key the map lacks, so a true check also proves the key is
    // present.
    EXPECT_TRUE(design.buttonEnabled.value("group_by"));
    EXPECT_TRUE(design.groupByPressed);
    EXPECT_FALSE(design.buttonEnabled.value("join_prop"));
    for (auto it = design.menuEnabled.cbegin(); it != design.menuEnabled.cend(); ++it)
        EXPECT_TRUE(it.value()) << it.key().toStdString();

    // The third value is true, yet join_prop must be off: tab 2 overrides it.
    const State results = forWindow({true, 2, true, false});
    for (const QString &key : DesignButtons)
        EXPECT_FALSE(results.buttonEnabled.value(key)) << key.toStdString();
    EXPECT_FALSE(results.buttonEnabled.value("group_by"));
    EXPECT_FALSE(results.buttonEnabled.value("join_prop"));
    for (const char *item : {"mnuViewZoom", "mnuAddTable", "mnuExecute", "mnuParseSQL", "mnuClearAll",
                             "mnuViewExpressionBuilder"})
        EXPECT_FALSE(results.menuEnabled.value(item)) << item;
    // The view items still switch tabs.
    EXPECT_TRUE(results.menuEnabled.value("mnuViewBuilder"));
    EXPECT_TRUE(results.menuEnabled.value("mnuViewResults"));

    // Deactivation turns off the menu items only; the buttons still follow tab 1, so join_prop
    // stays on.
    const State inactive = forWindow({false, 1, true, false});
    EXPECT_TRUE(inactive.buttonEnabled.value("join_prop"));
    for (auto it = inactive.menuEnabled.cbegin(); it != inactive.menuEnabled.cend(); ++it)
        EXPECT_FALSE(it.value()) << it.key().toStdString();
}

TEST(QueryCommandState, EditItemsFollowTheFocusedControl)
{
    struct Case
    {
        const char *name;
        EditInput in;
        // Expected flags, in the order the rows below list them.
        bool copy, cut, paste, del, all;
    };
    // Inputs run active, control, selection, locked. The last row differs from the first only in
    // the active flag, which alone turns all five items off.
    const Case cases[] = {
        {"SQL pane with a selection", {true, ActiveControl::SqlPane, true, false}, true, true, true, true, true},
        {"SQL pane, nothing selected", {true, ActiveControl::SqlPane, false, false}, false, false, true, false, true},
        {"locked SQL pane", {true, ActiveControl::SqlPane, true, true}, true, false, false, false, true},
        {"results grid, nothing selected", {true, ActiveControl::ResultsGrid, false, false}, false, false, true, false, false},
        {"results grid with a selection", {true, ActiveControl::ResultsGrid, true, false}, true, true, true, true, false},
        {"other control", {true, ActiveControl::Other, true, false}, false, false, false, false, false},
        {"inactive window", {false, ActiveControl::SqlPane, true, false}, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        // EXPECT failures don't stop the loop, so the trace tells which row failed.
        SCOPED_TRACE(c.name);
        const auto items = forEditMenu(c.in);
        EXPECT_EQ(items.value("mnuEditCopy"), c.copy);
        EXPECT_EQ(items.value("mnuEditCut"), c.cut);
        EXPECT_EQ(items.value("mnuEditPaste"), c.paste);
        EXPECT_EQ(items.value("mnuEditDelete"), c.del);
        EXPECT_EQ(items.value("mnuEditSelAll"), c.all);
    }
}
