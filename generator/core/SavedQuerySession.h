// The program's own session on a user's database for checking a saved query's statement as the
// query is stored: opened on first use and kept, so that the checks of a query window's saves
// (each save asks twice) share one connection instead of opening one each. It is closed when a
// query window closes, when another connection string is asked for, and after any failure, so
// that no check meets what an earlier one left; a kept session the server has dropped meanwhile
// is opened again once. A database file (SQLite) costs nothing to open: it is not kept open.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/com/ComError.h"

#include <QString>

#include <memory>
#include <utility>

class SavedQuerySession
{
public:
    SavedQuerySession() = default;
    ~SavedQuerySession();
    SavedQuerySession(const SavedQuerySession &) = delete;
    SavedQuerySession &operator=(const SavedQuerySession &) = delete;
    // A data layer handed on takes its kept session with it.
    SavedQuerySession(SavedQuerySession &&other) noexcept = default;
    SavedQuerySession &operator=(SavedQuerySession &&other);

    // Runs check with the open session of the connection string.
    template <class Check>
    auto run(const QString &connectionString, Check &&check) -> decltype(check(std::declval<ado::Connection &>()))
    {
        const bool reused = isKeptFor(connectionString);
        const FileLetGo letGo{*this};
        try {
            return check(open(connectionString));
        } catch (const ComError &error) {
            const bool lost = reused && wasLost(error);
            close();
            if (!lost)
                throw;
        } catch (...) {
            close();
            throw;
        }
        // The session kept from an earlier check was dropped by the server: the check (which
        // changes nothing) runs once more on a new one.
        try {
            return check(open(connectionString));
        } catch (...) {
            close();
            throw;
        }
    }
    void close();
    // The connection string of the session kept open; empty when none is.
    QString keptFor() const;

private:
    // Closes the session once a check is done where it is a database file's.
    struct FileLetGo
    {
        SavedQuerySession &session;
        ~FileLetGo() { session.closeFile(); }
    };
    void closeFile();
    bool isKeptFor(const QString &connectionString) const;
    bool wasLost(const ComError &error) const;
    ado::Connection &open(const QString &connectionString);

    std::unique_ptr<ado::Connection> m_connection;
    QString m_connectionString;
};
