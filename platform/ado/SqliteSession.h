// One open sqlite3 database shared by the SQLite provider and the statements it runs, so
// a record set still streaming keeps the database open; stepping with the command timeout.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

class SqliteSession
{
public:
    explicit SqliteSession(sqlite3 *db);
    ~SqliteSession();
    SqliteSession(const SqliteSession &) = delete;
    SqliteSession &operator=(const SqliteSession &) = delete;

    sqlite3 *db() const { return m_db; }
    // 0 waits without limit. Applies to waiting for a lock and to each step of a statement.
    void setTimeout(int seconds);
    // sqlite3_step, ended with an error when it runs longer than the timeout.
    int step(sqlite3_stmt *statement);

    // Where the time of a statement's step is read for its limit: the steady clock, unless a test
    // installs its own (empty: the steady clock again). Returns the one installed before.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static Clock setClock(Clock clock);
    // Runs a hook now and then (at most every tenth of a second by the clock above) while a
    // statement of this thread runs, for as long as it lives: a wait window lets the message loop
    // run through it during a long statement of the program's own.
    class ScopedProgressHook
    {
    public:
        explicit ScopedProgressHook(std::function<void()> hook);
        ~ScopedProgressHook();
        ScopedProgressHook(const ScopedProgressHook &) = delete;
        ScopedProgressHook &operator=(const ScopedProgressHook &) = delete;

    private:
        std::function<void()> m_previous;
    };
    // Raises the database's last error (number by kind, the database's message).
    [[noreturn]] void fail(int code) const;

    // Prepared statements kept for reuse, by their text: a statement run again is not compiled
    // again. takeStatement gives an idle one (or nullptr); keepStatement resets a statement,
    // clears its bindings and keeps it, dropping the longest-idle one beyond the limit.
    sqlite3_stmt *takeStatement(const QByteArray &text);
    void keepStatement(const QByteArray &text, sqlite3_stmt *statement);

    // What is learnt from the schema and kept while it stays the same: emptied whenever the
    // database's schema version has changed since the last call.
    struct SchemaMemo
    {
        QHash<QByteArray, bool> rowidTables; // "schema\0table"
        QHash<QByteArray, int> keySizes;     // "schema\0table"
        bool referencesRead = false;
        QHash<QString, QStringList> referencingTables; // referenced table (ASCII lower case) -> tables
        bool tablesRead = false;
        QList<std::pair<QString, QString>> tables; // name and type of each table and view, by name
        QHash<QString, qsizetype> tableAt;         // name (ASCII lower case) -> position in tables
        bool withoutRowidRead = false;
        QSet<QString> withoutRowidTables; // ASCII lower case
    };
    SchemaMemo &schemaMemo();

    // Whether the INTEGER PRIMARY KEY of schema.table is its rowid (one key column, not WITHOUT
    // ROWID), remembered until the database's schema changes.
    bool hasRowidKey(const char *schema, const char *table);
    // The number of columns in the primary key of schema.table (0 without one), remembered
    // until the database's schema changes.
    int primaryKeySize(const char *schema, const char *table);

private:
    static int progress(void *session);
    static std::chrono::steady_clock::time_point now();
    sqlite3 *m_db;
    int m_timeout = 30;
    std::chrono::steady_clock::time_point m_deadline = std::chrono::steady_clock::time_point::max();
    bool m_timedOut = false;
    QHash<QByteArray, sqlite3_stmt *> m_idle;
    QList<QByteArray> m_idleOrder; // oldest first
    SchemaMemo m_memo;
    int m_memoSchemaVersion = -1;
};

} // namespace ado
