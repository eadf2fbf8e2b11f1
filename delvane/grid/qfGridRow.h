// One row of the library's grid: a value and a tag per column (slots 1 to the column count;
// slot 0 belongs to no column), its key and its remembered position. Writing a value runs the
// grid's change protocol: BeforeChange (cancellable), store, repaint of the row, AfterChange.
#pragma once

#include "platform/com/Variant.h"

#include <QString>

#include <vector>

class qfGridRows;

class qfGridRow
{
public:
    // Present 1-based position: the remembered one, else searched (and remembered); -1 when
    // the row is no longer in its collection.
    int Index();
    void setIndex(int v) { mIndex = v; }
    // Resizes the value and tag slots to 0 .. the grid's column count, keeping what remains.
    void ResizeCells();

    // Column: a position (a number, or a text that reads as one) or a column key.
    Variant Value(const Variant &Column) const;
    void setValue(const Variant &Column, const Variant &NewValue);
    Variant TagVariant(const Variant &Column) const;
    void setTagVariant(const Variant &Column, const Variant &NewValue);

    qfGridRows *Parent() const { return mParent; }
    void setParent(qfGridRows *p) { mParent = p; }
    QString Key() const { return mKey; }
    void setKey(const QString &v) { mKey = v; }
    int slotCount() const { return static_cast<int>(mValues.size()); }

private:
    std::size_t slot(const Variant &Column, bool forWrite) const;

    std::vector<Variant> mValues{1};
    std::vector<Variant> mTags{1};
    qfGridRows *mParent = nullptr;
    QString mKey;
    int mIndex = -1;
};
