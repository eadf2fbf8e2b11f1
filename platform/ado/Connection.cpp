// Connection: opening a provider session and passing work to it.
#include "platform/ado/Connection.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ConnectionData.h"
#include "platform/ado/ProviderFactory.h"
#include "platform/ado/Recordset.h"

namespace ado {

namespace {
const QString connectionSource = QStringLiteral("ADODB.Connection");
}

// The shared data exists before any session does, so the string, timeouts and properties can be
// set on a closed connection.
Connection::Connection() : m_data(std::make_shared<ConnectionData>()) {}

void Connection::open(const QString &connectionString, const QString &userId, const QString &password)
{
    if (m_data->provider)
        raise(adoErr::ObjectOpen, connectionSource);
    // An empty argument keeps the string set earlier. Only the string is stored; userId and
    // password go to the provider alone and do not show in connectionString().
    if (!connectionString.isEmpty())
        m_data->connectionString = connectionString;
    // If opening raises, provider stays unset and the connection remains closed, but the new
    // string is already kept for another open().
    m_data->provider = openProvider(m_data->connectionString, userId, password, m_data->connectionTimeout,
                                    m_data->commandTimeout);
    // Word answers belong to the database they came from, so a reopened connection must start with
    // an unread list.
    m_data->bareNames = BareNames();
}

// Takes effect for every copy of this handle, as they share m_data. Closing a closed connection
// raises an error rather than doing nothing.
void Connection::close()
{
    if (!m_data->provider)
        raise(adoErr::ObjectClosed, connectionSource);
    m_data->provider.reset();
}

ObjectStateEnum Connection::state() const
{
    return m_data->provider ? adStateOpen : adStateClosed;
}

QString Connection::connectionString() const
{
    return m_data->connectionString;
}

void Connection::setConnectionString(const QString &connectionString)
{
    if (m_data->provider)
        raise(adoErr::ObjectOpen, connectionSource);
    m_data->connectionString = connectionString;
}

int Connection::connectionTimeout() const
{
    return m_data->connectionTimeout;
}

void Connection::setConnectionTimeout(int seconds)
{
    if (m_data->provider)
        raise(adoErr::ObjectOpen, connectionSource);
    m_data->connectionTimeout = seconds;
}

int Connection::commandTimeout() const
{
    return m_data->commandTimeout;
}

void Connection::setCommandTimeout(int seconds)
{
    // Stored first, so the value also serves a later open(); an open session is told at once.
    m_data->commandTimeout = seconds;
    if (m_data->provider)
        m_data->provider->setCommandTimeout(seconds);
}

ConnectionIdentity Connection::identity() const
{
    return provider().identity();
}

// The one check for a closed connection that execute(), the transaction calls, openSchema() and
// the word questions rely on, so they need none of their own. The reference is good only until
// close().
ProviderConnection &Connection::provider() const
{
    if (!m_data->provider)
        raise(adoErr::ObjectClosed, connectionSource);
    return *m_data->provider;
}

qint64 Connection::execute(const QString &sql, StatementsEnum statements)
{
    QList<Parameter> none;
    auto rows = provider().run(sql, adCmdText, none, statements);
    // Every result is read to its end: rows left unread may keep the connection from its next
    // statement, and a statement that returns the rows it changed counts them as they come.
    ValueStore values;
    // Clearing after each fetch keeps a single row in memory however long the result is. The count
    // is taken only after the last row.
    while (rows->fetch(values))
        values.clear();
    return rows->rowsAffected();
}

void Connection::beginTrans()
{
    provider().beginTrans();
}

void Connection::commitTrans()
{
    provider().commitTrans();
}

void Connection::rollbackTrans()
{
    provider().rollbackTrans();
}

bool Connection::readsBareAsName(const QString &word) const
{
    return m_data->bareNames.readsAsName(provider(), word);
}

bool Connection::readsBareAsRowSource(const QString &word) const
{
    return m_data->bareNames.readsAsRowSource(provider(), word);
}

Recordset Connection::openSchema(SchemaEnum schema, const QList<Variant> &restrictions)
{
    return Recordset::fromSource(provider().openSchema(schema, restrictions), *this, adOpenStatic, adLockReadOnly,
                                 QString());
}

// The open provider answers first, and a setting kept by setProperty() is used only where it gives
// Empty. A kept setting can therefore be read while closed, but one stored as Empty raises as if
// it were unknown.
Variant Connection::property(const QString &name) const
{
    Variant value = m_data->provider ? m_data->provider->property(name) : Variant();
    if (value.isEmpty())
        value = m_data->properties.value(name.toLower());
    if (value.isEmpty())
        raise(adoErr::ItemNotFound, connectionSource);
    return value;
}

// Names are lowered here and in property(), so a value set as "Prompt" is found as "PROMPT".
// Nothing is passed to the provider.
void Connection::setProperty(const QString &name, const Variant &value)
{
    m_data->properties.insert(name.toLower(), value);
}

} // namespace ado
