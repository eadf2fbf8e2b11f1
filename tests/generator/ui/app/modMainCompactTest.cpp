// Compacting the repository on exit: a repository shrinks after many deletes; a leftover
// KavoTemp.dat is thrown away; whenever compaction fails the repository is byte-identical.
#include "generator/ui/app/modMainCompact.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/ui/app/modMain.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/com/ComError.h"
#include "tests/generator/ui/app/LargeRepository.h"
#include "tests/support/RacingStatementClock.h"
#include "tests/support/RawRows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty array, so comparing with an earlier, non-empty
// read fails when the repository has gone as well as when its bytes differ.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A repository that grew by many rows that were deleted again.
QString makeGrownRepository(const QTemporaryDir &folder)
{
    // The 3000 rows hold 400 characters each, about 1.2 MB of text. Deleting them puts their pages
    // on SQLite's free list and leaves the file at its grown size, which is the slack that
    // compaction is expected to win back.
    const QString path = folder.filePath("KavoTool.dat");
    RepositorySchema::createRepository(path);
    ado::Connection connection;
    connection.open(BuildInternalConnectionString(path));
    // One transaction for all the inserts; otherwise each of the 3000 would commit by itself.
    connection.beginTrans();
    for (int i = 0; i < 3000; ++i)
        connection.execute(QString("INSERT INTO tblSchemaError (ProjectName, ErrorDescription) VALUES ('Scratch', '%1')")
                               .arg(QString(400, QChar('a' + i % 26))));
    connection.commitTrans();
    connection.execute("DELETE FROM tblSchemaError");
    connection.close();
    return path;
}

// A group of processes the system holds to a share of one CPU (a cgroup with a CPU quota), made
// where the machine lets a test make one and removed when it goes.
class CpuQuota
{
public:
    // The quota is counted in microseconds of a 100000 microsecond period: 10 percent gives 10 *
    // 1000 = 10000, a tenth of one CPU. The version 1 layout is tried first and version 2 when
    // that folder cannot be made. The process id in the name keeps test processes running at the
    // same time apart.
    explicit CpuQuota(int percent)
    {
        const QString name = QStringLiteral("kavogen-test-%1").arg(::getpid());
        const int quota = percent * 1000;
        if (QDir(QStringLiteral("/sys/fs/cgroup/cpu")).mkdir(name)) {
            // Set as soon as the folder exists, before the limits are written, so the destructor
            // also removes a group whose limits were refused.
            m_folder = QStringLiteral("/sys/fs/cgroup/cpu/") + name;
            m_made = put("cpu.cfs_period_us", "100000") && put("cpu.cfs_quota_us", QByteArray::number(quota));
        } else if (QFileInfo::exists(QStringLiteral("/sys/fs/cgroup/cgroup.controllers"))
                   && QDir(QStringLiteral("/sys/fs/cgroup")).mkdir(name)) {
            m_folder = QStringLiteral("/sys/fs/cgroup/") + name;
            m_made = put("cpu.max", QByteArray::number(quota) + " 100000");
        }
    }
    // The system removes a cgroup only when no process is left in it, so the child that entered
    // must have been waited for before the object goes.
    ~CpuQuota()
    {
        if (!m_folder.isEmpty())
            ::rmdir(QFile::encodeName(m_folder).constData());
    }
    CpuQuota(const CpuQuota &) = delete;
    CpuQuota &operator=(const CpuQuota &) = delete;
    bool made() const { return m_made; }
    // Puts the calling process into the group.
    bool enter() const { return put("cgroup.procs", QByteArray::number(::getpid())); }

private:
    // The kernel judges a control value when it is written. QFile buffers the write, so without
    // the flush a refused value would still look accepted.
    bool put(const char *file, const QByteArray &value) const
    {
        QFile control(m_folder + QLatin1Char('/') + QLatin1String(file));
        return control.open(QIODevice::WriteOnly) && control.write(value) == value.size() && control.flush();
    }
    // Empty while no folder was made, which tells the destructor that there is nothing to remove.
    QString m_folder;
    bool m_made = false;
};

} // namespace

