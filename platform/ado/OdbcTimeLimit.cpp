// The program's time limit on a statement, registered with the process's statement watcher.
#include "platform/ado/OdbcTimeLimit.h"

#include "platform/ado/OdbcStatementWatch.h"

#include <utility>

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
    // Without a limit the registration stays 0, and finish() then never calls on the watcher.
    if (seconds > 0)
        m_registration = OdbcStatementWatch::instance().watch(statement, seconds);
}

OdbcTimeLimit::~OdbcTimeLimit()
{
    finish();
}

bool OdbcTimeLimit::finish()
{
    // The number is set to 0 before clearing, so the destructor after an explicit finish() clears
    // nothing twice, and a repeated call gives the first answer again. Registrations are numbered
    // from 1, which leaves 0 free.
    if (const std::uint64_t registration = std::exchange(m_registration, 0))
        m_stopped = OdbcStatementWatch::instance().clear(registration);
    return m_stopped;
}

} // namespace ado
