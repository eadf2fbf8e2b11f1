// The ODBC provider's run of a statement, step by step: reading the text as the session reads it,
// checking a COMMIT or ROLLBACK of the user's against the session's transaction, sending it, and
// what the run leaves known of the transaction.
#include "platform/ado/OdbcConnection.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/MariadbResultForms.h"
#include "platform/ado/OdbcParameters.h"
#include "platform/ado/OdbcRowSource.h"
#include "platform/ado/OdbcServerCatalog.h"
#include "platform/ado/OdbcSession.h"
#include "platform/ado/PostgresResultForms.h"

namespace ado {

namespace {

const QString odbcSource = QStringLiteral("ODBC");

// The statement ran, yet the database warns that it did nothing because no transaction is open
// (PostgreSQL's "there is no transaction in progress" for a COMMIT or ROLLBACK): the warning is
// raised, so that it is not taken for done.
void failIfNoTransaction(const OdbcHandle &statement, SQLRETURN rc)
{
    if (rc == SQL_SUCCESS_WITH_INFO && statement.state() == QLatin1String("25P01"))
        statement.fail();
}

// A query that reads and returns rows (no CALL or EXECUTE, whose count is their last statement's).
bool readsOnly(const StatementWords &words)
{
    static const QStringList queries = {QStringLiteral("SELECT"), QStringLiteral("SHOW"), QStringLiteral("EXPLAIN"),
                                        QStringLiteral("DESCRIBE"), QStringLiteral("DESC"), QStringLiteral("VALUES"),
                                        QStringLiteral("TABLE")};
    const QString kind = words.kind();
    return !words.changesRows()
           && (queries.contains(kind) || (kind == QLatin1String("WITH") && queries.contains(words.mainVerb())));
}

} // namespace

std::unique_ptr<RowSource> OdbcConnection::run(const QString &text, CommandTypeEnum type, QList<Parameter> &parameters,
                                               StatementsEnum statements)
{
    ++m_statementsRun;
    m_textSent = false;
    m_lastStatementFailed = false;
    m_lastRunReturnedResult = false;
    m_watchingServerEnd = false;
    keepServerEnd(std::nullopt);
    keepEndNote(QString());
    // A statement of the program's own may change the catalog: what was read of it is read again.
    m_session->keepCatalogReads(m_transaction != Transaction::None);
    QString sql = type == adCmdStoredProc ? callText(text, parameters) : text;
    // MariaDB's driver knows no call escape with a return value: the function is selected, its
    // value the first parameter's or, where none is bound, the statement's one row.
    if (m_session->isMysqlFamily())
        if (const std::optional<QString> select = functionCallAsSelect(sql)) {
            if (!parameters.isEmpty())
                return runFunction(*select, parameters);
            sql = *select;
        }
    const auto [sent, words] = readStatement(sql, statements);
    // A statement that may change the session's settings (its sql_mode, its quoting) has them
    // read again when next asked.
    if (m_session->knownIdentity().statementMayChangeSessionSetting(words))
        m_session->sessionSettingsMayChange();
    const UserEnd end = type == adCmdStoredProc ? UserEnd::None : userEnd(words, m_session->isPostgres());
    const TransactionState ending = stateBeforeUserEnd(end);
    const std::optional<TransactionState> before = stateWithoutAsking();
    const bool mayBeInTransaction = m_transaction != Transaction::None || !before || mayHoldTransaction(*before);
    watchForServerEnd(words, type, end, before);
    // Until it has run, and where it fails, any statement may have changed the transaction.
    const bool changedBefore = std::exchange(m_transactionMayHaveChanged, true);
    OdbcHandle statement = m_session->newStatement();
    auto bound = std::make_unique<OdbcParameters>();
    bound->bind(statement, parameters, m_session->writesNarrowOutputs());
    m_textSent = true;
    m_lastStatementFailed = true;
    const SQLRETURN rc = send(statement, sent, words, statements, mayBeInTransaction);
    if (rc != SQL_NO_DATA)
        statement.check(rc);
    failIfNoTransaction(statement, rc);
    if (end == UserEnd::Commit && ending == TransactionState::Failed)
        raise(adoErr::ErrorsInCommand, odbcSource, FailedTransactionRolledBackMessage);
    m_lastStatementFailed = false;
    noteStatementRan(words, type, changedBefore);
    const bool counts = type != adCmdStoredProc && words.changesRows();
    auto rows = std::make_unique<OdbcRowSource>(m_session, std::move(statement), std::move(bound),
                                                parameters.isEmpty() ? nullptr : &parameters, counts);
    m_lastRunReturnedResult = type != adCmdStoredProc && readsOnly(words) && !rows->columns().isEmpty();
    return rows;
}

std::pair<QString, StatementWords> OdbcConnection::readStatement(QString sql, StatementsEnum statements) const
{
    if (m_session->isPostgres())
        if (const std::optional<ProcedureCall> call = procedureCallAsCall(sql)) {
            const QStringList parts = tableNameParts(call->name);
            if (!parts.isEmpty()
                && isPostgresProcedure(*m_session, parts.size() > 1 ? parts[parts.size() - 2] : QString(), parts.last(),
                                       call->arguments))
                sql = call->statement;
        }
    // The text is read once, as the session reads it now (the connection's identity keeps the
    // session's quoting, read again after a statement that may change it): MariaDB's for every
    // statement (a statement the driver cannot survive may hide behind its quoting), PostgreSQL's
    // where the text must be one statement.
    const bool single = statements == StatementsEnum::adStatementsOne;
    const SqlDialect reading = dialect();
    const StatementWords read = single || reading == SqlDialect::MariaDB
                                    ? sessionWords(sql, reading)
                                    : StatementWords(sql, readerOf(reading, defaultQuoting(reading)));
    QString sent = single ? singleStatement(sql, reading, read) : sql;
    // Only PostgreSQL's comment after the statement's ";" may have been left out.
    StatementWords words = sent.size() == sql.size() ? read : StatementWords(sent, read.reader());
    // Kinds the drivers cannot survive are refused, not sent; what MariaDB's runs is given to it
    // as its server reads it.
    if (m_session->isMysqlFamily()) {
        if (const QString kind = refusedMariadbKind(words); !kind.isEmpty())
            refuseMariadbKind(odbcSource, kind);
        sent = mariadbTextAsRun(sent, words, odbcSource);
    }
    if (m_session->isPostgres()) {
        if (const QString kind = refusedPostgresKind(words); !kind.isEmpty())
            refusePostgresKind(odbcSource, kind);
        // PostgreSQL's driver may put words of its own after the text (wrapping it in a cursor
        // with UseDeclareFetch): a line comment at its end is closed so that they stay code.
        if (words.endsInLineComment())
            sent += QLatin1Char('\n');
    }
    return {sent, std::move(words)};
}

TransactionState OdbcConnection::stateBeforeUserEnd(UserEnd end)
{
    // A COMMIT or ROLLBACK is never reported as done where nothing was ended: a database that can
    // say so is asked first whether the session holds a transaction, and whether it failed
    // (PostgreSQL then ends it with a rollback, however it was asked to end).
    if (end == UserEnd::None || !asksDatabaseForTransaction() || m_transaction != Transaction::None)
        return TransactionState::Open;
    // Known without asking where what ran since the last answer decided it (a plain BEGIN);
    // where MariaDB's session may have begun one itself (autocommit off), the session says.
    const std::optional<TransactionState> known = stateWithoutAsking();
    const TransactionState state = known && *known != TransactionState::Unknown ? *known : transactionState();
    if (state == TransactionState::None)
        raise(adoErr::ErrorsInCommand, odbcSource,
              end == UserEnd::Commit ? NoTransactionToCommitMessage : NoTransactionToRollBackMessage);
    // The statement runs as the user asked; what could not be known first goes with its report.
    if (state == TransactionState::Unknown) {
        if (!m_session->isPostgres())
            keepEndNote(end == UserEnd::Commit ? UnansweredCommitMessage : UnansweredRollbackMessage);
        else if (end == UserEnd::Commit)
            keepEndNote(UnansweredFailedCommitMessage);
    }
    return state;
}

void OdbcConnection::watchForServerEnd(const StatementWords &words, CommandTypeEnum type, UserEnd end,
                                       const std::optional<TransactionState> &before)
{
    // MariaDB ends an open transaction by itself with DDL, SET autocommit = 1, SET PASSWORD, LOCK
    // TABLES, a new START TRANSACTION and the like (a commit), and a procedure or an XA statement may
    // commit or roll it back: every statement but a query, a change of rows or an assignment of user
    // variables is watched. Its session tells whether a transaction is open, and counts every
    // rollback and every begin run in it: when the transaction is found ended, or another begun,
    // after the statement, a rollback counted says that it was rolled back.
    if (!m_session->isMysqlFamily() || end != UserEnd::None || m_transaction != Transaction::None || !before
        || !mayHoldTransaction(*before)
        || (type != adCmdStoredProc && (isQueryOrRowChange(words) || setsUserVariables(words))))
        return;
    // With autocommit off, any statement before may have begun one: the session says, before this
    // statement runs (so that the question comes between no statement and the reading of its count).
    if (*before != TransactionState::Open && transactionState() != TransactionState::Open)
        return;
    m_watchingServerEnd = true;
    m_countsBefore = sessionEndCounts();
}

std::optional<OdbcConnection::EndCounts> OdbcConnection::sessionEndCounts() const
{
    const std::optional<QString> counts = m_session->firstRowValue(QStringLiteral(
        "SELECT CONCAT(SUM(IF(VARIABLE_NAME = 'COM_BEGIN', 0, CAST(VARIABLE_VALUE AS SIGNED))), ' ',"
        " SUM(IF(VARIABLE_NAME = 'COM_BEGIN', CAST(VARIABLE_VALUE AS SIGNED), 0)))"
        " FROM information_schema.SESSION_STATUS WHERE VARIABLE_NAME IN ('COM_ROLLBACK', 'COM_XA_ROLLBACK', 'COM_BEGIN')"));
    const QStringList parts = counts ? counts->split(QLatin1Char(' ')) : QStringList();
    bool rollbacksRead = false;
    bool beginsRead = false;
    const EndCounts read{parts.value(0).toLongLong(&rollbacksRead), parts.value(1).toLongLong(&beginsRead)};
    return rollbacksRead && beginsRead ? std::optional(read) : std::nullopt;
}

SQLRETURN OdbcConnection::send(const OdbcHandle &statement, const QString &sent, const StatementWords &words,
                               StatementsEnum statements, bool mayBeInTransaction) const
{
    // The text is one statement as the server reads it: the reading before, in the session's
    // quoting, has refused any other. It runs directly: PostgreSQL's driver gives a prepared
    // statement a name on the server and drops it with a DEALLOCATE of its own, one more statement
    // in the user's session. Only where a transaction may be open and the driver undoes a failed
    // statement alone is it prepared: run directly, the driver sends its savepoint in one message
    // with the text, a syntax error then fails the savepoint too, and the driver rolls the whole
    // transaction back.
    if (m_session->isPostgres() && m_driverSavepoints && statements == StatementsEnum::adStatementsOne
        && !isPlainTransactionControl(words) && mayBeInTransaction) {
        statement.check(SQLPrepareW(statement.get(), const_cast<SQLWCHAR *>(odbcText(sent)), SQL_NTS));
        return m_session->execute(statement, [&statement] { return SQLExecute(statement.get()); });
    }
    return m_session->executeText(statement, sent);
}

void OdbcConnection::noteStatementRan(const StatementWords &words, CommandTypeEnum type, bool changedBefore)
{
    const bool postgres = m_session->isPostgres();
    // A watched statement has the session asked next, whatever its words say.
    if (!m_watchingServerEnd && type != adCmdStoredProc && leavesTransactionAsItWas(words))
        m_transactionMayHaveChanged = changedBefore;
    // What a plain BEGIN or a plain end leaves is known without asking the session; a watched one
    // may also have ended the transaction it found, which the session says.
    if (type != adCmdStoredProc && m_transaction == Transaction::None && !m_watchingServerEnd) {
        if (opensTransaction(words, postgres))
            knowTransactionState(TransactionState::Open);
        else if (postgres && closesPostgresTransaction(words))
            knowTransactionState(TransactionState::None);
    }
    // PostgreSQL's driver, rolling back a failed statement alone (its default), releases the
    // savepoint it set for the last statement before the next one; after a COMMIT or ROLLBACK …
    // AND CHAIN (or a ROLLBACK TO an earlier savepoint) that savepoint is gone, the release fails
    // and the driver rolls the transaction back. Asking the session itself now (by setting a
    // savepoint) has the driver forget it. A plain end leaves no transaction, and the driver then
    // sets no savepoint.
    if (postgres && m_transaction == Transaction::None && endsTransaction(words) && !closesPostgresTransaction(words))
        knowTransactionState(postgresStateAskedInSession());
}

} // namespace ado
