#include "generator/ui/query/QueryResultsModel.h"

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/com/ComError.h"

QueryResultsModel::QueryResultsModel(ado::Recordset &records, QObject *parent)
    : QAbstractTableModel(parent), m_records(records)
{
    const ado::Fields fields = records.fields();
    const int count = fields.count();
    const bool updatable = records.supports(ado::adUpdate);
    for (int i = 0; i < count; ++i) {
        m_names << fields.item(i).name();
        // A computed column has no stored value to write to.
        m_writable.push_back(updatable && !fields.item(i).info().baseColumnName.isEmpty());
    }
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
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::EditRole))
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

Qt::ItemFlags QueryResultsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_records.isOpen() && m_writable[size_t(index.column())])
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool QueryResultsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    try {
        m_records.setAbsolutePosition(index.row() + 1);
        m_records.setField(index.column(), Variant(value.toString()));
        m_records.update();
        m_rows[size_t(index.row())][size_t(index.column())] = displayText(m_records.field(index.column()));
    } catch (const ComError &error) {
        try {
            m_records.cancelUpdate();
        } catch (const ComError &) {
        }
        emit WriteFailed(error.description(), index.row(), index.column());
        return false;
    }
    emit dataChanged(index, index);
    return true;
}
