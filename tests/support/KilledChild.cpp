// A forked child killed at a chosen change to a file on disk. SQLite reaches the disk only through
// its file-system layer (VFS); a thin layer over the default one counts the changes and kills the
// process before the chosen one, so the files hold exactly what the changes before it wrote, as
// after a kill -9 at that moment. The kill point is a count, not a time: the outcome is the same
// on a fast or a slow machine.
#include "tests/support/KilledChild.h"

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>

#include <sys/wait.h>
#include <unistd.h>

namespace {

sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs killingVfs;
int killAtChange = 0;
int changes = 0;

[[noreturn]] void killNow()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause();
}

void beforeChange()
{
    if (++changes == killAtChange)
        killNow();
}

// The file of the real layer lives right after this one, in the memory SQLite gives xOpen.
struct KillingFile
{
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<KillingFile *>(file)->real;
}

int fileClose(sqlite3_file *f)
{
    return realOf(f)->pMethods->xClose(realOf(f));
}
int fileRead(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    beforeChange();
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    beforeChange();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
// A killed process loses nothing the system has accepted from it: flushing to the disk only
// matters when the machine stops, so the child skips it and runs at memory speed.
int fileSync(sqlite3_file *, int)
{
    return SQLITE_OK;
}
int fileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int fileLock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int fileUnlock(sqlite3_file *f, int level)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int fileCheckReservedLock(sqlite3_file *f, int *reserved)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), reserved);
}
int fileControl(sqlite3_file *f, int op, void *argument)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, argument);
}
int fileSectorSize(sqlite3_file *f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int fileDeviceCharacteristics(sqlite3_file *f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int fileShmMap(sqlite3_file *f, int page, int pageSize, int extend, void volatile **mapped)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), page, pageSize, extend, mapped);
}
int fileShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file *f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int fileShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
int fileFetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **pages)
{
    return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, pages);
}
int fileUnfetch(sqlite3_file *f, sqlite3_int64 offset, void *pages)
{
    return realOf(f)->pMethods->xUnfetch(realOf(f), offset, pages);
}

const sqlite3_io_methods killingMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *killing = reinterpret_cast<KillingFile *>(file);
    killing->real = reinterpret_cast<sqlite3_file *>(killing + 1);
    // Making a named file (a rollback journal, say) is a change on disk; a temporary file without
    // a name is gone with the process.
    if (name && (flags & SQLITE_OPEN_CREATE))
        beforeChange();
    const int rc = realVfs->xOpen(realVfs, name, killing->real, flags, outFlags);
    killing->base.pMethods = killing->real->pMethods ? &killingMethods : nullptr;
    return rc;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    beforeChange();
    return realVfs->xDelete(realVfs, name, syncDirectory);
}

void installKillingVfs(int killAt)
{
    realVfs = sqlite3_vfs_find(nullptr);
    killAtChange = killAt;
    changes = 0;
    // Every other member is the real layer's own, which reaches its own state through the
    // pointer it is given and never through the layer it was called on.
    killingVfs = *realVfs;
    killingVfs.pNext = nullptr;
    killingVfs.zName = "kavo-killing";
    killingVfs.szOsFile = int(sizeof(KillingFile)) + realVfs->szOsFile;
    killingVfs.xOpen = vfsOpen;
    killingVfs.xDelete = vfsDelete;
    sqlite3_vfs_register(&killingVfs, 1);
}

} // namespace

KilledChild runKilledAtDiskChange(int killAt, const std::function<void(const std::function<void(char)> &report)> &work)
{
    KilledChild outcome;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return outcome;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        const int writeEnd = pipeEnds[1];
        installKillingVfs(killAt);
        int code = 0;
        try {
            work([writeEnd](char step) {
                if (::write(writeEnd, &step, 1) != 1)
                    ::_exit(2);
            });
        } catch (const std::exception &error) {
            std::fprintf(stderr, "The killed child's work failed: %s\n", error.what());
            code = 1;
        } catch (...) {
            code = 1;
        }
        // Nothing of the parent's (its temporary folders, its test state) is cleaned up here.
        ::_exit(code);
    }
    ::close(pipeEnds[1]);
    if (child < 0) {
        ::close(pipeEnds[0]);
        return outcome;
    }
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got > 0)
            outcome.reported.append(buffer, int(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return outcome;
    }
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}
