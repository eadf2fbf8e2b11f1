// Recordset: opening a result, moving the cursor, reading and editing rows.
#include "platform/ado/Recordset.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/RecordsetData.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/SourceText.h"

namespace ado {

namespace {

// Runs a statement or a table's name on a provider and keeps the result in a RecordsetData that
// moves, reads and edits work on. A forward-only, read-only result is streamed one row at a time;
// any other is read whole into memory and addressed by index. Edits wait in a buffer until update
// writes them through RowWriter, and moving the cursor writes a pending edit first. Deleted rows
// keep their index and are only marked, so moves and counts step over them. Calls that go through
// openData raise on a closed set.
const QString errorSource = QStringLiteral("ADODB.Recordset");

} // namespace

Recordset::Recordset() : m_data(std::make_shared<RecordsetData>()) {}

Recordset::Recordset(std::shared_ptr<RecordsetData> data) : m_data(std::move(data)) {}

// The gate for whatever needs rows: it raises when the set is closed, so callers use the reference
// without testing it again.
RecordsetData &Recordset::openData() const
{
    if (!m_data->open)
        raise(adoErr::ObjectClosed, errorSource);
    return *m_data;
}

namespace {

// Returns the rows the command changed, as far as its rows have been read.
qint64 load(RecordsetData &d, std::unique_ptr<RowSource> rows)
{
    d.columns = rows->columns();
    d.indexNames();
    d.values.clear();
    d.deleted.clear();
    d.unplaced.clear();
    d.editMode = adEditNone;
    d.position = 0;
    // The columns alone decide this: a query that finds no rows still has columns, and so opens as
    // an empty set.
    if (d.columns.isEmpty()) {
        // A command without rows leaves the record set closed, as it has nothing to show.
        d.open = false;
        return rows->rowsAffected();
    }
    // Streaming needs both settings. With any other lock, a forward-only request is read whole and
    // turned static below, so an open set whose type is still forward-only is a streamed one.
    d.forwardStream = d.cursorType == adOpenForwardOnly && d.lockType == adLockReadOnly;
    qint64 affected = -1;
    if (d.forwardStream) {
        d.stream = std::move(rows);
        // The first row is fetched at once so that eof is right before any move. The deleted marks
        // stay empty for a stream.
        d.rows = d.stream->fetch(d.values) ? 1 : 0;
        d.streamed = d.rows;
        d.live = d.rows;
        affected = d.stream->rowsAffected();
        // Dropped only after rowsAffected has been read from it.
        if (d.rows == 0)
            d.stream.reset();
    } else {
        if (d.cursorType == adOpenForwardOnly || d.cursorType == adOpenUnspecified)
            d.cursorType = adOpenStatic;
        qint64 n = 0;
        while (rows->fetch(d.values))
            ++n;
        d.rows = n;
        d.live = n;
        d.deleted.assign(size_t(n), 0);
        affected = rows->rowsAffected();
    }
    d.open = true;
    return affected;
}

} // namespace

void Recordset::open(const QString &sourceText, const Connection &connection, CursorTypeEnum cursorType,
                     LockTypeEnum lockType, int options, StatementsEnum statements, qint64 *recordsAffected)
{
    if (m_data->open)
        raise(adoErr::ObjectOpen, errorSource);
    if (!connection.isOpen())
        raise(3709, errorSource,
              QStringLiteral("The connection cannot be used to perform this operation. It is either closed or "
                             "invalid in this context."));
    // The result is built in fresh data and put in place at the end, so a run that raises leaves
    // the earlier data as it was.
    auto d = std::make_shared<RecordsetData>();
    d->connection = connection;
    d->source = sourceText;
    d->cursorType = cursorType;
    d->lockType = lockType == adLockUnspecified ? adLockReadOnly : lockType;
    QList<Parameter> none;
    ProviderConnection &provider = connection.provider();
    // A bare table name counts as a table only when the caller left the command type open; given
    // as adCmdText it is run as it stands.
    const bool table = options == adCmdTable || options == adCmdTableDirect
                    || ((options == adCmdUnspecified || options == adCmdUnknown) && isBareTableName(sourceText));
    d->statement = table ? tableStatement(sourceText, provider) : sourceText;
    auto rows = table ? provider.run(d->statement, adCmdText, none)
                      : provider.run(sourceText, adCmdText, none, statements);
    const qint64 affected = load(*d, std::move(rows));
    // Counted after load, so the statement that filled this set is already included.
    if (const auto *odbc = dynamic_cast<const OdbcConnection *>(&provider))
        d->statementsAtOpen = odbc->statementsRun();
    if (recordsAffected)
        *recordsAffected = affected;
    // Both settings were made on the data about to be replaced, so they are carried over here or a
    // reopen would lose them.
    d->planSession = m_data->planSession;
    d->planAtFirstWrite = m_data->planAtFirstWrite;
    // Rows that may be written have their plan decided now, while the table of their name is the
    // one they were read from; read-only rows ask nothing.
    if (d->open && d->lockType != adLockReadOnly && !d->planAtFirstWrite)
        decideWritePlanAsRead(*d);
    m_data = d;
}

void Recordset::setPlanSession(const Connection &aside)
{
    m_data->planSession = aside;
}

void Recordset::decidePlanAtFirstWrite()
{
    m_data->planAtFirstWrite = true;
}

Recordset Recordset::fromSource(std::unique_ptr<RowSource> rows, const Connection &connection,
                                CursorTypeEnum cursorType, LockTypeEnum lockType, const QString &sourceText)
{
    auto d = std::make_shared<RecordsetData>();
    d->connection = connection;
    d->source = sourceText;
    d->statement = sourceText;
    d->cursorType = cursorType;
    d->lockType = lockType;
    load(*d, std::move(rows));
    return Recordset(d);
}

// A pending edit is dropped, not saved. The source, connection and cursor settings stay, so they
// can still be asked for after closing.
void Recordset::close()
{
    RecordsetData &d = openData();
    d.open = false;
    d.stream.reset();
    d.values.clear();
    d.deleted.clear();
    d.unplaced.clear();
    d.edit.clear();
    d.editMode = adEditNone;
}

ObjectStateEnum Recordset::state() const
{
    return m_data->open ? adStateOpen : adStateClosed;
}

bool Recordset::eof() const
{
    const RecordsetData &d = openData();
    return d.position >= d.rows;
}

// True for a set with no live rows wherever the cursor stands, so an empty set answers true to
// both bof and eof.
bool Recordset::bof() const
{
    const RecordsetData &d = openData();
    return d.position < 0 || d.live == 0;
}

namespace {

// Finishes a pending edit before the cursor moves, as moving saves it.
void finishEdit(Recordset &rs, const RecordsetData &d)
{
    if (d.editMode == adEditInProgress || d.editMode == adEditAdd)
        rs.update();
}

// The test for an empty vector covers streams, which keep no marks. With rows 1 and 2 of five
// deleted, a cursor arriving at 1 stops at 3; with nothing live ahead it stops at rows, which is
// eof.
void skipDeletedForward(RecordsetData &d)
{
    while (d.position < d.rows && d.position >= 0 && !d.deleted.empty() && d.deleted[size_t(d.position)])
        ++d.position;
}

void skipDeletedBackward(RecordsetData &d)
{
    while (d.position >= 0 && d.position < d.rows && !d.deleted.empty() && d.deleted[size_t(d.position)])
        --d.position;
}

[[noreturn]] void notBackwards()
{
    raise(adoErr::NotAllowedInContext, errorSource,
          QStringLiteral("Rowset does not support fetching backward."));
}

} // namespace

void Recordset::moveFirst()
{
    RecordsetData &d = openData();
    finishEdit(*this, d);
    if (d.forwardStream) {
        // Still on the first row, or on an empty stream, this is harmless and does nothing. Once a
        // second row was fetched, or the only one was passed, the first cannot be had again.
        if (d.streamed > 1 || (d.streamed == 1 && !d.stream))
            notBackwards();
        return;
    }
    d.position = 0;
    skipDeletedForward(d);
}

void Recordset::moveNext()
{
    RecordsetData &d = openData();
    finishEdit(*this, d);
    if (d.position >= d.rows)
        raise(adoErr::NoCurrentRecord, errorSource);
    if (d.forwardStream) {
        // A streamed row takes the place of the one before it, so position stays 0 until the end
        // sets it to rows. The check above also ensures that the stream still exists here.
        d.values.truncate();
        if (d.stream->fetch(d.values)) {
            ++d.streamed;
        } else {
            d.position = d.rows; // end of the stream
            d.stream.reset();
        }
        return;
    }
    ++d.position;
    skipDeletedForward(d);
}

void Recordset::movePrevious()
{
    RecordsetData &d = openData();
    finishEdit(*this, d);
    if (d.cursorType == adOpenForwardOnly)
        notBackwards();
    // Stepping back from the first live row is allowed and ends at -1, which is bof; only a
    // further step raises.
    if (d.position < 0 || d.live == 0)
        raise(adoErr::NoCurrentRecord, errorSource);
    --d.position;
    skipDeletedBackward(d);
}

void Recordset::moveLast()
{
    RecordsetData &d = openData();
    finishEdit(*this, d);
    if (d.cursorType == adOpenForwardOnly)
        notBackwards();
    d.position = d.rows - 1;
    skipDeletedBackward(d);
    // Nothing live was found, so the cursor goes to the end and eof holds, as it does for an empty
    // set.
    if (d.position < 0)
        d.position = d.rows;
}

qint64 Recordset::recordCount() const
{
    const RecordsetData &d = openData();
    // A stream's length is not known before its end, hence -1; otherwise deleted rows are left out
    // of the count.
    return d.cursorType == adOpenForwardOnly ? -1 : d.live;
}

// Counts live rows up to the cursor, from 1: with index 1 deleted, a cursor at index 2 is at
// position 2. Answers -1 for a stream, -2 before the first row or with none live, and -3 past the
// end.
qint64 Recordset::absolutePosition() const
{
    const RecordsetData &d = openData();
    if (d.cursorType == adOpenForwardOnly)
        return -1;
    if (d.live == 0 || d.position < 0)
        return -2;
    if (d.position >= d.rows)
        return -3;
    qint64 n = 0;
    for (qint64 i = 0; i <= d.position; ++i)
        n += d.deleted[size_t(i)] ? 0 : 1;
    return n;
}

void Recordset::setAbsolutePosition(qint64 position)
{
    RecordsetData &d = openData();
    finishEdit(*this, d);
    if (d.cursorType == adOpenForwardOnly)
        notBackwards();
    if (position < 1 || position > d.live)
        raise(vbErr::InvalidProcedureCall, errorSource,
              QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in conflict "
                             "with one another."));
    qint64 n = 0;
    for (qint64 i = 0; i < d.rows; ++i) {
        // The order of the test matters: n grows only for rows not deleted. With index 1 deleted,
        // position 2 passes index 0 as the first and stops at index 2.
        if (!d.deleted[size_t(i)] && ++n == position) {
            d.position = i;
            return;
        }
    }
}

