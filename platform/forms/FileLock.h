// A lock on a file itself rather than on a name beside it, so that every path reaching the file
// (a symbolic link, a hard link, another spelling of the folder) meets the same lock.
#pragma once

#include <QString>

class FileLock
{
public:
    enum class Result {
        Locked,       // this object holds the lock now
        HeldElsewhere, // another holder has it
        Unavailable,  // the file cannot be locked at all (see error())
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock of the file at path without waiting, letting go of one held before. The
    // lock belongs to this open file: it ends with unlock(), with the object or with the
    // process, also when the process crashes, and it never blocks readers or writers of the file.
    Result lock(const QString &path);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    // The file the last lock() reached, with every link resolved; empty when it reached none.
    QString lockedFile() const { return m_file; }
    // Why the last lock() gave Unavailable.
    QString error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_file;
    QString m_error;
};
