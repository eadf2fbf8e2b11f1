// Repository compaction: VACUUM INTO a temporary copy, then an atomic rename over the original.
#include "generator/ui/app/modMainCompact.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UILogicLayer.h"
#include "platform/ado/Connection.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>
#include <vector>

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

// The temporary copy and the files SQLite may keep beside it while writing it.
std::vector<fs::path> temporaryNames(const fs::path &temp)
{
    std::vector<fs::path> names{temp};
    for (const char *suffix : {"-journal", "-wal", "-shm"}) {
        fs::path companion = temp;
        companion += suffix;
        names.push_back(companion);
    }
    return names;
}

// Removes whatever is at the temporary names without following a link there (a link is
// removed, never its target); false when something stays in the way.
bool clearTemporaryNames(const fs::path &temp)
{
    bool clear = true;
    for (const fs::path &name : temporaryNames(temp)) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(name, ec);
        if (status.type() == fs::file_type::not_found)
            continue;
        if (ec || !fs::remove(name, ec) || ec)
            clear = false;
    }
    return clear;
}

} // namespace

void CompactAccessDB(const QString &path, const QString &connectionString)
{
    // The copy replaces the file itself: through a link to it, replacing the link would leave
    // the file it names behind, uncompacted, as a second repository.
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return;
    const fs::path database = toPath(file);
    const fs::path temp = database.parent_path() / toPath(CompactionFileName);
    std::error_code ec;
    // A file with other names (hard links) keeps them only when it is changed in place, which a
    // compaction does not do: such a file is left as it is.
    if (fs::hard_link_count(database, ec) != 1 || ec)
        return;
    try {
        if (!clearTemporaryNames(temp))
            return; // something other than a file is in the way

        // Every statement so far ran on the shared connection; close it so the file is settled.
        RepositorySession::closeAll();
        {
            // Copying a large repository takes long on a busy machine: no time limit stops it.
            ado::Connection connection = RepositorySession::openOwn(connectionString);
            connection.execute(QStringLiteral("VACUUM INTO '")
                               + WorkSQLEncode(QString::fromStdU16String(temp.u16string())) + QStringLiteral("'"));
            connection.close();
        }
        // Only a plain file written here replaces the repository: never a link to elsewhere.
        if (!fs::is_regular_file(fs::symlink_status(temp, ec))
            || !RepositorySchema::isRepository(QString::fromStdU16String(temp.u16string()))
            || hasCompanionFiles(database))
            throw std::runtime_error("compacted copy not usable");
        fs::permissions(temp, fs::status(database).permissions(), fs::perm_options::replace);
        fs::rename(temp, database); // atomic replace on the same file system
        clearTemporaryNames(temp);
    } catch (...) {
        clearTemporaryNames(temp);
    }
}
