// What a provider's session offers the layer: running commands as streams of rows,
// transactions, schema rowsets, properties and identifier quoting.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ColumnInfo.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/ValueStore.h"
#include "platform/com/ComError.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ado {

// The rows of one result, fetched one at a time.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Empty when the command returned no rows.
    virtual const QList<ColumnInfo> &columns() const = 0;
    // Appends the next row's values (one per column) to out; false at the end.
    virtual bool fetch(ValueStore &out) = 0;
    // Rows changed by the command, or -1 when it changes none.
    virtual qint64 rowsAffected() const { return -1; }
};

// The session's transaction as the database reports it: none, one open, one that failed (the
// database refuses every statement until it ends, and then rolls it back), or unknown (the session
// cannot answer, so it may hold one: it is taken as open, so that nothing ends or repeats it).
enum class TransactionState { None, Open, Failed, Unknown };

// How the database ended an open transaction that the user's own COMMIT or ROLLBACK did not end
// (MariaDB's statements that commit it implicitly, a procedure that commits or rolls it back):
// committed, rolled back, or ended where the database did not say which.
enum class TransactionEnd { Committed, RolledBack, Ended };

// Whether a transaction is or may be open in that state.
inline bool mayHoldTransaction(TransactionState state)
{
    return state != TransactionState::None;
}

class ProviderConnection
{
public:
    virtual ~ProviderConnection() = default;

    // Runs a command; parameters bind to its markers and output values are written back
    // once the rows are fetched (or at once when it returns none). With adStatementsOne a text
    // that the database reads as more than one statement is refused before any of it runs.
    virtual std::unique_ptr<RowSource> run(const QString &text, CommandTypeEnum type, QList<Parameter> &parameters,
                                           StatementsEnum statements = StatementsEnum::adStatementsAny) = 0;
    // Starts the caller's transaction. Inside a transaction the user began with a statement (BEGIN,
    // START TRANSACTION), as the database reports it, it is a savepoint of that transaction:
    // committing releases it, rolling back undoes what was done since, and the user's transaction
    // goes on, to be ended by the user alone.
    virtual void beginTrans() = 0;
    virtual void commitTrans() = 0;
    virtual void rollbackTrans() = 0;
    // Whether beginTrans may be called now: false while a transaction runs on a provider that
    // cannot nest one in another.
    virtual bool canBeginTrans() const { return true; }
    virtual std::unique_ptr<RowSource> openSchema(SchemaEnum schema, const QList<Variant> &restrictions) = 0;
    // A dynamic property, or Empty when the provider has none of that name.
    virtual Variant property(const QString &name) const = 0;
    virtual QString quoteIdentifier(const QString &name) const = 0;
    virtual void setCommandTimeout(int seconds) = 0;
    // The identity of the row the last INSERT of this session added, or Null.
    virtual Variant lastInsertIdentity() = 0;
    // What the session reaches and how it reads a text now.
    virtual ConnectionIdentity identity() const = 0;
    // The primary-key columns of a table in key order (empty when it has none or the driver does
    // not tell); nullopt when the session could not answer, so that it is asked again later.
    virtual std::optional<QStringList> primaryKey(const QString & /*schema*/, const QString & /*table*/)
    {
        return QStringList();
    }

    // The session's transaction as the database answers now; kept as lastTransactionState().
    TransactionState transactionState()
    {
        try {
            m_lastTransactionState = askTransactionState();
        } catch (const ComError &) {
            m_lastTransactionState = TransactionState::Unknown;
        }
        return m_lastTransactionState;
    }
    // The database's last answer, without asking: what a session that can no longer answer held
    // when last asked. None for a session never asked (a new one holds no transaction).
    TransactionState lastTransactionState() const { return m_lastTransactionState; }
    // The session's transaction as known now, kept as lastTransactionState(): the database is asked
    // only where what ran since the last answer may have begun or ended one, so that a question of
    // the program's own does not come between two statements of the user's (a question changes
    // what the session then says of the statement before it, such as the rows it changed).
    TransactionState knownTransactionState()
    {
        if (const std::optional<TransactionState> known = stateWithoutAsking())
            return m_lastTransactionState = *known;
        return transactionState();
    }

    // Whether transactionState() is the database's own answer (a question the session answered),
    // so that an answer other than Unknown also says that the session is alive.
    virtual bool asksDatabaseForTransaction() const { return false; }
    // The end the database gave the open transaction during the last run, as it answered when next
    // asked about the transaction (knownTransactionState); nullopt where none. Taken once.
    std::optional<TransactionEnd> takeServerEnd() { return std::exchange(m_serverEnd, std::nullopt); }
    // Where the last run was the user's COMMIT or ROLLBACK and the database could not be asked
    // first about the transaction it was to end: what the user is told with its success, that is
    // what it may not have done. Empty text otherwise. Taken once.
    QString takeEndNote() { return std::exchange(m_endNote, QString()); }

    // Whether the connection itself is gone, as the driver holds it (a check of the driver's own,
    // no statement in the session): true where the server or the network dropped it. nullopt where
    // the driver cannot say. A session this says is alive is never taken for lost.
    virtual std::optional<bool> connectionDead() const { return std::nullopt; }

    // Whether the text of the last run reached the database: false where it was refused before it
    // was sent (several statements, a kind the driver cannot survive), so that the session is as
    // it was before the run.
    virtual bool lastTextWasSent() const { return true; }

protected:
    // Keeps what the session's transaction is known to be without asking (after a statement that
    // decides it whatever the session held before).
    void keepTransactionState(TransactionState state) { m_lastTransactionState = state; }
    void keepServerEnd(std::optional<TransactionEnd> end) { m_serverEnd = end; }
    void keepEndNote(const QString &note) { m_endNote = note; }
    // Asks the database; a provider that cannot ask reports the transactions it began itself.
    virtual TransactionState askTransactionState() { return TransactionState::None; }
    // The session's transaction where it is known without asking the database; nullopt where the
    // database is to be asked (by default always: asking costs such a provider no statement).
    virtual std::optional<TransactionState> stateWithoutAsking() const { return std::nullopt; }

private:
    TransactionState m_lastTransactionState = TransactionState::None;
    std::optional<TransactionEnd> m_serverEnd;
    QString m_endNote;
};

} // namespace ado
