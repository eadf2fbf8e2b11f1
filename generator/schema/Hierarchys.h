// The hierarchy links in which one object of one connection is the parent.
#pragma once

#include "generator/schema/Hierarchy.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

class Hierarchys : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the links whose parent is the named object of that connection
    // (an object of the same name in another connection has links of its own).
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &ParentConnection, const Variant &ParentObject);
    Q_INVOKABLE Hierarchy *Item(const Variant &Index);
    Q_INVOKABLE int Count();
    // The ChildObject blocks of all links in collection order.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<Hierarchy> m_items;
};
