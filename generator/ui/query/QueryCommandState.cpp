// Command state of the query window's toolbar and of the frame's menus.
#include "generator/ui/query/QueryCommandState.h"

namespace QueryCommandState {

// Works out from plain facts about a query window which buttons and menu items are enabled, as
// maps from name to flag. forWindow fills the button map first, because the later menu items read
// their flags back from it. The buttons depend on the tab and the join selection, while an
// inactive window turns off the menu items only. forEditMenu is independent of it and goes by the
// focused control.
State forWindow(const Input &input)
{
    State state;
    const bool design = input.selectedTab == 1;
    state.buttonEnabled[QStringLiteral("join_prop")] = design && input.joinSelected;
    state.buttonEnabled[QStringLiteral("group_by")] = design;
    state.groupByPressed = input.showGroupBy;
    for (const QString &key : DesignButtons)
        state.buttonEnabled[key] = design;

    for (const char *item : {"mnuRecordSelection", "mnuPredictive", "mnuAddParentTable", "mnuViewBuilder",
                             "mnuViewResults"})
        state.menuEnabled[QLatin1String(item)] = input.isActive;
    // Each item needs an active window and its button enabled; a key missing from the button map
    // reads as false.
    const struct { const char *item, *button; } follow[] = {
        {"mnuViewZoom", "zoom_expression"}, {"mnuViewExpressionBuilder", "build_expression"},
        {"mnuAddTable", "add_tables"},      {"mnuExecute", "execute_query"},
        {"mnuParseSQL", "parse_sql"},       {"mnuClearAll", "remove_tables"},
    };
    for (const auto &f : follow)
        state.menuEnabled[QLatin1String(f.item)] = input.isActive && state.buttonEnabled.value(QLatin1String(f.button));
    return state;
}

QMap<QString, bool> forEditMenu(const EditInput &input)
{
    bool copy = false, cut = false, paste = false, del = false, all = false;
    if (input.isActive) {
        switch (input.control) {
        case ActiveControl::SqlPane:
            copy = input.hasSelection;
            // A locked pane still allows copying its selection, but neither cutting nor deleting.
            cut = del = !input.locked && copy;
            paste = !input.locked;
            all = true;
            break;
        case ActiveControl::ResultsGrid:
            copy = input.hasSelection;
            cut = del = copy;
            paste = true;
            break;
        case ActiveControl::None:
        case ActiveControl::Other:
            break;
        }
    }
    // The five keys are present on every path, so an inactive window gives five false entries, not
    // an empty map.
    return {{QStringLiteral("mnuEditCopy"), copy},     {QStringLiteral("mnuEditCut"), cut},
            {QStringLiteral("mnuEditPaste"), paste},   {QStringLiteral("mnuEditDelete"), del},
            {QStringLiteral("mnuEditSelAll"), all}};
}

} // namespace QueryCommandState
