// How many times a statement reads a table, as the database's own plan of the statement says:
// through views, inheritance, partitions, common table expressions and joins, the engine knows
// which tables it reads where a reading of the text can only guess. Asked with EXPLAIN (PostgreSQL:
// the relations of its plan; MariaDB: the statement as the optimizer rewrote it, every view
// replaced by its tables; SQLite: the cursors its program opens on the table and its indexes) in a
// session of the program's own, never in the session that ran the statement.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/ProviderConnection.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ado {

struct PlannedReads
{
    int reads = 0; // readings of the table (a reading of a whole partitioned table counts once)
    // PostgreSQL: tables inheriting from it whose rows the readings include (a parent read without
    // ONLY); such a row's stored table is not the one the result names.
    QStringList inheritors;
    // Every stored column the statement shows comes from one of those readings, which no other
    // reading shares its name with (the others join or filter its rows: a view of the table
    // joined to it).
    bool shownFromOne = false;
};

// PostgreSQL: the table and every table inheriting from it, each as "schema.name" (empty where not
// known), and whether the table is partitioned, where already known (PostgresTable); the plan then
// asks no more of them.
struct TableFamily
{
    QStringList members;
    bool partitioned = false;
};

// The plan's readings of the table of column (its base table, schema and database) for statement,
// asked in session; nullopt where the plan cannot be asked or read (another database, a text of
// more than one statement, a statement the session cannot plan). sessionSetting is the setting that
// decides how the statement's quotes read in the session that ran it (MariaDB's sql_mode), the
// plan being asked with it; empty for the session's own.
std::optional<PlannedReads> plannedReads(ProviderConnection &session, const QString &statement,
                                         const ColumnInfo &column, const QString &sessionSetting = QString(),
                                         const std::optional<TableFamily> &family = std::nullopt);

// SQLite: the number of the table's file among the session's files and the root pages of the
// table and of its indexes, as its schema tells them (SqliteTable).
struct SqliteRoots
{
    QString name; // the table's
    QString file;
    QString table;
    QSet<QString> indexes;
};

// SQLite: the readings of the table whose roots are given by the program statement opens, asked in
// session (only the program is asked; a SELECT whose text reads the table alone, with no other
// table, subquery or compound part, reads it once and asks nothing); nullopt as plannedReads.
std::optional<PlannedReads> plannedSqliteReads(ProviderConnection &session, const QString &statement,
                                               const SqliteRoots &roots);

// Runs ask in session with MariaDB's sql_mode set to sqlMode (the session's own where empty),
// handing it the mode in force, and puts the session's own mode back after: a question asked in
// the program's own session as the user's session would read it. False, without asking, where
// either mode is not a list of mode words.
bool askInSqlMode(ProviderConnection &session, const QString &sqlMode,
                  const std::function<void(const QString &mode)> &ask);

} // namespace ado
