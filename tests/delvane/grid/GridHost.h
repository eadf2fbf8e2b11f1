// A shown window holding one qfGrid, with its events recorded in order, and helpers that drive it
// through real Qt mouse and key events. Cells are addressed in pixels of the grid: the selector
// strip is 15 px wide, the caption row and each data row 17 px high.
#pragma once

#include "delvane/grid/qfGrid.h"
#include "delvane/grid/qfSimpleCombo.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QStringList &list, std::ostream *os) { *os << '[' << list.join(" | ").toStdString() << ']'; }

struct GridHost
{
    QWidget window;
    qfGrid *grid;
    QLineEdit *outside; // somewhere else for the focus to go
    QStringList events;
    bool cancelBeforeChange = false;
    bool cancelRowEvents = false;

    explicit GridHost(int rows = 5, QSize size = {400, 200})
    {
        window.resize(size.width() + 20, size.height() + 40);
        grid = new qfGrid(&window);
        grid->setGeometry(0, 0, size.width(), size.height());
        outside = new QLineEdit(&window);
        outside->setGeometry(0, size.height() + 5, 100, 20);
        auto *c = grid->Columns();
        c->Add(Variant("Name"), Variant("name"))->setWidth(1500);      // 100 px, text
        auto combo = c->Add(Variant("Kind"), Variant("kind"));          // 100 px, list
        combo->setWidth(1500);
        combo->setStyle(qfGridColumn::StyleCombo);
        for (const char *k : {"alpha", "beta", "gamma"})
            combo->ComboItems()->Add(Variant(k));
        auto check = c->Add(Variant("On"), Variant("on"));              // 50 px, check box
        check->setWidth(750);
        check->setStyle(qfGridColumn::StyleCheck);
        c->Add(Variant("Note"), Variant("note"))->setWidth(1500);      // 100 px, text
        for (int i = 0; i < rows; ++i)
            grid->Rows()->Add();
        QObject::connect(grid, &qfGrid::BeforeChange, grid, [this](int r, int col, bool &cancel) {
            events << QString("BeforeChange %1,%2").arg(r).arg(col);
            cancel = cancelBeforeChange;
        });
        QObject::connect(grid, &qfGrid::AfterChange, grid,
                         [this](int r, int col) { events << QString("AfterChange %1,%2").arg(r).arg(col); });
        QObject::connect(grid, &qfGrid::AfterEdit, grid,
                         [this](int r, int col) { events << QString("AfterEdit %1,%2").arg(r).arg(col); });
        QObject::connect(grid, &qfGrid::BeforeComboDropDown, grid,
                         [this](int r, int col) { events << QString("BeforeComboDropDown %1,%2").arg(r).arg(col); });
        QObject::connect(grid, &qfGrid::BeforeRowDelete, grid, [this](int a, int b, bool &cancel) {
            events << QString("BeforeRowDelete %1,%2").arg(a).arg(b);
            cancel = cancelRowEvents;
        });
        QObject::connect(grid, &qfGrid::AfterRowDelete, grid,
                         [this](int a, int b) { events << QString("AfterRowDelete %1,%2").arg(a).arg(b); });
        QObject::connect(grid, &qfGrid::BeforeRowInsert, grid, [this](int a, int b, bool &cancel) {
            events << QString("BeforeRowInsert %1,%2").arg(a).arg(b);
            cancel = cancelRowEvents;
        });
        QObject::connect(grid, &qfGrid::AfterRowInset, grid,
                         [this](int a, int b) { events << QString("AfterRowInset %1,%2").arg(a).arg(b); });
        QObject::connect(grid, &qfGrid::AfterRowMove, grid, [this](int a, int b, int c2, int d) {
            events << QString("AfterRowMove %1,%2,%3,%4").arg(a).arg(b).arg(c2).arg(d);
        });
        // The keyboard starts outside the grid, which has no current cell until a test gives it one.
        outside->setFocus();
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The middle of a cell, in the grid's pixels (first shown row and column assumed 1).
    QPoint cell(int row, int column) const
    {
        int x = 15;
        for (int j = 1; j < column; ++j)
            x += static_cast<int>(grid->Columns()->Item(j)->Width() / 15);
        x += static_cast<int>(grid->Columns()->Item(column)->Width() / 15) / 2;
        return {x, 17 + (row - grid->topRow()) * 17 + 8};
    }
    QPoint selector(int row) const { return {7, 17 + (row - grid->topRow()) * 17 + 8}; }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent e(type, QPointF(pos), QPointF(grid->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(grid, &e);
    }
    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, pos, button, button);
        mouse(QEvent::MouseButtonRelease, pos, button, Qt::NoButton);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A key to whatever holds the focus, as the window system delivers it.
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, k, m);
    }
    void type(const QString &text)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClicks(target, text);
    }
    Variant value(int row, int column) { return grid->Rows()->Item(row)->Value(Variant(column)); }
};
