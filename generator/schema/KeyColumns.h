// The columns of one key, in the order the repository returns them.
#pragma once

#include "generator/schema/KeyColumn.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

namespace ado {
class Recordset;
}

class KeyColumns : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the columns of one key of one table.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &KeyName);
    // Adds the column of the current row of rows read from tblKeyColumn.
    void AddCurrentRow(const ado::Recordset &rows);
    Q_INVOKABLE KeyColumn *Item(const Variant &Index);
    Q_INVOKABLE int Count();
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<KeyColumn> m_items;
};
