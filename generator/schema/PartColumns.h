// The member columns of one part of a table (an index, a key), in the order the repository
// returns them. One class serves every kind; a kind names its repository table and the column
// naming the part, and reads a column from its row (ColumnRows below).
//
// ColumnRows provides:
//   using Column = ...;                     the column class
//   static QString collectionName();        "IndexColumns", the name failures are raised under
//   static QString table();                 "tblIndexColumn"
//   static QString nameColumn();            "IndexName"
//   static void read(Column &, const ado::Recordset &);  the column of the current row
#pragma once

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/RunningKeyCollection.h"
#include "platform/com/ComError.h"

#include <QObject>
#include <QString>

#include <memory>

template <class ColumnRows>
class PartColumns : public QObject
{
public:
    using Column = typename ColumnRows::Column;

    // Replaces the content with the columns of one part of one table.
    void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName, const Variant &PartName)
    {
        withTrail(ColumnRows::collectionName() + QStringLiteral(".Load"), [&] {
            m_items.Clear();
            ado::Recordset rows = KavoGenGetRecordSet(
                {QStringLiteral("SELECT * FROM ") + ColumnRows::table() + QStringLiteral(" WHERE TableName = ? AND ")
                     + ColumnRows::nameColumn() + QStringLiteral(" = ? And [Connection] = ? And ProjectName = ?"),
                 {TableName, PartName, Connection, ProjectName}});
            for (; !rows.eof(); rows.moveNext())
                AddCurrentRow(rows);
            rows.close();
        });
    }
    // Adds the column of the current row of rows read from the kind's column table.
    void AddCurrentRow(const ado::Recordset &rows)
    {
        auto column = std::make_shared<Column>();
        ColumnRows::read(*column, rows);
        m_items.Add(std::move(column), m_items.nextKey());
    }
    Column *Item(const Variant &Index)
    {
        return withTrail(ColumnRows::collectionName() + QStringLiteral(".Item"), [&] { return m_items.Item(Index); });
    }
    int Count() { return m_items.Count(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    RunningKeyCollection<Column> m_items;
};
