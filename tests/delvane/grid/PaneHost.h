// A shown grid pane bound to a designer with two tables on its diagram (Orders: *, ID, Name,
// Amount; Customers: *, ID, Region), an SQL pane stand-in, scripted message boxes and a count of
// the SQL refreshes the pane asks for.
#pragma once

#include "delvane/grid/dvGridPane.h"
#include "delvane/grid/frmExpressionZoom.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"
#include "tests/delvane/grid/GridHost.h"
#include "tests/support/TestSeams.h"

#include <QApplication>
#include <QTest>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

struct PaneHost
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane sqlPane;
    dvGridPane *pane;
    QLineEdit *outside;
    ScriptedMessages messages;
    int sqlRefreshes = 0;

    // With a connection string: the designer connected to that database, no table on the diagram.
    explicit PaneHost(const QString &connection = QString())
    {
        window.resize(900, 300);
        pane = new dvGridPane(&window);
        pane->setGeometry(0, 0, 880, 250);
        outside = new QLineEdit(&window);
        outside->setGeometry(0, 260, 100, 20);
        if (connection.isEmpty()) {
            designer.DataTypes()->Add(Variant("varchar"), Variant(200), Variant("'"), Variant("'"));
            designer.DataTypes()->Add(Variant("int"), Variant(3));
            addTable("Orders", {"*", "ID", "Name", "Amount"}, {0, 3, 200, 3});
            addTable("Customers", {"*", "ID", "Region"}, {0, 3, 200});
        } else {
            designer.Connect(Variant(connection));
        }
        designer.setSQLPane(&sqlPane);
        QObject::connect(&designer, &dvDelvane::RefreshSQL, &designer, [this] { ++sqlRefreshes; });
        designer.setGridPane(pane);
        // The keyboard starts outside the grid, which has no current cell until a test gives it one.
        outside->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    dvEntity *addTable(const QString &caption, const QStringList &columns, const QList<int> &types)
    {
        dvEntity *e = designer.AddTable(caption);
        for (int i = 0; i < columns.size(); ++i) {
            dvEntityItem *item = e->Items()->Add(Variant(columns[i]), Variant(columns[i]));
            if (types[i])
                item->Properties()->Add(Variant(types[i]), Variant("data_type"));
        }
        return e;
    }
    dvEntityItem *item(const QString &table, const QString &column)
    {
        return designer.Entities()->Item(Variant(table))->Items()->Item(Variant(column));
    }
    qfGrid *grid() { return pane->Grid(); }
    int col(const char *key) { return grid()->Columns()->Item(Variant(key))->Index(); }
    QString text(int row, const char *key) { return grid()->Rows()->Item(row)->Value(Variant(key)).toString(); }
    Variant value(int row, const char *key) { return grid()->Rows()->Item(row)->Value(Variant(key)); }

    // The middle of a cell in the grid's pixels (no scrolling assumed).
    QPoint cell(int row, int column)
    {
        float x = 0, y = 0;
        grid()->GetRowColumnXY(row, column, &x, &y);
        const float w = grid()->Columns()->Item(column)->Width();
        return {static_cast<int>((x + w / 2) / 15), static_cast<int>((y + 127) / 15)};
    }
    void click(QPoint pos)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), QPointF(grid()->mapToGlobal(pos)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(grid()->mapToGlobal(pos)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid(), &release);
    }
    // Types into a cell as a user does: press it, select what it holds, type over it, then press
    // the first cell of the row after it (which ends the edit).
    void typeInto(int row, const char *key, const QString &typed)
    {
        click(cell(row, col(key)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), typed);
        click(cell(row + 1, col("alias")));
    }
    // Picks a list entry of a combo cell as a user does.
    void pick(int row, const char *key, int listIndex)
    {
        click(cell(row, col(key)));
        grid()->cboList->setListIndex(listIndex);
    }
    QStringList list(int row, const char *key)
    {
        grid()->GotoRowCol(Variant(row), Variant(key));
        QStringList items;
        qfGridComboItems *c = grid()->Columns()->Item(Variant(key))->ComboItems();
        for (int i = 1; i <= c->Count(); ++i)
            items << c->Item(Variant(i))->Text();
        return items;
    }
};
