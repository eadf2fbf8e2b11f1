/*
 * Decides by the session's database engine whether questions may be put to the user's own session,
 * and returns the reason against it or an empty string. SQLite is always allowed, and PostgreSQL
 * depends on the transaction's state. For MariaDB the checks run from the session's state to the
 * statement's text to the table itself, and the first that objects gives the reason. That order
 * must stay, because the last check sends a statement to the session.
 */
#include "platform/ado/OwnSessionQuestions.h"

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ResultOrigin.h"
#include "platform/ado/RowWriterTerms.h"
#include "platform/ado/SqlReader.h"
#include "platform/ado/WriteTarget.h"

namespace ado {

QString whyOwnSessionIsNotAsked(ProviderConnection &session, const QString &statement, const SqlReader &reader,
                                const ColumnInfo &place)
{
    // Null where the session is not an OdbcConnection: an open PostgreSQL transaction is then
    // refused, and so is MariaDB altogether.
    auto *odbc = dynamic_cast<OdbcConnection *>(&session);
    switch (writeEngineOf(session)) {
    case WriteEngine::SqliteNative:
    case WriteEngine::SqliteOdbc: return QString();
    case WriteEngine::PostgreSQL:
        // (Asked from aside, by the session's number: nothing runs in the session for it.)
        switch (session.transactionState()) {
        case TransactionState::None: return QString();
        case TransactionState::Open:
            return odbc && odbc->undoesFailedStatementAlone()
                       ? QString()
                       : QStringLiteral("a transaction is open in it, and a question that failed there would end it");
        case TransactionState::Failed:
            return QStringLiteral("its transaction has failed and takes no statement until it is rolled back");
        case TransactionState::Unknown:
            return QStringLiteral("whether a transaction is open in it cannot be told from outside it, and a question "
                                  "that failed inside one would end it");
        }
        break;
    case WriteEngine::MariaDB: {
        if (!odbc)
            break;
        // This comes before temporaryInSession(), whose SHOW CREATE TABLE may run only once the
        // session is known to be in a state that it leaves as it was.
        if (const QString why = odbc->whySessionIsNotAsked(); !why.isEmpty())
            return why;
        const QString &table = place.baseTableName;
        if (!readsTableAlone(statement, reader, table))
            return QStringLiteral("the statement reads more than %1 alone, and the database's plan of it would be asked "
                                  "there with statements that change what FOUND_ROWS() says")
                .arg(table);
        // The name is sent with its database, so the answer does not depend on the session's
        // current one. A temporary table hides a base table of the same name, so the definition
        // shown is that of the table the user's statement reads.
        const std::optional<bool> temporary = odbc->temporaryInSession(
            writtenName(session, place.baseCatalogName) + QLatin1Char('.') + writtenName(session, table));
        // No answer counts as a refusal, and must be ruled out before the value is read.
        if (!temporary)
            return QStringLiteral("the session could not say what %1 is there").arg(table);
        if (!*temporary)
            return QStringLiteral("%1 is no temporary table of it, and its questions about another table would change "
                                  "what FOUND_ROWS() says")
                .arg(table);
        return QString();
    }
    case WriteEngine::Other: break;
    }
    return QStringLiteral("this database's session is not asked");
}

} // namespace ado
