// The columns of one index, in the order the repository returns them.
#pragma once

#include "generator/schema/IndexColumn.h"
#include "generator/schema/PartColumns.h"

// How an index column is read from tblIndexColumn.
struct IndexColumnRows {
    using Column = IndexColumn;
    static QString collectionName() { return QStringLiteral("IndexColumns"); }
    static QString table() { return QStringLiteral("tblIndexColumn"); }
    static QString nameColumn() { return QStringLiteral("IndexName"); }
    static void read(IndexColumn &column, const ado::Recordset &rows);
};

class IndexColumns : public PartColumns<IndexColumnRows>
{
    Q_OBJECT

public:
    // The members scripts reach by name.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &IndexName)
    {
        PartColumns::Load(ProjectName, Connection, TableName, IndexName);
    }
    Q_INVOKABLE IndexColumn *Item(const Variant &Index) { return PartColumns::Item(Index); }
    Q_INVOKABLE int Count() { return PartColumns::Count(); }
};
