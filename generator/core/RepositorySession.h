// The open connections to repository files: one per connection string, opened on first use and
// shared by every statement, so that each statement sees what the one before it wrote.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QList>

#include <QSet>
#include <QString>

class RepositorySession
{
public:
    // The shared open connection for the connection string.
    static ado::Connection connection(const QString &connectionString);
    // A connection of its own to the repository, for the program's work that must not run on the
    // shared one (checking a file before it is trusted, creating, upgrading and compacting it).
    // Like the shared one it carries no time limit (that limit is for a user's statements) and
    // keeps its temporary data where the shared one does. The caller closes it.
    static ado::Connection openOwn(const QString &connectionString);
    // A record set on sql, read in full (the repository keeps no cursor open between calls).
    static ado::Recordset open(const QString &connectionString, const QString &sql,
                               ado::CursorTypeEnum cursorType, ado::LockTypeEnum lockType);
    // Runs a statement that returns no rows. Like every change, refused before it starts when the
    // repository file cannot be written.
    static void execute(const QString &connectionString, const QString &sql);
    // Runs a statement with the values bound to its markers ("?") in order, never pasted into its
    // text: the statement is compiled once and run again with other values. Returns the rows it
    // changed.
    static qint64 execute(const QString &connectionString, const QString &sql, const QList<Variant> &values);
    // The rows of a query with the values bound to its markers, read in full; updatable for a
    // one-table query when opened with a lock that allows it.
    static ado::Recordset open(const QString &connectionString, const QString &sql, const QList<Variant> &values,
                               ado::CursorTypeEnum cursorType = ado::adOpenStatic,
                               ado::LockTypeEnum lockType = ado::adLockReadOnly);
    // The repository's SQL reserved words in upper case, read once per open connection: the
    // program never writes them, and name encoding asks for them for every name it renders.
    static const QSet<QString> &reservedWords(const QString &connectionString);
    // Closes every shared connection; needed before a repository file is replaced or removed.
    // Fails with an error while a transaction is open on one of them.
    static void closeAll();
    // Closes the shared connection of one connection string, if open.
    static void close(const QString &connectionString);

    struct Entry; // one shared connection with its transaction depth

private:
    friend class RepositoryTransaction;
    static Entry &entry(const QString &connectionString);
};
