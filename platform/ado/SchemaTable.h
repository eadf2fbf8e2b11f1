// A schema rowset held in memory: the standard OLE DB columns of each rowset kind, its
// restriction columns, and rows a provider fills by column name.
#pragma once

#include "platform/ado/ProviderConnection.h"
#include "platform/ado/ValueStore.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace ado {

class SchemaTable : public RowSource
{
public:
    using Row = std::vector<Variant>;

    // The empty rowset of a kind with its standard columns; raises 3251 for kinds this
    // layer does not build, and 3001 for more restrictions than the kind takes.
    static std::unique_ptr<SchemaTable> create(SchemaEnum schema, const QList<Variant> &restrictions);

    // A restriction value, or empty text when that position does not restrict
    // (absent, Empty, Null or empty text).
    QString restriction(int position) const;

    // A row of Nulls (reusing the storage of the row appended last).
    Row newRow() const;
    void set(Row &row, const char *column, const Variant &value) const;
    // Keeps the row when it meets every restriction (names compared with `names` sensitivity).
    void append(Row row, Qt::CaseSensitivity names = Qt::CaseSensitive);
    // The literals rowset's rows: LIKE wildcards, the identifier quote (none when empty), the
    // schema separator and, when given, the catalog separator.
    void appendLiterals(const QString &quote, const QString &catalogSeparator);
    // Orders the rows by the given columns (text without regard to case, numbers by value).
    void sortBy(const QStringList &columns);
    qsizetype rowCount() const { return qsizetype(m_order.size()); }

    const QList<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(ValueStore &out) override;

private:
    // The index of a column named by a literal (remembered by its address), or by any text.
    int indexOf(const char *column) const;
    int columnIndex(const QString &column) const;

    QList<ColumnInfo> m_columns;
    QStringList m_restrictionColumns;
    QList<Variant> m_restrictions;
    // The rows' values one row after another in a compact store (texts as UTF-8 in large
    // blocks), and the rows in their order: a rowset of a whole database costs no allocation per
    // row and a few bytes per value.
    ValueStore m_values;
    std::vector<size_t> m_order;
    size_t m_next = 0;
    mutable Row m_spare;
    mutable QHash<const char *, int> m_indexOf; // column names as the providers spell them
};

} // namespace ado
