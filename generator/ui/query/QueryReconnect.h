// A query window's commands on a connection the database server may have dropped (it restarted,
// or ended the session): a command that fails on a lost connection opens it again once and runs
// again; a connection that cannot be opened again is reported as lost, with the reason.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/com/ComError.h"

#include <QString>

namespace QueryReconnect {

inline const QString LostMessage =
    QStringLiteral("The connection to the database was lost and could not be opened again:");
inline const QString NotRepeatedMessage =
    QStringLiteral("The connection to the database was lost and has been opened again. The statement was not "
                   "repeated: it may have changed data before the connection was lost.");

// True when the connection no longer answers (a catalog question fails too), or when it was
// left closed by an attempt to open it again that failed.
bool isLost(ado::Connection &connection);

// Closes the lost session and opens the connection again with its connection string; raises
// the open's error, its description after LostMessage.
void reopen(ado::Connection &connection);

// Runs command; when it fails and the connection is found lost, opens it again and runs the
// command once more. Errors of a live connection and of the second run pass unchanged.
template <class Command>
void run(ado::Connection &connection, Command &&command)
{
    try {
        command();
        return;
    } catch (const ComError &) {
        if (!isLost(connection))
            throw;
    }
    reopen(connection);
    command();
}

// Runs a command that may change data: when it fails on a lost connection, the connection is
// opened again but the command is not repeated (it may have run before the loss), and the error
// says so.
template <class Command>
void runOnce(ado::Connection &connection, Command &&command)
{
    try {
        command();
        return;
    } catch (const ComError &error) {
        if (!isLost(connection))
            throw;
        reopen(connection);
        throw ComError(error.number(), error.source(), NotRepeatedMessage);
    }
}

} // namespace QueryReconnect
