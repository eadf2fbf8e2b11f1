// The session readings of the user's connections, kept for the program's run.
#include "generator/core/SessionReadings.h"

#include "platform/com/ComError.h"

#include <QMutex>
#include <QMutexLocker>

#include <map>

namespace SessionReadings {

namespace {

// Each function here that touches the map takes this mutex first. As a local static it is built on
// first use.
QMutex &guard()
{
    static QMutex mutex;
    return mutex;
}

std::map<QString, ado::SqlReader> &readings()
{
    static std::map<QString, ado::SqlReader> byConnection;
    return byConnection;
}

} // namespace

void remember(const QString &connectionString, const ado::SqlReader &reading)
{
    QMutexLocker lock(&guard());
    // An unknown database also removes an older entry, so of() falls back to the recorded dialect
    // instead of a stale reading.
    if (reading.dialect() == ado::SqlDialect::AnyDatabase)
        readings().erase(connectionString);
    else
        readings().insert_or_assign(connectionString, reading);
}

void remember(const QString &connectionString, const ado::Connection &connection)
{
    try {
        // No lock is held here: the called remember() and forget() each take the mutex themselves,
        // and a QMutex locked twice by one thread deadlocks.
        remember(connectionString, ado::SqlReader::of(connection));
    } catch (const ComError &) {
        forget(connectionString);
    }
}

void forget(const QString &connectionString)
{
    QMutexLocker lock(&guard());
    readings().erase(connectionString);
}

ado::SqlReader of(const QString &connectionString, ado::SqlDialect recorded)
{
    QMutexLocker lock(&guard());
    const auto found = readings().find(connectionString);
    // The reading is copied out while the lock is still held.
    return found != readings().end() ? found->second : ado::SqlReader(recorded);
}

} // namespace SessionReadings
