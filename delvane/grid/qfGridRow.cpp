/*
 * Stores one value and one tag per column and turns a column number or key into a slot of those
 * arrays. The accessors go through slot, which checks the range against the present size. A
 * changed value is announced to the grid before it is stored, and the row is repainted before the
 * change is reported as done.
 */
#include "delvane/grid/qfGridRow.h"

#include "delvane/grid/qfGrid.h"
#include "delvane/grid/qfGridRows.h"
#include "platform/com/ComError.h"

int qfGridRow::Index()
{
    if (mIndex != -1)
        return mIndex;
    mIndex = mParent ? mParent->indexOf(this) : -1;
    return mIndex;
}

void qfGridRow::ResizeCells()
{
    int n = 0;
    if (mParent && mParent->Grid())
        n = mParent->Grid()->Columns()->Count();
    // One more than the column count, for slot 0; without a grid that is the one slot left.
    mValues.resize(static_cast<std::size_t>(n) + 1);
    mTags.resize(static_cast<std::size_t>(n) + 1);
}

std::size_t qfGridRow::slot(const Variant &Column, bool forWrite) const
{
    long k;
    if (Column.isNumeric()) {
        k = forWrite ? Column.toInteger() : Column.toLong();
    } else {
        if (!mParent || !mParent->Grid())
            throw ComError::standard(vbErr::ObjectVariableNotSet);
        k = mParent->Grid()->Columns()->Item(Column)->Index();
    }
    // With 3 columns there are 4 slots, so 0 to 3 pass and 4 throws.
    if (k < 0 || k >= static_cast<long>(mValues.size()))
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    return static_cast<std::size_t>(k);
}

Variant qfGridRow::Value(const Variant &Column) const { return mValues[slot(Column, false)]; }

Variant qfGridRow::TagVariant(const Variant &Column) const { return mTags[slot(Column, false)]; }

void qfGridRow::setTagVariant(const Variant &Column, const Variant &NewValue) { mTags[slot(Column, true)] = NewValue; }

void qfGridRow::setValue(const Variant &Column, const Variant &NewValue)
{
    const std::size_t k = slot(Column, true);
    // Writing an equal value raises no events and repaints nothing.
    if (NewValue.equals(mValues[k]))
        return;
    qfGrid *grid = mParent ? mParent->Grid() : nullptr;
    if (grid) {
        bool cancel = false;
        grid->RaiseBeforeChange(Index(), static_cast<int>(k), cancel);
        if (cancel)
            return;
    }
    // A handler may have resized the row (a column added); the slot is still there.
    if (k >= mValues.size())
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    mValues[k] = NewValue;
    if (grid) {
        // Index() is asked again, as a handler may have moved the row.
        grid->PaintGrid(Index(), qfGrid::Missing, qfGrid::Missing, false);
        grid->RaiseAfterChange(Index(), static_cast<int>(k));
    }
}
