// Script arrays over the shared Variant array.
#include "platform/vbscript/Arrays.h"

#include "platform/vbscript/ScriptError.h"

namespace vbs::arrays {

namespace {

// Builds, resizes, indexes and measures script arrays held as nested Variant arrays, one level of
// nesting per dimension. make checks the bounds and the total size before makeFrom allocates level
// by level, and resize gets its new array from make, so both obey the limit below. element and
// elementForWrite walk one level down per index and share indexOf for the range check. Bad bounds,
// indices and dimensions leave as ComError exceptions.
constexpr qint64 maxElements = 64 * 1024 * 1024;

// bounds must hold at least one entry. Bounds {2, 3} give 3 items, each an array of 4 Empty
// elements.
Variant makeFrom(const QList<int> &bounds, int level)
{
    const int bound = bounds[level];
    if (bound < -1)
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    QList<Variant> items(bound + 1);
    if (level + 1 < bounds.size()) {
        for (Variant &item : items)
            item = makeFrom(bounds, level + 1);
    }
    return Variant::array(std::move(items));
}

qsizetype indexOf(const QList<Variant> &items, const Variant &index)
{
    const qint32 i = index.toLong();
    if (i < 0 || i >= items.size())
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    return i;
}

} // namespace

Variant make(const QList<int> &bounds)
{
    // Counted in 64 bits: the largest bound plus one does not fit an int.
    qint64 total = 1;
    for (int b : bounds) {
        if (b < -1)
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        // An empty dimension counts as 1, so the dimensions after it still count towards the
        // limit: {-1, 9} gives 10, not 0.
        total *= qMax<qint64>(qint64(b) + 1, 1);
        // Testing after each factor keeps the product itself from overflowing: at most 2^26 is
        // multiplied by at most 2^31.
        if (total > maxElements)
            throw ComError::standard(scriptErr::OutOfMemory);
    }
    return makeFrom(bounds, 0);
}

void resize(Variant &array, const QList<int> &bounds, bool preserve)
{
    if (!preserve || !array.isArray()) {
        array = make(bounds);
        return;
    }
    // Only the last dimension may change size when the elements are kept.
    Variant fresh = make(bounds);
    std::function<void(const Variant &, Variant &, int)> copy = [&](const Variant &from, Variant &to, int level) {
        const QList<Variant> &src = from.arrayItems();
        QList<Variant> &dst = to.arrayItemsForWrite();
        const qsizetype n = qMin(src.size(), dst.size());
        for (qsizetype i = 0; i < n; ++i) {
            // The recursion ends at the last dimension, so an array stored as an element there is
            // copied as a value, not merged level by level.
            if (level + 1 < bounds.size() && src[i].isArray())
                copy(src[i], dst[i], level + 1);
            else
                dst[i] = src[i];
        }
    };
    copy(array, fresh, 0);
    // The old array is replaced at the very end, so a bound that make refuses leaves it unchanged.
    array = fresh;
}

Variant element(const Variant &array, const QList<Variant> &indices)
{
    const Variant *current = &array;
    for (const Variant &index : indices) {
        if (!current->isArray())
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        const QList<Variant> &items = current->arrayItems();
        current = &items[indexOf(items, index)];
    }
    return *current;
}

Variant &elementForWrite(Variant &array, const QList<Variant> &indices)
{
    Variant *current = &array;
    for (const Variant &index : indices) {
        if (!current->isArray())
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        QList<Variant> &items = current->arrayItemsForWrite();
        // The reference returned points into the array's own storage, so assign through it before
        // the array is resized or replaced.
        current = &items[indexOf(items, index)];
    }
    return *current;
}

int upperBound(const Variant &array, int dimension)
{
    if (!array.isArray())
        throw ComError::standard(vbErr::TypeMismatch);
    if (dimension < 1)
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    const Variant *current = &array;
    // The first item stands for its whole level, because make gives the items of a level the same
    // size. Below an empty dimension there is no first item to follow, so asking for a deeper one
    // raises.
    for (int d = 1; d < dimension; ++d) {
        const QList<Variant> &items = current->arrayItems();
        if (items.isEmpty() || !items.front().isArray())
            throw ComError::standard(vbErr::SubscriptOutOfRange);
        current = &items.front();
    }
    return static_cast<int>(current->arrayItems().size()) - 1;
}

} // namespace vbs::arrays
