// Query models for the SQL writer tests: the designer with the sample tables Customers, Orders
// and OrderLines, grid rows set cell by cell, and the writer's text as lines.
#pragma once

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/SqlWriter.h"

#include <QStringList>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

inline dvEntity *table(dvDelvane &d, const QString &name, const QStringList &columns, const QString &caption = QString())
{
    dvEntity *e = d.AddTable(name);
    if (!caption.isEmpty())
        e->setCaption(caption);
    e->Items()->Add(Variant("*"), Variant("*"));
    for (const QString &c : columns)
        e->Items()->Add(Variant(c), Variant(c));
    return e;
}

inline dvRelationship *link(dvEntity *source, const QString &sourceColumn, dvEntity *target, const QString &targetColumn,
                            int itemData = 0)
{
    dvRelationship *r = source->Relationships()->Add(target);
    r->setItemData(Variant(itemData));
    r->setSourceItemIndex(Variant(sourceColumn));
    r->setTargetItemIndex(Variant(targetColumn));
    return r;
}

// One grid row: cells by key; "group_by" also sets its tag from the function's short description.
struct GridRow
{
    GridRow(QString c = QString(), QString t = QString(), bool out = true) : column(c), table(t), output(out) {}
    QString column, table;
    bool output = true;
    QString alias, sortType;
    int sortOrder = 0;
    QString groupBy; // a function name: COUNT, GROUP BY, WHERE …
    QStringList criteria; // criteria, or1, or2, or3
};

inline void setRows(dvDelvane &d, const QList<GridRow> &rows)
{
    QueryGrid *g = d.Grid();
    g->ClearRows();
    for (const GridRow &r : rows) {
        const int i = g->AddRow();
        g->setValue(i, Variant("column"), Variant(r.column));
        g->setValue(i, Variant("table"), Variant(r.table));
        g->setValue(i, Variant("output"), Variant(r.output));
        g->setValue(i, Variant("alias"), Variant(r.alias));
        g->setValue(i, Variant("sort_type"), Variant(r.sortType));
        if (r.sortOrder)
            g->setValue(i, Variant("sort_order"), Variant(r.sortOrder));
        if (!r.groupBy.isEmpty()) {
            g->setValue(i, Variant("group_by"), Variant(d.DBFunctions()->Item(Variant(r.groupBy))->ShortDescription));
            g->setTagVariant(i, Variant("group_by"), Variant(r.groupBy));
        }
        const char *keys[] = {"criteria", "or1", "or2", "or3"};
        for (int c = 0; c < r.criteria.size() && c < 4; ++c)
            g->setValue(i, Variant(keys[c]), Variant(r.criteria[c]));
    }
    g->AddRow();
}

inline QString lines(const QStringList &l) { return l.join(QStringLiteral("\r\n")); }
