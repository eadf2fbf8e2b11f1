// The value grids' cells as last stored.
#include "generator/ui/StoredValueCells.h"

#include "platform/forms/SpreadGrid.h"

// Keeps each cell's text and combo index by row number alone, so remembering and restoring must
// use the same column.
void StoredValueCells::rememberAll(const SpreadGrid &grid, int col)
{
    m_rows.clear();
    for (int row = 1; row <= grid.maxRows(); ++row)
        remember(grid, col, row);
}

void StoredValueCells::remember(const SpreadGrid &grid, int col, int row)
{
    m_rows.insert(row, Cell{grid.text(col, row), grid.comboIndex(col, row)});
}

void StoredValueCells::restore(SpreadGrid &grid, int col, int row) const
{
    const auto it = m_rows.constFind(row);
    // A row never remembered is left as it is.
    if (it == m_rows.constEnd())
        return;
    // A combo cell goes back by its list index, other kinds by text.
    if (grid.cellKind(col, row) == SpreadGrid::CellKind::ComboBox)
        grid.setComboIndex(col, row, it->comboIndex);
    else
        grid.setText(col, row, it->text);
}
