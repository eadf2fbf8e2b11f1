// A query window's commands on a connection the database server may have dropped (it restarted,
// or ended the session), and on a session whose transaction an error may have ended. A command
// that fails on a lost session is never run again by itself: the connection is opened again as a
// new session and the user is told that the old one was lost and what went with it (the open
// transaction and its uncommitted changes, where one was or may have been open; the session's
// settings, variables, temporary tables and locks). A connection that cannot be opened again is
// reported as lost, with the reason. An error on a live session says what became of its transaction.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/com/ComError.h"

#include <QString>

namespace QueryReconnect {

inline const QString LostMessage =
    QStringLiteral("The connection to the database was lost and could not be opened again:");
inline const QString NotOpenedMessage =
    QStringLiteral("The query window's own session with the database could not be opened:");
inline const QString NewSessionMessage =
    QStringLiteral("The connection to the database was lost, and a new session has been opened. The statement was "
                   "not run again: it may have changed data before the connection was lost.");
inline const QString LostTransactionMessage =
    QStringLiteral("The transaction that was open went with the lost session: all its uncommitted changes are gone.");
inline const QString MayHaveLostTransactionMessage =
    QStringLiteral("A transaction may have been open: if so, it went with the lost session, and all its uncommitted "
                   "changes are gone.");
inline const QString LostSessionStateMessage =
    QStringLiteral("The session's settings, variables, temporary tables and locks went with it: the new session "
                   "starts with the server's defaults.");
inline const QString TransactionFailedMessage =
    QStringLiteral("The transaction has failed: the database refuses every further statement in it, and rolls it "
                   "back when it ends, also when asked to commit.");
inline const QString TransactionRolledBackMessage =
    QStringLiteral("The transaction was rolled back: its changes are gone, and statements run from now on are "
                   "committed one by one.");
inline const QString TransactionGoesOnMessage =
    QStringLiteral("Only this statement was undone: the transaction is still open with its earlier changes, which "
                   "a COMMIT commits.");
// MariaDB refuses COMMIT and ROLLBACK while an XA transaction is open in the session (XAER_RMFAIL):
// only the XA statements with the transaction's id end it.
inline const QString XaTransactionGoesOnMessage =
    QStringLiteral("An XA transaction is open in this session, and COMMIT or ROLLBACK does not end it: the database "
                   "refused the statement and the XA transaction is still open with its changes. End it with XA END, "
                   "then XA COMMIT or XA ROLLBACK, each with the transaction's id.");
inline const QString CommittedByStatementMessage =
    QStringLiteral("The statement ended the open transaction: the database committed it, with all its changes.");
inline const QString RolledBackByStatementMessage =
    QStringLiteral("The statement ended the open transaction: the database rolled it back, and all its changes are "
                   "gone.");
inline const QString EndedByStatementMessage =
    QStringLiteral("The statement ended the open transaction: the database did not say whether it committed or "
                   "rolled it back.");

// A command succeeded: whether the session now holds a transaction is kept, for when the session
// is lost before the next one (the database is asked only where the command may have changed it).
void noteTransaction(ado::Connection &connection);

// A command failed with error. Raises what the user is told: on a live session the error with what
// became of the session's transaction; on a lost one, once the connection has been opened again,
// that the session was lost and what went with it.
[[noreturn]] void afterFailure(ado::Connection &connection, const ComError &error);

// What the user is told of the open transaction that the command just run ended other than by the
// user's own COMMIT or ROLLBACK, as the database answered; empty text where it ended none.
QString serverEndText(ado::Connection &connection);

// A write of the results grid failed with error: the reason the user is told. Where the session was
// lost, that it was and what went with it, the connection opened again; else the error's own
// description.
QString writeFailureReason(ado::Connection &connection, const ComError &error);

// Runs command once; where it fails, raises what afterFailure tells.
template <class Command>
void run(ado::Connection &connection, Command &&command)
{
    try {
        command();
    } catch (const ComError &error) {
        afterFailure(connection, error);
    }
    noteTransaction(connection);
}

} // namespace QueryReconnect
