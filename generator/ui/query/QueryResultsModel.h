// The rows of a query's record set as a read-only table for the results grid: the fields are the
// columns, each row of the record set a row. The values are read once, so showing the grid never
// moves the record set's cursor; the window moves it to the row the user selects.
#pragma once

#include "platform/com/Variant.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

namespace ado {
class Recordset;
}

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

    // The text a value shows: Null as the empty text.
    static QString displayText(const Variant &value);

private:
    QStringList m_names;
    std::vector<std::vector<QString>> m_rows;
};
