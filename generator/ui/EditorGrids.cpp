// The editors' shared grid work.
#include "generator/ui/EditorGrids.h"

#include "generator/ui/app/modMainDialogLook.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/SpreadGrid.h"
#include "platform/forms/UiHelpers.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

// Gives the editors' grids common behaviour for list cells, row deletion and row moves, and gives
// tab pages the dialog colour. The functions keep no state: each works on the grid or page passed
// in. List cells look up the stored value through the trimmed match and fall back to plain text.
void useDialogBackground(QWidget &page)
{
    page.setAutoFillBackground(true);
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, dialogBackground);
    page.setPalette(palette);
}

int editorGridRows(qsizetype storedRows)
{
    // 30 stored rows give 100 grid rows, 250 give 250.
    return std::max<int>(EditorGridMinRows, static_cast<int>(storedRows));
}

int lastTrimmedMatch(const QStringList &items, const QString &value)
{
    // Searching from the end makes the first hit the last match, so among duplicates the later one
    // wins.
    for (qsizetype i = items.size() - 1; i >= 0; --i)
        if (items.at(i).trimmed() == value)
            return static_cast<int>(i);
    return -1;
}

void fillListCell(SpreadGrid &grid, int col, int row, const QStringList &items, const QString &value,
                  bool typingAllowed)
{
    grid.setComboCell(col, row, items.join(QLatin1Char('\t')), typingAllowed);
    if (value.isEmpty())
        return;
    const int found = lastTrimmedMatch(items, value);
    if (found >= 0)
        grid.setComboIndex(col, row, found);
    else
        grid.setText(col, row, value);
}

void deleteSelectedRows(SpreadGrid &grid, const QString &title)
{
    int first = 0, last = 0;
    if (!grid.selectedRowBlock(&first, &last)) {
        MsgBox(SelectRowsMessage, vb::Information, title);
        grid.clearSelection();
        return;
    }
    if (MsgBox(DeleteRowsQuestion, vb::YesNo | vb::Question, title) != vb::Yes)
        return;
    WaitCursor wait;
    grid.setRedraw(false);
    // Both ends of the block are included: rows 3 to 5 delete 5 - 3 + 1 = 3 rows.
    grid.deleteRows(first, last - first + 1);
    grid.clearSelection();
    grid.setRedraw(true);
}

void moveActiveRow(SpreadGrid &grid, bool down)
{
    const int row = grid.activeRow(), col = grid.activeCol();
    const int neighbour = down ? row + 1 : row - 1;
    // Rows count from 1, so a move up from row 1 stops here.
    if (row < 1 || neighbour < 1 || neighbour > grid.maxRows())
        return;
    grid.swapRowTexts(row, neighbour, 1, grid.maxCols());
    grid.setActiveCell(col, neighbour);
}
