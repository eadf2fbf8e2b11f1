// What the editors' grids and tabs share: filling a drop-down cell from a stored value, deleting
// a block of whole rows, moving the active row up or down, and tab pages in the dialogs' colour.
#pragma once

#include <QString>
#include <QStringList>

class SpreadGrid;
class QWidget;

// Paints page (a tab page) in the dialogs' background, so that their white captions read on it.
void useDialogBackground(QWidget &page);

inline const QString SelectRowsMessage = QStringLiteral("Click the button on the left of the Row(s) you wish to delete");
inline const QString DeleteRowsQuestion = QStringLiteral("Are you sure you wish to delete this Column(s)?");

// The editors keep at least this many rows in their grids, and more when more are stored.
inline constexpr int EditorGridMinRows = 100;
int editorGridRows(qsizetype storedRows);

// The position of the last item that, trimmed, equals value; -1 when none does.
int lastTrimmedMatch(const QStringList &items, const QString &value);
// Makes (col, row) a drop-down of items; a non-empty value selects the last item equal to it
// (items trimmed) or, when none is, stands in the cell as its text.
void fillListCell(SpreadGrid &grid, int col, int row, const QStringList &items, const QString &value,
                  bool typingAllowed);

// Without a block of whole rows selected: says how to select one and clears the selection.
// Otherwise asks, and on Yes deletes the rows (those below move up; the row count stays).
void deleteSelectedRows(SpreadGrid &grid, const QString &title);
// Swaps the texts of the active row with the row above or below; the active cell follows the
// row. Nothing happens above the first row or below the last.
void moveActiveRow(SpreadGrid &grid, bool down);
