// The shared repository connections and their transactions.
#include "generator/core/RepositorySession.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/RepositoryWritable.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>

#include <map>
#include <optional>

#include <sys/statvfs.h>
#include <unistd.h>

struct RepositorySession::Entry
{
    ado::Connection connection;
    int depth = 0;          // open RepositoryTransaction objects
    bool rollbackOnly = false;
    std::optional<QSet<QString>> reservedWords;
};

namespace {
// SQLite keeps what a large statement gathers or sorts beyond its cache (a few MB) in unnamed
// files of a temporary folder. The repository measures the folder it means (SQLITE_TMPDIR, else
// the system's temporary folder) and tells SQLite to use that one, not one SQLite would pick on its
// own. Where that folder has less room than this, or cannot be written, the repository keeps them
// in memory instead, so that a small or full folder does not stop the run's own statements;
// otherwise they go to the folder, since in memory they grow with the project (about 4 KB an
// object: 85 MB at 20,000 objects).
constexpr qint64 kTemporaryRoomWanted = qint64(512) * 1024 * 1024;

QString temporaryFolder()
{
    const QString sqliteFolder = qEnvironmentVariable("SQLITE_TMPDIR");
    return sqliteFolder.isEmpty() ? QDir::tempPath() : sqliteFolder;
}

bool folderHasRoom(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct statvfs room {};
    if (::access(path.constData(), W_OK | X_OK) != 0 || ::statvfs(path.constData(), &room) != 0)
        return false;
    return qint64(room.f_bavail) * qint64(room.f_frsize) >= kTemporaryRoomWanted;
}

// The time limit of a repository connection, set before it opens.
void prepare(ado::Connection &connection)
{
    // The repository's statements are the program's own work: none is stopped by the time limit
    // meant for a user's statements, however many objects it covers or however busy the machine.
    connection.setCommandTimeout(0);
}

void placeTemporaryData(ado::Connection &connection)
{
    const QString folder = temporaryFolder();
    ado::setSqliteTemporaryFolder(folder);
    if (!folderHasRoom(folder))
        connection.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
}

std::map<QString, std::unique_ptr<RepositorySession::Entry>> &entries()
{
    static std::map<QString, std::unique_ptr<RepositorySession::Entry>> map;
    return map;
}
} // namespace

RepositorySession::Entry &RepositorySession::entry(const QString &connectionString)
{
    auto &slot = entries()[connectionString];
    if (slot && slot->connection.isOpen())
        return *slot;
    auto fresh = std::make_unique<Entry>();
    prepare(fresh->connection);
    try {
        fresh->connection.open(connectionString);
        placeTemporaryData(fresh->connection);
    } catch (...) {
        entries().erase(connectionString);
        throw;
    }
    slot = std::move(fresh);
    return *slot;
}

ado::Connection RepositorySession::connection(const QString &connectionString)
{
    return entry(connectionString).connection;
}

ado::Connection RepositorySession::openOwn(const QString &connectionString)
{
    ado::Connection own;
    prepare(own);
    own.open(connectionString);
    try {
        placeTemporaryData(own);
    } catch (...) {
        own.close();
        throw;
    }
    return own;
}

ado::Recordset RepositorySession::open(const QString &connectionString, const QString &sql,
                                       ado::CursorTypeEnum cursorType, ado::LockTypeEnum lockType)
{
    ado::Recordset records;
    records.decidePlanAtFirstWrite();
    records.open(sql, connection(connectionString), cursorType, lockType, ado::adCmdUnspecified);
    return records;
}

const QSet<QString> &RepositorySession::reservedWords(const QString &connectionString)
{
    Entry &e = entry(connectionString);
    if (!e.reservedWords) {
        QSet<QString> words;
        ado::Recordset records = open(connectionString, QStringLiteral("SELECT Word FROM tblSQLReservedWord"),
                                      ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !records.eof(); records.moveNext())
            words.insert(records.field(QStringLiteral("Word")).toString().toUpper());
        records.close();
        e.reservedWords = std::move(words);
    }
    return *e.reservedWords;
}

void RepositorySession::execute(const QString &connectionString, const QString &sql)
{
    ensureRepositoryWritable(connectionString);
    writeRepository(connectionString, [&] { connection(connectionString).execute(sql); });
}

namespace {
QList<ado::Parameter> boundValues(const QList<Variant> &values)
{
    QList<ado::Parameter> parameters;
    parameters.reserve(values.size());
    for (const Variant &value : values)
        parameters << ado::Parameter(QString(), ado::adVariant, ado::adParamInput, 0, value);
    return parameters;
}
} // namespace

qint64 RepositorySession::execute(const QString &connectionString, const QString &sql, const QList<Variant> &values)
{
    ensureRepositoryWritable(connectionString);
    QList<ado::Parameter> parameters = boundValues(values);
    qint64 rows = 0;
    writeRepository(connectionString, [&] {
        rows = connection(connectionString).provider().run(sql, ado::adCmdText, parameters)->rowsAffected();
    });
    return rows;
}

ado::Recordset RepositorySession::open(const QString &connectionString, const QString &sql,
                                       const QList<Variant> &values, ado::CursorTypeEnum cursorType,
                                       ado::LockTypeEnum lockType)
{
    const ado::Connection repository = connection(connectionString);
    QList<ado::Parameter> parameters = boundValues(values);
    return ado::Recordset::fromSource(repository.provider().run(sql, ado::adCmdText, parameters), repository,
                                      cursorType, lockType, QString());
}

void RepositorySession::close(const QString &connectionString)
{
    auto &map = entries();
    auto it = map.find(connectionString);
    if (it == map.end())
        return;
    if (it->second->depth > 0)
        throw ComError(vbErr::Unspecified, QStringLiteral("Kavogen"),
                       QStringLiteral("The repository cannot be closed while a change is being written"));
    it->second->connection.close();
    map.erase(it);
}

void RepositorySession::closeAll()
{
    QStringList keys;
    for (const auto &[key, value] : entries())
        keys << key;
    for (const QString &key : keys)
        close(key);
}

RepositoryTransaction::RepositoryTransaction(const QString &connectionString)
    : m_connectionString(connectionString)
{
    auto &e = RepositorySession::entry(connectionString);
    if (e.depth == 0) {
        ensureRepositoryWritable(connectionString);
        e.connection.beginTrans();
        e.rollbackOnly = false;
        m_outermost = true;
    }
    ++e.depth;
}

RepositoryTransaction::~RepositoryTransaction()
{
    auto it = entries().find(m_connectionString);
    if (it == entries().end())
        return;
    auto &e = *it->second;
    --e.depth;
    if (!m_done)
        e.rollbackOnly = true;
    if (m_outermost && !m_done) {
        try {
            e.connection.rollbackTrans();
        } catch (...) {
            // The change failed already; its error is the one the caller sees.
        }
    }
}

void RepositoryTransaction::commit()
{
    auto &e = RepositorySession::entry(m_connectionString);
    if (m_outermost) {
        if (e.rollbackOnly)
            throw ComError(vbErr::Unspecified, QStringLiteral("Kavogen"),
                           QStringLiteral("A part of the change failed; nothing was written"));
        // A transaction that wrote nothing commits whatever the file allows.
        writeRepository(m_connectionString, [&] { e.connection.commitTrans(); });
    }
    m_done = true;
}
