// The columns of one index, in the order the repository returns them.
#pragma once

#include "generator/schema/IndexColumn.h"
#include "generator/schema/RunningKeyCollection.h"

#include <QObject>
#include <QString>

namespace ado {
class Recordset;
}

class IndexColumns : public QObject
{
    Q_OBJECT

public:
    // Replaces the content with the columns of one index of one table.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &IndexName);
    // Adds the column of the current row of rows read from tblIndexColumn.
    void AddCurrentRow(const ado::Recordset &rows);
    Q_INVOKABLE IndexColumn *Item(const Variant &Index);
    Q_INVOKABLE int Count();

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<IndexColumn> m_items;
};
