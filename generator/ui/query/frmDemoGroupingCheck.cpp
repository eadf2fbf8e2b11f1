// The query window's question to the database before the designer writes a statement whose
// grouping a command turned on. MariaDB with ONLY_FULL_GROUP_BY in the session's sql_mode refuses
// some groupings the designer's own reading cannot foresee (an expression with a text in it is
// another item to the server in GROUP BY than in the list): the server is asked with EXPLAIN, which
// checks the grouping without running the statement (a prepare does not check it), in the
// program's own session set to the user's session's sql_mode, so the user's session keeps its
// warnings, counts and transaction. Other databases are not asked: the designer's grouping is what
// they run.
#include "generator/ui/query/frmDemo.h"

#include "delvane/model/dvDelvane.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ResultPlan.h"
#include "platform/com/ComError.h"

QString frmDemo::groupedStatementRefusal(const QString &statement)
{
    dvDelvane *d = designer();
    if (!d || d->Database() != ado::DatabaseKind::MariaDB || statement.trimmed().isEmpty())
        return {};
    ado::Connection &program = programSession();
    if (!program.isOpen())
        return {};
    const QString userMode = m_UserSession.isOpen() ? m_UserSession.identity().sessionSetting : QString();
    try {
        ado::askInSqlMode(program.provider(), userMode, [&](const QString &) {
            ado::Recordset plan;
            plan.open(QStringLiteral("EXPLAIN ") + statement, program, ado::adOpenForwardOnly, ado::adLockReadOnly,
                      ado::adCmdText);
            plan.close();
        });
    } catch (const ComError &error) {
        // The statement's own fault (SQLSTATE class 42: its syntax or its grouping) refuses the
        // grouping; a lost session or a lock waited for is no word on the statement, and the
        // grouping goes ahead as it would without the question.
        if (error.sqlState().startsWith(QLatin1String("42")))
            return error.description();
    }
    return {};
}
