#include "generator/ui/query/QueryReconnect.h"

#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"

namespace QueryReconnect {

namespace {

const QString lineBreak = QStringLiteral("\r\n");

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

} // namespace

bool isLost(ado::Connection &connection)
{
    // Closed: an earlier attempt to open it again failed.
    if (!connection.isOpen())
        return true;
    ado::TransactionState state;
    return !answers(connection, state);
}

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

void noteTransaction(ado::Connection &connection)
{
    // The answer is kept with the session; a failing question leaves it unknown, so open.
    if (connection.isOpen())
        connection.provider().knownTransactionState();
}

void afterFailure(ado::Connection &connection, const ComError &error)
{
    // A text refused before it was sent left the session as it was: there is nothing to ask.
    if (connection.isOpen() && !connection.provider().lastTextWasSent())
        throw error;
    // What the session held when it last answered: after the previous command.
    const ado::TransactionState before =
        connection.isOpen() ? connection.provider().lastTransactionState() : ado::TransactionState::None;
    ado::TransactionState now = ado::TransactionState::None;
    if (connection.isOpen() && answers(connection, now)) {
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
    if (ado::mayHoldTransaction(before)) {
        try {
            reopen(connection);
        } catch (const ComError &lost) {
            throw ComError(lost.number(), lost.source(), LostTransactionMessage + lineBreak + lost.description());
        }
        throw ComError(error.number(), error.source(), LostTransactionMessage + lineBreak + ReopenedNotRunMessage);
    }
    reopen(connection);
}

QString writeFailureReason(ado::Connection &connection, const ComError &error)
{
    if (!connection.isOpen())
        return error.description();
    const ado::TransactionState before = connection.provider().lastTransactionState();
    ado::TransactionState now = ado::TransactionState::None;
    if (answers(connection, now))
        return error.description();
    const QString lost = ado::mayHoldTransaction(before) ? LostTransactionMessage : NotRepeatedMessage;
    try {
        reopen(connection);
    } catch (const ComError &reopening) {
        return lost + lineBreak + reopening.description();
    }
    return ado::mayHoldTransaction(before) ? lost + lineBreak + ReopenedNotRunMessage : lost;
}

void repeatWithoutWrites(ado::Connection &connection, const QString &text, const std::function<void()> &command,
                         const ComError &lost)
{
    ado::ProviderConnection &provider = connection.provider();
    if (!provider.beginWithoutWrites(text))
        throw ComError(lost.number(), lost.source(), NotRunAgainMessage);
    try {
        command();
    } catch (const ComError &error) {
        try {
            provider.endWithoutWrites();
        } catch (const ComError &) {
            // The command's own error says more.
        }
        if (provider.refusedAsWrite(error))
            throw ComError(lost.number(), lost.source(), NotRepeatedMessage);
        throw;
    }
    provider.endWithoutWrites();
}

} // namespace QueryReconnect
