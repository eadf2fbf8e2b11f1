#include "platform/ado/GroupingQuestion.h"

#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ResultPlan.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include <QStringList>

#include <array>
#include <optional>

namespace ado {

namespace {

QString firstValue(ProviderConnection &session, const QString &sql)
{
    const QList<QStringList> rows = askTexts(session, sql, {}, StatementsEnum::adStatementsOne);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

void run(ProviderConnection &session, const QString &sql) { askTexts(session, sql, {}, StatementsEnum::adStatementsOne); }

// Whether the error says the session reads the statement's names otherwise than the one that
// wrote it: a table it does not have (1146) or a column its table of that name lacks (1054).
bool namesUnseen(const ComError &error)
{
    return error.nativeError() == 1146 || error.nativeError() == 1054;
}

// The session's current database set to database while a question is asked, its own put back
// after. A session without a database of its own keeps its own: none can be chosen again.
class DatabaseFor
{
public:
    DatabaseFor(ProviderConnection &session, const QString &database) : m_session(session)
    {
        if (database.isEmpty())
            return;
        const QString own = firstValue(session, QStringLiteral("SELECT DATABASE()"));
        if (own.isEmpty() || own == database)
            return;
        run(session, QStringLiteral("USE ") + session.quoteIdentifier(database));
        m_own = own;
    }
    ~DatabaseFor()
    {
        if (m_own.isEmpty())
            return;
        try {
            run(m_session, QStringLiteral("USE ") + m_session.quoteIdentifier(m_own));
        } catch (const ComError &) {
            // A session that cannot go back to its database is lost; its next use says so.
        }
    }
    DatabaseFor(const DatabaseFor &) = delete;
    DatabaseFor &operator=(const DatabaseFor &) = delete;

private:
    ProviderConnection &m_session;
    QString m_own;
};

} // namespace

bool sqlModeChecksGrouping(const QString &sqlMode)
{
    const QStringList words = sqlMode.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    // ANSI, TRADITIONAL and the like are kept expanded in @@sql_mode; the word itself counts too.
    return words.contains(QLatin1String("ONLY_FULL_GROUP_BY")) || words.contains(QLatin1String("ANSI"));
}

bool isGroupingRefusal(const ComError &error)
{
    // The server's errors about grouping: a listed item not in GROUP BY (1055), a group on what
    // cannot be grouped (1056), totals mixed with single rows without GROUP BY (1140), a total
    // where none may stand (1111) and a non-grouping item in HAVING or ORDER BY (1463).
    static constexpr std::array<long, 5> grouping = {1055, 1056, 1140, 1111, 1463};
    for (const long number : grouping)
        if (error.nativeError() == number)
            return true;
    return false;
}

GroupingAnswer askGrouping(ProviderConnection &program, ProviderConnection *user, const QString &sqlMode,
                           const QString &database, const QString &statement)
{
    GroupingAnswer answer;
    if (statement.trimmed().isEmpty())
        return answer;
    std::optional<ComError> refused;
    try {
        askInSqlMode(program, sqlMode, [&](const QString &) {
            const DatabaseFor in(program, database);
            try {
                run(program, QStringLiteral("EXPLAIN ") + statement);
            } catch (const ComError &error) {
                refused = error;
            }
        });
    } catch (const ComError &) {
        // The session could not be set to ask: no word on the grouping.
        return answer;
    }
    if (refused && namesUnseen(*refused) && user && user != &program) {
        auto *own = dynamic_cast<OdbcConnection *>(user);
        if (!own)
            return answer;
        const OdbcConnection::SessionExplanation asked = own->explainInSession(statement);
        if (!asked.asked) {
            answer.unchecked = asked.notAsked;
            return answer;
        }
        refused = asked.error;
    }
    if (refused && isGroupingRefusal(*refused))
        answer.refusal = refused->description();
    return answer;
}

} // namespace ado
