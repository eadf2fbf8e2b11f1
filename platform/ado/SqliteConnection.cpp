// SQLite provider: opening the file, running statements, transactions and properties.
#include "platform/ado/SqliteConnection.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/SqliteRowSource.h"
#include "platform/ado/SqliteSchema.h"
#include "platform/ado/SqliteSession.h"
#include "platform/ado/SqliteTypes.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/StatementWords.h"
#include "platform/ado/TypeTraits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <vector>

#include <sqlite3.h>

namespace ado {

namespace {

const QString sqliteSource = QStringLiteral("SQLite");
constexpr long NoTransaction = -2147168242;

// Whether a statement is one that changes rows (its count of changes is its result): SQLite says
// whether it may write at all, and its words which kind of writing it is.
bool resultIsChangeCount(sqlite3_stmt *statement)
{
    if (sqlite3_stmt_readonly(statement))
        return false;
    return StatementWords(QString::fromUtf8(sqlite3_sql(statement)), SqlReader(SqlDialect::SQLite)).changesRows();
}

} // namespace

void raiseSqliteCannotOpen(const QString &path, const QString &reason)
{
    raise(adoErr::ProviderFailed, sqliteSource,
          QStringLiteral("Cannot open the database \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

SqliteConnection::SqliteConnection(const ConnectionString &parts, int connectionTimeout, int commandTimeout)
    : m_identity(ConnectionIdentity::ofSqliteFile(QString::fromUtf8(sqlite3_libversion())))
{
    m_path = parts.value(QStringLiteral("Data Source"));
    if (m_path.isEmpty())
        raise(adoErr::ProviderFailed, sqliteSource, QStringLiteral("No database file is given (Data Source=)."));
    auto cannotOpen = [&](const QString &reason) { raiseSqliteCannotOpen(m_path, reason); };
    if (m_path != QLatin1String(":memory:") && !QFileInfo::exists(m_path))
        cannotOpen(missingSqliteFileReason);
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    m_session = std::make_shared<SqliteSession>(db);
    if (rc != SQLITE_OK)
        cannotOpen(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_extended_result_codes(db, 1);
    // Reading the schema proves the file is a database and that no one holds it locked.
    m_session->setTimeout(connectionTimeout);
    const int check = sqlite3_exec(db, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_schema", nullptr,
                                   nullptr, nullptr);
    if (check != SQLITE_OK)
        cannotOpen(QString::fromUtf8(sqlite3_errmsg(db)));
    m_session->setTimeout(commandTimeout);
}

void createSqliteDatabase(const QString &path)
{
    auto cannotCreate = [&](const QString &reason) {
        raise(adoErr::ProviderFailed, sqliteSource,
              QStringLiteral("Cannot create the database \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
    };
    if (path.isEmpty())
        cannotCreate(QStringLiteral("no file is given"));
    if (QFileInfo::exists(path))
        cannotCreate(QStringLiteral("a file of that name exists already"));
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A write transaction makes the file on disk; opening alone may leave nothing there.
    const int written = rc == SQLITE_OK ? sqlite3_exec(db, "BEGIN IMMEDIATE; COMMIT", nullptr, nullptr, nullptr) : rc;
    const QString reason = written == SQLITE_OK ? QString()
                           : db                 ? QString::fromUtf8(sqlite3_errmsg(db))
                                                : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_close(db);
    if (written != SQLITE_OK)
        cannotCreate(reason);
}

namespace {
std::mutex temporaryFolderMutex;
// Every folder text SQLite was given stays alive: a statement of another thread may be reading
// the one it had when the next was given.
std::vector<char *> &givenTemporaryFolders()
{
    static std::vector<char *> given;
    return given;
}
} // namespace

void setSqliteTemporaryFolder(const QString &folder)
{
    const std::lock_guard lock(temporaryFolderMutex);
    const QByteArray path = QFile::encodeName(folder);
    if (sqlite3_temp_directory && path == sqlite3_temp_directory)
        return;
    char *text = sqlite3_mprintf("%s", path.constData());
    if (!text)
        return;
    givenTemporaryFolders().push_back(text);
    sqlite3_temp_directory = text;
}

QString sqliteTemporaryFolder()
{
    const std::lock_guard lock(temporaryFolderMutex);
    return sqlite3_temp_directory ? QFile::decodeName(sqlite3_temp_directory) : QString();
}

SqliteConnection::~SqliteConnection()
{
    if (!m_levels.empty())
        sqlite3_exec(m_session->db(), "ROLLBACK", nullptr, nullptr, nullptr);
}

QList<ColumnInfo> SqliteConnection::describe(const QString &text)
{
    // Preparing compiles the statement without running any of it; its columns are known then.
    // SQLite's parser tells where it ends (a trigger's body holds statements of its own).
    if (StatementWords(text, SqlReader(SqlDialect::SQLite)).holdsSeveralStatements())
        refuseSeveralStatements(sqliteSource);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_stmt *raw = nullptr;
    const char *tail = nullptr;
    const int prepared =
        sqlite3_prepare_v2(m_session->db(), utf8.constData(), int(utf8.size()), &raw, &tail);
    if (prepared != SQLITE_OK)
        m_session->fail(prepared);
    if (!raw)
        return QList<ColumnInfo>();
    SqliteStatement statement(raw);
    if (holdsStatement(tail, utf8.constData() + utf8.size()))
        refuseSeveralStatements(sqliteSource);
    return SqliteRowSource(m_session, std::move(statement), false, -1).columns();
}

bool SqliteConnection::holdsStatement(const char *from, const char *end)
{
    // SQLite's own parser reads the rest: blanks, comments and empty statements compile to
    // nothing, anything else (also what it cannot compile) is a statement.
    while (from < end) {
        sqlite3_stmt *raw = nullptr;
        const char *tail = end;
        if (sqlite3_prepare_v2(m_session->db(), from, int(end - from), &raw, &tail) != SQLITE_OK)
            return true;
        if (raw) {
            sqlite3_finalize(raw);
            return true;
        }
        if (tail <= from)
            break;
        from = tail;
    }
    return false;
}

std::unique_ptr<RowSource> SqliteConnection::run(const QString &text, CommandTypeEnum type,
                                                 QList<Parameter> &parameters, StatementsEnum statements)
{
    if (type == adCmdStoredProc)
        raise(adoErr::NotCapable, sqliteSource);
    // Where the text must be one statement, SQLite's parser tells where the first one ends (also
    // where the first one cannot be compiled), and what follows is refused before anything runs.
    const bool oneStatement = statements == StatementsEnum::adStatementsOne;
    if (oneStatement && StatementWords(text, SqlReader(SqlDialect::SQLite)).holdsSeveralStatements())
        refuseSeveralStatements(sqliteSource);
    sqlite3 *db = m_session->db();
    RecentText *recent = nullptr;
    for (RecentText &r : m_recent)
        if (r.text.size() == text.size() && !r.text.isNull() && r.text == text) {
            recent = &r;
            break;
        }
    if (!recent) {
        recent = &m_recent[m_nextRecent++ % std::size(m_recent)];
        *recent = {text, text.toUtf8(), -1};
    }
    const QByteArray utf8 = recent->utf8;
    const char *next = utf8.constData();
    const char *end = next + utf8.size();
    qsizetype bound = 0;
    qint64 affected = -1;
    // A text of one statement is prepared once and kept by the session for the next run.
    const auto onlyBlanksFrom = [end](const char *p) {
        for (; p < end; ++p) {
            if (!QChar::isSpace(uchar(*p)) && *p != ';')
                return false;
        }
        return true;
    };
    for (;;) {
        const bool whole = next == utf8.constData();
        sqlite3_stmt *raw = whole ? m_session->takeStatement(utf8) : nullptr;
        const char *tail = end;
        if (!raw) {
            const int prepared = sqlite3_prepare_v2(db, next, int(end - next), &raw, &tail);
            if (prepared != SQLITE_OK)
                m_session->fail(prepared);
        }
        SqliteStatement statement(raw);
        // A statement kept from an earlier run had nothing after it; after a statement that must
        // be the only one, only blanks and comments may follow, and they end the text.
        if (oneStatement && raw && tail != end) {
            if (holdsStatement(tail, end))
                refuseSeveralStatements(sqliteSource);
            tail = end;
        }
        if (raw && whole && onlyBlanksFrom(tail))
            statement.get_deleter() = SqliteStatementDeleter{m_session, utf8};
        next = tail;
        if (!raw) { // only blanks or comments were left
            if (next >= end || !*next)
                break;
            continue;
        }
        const int markers = sqlite3_bind_parameter_count(raw);
        for (int i = 1; i <= markers; ++i) {
            // Bound where they are: a statement run for many rows copies no value.
            static const Variant missing = Variant::null();
            const bool given = bound < parameters.size();
            const Variant &value = given ? std::as_const(parameters)[bound].value() : missing;
            const DataTypeEnum type = given ? std::as_const(parameters)[bound].type() : adVariant;
            ++bound;
            if (sqliteBind(raw, i, value, type) != SQLITE_OK)
                m_session->fail(sqlite3_errcode(db));
        }
        // A text of one statement is classified once (nothing has run since the text's memo was
        // found, so it is still this text's).
        const bool single = whole && !statement.get_deleter().keepText.isEmpty();
        const bool counts = single && recent->counts >= 0 ? recent->counts != 0 : resultIsChangeCount(raw);
        if (single)
            recent->counts = counts ? 1 : 0;
        const int rc = m_session->step(raw);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            m_session->fail(rc);
        if (counts && rc == SQLITE_DONE)
            affected = (affected < 0 ? 0 : affected) + sqlite3_changes64(db);
        // The last statement of the text gives the result.
        if (onlyBlanksFrom(next))
            return std::make_unique<SqliteRowSource>(m_session, std::move(statement), rc == SQLITE_ROW, affected);
        if (rc == SQLITE_ROW) {
            int more;
            while ((more = m_session->step(raw)) == SQLITE_ROW) {
            }
            if (more != SQLITE_DONE)
                m_session->fail(more);
        }
    }
    // Nothing but blanks: an empty result without columns.
    struct Empty : RowSource
    {
        QList<ColumnInfo> none;
        const QList<ColumnInfo> &columns() const override { return none; }
        bool fetch(ValueStore &) override { return false; }
    };
    return std::make_unique<Empty>();
}

void SqliteConnection::exec(const char *sql)
{
    const int rc = sqlite3_exec(m_session->db(), sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_session->fail(rc);
}

TransactionState SqliteConnection::askTransactionState()
{
    return sqlite3_get_autocommit(m_session->db()) ? TransactionState::None : TransactionState::Open;
}

void SqliteConnection::beginTrans()
{
    // The database says whether a transaction is open, whoever began it.
    const bool nested = !sqlite3_get_autocommit(m_session->db());
    exec(nested ? QByteArray("SAVEPOINT level").append(QByteArray::number(m_levels.size())).constData() : "BEGIN");
    m_levels.push_back(nested);
}

void SqliteConnection::commitTrans()
{
    if (m_levels.empty())
        raise(NoTransaction, sqliteSource, QStringLiteral("No transaction is active."));
    const QByteArray name = QByteArray("level").append(QByteArray::number(m_levels.size() - 1));
    exec(m_levels.back() ? QByteArray("RELEASE ").append(name).constData() : "COMMIT");
    m_levels.pop_back();
}

void SqliteConnection::rollbackTrans()
{
    if (m_levels.empty())
        raise(NoTransaction, sqliteSource, QStringLiteral("No transaction is active."));
    const QByteArray name = QByteArray("level").append(QByteArray::number(m_levels.size() - 1));
    exec(m_levels.back() ? QByteArray("ROLLBACK TO ").append(name).append("; RELEASE ").append(name).constData()
                         : "ROLLBACK");
    m_levels.pop_back();
}

std::unique_ptr<RowSource> SqliteConnection::openSchema(SchemaEnum schema, const QList<Variant> &restrictions)
{
    return sqliteSchemaRowset(*m_session, schema, restrictions);
}

Variant SqliteConnection::property(const QString &name) const
{
    const QString key = name.toLower();
    if (key == QLatin1String("dbms name"))
        return Variant(m_identity.serverName);
    if (key == QLatin1String("dbms version"))
        return Variant(m_identity.serverVersion);
    if (key == QLatin1String("current catalog"))
        return Variant("main");
    if (key == QLatin1String("data source"))
        return Variant(m_path);
    if (key == QLatin1String("provider name"))
        return Variant("SQLite");
    return Variant();
}

QString SqliteConnection::quoteIdentifier(const QString &name) const
{
    return QLatin1Char('"') + QString(name).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

void SqliteConnection::setCommandTimeout(int seconds)
{
    m_session->setTimeout(seconds);
}

Variant SqliteConnection::lastInsertIdentity()
{
    const sqlite3_int64 id = sqlite3_last_insert_rowid(m_session->db());
    if (id >= INT_MIN && id <= INT_MAX)
        return Variant(int(id));
    return Variant(qint64(id));
}

} // namespace ado
