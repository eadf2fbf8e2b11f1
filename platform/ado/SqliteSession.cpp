// The shared sqlite3 handle, its timeouts and its errors.
#include "platform/ado/SqliteSession.h"

#include "platform/ado/AdoError.h"

#include <sqlite3.h>

#include <climits>

namespace ado {

namespace {
const QString sqliteSessionSource = QStringLiteral("SQLite");
constexpr long IntegrityViolation = -2147217873;
constexpr long TimeoutExpired = -2147217871;
} // namespace

SqliteSession::SqliteSession(sqlite3 *db) : m_db(db)
{
    sqlite3_progress_handler(m_db, 1000, &SqliteSession::progress, this);
    setTimeout(m_timeout);
}

SqliteSession::~SqliteSession()
{
    sqlite3_close_v2(m_db);
}

void SqliteSession::setTimeout(int seconds)
{
    m_timeout = seconds;
    sqlite3_busy_timeout(m_db, seconds > 0 ? seconds * 1000 : INT_MAX);
}

int SqliteSession::progress(void *session)
{
    auto *self = static_cast<SqliteSession *>(session);
    if (self->m_deadline.hasExpired()) {
        self->m_timedOut = true;
        return 1;
    }
    return 0;
}

int SqliteSession::step(sqlite3_stmt *statement)
{
    m_timedOut = false;
    m_deadline = m_timeout > 0 ? QDeadlineTimer(qint64(m_timeout) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever);
    const int rc = sqlite3_step(statement);
    m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    return rc;
}

void SqliteSession::fail(int code) const
{
    const int primary = code & 0xff;
    if (primary == SQLITE_INTERRUPT && m_timedOut)
        raise(TimeoutExpired, sqliteSessionSource, QStringLiteral("Query timeout expired"));
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    switch (primary) {
    case SQLITE_ERROR:
        raise(adoErr::ErrorsInCommand, sqliteSessionSource, message);
    case SQLITE_CONSTRAINT:
        raise(IntegrityViolation, sqliteSessionSource, message);
    default:
        raise(adoErr::ProviderFailed, sqliteSessionSource, message);
    }
}

} // namespace ado
