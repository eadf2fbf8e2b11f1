// The program's time limit on a statement, by a watching thread and the driver's cancel.
#include "platform/ado/OdbcTimeLimit.h"

#include <chrono>

namespace ado {

QString stoppedByLimitMessage(int seconds)
{
    return QStringLiteral("The program stopped the statement after it had run for %1 %2, the longest it lets a "
                          "statement run.")
        .arg(seconds)
        .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

OdbcTimeLimit::OdbcTimeLimit(SQLHSTMT statement, int seconds)
{
    if (seconds <= 0)
        return;
    m_watch = std::thread([this, statement, seconds] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_finishing.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
            return;
        // Cancelled under the lock: finish() waits for it, so the statement outlives the cancel.
        m_stopped = true;
        SQLCancel(statement);
    });
}

OdbcTimeLimit::~OdbcTimeLimit()
{
    finish();
}

bool OdbcTimeLimit::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_finishing.notify_all();
    if (m_watch.joinable())
        m_watch.join();
    return m_stopped;
}

} // namespace ado
