// The lock on a file itself: every path to the file meets it, it ends with its holder, and what
// is no regular file cannot be locked.
#include "platform/forms/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Two tests on real files in a temporary folder show that a lock belongs to the file and to the
// FileLock object that took it. A lock call answers Locked, HeldElsewhere or Unavailable, and a
// holder lets go through unlock or by locking another file. The second test goes through the kinds
// of path that must be answered Unavailable.
TEST(FileLock, EveryPathToTheFileMeetsTheLockAndItEndsWithItsHolder)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Repository.dat");
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.write("content");
    made.close();
    ASSERT_TRUE(QFile::link(file, dir.filePath("symlink")));
    // A hard link is a second name for the same file and has a canonical path of its own, so
    // comparing paths would not find the lock through it.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("hardlink")).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));

    FileLock first;
    ASSERT_EQ(first.lock(file), FileLock::Result::Locked);
    EXPECT_TRUE(first.isLocked());
    // The canonical path is expected because the temporary folder may itself be reached through a
    // symbolic link.
    EXPECT_EQ(first.lockedFile(), QFileInfo(file).canonicalFilePath());
    for (const QString &path : {file, dir.filePath("symlink"), dir.filePath("hardlink"), dir.filePath("sub/../Repository.dat")}) {
        SCOPED_TRACE(path.toStdString());
        FileLock second;
        // Both objects live in one process, so a lock that belonged to the process as a whole
        // would wrongly let this one in.
        EXPECT_EQ(second.lock(path), FileLock::Result::HeldElsewhere);
        EXPECT_FALSE(second.isLocked());
    }
    // The lock keeps no one from reading or writing the file.
    QFile other(dir.filePath("hardlink"));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite | QIODevice::Append));
    EXPECT_EQ(other.write("more"), 4);
    other.close();

    first.unlock();
    FileLock second;
    EXPECT_EQ(second.lock(dir.filePath("symlink")), FileLock::Result::Locked);
    EXPECT_EQ(second.lockedFile(), QFileInfo(file).canonicalFilePath());
    {
        FileLock third;
        EXPECT_EQ(third.lock(file), FileLock::Result::HeldElsewhere);
    }
    // Taking another file lets go of the first.
    const QString otherFile = dir.filePath("Other.dat");
    // The temporary object creates the empty file and closes it again at the end of the statement;
    // a missing file could not be locked.
    QFile(otherFile).open(QIODevice::WriteOnly);
    EXPECT_EQ(second.lock(otherFile), FileLock::Result::Locked);
    // This succeeds only because second gave up the file when it took the other one. It also shows
    // that an object can lock again after unlock.
    EXPECT_EQ(first.lock(file), FileLock::Result::Locked);
}

TEST(FileLock, WhatIsNoRegularFileCannotBeLocked)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    ASSERT_TRUE(QFile::link(dir.filePath("folder"), dir.filePath("link to folder")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    // Opening a pipe for reading normally waits until someone opens it for writing, so this row
    // also requires that lock returns at all.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
    for (const char *name : {"folder", "link to folder", "dangling", "missing", "pipe"}) {
        SCOPED_TRACE(name);
        FileLock lock;
        EXPECT_EQ(lock.lock(dir.filePath(name)), FileLock::Result::Unavailable);
        EXPECT_FALSE(lock.isLocked());
        EXPECT_FALSE(lock.error().isEmpty());
    }
}
