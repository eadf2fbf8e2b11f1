// A schema rowset held in memory: the standard OLE DB columns of each rowset kind, its
// restriction columns, and rows a provider fills by column name.
#pragma once

#include "platform/ado/ProviderConnection.h"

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

    Row newRow() const { return Row(size_t(m_columns.size()), Variant::null()); }
    void set(Row &row, const char *column, const Variant &value) const;
    // Keeps the row when it meets every restriction (names compared with `names` sensitivity).
    void append(Row row, Qt::CaseSensitivity names = Qt::CaseSensitive);
    // The literals rowset's rows: LIKE wildcards, the identifier quote (none when empty), the
    // schema separator and, when given, the catalog separator.
    void appendLiterals(const QString &quote, const QString &catalogSeparator);
    // Orders the rows by the given columns (text without regard to case, numbers by value).
    void sortBy(const QStringList &columns);
    qsizetype rowCount() const { return qsizetype(m_rows.size()); }
    const Row &row(qsizetype index) const { return m_rows[size_t(index)]; }

    const QList<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(ValueStore &out) override;

private:
    int indexOf(const char *column) const;

    QList<ColumnInfo> m_columns;
    QStringList m_restrictionColumns;
    QList<Variant> m_restrictions;
    std::vector<Row> m_rows;
    size_t m_next = 0;
};

} // namespace ado