TEST(CompactAccessDB, ARepositoryCheckedAndCompactedOnASmallCpuShareOpensAndShrinks)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("KavoTool.dat");
    RepositorySchema::createRepository(path);
    fillWithTables(path, 20000);
    {
        ado::Connection connection;
        // Zero means no time limit, as the delete goes over a large table.
        connection.setCommandTimeout(0);
        connection.open(BuildInternalConnectionString(path));
        // Each of the 20000 tables has five columns, so this takes 80000 of 100000 rows away and
        // leaves one column for each table.
        connection.execute("DELETE FROM tblColumn WHERE Sequence > 1");
        // Gives addMissingIndexes an index to build in the child; the test looks for it again
        // after compaction.
        connection.execute("DROP INDEX tblSchemaError_Object");
        connection.close();
    }
    // Comes before the fork because an open SQLite connection must not be carried into a child
    // process.
    RepositorySession::closeAll();
    const CpuQuota quota(10);
    if (!quota.made())
        GTEST_SKIP() << "no cgroup with a CPU quota can be made here (that needs a writable /sys/fs/cgroup)";
    const qint64 before = QFileInfo(path).size();

    // What start-up after an unclean exit and the Exit command do with the file, in a process
    // held to a tenth of one CPU: 0 when the file was found whole, upgraded and compacted.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!quota.enter())
            ::_exit(4);
        try {
            const QString connection = BuildInternalConnectionString(path);
            if (!RepositorySchema::whyNotRepository(path, RepositorySchema::IntegrityCheck::Full).isEmpty())
                ::_exit(2);
            // The index is built before the copy is made, so the compacted file has to contain it.
            RepositorySchema::addMissingIndexes(connection);
            CompactAccessDB(path, connection);
            // _exit runs no destructors, so the session is closed by hand before the parent looks
            // at the file.
            RepositorySession::closeAll();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit code exists only for a process that ended by itself; one killed by a signal fails
    // here and its status is not read as a code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: found damaged, 3: failed, 4: could not join the cgroup";
    const qint64 after = QFileInfo(path).size();
    // Requires the file to fall below half its size: from 1000 bytes, 499 would pass and 500 would
    // not.
    EXPECT_LT(after * 2, before) << before << " -> " << after;
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    EXPECT_EQ(rawSqliteRows(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'tblSchemaError_Object'"),
              QStringList{"1"});
    EXPECT_EQ(rawSqliteRows(path, "SELECT count(*) FROM tblTable"), QStringList{"20000"});
}

TEST(CompactAccessDB, ShrinksARepositoryAfterManyDeletes)
{
    QTemporaryDir folder;
    const QString path = makeGrownRepository(folder);
    const qint64 before = QFileInfo(path).size();
    // The leftover holds plain text at the very name the copy is written to. VACUUM INTO refuses a
    // target that already has content, so the file has to go before the copy can be made.
    QFile leftover(folder.filePath("KavoTemp.dat"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("stale copy from an earlier run");
    leftover.close();

    CompactAccessDB(path, BuildInternalConnectionString(path));

    const qint64 after = QFileInfo(path).size();
    EXPECT_LT(after * 2, before) << before << " -> " << after;
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("KavoTemp.dat")));
}

TEST(CompactAccessDB, CompactsALargeRepositoryHoweverLongTheCopyTakes)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("KavoTool.dat");
    RepositorySchema::createRepository(path);
    fillWithTables(path, 20000);
    {
        ado::Connection connection;
        connection.setCommandTimeout(0);
        connection.open(BuildInternalConnectionString(path));
        connection.execute("DELETE FROM tblColumn WHERE Sequence > 1");
        connection.close();
    }
    const qint64 before = QFileInfo(path).size();
    // Each look at the time is a minute after the one before: a copy under a time limit would stop
    // at its first look and leave the file as it was.
    RacingStatementClock clock;
    {
        // The same copy under the limit of a user's command is stopped at once.
        ado::Connection limited;
        limited.open(BuildInternalConnectionString(path));
        // The control for this test: it shows that the racing clock does stop a statement with a
        // limit. Without it, a clock that had no effect would let the compaction below pass as
        // well.
        try {
            limited.execute("VACUUM INTO '" + folder.filePath("Limited.dat") + "'");
            ADD_FAILURE() << "a copy under the user's limit was not stopped by the racing clock";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), ado::adoErr::TimeoutExpired) << e.description().toStdString();
        }
        limited.close();
        QFile::remove(folder.filePath("Limited.dat"));
    }
    CompactAccessDB(path, BuildInternalConnectionString(path));

    const qint64 after = QFileInfo(path).size();
    EXPECT_LT(after * 2, before) << before << " -> " << after;
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    // One column for each table is left, while the 20000 schema errors, which were not deleted,
    // must all come through the copy.
    EXPECT_EQ(rawSqliteRows(path, "SELECT count(*) FROM tblColumn"), QStringList{"20000"});
    EXPECT_EQ(rawSqliteRows(path, "SELECT count(*) FROM tblSchemaError"), QStringList{"20000"});
}

