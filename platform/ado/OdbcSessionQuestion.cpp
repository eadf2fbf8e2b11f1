// A statement explained in the user's own MariaDB session, for what only that session sees (its
// temporary tables). Whatever the session tells afterwards of the statements the user ran must
// be as before. On the server an EXPLAIN keeps FOUND_ROWS(), LAST_INSERT_ID(), the variables, the
// sql_mode and the current database, but it sets ROW_COUNT() to -1, clears the warnings and
// errors left to read (or leaves its own error there), and with autocommit off begins a
// transaction. So it is asked only where none of that shows: no transaction open and none begun
// by it, the last statement a query (ROW_COUNT() already -1), nothing left to read in SHOW
// WARNINGS (which, after a query, changes nothing either). An error the EXPLAIN leaves is taken
// out of the session's diagnostics by a statement prepared over a table (never run), which
// clears them and keeps the rest.
#include "platform/ado/OdbcConnection.h"

#include "platform/ado/OdbcSession.h"
#include "platform/ado/OdbcText.h"

namespace ado {

namespace {

// Whether the session's SHOW WARNINGS lists anything; nullopt where it could not be asked.
std::optional<bool> warningsPending(const OdbcSession &session)
{
    const OdbcHandle statement = session.newStatement();
    if (!SQL_SUCCEEDED(session.executeText(statement, QStringLiteral("SHOW WARNINGS"))))
        return std::nullopt;
    const SQLRETURN rc = SQLFetch(statement.get());
    if (rc == SQL_NO_DATA)
        return false;
    return SQL_SUCCEEDED(rc) ? std::optional<bool>(true) : std::nullopt;
}

// Empties the session's diagnostics: a prepared statement that reads a table clears them.
void clearDiagnostics(const OdbcSession &session)
{
    const OdbcHandle statement = session.newStatement();
    SQLPrepareW(statement.get(), const_cast<SQLWCHAR *>(odbcText(QStringLiteral("SELECT 1 FROM information_schema.ENGINES"))),
                SQL_NTS);
}

} // namespace

QString OdbcConnection::whySessionIsNotAsked()
{
    if (!m_session->isMysqlFamily())
        return QStringLiteral("the session is not a MariaDB session");
    if (stateWithoutAsking() != TransactionState::None)
        return QStringLiteral("a transaction is or may be open in the session (or autocommit is off), and the "
                              "question would take part in it");
    if (!m_session->sessionSettingKnown())
        return QStringLiteral("the session's sql_mode is not known without asking the session");
    if (!m_lastRunReturnedResult)
        return QStringLiteral("the session's last statement was not a query, and the question would change what "
                              "ROW_COUNT() says of it");
    try {
        if (warningsPending(*m_session).value_or(true))
            return QStringLiteral("warnings or errors of the session's last statement are still to be read (SHOW "
                                  "WARNINGS), and the question would clear them");
    } catch (const ComError &error) {
        return error.description();
    }
    return QString();
}

OdbcConnection::SessionExplanation OdbcConnection::explainInSession(const QString &statement)
{
    SessionExplanation out;
    out.notAsked = whySessionIsNotAsked();
    if (!out.notAsked.isEmpty())
        return out;
    try {
        // One statement, read as the session reads it; a text of several is refused unsent.
        const QString sent = readStatement(QStringLiteral("EXPLAIN ") + statement, StatementsEnum::adStatementsOne).first;
        out.asked = true;
        const OdbcHandle explained = m_session->newStatement();
        const SQLRETURN rc = m_session->executeText(explained, sent);
        if (SQL_SUCCEEDED(rc)) {
            while (SQL_SUCCEEDED(SQLFetch(explained.get()))) {
            }
            return out;
        }
        explained.check(rc);
    } catch (const ComError &error) {
        if (!out.asked) {
            out.notAsked = error.description();
            return out;
        }
        out.error = error;
    }
    clearDiagnostics(*m_session);
    return out;
}

std::optional<bool> OdbcConnection::temporaryInSession(const QString &table)
{
    try {
        const OdbcHandle created = m_session->newStatement();
        if (SQL_SUCCEEDED(m_session->executeText(created, QStringLiteral("SHOW CREATE TABLE ") + table))) {
            std::optional<bool> temporary;
            if (SQL_SUCCEEDED(SQLFetch(created.get())))
                if (const std::optional<QString> definition = OdbcTextReader(odbcTextForm(*m_session)).read(created, 2))
                    temporary = definition->startsWith(QLatin1String("CREATE TEMPORARY TABLE"), Qt::CaseInsensitive);
            while (SQL_SUCCEEDED(SQLFetch(created.get()))) {
            }
            return temporary;
        }
    } catch (const ComError &) {
        // Cleared below, as a refused question's error is.
    }
    clearDiagnostics(*m_session);
    return std::nullopt;
}

} // namespace ado
