// The indexes of one table, kept in memory with the table; they have no element of their own.
#pragma once

#include "generator/schema/Index.h"
#include "generator/schema/TableParts.h"

// How an index is read from tblIndex and finds its rows in tblIndexColumn.
struct IndexRows {
    using Part = ::Index;
    static QString collectionName() { return QStringLiteral("Indexs"); }
    static QString table() { return QStringLiteral("tblIndex"); }
    static QString columnTable() { return QStringLiteral("tblIndexColumn"); }
    static QString nameColumn() { return QStringLiteral("IndexName"); }
    static void read(::Index &index, const ado::Recordset &rows);
    static QString name(::Index &index) { return index.IndexName().toString(); }
    static ::IndexColumns &columns(::Index &index) { return index.IndexColumns(); }
};

class Indexs : public TableParts<IndexRows>
{
    Q_OBJECT

public:
    // The members scripts reach by name.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
    {
        TableParts::Load(ProjectName, Connection, TableName);
    }
    Q_INVOKABLE ::Index *Item(const Variant &Index) { return TableParts::Item(Index); }
    Q_INVOKABLE int Count() { return TableParts::Count(); }
};
