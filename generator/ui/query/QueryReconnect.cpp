#include "generator/ui/query/QueryReconnect.h"

#include "platform/ado/Recordset.h"

namespace QueryReconnect {

namespace {

const QString lineBreak = QStringLiteral("\r\n");

// Whether the driver's SQLSTATE says the connection failed (class 08: a broken link, a connection
// the driver holds closed). Whether it is really gone, the connection itself then says.
bool saysConnectionFailed(const ComError &error)
{
    return error.sqlState().startsWith(QLatin1String("08"));
}

// Whether MariaDB refused the statement for an XA transaction open in the session (XAER_RMFAIL).
bool saysXaStateRefused(const ComError &error)
{
    return error.sqlState() == QLatin1String("XAE07");
}

// Whether the session still answers: its answer about its transaction is given in `state`.
bool answers(ado::Connection &connection, ado::TransactionState &state)
{
    state = connection.provider().transactionState();
    // Only the server itself says that a transaction failed; a failed transaction refuses the
    // catalog question below. A database that answered the question is there.
    if (state == ado::TransactionState::Failed
        || (state != ado::TransactionState::Unknown && connection.provider().asksDatabaseForTransaction()))
        return true;
    try {
        // Any catalog question goes to the server; one whose answer is small does.
        ado::Recordset probe = connection.openSchema(ado::adSchemaTables,
                                                     {Variant(), Variant(), Variant(QStringLiteral("kavo reconnect probe"))});
        probe.close();
        return true;
    } catch (const ComError &) {
        return false;
    }
}

// Whether the failed command left the session lost; `now` receives a live session's answer about
// its transaction. The connection decides: a driver that holds it alive keeps the session, whatever
// the error said; where the session does not answer either, the driver is asked again, and only a
// driver that cannot say at all leaves the session's silence to decide.
bool lostAfter(ado::Connection &connection, ado::TransactionState &now)
{
    if (!connection.isOpen())
        return true;
    const ado::ProviderConnection &provider = connection.provider();
    if (provider.connectionDead().value_or(false))
        return true;
    if (answers(connection, now))
        return false;
    const std::optional<bool> dead = provider.connectionDead();
    return !dead || *dead;
}

// Closes the lost session and opens the connection again with its connection string; raises
// the open's error, its description after LostMessage.
void reopen(ado::Connection &connection)
{
    try {
        if (connection.isOpen())
            connection.close();
        connection.open();
    } catch (const ComError &error) {
        throw error.withDescription(LostMessage + lineBreak + error.description());
    }
}

// What went with a lost session, given the transaction it held when it last answered: the
// transaction where one was or may have been open, and always the session's own state.
QString wentWithSession(ado::TransactionState before)
{
    QString text;
    if (before == ado::TransactionState::Open || before == ado::TransactionState::Failed)
        text = LostTransactionMessage + lineBreak;
    else if (before == ado::TransactionState::Unknown)
        text = MayHaveLostTransactionMessage + lineBreak;
    return text + LostSessionStateMessage;
}

} // namespace

void noteTransaction(ado::Connection &connection)
{
    // The answer is kept with the session; a failing question leaves it unknown, so open.
    if (connection.isOpen())
        connection.provider().knownTransactionState();
}

void afterFailure(ado::Connection &connection, const ComError &error)
{
    // A text refused before it was sent left the session as it was: there is nothing to ask.
    if (connection.isOpen() && !connection.provider().lastTextWasSent() && !saysConnectionFailed(error))
        throw error;
    // What the session held when it last answered: after the previous command. A connection left
    // closed by a failed attempt to open it again holds nothing.
    const ado::TransactionState before =
        connection.isOpen() ? connection.provider().lastTransactionState() : ado::TransactionState::None;
    ado::TransactionState now = ado::TransactionState::None;
    if (!lostAfter(connection, now)) {
        if (now == ado::TransactionState::Failed)
            throw error.withDescription(error.description() + lineBreak + TransactionFailedMessage);
        // Where a transaction was open, the error says what became of it: rolled back with the
        // error, or going on with the failed statement alone undone (as MariaDB and PostgreSQL's
        // driver by default do). A failed transaction that the statement ended (a COMMIT turned
        // rollback) has said so in the statement's own error.
        if (before == ado::TransactionState::Open || before == ado::TransactionState::Unknown) {
            if (now == ado::TransactionState::None)
                throw error.withDescription(error.description() + lineBreak + TransactionRolledBackMessage);
            throw error.withDescription(error.description() + lineBreak
                                        + (saysXaStateRefused(error) ? XaTransactionGoesOnMessage
                                                                               : TransactionGoesOnMessage));
        }
        throw error;
    }
    const QString gone = wentWithSession(before);
    try {
        reopen(connection);
    } catch (const ComError &reopening) {
        throw reopening.withDescription(reopening.description() + lineBreak + gone);
    }
    throw error.withDescription(NewSessionMessage + lineBreak + gone);
}

QString serverEndText(ado::Connection &connection)
{
    const std::optional<ado::TransactionEnd> end =
        connection.isOpen() ? connection.provider().takeServerEnd() : std::nullopt;
    if (!end)
        return QString();
    switch (*end) {
    case ado::TransactionEnd::Committed: return CommittedByStatementMessage;
    case ado::TransactionEnd::RolledBack: return RolledBackByStatementMessage;
    case ado::TransactionEnd::Ended: break;
    }
    return EndedByStatementMessage;
}

QString writeFailureReason(ado::Connection &connection, const ComError &error)
{
    if (!connection.isOpen())
        return error.description();
    const ado::TransactionState before = connection.provider().lastTransactionState();
    ado::TransactionState now = ado::TransactionState::None;
    if (!lostAfter(connection, now))
        return error.description();
    const QString gone = wentWithSession(before);
    try {
        reopen(connection);
    } catch (const ComError &reopening) {
        return reopening.description() + lineBreak + gone;
    }
    return NewSessionMessage + lineBreak + gone;
}

} // namespace QueryReconnect
