// The columns of one object (kind "COLUMN"), its primary-key columns ("PKCOLUMN") or a
// procedure's parameters ("PROCEDURECOLUMN"), keyed by column name, in repository order.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "generator/schema/Column.h"
#include "platform/com/KeyedCollection.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class Table;
class TableLoadScope;

class Columns : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Table *Parent READ Parent)

public:
    // The owning table, handed to each column that Load makes (not owned).
    Table *Parent() const;
    void setParentTable(Table *table);

    // Replaces the content with the rows of one object chosen by Kind.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &Kind);
    // The statement reading the rows of a kind ("COLUMN", "PKCOLUMN" or "PROCEDURECOLUMN", in
    // capitals) for the objects of a scope, each object's rows in collection order.
    static RepositoryStatement rowsSql(const QString &kind, const TableLoadScope &scope);
    // Adds the column of the recordset's current row (a row of rowsSql), sharing details.
    void addRow(const ado::Recordset &rows, const QString &ProjectName, bool parameter,
                const std::shared_ptr<ColumnDetails> &details);
    void clear() { m_items.Clear(); }
    // A 1-based position (a number) or a column name (text).
    Q_INVOKABLE Column *Item(const Variant &Index);
    Q_INVOKABLE int Count();
    // The Column elements, each column made the script host's current column first.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);
    // The same for every column but the last when there are two or more.
    Q_INVOKABLE QString RenderPartialXML(const QString &ProjectName);
    // The same two appended to a document held as UTF-8 bytes.
    void appendXML(QByteArray &out, const QString &ProjectName);
    void appendPartialXML(QByteArray &out, const QString &ProjectName);

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    QString render(const QString &ProjectName, int count);
    // Every column but the last when there are two or more.
    int partialCount() const { return m_items.Count() > 1 ? m_items.Count() - 1 : m_items.Count(); }
    void appendRendered(QByteArray &out, const QString &ProjectName, int count);

    QPointer<Table> m_parent;
    KeyedCollection<std::shared_ptr<Column>> m_items;
};
