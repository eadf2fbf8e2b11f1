// A file of the user's work is written whole or not at all: a disk without room for every byte
// leaves the file as it was and says so in the disk's own words; nothing is left beside it.
#include "platform/forms/WholeFile.h"

#include "tests/support/FileSystemFaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What a failed write raised: its number and description; {0, ""} when it did not fail.
std::pair<long, QString> failureOf(const QString &path, const QByteArray &bytes)
{
    try {
        writeWholeFile(path, bytes, QStringLiteral("Test"));
    } catch (const ComError &e) {
        return {e.number(), e.description()};
    }
    return {0, QString()};
}

const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

} // namespace

TEST(WholeFile, ADiskWithoutRoomForEveryByteLeavesTheFileAsItWasAndSaysWhy)
{
    // 7,154 bytes: more than one 4 KB page, less than two.
    const QByteArray longer(7154, 'n');
    struct Case
    {
        const char *size;
        bool full;
        bool oldFile;
        bool fits; // whether every byte has room
    };
    const Case cases[] = {
        {"4k", false, false, false}, // the write is taken in part: 4,096 bytes, then nothing
        {"4k", false, true, false},
        {"8k", false, true, false},  // the old file holds one of the two pages
        {"8k", false, false, true},
        {"256k", true, true, false}, // no byte free
    };
    int mounted = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.size) + (c.full ? " full" : "") + (c.oldFile ? " over a saved file" : ""));
        QTemporaryDir folder;
        const SmallFileSystem disk(folder.path(), c.size);
        if (!disk.mounted())
            continue;
        ++mounted;
        const QString path = folder.filePath(QStringLiteral("Orders.dvq"));
        const QByteArray old("Version=1.0.0\r\nBegin SQLData\r\n    SQLStatement=SELECT 1\r\nEnd SQLData\r\n");
        if (c.oldFile)
            writeFile(path, old);
        if (c.full)
            disk.fill();
        const auto [number, description] = failureOf(path, longer);
        if (c.fits) {
            EXPECT_EQ(number, 0) << description.toStdString();
            EXPECT_EQ(contentOf(path), longer);
        } else {
            EXPECT_EQ(number, 61);
            EXPECT_TRUE(description.contains(noSpace)) << description.toStdString();
            EXPECT_TRUE(description.contains(QDir::toNativeSeparators(path))) << description.toStdString();
            EXPECT_EQ(contentOf(path), c.oldFile ? old : QByteArray("<missing>"));
        }
        // Nothing of the attempt stays beside the file.
        QStringList left = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeAll(QStringLiteral("filler"));
        EXPECT_EQ(left, (c.oldFile || c.fits) ? QStringList{QStringLiteral("Orders.dvq")} : QStringList());
    }
    if (mounted == 0)
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
}

TEST(WholeFile, AReplacedFileKeepsItsPermissionsAndLinksKeepPointingWhereTheyDid)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Query.dvq"));
    writeFile(path, "old");
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    writeWholeFile(path, "new text", QStringLiteral("Test"));
    EXPECT_EQ(contentOf(path), "new text");
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // A new file gets the permissions asked for.
    const QString fresh = folder.filePath(QStringLiteral("Private.dvq"));
    writeWholeFile(fresh, "private", QStringLiteral("Test"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(QFile::permissions(fresh) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner);

    // Through a link the file it names is written; the link stays a link.
    const QString link = folder.filePath(QStringLiteral("Link.dvq"));
    ASSERT_TRUE(QFile::link(path, link));
    writeWholeFile(link, "through the link", QStringLiteral("Test"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(path), "through the link");

    // A folder at the path is refused and stays.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Folder.dvq")));
    const auto [number, description] = failureOf(folder.filePath(QStringLiteral("Folder.dvq")), "text");
    EXPECT_EQ(number, 75);
    EXPECT_TRUE(description.contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << description.toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Folder.dvq"))).isDir());
}
