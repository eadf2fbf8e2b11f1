// The ODBC provider: "Driver={…};…" or "DSN=…;…", optionally after "Provider=MSDASQL;".
#pragma once

#include "platform/ado/ConnectionString.h"
#include "platform/ado/OdbcHandle.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementWords.h"
#include "platform/ado/TransactionWords.h"

#include <map>
#include <memory>
#include <utility>
#include <optional>

namespace ado {

class OdbcSession;

// What a COMMIT that committed nothing reports instead of success.
inline const QString NoTransactionToCommitMessage =
    QStringLiteral("There is no transaction in progress: nothing was committed.");
// What a ROLLBACK that rolled nothing back reports.
inline const QString NoTransactionToRollBackMessage =
    QStringLiteral("There is no transaction in progress: nothing was rolled back.");
// What a COMMIT or ROLLBACK that ran is told with where the database could not be asked first
// whether a transaction was open, or had failed. PostgreSQL itself refuses to end a transaction
// where none is open: there only whether it had failed is left unknown.
inline const QString UnansweredFailedCommitMessage =
    QStringLiteral("The database could not be asked whether the transaction had failed before the COMMIT: if it had, "
                   "the database rolled it back instead of committing it.");
inline const QString UnansweredCommitMessage =
    QStringLiteral("The database could not be asked about the session's transaction before the COMMIT: if none was "
                   "open, nothing was committed; if it had failed, the database rolled it back instead of committing "
                   "it.");
inline const QString UnansweredRollbackMessage =
    QStringLiteral("The database could not be asked about the session's transaction before the ROLLBACK: if none was "
                   "open, nothing was rolled back.");
inline const QString FailedTransactionRolledBackMessage =
    QStringLiteral("The transaction had failed, so the database rolled it back instead of committing it: nothing "
                   "was committed.");

class OdbcConnection : public ProviderConnection
{
public:
    // Connects without prompting, giving up after connectionTimeout seconds.
    OdbcConnection(const ConnectionString &parts, const QString &userId, const QString &password,
                   int connectionTimeout, int commandTimeout);
    ~OdbcConnection() override;

