// The keys of one table; only its foreign keys reach the project document.
#pragma once

#include "generator/schema/Key.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

class Keys : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the keys of one table and loads each key's columns.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName);
    Q_INVOKABLE Key *Item(const Variant &Index);
    Q_INVOKABLE int Count();
    // The ForeignKey blocks of the keys whose type is exactly "Foreign", in collection order.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<Key> m_items;
};
