// Whether the write plan of rows only their own session can see (a temporary table of the
// user's session) may be asked in that session itself. The questions are then the user's
// session's statements too, so they are asked only where they leave all the session tells
// afterwards (its transaction, MariaDB's ROW_COUNT(), FOUND_ROWS(), LAST_INSERT_ID() and SHOW
// WARNINGS) as the user's own statements left it.
#pragma once

#include <QString>

namespace ado {

struct ColumnInfo;
class ProviderConnection;
class SqlReader;

// Why the plan of statement's rows, read from the table of place, is not asked in session (which
// reads the statement as reader does), in words that follow "since"; empty where it may be asked.
//  - SQLite: questions about the connection's own schema read nothing the user sees.
//  - PostgreSQL: outside a transaction a question stands alone; inside one, only where the driver
//    undoes a failed statement alone, so that a question that fails cannot end it; never in a
//    failed transaction, nor where whether one is open cannot be told from outside the session.
//  - MariaDB: only in the states where a SHOW CREATE TABLE changes nothing the session tells (no
//    transaction, the last statement a query, no warnings to read), and only where the
//    statement's text reads the table alone (the database's plan of another statement would be
//    asked with statements that change FOUND_ROWS()), and there stands for a temporary table
//    (SHOW CREATE TABLE says so).
QString whyOwnSessionIsNotAsked(ProviderConnection &session, const QString &statement, const SqlReader &reader,
                                const ColumnInfo &place);

} // namespace ado
