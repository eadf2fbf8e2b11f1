// Keeping the program's own sessions beside users' MariaDB sessions.
#include "platform/ado/AsideSession.h"

#include "platform/ado/OdbcConnection.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include <QHash>

#include <mutex>
#include <vector>

namespace ado {

namespace {

// Idle sessions by the driver string they were opened with. A few are kept per string: as many
// as record sets that decide their plans at once.
struct Kept
{
    std::mutex lock;
    QHash<QString, std::vector<Connection>> idle;
};

// Never destroyed: the sessions end with the process, after every other object is gone.
Kept &kept()
{
    static Kept *sessions = new Kept;
    return *sessions;
}

constexpr size_t keptPerString = 4;

} // namespace

AsideSession::AsideSession(const Connection &user)
{
    if (!user.isOpen())
        return;
    const auto *odbc = dynamic_cast<const OdbcConnection *>(&user.provider());
    if (!odbc || odbc->dialect() != SqlDialect::MariaDB)
        return;
    m_key = odbc->driverText();
    {
        Kept &sessions = kept();
        const std::lock_guard<std::mutex> guard(sessions.lock);
        auto found = sessions.idle.find(m_key);
        if (found != sessions.idle.end() && !found->empty()) {
            m_session = std::move(found->back());
            found->pop_back();
            return;
        }
    }
    try {
        Connection aside;
        aside.setConnectionTimeout(user.connectionTimeout());
        aside.setCommandTimeout(user.commandTimeout());
        aside.open(m_key);
        if (auto *own = dynamic_cast<OdbcConnection *>(&aside.provider()))
            own->setProgramsOwn();
        m_session = std::move(aside);
    } catch (const ComError &) {
        // None could be opened (the server's limit on sessions): the plan is asked otherwise.
    }
}

AsideSession::~AsideSession()
{
    if (!m_session || !m_session->isOpen())
        return;
    Kept &sessions = kept();
    const std::lock_guard<std::mutex> guard(sessions.lock);
    std::vector<Connection> &idle = sessions.idle[m_key];
    if (idle.size() < keptPerString)
        idle.push_back(std::move(*m_session));
}

void AsideSession::discard()
{
    if (!m_session)
        return;
    try {
        m_session->close();
    } catch (const ComError &) {
        // Gone already.
    }
    m_session.reset();
}

void AsideSession::followDatabaseOf(const Connection &user)
{
    if (!m_session || !user.isOpen())
        return;
    const QString wanted = user.provider().property(QStringLiteral("Current Catalog")).toString();
    if (wanted.isEmpty())
        return;
    ProviderConnection &own = m_session->provider();
    if (own.property(QStringLiteral("Current Catalog")).toString() == wanted)
        return;
    askTexts(own, QStringLiteral("USE ") + writtenName(own, wanted), {}, StatementsEnum::adStatementsOne);
}

} // namespace ado
