// Drives the query window's results grid with real clicks and keys, as a user types into it.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTableView>
#include <QTest>

// The start of the refusal of `value` typed into `column` where the change would reach more than
// one stored row.
inline QString tooManyRows(const QString &column, const QString &value)
{
    return QStringLiteral("The value \"%1\" was not saved in the column \"%2\": Key column information is insufficient or"
                          " incorrect.").arg(value, column);
}

// The open cell editor of the grid, or nullptr when no cell is being edited.
inline QLineEdit *openEditor(QTableView *grid)
{
    for (QLineEdit *editor : grid->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

inline void clickCell(QTableView *grid, int row, int column)
{
    const QModelIndex cell = grid->model()->index(row, column);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Types into the cell the keyboard is in: the first key starts the edit where the cell takes
// typing, the rest go to the cell's editor.
inline void typeKeys(QTableView *grid, const QString &text)
{
    for (const QChar c : text) {
        QLineEdit *editor = openEditor(grid);
        QTest::keyClick(editor ? static_cast<QWidget *>(editor) : grid, c.toLatin1());
    }
}

// Clicks a cell and types the text into it, then Enter, as a user does.
inline void typeInCell(QTableView *grid, int row, int column, const QString &text)
{
    clickCell(grid, row, column);
    typeKeys(grid, text);
    QLineEdit *editor = openEditor(grid);
    QTest::keyClick(editor ? static_cast<QWidget *>(editor) : grid, Qt::Key_Return);
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

// The rows the grid shows, "a|b" per row.
inline QStringList gridRows(QTableView *grid)
{
    QStringList rows;
    const QAbstractItemModel *model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}