TEST(CompactAccessDB, LeavesTheRepositoryByteIdenticalWhenCompactionFails)
{
    // A sabotage function prepares the folder and returns the connection string to compact with.
    // It runs after the bytes were read, so it must leave the repository file itself alone.
    struct Case { const char *name; std::function<QString(const QTemporaryDir &, const QString &)> sabotage; };
    const Case cases[] = {
        {"KavoTemp.dat is a folder that cannot be removed",
         [](const QTemporaryDir &folder, const QString &path) {
             // The folder inside keeps KavoTemp.dat from being empty, so neither removing a file
             // nor removing an empty folder clears the name.
             QDir(folder.path()).mkpath("KavoTemp.dat/inside");
             return BuildInternalConnectionString(path);
         }},
        {"connection string names no database",
         [](const QTemporaryDir &, const QString &) { return QString("Provider=SQLite;Data Source="); }},
        {"connection string names another file that is no repository",
         [](const QTemporaryDir &folder, const QString &) {
             // The path still names the real repository while the connection string names
             // other.db, which the test does not create, so the two arguments disagree.
             return BuildInternalConnectionString(folder.filePath("other.db"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = makeGrownRepository(folder);
        const QByteArray before = contents(path);
        const QString connectionString = c.sabotage(folder, path);

        CompactAccessDB(path, connectionString);

        EXPECT_EQ(contents(path), before);
        // Asks for a file rather than for mere existence, because in the first case the folder of
        // that name is still there afterwards.
        EXPECT_FALSE(QFileInfo(folder.filePath("KavoTemp.dat")).isFile());
    }
}

TEST(CompactAccessDB, LeavesTheRepositoryAloneWhileATransactionIsOpen)
{
    QTemporaryDir folder;
    const QString path = makeGrownRepository(folder);
    const QString connectionString = BuildInternalConnectionString(path);
    // Read before the transaction starts and compared after it has ended, so the check covers the
    // refused compaction and the end of the transaction together.
    const QByteArray before = contents(path);
    {
        RepositoryTransaction open(connectionString);
        CompactAccessDB(path, connectionString);
    }
    EXPECT_EQ(contents(path), before);
    RepositorySession::closeAll();
}

TEST(CompactAccessDB, NeverFollowsALinkAtTheTemporaryNamesAndLeavesNoneBehind)
{
    QTemporaryDir folder, elsewhere;
    const QString path = makeGrownRepository(folder);
    // Not created here, so the link to it dangles. If the copy were written through the link, this
    // file would appear.
    const QString outside = elsewhere.filePath("captured.dat");
    const QString keep = elsewhere.filePath("keep.txt");
    QFile keepFile(keep);
    ASSERT_TRUE(keepFile.open(QIODevice::WriteOnly));
    keepFile.write("not ours");
    keepFile.close();
    // A dangling link where the copy is written, a link to a foreign file and a stale journal.
    ASSERT_TRUE(QFile::link(outside, folder.filePath("KavoTemp.dat")));
    ASSERT_TRUE(QFile::link(keep, folder.filePath("KavoTemp.dat-wal")));
    QFile journal(folder.filePath("KavoTemp.dat-journal"));
    ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
    journal.write("stale journal");
    journal.close();

    CompactAccessDB(path, BuildInternalConnectionString(path));

    // Moving the link itself over the repository would leave a symbolic link at its path, with the
    // data in the other folder.
    EXPECT_FALSE(QFileInfo(path).isSymLink()) << "the repository stays a file in its own folder";
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(contents(keep), "not ours");
    // exists() follows links and says false for a dangling one, so isSymLink() is asked as well to
    // notice a link left behind.
    for (const char *name : {"KavoTemp.dat", "KavoTemp.dat-journal", "KavoTemp.dat-wal", "KavoTemp.dat-shm"})
        EXPECT_FALSE(QFileInfo(folder.filePath(name)).exists() || QFileInfo(folder.filePath(name)).isSymLink()) << name;

    // A failed run cleans up its temporary names as well.
    journal.open(QIODevice::WriteOnly);
    journal.write("stale journal");
    journal.close();
    const QByteArray before = contents(path);
    // The mismatched connection string makes this run fail, now on the file the first run
    // compacted, with only the stale journal beside it.
    CompactAccessDB(path, BuildInternalConnectionString(folder.filePath("other.db")));
    EXPECT_EQ(contents(path), before);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("KavoTemp.dat-journal")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("KavoTemp.dat")));
}

TEST(CompactAccessDB, CompactsTheFileALinkNamesAndLeavesAFileWithHardLinksAlone)
{
    // Through a symbolic link the file it names is compacted; the link stays a link.
    QTemporaryDir folder, links;
    const QString path = makeGrownRepository(folder);
    const QString link = links.filePath("KavoTool.dat");
    ASSERT_TRUE(QFile::link(path, link));
    const qint64 before = QFileInfo(path).size();
    CompactAccessDB(link, BuildInternalConnectionString(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Compares the resolved target, so the link must still lead to the original file and not to a
    // copy in its own folder.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(path).canonicalFilePath());
    EXPECT_LT(QFileInfo(path).size() * 2, before);
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    EXPECT_FALSE(QFileInfo::exists(links.filePath("KavoTemp.dat")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("KavoTemp.dat")));

    // Replacing one name of a hard-linked file would split it into two repositories.
    QTemporaryDir other, second;
    const QString grown = makeGrownRepository(other);
    const QString alias = second.filePath("Alias.dat");
    // A hard link works only within one file system; both temporary folders are made under the
    // same temporary location.
    ASSERT_EQ(::link(QFile::encodeName(grown).constData(), QFile::encodeName(alias).constData()), 0);
    const QByteArray content = contents(grown);
    CompactAccessDB(grown, BuildInternalConnectionString(grown));
    EXPECT_EQ(contents(grown), content);
    struct stat a = {}, b = {};
    ASSERT_EQ(::stat(QFile::encodeName(grown).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(alias).constData(), &b), 0);
    // Putting a compacted copy in place under one name would give that name a new inode while the
    // alias kept the old one. Equal inode numbers together with unchanged bytes show that nothing
    // was replaced.
    EXPECT_EQ(a.st_ino, b.st_ino) << "both names still reach one file";
    EXPECT_FALSE(QFileInfo::exists(other.filePath("KavoTemp.dat")));
}
