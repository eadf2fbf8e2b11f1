// What the words of a statement say of the session's transaction where the server does not answer
// on its own: which statements may begin or end one, and which a user runs to end it. The run path
// asks the server itself wherever these words say that the transaction may have changed.
#pragma once

#include "platform/ado/StatementWords.h"

namespace ado {

// Whether the statement begins, ends or marks a place in a transaction, or sets how transactions
// run (autocommit, the transaction's characteristics).
bool controlsTransaction(const StatementWords &words);

// Whether the statement begins or ends a transaction or marks a place in one, as the session's one
// reading of it says (comments around it do not count), with no quoted part that the server might
// read otherwise: PostgreSQL's driver follows the session's transaction only through statements
// sent to it as simple queries; a prepared BEGIN leaves it committing the user's transaction after
// the next statement.
bool isPlainTransactionControl(const StatementWords &words);

// Whether the statement can neither begin nor end a transaction where each statement commits
// itself: a query, a change of rows (a function or trigger it runs can do neither), a look at the
// catalog or at a plan. Any other kind may (BEGIN, COMMIT … AND CHAIN, SET autocommit, a procedure,
// a compound statement, MariaDB's DDL ending the transaction). A SET of anything but the
// transaction or autocommit does neither (MariaDB's SET STATEMENT … FOR runs a statement of any kind).
bool leavesTransactionAsItWas(const StatementWords &words);

// Whether the statement is plainly a query or a change of rows (a look at the catalog or at a plan
// included): it neither begins nor ends a transaction in any mode. Every other statement may end
// an open one on a database that ends transactions by itself (MariaDB's DDL, SET PASSWORD, a
// procedure's COMMIT): only its server can say whether it did.
bool isQueryOrRowChange(const StatementWords &words);

// Whether the statement plainly assigns user variables (SET @a = …), none of the settings that
// decide how transactions run: an assignment neither begins nor ends a transaction (a function it
// calls can do neither).
bool setsUserVariables(const StatementWords &words);

// Whether the statement, once it ran without error, leaves a transaction open whatever the session
// held before: START TRANSACTION, and on PostgreSQL BEGIN (MariaDB reads BEGIN as a block in some
// modes).
bool opensTransaction(const StatementWords &words, bool postgres);

// Whether the statement ends the session's transaction, or may (ROLLBACK TO a savepoint does not).
bool endsTransaction(const StatementWords &words);

// Whether the statement, once it ran without error on PostgreSQL, leaves no transaction: a COMMIT,
// END, ROLLBACK or ABORT that neither chains a new transaction nor goes back to a savepoint, nor
// ends a prepared one.
bool closesPostgresTransaction(const StatementWords &words);

// How the user's statement ends the session's transaction itself: not at all, with a COMMIT
// (PostgreSQL's END; not COMMIT PREPARED, which ends a transaction prepared earlier), or with a
// ROLLBACK (PostgreSQL's ABORT) that neither goes back to a savepoint nor chains a new
// transaction, ends a prepared one or ends the session.
enum class UserEnd { None, Commit, Rollback };
UserEnd userEnd(const StatementWords &words, bool postgres);

} // namespace ado
