// How long a check of a saved query's statement waits for a lock another session holds on what
// the statement reads: the check when the query is saved and generation's check of its list
// statement wait alike, and a wait that ran out is told in words rather than waited out.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/com/ComError.h"

#include <QString>

// The bound both checks wait for a lock, all their waits together.
constexpr int SavedQueryLockWaitSeconds = 10;

// Has the open connection's session wait for a lock no longer than `seconds` (none at all where
// 0): the database's own setting (MariaDB's lock_wait_timeout, PostgreSQL's lock_timeout), or on
// SQLite the connection's wait for a file another session has locked. A database without such a
// setting checks as before.
void boundSavedQueryLockWait(ado::Connection &connection, int seconds);

// Whether a check's error is its wait for a lock that ran out (the database's lock timeout, or
// SQLite's file still locked when its wait ended) rather than a refusal of the statement.
bool isSavedQueryLockWaitSpent(const ado::ConnectionIdentity &database, const ComError &error);

// "1 second", "10 seconds".
QString savedQueryLockWaitText(int seconds);

// What a save whose check gave up waiting for a lock tells the user, the database's own words
// within.
QString savedQueryLockWaitProblem(const QString &databaseWords);

// A user's session whose wait for a lock is bounded for as long as this lives, then put back as
// it was: PostgreSQL's lock_timeout, where the session has none (a bound the user set is kept).
// The other databases' checks of a saved query do not wait for a lock, or wait no longer than the
// connection's own limit. A setting that cannot be read or put back leaves the session as it is.
class SessionLockWaitBound
{
public:
    SessionLockWaitBound(ado::Connection &connection, int seconds);
    ~SessionLockWaitBound();
    SessionLockWaitBound(const SessionLockWaitBound &) = delete;
    SessionLockWaitBound &operator=(const SessionLockWaitBound &) = delete;

private:
    ado::Connection &m_connection;
    bool m_bounded = false;
};
