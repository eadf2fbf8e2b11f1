// What a result's rows allow to be written, decided once per result, and followed by every write
// of it: whether the rows are their one table's stored rows one for one (the statement's text read
// as its session reads it, and the database's own plan of it), the table, its key and identity,
// and per column whether a typed value is written back or why not.
//
// A record set opened with a lock that lets it write has the plan decided as its rows are read, so
// the table's identity is the one it had then: a table renamed away and a namesake put in its
// place before the write receives nothing. A host that shows the rows for editing (the query
// window's grid) has it asked in a session of its own, never in the record set's session: a
// question there would change what that session then says of its last statement, and inside its
// transaction a question that fails could end it. A table that session cannot see (a temporary
// table of the record set's session) then has the plan asked in the record set's own session where
// that leaves everything the session tells afterwards as it was (OwnSessionQuestions), and is
// shown read-only, saying why, where it does not.
// A record set no host named a session for (a generated page's) asks, on MariaDB, in a session of
// the program's own kept beside it (AsideSession), which leaves the user's session's answers about
// its statement as they were; a table that session cannot see (a temporary one) has the plan
// decided in the record set's own session at the first write. Elsewhere it asks in its own
// session, which sees the tables it writes. Rows a provider hands over (fromSource) have it decided at the first
// need (a write, or a question whether they can be written).
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/MariadbPlanDialogue.h"
#include "platform/ado/Recordset.h"

#include <QString>

#include <optional>
#include <vector>

namespace ado {

struct ResultWritePlan
{
    std::vector<bool> writable; // per column: whether a value typed is written back
    // Why the rows, or some columns, are read-only, in the user's words; empty where all the
    // columns of stored values can be written.
    QString reason;
    // Where a write may change other stored rows of the table than the one written (its
    // triggers, a foreign key of the table to itself that cascades, SQLite's ON CONFLICT
    // REPLACE), the words that say so after a write; empty otherwise.
    QString othersMayChange;
    // The table as the record set's session names it, quoted and qualified, and the result's
    // columns that hold its whole primary key: a shown row is read again by them. Empty where
    // the rows are read-only or the result lacks part of the key.
    QString table;
    QList<int> key;

    // Whether rows can be added, changed and deleted: a writable lock, every stored column of one
    // table the result identifies for certain, read once as stored, and that table found.
    bool rowsWritable = false;
    ColumnInfo place;      // a column of the table: its base table, database and schema
    // What tells the table from another that takes its name later (tableIdentity), as it was when
    // the plan was decided; empty where it cannot be told.
    QString identity;
    // The table's primary-key columns in key order as the asking session tells them (or, where it
    // does not, as the result's description marks them); empty where it has none. On MariaDB the
    // writing session's own table of the name decides.
    QStringList tableKey;
    // MariaDB, where the plan was asked in the record set's own session: whether the table's name
    // stood there for a temporary table of that session (which hides a permanent one of its name
    // in that session alone) when the plan was decided; unset where it was not asked there.
    std::optional<bool> ownTemporary;
    // PostgreSQL: the table is partitioned; its rows are stored in its partitions and written
    // through it, the database routing each row (a key changed may move it to another partition).
    bool partitioned = false;
    // PostgreSQL: the oid of the index that keeps tableKey unique row by row (PostgresTable); while
    // it exists the key finds one row at most, so a write by it needs no other guard. Empty where
    // the key is deferrable or there is none.
    QString keyIndex;
    // PostgreSQL: rules rewrite an UPDATE or DELETE of the table; a write is sent as psql sends it
    // (no RETURNING, which such a rule refuses) and the row read back after.
    bool rules = false;
    // PostgreSQL: the rows are a view's; a row is written through the view as psql writes it (the
    // view's own updatability, its rules or its INSTEAD OF triggers decide), found by all its
    // values.
    bool view = false;
    // PostgreSQL: the tables inheriting from the table whose rows the result holds with its own
    // (a record set a generated page opens of a parent table). A row is written through the
    // parent, as psql's UPDATE of it writes, only where the values shown find it alone among them
    // all; empty where the result holds the table's own rows alone.
    QStringList inheritors;
    // The asking session answered every question the plan needed; a plan decided at a first need
    // in the record set's own session that it could not answer (a failed transaction) is decided
    // again at the next need. One decided as the rows were read is never decided again.
    bool settled = true;
    // Asked in another session than the record set's: the table was not found there (a temporary
    // table of the record set's session, one made in its open transaction).
    bool unseenAside = false;
    // Asked in a session of the program's own kept beside the record set's (AsideSession), which
    // cannot tell whether the name stood for a temporary table of the record set's session.
    bool askedBeside = false;
    // MariaDB: what the catalogue said of the permanent table when the plan was decided; the
    // writer takes its key from here unless a temporary table of the name hides it.
    std::optional<MariadbPlanAnswers> mariadb;
};

// Decides the plan for the open record set records, asking aside, and keeps it with records: every
// later write of records follows it. Decided once: a plan records already holds is returned.
ResultWritePlan decideResultWritePlan(Recordset &records, Connection &aside);

// The plan of d's rows, decided in d's own session at the first call where none was decided yet.
const ResultWritePlan &writePlanOf(RecordsetData &d);

// Decides the plan of d's rows as they are read (d.planSession, where set, is asked instead of d's
// own session). A plan that cannot be asked refuses every write in words and is never decided
// again later, when the table of the name may be another one.
void decideWritePlanAsRead(RecordsetData &d);

// Why d's rows are read-only by what the result's description alone says, asking nothing: a
// read-only lock, columns of no table or of several, a table whose database or schema the database
// did not tell. Empty where the plan has yet to decide (or decided, where it has).
QString describedRefusal(const RecordsetData &d);

// A shown row as its table holds it now, read again in the record set's own session by the key
// values it was shown with (shown: the row's values in column order): found, the stored values
// of the table's columns, the others as shown; nullopt where the key finds no row alone (deleted,
// or its key changed) or the row cannot be read again (see asked). A name that stands for another
// table now than the one the plan was decided for is not read (asked stays false).
std::optional<std::vector<Variant>> readShownRow(Recordset &records, const ResultWritePlan &plan,
                                                 const std::vector<Variant> &shown, bool *asked = nullptr);

// Why the rows of a table the asking session cannot find are read-only.
QString notVisibleReason(const QString &table);
// Why the rows of a view are read-only.
QString viewReason(const QString &table);
// Why the rows of a table whose key could not be asked are read-only.
QString notAskedReason(const QString &table);

} // namespace ado
