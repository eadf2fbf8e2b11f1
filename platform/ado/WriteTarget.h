// Where a record set's row is written, decided in one place for every caller of the row writer:
// the table the rows came from as the writing session resolves it (qualified with its database or
// schema), the columns that find the stored row, and whether the write can be undone when it
// reaches other than the one row meant.
#pragma once

#include "platform/ado/RecordsetData.h"
#include "platform/ado/WriteForm.h"

#include <optional>

namespace ado {

// Why a result whose columns come from one table, as column describes it, cannot be written for
// certain in provider's session: the database did not tell the database or schema of the table, so
// an unqualified name could resolve to another table of that name. Empty where it told.
QString unplacedReason(const ProviderConnection &provider, const ColumnInfo &column);

// What tells the table a name stands for now from another that took the name since (PostgreSQL:
// its oid; SQLite: its root page, definition and the tables made after it; MariaDB: its InnoDB
// table id where the session may read it, else the second it was made, in no time zone, with its
// columns and the other tables made in that second (MariadbPlanDialogue)), as
// provider's session sees the table named by column's base table, database and schema; empty where
// it cannot be told. Asked in the program's own session when the rows are read, and again in the
// writing session with the write.
QString tableIdentity(ProviderConnection &provider, const ColumnInfo &column);

// SQLite: the identity of table (tableIdentity) from its file's tables as its schema lists them,
// in order, each as its name, root page and definition.
QString sqliteIdentityOf(const QList<QStringList> &tables, const QString &table);

// Why the table named by column (shown: its name as the user reads it) is not, in provider's
// session, the table whose identity was `read`, in the user's words; empty where it is the same
// table, also after changes that keep it (columns added, indexes, comments, a rebuild in place).
// A question that fails is a reason too.
QString tableChange(ProviderConnection &provider, const ColumnInfo &column, const QString &read, const QString &shown);

// Every row a question with parameters answers in provider's session, each value as text (NULL as
// empty text).
QList<QStringList> askTexts(ProviderConnection &provider, const QString &sql, QList<Parameter> parameters = {},
                            StatementsEnum statements = StatementsEnum::adStatementsAny);

// Whether a question with parameters answers exactly one row of `columns` values in provider's
// session; that row's values are then in `values`.
bool askOneRow(ProviderConnection &provider, const QString &sql, QList<Parameter> parameters, size_t columns,
               ValueStore &values);

// MariaDB: whether the writing session's table of that (quoted, qualified) name is temporary.
bool mariadbTemporary(ProviderConnection &provider, const QString &table);

// The catalog that restricts a schema rowset of provider's database to the base table of column:
// its database where the server places tables by database (MariaDB); empty elsewhere (SQLite's
// schema rowsets name an attached file or temp as the schema).
QString listingCatalog(const ProviderConnection &provider, const ColumnInfo &column);

// A table's or column's name as a written statement quotes it: on MariaDB always in backticks,
// which name in every sql_mode (the driver's quote, read once per session, would be a double
// quote after ANSI_QUOTES and stay one after the mode is switched back); elsewhere in the
// provider's quote.
QString writtenName(const ProviderConnection &provider, const QString &name);

struct WriteTarget
{
    QString table;   // quoted and qualified, for the written statement
    QString shown;   // the qualified name as the user reads it
    // The table as the statements that find its stored rows name it: on PostgreSQL its own rows
    // alone (ONLY), never those of a table that inherits from it, unless the result read them with
    // its own; a partitioned table's rows are those of its partitions, reached through it.
    QString rows;
    // The columns the write finds the stored row by, in column order: the table's whole primary key
    // where the record holds it, else every base column.
    QList<int> findBy;
    bool byKey = false; // findBy is the table's own key
    bool mariadb = false;
    ColumnInfo place;       // a column of the table: its base table, database and schema
    bool temporary = false; // MariaDB: the name stood for a temporary table when first asked
    bool askedAfterSessionRan = false; // ... and that was after the session ran another statement
    // Why a change of a stored row (not an added one) is refused; empty where it is not.
    QString refuseChange;
    // The table's identity when the result's plan was decided (ResultWritePlan::identity).
    QString identity;
    // How a change or delete of a stored row is sent (the engine's decision, from the plan).
    WriteForm form;
};

struct ResultWritePlan;

// Decides the target of a write to d's table through provider, the session that writes, as the
// result's plan (d's, decided once) says: its table, key and identity, and the form its changes and
// deletes take (WriteForm, the engine's decision). Where the database keeps tables whose changes
// cannot be undone (MariaDB), asks that session what the table of the name is there (a temporary
// table hides a permanent one in its own session alone); raises, before anything is written, where
// the plan makes the rows or a changed column read-only, where the write could not be undone and
// the table's own key does not find the row alone (an added row, which reaches no other, excepted).
// The writing session's answers are kept with the record set.
WriteTarget decideWriteTarget(RecordsetData &d, ProviderConnection &provider, bool adding);

} // namespace ado
