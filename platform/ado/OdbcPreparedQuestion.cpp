// A question of the program's own asked over and over in its own session (a write plan's catalogue
// question at every record set opened for writing): prepared on the server once, then run again
// with other parameters.
#include "platform/ado/OdbcConnection.h"

#include "platform/ado/OdbcParameters.h"
#include "platform/ado/OdbcSession.h"
#include "platform/ado/OdbcText.h"
#include "platform/ado/WriteTarget.h"

namespace ado {

QList<QStringList> OdbcConnection::askKept(const QString &sql, const QList<Parameter> &parameters)
{
    if (!m_programsOwn)
        return askTexts(*this, sql, parameters, StatementsEnum::adStatementsOne);
    auto kept = m_kept.find(sql);
    if (kept == m_kept.end()) {
        OdbcHandle prepared = m_session->newStatement();
        // Under the session's time limit, as every statement it runs.
        prepared.check(m_session->execute(
            prepared, [&] { return SQLPrepareW(prepared.get(), const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS); }));
        kept = m_kept.emplace(sql, std::move(prepared)).first;
    }
    const OdbcHandle &statement = kept->second;
    try {
        SQLFreeStmt(statement.get(), SQL_CLOSE);
        SQLFreeStmt(statement.get(), SQL_RESET_PARAMS);
        OdbcParameters bound;
        bound.bind(statement, parameters, m_session->writesNarrowOutputs());
        statement.check(m_session->execute(statement, [&] { return SQLExecute(statement.get()); }));
        SQLSMALLINT columns = 0;
        statement.check(SQLNumResultCols(statement.get(), &columns));
        OdbcTextReader reader(odbcTextForm(*m_session));
        QList<QStringList> rows;
        SQLRETURN fetched = SQL_NO_DATA;
        while (SQL_SUCCEEDED(fetched = SQLFetch(statement.get()))) {
            QStringList row;
            for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(columns); ++c)
                row << reader.read(statement, c).value_or(QString());
            rows << row;
        }
        if (fetched != SQL_NO_DATA)
            statement.check(fetched);
        SQLFreeStmt(statement.get(), SQL_CLOSE);
        return rows;
    } catch (const ComError &) {
        // A session that failed the question prepares it anew next time.
        m_kept.erase(kept);
        throw;
    }
}

} // namespace ado
