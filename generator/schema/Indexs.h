// The indexes of one table, kept in memory with the table; they have no element of their own.
#pragma once

#include "generator/schema/Index.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

class Indexs : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the indexes of one table and loads each index's columns.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName);
    Q_INVOKABLE Index *Item(const Variant &Index);
    Q_INVOKABLE int Count();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<::Index> m_items;
};