Fields Recordset::fields() const
{
    // Called only to raise on a closed set.
    openData();
    return Fields(m_data);
}

Variant Recordset::field(const QString &name) const
{
    const RecordsetData &d = openData();
    const int index = d.indexOf(name);
    if (index < 0)
        raise(adoErr::ItemNotFound, QStringLiteral("ADODB.Fields"));
    return d.current(index);
}

Variant Recordset::field(int index) const
{
    const RecordsetData &d = openData();
    if (index < 0 || index >= d.columnCount())
        raise(adoErr::ItemNotFound, QStringLiteral("ADODB.Fields"));
    return d.current(index);
}

void Recordset::setField(const QString &name, const Variant &value)
{
    Fields(m_data).item(name).setValue(value);
}

void Recordset::setField(int index, const Variant &value)
{
    Fields(m_data).item(index).setValue(value);
}

void Recordset::addNew()
{
    RecordsetData &d = openData();
    RowWriter::checkWritable(d);
    // A second addNew therefore saves the row begun by the first. The cursor itself does not move
    // until update has inserted the row, so cancelling returns to where it was.
    finishEdit(*this, d);
    d.edit.assign(size_t(d.columnCount()), Variant::null());
    d.changed.assign(size_t(d.columnCount()), 0);
    d.editMode = adEditAdd;
}

