// Whether a result's rows come from one reading of their table, as the statement that read them
// says: a driver names the base table of each column, but two readings of one table (a self-join,
// a common table expression read twice, a lateral subquery), a compound query, a table's history
// or a view report the same table for rows that are not its stored rows one for one. Where the
// statement does not read the table exactly once, plainly, the rows are not written back.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/SqlReader.h"

#include <QList>
#include <QString>

#include <optional>

namespace ado {

// Why the rows that statement reads from table cannot be written back, in the user's words; empty
// where the statement reads the table once, by its name, and returns its rows as stored. Where
// distinct is given, DISTINCT rows are told there instead of refused (they are one stored row each
// where they hold the table's whole key, which the caller knows).
QString uncertainOrigin(const QString &statement, const SqlReader &reader, const QString &table,
                        bool *distinct = nullptr);

// Why DISTINCT rows that do not hold their table's whole key are not written back.
QString distinctReason();

// How many times the statement's text reads a table of that name (upper- or lower-case alike) in
// its FROM lists; a name qualified with another database or schema than qualifier is another
// table (an empty qualifier takes every one).
int tableReadings(const QString &statement, const SqlReader &reader, const QString &table,
                  const QString &qualifier = QString());

// Whether the statement is one SELECT that reads no other relation than table, once, with no
// subquery or compound part: its rows are then that table's rows one for one. Where it is,
// qualified (if given) tells whether the text names the table's database or schema with it.
bool readsTableAlone(const QString &statement, const SqlReader &reader, const QString &table,
                     bool *qualified = nullptr);

// Whether every plain column of the statement's own SELECT list (alias.column, or
// database.alias.column) reads one and the same reading of table, which no other reading shares
// its name with: the table's other readings then only join or filter its rows.
bool shownFromOneReading(const QString &statement, const SqlReader &reader, const QString &table);

struct PlannedReads;
// Why the rows of table cannot be written back by what the database's plan says of the statement
// (ResultPlan): it reads the table more than once, or reads the rows of tables inheriting from it
// with its own. Empty where the plan finds one plain reading, or could not be asked or read.
QString plannedDoubt(const std::optional<PlannedReads> &plan, const QString &table);

// Why a result whose rows no one table identifies is read-only, in the user's words: a compound or
// recursive query, a table's history, columns of several tables, no stored column at all. Empty
// where the columns come from one table and the text reads nothing that leaves it uncertain.
QString readOnlyResultReason(const QString &statement, const SqlReader &reader, const QList<ColumnInfo> &columns);

} // namespace ado
