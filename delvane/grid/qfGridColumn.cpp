/*
 * Creates a column's list items on first use, finds its position through its parent collection,
 * and repaints the grid when its width is set.
 */
#include "delvane/grid/qfGridColumn.h"

#include "delvane/grid/qfGrid.h"
#include "delvane/grid/qfGridColumns.h"

#include <cmath>

qfGridComboItems *qfGridColumn::ComboItems()
{
    if (!mComboItems)
        mComboItems = std::make_unique<qfGridComboItems>();
    return mComboItems.get();
}

int qfGridColumn::Index() const
{
    return mParent ? mParent->indexOf(this) : -1;
}

void qfGridColumn::setWidth(float twips)
{
    const float t = qfGrid::TwipsPerPixel;
    // With 15 twips a pixel, 100 twips round to 7 pixels and are kept as 105.
    mWidth = t * static_cast<float>(std::nearbyint(twips / t)); // the default rounding: half to even
    if (mParent && mParent->Grid())
        mParent->Grid()->PaintGrid(qfGrid::Missing, qfGrid::Missing, qfGrid::Missing, false);
}
