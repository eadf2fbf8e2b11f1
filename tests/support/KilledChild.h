// Runs a piece of work in a forked child that is killed with SIGKILL just before a chosen change
// SQLite makes to a file on disk, so that a test can stop a save at every point kill -9 could.
#pragma once

#include <QByteArray>

#include <functional>

struct KilledChild
{
    bool killed = false;  // ended by SIGKILL at the chosen change
    int exitCode = -1;    // when it ended by itself: 0 once the work was done, 1 when it threw
    QByteArray reported;  // the bytes the work passed to its report function before it ended
};

// Forks; the child makes SQLite's default file system one that counts the changes made to files
// on disk (a file made, written, shortened or removed) and kills the child just before change
// number killAt (from 1), then runs work. Work reports its progress a byte at a time through the
// function it is given. The caller closes its own SQLite connections first: an open one must
// not be used on both sides of a fork.
KilledChild runKilledAtDiskChange(int killAt, const std::function<void(const std::function<void(char)> &report)> &work);
