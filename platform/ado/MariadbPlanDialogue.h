// Every question the write of a MariaDB result asks the server about its table, in one place:
// what the table is (its type, engine, key, columns, whether a write of one row may change others,
// a view of its name elsewhere), what tells it from a table that takes its name later (its
// identity), and what the writing session's own table of the name is. The plan's questions are
// answered in one statement (two for a table without an InnoDB id), asked once per result; the
// writer reuses the answers.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/ProviderConnection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace ado {

// What the server's catalogue says of a permanent table, asked in one statement.
struct MariadbPlanAnswers
{
    bool found = false;   // the database holds a table or view of that name
    QString type;         // as the catalogue lists it: BASE TABLE, VIEW, SEQUENCE, SYSTEM VERSIONED...
    QString engine;
    QStringList key;      // the primary key's columns in key order; empty without one
    QHash<QString, bool> columns; // its columns, upper-cased, and whether the database computes each
    // Whether a write to one row may change others of the table (its triggers, a key of it to
    // itself that cascades).
    bool othersMayChange = false;
    // The database of a view of the table's name in another database: MariaDB describes a view's
    // columns by the view's name and the database of the table beneath it.
    QString viewElsewhere;
    QString identity; // see mariadbIdentity

    bool isView() const;
    bool isSequence() const;
};

// The plan's questions about the table of column (its base table and database), answered in one
// statement in session (a table without an InnoDB id has its identity asked in a second one);
// nullopt where the session could not answer. A view of its name elsewhere
// is asked about where viewsElsewhere says so: rows read by the table's bare name in the session's
// database, which is the table's own, cannot come from such a view.
std::optional<MariadbPlanAnswers> askMariadbPlan(ProviderConnection &session, const ColumnInfo &column,
                                                 bool viewsElsewhere = true);

// What tells the table of column from another that takes its name later: its InnoDB table id where
// the session may read it (the PROCESS privilege), else the second it was made with the other
// tables made in that second; empty where the table is not found. One statement.
QString mariadbIdentity(ProviderConnection &session, const ColumnInfo &column);

// Why the table of column (shown: its name as the user reads it) is not the one whose identity was
// `read` now that its identity is `now` (both non-empty and different), in words true for the
// session's privileges; empty where nothing tells it is another table.
QString mariadbIdentityChange(ProviderConnection &session, const QString &read, const QString &now,
                              const QString &shown);

// The condition that the table of column still has the identity `read`, asked inside the
// statement it is joined to, its parameters appended; empty where the identity cannot be asked so.
QString mariadbIdentityCondition(const ColumnInfo &column, const QString &read, QList<Parameter> &parameters);

// Whether an unchanged identity proves an unchanged primary key (an InnoDB table id: every change
// of the key builds the table anew).
bool mariadbIdentityKeepsKey(const QString &read);

// What the writing session's own table of the (quoted, qualified) name is: a temporary table of
// that session hides a permanent one in it alone, so only that session can answer.
struct MariadbWritingTable
{
    bool view = false;
    bool temporary = false;
    bool sequence = false;
    bool undoable = false; // a rollback undoes its changes
    QString engine;
    // Where asked (whole): a view of the name in another database, and the primary key.
    QString viewElsewhere;
    QStringList key;
};

// Asks the writing session about its table of that name: its definition alone (one statement), or
// where whole also its key and a view of its name elsewhere.
MariadbWritingTable askMariadbWritingTable(ProviderConnection &session, const QString &table, const QString &database,
                                           const QString &tableName, bool whole);

} // namespace ado
