// The columns of one key, in the order the repository returns them.
#pragma once

#include "generator/schema/KeyColumn.h"
#include "generator/schema/PartColumns.h"

// How a key column is read from tblKeyColumn.
struct KeyColumnRows {
    using Column = KeyColumn;
    static QString collectionName() { return QStringLiteral("KeyColumns"); }
    static QString table() { return QStringLiteral("tblKeyColumn"); }
    static QString nameColumn() { return QStringLiteral("KeyName"); }
    static void read(KeyColumn &column, const ado::Recordset &rows);
};

class KeyColumns : public PartColumns<KeyColumnRows>
{
    Q_OBJECT

public:
    // The members scripts reach by name.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &KeyName)
    {
        PartColumns::Load(ProjectName, Connection, TableName, KeyName);
    }
    Q_INVOKABLE KeyColumn *Item(const Variant &Index) { return PartColumns::Item(Index); }
    Q_INVOKABLE int Count() { return PartColumns::Count(); }
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);
};
