// What the data layer's tests share: the error a step raises, and a rowset as text.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QStringList>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

// The number of the error body raises (0 when none), and its description.
inline long errorNumber(const std::function<void()> &body, QString *description = nullptr)
{
    try {
        body();
    } catch (const ComError &e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

// The rows of a record set as text, one list per row, of the columns asked for ("~" for Null).
inline QList<QStringList> rowsAsText(ado::Recordset rs, const QStringList &columns)
{
    QList<QStringList> out;
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row;
        for (const QString &c : columns) {
            const Variant v = rs.field(c);
            row << (v.isNull() ? QStringLiteral("~") : v.toString());
        }
        out << row;
    }
    return out;
}

// Every column of every row as text, the rows sorted: record sets compared as sets of rows.
inline QList<QStringList> sortedRowsOfAllColumns(ado::Recordset rs)
{
    QStringList names;
    for (int i = 0; i < rs.fields().count(); ++i)
        names << rs.fields().item(i).name();
    QList<QStringList> rows = rowsAsText(rs, names);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A catalog rowset read for all tables at once, and the restrictions that read it for one table.
struct CatalogRowsetReads
{
    const char *name;
    ado::SchemaEnum kind;
    QList<Variant> whole;
    std::function<QList<Variant>(const QString &)> ofTable;
};

// Each rowset read whole holds rows, and exactly the rows of the reads of the tables one by one.
inline void expectWholeReadsEqualTableReads(ado::Connection &cn, const QStringList &tables,
                                            const QList<CatalogRowsetReads> &reads)
{
    for (const CatalogRowsetReads &read : reads) {
        SCOPED_TRACE(read.name);
        const QList<QStringList> whole = sortedRowsOfAllColumns(cn.openSchema(read.kind, read.whole));
        QList<QStringList> perTable;
        for (const QString &t : tables)
            perTable += sortedRowsOfAllColumns(cn.openSchema(read.kind, read.ofTable(t)));
        std::sort(perTable.begin(), perTable.end());
        EXPECT_FALSE(whole.isEmpty());
        EXPECT_EQ(whole, perTable);
    }
}
