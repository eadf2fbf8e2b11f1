// Drives the query window's SQL pane and designer grid with real clicks and keys, as a user does.
#pragma once

#include "delvane/grid/dvGridPane.h"
#include "delvane/sql/dvSQLPane.h"
#include "generator/ui/query/frmDemo.h"
#include "tests/generator/ui/query/QueryChildFixture.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>

inline dvGridPane *gridPaneOf(frmDemo *child) { return qobject_cast<dvGridPane *>(child->pane(1)); }

// A click at a point of `target`, delivered to the top-level window as the pointer's click is.
inline void clickOnScreen(QWidget *target, QPoint at)
{
    QWidget *top = target->window();
    QWindow *window = top->windowHandle();
    QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(target->mapToGlobal(at)));
    settleWindow();
}

// The middle of a cell of the designer grid and of a column's caption, in the grid's pixels.
inline QPoint gridCellPoint(qfGrid *cells, int row, int column)
{
    float x = 0, y = 0;
    cells->GetRowColumnXY(row, column, &x, &y);
    return {static_cast<int>((x + cells->Columns()->Item(column)->Width() / 2) / 15),
            static_cast<int>((y + cells->rowHeight() / 2) / 15)};
}
inline QPoint gridCaptionPoint(qfGrid *cells, int column) { return {gridCellPoint(cells, 1, column).x(), 8}; }

inline int gridColumn(qfGrid *cells, const char *key) { return cells->Columns()->Item(Variant(key))->Index(); }

// Types a statement into the SQL pane by its keys, after clicking into it and selecting what it
// holds; Escape closes any completion list the typing opened.
inline void typeStatement(frmDemo *child, const QString &sql)
{
    QPlainTextEdit *box = qobject_cast<dvSQLPane *>(child->pane(2))->textBox();
    clickOnScreen(box->viewport(), QPoint(20, 10));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, sql);
    QTest::keyClick(box, Qt::Key_Escape);
    settleWindow();
    // A list shown while typing may have taken the window's activation with it.
    QApplication::setActiveWindow(child->window());
    settleWindow();
}

// Presses a key where the keyboard is.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *keyboard = QApplication::focusWidget();
    QTest::keyClick(keyboard ? keyboard : QApplication::activeWindow(), key, modifiers);
    settleWindow();
}

// Query windows that fill an enlarged frame, closed without saving.
class MaximizedQueryFixture : public QueryChildFixture
{
protected:
    frmDemo *openMaximized(const QString &connection)
    {
        frmDemo *child = openChild(connection);
        if (!child)
            return nullptr;
        frame->resize(1000, 700);
        frame->area()->activeSubWindow()->showMaximized();
        QApplication::setActiveWindow(frame.get());
        settleWindow();
        return child;
    }
    void closeAll()
    {
        messages.answer(vb::No);
        frame->area()->closeAllSubWindows();
        settleWindow();
        messages.clear();
    }
};
