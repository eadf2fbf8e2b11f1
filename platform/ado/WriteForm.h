// How a change or delete of a stored row is sent so that it reaches the one row meant of the table
// the rows were read from: decided per engine from the result's plan with the write's target, and
// followed step by step by the row writer, which decides nothing of it at the write.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/RowWriterTerms.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace ado {

struct ResultWritePlan;

// One way of sending the write.
struct WriteStep
{
    // Where the statement learns that the table's name still stands for the table the rows were
    // read from (tableIdentity).
    enum class Identity {
        Apart,       // asked in a question of its own before the statement
        TableOid,    // PostgreSQL: the row's condition holds the table's oid (WriteForm::identityTerm), so
                     // the statement reaches no row of another table; asked apart only where it reaches
                     // none, to say why
        InStatement, // MariaDB: the identity's question is a term of the statement (identityTerm); a
                     // temporary table of the session that hides the table is asked apart before
        After,       // SQLite: asked after the statement, inside its transaction, whose lock keeps the
                     // schema as the write found it (asked before, its read would hold the database
                     // from other sessions' writes until the transaction ends)
    };
    // How the statement finds the row.
    enum class Reach {
        Condition,  // by the row's condition: the guard undoes a write that reaches several rows
        KeyIndex,   // PostgreSQL: by the key while the index that keeps it unique still exists
                    // (WriteForm::keyIndexTerm), so one row at most
        PlaceFirst, // PostgreSQL: by the row's place, found by a subquery that fails where the
                    // condition finds several rows, so one row at most
    };
    // Whether the statement runs inside a transaction of its own (or a savepoint inside the
    // caller's) that undoes it where it reaches other than one row.
    enum class Guard {
        Always,
        OneRowAtMost,       // the statement itself reaches one row at most: guarded only where the
                            // session cannot begin a transaction of its own
        OutsideTransaction, // the statement is the whole write where the session commits each
                            // statement and holds no transaction; guarded inside the user's
    };

    Identity identity = Identity::Apart;
    Reach reach = Reach::Condition;
    Guard guard = Guard::Always;
    // PostgreSQL: an update returns the row as stored, with the database's answer whether each value
    // written is held as given (no read back after).
    bool returning = false;

    bool oneRowAtMost() const { return reach != Reach::Condition; }
};

// What the write tells after a step that wrote nothing, where a fallback may follow.
enum class WriteOutcome {
    IdentityNotAsked, // the session may not ask the identity's question inside the statement
                      // (MariaDB's error 1227, a privilege it lacks)
    NoRow,            // the statement reached no row
    IdentityChanged,  // it reached no row, and the identity asked now is another one than read,
                      // where the table is still the one the rows were read from (rebuilt in place)
};

struct WriteForm
{
    struct Fallback
    {
        WriteOutcome when;
        WriteStep then;
    };

    WriteStep first;
    // Tried in order, each once at most, where the step that ran ended in its outcome; the step a
    // fallback runs undoes nothing the one before kept (it kept nothing).
    std::vector<Fallback> fallbacks;
    // The identity's term of the row's condition (TableOid, InStatement), with its parameters.
    QString identityTerm;
    QList<Parameter> identityParameters;
    // PostgreSQL: the term that makes the statement reach no row once the key's index is gone.
    QString keyIndexTerm;

    // The step to run after `step` ended in outcome, taking it from the fallbacks left; none where
    // no fallback is left for that outcome.
    std::optional<WriteStep> fallbackAfter(WriteOutcome outcome);
    bool hasFallback(WriteOutcome outcome) const;
};

// The form of a write to the table of plan through a session of engine: identity is the table's as
// read (ResultWritePlan::identity), place a column of it, byKey whether the row is found by the
// table's whole primary key.
WriteForm decideWriteForm(const ResultWritePlan &plan, WriteEngine engine, const ColumnInfo &place,
                          const QString &identity, bool byKey);

} // namespace ado
