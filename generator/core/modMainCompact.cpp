// Repository compaction: VACUUM INTO a temporary copy, then an atomic rename over the original.
#include "generator/core/modMainCompact.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UILogicLayer.h"
#include "platform/ado/Connection.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

fs::path toPath(const QString &path)
{
    return fs::path(path.toStdU16String());
}

// Files SQLite keeps beside a database while it is in use; replacing the database under one of
// them would pair the new file with the old file's pending pages.
bool hasCompanionFiles(const fs::path &database)
{
    std::error_code ec;
    for (const char *suffix : {"-wal", "-journal"}) {
        fs::path companion = database;
        companion += suffix;
        if (fs::exists(companion, ec) && fs::file_size(companion, ec) > 0)
            return true;
    }
    return false;
}

} // namespace

void CompactAccessDB(const QString &path, const QString &connectionString)
{
    const fs::path database = toPath(QFileInfo(path).absoluteFilePath());
    const fs::path temp = database.parent_path() / toPath(CompactionFileName);
    std::error_code ec;
    try {
        if (fs::is_regular_file(temp, ec) && !fs::remove(temp, ec))
            return;
        if (fs::exists(temp, ec))
            return; // something other than a file is in the way

        // Every statement so far ran on the shared connection; close it so the file is settled.
        RepositorySession::closeAll();
        {
            ado::Connection connection;
            connection.open(connectionString);
            connection.execute(QStringLiteral("VACUUM INTO '")
                               + WorkSQLEncode(QString::fromStdU16String(temp.u16string())) + QStringLiteral("'"));
            connection.close();
        }
        if (!RepositorySchema::isRepository(QString::fromStdU16String(temp.u16string())) || hasCompanionFiles(database))
            throw std::runtime_error("compacted copy not usable");
        fs::permissions(temp, fs::status(database).permissions(), fs::perm_options::replace);
        fs::rename(temp, database); // atomic replace on the same file system
    } catch (...) {
        fs::remove(temp, ec);
    }
}
