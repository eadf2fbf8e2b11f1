#include "platform/ado/GroupingQuestion.h"

#include "platform/ado/ResultPlan.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include <QStringList>

#include <array>

namespace ado {

namespace {

QString firstValue(ProviderConnection &session, const QString &sql)
{
    const QList<QStringList> rows = askTexts(session, sql, {}, StatementsEnum::adStatementsOne);
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

void run(ProviderConnection &session, const QString &sql) { askTexts(session, sql, {}, StatementsEnum::adStatementsOne); }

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

QString groupingRefusal(ProviderConnection &session, const QString &sqlMode, const QString &database, const QString &statement)
{
    if (statement.trimmed().isEmpty())
        return {};
    QString words;
    try {
        askInSqlMode(session, sqlMode, [&](const QString &) {
            const DatabaseFor in(session, database);
            try {
                run(session, QStringLiteral("EXPLAIN ") + statement);
            } catch (const ComError &error) {
                if (isGroupingRefusal(error))
                    words = error.description();
            }
        });
    } catch (const ComError &) {
        // The session could not be set to ask: no word on the grouping.
    }
    return words;
}

} // namespace ado
