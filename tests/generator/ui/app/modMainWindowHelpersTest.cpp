// Window helpers: text selection, walks up the object trees and the grid column that absorbs
// the change of its grid's width.
#include "generator/ui/app/modMainWindowHelpers.h"

#include "tests/support/TestSeams.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {
// The key serves as the node's visible text and as its NodeKeyRole data in column 0. Passing the
// parent to the constructor hooks the item into the tree, which then owns it.
QTreeWidgetItem *node(QTreeWidgetItem *parent, const QString &key)
{
    auto *item = new QTreeWidgetItem(parent, {key});
    item->setData(0, NodeKeyRole, key);
    return item;
}
} // namespace

TEST(modMainWindowHelpers, SelectAllTextSelectsTheWholeTextOfANonEmptyBox)
{
    // An empty box must come out without a selection.
    QLineEdit line;
    SelectAllText(line);
    EXPECT_FALSE(line.hasSelectedText());
    line.setText("Orders");
    // A cursor in the middle shows that the selection does not start where the cursor stands: from
    // position 2 it would be just "ders".
    line.setCursorPosition(2);
    SelectAllText(line);
    EXPECT_EQ(line.selectedText(), "Orders");

    QPlainTextEdit box;
    box.setPlainText("two\nlines");
    SelectAllText(box);
    // QTextCursor::selectedText() gives a line break as U+2029, not as "\n".
    EXPECT_EQ(box.textCursor().selectedText(), QString("two") + QChar::ParagraphSeparator + "lines");
}

TEST(modMainWindowHelpers, NodesTakeConnectionAndTypeFromTheNearestMarkedAncestor)
{
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem(&tree, {"Project"});
    root->setData(0, NodeKeyRole, "prj-Shop");
    QTreeWidgetItem *connection = node(root, "con-Northwind");
    QTreeWidgetItem *tables = node(connection, "grp-Tables");
    QTreeWidgetItem *table = node(tables, "KTable-Orders");
    QTreeWidgetItem *tableColumn = node(table, "col-OrderID");
    QTreeWidgetItem *view = node(tables, "KView-Current Orders");
    QTreeWidgetItem *viewColumn = node(view, "col-Total");
    QTreeWidgetItem *procedure = node(connection, "KProcedure-dbo.GetOrders");
    // Differs from a table key in case alone: the type stays empty, while the connection is still
    // found in the parent.
    QTreeWidgetItem *lowerCase = node(connection, "ktable-orders");
    // A connection below a table separates the two walks: the connection comes from the node's own
    // key, the type from the table above it.
    QTreeWidgetItem *nestedConnection = node(table, "con-Inner");

    struct Case { const char *name; QTreeWidgetItem *item; const char *connection; const char *type; };
    const Case cases[] = {
        {"root", root, "", ""},
        {"connection node", connection, "Northwind", ""},
        {"group below connection", tables, "Northwind", ""},
        {"table", table, "Northwind", "TABLE"},
        {"column of a table", tableColumn, "Northwind", "TABLE"},
        {"column of a view", viewColumn, "Northwind", "TABLE"},
        {"procedure", procedure, "Northwind", "PROCEDURE"},
        {"prefix compared with case", lowerCase, "Northwind", ""},
        {"nearest connection wins", nestedConnection, "Inner", "TABLE"},
        {"no node", nullptr, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetConnectionFromNode(c.item), QString::fromUtf8(c.connection));
        EXPECT_EQ(GetNodeObjectType(c.item), QString::fromUtf8(c.type));
    }
}

TEST(modMainWindowHelpers, GridColumnTakesUpTheChangeOfGridWidth)
{
    QTableWidget grid(2, 3);
    grid.resize(400, 200);
    const float referenceGridWidth = 300 * 15; // twips, as recorded when the window loaded
    const float referenceColumnWidth = 80;     // pixels
    struct Case { int gridWidth; int columnWidth; };
    // Expected width = 80 + (grid width - 300), not below 0: 396 gives 176, 204 gives -16 and so
    // 0. 252 after 204 gives 32, which shows that each width is worked out from the reference and
    // not from the column's last width (0 + 48 would be 48).
    const Case cases[] = {{396, 176}, {300, 80}, {204, 0}, {252, 32}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gridWidth);
        grid.resize(c.gridWidth, 200);
        ResizeGridColumn(grid, referenceGridWidth, 1, referenceColumnWidth);
        EXPECT_EQ(grid.columnWidth(1), c.columnWidth);
    }
    const int other = grid.columnWidth(0);
    ScriptedMessages messages;
    // The grid has columns 0 to 2, so 7 ends in one error message that names function and module,
    // and column 0 keeps its width.
    ResizeGridColumn(grid, referenceGridWidth, 7, referenceColumnWidth);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().contains("Function: ResizeGridColumn"));
    EXPECT_TRUE(messages.lastPrompt().contains("Module: Main"));
    EXPECT_EQ(grid.columnWidth(0), other);
}
