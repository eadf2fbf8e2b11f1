// ODBC provider: connecting, running statements and procedures, transactions, properties.
#include "platform/ado/OdbcConnection.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/MariadbResultForms.h"
#include "platform/ado/OdbcRowSource.h"
#include "platform/ado/OdbcSchema.h"
#include "platform/ado/OdbcServerCatalog.h"
#include "platform/ado/OdbcSession.h"
#include "platform/ado/PostgresColumns.h"
#include "platform/ado/PostgresDriverSettings.h"
#include "platform/ado/PostgresResultForms.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/StatementWords.h"
#include "platform/ado/TransactionWords.h"

#include <QFile>
#include <QFileInfo>

#include <odbcinst.h>

#include <utility>

namespace ado {

namespace {

const QString odbcSource = QStringLiteral("ODBC");
constexpr long TransactionExists = -2147168227;
constexpr long NoTransaction = -2147168242;

// The setting as the data source the string names stores it; empty where it stores none.
QByteArray dataSourceValue(const ConnectionString &parts, const char *key)
{
    const QByteArray dsn = parts.value(QStringLiteral("DSN")).toUtf8();
    char value[4096] = {0}; // long enough for a file path
    if (dsn.isEmpty() || SQLGetPrivateProfileString(dsn.constData(), key, "", value, int(sizeof value), "odbc.ini") <= 0)
        return {};
    return QByteArray(value).trimmed();
}

// Whether the string or the data source it names sets how PostgreSQL's driver reports yes/no
// columns: that setting is kept.
bool setsYesNoAsText(const ConnectionString &parts)
{
    for (const char *key : {"BoolsAsChar", "B7"})
        if (parts.contains(QString::fromLatin1(key)) || !dataSourceValue(parts, key).isEmpty())
            return true;
    return false;
}

// The file a SQLite database reached through SQLite's driver is kept in: the string's Database,
// else the one stored with the data source it names. Empty where neither names a file.
QString sqliteDriverFile(const ConnectionString &parts)
{
    QString file = parts.value(QStringLiteral("Database"));
    if (file.isEmpty())
        file = QString::fromUtf8(dataSourceValue(parts, "Database"));
    return file == QLatin1String(":memory:") ? QString() : file;
}

// The string the driver manager receives: without the keywords only this layer reads.
QString driverString(ConnectionString parts, QString userId, QString password)
{
    // The data-access spellings of the login become the driver's.
    if (userId.isEmpty())
        userId = parts.value(QStringLiteral("User ID"));
    if (password.isEmpty())
        password = parts.value(QStringLiteral("Password"));
    for (const char *key : {"Provider", "Persist Security Info", "Extended Properties", "User ID", "Password"})
        parts.remove(QString::fromLatin1(key));
    if (!userId.isEmpty() && !parts.contains(QStringLiteral("UID")))
        parts.set(QStringLiteral("UID"), userId);
    if (!password.isEmpty() && !parts.contains(QStringLiteral("PWD")))
        parts.set(QStringLiteral("PWD"), password);
    return parts.toString();
}

// The option flag of MariaDB's and MySQL's drivers that lets the server run several statements
// of one text.
constexpr qulonglong multipleStatementsOption = 1ULL << 26;

// The option flags a MariaDB or MySQL driver reads for a connection: the string's OPTION (or
// OPTIONS), else those stored with the data source it names, else none.
qulonglong mysqlOptions(const ConnectionString &parts)
{
    for (const char *key : {"OPTION", "OPTIONS"}) {
        const QString name = QString::fromLatin1(key);
        if (parts.contains(name))
            return parts.value(name).trimmed().toULongLong();
    }
    for (const char *key : {"OPTION", "OPTIONS"}) {
        const QByteArray stored = dataSourceValue(parts, key);
        if (!stored.isEmpty())
            return stored.toULongLong();
    }
    return 0;
}

// A connection made with the driver string, without prompting; completed (when given) receives the
// connection string the driver completed, with every setting it connected with.
OdbcHandle connectDriver(const QString &text, int connectionTimeout, QString *completed = nullptr)
{
    OdbcHandle connection(SQL_HANDLE_DBC, odbcEnvironment());
    if (connectionTimeout > 0) {
        SQLSetConnectAttr(connection.get(), SQL_ATTR_LOGIN_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(connectionTimeout)), 0);
        SQLSetConnectAttr(connection.get(), SQL_ATTR_CONNECTION_TIMEOUT,
                          reinterpret_cast<SQLPOINTER>(SQLULEN(connectionTimeout)), 0);
    }
    SQLWCHAR out[4096];
    SQLSMALLINT outLength = 0;
    connection.check(SQLDriverConnectW(connection.get(), nullptr, const_cast<SQLWCHAR *>(odbcText(text)), SQL_NTS, out,
                                       SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT));
    if (completed)
        *completed = fromOdbc(out, qBound(qsizetype(0), qsizetype(outLength), qsizetype(std::size(out)) - 1));
    return connection;
}

// What a command that returns no record set leaves.
class NoRows : public RowSource
{
public:
    const QList<ColumnInfo> &columns() const override { return m_none; }
    bool fetch(ValueStore &) override { return false; }

private:
    QList<ColumnInfo> m_none;
};

} // namespace

