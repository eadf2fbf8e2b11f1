// Reading the leading words of a MariaDB statement, outside quotes and comments, to tell the
// forms whose rows the prepared statement does not announce.
#include "platform/ado/MariadbResultForms.h"

#include "platform/ado/AdoError.h"

#include <QStringList>

namespace ado {

namespace {

// Where a session reads a backslash as an escape in a quoted part, as its sql_mode decides
// (NO_BACKSLASH_ESCAPES, ANSI_QUOTES).
enum class Backslashes { InAllQuotes, InSingleQuotes, Never };

// The words and brackets of a statement in MariaDB's reading: quoted parts and comments are left
// out, the code inside an executable comment (/*! … */, /*M!nnnnn … */) is read as code, since
// the server runs it. Words come upper-cased; "(" and ")" are tokens of their own.
QStringList statementTokens(const QString &sql, Backslashes backslashes)
{
    QStringList tokens;
    const qsizetype n = sql.size();
    bool inExecutableComment = false;
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < n ? sql[k] : QChar(); };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('#')
                   || (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')
                       && (i + 2 >= n || at(i + 2).isSpace() || at(i + 2).unicode() < 32))) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            qsizetype code = i + 2;
            if (at(code) == QLatin1Char('M') && at(code + 1) == QLatin1Char('!'))
                ++code;
            if (at(code) == QLatin1Char('!')) {
                ++code;
                while (code < n && sql[code].isDigit())
                    ++code;
                inExecutableComment = true;
                i = code;
            } else {
                const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
                i = end < 0 ? n : end + 2;
            }
        } else if (inExecutableComment && c == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
            inExecutableComment = false;
            i += 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const bool escapes = c != QLatin1Char('`')
                && (backslashes == Backslashes::InAllQuotes
                    || (backslashes == Backslashes::InSingleQuotes && c == QLatin1Char('\'')));
            ++i;
            while (i < n && sql[i] != c) {
                if (escapes && sql[i] == QLatin1Char('\\'))
                    ++i;
                ++i;
            }
            ++i;
            tokens << QStringLiteral("'");
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            const qsizetype start = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') || sql[i] == QLatin1Char('$')))
                ++i;
            tokens << sql.mid(start, i - start).toUpper();
        } else {
            tokens << QString(c);
            ++i;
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
    // The session's sql_mode, not read here, decides how a backslash reads: a form found in any
    // of its readings counts.
    for (const Backslashes backslashes : {Backslashes::InAllQuotes, Backslashes::InSingleQuotes, Backslashes::Never})
        if (formInReading(statementTokens(sql, backslashes)))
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
