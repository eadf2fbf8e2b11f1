// Compaction of the repository file when the program exits.
#pragma once

#include <QString>

inline const QString CompactionFileName = QStringLiteral("KavoTemp.dat");

// Writes a compacted copy of the repository file at path (opened with connectionString) to
// KavoTemp.dat in the file's own folder, then puts it in the file's place in one step; a path
// through a symbolic link compacts the file it names, and a file with further hard links is left
// uncompacted. Whatever
// is at KavoTemp.dat and its journal names is removed first (a link there, never its target) and
// again after a failure; nothing there is reused. Reports nothing: when any step fails the
// repository file stays exactly as it was.
void CompactAccessDB(const QString &path, const QString &connectionString);
