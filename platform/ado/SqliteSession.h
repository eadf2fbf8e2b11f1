// One open sqlite3 database shared by the SQLite provider and the statements it runs, so
// a record set still streaming keeps the database open; stepping with the command timeout.
#pragma once

#include <QDeadlineTimer>
#include <QString>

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
    // Raises the database's last error (number by kind, the database's message).
    [[noreturn]] void fail(int code) const;

private:
    static int progress(void *session);
    sqlite3 *m_db;
    int m_timeout = 30;
    QDeadlineTimer m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    bool m_timedOut = false;
};

} // namespace ado
