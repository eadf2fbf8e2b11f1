// The indexes of one table, kept in memory with the table; they have no element of their own.
#pragma once

#include "generator/schema/Index.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

class TableLoadScope;
namespace ado {
class Recordset;
}

class Indexs : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the indexes of one table and loads each index's columns.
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
    Q_INVOKABLE Index *Item(const Variant &Index);
    Q_INVOKABLE int Count();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<::Index> m_items;
};