    // The columns of the statement's result, from SQLPrepare without SQLExecute; nullopt when
    // the driver cannot tell before the statement runs. A text of several statements is refused.
    std::optional<QList<ColumnInfo>> describe(const QString &text);
    std::unique_ptr<RowSource> run(const QString &text, CommandTypeEnum type, QList<Parameter> &parameters,
                                   StatementsEnum statements = StatementsEnum::adStatementsAny) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    bool canBeginTrans() const override { return m_transaction == Transaction::None; }
    std::unique_ptr<RowSource> openSchema(SchemaEnum schema, const QList<Variant> &restrictions) override;
    Variant property(const QString &name) const override;
    QString quoteIdentifier(const QString &name) const override;
    void setCommandTimeout(int seconds) override;
    Variant lastInsertIdentity() override;
    ConnectionIdentity identity() const override;
    std::optional<QStringList> primaryKey(const QString &schema, const QString &table) override;
    // How the connection's database reads quotes and comments.
    SqlDialect dialect() const;
    // The string the driver was connected with (the login included): another session of the
    // program's own on the same database is opened with it.
    const QString &driverText() const { return m_driverText; }
    // SQLite's driver: the database file the session has open; empty elsewhere (or in memory).
    const QString &sqliteFile() const { return m_sqliteFile; }
    // How the session reads quoted parts now (its sql_mode, its standard_conforming_strings).
    SessionQuoting sessionQuoting(SqlDialect dialect) const;
    bool lastTextWasSent() const override { return m_textSent; }
    // How many statements the session has been given to run so far: a record set tells by it
    // whether its session ran anything since its rows were read.
    quint64 statementsRun() const { return m_statementsRun; }
    // The driver's SQL_ATTR_CONNECTION_DEAD.
    std::optional<bool> connectionDead() const override;
    // MariaDB: a statement explained (never run) in this session itself, for a question about
    // what only this session sees (its temporary tables), asked only where that leaves all the
    // session tells of the statements before it as it was (OdbcSessionQuestion.cpp). asked false
    // with the reason in words where it was not asked; else the server's error, none where it
    // explained the statement.
    struct SessionExplanation
    {
        bool asked = false;
        std::optional<ComError> error;
        QString notAsked;
    };
    SessionExplanation explainInSession(const QString &statement);
    // MariaDB: why a question in this session itself would change what it tells of the statements
    // before it (a transaction open, the last statement not a query, warnings left to read), in
    // words; empty where a question that keeps FOUND_ROWS() and the rest may be asked
    // (OdbcSessionQuestion.cpp).
    QString whySessionIsNotAsked();
    // MariaDB, asked where whySessionIsNotAsked says nothing: whether table (quoted and qualified)
    // stands in this session for a temporary table of its own; nullopt where the session could not
    // say. One SHOW CREATE TABLE, which on the server keeps ROW_COUNT(), FOUND_ROWS(),
    // LAST_INSERT_ID() and the transaction, and leaves no warning where it is answered; the error
    // of one refused is cleared from the session's diagnostics.
    std::optional<bool> temporaryInSession(const QString &table);
    // PostgreSQL: the driver undoes a failed statement alone inside a transaction (its savepoint
    // before each statement), so a question that fails there leaves the transaction as it was.
    bool undoesFailedStatementAlone() const { return m_driverSavepoints; }
    bool asksDatabaseForTransaction() const override;
    // A session of the program's own (AsideSession), which runs none of the user's statements.
    void setProgramsOwn() { m_programsOwn = true; }
    // A question asked over and over, each row's values as text (NULL as an empty text). In a
    // session of the program's own it is prepared on the server once and run again with other
    // parameters, which spares the server reading it anew each time; elsewhere it is run as any
    // statement (OdbcPreparedQuestion.cpp).
    QList<QStringList> askKept(const QString &sql, const QList<Parameter> &parameters);

protected:
    // The database's answer for PostgreSQL, MariaDB and SQLite (a transaction begun by a statement
    // such as BEGIN or START TRANSACTION included); for another database, the transaction of this
    // layer's own alone.
    TransactionState askTransactionState() override;
    // Known without asking after statements that neither begin nor end a transaction (a query, a
    // change of rows, a description), unless MariaDB's session no longer commits each statement.
    std::optional<TransactionState> stateWithoutAsking() const override;

private:
    QString callText(const QString &procedure, const QList<Parameter> &parameters) const;
    // Runs a function by selecting its value, which becomes the first parameter's (the return
    // value's) value: for a database that has no call with a return value.
    std::unique_ptr<RowSource> runFunction(const QString &select, QList<Parameter> &parameters);
    void endTransaction(bool commit);
    // The steps of run, one job each (OdbcRun.cpp).
    // The statement (a procedure's call, a function's selection) as the session reads it now: the
    // text to send and its words; a text the session would read as several statements where one
    // may run, or one of a kind the driver cannot survive, is refused before anything is sent.
    std::pair<QString, StatementWords> readStatement(QString sql, StatementsEnum statements) const;
    // Before a COMMIT or ROLLBACK of the user's: the session's transaction as the database says, or
    // as known without asking; one that holds none is refused in words, the statement not sent.
    TransactionState stateBeforeUserEnd(UserEnd end);
    // Where the statement may end the session's open transaction other than by the user's own end,
    // what decides how it ended is noted before it runs (MariaDB: the session's count of rollbacks).
    void watchForServerEnd(const StatementWords &words, CommandTypeEnum type, UserEnd end,
                           const std::optional<TransactionState> &before);
    // Sends the text on a new statement of the session; the driver's return code.
    SQLRETURN send(const OdbcHandle &statement, const QString &sent, const StatementWords &words,
                   StatementsEnum statements, bool mayBeInTransaction) const;
    // What the statement that ran without error leaves known of the session's transaction.
    void noteStatementRan(const StatementWords &words, CommandTypeEnum type, bool changedBefore);
    // MariaDB: the session's counts, so far, of the statements that roll back a transaction
    // (ROLLBACK, XA ROLLBACK) and of those that begin one (START TRANSACTION, BEGIN), its own and
    // its procedures'.
    struct EndCounts
    {
        qint64 rollbacks = 0;
        qint64 begins = 0;
    };
    std::optional<EndCounts> sessionEndCounts() const;
    // The session of this layer's own that asks about the user's session from outside it: opened
    // when needed on the same connection string, in autocommit; nullptr where it cannot be now (it
    // is tried again at the next question).
    OdbcSession *questionSession();
    void closeQuestionSession();
    // PostgreSQL: the user's session's transaction as the server's activity view shows it, asked
    // from the question session by the session's number; nullopt where that cannot say.
    std::optional<TransactionState> postgresStateSeenAside();
    // PostgreSQL: the same asked in the user's session itself, by setting a savepoint; only where
    // the driver's own savepoint must be forgotten (after a chained end), never in place of the
    // question asked aside.
    TransactionState postgresStateAskedInSession();
    // SQLite: the session's transaction as its answer to a BEGIN says: refused inside one; one it
    // began is rolled back at once.
    TransactionState sqliteStateAsked();
    // How the watched statement ended the transaction it found open, from the session's answer
    // `now` and its counts before and after; nullopt where that transaction is still open.
    std::optional<TransactionEnd> serverEnd(TransactionState now) const;
    void runOwn(const QString &sql);
    // The text to run where only one statement may run, from the words of its reading; a text of
    // several is refused.
    QString singleStatement(const QString &sql, SqlDialect reading, const StatementWords &words) const;
    // The session's reading of a text: its database's quoting, and the executable comments its
    // server runs.
    SqlReader readerOf(SqlDialect reading, const SessionQuoting &quoting) const;
    // The text read as the session reads it now, the session asked for its quoting only where
    // that may have changed since it last said and the text reads otherwise with it.
    StatementWords sessionWords(const QString &text, SqlDialect reading) const;
    // The session's transaction is known to be `state` after the statement that just ran.
    void knowTransactionState(TransactionState state);

