// The value column of a value grid as the repository last held it, so that a change the
// repository refused can be taken back on screen without reading the repository again: a
// repository file that cannot be written may not be readable either until it can.
#pragma once

#include <QHash>
#include <QString>

class SpreadGrid;

class StoredValueCells
{
public:
    // Notes every row's cell in col as stored (the page was just filled from the repository).
    void rememberAll(const SpreadGrid &grid, int col);
    // Notes one cell as stored (its change was just saved).
    void remember(const SpreadGrid &grid, int col, int row);
    // Shows the cell as it was last stored.
    void restore(SpreadGrid &grid, int col, int row) const;

private:
    struct Cell
    {
        QString text;
        int comboIndex = -1;
    };
    QHash<int, Cell> m_rows;
};