OdbcConnection::OdbcConnection(const ConnectionString &parts, const QString &userId, const QString &password,
                               int connectionTimeout, int commandTimeout)
{
    const QString text = driverString(parts, userId, password);
    // SQLite's driver makes a database of a file name that names none: whether the file was
    // there is known only before the driver is asked, whether SQLite is reached only after.
    const QString sqliteFile = sqliteDriverFile(parts);
    const bool sqliteFileWasThere = sqliteFile.isEmpty() || QFileInfo::exists(sqliteFile);
    QString completed;
    m_driverText = text;
    m_connectionTimeout = connectionTimeout;
    m_session = std::make_shared<OdbcSession>(connectDriver(text, connectionTimeout, &completed));
    if (!sqliteFileWasThere && m_session->isSqlite()) {
        // A mistyped name is refused as the native provider refuses it, leaving nothing behind.
        SQLDisconnect(m_session->connection().get());
        m_session.reset();
        const QFileInfo made(sqliteFile);
        if (made.isFile() && made.size() == 0)
            QFile::remove(sqliteFile);
        raiseSqliteCannotOpen(sqliteFile, missingSqliteFileReason);
    }
    if (m_session->isSqlite())
        m_sqliteFile = sqliteFile;
    // A MariaDB or MySQL server reached with the option that runs several statements of a text
    // (set in the string or stored with the data source, whatever names the driver) is reached
    // again without it: the server, allowing one statement, then refuses a text of more.
    if (m_session->isMysqlFamily() && m_session->runsSeveralStatements()) {
        ConnectionString single(text);
        const qulonglong options = mysqlOptions(single) & ~multipleStatementsOption;
        single.remove(QStringLiteral("OPTIONS"));
        single.set(QStringLiteral("OPTION"), QString::number(options));
        SQLDisconnect(m_session->connection().get());
        m_driverText = single.toString();
        m_session = std::make_shared<OdbcSession>(connectDriver(m_driverText, connectionTimeout));
    }
    // PostgreSQL's driver, however the string names it, is set up on the open connection the same
    // way; only a driver that cannot change its settings once connected, or one set to end the
    // user's transaction itself on an error, is connected again with them. Then the settings it
    // reports decide whether this layer may read the catalog itself.
    if (isPostgresDriver(*m_session)) {
        const ConnectionString given(text);
        const bool keepYesNoAsText = setsYesNoAsText(given);
        const std::optional<QString> protocol = protocolKeepingFailedTransaction(ConnectionString(completed));
        if (protocol || !setPostgresDriverSettings(*m_session, keepYesNoAsText)) {
            SQLDisconnect(m_session->connection().get());
            ConnectionString settings = withPostgresSettings(given, keepYesNoAsText);
            if (protocol)
                settings.set(QStringLiteral("Protocol"), *protocol);
            m_driverText = settings.toString();
            m_session = std::make_shared<OdbcSession>(connectDriver(m_driverText, connectionTimeout, &completed));
        }
        m_session->setDriverTypeSettingsAreDefault(
            postgresTypeSettingsAreDefault(postgresDriverSettings(*m_session, completed)));
        m_driverSavepoints = rollsBackStatementAlone(ConnectionString(completed));
        // The session's number, by which a session of this layer's own asks about it.
        m_backendId = m_session->firstValue(QStringLiteral("SELECT pg_backend_pid()"));
    }
    m_session->setTimeout(commandTimeout);
}

