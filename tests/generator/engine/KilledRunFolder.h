// What a generation run killed while writing leaves in a folder: its own sub-folder with the
// temporary files of the files it was writing. Made by a writer in a child process that is killed
// with SIGKILL, so that the sub-folder is exactly what a run leaves.
#pragma once

#include "generator/engine/OutputFileWriter.h"

#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The run sub-folders in folder.
inline QSet<QString> runFoldersIn(const QString &folder)
{
    const QStringList names = QDir(folder).entryList({QStringLiteral(".kavogen-run-*")},
                                                     QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    return QSet<QString>(names.cbegin(), names.cend());
}

// Writes the targets (names in folder) in a child that is killed before it commits; returns the
// name of the sub-folder it left, or empty text where the child did not get that far.
inline QString leaveKilledRunFolder(const QString &folder, const QStringList &targets)
{
    const QSet<QString> before = runFoldersIn(folder);
    const pid_t child = ::fork();
    if (child < 0)
        return QString();
    if (child == 0) {
        OutputFileBatch batch(int(targets.size()) + 1);
        for (const QString &target : targets)
            batch.add(QDir(folder).filePath(target), QStringLiteral("partial"), false);
        ::kill(::getpid(), SIGKILL);
        ::_exit(3);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
        return QString();
    const QSet<QString> made = runFoldersIn(folder) - before;
    return made.size() == 1 ? *made.cbegin() : QString();
}
