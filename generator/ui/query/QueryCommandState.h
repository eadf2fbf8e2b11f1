// Which toolbar buttons of a query window and which items of the query frame's menus are enabled,
// decided from what the window shows, without widgets.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace QueryCommandState {

// The toolbar buttons that only work on the design tab.
inline const QStringList DesignButtons = {
    QStringLiteral("execute_query"), QStringLiteral("add_tables"), QStringLiteral("remove_tables"),
    QStringLiteral("zoom_expression"), QStringLiteral("build_expression"), QStringLiteral("parse_sql"),
    QStringLiteral("save")};

struct Input
{
    bool isActive = true;
    int selectedTab = 1;       // 1 "Design Query", 2 "Results"
    bool joinSelected = false; // the diagram's selected object is a join
    bool showGroupBy = false;  // the grid pane shows its group-by column
};

struct State
{
    QMap<QString, bool> buttonEnabled; // by button key
    bool groupByPressed = false;
    QMap<QString, bool> menuEnabled;   // by the frame's menu item name
};

State forWindow(const Input &input);

// The control of the window that has the focus, as far as the Edit menu cares.
enum class ActiveControl { None, SqlPane, ResultsGrid, Other };

struct EditInput
{
    bool isActive = true;
    ActiveControl control = ActiveControl::None;
    bool hasSelection = false; // the control's selected text is not empty
    bool locked = false;       // the SQL pane is read-only
};

// mnuEditCopy, mnuEditCut, mnuEditPaste, mnuEditDelete, mnuEditSelAll.
QMap<QString, bool> forEditMenu(const EditInput &input);

} // namespace QueryCommandState