OdbcSession *OdbcConnection::questionSession()
{
    if (!m_questions) {
        try {
            // Its own connection, in autocommit: outside the user's transaction, and never in one.
            m_questions = std::make_unique<OdbcSession>(connectDriver(m_driverText, m_connectionTimeout));
            m_questions->setTimeout(m_session->timeout());
        } catch (const ComError &) {
            // Refused now (a limit on connections, the server busy): the next question tries again.
            return nullptr;
        }
    }
    return m_questions.get();
}

void OdbcConnection::closeQuestionSession()
{
    if (m_questions)
        SQLDisconnect(m_questions->connection().get());
    m_questions.reset();
}

std::optional<TransactionState> OdbcConnection::postgresStateSeenAside()
{
    bool numbered = false;
    m_backendId.toLongLong(&numbered);
    OdbcSession *aside = numbered ? questionSession() : nullptr;
    if (!aside)
        return std::nullopt;
    // The server reports a session's state before it answers the session's statement: read once
    // the statement has ended, it is the state the statement left.
    const std::optional<QString> state = aside->firstRowValue(
        QStringLiteral("SELECT COALESCE((SELECT state FROM pg_stat_activity WHERE pid = %1), 'gone')").arg(m_backendId));
    if (!state) {
        // The question session itself is lost: the next question opens another.
        closeQuestionSession();
        return std::nullopt;
    }
    if (*state == QLatin1String("idle"))
        return TransactionState::None;
    if (*state == QLatin1String("idle in transaction"))
        return TransactionState::Open;
    if (*state == QLatin1String("idle in transaction (aborted)"))
        return TransactionState::Failed;
    if (*state == QLatin1String("gone"))
        return TransactionState::Unknown;
    // Activity not tracked ("disabled"), or the session busy: the view cannot say.
    return std::nullopt;
}

OdbcConnection::~OdbcConnection()
{
    m_kept.clear();
    if (m_transaction == Transaction::Own)
        SQLEndTran(SQL_HANDLE_DBC, m_session->connection().get(), SQL_ROLLBACK);
    if (m_session.use_count() == 1)
        SQLDisconnect(m_session->connection().get());
    closeQuestionSession();
}

QString OdbcConnection::callText(const QString &procedure, const QList<Parameter> &parameters) const
{
    QStringList parts = tableNameParts(procedure);
    if (parts.isEmpty())
        parts << procedure.trimmed();
    for (QString &p : parts)
        p = quoteIdentifier(p);
    const bool returns = !parameters.isEmpty() && parameters.first().direction() == adParamReturnValue;
    QStringList markers;
    for (qsizetype i = returns ? 1 : 0; i < parameters.size(); ++i)
        markers << QStringLiteral("?");
    return QStringLiteral("{") + (returns ? QStringLiteral("? = ") : QString()) + QStringLiteral("call ")
         + parts.join(QLatin1Char('.')) + (markers.isEmpty() ? QString() : QLatin1Char('(') + markers.join(QLatin1Char(',')) + QLatin1Char(')'))
         + QLatin1Char('}');
}

ConnectionIdentity OdbcConnection::identity() const
{
    return m_session->identity();
}

std::optional<QStringList> OdbcConnection::primaryKey(const QString &schema, const QString &table)
{
    return m_session->primaryKey(QString(), schema, table);
}

