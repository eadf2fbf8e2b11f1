// Whether the repository file can take a change. A change needs the file and its folder (where
// the database keeps the change's journal while it is written): a change started on a file that
// cannot be written leaves that journal behind, and until the file can be written again the
// database then refuses to read it too. So a change is refused before it starts.
#pragma once

#include <QString>

#include <functional>

inline const QString RepositoryNotWritableMessage = QStringLiteral("The repository file '%1' cannot be written.");
// That message for the file at path.
QString repositoryNotWritableText(const QString &path);

// Empty text when the repository file at path and its folder can be written; else the message
// that names the file.
QString repositoryNotWritable(const QString &path);

// Raises that message as an error when the repository the connection string opens cannot be
// written. A connection string that names no file raises nothing.
void ensureRepositoryWritable(const QString &connectionString);

// Runs a write on the repository the connection string opens. A write that fails because the
// file turned unwritable while it ran (the flag set or the mount made read-only after the check)
// raises that message too, instead of the database's own words for it; any other failure is
// raised as it is.
void writeRepository(const QString &connectionString, const std::function<void()> &write);
