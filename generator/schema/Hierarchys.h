// The hierarchy links in which one object of one connection is the parent.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "generator/schema/Hierarchy.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

class TableLoadScope;
namespace ado {
class Recordset;
}

class Hierarchys : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the links whose parent is the named object of that connection
    // (an object of the same name in another connection has links of its own).
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &ParentConnection, const Variant &ParentObject);
    // The statement reading the links of the objects of a scope as parents, with the columns
    // ParentConnection and ParentObject naming each row's object.
    static RepositoryStatement rowsSql(const TableLoadScope &scope);
    // Adds the link of the recordset's current row (a row of rowsSql).
    void addRow(const ado::Recordset &rows, const QString &ProjectName);
    void clear() { m_items.Clear(); }
    Q_INVOKABLE Hierarchy *Item(const Variant &Index);
    Q_INVOKABLE int Count();
    // The ChildObject blocks of all links in collection order.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<Hierarchy> m_items;
};
