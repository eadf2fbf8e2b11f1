// The query window's question to the database before the designer writes a statement whose
// grouping a command turned on. MariaDB with ONLY_FULL_GROUP_BY in the user's session's sql_mode
// refuses some groupings the designer's own reading cannot foresee (an expression with a text in
// it is another item to the server in GROUP BY than in the list); in other modes, and on other
// databases, the designer's grouping is what the server runs, and nothing is asked. The question
// goes to the program's own session, set to the user's session's sql_mode (as last read from it)
// and current database (as its driver follows it, without a statement), so the user's session
// keeps its warnings, counts, variables and transaction. A table the program's session
// cannot see (a temporary table of the user's session) gives no answer about grouping, and the
// grouping goes ahead as it would without the question.
#include "generator/ui/query/frmDemo.h"

#include "delvane/model/dvDelvane.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/GroupingQuestion.h"
#include "platform/com/ComError.h"

QString frmDemo::groupedStatementRefusal(const QString &statement)
{
    dvDelvane *d = designer();
    if (!d || d->Database() != ado::DatabaseKind::MariaDB || statement.trimmed().isEmpty())
        return {};
    ado::Connection &program = programSession();
    if (!program.isOpen())
        return {};
    try {
        ado::Connection &asking = m_UserSession.isOpen() ? m_UserSession : program;
        const QString mode = asking.identity().sessionSetting;
        if (!ado::sqlModeChecksGrouping(mode))
            return {};
        const QString database = m_UserSession.isOpen() ? m_UserSession.property(QStringLiteral("Current Catalog")).toString() : QString();
        return ado::groupingRefusal(program.provider(), mode, database, statement);
    } catch (const ComError &) {
        // A session that cannot tell its mode gives no word on the grouping.
        return {};
    }
}
