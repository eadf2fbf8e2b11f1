// The query window's question to the database before the designer writes a statement whose
// grouping a command turned on. MariaDB with ONLY_FULL_GROUP_BY in the user's session's sql_mode
// refuses some groupings the designer's own reading cannot foresee (an expression with a text in
// it is another item to the server in GROUP BY than in the list); in other modes, and on other
// databases, the designer's grouping is what the server runs, and nothing is asked. The question
// goes to the program's own session, set to the user's session's sql_mode (as last read from it)
// and current database (as its driver follows it, without a statement), so the user's session
// keeps its warnings, counts, variables and transaction. A statement that reads what only the
// user's session sees (its temporary tables) is asked there, where that changes nothing the user
// can read afterwards; elsewhere the user is told that grouping went on unasked.
#include "generator/ui/query/frmDemo.h"

#include "delvane/model/dvDelvane.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/com/ComError.h"

ado::GroupingAnswer frmDemo::groupedStatementAnswer(const QString &statement)
{
    dvDelvane *d = designer();
    if (!d || d->Database() != ado::DatabaseKind::MariaDB || statement.trimmed().isEmpty())
        return {};
    ado::Connection &program = programSession();
    if (!program.isOpen())
        return {};
    try {
        const bool user = m_UserSession.isOpen();
        ado::Connection &asking = user ? m_UserSession : program;
        const QString mode = asking.identity().sessionSetting;
        if (!ado::sqlModeChecksGrouping(mode))
            return {};
        const QString database = user ? m_UserSession.property(QStringLiteral("Current Catalog")).toString() : QString();
        return ado::askGrouping(program.provider(), user ? &m_UserSession.provider() : nullptr, mode, database, statement);
    } catch (const ComError &) {
        // A session that cannot tell its mode gives no word on the grouping.
        return {};
    }
}
