// The shared repository connections and their transactions.
#include "generator/core/RepositorySession.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/RepositoryWritable.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>

#include <map>
#include <optional>

#include <sys/statvfs.h>

struct RepositorySession::Entry
{
    ado::Connection connection;
    int depth = 0;          // open RepositoryTransaction objects
    bool rollbackOnly = false;
    std::optional<QSet<QString>> reservedWords;
};

namespace {
// SQLite keeps what a large statement gathers or sorts beyond its cache (a few MB) in unnamed
// files of the system's temporary folder. Where that folder has less room than this, the
// repository keeps them in memory instead, so that a small or full folder does not stop the run's
// own statements; otherwise they go to the folder, since in memory they grow with the project
// (about 4 KB an object: 85 MB at 20,000 objects).
constexpr qint64 kTemporaryRoomWanted = qint64(512) * 1024 * 1024;

bool temporaryFolderHasRoom()
{
    const QString folder = qEnvironmentVariableIsSet("SQLITE_TMPDIR") ? qEnvironmentVariable("SQLITE_TMPDIR")
                                                                      : QDir::tempPath();
    struct statvfs room {};
    if (::statvfs(QFile::encodeName(folder).constData(), &room) != 0)
        return false;
    return qint64(room.f_bavail) * qint64(room.f_frsize) >= kTemporaryRoomWanted;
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
    // The repository's statements are the program's own work: none is stopped by the time limit
    // meant for a user's statements, however many objects it covers or however busy the machine.
    fresh->connection.setCommandTimeout(0);
    try {
        fresh->connection.open(connectionString);
        if (!temporaryFolderHasRoom())
            fresh->connection.execute(QStringLiteral("PRAGMA temp_store = MEMORY"));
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
