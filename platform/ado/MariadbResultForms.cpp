// Reading the leading words of a MariaDB statement, outside quotes and comments (the data layer's
// reading of MariaDB text), to tell the forms whose rows the prepared statement does not announce.
#include "platform/ado/MariadbResultForms.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/SqlReader.h"

#include <QStringList>

namespace ado {

namespace {

// The words and brackets of a statement as a MariaDB session in the given mode reads it: quoted
// parts and comments are left out (each quoted part stands as "'"), and the code inside an
// executable comment (/*! … */, /*M!nnnnn … */) is read as code, since the server runs it. Words
// come upper-cased; every other sign is a token of its own.
QStringList statementTokens(const QString &sql, const QString &sqlMode)
{
    QStringList tokens;
    for (const SqlPiece &piece : SqlReader(SqlDialect::MariaDB, mysqlQuoting(sqlMode)).read(sql)) {
        switch (piece.part) {
        case SqlPart::Text:
        case SqlPart::Name:
            tokens << QStringLiteral("'");
            break;
        case SqlPart::Code:
        case SqlPart::End:
            tokens << sql.mid(piece.begin, piece.end - piece.begin).toUpper();
            break;
        default:
            break;
        }
    }
    return tokens;
}

// The first token of a statement that is no opening bracket, from `from`.
qsizetype firstWord(const QStringList &tokens, qsizetype from)
{
    while (from < tokens.size() && tokens[from] == QLatin1String("("))
        ++from;
    return from;
}

// Forms that return rows and are described as returning none, whether run alone or after
// SET STATEMENT … FOR.
bool unannouncedAlone(const QStringList &tokens, qsizetype start)
{
    const QString word = tokens.value(start);
    return word == QLatin1String("VALUES") || word == QLatin1String("HELP") || word == QLatin1String("OPTIMIZE")
        || word == QLatin1String("REPAIR")
        || (word == QLatin1String("XA") && tokens.value(start + 1) == QLatin1String("RECOVER"));
}

// The statement after SET STATEMENT … FOR returns rows: a SET STATEMENT is described as returning
// none whatever follows it.
bool returnsRows(const QStringList &tokens, qsizetype start)
{
    static const QStringList rowForms = {
        QStringLiteral("SELECT"),  QStringLiteral("WITH"),     QStringLiteral("SHOW"),  QStringLiteral("EXPLAIN"),
        QStringLiteral("DESCRIBE"), QStringLiteral("DESC"),    QStringLiteral("ANALYZE"), QStringLiteral("CHECK"),
        QStringLiteral("CHECKSUM"), QStringLiteral("CALL")};
    if (unannouncedAlone(tokens, start) || (start < tokens.size() && rowForms.contains(tokens[start])))
        return true;
    int depth = 0;
    for (qsizetype i = start; i < tokens.size(); ++i) {
        if (tokens[i] == QLatin1String("("))
            ++depth;
        else if (tokens[i] == QLatin1String(")"))
            --depth;
        else if (depth <= 0 && tokens[i] == QLatin1String("RETURNING"))
            return true;
    }
    return false;
}

// The question in one reading of the text.
bool formInReading(const QStringList &tokens)
{
    const qsizetype start = firstWord(tokens, 0);
    if (unannouncedAlone(tokens, start))
        return true;
    if (tokens.value(start) != QLatin1String("SET") || tokens.value(start + 1) != QLatin1String("STATEMENT"))
        return false;
    int depth = 0;
    for (qsizetype i = start + 2; i < tokens.size(); ++i) {
        if (tokens[i] == QLatin1String("("))
            ++depth;
        else if (tokens[i] == QLatin1String(")"))
            --depth;
        else if (depth == 0 && tokens[i] == QLatin1String("FOR"))
            return returnsRows(tokens, firstWord(tokens, i + 1));
    }
    return false;
}

} // namespace

bool returnsUnannouncedRows(const QString &sql)
{
    // The session's sql_mode, not read here, decides how quotes and backslashes read: a form found
    // in any of its readings counts.
    for (const char *mode : {"", "ANSI_QUOTES", "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES,NO_BACKSLASH_ESCAPES"})
        if (formInReading(statementTokens(sql, QLatin1String(mode))))
            return true;
    return false;
}

const QString &unannouncedRowsText()
{
    static const QString text = QStringLiteral(
        "The statement was not run: MariaDB's ODBC driver cannot read the rows it returns, and fails on the "
        "connection's next statement. This holds for SET STATEMENT ... FOR a statement that returns rows, and for "
        "VALUES, HELP, XA RECOVER, OPTIMIZE and REPAIR. Run the statement without SET STATEMENT ... FOR (SET SESSION "
        "changes the setting for the connection), or write VALUES as a SELECT.");
    return text;
}

void refuseUnannouncedRows(const QString &source)
{
    raise(adoErr::ErrorsInCommand, source, unannouncedRowsText());
}

} // namespace ado
