// A query window's commands on a connection the database server may have dropped (it restarted,
// or ended the session), and on a session whose transaction an error may have ended. A command
// that fails on a lost session that held no transaction opens it again and runs again only where
// the database guarantees that it writes nothing; where the lost session held (or may have held) a
// transaction, the user is told that its uncommitted changes are gone and nothing runs again. A
// connection that cannot be opened again is reported as lost, with the reason. An error on a live
// session says what became of its transaction.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/com/ComError.h"

#include <QString>

#include <functional>
#include <optional>

namespace QueryReconnect {

inline const QString LostMessage =
    QStringLiteral("The connection to the database was lost and could not be opened again:");
inline const QString NotRepeatedMessage =
    QStringLiteral("The connection to the database was lost and has been opened again. The statement was not "
                   "repeated: it may have changed data before the connection was lost.");
inline const QString NotRunAgainMessage =
    QStringLiteral("The connection to the database was lost and has been opened again as a new session, without a "
                   "transaction. The statement was not run again.");
inline const QString LostTransactionMessage =
    QStringLiteral("The connection to the database was lost while a transaction was open: the transaction and "
                   "all its uncommitted changes are gone.");
inline const QString ReopenedNotRunMessage =
    QStringLiteral("The connection has been opened again as a new session, without a transaction. The statement "
                   "was not run again.");
inline const QString TransactionFailedMessage =
    QStringLiteral("The transaction has failed: the database refuses every further statement in it, and rolls it "
                   "back when it ends, also when asked to commit.");
inline const QString TransactionRolledBackMessage =
    QStringLiteral("The transaction was rolled back: its changes are gone, and statements run from now on are "
                   "committed one by one.");
inline const QString TransactionGoesOnMessage =
    QStringLiteral("Only this statement was undone: the transaction is still open with its earlier changes, which "
                   "a COMMIT commits.");

// True when the connection no longer answers (a catalog question fails too), or when it was
// left closed by an attempt to open it again that failed.
bool isLost(ado::Connection &connection);

// Closes the lost session and opens the connection again with its connection string; raises
// the open's error, its description after LostMessage.
void reopen(ado::Connection &connection);

// A command succeeded: whether the session now holds a transaction is kept, for when the session
// is lost before the next one (the database is asked only where the command may have changed it).
void noteTransaction(ado::Connection &connection);

// A command failed with error. Raises what the user is told: the error with what became of the
// session's transaction when the session answers; else, when the lost session held or may have
// held a transaction, that it is gone. Returns once the lost session, which held none, has been
// opened again.
void afterFailure(ado::Connection &connection, const ComError &error);

// A write of the results grid failed with error: the reason the user is told. Where the session was
// lost, that its transaction is gone (or, where it held none, that the write was not repeated), the
// connection opened again; else the error's own description.
QString writeFailureReason(ado::Connection &connection, const ComError &error);

// Runs text's command once more in the session opened again, where the database guarantees that
// it writes nothing; else raises, with the number of lost (the first run's error), that it was not
// run again, or (where the database refused it as a write) that it was not repeated.
void repeatWithoutWrites(ado::Connection &connection, const QString &text, const std::function<void()> &command,
                         const ComError &lost);

// Runs command, which runs text; when it fails on a lost session that held no transaction, opens
// the connection again and runs the command once more where the database guarantees that it
// cannot write (the text's first run may have written before the loss). Errors of a live
// connection and of the second run pass on, the first with what became of the transaction.
template <class Command>
void run(ado::Connection &connection, const QString &text, Command &&command)
{
    std::optional<ComError> lost;
    try {
        command();
        noteTransaction(connection);
        return;
    } catch (const ComError &error) {
        afterFailure(connection, error);
        lost = error;
    }
    repeatWithoutWrites(connection, text, command, *lost);
    noteTransaction(connection);
}

} // namespace QueryReconnect