SqlDialect OdbcConnection::dialect() const
{
    return m_session->knownIdentity().textReading();
}

SessionQuoting OdbcConnection::sessionQuoting(SqlDialect dialect) const
{
    const ConnectionIdentity &identity = m_session->identity();
    return dialect == identity.textReading() ? identity.quoting : defaultQuoting(dialect);
}

StatementWords OdbcConnection::sessionWords(const QString &text, SqlDialect reading) const
{
    // PostgreSQL's quoting may change with any statement, yet it decides only how a backslash in a
    // quoted text reads: a text without one, or one that reads alike either way, is read as the
    // session last said, without asking it again.
    const ConnectionIdentity &known = m_session->knownIdentity();
    if (reading == SqlDialect::PostgreSQL && known.textReading() == reading && !m_session->sessionSettingKnown()) {
        StatementWords words(text, readerOf(reading, known.quoting));
        if (!text.contains(QLatin1Char('\\')))
            return words;
        SessionQuoting other = known.quoting;
        other.backslashEscapes = !other.backslashEscapes;
        if (words.readsAlike(StatementWords(text, readerOf(reading, other))))
            return words;
    }
    return StatementWords(text, readerOf(reading, sessionQuoting(reading)));
}

SqlReader OdbcConnection::readerOf(SqlDialect reading, const SessionQuoting &quoting) const
{
    const ConnectionIdentity &server = m_session->knownIdentity();
    return SqlReader(reading, quoting).withExecutableComments(server.executableCommentVersion(), server.isMariadbServer());
}

QString OdbcConnection::singleStatement(const QString &sql, SqlDialect reading, const StatementWords &words) const
{
    // The database's reading as the session reads at this moment decides; the drivers then pass
    // the text on as it is, and a text of one statement in that reading is one to the server.
    if (reading == SqlDialect::AnyDatabase ? anyReadingHoldsSeveralStatements(sql) : words.holdsSeveralStatements())
        refuseSeveralStatements(odbcSource);
    // PostgreSQL's driver sends a text with a comment after its ";" as a simple query: the
    // comment, which the server would pass over, is left out.
    const qsizetype end = words.textPlace(words.firstStatementEnd());
    return reading == SqlDialect::PostgreSQL && end >= 0 ? sql.left(end) : sql;
}

std::unique_ptr<RowSource> OdbcConnection::runFunction(const QString &select, QList<Parameter> &parameters)
{
    // A MariaDB function's settings end with it: the session's stay as they were.
    // The first marker of the call was the return value's; the others bind as they stand.
    QList<Parameter> arguments = parameters.mid(1);
    m_textSent = true;
    OdbcHandle statement = m_session->newStatement();
    auto bound = std::make_unique<OdbcParameters>();
    bound->bind(statement, arguments, m_session->writesNarrowOutputs());
    statement.check(m_session->executeText(statement, select));
    Variant value = Variant::null();
    {
        OdbcRowSource rows(m_session, std::move(statement), std::move(bound), &arguments, false);
        ValueStore values;
        if (!rows.columns().isEmpty() && rows.fetch(values))
            value = values.value(0);
        while (rows.fetch(values)) {
        }
    }
    parameters[0].setValue(value);
    for (qsizetype i = 0; i < arguments.size(); ++i)
        parameters[i + 1].setValue(arguments[i].value());
    return std::make_unique<NoRows>();
}

