#include "generator/ui/query/QueryResultsView.h"

QueryResultsView::QueryResultsView(QWidget *parent) : QTableView(parent)
{
}

bool QueryResultsView::atEdge(bool forward) const
{
    const QAbstractItemModel *results = model();
    const QModelIndex current = currentIndex();
    if (!results || results->rowCount() == 0 || results->columnCount() == 0)
        return true;
    // Without a current cell the first Tab goes into the grid.
    if (!current.isValid())
        return false;
    if (forward)
        return current.row() == results->rowCount() - 1 && current.column() == results->columnCount() - 1;
    return current.row() == 0 && current.column() == 0;
}

bool QueryResultsView::focusNextPrevChild(bool next)
{
    // The widget's own focus chain, not the item view's, which would wrap round to the other end.
    if (tabKeyNavigation() && atEdge(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void QueryResultsView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool forward = hint == QAbstractItemDelegate::EditNextItem;
    if ((forward || hint == QAbstractItemDelegate::EditPreviousItem) && atEdge(forward)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget::focusNextPrevChild(forward);
        return;
    }
    QTableView::closeEditor(editor, hint);
}