void Recordset::update()
{
    RecordsetData &d = openData();
    if (d.editMode == adEditAdd) {
        // The database is written first; if that raises, the rows in memory and the edit stay as
        // they were.
        const RowWriter::Added added = RowWriter(d).insert();
        for (const Variant &v : added.row)
            d.values.append(v);
        // Done before rows grows, while rows is still the new row's index: with three rows held,
        // the new one gets index 3 and the count becomes 4.
        if (!added.placed)
            d.unplaced.insert(d.rows);
        d.deleted.push_back(0);
        d.position = d.rows;
        ++d.rows;
        ++d.live;
    } else if (d.editMode == adEditInProgress) {
        // The row as the database holds it after the write where it was read back, else as written.
        const std::optional<std::vector<Variant>> stored = RowWriter(d).update(d.position);
        for (int i = 0; i < d.columnCount(); ++i) {
            const bool changed = d.changed[size_t(i)];
            // Without a row read back, only the columns the user changed take their edited values.
            if (!stored) {
                if (changed)
                    d.setAt(d.position, i, d.edit[size_t(i)]);
                continue;
            }
            // A value read back as it was held keeps the form it was read in (a date stored as text).
            const Variant &now = (*stored)[size_t(i)];
            const Variant held = d.at(d.position, i);
            // Columns the user left alone are replaced only where the database now holds another
            // value, such as one a trigger set.
            if (changed || !RowWriter::sameValue(now, held))
                d.setAt(d.position, i, now);
        }
    } else {
        return;
    }
    d.editMode = adEditNone;
    d.edit.clear();
    d.changed.clear();
}