std::optional<QList<ColumnInfo>> OdbcConnection::describe(const QString &text)
{
    const SqlDialect reading = dialect();
    const StatementWords words = sessionWords(text, reading);
    QString sql = singleStatement(text, reading, words);
    if (m_session->isMysqlFamily() && sql.size() == text.size())
        sql = mariadbTextAsRun(sql, words, odbcSource);
    OdbcHandle statement = m_session->newStatement();
    // A statement the database refuses (SQLSTATE class 42: a syntax error, an unknown table or
    // column, a missing right) is reported, and so is a wait for a lock that ran out of time (the
    // statement was not described, and running it would wait again); any other failure means the
    // driver cannot tell.
    auto refused = [&statement] {
        if (statement.state().startsWith(QLatin1String("42")) || statement.timedOut())
            statement.fail();
        return std::nullopt;
    };
    if (!SQL_SUCCEEDED(m_session->execute(
            statement, [&] { return SQLPrepareW(statement.get(), const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS); })))
        return refused();
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(statement.get(), &count)))
        return refused();
    if (count == 0)
        return QList<ColumnInfo>();
    return OdbcRowSource::describePrepared(m_session, std::move(statement));
}

void OdbcConnection::knowTransactionState(TransactionState state)
{
    m_transactionMayHaveChanged = false;
    keepTransactionState(state);
}

TransactionState OdbcConnection::askTransactionState()
{
    m_transactionMayHaveChanged = false;
    if (m_session->isMysqlFamily()) {
        // System variables read without a table: the session's warnings stay as they were. After a
        // watched statement, its count of warnings too.
        const bool watching = std::exchange(m_watchingServerEnd, false);
        const std::optional<QString> answer = m_session->firstRowValue(
            watching ? QStringLiteral("SELECT CONCAT(@@in_transaction, ' ', @@warning_count)")
                     : QStringLiteral("SELECT @@in_transaction"));
        if (!answer)
            return TransactionState::Unknown;
        const QStringList parts = answer->split(QLatin1Char(' '));
        const TransactionState state = parts.value(0) == QLatin1String("0") ? TransactionState::None : TransactionState::Open;
        // A transaction still open is asked no further where that would clear the statement's
        // warnings before the user reads them: one begun since is then not known.
        if (watching && (state == TransactionState::None || parts.value(1) == QLatin1String("0")))
            keepServerEnd(serverEnd(state));
        return state;
    }
    if (m_session->isPostgres()) {
        // Asked aside, about the session by its number: nothing of this layer's runs in the session.
        // Where that cannot say, the state is unknown, and a COMMIT or ROLLBACK says so. Only after a
        // failed statement, whose count and notes are gone, is the session itself asked: a failed
        // transaction refuses every other question, and would be taken for a lost session.
        if (const std::optional<TransactionState> seen = postgresStateSeenAside())
            return *seen;
        return m_lastStatementFailed ? postgresStateAskedInSession() : TransactionState::Unknown;
    }
    if (m_session->isSqlite() && m_transaction == Transaction::None)
        return sqliteStateAsked();
    return m_transaction == Transaction::None ? TransactionState::None : TransactionState::Open;
}

TransactionState OdbcConnection::sqliteStateAsked()
{
    // SQLite tells whether a transaction is open only through its C interface, which the driver
    // keeps to itself. A BEGIN is refused inside a transaction and leaves it as it was; outside one
    // it begins a deferred transaction, which holds no lock and no change until a statement runs in
    // it, and is rolled back at once.
    OdbcHandle begin = m_session->newStatement();
    try {
        begin.check(m_session->executeText(begin, QStringLiteral("BEGIN")));
    } catch (const ComError &error) {
        return error.description().contains(QLatin1String("within a transaction"), Qt::CaseInsensitive)
                   ? TransactionState::Open
                   : TransactionState::Unknown;
    }
    OdbcHandle rollback = m_session->newStatement();
    return SQL_SUCCEEDED(m_session->executeText(rollback, QStringLiteral("ROLLBACK"))) ? TransactionState::None
                                                                                       : TransactionState::Unknown;
}

