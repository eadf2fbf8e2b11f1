#include "generator/engine/OutputFileWriter.h"

#include "platform/com/ComError.h"
#include "tests/generator/engine/PrivateTrash.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
QByteArray contents(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(OutputFileWriter, WritesTheTextWithAFinalLineEndAndReplacesInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.asp"));
    writeOutputFile(path, QStringLiteral("first"), false);
    EXPECT_EQ(contents(path), QByteArray("first\r\n"));
    writeOutputFile(path, QStringLiteral("second é"), false);
    EXPECT_EQ(contents(path), QByteArray("second \xc3\xa9\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("page.asp")}));
}

TEST(OutputFileWriter, RecyclingMovesTheOldFileToTheTrashBeforeTheNewOneTakesItsPlace)
{
    PrivateTrash trash;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.asp"));
    writeOutputFile(path, QStringLiteral("old"), false);
    writeOutputFile(path, QStringLiteral("new"), true);
    EXPECT_EQ(contents(path), QByteArray("new\r\n"));
    const QStringList trashed = trash.trashedFiles();
    ASSERT_EQ(trashed.size(), 1);
    EXPECT_EQ(contents(trashed.first()), QByteArray("old\r\n"));
}

TEST(OutputFileWriter, AFailedWriteKeepsTheOldFileAndReportsThePath)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/page.asp"));
    try {
        writeOutputFile(path, QStringLiteral("text"), true);
        FAIL();
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_TRUE(e.description().contains(path));
    }
    // A folder that cannot take the temporary file leaves the existing file untouched (the
    // superuser writes anywhere, so this half needs an ordinary account).
    if (geteuid() == 0)
        return;
    const QString kept = dir.filePath(QStringLiteral("kept.asp"));
    writeOutputFile(kept, QStringLiteral("old"), false);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(writeOutputFile(kept, QStringLiteral("new"), true), ComError);
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(contents(kept), QByteArray("old\r\n"));
}

// A batch replaces nothing before every file of it is written and synced: a failure, or a batch
// dropped uncommitted, leaves each old file as it was and no temporary file behind.
TEST(OutputFileWriter, ABatchReplacesItsOldFilesOnlyWhenEveryFileIsWritten)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.asp"));
    const QString second = dir.filePath(QStringLiteral("b.asp"));
    writeOutputFile(first, QStringLiteral("old a"), false);
    writeOutputFile(second, QStringLiteral("old b"), false);
    const auto files = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
    {
        OutputFileBatch batch;
        batch.add(first, QStringLiteral("new a"), false);
        EXPECT_THROW(batch.add(dir.filePath(QStringLiteral("missing/c.asp")), QStringLiteral("c"), false), ComError);
    }
    {
        OutputFileBatch batch;
        batch.add(first, QStringLiteral("new a"), false);
        batch.add(second, QStringLiteral("new b"), false);
        EXPECT_EQ(contents(first), QByteArray("old a\r\n"));
    }
    EXPECT_EQ(contents(first), QByteArray("old a\r\n"));
    EXPECT_EQ(contents(second), QByteArray("old b\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("a.asp"), QStringLiteral("b.asp")}));

    // A full batch moves its files into place; the next one starts empty.
    OutputFileBatch batch(2);
    batch.add(first, QStringLiteral("new a"), false);
    batch.add(second, QStringLiteral("new b"), false);
    EXPECT_EQ(contents(first), QByteArray("new a\r\n"));
    EXPECT_EQ(contents(second), QByteArray("new b\r\n"));
    batch.add(first, QStringLiteral("newer a"), false);
    batch.commit();
    EXPECT_EQ(contents(first), QByteArray("newer a\r\n"));
    EXPECT_EQ(files(), QStringList({QStringLiteral("a.asp"), QStringLiteral("b.asp")}));
}

TEST(OutputFileWriter, TheTemporaryFilesOfAStoppedRunAreRemovedAndNothingElse)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    struct Case { const char *name; bool removed; };
    const Case cases[] = {
        {"page.asp.kavo-Ab12Cd", true},
        {".hidden.kavo-000000", true},
        {"notes.kavo-zzzzzz", true},
        {"page.asp.kavo-Ab12C", false},   // five characters
        {"page.asp.kavo-Ab12Cd7", false}, // seven
        {"page.asp.kavo-Ab_2Cd", false},  // not a letter or digit
        {".kavo-Ab12Cd", false},          // no name before the suffix
        {"page.asp.KAVO-Ab12Cd", false},
        {"page.asp", false},
    };
    for (const Case &c : cases) {
        QFile file(folder.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    ASSERT_TRUE(folder.mkdir(QStringLiteral("sub.kavo-abcdef")));
    const QString target = folder.filePath(QStringLiteral("target.txt"));
    QFile(target).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(target, folder.filePath(QStringLiteral("link.kavo-abcdef"))));

    removeLeftTemporaryFiles(dir.path());
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(folder.filePath(QString::fromUtf8(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("sub.kavo-abcdef"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("link.kavo-abcdef"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));

    // The writer's own temporary file has that form: one left by a batch that never committed
    // (as a killed run leaves it) goes too.
    OutputFileBatch batch;
    batch.add(folder.filePath(QStringLiteral("new.asp")), QStringLiteral("text"), false);
    ASSERT_EQ(folder.entryList({QStringLiteral("new.asp.kavo-*")}, QDir::Files).size(), 1);
    removeLeftTemporaryFiles(dir.path());
    EXPECT_TRUE(folder.entryList({QStringLiteral("new.asp.kavo-*")}, QDir::Files).isEmpty());

    // A folder that does not exist has nothing to remove.
    removeLeftTemporaryFiles(folder.filePath(QStringLiteral("missing")));
}
