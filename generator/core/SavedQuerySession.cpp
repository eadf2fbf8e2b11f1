// The kept session for the checks of saved queries as they are stored.
#include "generator/core/SavedQuerySession.h"

#include "generator/core/SavedQueryLockWait.h"
#include "generator/core/SessionReadings.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/ProviderConnection.h"

namespace {

// How long opening the user's database may take before the store gives up.
constexpr int userDatabaseTimeoutSeconds = 10;

} // namespace

SavedQuerySession::~SavedQuerySession()
{
    close();
}

SavedQuerySession &SavedQuerySession::operator=(SavedQuerySession &&other)
{
    if (this != &other) {
        close();
        m_connection = std::move(other.m_connection);
        m_connectionString = std::move(other.m_connectionString);
    }
    return *this;
}

void SavedQuerySession::close()
{
    std::unique_ptr<ado::Connection> connection = std::move(m_connection);
    m_connectionString.clear();
    if (!connection)
        return;
    try {
        if (connection->isOpen())
            connection->close();
    } catch (const ComError &) {
        // A session the server dropped goes with its handle all the same.
    }
}

void SavedQuerySession::closeFile()
{
    try {
        if (m_connection && m_connection->isOpen() && m_connection->identity().isSqlite())
            close();
    } catch (const ComError &) {
        // Called as a check ends: a session that cannot say what it is goes all the same.
        close();
    }
}

QString SavedQuerySession::keptFor() const
{
    return m_connection && m_connection->isOpen() ? m_connectionString : QString();
}

bool SavedQuerySession::isKeptFor(const QString &connectionString) const
{
    return m_connection && m_connection->isOpen() && m_connectionString == connectionString;
}

bool SavedQuerySession::wasLost(const ComError &error) const
{
    if (!m_connection || !m_connection->isOpen())
        return true;
    // Class 08: the driver found the link broken; whether the session is gone, the driver says.
    return error.sqlState().startsWith(QLatin1String("08")) || m_connection->provider().connectionDead().value_or(false);
}

ado::Connection &SavedQuerySession::open(const QString &connectionString)
{
    if (isKeptFor(connectionString) && !m_connection->provider().connectionDead().value_or(false))
        return *m_connection;
    close();
    auto connection = std::make_unique<ado::Connection>();
    connection->setConnectionString(connectionString);
    connection->setConnectionTimeout(userDatabaseTimeoutSeconds);
    connection->open(connectionString, QString(), QString());
    // The session is asked once how it reads SQL text and how long it waits for a lock: the
    // program's own session keeps what it was told.
    SessionReadings::remember(connectionString, *connection);
    // A lock another session holds on what a statement reads is waited for as long as
    // generation's check of the query waits, and no longer: then the save says why it stopped.
    boundSavedQueryLockWait(*connection, SavedQueryLockWaitSeconds);
    m_connection = std::move(connection);
    m_connectionString = connectionString;
    return *m_connection;
}