TransactionState OdbcConnection::postgresStateAskedInSession()
{
    // A savepoint can be set only inside a transaction that has not failed: the server's answer to
    // setting one is the state. A statement that reads would do as well, but the driver wraps it
    // in a savepoint of its own, released only before the next statement.
    OdbcHandle statement = m_session->newStatement();
    if (SQL_SUCCEEDED(SQLExecDirectW(statement.get(), const_cast<SQLWCHAR *>(odbcText(QStringLiteral("SAVEPOINT kavo_state"))),
                                     SQL_NTS))) {
        OdbcHandle release = m_session->newStatement();
        return SQL_SUCCEEDED(SQLExecDirectW(release.get(),
                                            const_cast<SQLWCHAR *>(odbcText(QStringLiteral("RELEASE SAVEPOINT kavo_state"))),
                                            SQL_NTS))
                   ? TransactionState::Open
                   : TransactionState::Unknown;
    }
    const QString state = statement.state();
    if (state == QLatin1String("25P01"))
        return TransactionState::None;
    return state == QLatin1String("25P02") ? TransactionState::Failed : TransactionState::Unknown;
}

std::optional<TransactionEnd> OdbcConnection::serverEnd(TransactionState now) const
{
    const std::optional<EndCounts> after = m_countsBefore ? sessionEndCounts() : std::nullopt;
    if (!after)
        return now == TransactionState::None ? std::optional(TransactionEnd::Ended) : std::nullopt;
    // A session holds one transaction at a time: one begun since has ended the one it had.
    if (now != TransactionState::None && after->begins == m_countsBefore->begins)
        return std::nullopt;
    return after->rollbacks > m_countsBefore->rollbacks ? TransactionEnd::RolledBack : TransactionEnd::Committed;
}

std::optional<bool> OdbcConnection::connectionDead() const
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (!m_session || !SQL_SUCCEEDED(SQLGetConnectAttr(m_session->connection().get(), SQL_ATTR_CONNECTION_DEAD, &dead,
                                                       0, nullptr)))
        return std::nullopt;
    return dead == SQL_CD_TRUE;
}

bool OdbcConnection::asksDatabaseForTransaction() const
{
    return m_session->isPostgres() || m_session->isMysqlFamily();
}

std::optional<TransactionState> OdbcConnection::stateWithoutAsking() const
{
    if (m_transactionMayHaveChanged)
        return std::nullopt;
    if (m_transaction != Transaction::None)
        return TransactionState::Open;
    // MariaDB's driver follows the session's autocommit from the server's answers: where it is off,
    // every statement may have begun a transaction.
    if (m_session->isMysqlFamily()) {
        SQLULEN autocommit = SQL_AUTOCOMMIT_ON;
        if (SQL_SUCCEEDED(SQLGetConnectAttr(m_session->connection().get(), SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr))
            && autocommit == SQL_AUTOCOMMIT_OFF && lastTransactionState() == TransactionState::None)
            return TransactionState::Unknown;
    }
    return lastTransactionState();
}

void OdbcConnection::runOwn(const QString &sql)
{
    OdbcHandle statement = m_session->newStatement();
    statement.check(m_session->executeText(statement, sql));
}

void OdbcConnection::beginTrans()
{
    if (m_transaction != Transaction::None)
        raise(TransactionExists, odbcSource, QStringLiteral("Cannot start more transactions on this session."));
    // Inside the user's transaction the caller's is a savepoint: the user's own COMMIT or ROLLBACK
    // ends the whole, and switching the driver's autocommit would end it at once.
    const TransactionState state = knownTransactionState();
    if (state == TransactionState::Unknown && m_session->isPostgres()) {
        // Where the database could not say, the savepoint's own answer does: refused as outside a
        // transaction (25P01), there is none, and the caller's is its own.
        OdbcHandle statement = m_session->newStatement();
        if (SQL_SUCCEEDED(SQLExecDirectW(statement.get(), const_cast<SQLWCHAR *>(odbcText(QStringLiteral("SAVEPOINT kavo_caller"))),
                                         SQL_NTS)))
            m_transaction = Transaction::Savepoint;
        else if (statement.state() != QLatin1String("25P01"))
            statement.fail();
    } else if (mayHoldTransaction(state)) {
        runOwn(QStringLiteral("SAVEPOINT kavo_caller"));
        m_transaction = Transaction::Savepoint;
    }
    if (m_transaction == Transaction::None) {
        m_session->connection().check(SQLSetConnectAttr(m_session->connection().get(), SQL_ATTR_AUTOCOMMIT,
                                                        reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0));
        m_transaction = Transaction::Own;
    }
    m_session->keepCatalogReads(true);
}

