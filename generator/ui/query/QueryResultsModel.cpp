#include "generator/ui/query/QueryResultsModel.h"

#include "platform/ado/Recordset.h"

QueryResultsModel::QueryResultsModel(ado::Recordset &records, QObject *parent)
    : QAbstractTableModel(parent)
{
    const ado::Fields fields = records.fields();
    const int count = fields.count();
    for (int i = 0; i < count; ++i)
        m_names << fields.item(i).name();
    if (records.eof() && records.bof())
        return;
    records.moveFirst();
    for (; !records.eof(); records.moveNext()) {
        std::vector<QString> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(displayText(records.field(i)));
        m_rows.push_back(std::move(row));
    }
    records.moveFirst();
}

QString QueryResultsModel::displayText(const Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return QString();
    if (value.isObject())
        return QString();
    return value.toString();
}

int QueryResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant QueryResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    return m_rows[size_t(index.row())][size_t(index.column())];
}

QVariant QueryResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_names.size() ? QVariant(m_names[section]) : QVariant();
    return section + 1;
}
