// The shared sqlite3 handle, its timeouts and its errors.
#include "platform/ado/SqliteSession.h"

#include "platform/ado/AdoError.h"

#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <mutex>
#include <utility>

namespace ado {

namespace {
// Holds one sqlite3 connection together with a pool of idle prepared statements and a memo of
// schema facts that lasts until the schema version moves. The schema questions take a statement
// from the pool, prepare one when none is idle, and hand it back through keepStatement. step sets
// a deadline, the progress handler that SQLite calls during execution checks it, and fail turns
// the resulting interrupt into a timeout error. The progress hook belongs to a thread, while the
// installed clock is shared by the process.
const QString sqliteSessionSource = QStringLiteral("SQLite");
constexpr long IntegrityViolation = -2147217873;
// Enough for the distinct statements of a generation or extraction pass.
constexpr qsizetype kKeptStatements = 200;
} // namespace

SqliteSession::SqliteSession(sqlite3 *db) : m_db(db)
{
    // SQLite keeps this pointer for its callback, so the object must stay at one address while the
    // handle is in use.
    sqlite3_progress_handler(m_db, 1000, &SqliteSession::progress, this);
    setTimeout(m_timeout);
}

SqliteSession::~SqliteSession()
{
    for (sqlite3_stmt *statement : std::as_const(m_idle))
        sqlite3_finalize(statement);
    // With a statement still unfinalized, close_v2 puts off freeing the connection until the last
    // one is finalized, where sqlite3_close would refuse.
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *SqliteSession::takeStatement(const QByteArray &text)
{
    // Taking removes the entry, so a statement in use can't be handed out twice; its text must
    // leave m_idleOrder too, or the two containers would disagree.
    sqlite3_stmt *statement = m_idle.take(text);
    // A statement run again and again was kept last: looked for from the newest end, it is
    // found at once however many others are kept.
    if (statement)
        m_idleOrder.removeAt(m_idleOrder.lastIndexOf(text));
    return statement;
}

void SqliteSession::keepStatement(const QByteArray &text, sqlite3_stmt *statement)
{
    // The reset ends the run, and bindings outlive a reset, so they are cleared separately.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (m_idle.contains(text)) { // the same text ran twice at once: one copy is enough
        sqlite3_finalize(statement);
        return;
    }
    m_idle.insert(text, statement);
    m_idleOrder.append(text);
    // Keeping a 201st distinct text finalizes the statement at the front of the order.
    if (m_idleOrder.size() > kKeptStatements)
        sqlite3_finalize(m_idle.take(m_idleOrder.takeFirst()));
}

SqliteSession::SchemaMemo &SqliteSession::schemaMemo()
{
    static const QByteArray versionSql = QByteArrayLiteral("PRAGMA schema_version");
    sqlite3_stmt *version = takeStatement(versionSql);
    if (!version && sqlite3_prepare_v2(m_db, versionSql.constData(), -1, &version, nullptr) != SQLITE_OK)
        version = nullptr;
    int schemaVersion = -1;
    if (version) {
        if (sqlite3_step(version) == SQLITE_ROW)
            schemaVersion = sqlite3_column_int(version, 0);
        keepStatement(versionSql, version);
    }
    // An unreadable version keeps nothing.
    if (schemaVersion < 0 || schemaVersion != m_memoSchemaVersion) {
        m_memo = SchemaMemo();
        m_memoSchemaVersion = schemaVersion;
    }
    return m_memo;
}

bool SqliteSession::hasRowidKey(const char *schema, const char *table)
{
    SchemaMemo &memo = schemaMemo();
    // The NUL keeps pairs apart: "a" with "bc" and "ab" with "c" would otherwise share a key.
    const QByteArray key = QByteArray(schema ? schema : "main") + '\0' + table;
    if (const auto found = memo.rowidTables.constFind(key); found != memo.rowidTables.cend())
        return *found;

    static const QByteArray sql = QByteArrayLiteral(
        "SELECT (SELECT count(*) FROM pragma_table_info(?2, ?1) WHERE pk > 0) = 1"
        " AND NOT coalesce((SELECT wr FROM pragma_table_list(?2) WHERE schema = ?1), 0)");
    sqlite3_stmt *statement = takeStatement(sql);
    // A failed prepare returns before the insert, so the question is asked again next time.
    if (!statement && sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, schema, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, table, -1, SQLITE_TRANSIENT);
    // The column is read before keepStatement, whose reset discards the row.
    const bool rowid = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) != 0;
    keepStatement(sql, statement);
    memo.rowidTables.insert(key, rowid);
    return rowid;
}

