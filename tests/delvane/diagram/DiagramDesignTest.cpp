// A whole query designed on the diagram: tables added through the dialog, a join dropped
// between two boxes, columns ticked, a criteria and a sort typed into the grid pane; the SQL
// text written from it, and the same statement read back into boxes and join lines.
#include "delvane/diagram/DiagramJoinDrop.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/diagram/dvEntityList.h"
#include "delvane/diagram/frmTables.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/qfGridColumns.h"
#include "delvane/grid/qfSimpleCombo.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "delvane/sql/dvSQLPane.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqliteFile.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Both row numbers count from 1, while QListWidget counts from 0. The source travels just as text
// made of its caption and row, so no real drag from the source box is needed.
void dropOfDesign(dvDiagramPane &pane, dvEntity *from, int fromRow, dvEntity *to, int toRow)
{
    QMimeData data;
    data.setText(diagram::columnDragText(from->Caption(), fromRow));
    QListWidget *list = pane.boxOf(to)->ListView();
    const QPoint at = list->visualItemRect(list->item(toRow - 1)).center();
    // Qt delivers a drop to a widget after a drag has entered it, so the enter event goes first.
    // sendEvent runs the handlers at once, and the join can be looked at when this helper returns.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &drop);
}

// The column's 1-based index in the table gives the list row. Setting the state on the list's row,
// not on the model's item, follows the path of a user's tick.
void tickOfDesign(dvDiagramPane &pane, dvEntity *table, const QString &column)
{
    QListWidget *list = pane.boxOf(table)->ListView();
    list->item(table->Items()->Item(Variant(column))->Index() - 1)->setCheckState(Qt::Checked);
}

// The middle of a cell in the grid's pixels.
QPoint cellOfDesign(dvGridPane *pane, int row, const char *key)
{
    qfGrid *grid = pane->Grid();
    const int column = grid->Columns()->Item(Variant(key))->Index();
    float x = 0, y = 0;
    grid->GetRowColumnXY(row, column, &x, &y);
    const float w = grid->Columns()->Item(column)->Width();
    // The grid answers in twips, so the point is divided by 15 to get pixels. Adding 127 twips
    // puts it about 8 pixels below the top of the row.
    return {static_cast<int>((x + w / 2) / 15), static_cast<int>((y + 127) / 15)};
}

void clickOfDesign(dvGridPane *pane, QPoint at)
{
    QTest::mouseClick(pane->Grid(), Qt::LeftButton, {}, at);
}

// The keys go to whatever widget has the focus after the first click. The click on the next row
// then leaves the cell and so ends the entry, which means that row must be on show too.
void typeIntoOfDesign(dvGridPane *pane, int row, const char *key, const QString &typed)
{
    clickOfDesign(pane, cellOfDesign(pane, row, key));
    QTest::keyClicks(QApplication::focusWidget(), typed);
    clickOfDesign(pane, cellOfDesign(pane, row + 1, "alias"));
}

} // namespace

TEST(DiagramDesign, ADesignWritesItsStatementAndReadsBack)
{
    QTemporaryDir dir;
    const QString cs = sqliteFile(dir.filePath("shop.db"),
                                  {"CREATE TABLE Customers (ID INTEGER PRIMARY KEY, Name VARCHAR(20))",
                                   "CREATE TABLE Orders (ID INTEGER PRIMARY KEY, CustomerID INTEGER, Qty INTEGER)",
                                   "CREATE TABLE Notes (ID INTEGER PRIMARY KEY, OrderID INTEGER, Body VARCHAR(50))"});
    QWidget window;
    window.resize(900, 600);
    // The panes are children of the window, which is declared first and so destroyed last; the
    // designer and the SQL pane go before them.
    dvDelvane designer;
    auto *pane = new dvDiagramPane(&window);
    pane->setGeometry(0, 0, 900, 380);
    auto *grid = new dvGridPane(&window);
    grid->setGeometry(0, 390, 900, 200);
    dvSQLPane sqlPane;
    designer.setSQLPane(&sqlPane);
    designer.setGridPane(grid);
    designer.setDiagramPane(pane);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    designer.Connect(cs);

    ScriptedModal modal([](QDialog &dialog) {
        auto &form = static_cast<frmTables &>(dialog);
        form.lstTables[0]->selectAll();
        QTest::mouseClick(form.cmdAddClose, Qt::LeftButton);
        return form.result();
    });
    designer.ShowTables();
    ASSERT_EQ(designer.Entities()->Count(), 3);
    dvEntity *customers = designer.Entities()->Item(Variant("Customers"));
    dvEntity *orders = designer.Entities()->Item(Variant("Orders"));
    dvEntity *notes = designer.Entities()->Item(Variant("Notes"));
    // ID is the first column of its table yet stands in row 2, because one row precedes the
    // columns in the list.
    dropOfDesign(*pane, customers, 2, orders, 3); // Customers.ID onto Orders.CustomerID
    dropOfDesign(*pane, orders, 2, notes, 3);     // Orders.ID onto Notes.OrderID
    tickOfDesign(*pane, customers, "Name");
    tickOfDesign(*pane, orders, "Qty");
    tickOfDesign(*pane, notes, "Body");
    // The ticks above filled grid rows 1 to 3 in the order Name, Qty, Body, so row 2 takes the
    // criteria for Qty and row 1 the sort for Name.
    typeIntoOfDesign(grid, 2, "criteria", "> 1");
    clickOfDesign(grid, cellOfDesign(grid, 1, "sort_type"));
    grid->Grid()->cboList->setListIndex(1);
    clickOfDesign(grid, cellOfDesign(grid, 3, "alias"));
    QApplication::processEvents();

    const QString sql = SqlWriter(&designer).BuildSQLStatement();
    // A join is written with the target's column first: Customers.ID dropped onto
    // Orders.CustomerID gives "Orders.CustomerID = Customers.ID". simplified() folds line breaks
    // and runs of spaces, so the layout of the text does not matter here.
    EXPECT_EQ(sql.simplified(), "SELECT Customers.Name, Orders.Qty, Notes.Body FROM Customers, Notes, Orders "
                                "WHERE (Orders.CustomerID = Customers.ID AND Notes.OrderID = Orders.ID) "
                                "AND ( ((Orders.Qty > 1))) ORDER BY Customers.Name DESC");

    pane->Clear();
    EXPECT_EQ(designer.Entities()->Count(), 0);
    // The parser gets the statement as written, not the simplified copy, so that the last
    // comparison of this test can be exact, white space included.
    dvCriteriaParser(&designer).ParseSelectStatement(sql);
    QApplication::processEvents();
    ASSERT_EQ(designer.Entities()->Count(), 3);
    int joins = 0;
    for (dvEntity *e : *designer.Entities()) {
        EXPECT_NE(pane->boxOf(e), nullptr);
        for (dvRelationship *j : *e->Relationships()) {
            ++joins;
            // A failed ASSERT leaves the test, so the next line does not follow a null pointer.
            ASSERT_NE(pane->lineSetOf(j), nullptr);
            EXPECT_TRUE(pane->lineSetOf(j)->routed);
        }
    }
    EXPECT_EQ(joins, 2);
    EXPECT_EQ(SqlWriter(&designer).BuildSQLStatement(), sql);
}
