// Bounding a saved query's check's wait for a lock.
#include "generator/core/SavedQueryLockWait.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"

namespace {

// SQLite's primary result codes of a file locked by another session or connection.
constexpr long sqliteBusy = 5;
constexpr long sqliteLocked = 6;
constexpr long mysqlLockWaitTimeout = 1205;

} // namespace

void boundSavedQueryLockWait(ado::Connection &connection, int seconds)
{
    const ado::ConnectionIdentity identity = connection.identity();
    if (identity.isSqlite()) {
        // SQLite waits for a locked file as long as the connection's command time limit; its
        // check only prepares the statement, which that limit does not stop otherwise.
        connection.setCommandTimeout(seconds < 1 ? 1 : seconds);
        return;
    }
    const QString statement = seconds > 0 ? identity.lockWaitStatement(seconds) : identity.lockNoWaitStatement();
    if (statement.isEmpty())
        return;
    try {
        connection.execute(statement, ado::StatementsEnum::adStatementsOne);
    } catch (const ComError &) {
        // A server without the setting checks as before; the checks themselves still run.
    }
}

bool isSavedQueryLockWaitSpent(const ado::ConnectionIdentity &database, const ComError &error)
{
    if (database.isSqlite()) {
        const long primary = error.nativeError() & 0xff;
        return primary == sqliteBusy || primary == sqliteLocked;
    }
    // PostgreSQL's lock_not_available; the MySQL family's lock wait timeout (error 1205). A
    // statement stopped by a time limit is no lock wait.
    if (database.isPostgres())
        return error.sqlState() == QLatin1String("55P03");
    if (database.isMysqlFamily())
        return error.nativeError() == mysqlLockWaitTimeout;
    return error.number() == ado::adoErr::TimeoutExpired;
}

QString savedQueryLockWaitText(int seconds)
{
    return seconds <= 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}

QString savedQueryLockWaitProblem(const QString &databaseWords)
{
    return QStringLiteral("The query's statement could not be checked: another session holds a lock on what it reads, and "
                          "the check waits for a lock no longer than ")
           + savedQueryLockWaitText(SavedQueryLockWaitSeconds) + QStringLiteral(" (") + databaseWords.trimmed()
           + QStringLiteral("). Save the query again once the other session has let the lock go.");
}

SessionLockWaitBound::SessionLockWaitBound(ado::Connection &connection, int seconds) : m_connection(connection)
{
    if (!connection.isOpen() || !connection.identity().isPostgres())
        return;
    try {
        ado::Recordset setting;
        setting.open(QStringLiteral("SHOW lock_timeout"), connection, ado::adOpenForwardOnly, ado::adLockReadOnly,
                     ado::adCmdText, ado::StatementsEnum::adStatementsOne);
        const QString current = setting.eof() ? QString() : setting.field(0).toString().trimmed();
        setting.close();
        if (current != QLatin1String("0"))
            return;
        connection.execute(QStringLiteral("SET lock_timeout = '%1s'").arg(seconds < 1 ? 1 : seconds),
                           ado::StatementsEnum::adStatementsOne);
        m_bounded = true;
    } catch (const ComError &) {
        // The check runs as before, unbounded.
    }
}

SessionLockWaitBound::~SessionLockWaitBound()
{
    if (!m_bounded)
        return;
    try {
        m_connection.execute(QStringLiteral("SET lock_timeout = 0"), ado::StatementsEnum::adStatementsOne);
    } catch (const ComError &) {
        // A session lost or in a failed transaction puts the setting back by itself (a new
        // session starts without it; a rolled back transaction undoes it).
    }
}
