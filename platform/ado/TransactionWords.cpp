// The words of a statement that decide what it may do to the session's transaction.
#include "platform/ado/TransactionWords.h"

#include <QStringList>

namespace ado {

// Whether the statement begins, ends or marks a place in a transaction, or sets how transactions
// run (autocommit, the transaction's characteristics).
bool controlsTransaction(const StatementWords &words)
{
    static const QStringList kinds{QStringLiteral("BEGIN"),   QStringLiteral("START"),   QStringLiteral("COMMIT"),
                                   QStringLiteral("END"),     QStringLiteral("ROLLBACK"), QStringLiteral("ABORT"),
                                   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"), QStringLiteral("XA"),
                                   QStringLiteral("PREPARE"), QStringLiteral("LOCK"),    QStringLiteral("UNLOCK")};
    const QString kind = words.kind();
    if (kinds.contains(kind))
        return true;
    if (kind != QLatin1String("SET"))
        return false;
    // A setting named however it is written (autocommit, @@autocommit, `autocommit`).
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words.nameAt(i);
        if (word == QLatin1String("TRANSACTION") || word == QLatin1String("CHARACTERISTICS")
            || word.endsWith(QLatin1String("AUTOCOMMIT")))
            return true;
    }
    return false;
}

// Whether the statement begins or ends a transaction or marks a place in one, as the session's one
// reading of it says (comments around it do not count), with no quoted part that the server might
// read otherwise: PostgreSQL's driver follows the session's transaction only through statements
// sent to it as simple queries; a prepared BEGIN leaves it committing the user's transaction after
// the next statement.
bool isPlainTransactionControl(const StatementWords &words)
{
    static const QStringList kinds{QStringLiteral("BEGIN"), QStringLiteral("START"),     QStringLiteral("COMMIT"),
                                   QStringLiteral("END"),   QStringLiteral("ROLLBACK"),  QStringLiteral("ABORT"),
                                   QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")};
    if (!kinds.contains(words.kind()))
        return false;
    for (qsizetype i = 0; i < words.size(); ++i)
        if (words.at(i) == QLatin1String("'"))
            return false;
    return true;
}

// Whether the statement can neither begin nor end a transaction where each statement commits
// itself: a query, a change of rows (a function or trigger it runs can do neither), a look at the
// catalog or at a plan. Any other kind may (BEGIN, COMMIT … AND CHAIN, SET autocommit, a procedure,
// a compound statement, MariaDB's DDL ending the transaction). A SET of anything but the
// transaction or autocommit does neither (MariaDB's SET STATEMENT … FOR runs a statement of any kind).
bool leavesTransactionAsItWas(const StatementWords &words)
{
    if (isQueryOrRowChange(words))
        return true;
    return words.kind() == QLatin1String("SET") && words.at(words.afterBrackets(0) + 1) != QLatin1String("STATEMENT")
        && !controlsTransaction(words);
}

bool isQueryOrRowChange(const StatementWords &words)
{
    static const QStringList kinds{QStringLiteral("SELECT"), QStringLiteral("INSERT"),  QStringLiteral("UPDATE"),
                                   QStringLiteral("DELETE"), QStringLiteral("REPLACE"), QStringLiteral("MERGE"),
                                   QStringLiteral("WITH"),   QStringLiteral("VALUES"),  QStringLiteral("TABLE"),
                                   QStringLiteral("SHOW"),   QStringLiteral("DESCRIBE"), QStringLiteral("DESC"),
                                   QStringLiteral("EXPLAIN")};
    return kinds.contains(words.kind());
}

bool setsUserVariables(const StatementWords &words)
{
    const qsizetype first = words.afterBrackets(0);
    return words.at(first) == QLatin1String("SET") && words.at(first + 1) == QLatin1String("@")
        && words.at(first + 2) != QLatin1String("@") && !controlsTransaction(words);
}

// Whether the statement, once it ran without error, leaves a transaction open whatever the session
// held before: START TRANSACTION, and on PostgreSQL BEGIN (MariaDB reads BEGIN as a block in some
// modes).
bool opensTransaction(const StatementWords &words, bool postgres)
{
    const qsizetype first = words.afterBrackets(0);
    const QString kind = words.at(first);
    if (kind == QLatin1String("START"))
        return words.at(first + 1) == QLatin1String("TRANSACTION");
    return postgres && kind == QLatin1String("BEGIN");
}

// Whether the statement ends the session's transaction, or may (ROLLBACK TO a savepoint does not).
bool endsTransaction(const StatementWords &words)
{
    static const QStringList kinds{QStringLiteral("COMMIT"), QStringLiteral("END"), QStringLiteral("ROLLBACK"),
                                   QStringLiteral("ABORT")};
    return kinds.contains(words.kind());
}

// Whether the statement, once it ran without error on PostgreSQL, leaves no transaction: a COMMIT,
// END, ROLLBACK or ABORT that neither chains a new transaction nor goes back to a savepoint, nor
// ends a prepared one.
bool closesPostgresTransaction(const StatementWords &words)
{
    if (!endsTransaction(words))
        return false;
    for (qsizetype i = words.afterBrackets(0) + 1; i < words.size(); ++i)
        if (const QString word = words.at(i);
            word == QLatin1String("CHAIN") || word == QLatin1String("TO") || word == QLatin1String("PREPARED"))
            return false;
    return true;
}

UserEnd userEnd(const StatementWords &words, bool postgres)
{
    const qsizetype first = words.afterBrackets(0);
    const QString kind = words.at(first);
    if (kind == QLatin1String("COMMIT"))
        return words.at(first + 1) == QLatin1String("PREPARED") ? UserEnd::None : UserEnd::Commit;
    if (kind == QLatin1String("END"))
        return postgres ? UserEnd::Commit : UserEnd::None;
    if (kind != QLatin1String("ROLLBACK") && !(postgres && kind == QLatin1String("ABORT")))
        return UserEnd::None;
    for (qsizetype i = first + 1; i < words.size(); ++i)
        if (const QString word = words.at(i); word == QLatin1String("TO") || word == QLatin1String("CHAIN")
                                              || word == QLatin1String("PREPARED") || word == QLatin1String("RELEASE"))
            return UserEnd::None;
    return UserEnd::Rollback;
}

} // namespace ado
