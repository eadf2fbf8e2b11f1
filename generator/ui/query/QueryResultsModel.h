// The rows of a query's record set as a table for the results grid: the fields are the columns,
// each row of the record set a row. The values are read once, so showing the grid never moves the
// record set's cursor; the window moves it to the row the user selects. Only the cells of columns
// the record set can write back (a one-table result, a column of that table) take typing; a value
// the user changed is written back through the record set in its column's own type, and a cell
// given the text it already shows writes nothing. Given a session of the window's own, which
// columns take typing is the data layer's write plan of the result, asked through that session.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class QueryResultsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Reads every row of an open record set and leaves its cursor on the first row.
    explicit QueryResultsModel(ado::Recordset &records, QObject *parent = nullptr, ado::Connection *aside = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // A NULL shows the word NULL in italics and the placeholder colour; it is edited as the empty
    // text.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the value a typed text stands for to the row, unless it is the text the cell already
    // shows; false, after WriteFailed, when it is no value of the column or the database refuses it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Empties the cell to NULL, as setData does.
    bool setNull(const QModelIndex &index);
    // Why the columns of a table are read-only although the record set could write them; empty
    // where none is.
    QString readOnlyReason() const { return m_readOnlyReason; }
    // What the line under the grid says of the rows: why they are read-only, and after a write
    // that other rows shown may have changed with it. Empty where nothing.
    QString gridNote() const;

signals:
    // message names the column and the refused value.
    void WriteFailed(const QString &message, int Row, int Column);
    // A value was written, but the database stored another than the one typed, or warned.
    void WriteNoted(const QString &message, int Row, int Column);
    // What gridNote says changed.
    void NoteChanged();

private:
    bool write(const QModelIndex &index, const Variant &value, const QString &typed);

    ado::Recordset m_records;
    QStringList m_names;
    std::vector<ado::DataTypeEnum> m_types;
    std::vector<bool> m_writable; // per column: whether an edited value can be written back
    std::vector<std::vector<Variant>> m_rows;
    QString m_readOnlyReason;
    ado::ResultWritePlan m_plan;
    bool m_written = false; // a value was written since the rows were read
};
