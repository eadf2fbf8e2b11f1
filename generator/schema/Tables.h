// The selected objects of a project, loaded in name order.
#pragma once

#include "generator/schema/RunningKeyCollection.h"
#include "generator/schema/Table.h"

#include <QObject>
#include <QString>

class Tables : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the project's selected objects, each loaded.
    Q_INVOKABLE void Load(const QString &ProjectName);
    Q_INVOKABLE Table *Item(const Variant &Index);
    Q_INVOKABLE int Count();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<Table> m_items;
};
