// Asking SQLite which stored column each result column reads.
#include "platform/ado/SqliteColumnOrigins.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <memory>

#include <sys/stat.h>

namespace ado {

namespace {

struct CloseDatabase
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

struct FinalizeStatement
{
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};

QString textOf(const char *text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Makes in db what the session holds beside its file; false where any of it cannot be made.
bool makeSessionSchema(sqlite3 *db, const SqliteSessionSchema &session)
{
    for (const auto &[name, attachedFile] : session.attached) {
        sqlite3_stmt *prepared = nullptr;
        const QByteArray sql = QStringLiteral("ATTACH DATABASE ? AS \"%1\"")
                                   .arg(QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
            return false;
        std::unique_ptr<sqlite3_stmt, FinalizeStatement> st(prepared);
        const QByteArray path = attachedFile.toUtf8();
        sqlite3_bind_text(st.get(), 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st.get()) != SQLITE_DONE)
            return false;
    }
    // The temp schema lists its tables and views as CREATE TABLE and CREATE VIEW: made again here
    // as temporary ones, in the order they were made.
    static const QRegularExpression kind(QStringLiteral("^\\s*CREATE\\s+(TABLE|VIEW)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &definition : session.temporary) {
        const QRegularExpressionMatch found = kind.match(definition);
        if (!found.hasMatch())
            continue;
        const QByteArray sql = (QStringLiteral("CREATE TEMP ") + found.captured(1) + definition.mid(found.capturedEnd()))
                                   .toUtf8();
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return false;
    }
    return true;
}

using Database = std::unique_ptr<sqlite3, CloseDatabase>;

Database openReadOnly(const QString &file)
{
    sqlite3 *opened = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    Database db(opened);
    if (rc != SQLITE_OK)
        return nullptr;
    // Reading the schema waits briefly for a session that is writing it.
    sqlite3_busy_timeout(db.get(), 2000);
    return db;
}

// The file's schema version as db reads it now (which also has db read the schema again where
// another connection changed it); nullopt where the file cannot be read.
std::optional<qint64> schemaVersion(sqlite3 *db)
{
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &prepared, nullptr) != SQLITE_OK)
        return std::nullopt;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> st(prepared);
    if (sqlite3_step(st.get()) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(st.get(), 0);
}

// One read-only connection kept per thread for the last file asked about without a session schema
// of its own: opening the file and reading its schema is most of a question's cost, and a page
// asks about the same file at every open. It is opened again where the file is another one now
// (replaced under its name) or its schema changed, so a prepare never reads a stale schema.
class KeptReader
{
public:
    sqlite3 *reader(const QString &file)
    {
        struct stat now {};
        const QByteArray path = file.toUtf8();
        if (::stat(path.constData(), &now) != 0) {
            m_db.reset();
            return nullptr;
        }
        if (m_db && m_file == file && m_device == now.st_dev && m_inode == now.st_ino) {
            const std::optional<qint64> version = schemaVersion(m_db.get());
            if (version && *version == m_version)
                return m_db.get();
        }
        m_db = openReadOnly(file);
        const std::optional<qint64> version = m_db ? schemaVersion(m_db.get()) : std::nullopt;
        if (!version) {
            m_db.reset();
            return nullptr;
        }
        m_file = file;
        m_device = now.st_dev;
        m_inode = now.st_ino;
        m_version = *version;
        return m_db.get();
    }

private:
    Database m_db;
    QString m_file;
    dev_t m_device = 0;
    ino_t m_inode = 0;
    qint64 m_version = 0;
};

} // namespace

std::optional<QList<SqliteColumnOrigin>> sqliteColumnOrigins(const QString &file, const QString &statement,
                                                             const SqliteSessionSchema &session)
{
    if (file.isEmpty())
        return std::nullopt;
    // A session's attached files and temporary tables are made in a connection of their own.
    const bool plain = session.attached.isEmpty() && session.temporary.isEmpty();
    thread_local KeptReader kept;
    Database own;
    sqlite3 *db = nullptr;
    if (plain) {
        db = kept.reader(file);
    } else {
        own = openReadOnly(file);
        db = own.get();
    }
    if (!db || !makeSessionSchema(db, session))
        return std::nullopt;
    const QByteArray text = statement.toUtf8();
    sqlite3_stmt *prepared = nullptr;
    const char *rest = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &prepared, &rest) != SQLITE_OK)
        return std::nullopt;
    std::unique_ptr<sqlite3_stmt, FinalizeStatement> st(prepared);
    if (!st)
        return std::nullopt;
    QList<SqliteColumnOrigin> out;
    const int count = sqlite3_column_count(st.get());
    for (int i = 0; i < count; ++i)
        out.append({textOf(sqlite3_column_database_name(st.get(), i)), textOf(sqlite3_column_table_name(st.get(), i)),
                    textOf(sqlite3_column_origin_name(st.get(), i))});
    return out;
}

} // namespace ado
