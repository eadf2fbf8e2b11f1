// The query window's results grid: a table view whose Tab and Shift+Tab move from cell to cell
// and, past the last cell (before the first), leave the grid for the window's next (previous)
// control, also from a cell being edited, instead of wrapping round.
#pragma once

#include <QTableView>

class QueryResultsView : public QTableView
{
    Q_OBJECT
public:
    explicit QueryResultsView(QWidget *parent = nullptr);

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Whether the current cell is the last one (the first, backwards) or there is none to move to.
    bool atEdge(bool forward) const;
};
