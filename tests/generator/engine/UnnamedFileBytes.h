// Changes bytes of the unnamed temporary files the work under test made in a folder from outside,
// as another process or a failing disk would: such a file has no name, but its descriptor can be
// reached through /proc/self/fd.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <set>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The files this process has open at one moment, by device and inode. A test program inherits
// descriptors from what started it, and one of them may have lost its name since: ctest hands
// every test its own log file, which has no name once another ctest in the same build folder has
// replaced it. Taken before the work starts, it keeps such files out of those the work made.
class OpenFilesBefore
{
public:
    OpenFilesBefore()
    {
        DIR *fds = ::opendir("/proc/self/fd");
        if (!fds)
            return;
        while (const dirent *entry = ::readdir(fds)) {
            struct stat file {};
            if (::fstatat(::dirfd(fds), entry->d_name, &file, 0) == 0)
                m_files.emplace(file.st_dev, file.st_ino);
        }
        ::closedir(fds);
    }
    bool contains(const struct stat &file) const { return m_files.count({file.st_dev, file.st_ino}) != 0; }

private:
    std::set<std::pair<dev_t, ino_t>> m_files;
};

// Calls change with a descriptor open for reading and writing and the size of each regular file
// of this process that has no name, lies on the folder's file system and was not open before;
// returns how many.
inline int changeUnnamedFiles(const QString &folder, const OpenFilesBefore &before,
                              const std::function<void(int fd, qint64 size)> &change)
{
    struct stat where {};
    if (::stat(QFile::encodeName(folder).constData(), &where) != 0)
        return 0;
    int changed = 0;
    DIR *fds = ::opendir("/proc/self/fd");
    if (!fds)
        return 0;
    while (const dirent *entry = ::readdir(fds)) {
        struct stat file {};
        if (::fstatat(::dirfd(fds), entry->d_name, &file, 0) != 0 || !S_ISREG(file.st_mode) || file.st_nlink != 0
            || file.st_dev != where.st_dev || file.st_size == 0 || before.contains(file))
            continue;
        const int fd = ::open(("/proc/self/fd/" + QByteArray(entry->d_name)).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        change(fd, qint64(file.st_size));
        ::close(fd);
        ++changed;
    }
    ::closedir(fds);
    return changed;
}

// Turns over the lowest bit of the byte at offset of the open file.
inline bool flipByte(int fd, qint64 offset)
{
    char byte = 0;
    if (::pread(fd, &byte, 1, offset) != 1)
        return false;
    byte = char(byte ^ 1);
    return ::pwrite(fd, &byte, 1, offset) == 1;
}
