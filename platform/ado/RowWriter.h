// Writes an added, changed or deleted row of a one-table record set back to its table,
// finding the stored row by its key columns (or, without a key, by all its values).
#pragma once

#include "platform/ado/RecordsetData.h"

namespace ado {

class RowWriter
{
public:
    explicit RowWriter(RecordsetData &data);

    // Raises 3251 unless the record set can write (not read-only, one base table).
    static void checkWritable(const RecordsetData &data);

    // Inserts data.edit; returns the stored row (identity and defaults read back).
    std::vector<Variant> insert();
    // Writes the changed values of data.edit to the stored row `row`.
    void update(qint64 row);
    void remove(qint64 row);

private:
    QString tableName() const;
    // The condition that finds the stored row by the values it was read with; with sameValues,
    // also a value the database keeps in another form (see ProviderConnection::sameValueCondition).
    QString where(qint64 row, QList<Parameter> &parameters, bool sameValues = false) const;
    // Runs the statement (which the row's condition ends) on the one stored row whose values
    // equal those it was read with, written in other forms; false when no row or several do.
    bool runOnSameValues(const QString &statement, QList<Parameter> parameters, qint64 row);
    QList<int> identityColumns() const;
    bool hasKey() const;
    // Without a key, refuses to change a row that other stored rows equal in every value.
    // Whether the row as it was read is still in the table.
    bool rowExists(qint64 row) const;
    void checkSingleMatch(qint64 row) const;
    void rereadRow(std::vector<Variant> &row);

    RecordsetData &m_data;
    ProviderConnection &m_provider;
};

} // namespace ado
