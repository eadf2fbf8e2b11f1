// The keys of one table; only its foreign keys reach the project document.
#pragma once

#include "generator/schema/Key.h"
#include "generator/schema/TableParts.h"

// How a key is read from tblKey and finds its rows in tblKeyColumn.
struct KeyRows {
    using Part = Key;
    static QString collectionName() { return QStringLiteral("Keys"); }
    static QString table() { return QStringLiteral("tblKey"); }
    static QString columnTable() { return QStringLiteral("tblKeyColumn"); }
    static QString nameColumn() { return QStringLiteral("KeyName"); }
    static void read(Key &key, const ado::Recordset &rows);
    static QString name(Key &key) { return key.KeyName().toString(); }
    static ::KeyColumns &columns(Key &key) { return key.KeyColumns(); }
};

class Keys : public TableParts<KeyRows>
{
    Q_OBJECT

public:
    // The members scripts reach by name.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
    {
        TableParts::Load(ProjectName, Connection, TableName);
    }
    Q_INVOKABLE Key *Item(const Variant &Index) { return TableParts::Item(Index); }
    Q_INVOKABLE int Count() { return TableParts::Count(); }
    // The ForeignKey blocks of the keys whose type is exactly "Foreign", in collection order.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);
};
