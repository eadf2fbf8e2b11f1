// The one spreadsheet-grid wrapper of the windows: a QTableWidget addressed the way the
// windows think of their grids. Grid coordinates are (column, row): row 0 is the header row,
// column 0 the row headers, data cells start at (1, 1); -1 stands for all columns or all rows
// where a member says so. QTableWidget's own members keep Qt's 0-based (row, column).
//
// Events are raised only for what the user does, never for what the program sets. Change,
// Click and DblClick are delivered after the grid has finished handling the user's input, so a
// handler may open a dialog or rebuild the grid. LeaveCell is raised before the active cell
// moves and lets the handler cancel the move or send it elsewhere; a LeaveCell handler that
// opens a dialog hands that work to afterEvent().
#pragma once

#include "platform/forms/GridRows.h"

#include <QHash>
#include <QSet>
#include <QTableWidget>

#include <functional>
#include <vector>

class QKeyEvent;

class SpreadGrid : public QTableWidget
{
    Q_OBJECT

public:
    enum class CellKind { Edit, StaticText, Button, ComboBox, CheckBox };

    // What a LeaveCell handler may change: the cell moved to, or cancel to stay.
    struct LeaveCellArgs
    {
        int col = 0, row = 0, newCol = 0, newRow = 0;
        bool cancel = false;
    };

    explicit SpreadGrid(QWidget *parent = nullptr);

    // Data rows and columns (the header row and column are not counted). Rows without text
    // hold no item, so a large grid costs nothing until it is filled.
    int maxRows() const { return rowCount(); }
    void setMaxRows(int rows);
    int maxCols() const { return columnCount(); }
    void setMaxCols(int cols);
    // The last row with a non-empty text in any column; 0 when none.
    int dataRowCount() const;

    // Cell text. A check cell reads "1" or "0"; a list cell its chosen item's text (or the text
    // typed when typing is allowed). Row 0 and column 0 address the headers.
    QString text(int col, int row) const;
    void setText(int col, int row, const QString &text);

    // Cell kinds. A list is given as one TAB-separated text of its items.
    CellKind cellKind(int col, int row) const;
    void setEditCell(int col, int row);
    void setStaticTextCell(int col, int row);
    void setButtonCell(int col, int row, const QString &caption);
    void setComboCell(int col, int row, const QString &tabSeparatedItems, bool typingAllowed);
    void setCheckCell(int col, int row);
    QStringList comboItems(int col, int row) const;
    // The chosen item's position from 0; -1 when none is chosen.
    int comboIndex(int col, int row) const;
    void setComboIndex(int col, int row, int index);

    // Locked cells take no input. col or row -1 applies to the whole row, column or grid and
    // also to cells made later.
    bool isLocked(int col, int row) const;
    void setLocked(int col, int row, bool locked);
    bool isBold(int col, int row) const;
    void setBold(int col, int row, bool bold);

    // Column widths in the grid's unit, the width of a digit of its font and a pixel of padding;
    // column 0 is the row headers. Width 0 hides a column.
    double colWidth(int col) const;
    void setColWidth(int col, double units);
    int colWidthToTwips(double units) const;
    double twipsToColWidth(int twips) const;

    // The active cell; setting it raises no LeaveCell.
    int activeCol() const;
    int activeRow() const;
    void setActiveCell(int col, int row);
    void showCell(int col, int row);

    // True when the selection is one block of whole rows (made through the row headers).
    bool selectedRowBlock(int *firstRow, int *lastRow) const;
    // Deletes count rows from row on; the rows below move up and the row count stays.
    void deleteRows(int row, int count);
    // Swaps the texts of columns fromCol..toCol of two rows; each cell keeps its kind.
    void swapRowTexts(int rowA, int rowB, int fromCol, int toCol);
    // Empties every cell's text; kinds, locks and bold stay.
    void clearText();
    // Removes every cell's text and formatting.
    void clearCells();
    // Back to the default settings: no cells, no locks, default widths, editable.
    void resetGrid();

    // Read-only operation mode: no cell takes input.
    bool isReadOnlyMode() const { return m_readOnly; }
    void setReadOnlyMode(bool readOnly);
    // Tab and Shift+Tab move row by row between the cells that take input (in a read-only grid,
    // between the cells shown), passing over locked, static and hidden cells; from the last such
    // cell (the first, backwards) they leave the grid. Ctrl+Tab and Ctrl+Shift+Tab always leave
    // it, forwards and backwards, also from a cell being edited.
    void setTabMovesCells(bool on) { setTabKeyNavigation(on); }
    // True when the user can change the cell: not locked, not static text, the grid not read-only.
    bool takesInput(int col, int row) const;
    // Makes the next cell that Tab reaches from the active one active (as a user's move, so
    // LeaveCell is asked); false, and nothing moves, when no such cell is left.
    bool moveToTabStop(bool forward);
    // True for the keys that leave the grid; direction is 1 forwards, -1 backwards.
    static bool leavesGrid(const QKeyEvent *event, int *direction);
    // Moves the focus to the next (or previous) control after the grid.
    void leaveGrid(bool forward);
    // Suspends and resumes drawing during bulk changes.
    void setRedraw(bool on);

    // The texts of rows 1..lastRow (default: every row), columns 1..maxCols.
    GridRows gridRows(int lastRow = -1) const;

    // Runs work once the grid has finished handling the present input event.
    void afterEvent(std::function<void()> work);

signals:
    void Change(int col, int row);
    void Click(int col, int row);
    void DblClick(int col, int row);
    void LeaveCell(SpreadGrid::LeaveCellArgs *args);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // A grid that is hidden (its dialog closing) delivers the events still pending at once, so
    // the user's last edit reaches its handler before the dialog returns.
    void hideEvent(QHideEvent *event) override;

private:
    friend class SpreadGridSelection;
    friend class SpreadGridDelegate;

    QTableWidgetItem *cellItem(int col, int row, bool create);
    const QTableWidgetItem *cellItem(int col, int row) const;
    void applyFlags(QTableWidgetItem &item) const;
    bool lockedByDefault(int col, int row) const;
    double unitPixels() const;
    // Runs body with the events for program changes kept back.
    template <class Body> void programmatic(Body &&body);
    // The selection model asks before the active cell moves; returns the index to move to
    // (invalid: stay).
    QModelIndex leavingCell(const QModelIndex &from, const QModelIndex &to);
    void toggleCheck(int col, int row);
    bool isTabStop(int col, int row) const;
    void userChanged(QTableWidgetItem *item);

    void deliverPending();

    std::vector<std::function<void()>> m_pending;
    bool m_deliveryPosted = false;
    int m_quiet = 0;
    bool m_readOnly = false;
    bool m_allLocked = false;
    QSet<int> m_lockedCols, m_unlockedCols, m_lockedRows;
    QHash<int, double> m_widths;
};