void Recordset::cancelUpdate()
{
    RecordsetData &d = openData();
    d.editMode = adEditNone;
    d.edit.clear();
    d.changed.clear();
}

void Recordset::deleteRecord()
{
    RecordsetData &d = openData();
    RowWriter::checkWritable(d);
    // A row not yet inserted exists only in the edit buffer, so deleting it is just cancelling it.
    if (d.editMode == adEditAdd) {
        cancelUpdate();
        return;
    }
    if (d.position < 0 || d.position >= d.rows || d.deleted[size_t(d.position)])
        raise(adoErr::NoCurrentRecord, errorSource);
    d.editMode = adEditNone;
    RowWriter(d).remove(d.position);
    // Marked only once the database has removed it. The values stay so that later rows keep their
    // indexes, and the cursor stays too: a second delete without a move raises.
    d.deleted[size_t(d.position)] = 1;
    --d.live;
}

EditModeEnum Recordset::editMode() const
{
    return openData().editMode;
}

bool Recordset::supports(CursorOptionEnum option) const
{
    switch (option) {
    case adAddNew:
    case adDelete:
    case adUpdate:
        return RowWriter::writable(openData());
    }
    return false;
}

// May differ from the type asked for, as load turns a forward-only request that is not streamed
// into a static one.
CursorTypeEnum Recordset::cursorType() const
{
    return m_data->cursorType;
}

LockTypeEnum Recordset::lockType() const
{
    return m_data->lockType;
}

QString Recordset::source() const
{
    return m_data->source;
}

Connection Recordset::activeConnection() const
{
    return m_data->connection;
}

QString Recordset::writeNote() const
{
    return openData().writeNote;
}

bool Recordset::storedOtherwise(int column) const
{
    const RecordsetData &d = openData();
    // The list may be shorter than the columns or empty; a column beyond it answers false.
    return column >= 0 && size_t(column) < d.storedOtherwise.size() && d.storedOtherwise[size_t(column)];
}

QString Recordset::writtenRowNote() const
{
    return openData().rowNote;
}

QString Recordset::readOnlyReason() const
{
    return RowWriter::unidentifiedReason(openData());
}

// Puts a row's values in place in memory without writing to the database. The position counts from
// 1, so 3 is index 2; a streamed set, a position out of range or a wrong number of values is
// ignored silently.
void Recordset::takeStoredRow(qint64 position, const std::vector<Variant> &values)
{
    RecordsetData &d = openData();
    if (d.forwardStream || position < 1 || position > d.rows || int(values.size()) != d.columnCount())
        return;
    for (int i = 0; i < d.columnCount(); ++i)
        d.setAt(position - 1, i, values[size_t(i)]);
}

void Recordset::noteSessionRan()
{
    // Set directly on the data, so it also works on a closed set; a later open starts with fresh
    // data.
    m_data->sessionRanSince = true;
}

} // namespace ado
