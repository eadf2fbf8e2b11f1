// The keys of one table; only its foreign keys reach the project document.
#pragma once

#include "generator/schema/Key.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

class TableLoadScope;
namespace ado {
class Recordset;
}

class Keys : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the keys of one table and loads each key's columns.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName);
    // The statements reading the rows and the member columns for the objects of a scope, with
    // the columns [Connection] and TableName naming each row's object.
    static QString rowsSql(const TableLoadScope &scope);
    static QString columnsSql(const TableLoadScope &scope);
    // Adds the item of the recordset's current row (a row of rowsSql), or hands a member column
    // (a row of columnsSql) to its item.
    void addRow(const ado::Recordset &rows);
    void addColumnRow(const ado::Recordset &rows);
    void clear() { m_items.Clear(); }
    Q_INVOKABLE Key *Item(const Variant &Index);
    Q_INVOKABLE int Count();
    // The ForeignKey blocks of the keys whose type is exactly "Foreign", in collection order.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<Key> m_items;
};