void OdbcConnection::endTransaction(bool commit)
{
    if (m_transaction == Transaction::None)
        raise(NoTransaction, odbcSource, QStringLiteral("No transaction is active."));
    const Transaction ended = std::exchange(m_transaction, Transaction::None);
    m_session->keepCatalogReads(false);
    // Settings made in the transaction may end with it.
    if (m_session->knownIdentity().transactionEndMayChangeSessionSetting())
        m_session->sessionSettingsMayChange();
    if (ended == Transaction::Savepoint) {
        if (!commit)
            runOwn(QStringLiteral("ROLLBACK TO SAVEPOINT kavo_caller"));
        runOwn(QStringLiteral("RELEASE SAVEPOINT kavo_caller"));
        return;
    }
    const OdbcHandle &connection = m_session->connection();
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, connection.get(), commit ? SQL_COMMIT : SQL_ROLLBACK);
    SQLSetConnectAttr(connection.get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    connection.check(rc);
}

void OdbcConnection::commitTrans()
{
    endTransaction(true);
}

void OdbcConnection::rollbackTrans()
{
    endTransaction(false);
}

std::unique_ptr<RowSource> OdbcConnection::openSchema(SchemaEnum schema, const QList<Variant> &restrictions)
{
    return odbcSchemaRowset(m_session, schema, restrictions);
}

Variant OdbcConnection::property(const QString &name) const
{
    const QString key = name.toLower();
    if (key == QLatin1String("dbms name"))
        return Variant(m_session->knownIdentity().serverName);
    if (key == QLatin1String("dbms version"))
        return Variant(m_session->knownIdentity().serverVersion);
    if (key == QLatin1String("current catalog"))
        return Variant(m_session->currentCatalog());
    if (key == QLatin1String("data source")) {
        const QString dsn = m_session->info(SQL_DATA_SOURCE_NAME);
        return Variant(dsn.isEmpty() ? m_session->info(SQL_SERVER_NAME) : dsn);
    }
    if (key == QLatin1String("provider name"))
        return Variant("MSDASQL");
    if (key == QLatin1String("driver name"))
        return Variant(m_session->knownIdentity().driverName);
    // This layer's own: the columns and indexes rowsets of the whole database are read a batch of
    // tables at a time as their rows are fetched, table after table in the tables rowset's order
    // (by schema and name).
    if (key == QLatin1String("catalog rowsets in batches"))
        return Variant(readsPostgresCatalogInBatches(*m_session));
    return Variant();
}

QString OdbcConnection::quoteIdentifier(const QString &name) const
{
    const QString quote = m_session->identifierQuote();
    if (quote.isEmpty())
        return name;
    return quote + QString(name).replace(quote, quote + quote) + quote;
}

void OdbcConnection::setCommandTimeout(int seconds)
{
    m_session->setTimeout(seconds);
}

Variant OdbcConnection::lastInsertIdentity()
{
    QString sql;
    switch (m_session->knownIdentity().database) {
    case DatabaseKind::PostgreSQL: sql = QStringLiteral("SELECT lastval()"); break;
    case DatabaseKind::SQLite: sql = QStringLiteral("SELECT last_insert_rowid()"); break;
    case DatabaseKind::SqlServer: sql = QStringLiteral("SELECT @@IDENTITY"); break;
    case DatabaseKind::MariaDB: sql = QStringLiteral("SELECT LAST_INSERT_ID()"); break;
    default: return Variant::null();
    }
    try {
        QList<Parameter> none;
        auto rows = run(sql, adCmdText, none);
        ValueStore values;
        return rows->fetch(values) ? values.value(0) : Variant::null();
    } catch (const ComError &) {
        return Variant::null(); // no identity was made in this session
    }
}

} // namespace ado
