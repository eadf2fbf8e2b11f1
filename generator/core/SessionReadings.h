// How the server of each connection reads SQL text in its sessions: its database and the session
// settings that change how quoted parts are read (MariaDB's sql_mode, PostgreSQL's
// standard_conforming_strings). Remembered whenever the program opens a user's connection for
// generation or to describe a saved query, so that the saved query is split as its session reads
// it rather than by the defaults of the database its extraction recorded.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QString>

namespace ado {
class Connection;
}

namespace SessionReadings {

// Remembers the reading of the session the connection string opened (a database whose reading is
// not known is not remembered).
void remember(const QString &connectionString, const ado::SqlReader &reading);
// Asks the open connection how its session reads now and remembers that; a session that cannot
// tell is forgotten.
void remember(const QString &connectionString, const ado::Connection &connection);
// Forgets it: the connection could not be opened.
void forget(const QString &connectionString);
// The reading remembered for the connection string, else the recorded database's reading with
// its default session quoting.
ado::SqlReader of(const QString &connectionString, ado::SqlDialect recorded);

} // namespace SessionReadings
