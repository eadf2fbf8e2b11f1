// The rows of a query's record set as a table for the results grid: the fields are the columns,
// each row of the record set a row. The values are read once, so showing the grid never moves the
// record set's cursor; the window moves it to the row the user selects. Only the cells of columns
// the record set can write back (a one-table result, a column of that table) take typing; a value
// the user edits is written back through the record set.
#pragma once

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
    explicit QueryResultsModel(ado::Recordset &records, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes the value to the row; false, after WriteFailed (with the refused cell), when the
    // database refuses it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text a value shows: Null as the empty text.
    static QString displayText(const Variant &value);

signals:
    void WriteFailed(const QString &Description, int Row, int Column);

private:
    ado::Recordset m_records;
    QStringList m_names;
    std::vector<bool> m_writable; // per column: whether an edited value can be written back
    std::vector<std::vector<QString>> m_rows;
};
