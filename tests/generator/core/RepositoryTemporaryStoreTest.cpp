// The repository's large statements (those that gather or sort more than SQLite's cache holds)
// complete whatever room the system's temporary folder has, and keep what they gather in that
// folder, not in memory, where it has room.
#include "tests/generator/core/RepositoryFixture.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"

#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RepositoryTemporaryStore : public RepositoryTest
{
protected:
    // A statement that reads the table it writes: SQLite gathers the rows it reads first, here
    // about 8 MB of them, beyond its cache.
    void copyTheTableIntoItself()
    {
        run("INSERT INTO BigText (Text) SELECT Text FROM BigText");
        EXPECT_EQ(countOf(QStringLiteral("SELECT COUNT(*) FROM BigText")), 2 * kRows);
        run("DELETE FROM BigText WHERE rowid > 80000");
    }
    // 0: files of the temporary folder; 2: memory.
    int temporaryStore() { return int(countOf(QStringLiteral("PRAGMA temp_store"))); }

    static constexpr qint64 kRows = 80000;
};

} // namespace

TEST_F(RepositoryTemporaryStore, ALargeStatementCompletesWhateverRoomTheTemporaryFolderHas)
{
    run("CREATE TABLE BigText (Text TEXT)");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80000) "
        "INSERT INTO BigText (Text) SELECT printf('%0100d', i) FROM n");
    RepositorySession::closeAll();
    // The small folders first: SQLite takes the folder it writes to once for the process.
    int mounted = 0;
    for (const FolderRoom &room : kFolderRooms) {
        SCOPED_TRACE(std::string(room.size) + (room.full ? " full" : ""));
        QTemporaryDir folder;
        const SmallFileSystem disk(folder.path(), room.size);
        if (!disk.mounted())
            continue;
        ++mounted;
        if (room.full)
            disk.fill();
        const TemporaryFolderSwitch switched(folder.path());
        copyTheTableIntoItself();
        EXPECT_EQ(temporaryStore(), 2);
        RepositorySession::closeAll();
    }
    {
        SCOPED_TRACE("missing");
        QTemporaryDir folder;
        const TemporaryFolderSwitch switched(folder.filePath(QStringLiteral("missing")));
        copyTheTableIntoItself();
        EXPECT_EQ(temporaryStore(), 2);
        RepositorySession::closeAll();
    }
    // The system's folder, where it has room (1 GB) for what the largest projects gather.
    if (QStorageInfo(QDir::tempPath()).bytesAvailable() >= qint64(1) << 30) {
        SCOPED_TRACE("ample");
        const TemporaryFolderSwitch switched(QDir::tempPath());
        copyTheTableIntoItself();
        EXPECT_EQ(temporaryStore(), 0);
    }
    if (mounted == 0)
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
}
