// The program's limit on how long one statement may run on an ODBC session, kept by the program
// itself: where the limit passes, the process's statement watcher stops the statement with the
// driver's cancel. No attribute of the driver carries it, since a driver may turn one into a
// setting of the user's session (PostgreSQL's turns a query timeout into SET statement_timeout).
#pragma once

#include <QString>

#include <cstdint>

#include <sql.h>

namespace ado {

// What a statement the limit stopped reports: that the program stopped it, and after how long.
QString stoppedByLimitMessage(int seconds);

class OdbcTimeLimit
{
public:
    // Starts watching statement: after `seconds` (none where 0 or less) it is cancelled.
    OdbcTimeLimit(SQLHSTMT statement, int seconds);
    // Stops watching; once it returns, the statement is no longer touched.
    ~OdbcTimeLimit();
    OdbcTimeLimit(const OdbcTimeLimit &) = delete;
    OdbcTimeLimit &operator=(const OdbcTimeLimit &) = delete;

    // Stops watching and says whether the limit passed and the statement was cancelled.
    bool finish();

private:
    std::uint64_t m_registration = 0; // 0: not watched, or no longer
    bool m_stopped = false;
};

} // namespace ado
