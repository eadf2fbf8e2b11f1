/*
 * Holds a query's result in memory as table rows and writes single edited cells back through the
 * record set they came from. The constructor copies names, types and rows once and settles which
 * columns can be written; data and headerData then read those copies alone. An edit runs from
 * setData or setNull into write, which moves the record set to the row, updates it and reads the
 * whole row back into the copy. Failures and surprises are told through signals, so a refused
 * conversion or write has already been reported when false comes back.
 */
#include "generator/ui/query/QueryResultsModel.h"

#include "generator/ui/query/QueryReconnect.h"
#include "generator/ui/query/QueryResultsValue.h"
#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/RowWriterTerms.h"
#include "platform/com/ComError.h"

#include <QBrush>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>

// The column lists run parallel, one entry per field in field order. data and flags index m_types
// and m_writable by column without a bounds check, so both need an entry for each column even when
// the result has no rows.
QueryResultsModel::QueryResultsModel(ado::Recordset &records, QObject *parent, ado::Connection *aside)
    : QAbstractTableModel(parent), m_records(records)
{
    const ado::Fields fields = records.fields();
    const int count = fields.count();
    for (int i = 0; i < count; ++i) {
        const ado::Field field = fields.item(i);
        m_names << field.name();
        m_types.push_back(field.type());
    }
    // With a second session the write plan decides per column and supplies the reason. Without
    // one, a column is writable when the record set supports updates and the field names a base
    // column.
    if (aside) {
        m_plan = ado::decideResultWritePlan(records, *aside);
        m_writable = m_plan.writable;
        m_readOnlyReason = m_plan.reason;
    } else {
        const bool updatable = records.supports(ado::adUpdate);
        if (!updatable)
            m_readOnlyReason = records.readOnlyReason();
        // A computed column has no stored value to write to.
        for (int i = 0; i < count; ++i)
            m_writable.push_back(updatable && !fields.item(i).info().baseColumnName.isEmpty());
    }
    // Both ends at once is how ADO marks an empty record set, on which moving to the first row is
    // an error. The model then has its columns but zero rows.
    if (records.eof() && records.bof())
        return;
    // Rows are taken in cursor order from the first record on, so m_rows[n] is the record at
    // position n + 1. write relies on that match, so m_rows must not be sorted or thinned out on
    // its own.
    records.moveFirst();
    for (; !records.eof(); records.moveNext()) {
        std::vector<Variant> row;
        row.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            row.push_back(records.field(i));
        m_rows.push_back(std::move(row));
    }
    records.moveFirst();
}

int QueryResultsModel::rowCount(const QModelIndex &parent) const
{
    // Qt passes a valid parent to ask for children of a cell; a flat table has none, here and in
    // columnCount.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QueryResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant QueryResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const Variant &value = m_rows[size_t(index.row())][size_t(index.column())];
    // Null and Empty variants both count as a cell without a value, here and in the write path.
    const bool null = value.isNull() || value.isEmpty();
    const ado::DataTypeEnum type = m_types[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return null ? QueryResultsValue::NullText : QueryResultsValue::editText(value, type);
    case Qt::EditRole:
        return QueryResultsValue::editText(value, type);
    case Qt::FontRole:
        if (null) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    case Qt::ForegroundRole:
        return null ? QVariant(QBrush(QGuiApplication::palette().color(QPalette::PlaceholderText))) : QVariant();
    default:
        return QVariant();
    }
}

QVariant QueryResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_names.size() ? QVariant(m_names[section]) : QVariant();
    // Row headings count from 1, so section 0 shows 1, the same number write uses as the record's
    // position.
    return section + 1;
}

Qt::ItemFlags QueryResultsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Validity is tested first because an invalid index has column -1, which as a size_t would
    // read far outside m_writable. The record set is asked on each call, so cells stop taking
    // edits once it is closed.
    if (index.isValid() && m_records.isOpen() && m_writable[size_t(index.column())])
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool QueryResultsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The flags test also turns away invalid indexes, which makes the unchecked indexing below
    // possible.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // A cell without a value is left out of the unchanged-text test, since its edit text is empty
    // too. An empty text given to a NULL cell therefore goes on: in a text column it is written as
    // the empty text, in other columns it becomes NULL and write returns early.
    const Variant &read = m_rows[size_t(index.row())][size_t(index.column())];
    const QString text = value.toString();
    // The text shown may not carry all of the value (a fraction of a second finer than a
    // microsecond): given back unchanged it stands for the value as stored.
    if (!read.isNull() && !read.isEmpty() && text == QueryResultsValue::editText(read, m_types[size_t(index.column())]))
        return true;
    Variant typed;
    QString reason;
    const bool offsetDates =
        ado::writeEngineOf(m_records.activeConnection().provider()) == ado::WriteEngine::PostgreSQL;
    // Conversion comes before any call that moves or edits the record set, so a refused text
    // leaves its cursor and the row untouched.
    if (!QueryResultsValue::typedValue(text, m_types[size_t(index.column())], read, typed, reason, offsetDates)) {
        emit WriteFailed(QueryResultsValue::notSavedMessage(m_names[index.column()], text, false, reason), index.row(),
                         index.column());
        return false;
    }
    return write(index, typed, text);
}

