// The state one Recordset handle and its copies share: the columns, the rows held (or the
// stream of a forward-only cursor), the cursor position and the row being edited.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/ValueStore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ado {

struct ResultWritePlan;
struct WriteTarget;

struct RecordsetData
{
    Connection connection;
    QString source;
    QString statement; // the statement that read the rows (a table's name made a SELECT)
    CursorTypeEnum cursorType = adOpenForwardOnly;
    LockTypeEnum lockType = adLockReadOnly;
    bool open = false;

    QList<ColumnInfo> columns;
    QHash<QString, int> exactNames; // names as the provider gave them, to index
    QHash<QString, int> names;      // lower-case name, and "table.column", to index
    // The names looked up last and their indexes: a reader asks for the same few names row after
    // row, found again by a comparison of short texts instead of hashing.
    struct RecentName
    {
        QString name;
        int index = -1;
    };
    mutable RecentName recentNames[16];
    mutable unsigned nextRecent = 0;

    // Forward-only and read-only: the rest of the result streams; values hold the current row only.
    bool forwardStream = false;
    std::unique_ptr<RowSource> stream;
    qint64 streamed = 0; // rows fetched from the stream so far

    ValueStore values;           // row after row, one value per column
    std::vector<char> deleted;   // one flag per row held
    // Rows added whose stored values could not be read back (the database filled some of them and
    // nothing written finds the row alone): a write to one would not know which stored row it is.
    QSet<qint64> unplaced;
    qint64 rows = 0;             // rows held, deleted ones included
    qint64 live = 0;             // rows held and not deleted
    qint64 position = 0;         // current row; -1 before the first, rows after the last

    EditModeEnum editMode = adEditNone;
    std::vector<Variant> edit;   // the row being edited or added
    std::vector<char> changed;   // per column: set since the edit began

    int columnCount() const { return int(columns.size()); }
    Variant at(qint64 row, int column) const { return values.value(size_t(row * columnCount() + column)); }
    void setAt(qint64 row, int column, const Variant &value) { values.set(size_t(row * columnCount() + column), value); }
    // The value as the database stored it where it was read as a date from another form, else Empty.
    Variant storedAt(qint64 row, int column) const { return values.storedValue(size_t(row * columnCount() + column)); }
    // What the rows allow to be written (ResultWritePlan), decided once: as the rows are read where
    // the lock lets them be written (in planSession where a host named one, else in the record
    // set's own session), or, for rows a provider hands over, at the first need (writePlanOf).
    std::shared_ptr<const ResultWritePlan> writePlan;
    // A host's session of its own where the plan is asked instead of the record set's session.
    std::optional<Connection> planSession;
    // Set by decidePlanAtFirstWrite: the plan waits for the first need even where the lock lets
    // the rows be written.
    bool planAtFirstWrite = false;
    // Where and by which columns the rows are written, as the plan and the writing session say,
    // decided at the first write of the result.
    std::shared_ptr<const WriteTarget> writeTarget;
    // The session ran another statement since the rows were read: it may have made a table that
    // takes the name of theirs.
    bool sessionRanSince = false;
    // The count of statements the session had run when the rows were read
    // (OdbcConnection::statementsRun).
    quint64 statementsAtOpen = 0;
    // What the last write of a row left to say although it was written: a value stored other than
    // it was given, a warning of the server. Empty where nothing.
    QString writeNote;
    // Per column, after the last write of a row: 1 where the database holds another value than the
    // one written, as the database itself compares them (a trigger or a clipping changed it); 0
    // where it holds that value or was not asked.
    std::vector<char> storedOtherwise;
    // Where the last written row was no longer found by its key afterwards, the words that say how
    // it is shown; empty otherwise.
    QString rowNote;
    // Where set, the base tables' keys are asked here instead of in the record set's session.
    PrimaryKeyLookUp keyLookUp;
    // Asks the provider (or keyLookUp) for the key of each base table whose key is still to be
    // looked up, and marks its key columns; a table that cannot be answered for stays to be asked.
    void lookUpKeys();
    // The index of a field by name without regard to case, or -1.
    int indexOf(const QString &name) const;
    void indexNames();
    bool hasCurrentRow() const;
    // The current row's value (or the edited one); raises 3021 without a current row.
    Variant current(int column) const;
};

} // namespace ado
