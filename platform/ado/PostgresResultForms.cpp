/*
 * Sorts out a COPY that names STDOUT or STDIN and turns it into an error. The kind returned by the
 * first function goes into the message of the other two, so a caller checks that it is not empty
 * before refusing.
 */
#include "platform/ado/PostgresResultForms.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/StatementWords.h"

namespace ado {

// STDOUT is tried first; the target's fourth letter, 'O' against the 'I' of STDIN, then picks the
// direction.
QString refusedPostgresKind(const StatementWords &words)
{
    const qsizetype start = words.afterBrackets(0);
    if (words.at(start) != QLatin1String("COPY"))
        return QString();
    // The target stands after the copied table or the bracketed query, outside its brackets.
    for (const char *target : {"STDOUT", "STDIN"})
        if (words.findAtDepth(start + 1, QString::fromLatin1(target)) >= 0)
            return QStringLiteral("COPY ... ") + (target[3] == 'O' ? QStringLiteral("TO STDOUT")
                                                                   : QStringLiteral("FROM STDIN"));
    // A COPY with neither word at that depth gets the same empty answer as any other statement.
    return QString();
}

QString refusedPostgresKindText(const QString &kind)
{
    return QStringLiteral("The statement was not run: %1 exchanges its data with the client in a way PostgreSQL's "
                          "ODBC driver cannot take part in, and the connection would be lost. Copy to or from a file "
                          "on the server, or run it from the database's own client.")
        .arg(kind);
}

void refusePostgresKind(const QString &source, const QString &kind)
{
    // raise must not return, since the header declares this function noreturn.
    raise(adoErr::ErrorsInCommand, source, refusedPostgresKindText(kind));
}

} // namespace ado