    std::shared_ptr<OdbcSession> m_session;
    // The questions askKept prepared, by their text; freed before the session is closed.
    std::map<QString, OdbcHandle> m_kept;
    bool m_programsOwn = false;
    // The string the session was connected with, for the question session.
    QString m_driverText;
    QString m_sqliteFile;
    quint64 m_statementsRun = 0;
    int m_connectionTimeout = 0;
    std::unique_ptr<OdbcSession> m_questions;
    // PostgreSQL: the session's server process number (pg_backend_pid), read when it opened.
    QString m_backendId;
    // The caller's transaction: none, one of its own (the driver out of autocommit), or a savepoint
    // inside a transaction the user began with a statement, which the layer never ends.
    enum class Transaction { None, Own, Savepoint };
    Transaction m_transaction = Transaction::None;
    // Whether a statement run since the database last answered may have begun or ended a
    // transaction (a new session holds none).
    bool m_transactionMayHaveChanged = false;
    // Whether the last run's text reached the driver (lastTextWasSent).
    bool m_textSent = false;
    // Set before a statement that may end the session's open transaction on its own: the session's
    // counts then (nullopt where they could not be read), for the answer after it.
    bool m_watchingServerEnd = false;
    std::optional<EndCounts> m_countsBefore;
    // PostgreSQL's driver sets a savepoint of its own before each statement inside a transaction,
    // to undo a failed statement alone (its error handling as the connection sets it).
    bool m_driverSavepoints = false;
    // Whether the last statement sent failed: its count and notes are gone with it.
    bool m_lastStatementFailed = false;
    // Whether the last run returned a result (rows, even none): MariaDB's ROW_COUNT() is then -1.
    bool m_lastRunReturnedResult = false;
};

} // namespace ado
