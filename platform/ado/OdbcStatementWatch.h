// The one watcher of the process over the ODBC statements that run under the program's time
// limit: a single thread, started with the first such statement, sleeps until the earliest
// deadline among the statements in flight and cancels that statement with the driver's cancel.
// A statement that ends first costs only the registering and clearing of its deadline.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sql.h>

namespace ado {

class OdbcStatementWatch
{
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Where the watcher reads the time; the steady clock unless a test installs its own, which
    // then calls clockMoved() whenever its time moves on.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        virtual TimePoint now() const = 0;
    };

    static OdbcStatementWatch &instance();
    ~OdbcStatementWatch();
    OdbcStatementWatch(const OdbcStatementWatch &) = delete;
    OdbcStatementWatch &operator=(const OdbcStatementWatch &) = delete;

    // Watches statement until clear(): once `seconds` have passed it is cancelled. Returns the
    // registration's number.
    std::uint64_t watch(SQLHSTMT statement, int seconds);
    // Ends the registration, waiting for a cancel of it in progress; once it returns the
    // statement is no longer touched. Says whether its deadline passed and it was cancelled.
    bool clear(std::uint64_t registration);

    // Installs clock (nullptr: the steady clock); returns the one before.
    std::shared_ptr<Clock> setClock(std::shared_ptr<Clock> clock);
    // The installed clock's time moved on: the watcher looks at the deadlines again.
    void clockMoved();

private:
    OdbcStatementWatch() = default;
    struct Registration
    {
        std::uint64_t number;
        SQLHSTMT statement;
        TimePoint deadline;
        bool cancelled;
    };
    TimePoint now() const;
    void watchDeadlines();

    std::mutex m_mutex;
    std::condition_variable m_wake;          // the watcher: a nearer deadline, the clock, the end
    std::condition_variable m_cancelDone;    // a clearing that waits for a cancel in progress
    std::vector<Registration> m_registrations;
    std::uint64_t m_lastNumber = 0;
    std::uint64_t m_cancelling = 0;          // the registration being cancelled, 0 when none
    TimePoint m_wakeAt = TimePoint::max();   // when the watcher wakes next by itself
    bool m_ending = false;
    std::shared_ptr<Clock> m_clock;
    std::thread m_watcher;
};

} // namespace ado
