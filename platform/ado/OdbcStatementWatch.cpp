// The process's watcher over statement deadlines.
#include "platform/ado/OdbcStatementWatch.h"

#include <algorithm>
#include <utility>

namespace ado {

OdbcStatementWatch &OdbcStatementWatch::instance()
{
    static OdbcStatementWatch watch;
    return watch;
}

OdbcStatementWatch::~OdbcStatementWatch()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_wake.notify_all();
    if (m_watcher.joinable())
        m_watcher.join();
}

OdbcStatementWatch::TimePoint OdbcStatementWatch::now() const
{
    return m_clock ? m_clock->now() : std::chrono::steady_clock::now();
}

std::uint64_t OdbcStatementWatch::watch(SQLHSTMT statement, int seconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const TimePoint deadline = now() + std::chrono::seconds(seconds);
    const std::uint64_t number = ++m_lastNumber;
    m_registrations.push_back({number, statement, deadline, false});
    if (!m_watcher.joinable())
        m_watcher = std::thread([this] { watchDeadlines(); });
    // Statements one after another under the same limit have ever later deadlines: the watcher,
    // already due to wake before this one, is left asleep.
    const bool nearer = deadline < m_wakeAt;
    lock.unlock();
    if (nearer)
        m_wake.notify_one();
    return number;
}

bool OdbcStatementWatch::clear(std::uint64_t registration)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cancelDone.wait(lock, [&] { return m_cancelling != registration; });
    const auto found = std::find_if(m_registrations.begin(), m_registrations.end(),
                                    [&](const Registration &r) { return r.number == registration; });
    if (found == m_registrations.end())
        return false;
    const bool cancelled = found->cancelled;
    *found = m_registrations.back();
    m_registrations.pop_back();
    return cancelled;
}

std::shared_ptr<OdbcStatementWatch::Clock> OdbcStatementWatch::setClock(std::shared_ptr<Clock> clock)
{
    std::shared_ptr<Clock> before;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        before = std::exchange(m_clock, std::move(clock));
        m_wakeAt = TimePoint::min();
    }
    m_wake.notify_all();
    return before;
}

void OdbcStatementWatch::clockMoved()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_wakeAt = TimePoint::min();
    }
    m_wake.notify_all();
}

void OdbcStatementWatch::watchDeadlines()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_ending) {
        const auto earliest = std::min_element(m_registrations.begin(), m_registrations.end(),
                                               [](const Registration &a, const Registration &b) {
                                                   return !a.cancelled && (b.cancelled || a.deadline < b.deadline);
                                               });
        if (earliest == m_registrations.end() || earliest->cancelled) {
            m_wakeAt = TimePoint::max();
            m_wake.wait(lock);
            continue;
        }
        const TimePoint current = now();
        if (earliest->deadline > current) {
            // A cleared statement's deadline is left to pass: waking once then costs less than
            // waking at every clearing.
            m_wakeAt = earliest->deadline;
            m_wake.wait_for(lock, earliest->deadline - current);
            continue;
        }
        // Only the registration woken for is cancelled. Its clearing waits until the cancel has
        // returned, so the handle stays the statement's throughout and a cancel that comes late
        // never reaches a statement run after it.
        earliest->cancelled = true;
        const SQLHSTMT statement = earliest->statement;
        m_cancelling = earliest->number;
        lock.unlock();
        SQLCancel(statement);
        lock.lock();
        m_cancelling = 0;
        m_cancelDone.notify_all();
    }
}

} // namespace ado
