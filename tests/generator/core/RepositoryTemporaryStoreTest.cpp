// The repository's large statements (those that gather or sort more than SQLite's cache holds)
// complete whatever room the system's temporary folder has, and keep what they gather in that
// folder, not in memory, where it has room: in the folder the repository measured, not one SQLite
// would pick on its own.
#include "tests/generator/core/RepositoryFixture.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"

#include "platform/ado/SqliteConnection.h"
#include "platform/ado/SqliteSession.h"
#include "tests/support/RacingStatementClock.h"

#include <QDirIterator>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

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

namespace {

// Points an environment variable elsewhere, or unsets it, while alive.
class EnvironmentSwitch
{
public:
    EnvironmentSwitch(const char *name, const std::optional<QByteArray> &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~EnvironmentSwitch()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    EnvironmentSwitch(const EnvironmentSwitch &) = delete;
    EnvironmentSwitch &operator=(const EnvironmentSwitch &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

// The folders of the temporary files SQLite holds open in this process now.
QSet<QString> openSqliteTemporaryFolders()
{
    QSet<QString> folders;
    QDirIterator descriptors(QStringLiteral("/proc/self/fd"),
                             QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (descriptors.hasNext()) {
        const QString target = QFile::symLinkTarget(descriptors.next());
        const QString name = QFileInfo(target).fileName();
        if (name.startsWith(QLatin1String("etilqs_")))
            folders.insert(QFileInfo(target).path());
    }
    return folders;
}

} // namespace

TEST_F(RepositoryTemporaryStore, ALargeStatementWritesItsTemporaryDataToTheFolderTheRepositoryMeasured)
{
    run("CREATE TABLE BigText (Text TEXT)");
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 80000) "
        "INSERT INTO BigText (Text) SELECT printf('%0100d', i) FROM n");
    RepositorySession::closeAll();
    QTemporaryDir chosen;
    struct Case
    {
        const char *name;
        std::optional<QByteArray> tmpdir, sqliteTmpdir;
        QString expected;
    };
    // TMPDIR unset: SQLite on its own would write to /var/tmp; the repository measured /tmp.
    const Case cases[] = {
        {"TMPDIR unset", std::nullopt, std::nullopt, QStringLiteral("/tmp")},
        {"TMPDIR set", QFile::encodeName(chosen.path()), std::nullopt, chosen.path()},
        {"SQLITE_TMPDIR set", QByteArray("/var/tmp"), QFile::encodeName(chosen.path()), chosen.path()},
    };
    int observed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EnvironmentSwitch tmpdir("TMPDIR", c.tmpdir);
        const EnvironmentSwitch sqliteTmpdir("SQLITE_TMPDIR", c.sqliteTmpdir);
        if (QStorageInfo(c.expected).bytesAvailable() < qint64(1) << 30) {
            std::cout << "[ SKIPPED  ] " << c.name << ": " << c.expected.toStdString()
                      << " has less than 1 GB free, so the repository keeps its temporary data in memory\n";
            continue;
        }
        // Every look at the time runs the hook, which notes where SQLite's temporary files are.
        QSet<QString> folders;
        const RacingStatementClock clock;
        const ado::SqliteSession::ScopedProgressHook watch([&] { folders += openSqliteTemporaryFolders(); });
        copyTheTableIntoItself();
        EXPECT_EQ(temporaryStore(), 0);
        EXPECT_EQ(ado::sqliteTemporaryFolder(), c.expected);
        EXPECT_EQ(folders, QSet<QString>{QDir(c.expected).canonicalPath()});
        observed += folders.isEmpty() ? 0 : 1;
        RepositorySession::closeAll();
    }
    if (observed == 0)
        GTEST_SKIP() << "no temporary folder here had room for the repository's temporary files";
}

