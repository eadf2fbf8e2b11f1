// A clock for SQLite statements' time limit that races: each reading is a minute past the one
// before, so that a statement under a limit is stopped at its first look at the time, and one
// without a limit shows that it has none, neither of them running long. Installed while it lives.
#pragma once

#include "platform/ado/SqliteSession.h"

#include <atomic>
#include <chrono>

class RacingStatementClock
{
public:
    RacingStatementClock()
        : m_before(ado::SqliteSession::setClock([this] {
              return std::chrono::steady_clock::time_point() + std::chrono::minutes(++m_readings);
          }))
    {
    }
    ~RacingStatementClock() { ado::SqliteSession::setClock(std::move(m_before)); }
    RacingStatementClock(const RacingStatementClock &) = delete;
    RacingStatementClock &operator=(const RacingStatementClock &) = delete;

    // How often a statement looked at the time.
    long long readings() const { return m_readings; }

private:
    std::atomic<long long> m_readings{0};
    ado::SqliteSession::Clock m_before;
};
