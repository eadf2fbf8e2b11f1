// A session of the program's own beside a user's MariaDB session, for the questions a record set's
// write plan asks as its rows are read: asked in the user's session they would change what that
// session then says of the user's statement (FOUND_ROWS(), SHOW WARNINGS) and cost a round trip
// each there. Sessions are kept open between uses, one per connection string at a time, so that
// a generated page that opens a connection for each request does not connect twice.
#pragma once

#include "platform/ado/Connection.h"

#include <optional>

namespace ado {

class AsideSession
{
public:
    // Takes an idle session on the user's connection from those kept, or opens one; none (see
    // isOpen) where the user's connection is not to a MariaDB server or none could be opened.
    explicit AsideSession(const Connection &user);
    // Gives the session back to be used again, unless discarded.
    ~AsideSession();
    AsideSession(const AsideSession &) = delete;
    AsideSession &operator=(const AsideSession &) = delete;

    bool isOpen() const { return m_session.has_value(); }
    Connection &connection() { return *m_session; }
    // The session failed a question (the server went away): it is closed, never used again.
    void discard();
    // Makes the user's session's current database (after the user's USE) this session's too, so
    // that the unqualified names of the user's statement name the same tables here. Told by the
    // driver without a statement; one USE where the two differ.
    void followDatabaseOf(const Connection &user);

private:
    QString m_key;
    std::optional<Connection> m_session;
};

} // namespace ado
