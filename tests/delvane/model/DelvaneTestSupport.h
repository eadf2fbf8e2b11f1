// Helpers for the query-model tests: catching the library's error numbers, building tables.
#pragma once

#include "delvane/model/dvDelvane.h"

#include <functional>
#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline long errorNumberOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ComError &e) {
        return e.number();
    }
    return 0;
}

inline QString errorTextOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ComError &e) {
        return e.description();
    }
    return QString();
}

// A table on the diagram with column rows keyed by their names.
inline dvEntity *addTable(dvDelvane &d, const QString &caption, const QStringList &columns, const QString &tag = QString())
{
    dvEntity *e = d.AddTable(tag.isEmpty() ? caption : tag);
    if (e->Caption() != caption)
        e->setCaption(caption);
    for (const QString &c : columns)
        e->Items()->Add(Variant(c), Variant(c));
    return e;
}

inline dvRelationship *join(dvEntity *source, const QString &sourceColumn, dvEntity *target,
                            const QString &targetColumn, int itemData = 0)
{
    dvRelationship *r = source->Relationships()->Add(target);
    r->setItemData(Variant(itemData));
    r->setSourceItemIndex(Variant(sourceColumn));
    r->setTargetItemIndex(Variant(targetColumn));
    return r;
}
