// Compacting the repository on exit: a repository shrinks after many deletes; a leftover
// KavoTemp.dat is thrown away; whenever compaction fails the repository is byte-identical.
#include "generator/ui/app/modMainCompact.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/ui/app/modMain.h"
#include "platform/ado/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A repository that grew by many rows that were deleted again.
QString makeGrownRepository(const QTemporaryDir &folder)
{
    const QString path = folder.filePath("KavoTool.dat");
    RepositorySchema::createRepository(path);
    ado::Connection connection;
    connection.open(BuildInternalConnectionString(path));
    connection.beginTrans();
    for (int i = 0; i < 3000; ++i)
        connection.execute(QString("INSERT INTO tblSchemaError (ProjectName, ErrorDescription) VALUES ('Scratch', '%1')")
                               .arg(QString(400, QChar('a' + i % 26))));
    connection.commitTrans();
    connection.execute("DELETE FROM tblSchemaError");
    connection.close();
    return path;
}

} // namespace

TEST(CompactAccessDB, ShrinksARepositoryAfterManyDeletes)
{
    QTemporaryDir folder;
    const QString path = makeGrownRepository(folder);
    const qint64 before = QFileInfo(path).size();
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

TEST(CompactAccessDB, LeavesTheRepositoryByteIdenticalWhenCompactionFails)
{
    struct Case { const char *name; std::function<QString(const QTemporaryDir &, const QString &)> sabotage; };
    const Case cases[] = {
        {"KavoTemp.dat is a folder that cannot be removed",
         [](const QTemporaryDir &folder, const QString &path) {
             QDir(folder.path()).mkpath("KavoTemp.dat/inside");
             return BuildInternalConnectionString(path);
         }},
        {"connection string names no database",
         [](const QTemporaryDir &, const QString &) { return QString("Provider=SQLite;Data Source="); }},
        {"connection string names another file that is no repository",
         [](const QTemporaryDir &folder, const QString &) {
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
        EXPECT_FALSE(QFileInfo(folder.filePath("KavoTemp.dat")).isFile());
    }
}

TEST(CompactAccessDB, LeavesTheRepositoryAloneWhileATransactionIsOpen)
{
    QTemporaryDir folder;
    const QString path = makeGrownRepository(folder);
    const QString connectionString = BuildInternalConnectionString(path);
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

    EXPECT_FALSE(QFileInfo(path).isSymLink()) << "the repository stays a file in its own folder";
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(contents(keep), "not ours");
    for (const char *name : {"KavoTemp.dat", "KavoTemp.dat-journal", "KavoTemp.dat-wal", "KavoTemp.dat-shm"})
        EXPECT_FALSE(QFileInfo(folder.filePath(name)).exists() || QFileInfo(folder.filePath(name)).isSymLink()) << name;

    // A failed run cleans up its temporary names as well.
    journal.open(QIODevice::WriteOnly);
    journal.write("stale journal");
    journal.close();
    const QByteArray before = contents(path);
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
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), QFileInfo(path).canonicalFilePath());
    EXPECT_LT(QFileInfo(path).size() * 2, before);
    EXPECT_TRUE(RepositorySchema::isRepository(path));
    EXPECT_FALSE(QFileInfo::exists(links.filePath("KavoTemp.dat")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("KavoTemp.dat")));

    // Replacing one name of a hard-linked file would split it into two repositories.
    QTemporaryDir other, second;
    const QString grown = makeGrownRepository(other);
    const QString alias = second.filePath("Alias.dat");
    ASSERT_EQ(::link(QFile::encodeName(grown).constData(), QFile::encodeName(alias).constData()), 0);
    const QByteArray content = contents(grown);
    CompactAccessDB(grown, BuildInternalConnectionString(grown));
    EXPECT_EQ(contents(grown), content);
    struct stat a = {}, b = {};
    ASSERT_EQ(::stat(QFile::encodeName(grown).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(alias).constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino) << "both names still reach one file";
    EXPECT_FALSE(QFileInfo::exists(other.filePath("KavoTemp.dat")));
}
