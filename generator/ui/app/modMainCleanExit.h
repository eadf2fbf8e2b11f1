// Whether the repository file is exactly as this user's last clean exit left it. Start-up reads
// such a file with SQLite's quick check; any other file (after a crash, a copy, a change by another
// program) gets the full check, which also compares every index with its table and takes seconds
// on a large repository.
#pragma once

#include <QString>

// The settings key that holds the file's mark of the last clean exit.
inline const QString RepositoryLeftCleanlyKey = QStringLiteral("RepositoryLeftCleanly");

// True when the file at path carries the mark the last clean exit recorded for it.
bool RepositoryLeftCleanly(const QString &path);

// Drops the mark: called before the repository is first written, so a run that does not end
// cleanly leaves none behind.
void ForgetRepositoryLeftCleanly();

// Records the mark of the file at path as it is now: called once its last connection is closed.
void RecordRepositoryLeftCleanly(const QString &path);
