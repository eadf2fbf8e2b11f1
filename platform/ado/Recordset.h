// A result of a statement, a table or a schema rowset, walked with a cursor; rows of a
// one-table result can be added, changed and deleted through it.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Fields.h"
#include "platform/com/Variant.h"

#include <QString>

#include <memory>

namespace ado {

struct RecordsetData;
struct ResultWritePlan;
class RowSource;
struct ColumnInfo;

// A cheap-to-copy handle: copies share the same rows and the same cursor position.
// Static, keyset and dynamic cursors hold the whole result in memory (no lock stays on the
// database); a forward-only cursor streams it and knows no record count.
class Recordset
{
public:
    Recordset();

    // source: a statement, or a bare table name (opened as all of its rows). A statement that
    // returns no rows leaves the record set closed; recordsAffected, when given, receives the rows
    // the statement changed (-1 when it is not one that changes rows), counted once its rows are
    // read (at once unless the cursor is a forward-only stream).
    // A lock other than read-only has the rows' write plan (ResultWritePlan) decided as they are
    // read, in the record set's own session (or the one setPlanSession named): every write follows
    // it, so a table that takes the name of theirs later never receives a write. Where the plan
    // cannot be asked, the rows still open and read, and their writes are refused in words.
    void open(const QString &source, const Connection &connection,
              CursorTypeEnum cursorType = adOpenForwardOnly, LockTypeEnum lockType = adLockReadOnly,
              int options = adCmdUnspecified, StatementsEnum statements = StatementsEnum::adStatementsAny,
              qint64 *recordsAffected = nullptr);
    // For a host that shows the rows for editing, before open: the rows' write plan is asked in
    // aside, a session of the host's own, so that nothing is asked in the session that runs the
    // statement (a question there would change what it says of its last statement, and inside
    // its transaction one that fails could end it).
    void setPlanSession(const Connection &aside);
    // For the program's own store, before open: the rows' write plan is decided at their first
    // write instead, as for rows a provider hands over. No other client renames or replaces its
    // tables, and most of its reads are never written, so they ask nothing.
    void decidePlanAtFirstWrite();
    void close();
    ObjectStateEnum state() const;
    bool isOpen() const { return state() == adStateOpen; }

    bool eof() const;
    bool bof() const;
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    qint64 recordCount() const;      // -1 for a forward-only cursor
    qint64 absolutePosition() const; // 1-based; -1 (unknown), -2 (BOF), -3 (EOF) otherwise
    void setAbsolutePosition(qint64 position);

    Fields fields() const;
    // The current row's value of a field by name (case-insensitive; "table.column" for a
    // duplicate name of a join) or by 0-based index; raises 3265 for an unknown field and
    // 3021 without a current row.
    Variant field(const QString &name) const;
    Variant field(int index) const;
    // Sets a value of the row being edited or added.
    void setField(const QString &name, const Variant &value);
    void setField(int index, const Variant &value);

    // Writing back (one-table results, lock type other than read-only).
    void addNew();
    void update();
    void cancelUpdate();
    void deleteRecord();
    EditModeEnum editMode() const;
    // Whether rows can be added, changed or deleted: a writable lock on a result whose plan
    // (ResultWritePlan, decided as the rows were read) identifies its one table for certain.
    bool supports(CursorOptionEnum option) const;
    // Why a result with a writable lock cannot be written, as its plan says, in the user's words;
    // empty otherwise.
    QString readOnlyReason() const;
    // What the last write of a row left to say although it was written (a warning of the server);
    // empty where nothing.
    QString writeNote() const;
    // Whether the last write of a row left another value in column (0-based) than the one written,
    // as the database compares them; false where it holds that value or the row was not read back.
    bool storedOtherwise(int column) const;
    // Where the last written row was no longer found by its key afterwards (a trigger changed the
    // key), how it is shown, in the user's words; empty otherwise.
    QString writtenRowNote() const;

    CursorTypeEnum cursorType() const;
    LockTypeEnum lockType() const;
    QString source() const;
    Connection activeConnection() const;
    // Takes values as the row at position (1-based) as the database holds it now, read again
    // after a write to it was refused: the next write finds the row by them.
    void takeStoredRow(qint64 position, const std::vector<Variant> &values);
    // The record set's session ran another statement since the rows were read.
    void noteSessionRan();

    // For providers and the schema rowsets: a record set over rows a RowSource yields.
    static Recordset fromSource(std::unique_ptr<RowSource> rows, const Connection &connection,
                                CursorTypeEnum cursorType, LockTypeEnum lockType, const QString &source);

private:
    friend ResultWritePlan decideResultWritePlan(Recordset &records, Connection &aside);
    explicit Recordset(std::shared_ptr<RecordsetData> data);
    RecordsetData &openData() const;
    std::shared_ptr<RecordsetData> m_data;
};

} // namespace ado
