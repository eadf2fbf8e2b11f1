#include "generator/ui/query/QueryReconnect.h"

#include "platform/ado/Recordset.h"

namespace QueryReconnect {

namespace {

const QString lineBreak = QStringLiteral("\r\n");

// Whether the driver says the connection itself is gone: it was broken (08S01), or the driver
// holds it closed after a break (08003). Such a session answers nothing more.
bool saysConnectionGone(const ComError &error)
{
    return error.description().contains(QLatin1String("[08S01]")) || error.description().contains(QLatin1String("[08003]"));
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
// its transaction.
bool lostAfter(ado::Connection &connection, const ComError &error, ado::TransactionState &now)
{
    return !connection.isOpen() || saysConnectionGone(error) || !answers(connection, now);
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
        throw ComError(error.number(), error.source(), LostMessage + lineBreak + error.description());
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
    if (connection.isOpen() && !connection.provider().lastTextWasSent() && !saysConnectionGone(error))
        throw error;
    // What the session held when it last answered: after the previous command. A connection left
    // closed by a failed attempt to open it again holds nothing.
    const ado::TransactionState before =
        connection.isOpen() ? connection.provider().lastTransactionState() : ado::TransactionState::None;
    ado::TransactionState now = ado::TransactionState::None;
    if (!lostAfter(connection, error, now)) {
        if (now == ado::TransactionState::Failed)
            throw ComError(error.number(), error.source(), error.description() + lineBreak + TransactionFailedMessage);
        // Where a transaction was open, the error says what became of it: rolled back with the
        // error, or going on with the failed statement alone undone (as MariaDB and PostgreSQL's
        // driver by default do). A failed transaction that the statement ended (a COMMIT turned
        // rollback) has said so in the statement's own error.
        if (before == ado::TransactionState::Open || before == ado::TransactionState::Unknown) {
            if (now == ado::TransactionState::None)
                throw ComError(error.number(), error.source(),
                               error.description() + lineBreak + TransactionRolledBackMessage);
            throw ComError(error.number(), error.source(), error.description() + lineBreak + TransactionGoesOnMessage);
        }
        throw error;
    }
    const QString gone = wentWithSession(before);
    try {
        reopen(connection);
    } catch (const ComError &reopening) {
        throw ComError(reopening.number(), reopening.source(), reopening.description() + lineBreak + gone);
    }
    throw ComError(error.number(), error.source(), NewSessionMessage + lineBreak + gone);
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
    if (!lostAfter(connection, error, now))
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