bool QueryResultsModel::setNull(const QModelIndex &index)
{
    if (!(flags(index) & Qt::ItemIsEditable))
        return false;
    // The typed text can stay empty because the messages for NULL are worded without it.
    return write(index, Variant::null(), QString());
}

bool QueryResultsModel::write(const QModelIndex &index, const Variant &value, const QString &typed)
{
    // cell refers into row, so once the loop below has refilled row, the checks after the try
    // block see the value the database returned, not the one shown before.
    std::vector<Variant> &row = m_rows[size_t(index.row())];
    Variant &cell = row[size_t(index.column())];
    if (value.isNull() && (cell.isNull() || cell.isEmpty()))
        return true;
    QString note, rowNote;
    try {
        // Positions are 1-based: row index 4 is record 5. The position must be set before
        // setField, which acts on the current record.
        m_records.setAbsolutePosition(index.row() + 1);
        m_records.setField(index.column(), value);
        m_records.update();
        // The row as the database holds it now: a trigger or the column's type may have stored
        // other values than those typed.
        for (int i = 0; i < int(row.size()); ++i)
            row[size_t(i)] = m_records.field(i);
        note = m_records.writeNote();
        rowNote = m_records.writtenRowNote();
    } catch (const ComError &error) {
        // Drops the pending edit, which would otherwise stay on the current record and, in ADO, be
        // sent along by a later move.
        try {
            m_records.cancelUpdate();
        } catch (const ComError &) {
            // The write's own error is reported below; the row is read again on the next write.
        }
        // A lost session is said so, in the words of the window's other commands.
        ado::Connection connection = m_records.activeConnection();
        QString said = QueryResultsValue::notSavedMessage(m_names[index.column()], typed, value.isNull(),
                                                          QueryReconnect::writeFailureReason(connection, error));
        // The row is shown as the database holds it now, where its key finds it.
        if (connection.isOpen()) {
            // Tells two empty answers apart: with asked true the row was looked for and not found,
            // with asked false nothing can be said about it and the message gets no extra
            // sentence.
            bool asked = false;
            try {
                if (const auto stored = ado::readShownRow(m_records, m_plan, row, &asked)) {
                    bool same = true;
                    for (size_t i = 0; i < row.size(); ++i)
                        same = same && ado::RowWriter::sameValue((*stored)[i], row[i]);
                    // An identical row is left alone, so the message claims a re-read only when
                    // the grid really changes. A differing one goes into both m_rows and the
                    // record set, which keeps the two in step.
                    if (!same) {
                        row = *stored;
                        m_records.takeStoredRow(index.row() + 1, row);
                        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
                        said += QStringLiteral("\r\nThe row was read again: the grid shows it as it is stored now.");
                    }
                } else if (asked) {
                    said += QStringLiteral("\r\nThe row is no longer stored with the key shown: another client deleted "
                                           "it or changed its key. Run the query again.");
                }
            } catch (const ComError &) {
                // The refusal's own words stand; the row stays as read.
            }
        }
        emit WriteFailed(said, index.row(), index.column());
        return false;
    }
    // The whole row is announced, not just the edited cell, because the read-back may have changed
    // other columns too.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    // m_written turns true only here and is never reset, so NoteChanged is emitted at most once in
    // the model's life, when gridNote starts to include othersMayChange.
    if (!m_written && !m_plan.othersMayChange.isEmpty()) {
        m_written = true;
        emit NoteChanged();
    }
    const ado::DataTypeEnum type = m_types[size_t(index.column())];
    const bool storedNull = cell.isNull() || cell.isEmpty();
    // The database itself tells whether it holds the value typed: a char(n) padded with blanks or
    // a time given more digits of its fraction holds it, a value a trigger or a clipping changed
    // does not.
    const bool storedAsGiven = !m_records.storedOtherwise(index.column());
    // A value stored as given, with no warning and no row note, passes without a message.
    if (!storedAsGiven || !note.isEmpty() || !rowNote.isEmpty()) {
        QString said = QueryResultsValue::storedOtherwiseMessage(
            m_names[index.column()], value.isNull() ? QString() : typed, storedAsGiven, value.isNull(),
            storedNull ? QueryResultsValue::NullText : QueryResultsValue::editText(cell, type));
        if (!note.isEmpty())
            said += QStringLiteral("\r\nThe database warned: ") + note;
        if (!rowNote.isEmpty())
            said += QStringLiteral("\r\n") + rowNote;
        emit WriteNoted(said, index.row(), index.column());
    }
    return true;
}

QString QueryResultsModel::gridNote() const
{
    if (!m_written || m_plan.othersMayChange.isEmpty())
        return m_readOnlyReason;
    return m_readOnlyReason.isEmpty() ? m_plan.othersMayChange : m_readOnlyReason + QLatin1Char(' ') + m_plan.othersMayChange;
}
