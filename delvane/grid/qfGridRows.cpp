/*
 * Keeps the rows in order together with the position each one remembers. Adding and removing
 * adjust the remembered numbers directly, while moving a row resets them all to -1, so that
 * Index() searches again through indexOf. If there is a grid, it is repainted after each of these
 * changes.
 */
#include "delvane/grid/qfGridRows.h"

#include "delvane/grid/qfGrid.h"

std::shared_ptr<qfGridRow> qfGridRows::Add(const QList<Variant> &Values, const Variant &Key, const Variant &Before,
                                           const Variant &After)
{
    auto row = std::make_shared<qfGridRow>();
    row->setParent(this);
    // Needs the parent set above, through which the column count is found.
    row->ResizeCells();
    if (!Key.isEmpty())
        row->setKey(Key.toString());
    mItems.Add(row, Key.isEmpty() ? QString() : Key.toString(), Before, After);
    if (Before.isEmpty() && After.isEmpty()) {
        row->setIndex(mItems.Count());
        if (mGrid)
            mGrid->PaintGrid(mItems.Count(), qfGrid::Missing, 1, false);
    } else {
        // The row named by Before still remembers its old place, which is the new row's.
        const int s = mItems.Item(Before.isEmpty() ? After : Before)->Index();
        if (s >= 1)
            for (int p = s; p <= mItems.Count(); ++p)
                mItems.Item(p)->setIndex(p);
        if (mGrid)
            mGrid->PaintGrid(qfGrid::Missing, qfGrid::Missing, qfGrid::Missing, false);
    }
    // Values go in last, when the row has a position for the change events and repaints.
    for (int i = 0; i < Values.size(); ++i)
        row->setValue(Variant(i + 1), Values[i]);
    return row;
}

void qfGridRows::Move(int CurrentIndex, int NewIndex)
{
    auto row = mItems.Item(CurrentIndex);
    mItems.Remove(CurrentIndex);
    // NewIndex counts after the removal: with 5 rows, Move(2, 5) leaves 4 and appends, while
    // Move(2, 4) inserts before the fourth of them.
    if (NewIndex > mItems.Count())
        mItems.Add(row, row->Key());
    else
        mItems.Add(row, row->Key(), Variant(NewIndex));
    for (const auto &r : mItems)
        r->setIndex(-1);
    if (mGrid)
        mGrid->PaintGrid(qfGrid::Missing, qfGrid::Missing, qfGrid::Missing, false);
}

void qfGridRows::Remove(const Variant &Index)
{
    const int c = mItems.Count();
    auto row = mItems.Item(Index);
    // Taken before the removal, since Index may be a key. The later rows are renumbered while they
    // can still be reached at their old positions.
    const int s = row->Index();
    for (int p = s + 1; p <= c; ++p)
        mItems.Item(p)->setIndex(p - 1);
    mItems.Remove(Variant(s));
    row->setIndex(-1);
    if (mGrid)
        mGrid->PaintGrid(qfGrid::Missing, qfGrid::Missing, qfGrid::Missing, false);
}

int qfGridRows::indexOf(const qfGridRow *row) const
{
    int i = 1;
    for (const auto &r : mItems) {
        if (r.get() == row)
            return i;
        ++i;
    }
    return -1;
}