int SqliteSession::primaryKeySize(const char *schema, const char *table)
{
    SchemaMemo &memo = schemaMemo();
    const QByteArray key = QByteArray(schema ? schema : "main") + '\0' + table;
    if (const auto found = memo.keySizes.constFind(key); found != memo.keySizes.cend())
        return *found;

    static const QByteArray sql = QByteArrayLiteral("SELECT count(*) FROM pragma_table_info(?2, ?1) WHERE pk > 0");
    sqlite3_stmt *statement = takeStatement(sql);
    if (!statement && sqlite3_prepare_v2(m_db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_text(statement, 1, schema, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, table, -1, SQLITE_TRANSIENT);
    const int size = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : 0;
    keepStatement(sql, statement);
    memo.keySizes.insert(key, size);
    return size;
}

void SqliteSession::setTimeout(int seconds)
{
    m_timeout = seconds;
    // 30 becomes 30000 ms; zero or less becomes INT_MAX ms, about 24 days. A step already running
    // keeps its deadline.
    sqlite3_busy_timeout(m_db, seconds > 0 ? seconds * 1000 : INT_MAX);
}

namespace {

// The clock a test installed; read only while `clockInstalled` says there is one, so that the
// program's own steps never take the lock.
std::mutex clockMutex;
SqliteSession::Clock installedClock;
std::atomic<bool> clockInstalled{false};

} // namespace

SqliteSession::Clock SqliteSession::setClock(Clock clock)
{
    const std::lock_guard lock(clockMutex);
    Clock before = std::exchange(installedClock, std::move(clock));
    clockInstalled = bool(installedClock);
    return before;
}

std::chrono::steady_clock::time_point SqliteSession::now()
{
    if (clockInstalled) {
        const std::lock_guard lock(clockMutex);
        // The clock may have been removed between the flag check and the lock. It is called with
        // the mutex held, so it must not call setClock.
        if (installedClock)
            return installedClock();
    }
    return std::chrono::steady_clock::now();
}

namespace {
thread_local std::function<void()> progressHook;
thread_local std::chrono::steady_clock::time_point nextProgressHook;
constexpr auto progressHookInterval = std::chrono::milliseconds(100);
} // namespace

// Hooks nest by saving the one before, so they must end in reverse order on the thread that made
// them.
SqliteSession::ScopedProgressHook::ScopedProgressHook(std::function<void()> hook)
    : m_previous(std::exchange(progressHook, std::move(hook)))
{
    nextProgressHook = std::chrono::steady_clock::time_point();
}

SqliteSession::ScopedProgressHook::~ScopedProgressHook()
{
    progressHook = std::move(m_previous);
}

int SqliteSession::progress(void *session)
{
    auto *self = static_cast<SqliteSession *>(session);
    if (progressHook) {
        const auto time = now();
        if (time >= nextProgressHook) {
            // Set before the hook runs, so a statement the hook itself runs on this thread doesn't
            // call it again at once.
            nextProgressHook = time + progressHookInterval;
            // Nothing may leave a callback of SQLite's: the statement goes on whatever the hook did.
            try {
                progressHook();
            } catch (...) {
            }
        }
    }
    // The clock is read afresh, so time spent in the hook counts towards the limit. Returning
    // nonzero makes SQLite interrupt the statement.
    if (self->m_deadline != std::chrono::steady_clock::time_point::max() && now() >= self->m_deadline) {
        self->m_timedOut = true;
        return 1;
    }
    return 0;
}

int SqliteSession::step(sqlite3_stmt *statement)
{
    m_timedOut = false;
    // The limit covers one step, not the whole statement: at 30 seconds, every row fetched gets
    // its own 30.
    m_deadline = m_timeout > 0 ? now() + std::chrono::seconds(m_timeout) : std::chrono::steady_clock::time_point::max();
    const int rc = sqlite3_step(statement);
    // Statements run by plain sqlite3_step, such as the schema questions, must not meet an old
    // deadline.
    m_deadline = std::chrono::steady_clock::time_point::max();
    return rc;
}

void SqliteSession::fail(int code) const
{
    // The low byte is the primary code: 2067, a unique violation, gives 19, SQLITE_CONSTRAINT.
    const int primary = code & 0xff;
    if (primary == SQLITE_INTERRUPT && m_timedOut)
        raise(adoErr::TimeoutExpired, sqliteSessionSource, QStringLiteral("Query timeout expired"));
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // SQLite has no SQLSTATE: its extended result code is the database's own code.
    const long extended = long(sqlite3_extended_errcode(m_db));
    // The handle's extended code is used only if it is of the same kind as the code passed in;
    // otherwise a later error on the connection has replaced it.
    const long native = (extended & 0xff) == primary ? extended : long(code);
    switch (primary) {
    case SQLITE_ERROR:
        raiseDriverError(adoErr::ErrorsInCommand, sqliteSessionSource, message, QString(), native);
    case SQLITE_CONSTRAINT:
        raiseDriverError(IntegrityViolation, sqliteSessionSource, message, QString(), native);
    default:
        raiseDriverError(adoErr::ProviderFailed, sqliteSessionSource, message, QString(), native);
    }
}

} // namespace ado
