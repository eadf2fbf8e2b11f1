// Drives a spreadsheet grid the way a user does, for the window tests: typing into a cell,
// choosing a list option, ticking a check box, moving the active cell.
#pragma once

#include "platform/forms/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace griddriving {

// Lets the view commit its editor and the grid deliver its events.
inline void settle()
{
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

inline QPoint cellCentre(SpreadGrid &grid, int col, int row)
{
    return grid.visualRect(grid.model()->index(row - 1, col - 1)).center();
}

// Replaces the text of an edit cell as typed by the user and confirms it with Enter.
inline void typeInto(SpreadGrid &grid, int col, int row, const QString &text)
{
    grid.setActiveCell(col, row);
    grid.scrollTo(grid.model()->index(row - 1, col - 1));
    grid.editItem(grid.item(row - 1, col - 1));
    auto *editor = grid.findChild<QLineEdit *>();
    if (!editor)
        return;
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
}

inline void chooseOption(SpreadGrid &grid, int col, int row, int index)
{
    grid.setActiveCell(col, row);
    grid.editItem(grid.item(row - 1, col - 1));
    auto *combo = grid.findChild<QComboBox *>();
    if (!combo)
        return;
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    settle();
}

inline void clickCell(SpreadGrid &grid, int col, int row)
{
    grid.scrollTo(grid.model()->index(row - 1, col - 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, col, row));
    settle();
}

} // namespace griddriving
