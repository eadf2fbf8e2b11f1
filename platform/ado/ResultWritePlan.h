// What a result's rows allow to be written, decided once, as the rows are read, for a host that
// shows them for editing (the query window's grid): per column whether a typed value is written
// back or why not, from one table the result identifies for certain and the database's own plan
// of the statement. The record set is told the same decision (its table's key and identity, the
// doubt about the rows' origin), so that its writer follows what the host shows and nothing is
// decided twice.
//
// The questions are asked in a session of the host's own, never in the record set's session: a
// question there would change what that session then says of its last statement, and inside its
// transaction a question that fails could end it. A table that session cannot see (a temporary
// table of the record set's session, one made in its open transaction) is shown read-only.
#pragma once

#include "platform/ado/Connection.h"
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
};

// Decides the plan for the open record set records, asking aside; tells records the table's key,
// identity and the doubt about its rows' origin.
ResultWritePlan decideResultWritePlan(Recordset &records, Connection &aside);

// A shown row as its table holds it now, read again in the record set's own session by the key
// values it was shown with (shown: the row's values in column order): found, the stored values
// of the table's columns, the others as shown; nullopt where the key finds no row alone (deleted,
// or its key changed) or the row cannot be read again (see asked).
std::optional<std::vector<Variant>> readShownRow(Recordset &records, const ResultWritePlan &plan,
                                                 const std::vector<Variant> &shown, bool *asked = nullptr);

// Why the rows of a table the asking session cannot find are read-only.
QString notVisibleReason(const QString &table);
// Why the rows of a view are read-only.
QString viewReason(const QString &table);
// Why the rows of a table whose key could not be asked are read-only.
QString notAskedReason(const QString &table);

} // namespace ado
