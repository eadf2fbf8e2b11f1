// The parts of one table that the repository records as a row each with member-column rows of
// their own (its indexes, its keys). One class serves every such kind; a kind names its two
// repository tables, the column naming a part, and how a row becomes a part (Rows below).
//
// Rows provides:
//   using Part = ...;                       the item class, with a member-column collection
//   static QString collectionName();        "Indexs", the name failures are raised under
//   static QString table(), columnTable();  "tblIndex", "tblIndexColumn"
//   static QString nameColumn();            "IndexName"
//   static void read(Part &, const ado::Recordset &);  the part of the current row
//   static QString name(Part &);            the part's name, as its column rows name it
//   static auto &columns(Part &);           the part's member columns (AddCurrentRow)
#pragma once

#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/ColumnDetails.h"
#include "generator/schema/RunningKeyCollection.h"
#include "generator/schema/TableLoadScope.h"
#include "platform/com/ComError.h"

#include <QObject>
#include <QString>

#include <memory>

template <class Rows>
class TableParts : public QObject
{
public:
    using Part = typename Rows::Part;

    // Replaces the content with the parts of one table and loads each part's columns.
    void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName)
    {
        withTrail(Rows::collectionName() + QStringLiteral(".Load"), [&] {
            m_items.Clear();
            const TableLoadScope scope = TableLoadScope::single(ProjectName, Connection, TableName);
            readAll(rowsSql(scope), [this](const ado::Recordset &rows) { addRow(rows); });
            // The columns of all the table's parts in one statement, handed to their parts.
            readAll(columnsSql(scope), [this](const ado::Recordset &rows) { addColumnRow(rows); });
        });
    }

    // The statements reading the rows and the member columns for the objects of a scope, with
    // the columns [Connection] and TableName naming each row's object.
    static RepositoryStatement rowsSql(const TableLoadScope &scope)
    {
        return scope.rowsSql(QStringLiteral("*"), Rows::table(), Rows::nameColumn());
    }
    static RepositoryStatement columnsSql(const TableLoadScope &scope)
    {
        return scope.rowsSql(QStringLiteral("*"), Rows::columnTable(), Rows::nameColumn() + QStringLiteral(", Sequence"));
    }

    // Adds the part of the recordset's current row (a row of rowsSql), or hands a member column
    // (a row of columnsSql) to the first part of its name.
    void addRow(const ado::Recordset &rows)
    {
        const QString key = m_items.nextKey();
        auto part = std::make_shared<Part>();
        Rows::read(*part, rows);
        m_items.Add(std::move(part), key);
    }
    void addColumnRow(const ado::Recordset &rows)
    {
        const QString name = rows.field(Rows::nameColumn()).toString();
        for (const auto &each : m_items) {
            if (ColumnDetails::sameName(Rows::name(*each), name)) {
                Rows::columns(*each).AddCurrentRow(rows);
                return;
            }
        }
    }

    void clear() { m_items.Clear(); }
    Part *Item(const Variant &Index)
    {
        return withTrail(Rows::collectionName() + QStringLiteral(".Item"), [&] { return m_items.Item(Index); });
    }
    int Count() { return m_items.Count(); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    template <class Each>
    static void readAll(const RepositoryStatement &statement, Each each)
    {
        ado::Recordset rows = KavoGenGetRecordSet(statement);
        for (; !rows.eof(); rows.moveNext())
            each(rows);
        rows.close();
    }

    RunningKeyCollection<Part> m_items;
};
