// Bare table names as record-set sources.
#include "platform/ado/SourceText.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ProviderConnection.h"

#include <QRegularExpression>

namespace ado {

QStringList tableNameParts(const QString &text)
{
    const QString t = text.trimmed();
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = t.size();
    while (i < n) {
        QString part;
        const QChar c = t[i];
        if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype end = t.indexOf(close, i + 1);
            if (end < 0 || end == i + 1)
                return {};
            part = t.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            const qsizetype start = i;
            while (i < n && (t[i].isLetterOrNumber() || t[i] == QLatin1Char('_') || t[i] == QLatin1Char('$')))
                ++i;
            if (i == start)
                return {};
            part = t.mid(start, i - start);
        }
        parts << part;
        if (i == n)
            break;
        if (t[i] != QLatin1Char('.') || i + 1 == n)
            return {};
        ++i;
    }
    return parts;
}

bool isBareTableName(const QString &text)
{
    const QStringList parts = tableNameParts(text);
    if (parts.isEmpty())
        return false;
    // Statements of one word are not table names.
    static const QStringList statements = {QStringLiteral("VACUUM"), QStringLiteral("COMMIT"),
                                           QStringLiteral("ROLLBACK"), QStringLiteral("BEGIN"),
                                           QStringLiteral("END"), QStringLiteral("ANALYZE"),
                                           QStringLiteral("REINDEX")};
    const QString t = text.trimmed();
    return !(parts.size() == 1 && t == parts.first() && statements.contains(t, Qt::CaseInsensitive));
}

QString firstKeyword(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && sql[i].isSpace())
            ++i;
        if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    const qsizetype start = i;
    while (i < n && sql[i].isLetter())
        ++i;
    return sql.mid(start, i - start).toUpper();
}

bool changesRows(const QString &sql)
{
    static const QStringList keywords = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                         QStringLiteral("REPLACE"), QStringLiteral("MERGE")};
    return keywords.contains(firstKeyword(sql));
}

namespace {

// One way of reading quotes and comments; each flag is a rule some database follows.
struct StatementReading
{
    bool backslashEscapes = false;    // MariaDB: \' inside a quoted text is no closing quote
    bool hashComments = false;        // MariaDB: "#" comments to the end of the line
    bool bracketQuotes = false;       // SQLite: [name]
    bool nestedComments = false;      // PostgreSQL: /* /* */ */
    bool dollarQuotes = false;        // PostgreSQL: $$text$$, $tag$text$tag$
    bool executableComments = false;  // MariaDB: /*! code */ runs its content
    bool dashCommentNeedsBlank = false; // MariaDB: "--1" is no comment, "-- 1" is
    bool doubleQuotedNames = false;   // "..." is a name, without backslash escapes
    bool escapeStrings = false;       // PostgreSQL: E'...' takes backslash escapes
};

// A sign that continues a name or keyword: "E" or "$" after one opens nothing.
bool continuesWord(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether the quote at `at` takes backslash escapes in this reading.
bool takesBackslashEscapes(const QString &sql, qsizetype at, const StatementReading &r)
{
    const QChar quote = sql[at];
    if (quote == QLatin1Char('"'))
        return r.backslashEscapes && !r.doubleQuotedNames;
    if (quote != QLatin1Char('\''))
        return false;
    if (r.backslashEscapes)
        return true;
    return r.escapeStrings && at > 0 && (sql[at - 1] == QLatin1Char('E') || sql[at - 1] == QLatin1Char('e'))
        && (at == 1 || !continuesWord(sql[at - 2]));
}

// The end of the quoted part opened at `at` by `quote` (one past its closing quote, or the end).
qsizetype endOfQuoted(const QString &sql, qsizetype at, QChar close, bool backslashEscapes)
{
    const qsizetype n = sql.size();
    for (qsizetype i = at + 1; i < n; ++i) {
        const QChar c = sql[i];
        if (backslashEscapes && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == close) {
            if (i + 1 < n && sql[i + 1] == close && close != QLatin1Char(']'))
                ++i; // a doubled quote stands for itself
            else
                return i + 1;
        }
    }
    return n;
}

// The dollar-quote tag ("$$" or "$name$") that starts at `at`, or empty text; a "$" inside a
// name ("a$b$") opens none.
QString dollarTag(const QString &sql, qsizetype at)
{
    if (at > 0 && continuesWord(sql[at - 1]))
        return QString();
    qsizetype i = at + 1;
    while (i < sql.size() && (sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_')))
        ++i;
    if (i < sql.size() && sql[i] == QLatin1Char('$') && !(i > at + 1 && sql[at + 1].isDigit()))
        return sql.mid(at, i - at + 1);
    return QString();
}

// True when the reading finds something after a statement's ";" that is itself a statement;
// firstEnd, when given, receives the position of the ";" that ends the first statement (or -1).
bool readsSeveralStatements(const QString &sql, const StatementReading &r, qsizetype *firstEnd = nullptr)
{
    if (firstEnd)
        *firstEnd = -1;
    const qsizetype n = sql.size();
    bool statementHasText = false;
    bool ended = false; // a ";" closed a statement that had text
    bool executable = false; // inside an executable comment
    auto text = [&] {
        if (ended)
            return true;
        statementHasText = true;
        return false;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char(';')) {
            if (statementHasText && !ended && firstEnd)
                *firstEnd = i;
            if (statementHasText)
                ended = true;
            ++i;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')
                   && (!r.dashCommentNeedsBlank || i + 2 >= n || sql[i + 2].isSpace())) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
        } else if (r.hashComments && c == QLatin1Char('#')) {
            while (i < n && sql[i] != QLatin1Char('\n') && sql[i] != QLatin1Char('\r'))
                ++i;
        } else if (executable && c == QLatin1Char('*') && next == QLatin1Char('/')) {
            executable = false;
            i += 2;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const QStringView mark = QStringView(sql).mid(i + 2, 2);
            if (r.executableComments && (mark.startsWith(QLatin1Char('!')) || mark == QLatin1String("M!"))) {
                // Its content is code: only the marks around it are passed over.
                executable = true;
                i += mark.startsWith(QLatin1Char('!')) ? 3 : 4;
                continue;
            }
            int depth = 1;
            i += 2;
            while (i < n && depth > 0) {
                if (sql[i] == QLatin1Char('*') && i + 1 < n && sql[i + 1] == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else if (r.nestedComments && sql[i] == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else {
                    ++i;
                }
            }
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
                   || (r.bracketQuotes && c == QLatin1Char('['))) {
            if (text())
                return true;
            i = endOfQuoted(sql, i, c == QLatin1Char('[') ? QLatin1Char(']') : c, takesBackslashEscapes(sql, i, r));
        } else if (r.dollarQuotes && c == QLatin1Char('$') && !dollarTag(sql, i).isEmpty()) {
            if (text())
                return true;
            const QString tag = dollarTag(sql, i);
            const qsizetype close = sql.indexOf(tag, i + tag.size());
            i = close < 0 ? n : close + tag.size();
        } else {
            if (text())
                return true;
            ++i;
        }
    }
    return false;
}

// The one way a database reads quotes and comments (AnyDatabase: none of the special rules).
StatementReading dialectReading(SqlDialect dialect, const SessionQuoting &session)
{
    StatementReading r;
    switch (dialect) {
    case SqlDialect::AnyDatabase:
        break;
    case SqlDialect::SQLite:
        r.bracketQuotes = true;
        r.doubleQuotedNames = true;
        break;
    case SqlDialect::PostgreSQL:
        r.nestedComments = true;
        r.dollarQuotes = true;
        r.doubleQuotedNames = true;
        r.escapeStrings = true;
        r.backslashEscapes = session.backslashEscapes;
        break;
    case SqlDialect::MariaDB:
        r.backslashEscapes = session.backslashEscapes;
        r.doubleQuotedNames = session.doubleQuotedNames;
        r.hashComments = true;
        r.executableComments = true;
        r.dashCommentNeedsBlank = true;
        break;
    }
    return r;
}

} // namespace

SessionQuoting defaultQuoting(SqlDialect dialect)
{
    SessionQuoting quoting;
    quoting.backslashEscapes = dialect == SqlDialect::MariaDB;
    return quoting;
}

SessionQuoting mysqlQuoting(const QString &sqlMode)
{
    const QStringList modes = sqlMode.toUpper().split(QLatin1Char(','), Qt::SkipEmptyParts);
    auto has = [&](const char *mode) { return modes.contains(QLatin1String(mode)); };
    SessionQuoting quoting;
    quoting.backslashEscapes = !has("NO_BACKSLASH_ESCAPES");
    quoting.doubleQuotedNames = has("ANSI_QUOTES") || has("ANSI");
    return quoting;
}

SessionQuoting postgresQuoting(const QString &standardConformingStrings)
{
    SessionQuoting quoting;
    quoting.backslashEscapes = standardConformingStrings.trimmed().compare(QLatin1String("off"), Qt::CaseInsensitive) == 0;
    quoting.doubleQuotedNames = true;
    return quoting;
}

bool holdsSeveralStatements(const QString &sql, SqlDialect dialect, const SessionQuoting &session)
{
    if (dialect == SqlDialect::AnyDatabase)
        return holdsSeveralStatements(sql);
    return readsSeveralStatements(sql, dialectReading(dialect, session));
}

bool holdsSeveralStatements(const QString &sql, SqlDialect dialect)
{
    return holdsSeveralStatements(sql, dialect, defaultQuoting(dialect));
}

QString withoutEmptyTail(const QString &sql, SqlDialect dialect, const SessionQuoting &session)
{
    qsizetype end = -1;
    if (dialect == SqlDialect::AnyDatabase || readsSeveralStatements(sql, dialectReading(dialect, session), &end) || end < 0)
        return sql;
    return sql.left(end);
}

const QString &severalStatementsText()
{
    static const QString text =
        QStringLiteral("The SQL text holds more than one statement. Only one statement can be run at a time: remove "
                       "everything after the first statement's \";\".");
    return text;
}

void refuseSeveralStatements(const QString &source)
{
    raise(adoErr::ErrorsInCommand, source, severalStatementsText());
}

bool holdsSeveralStatements(const QString &sql)
{
    for (int rules = 0; rules < 512; ++rules) {
        // "..." as a name matters only where quotes take backslash escapes, E'...' only where
        // they do not: the other combinations read the text as one already read does.
        if ((rules & 1) ? (rules & 256) : (rules & 128))
            continue;
        StatementReading r;
        r.backslashEscapes = rules & 1;
        r.hashComments = rules & 2;
        r.bracketQuotes = rules & 4;
        r.nestedComments = rules & 8;
        r.dollarQuotes = rules & 16;
        r.executableComments = rules & 32;
        r.dashCommentNeedsBlank = rules & 64;
        r.doubleQuotedNames = rules & 128;
        r.escapeStrings = rules & 256;
        if (readsSeveralStatements(sql, r))
            return true;
    }
    return false;
}

QString tableStatement(const QString &name, const ProviderConnection &provider)
{
    QStringList quoted;
    for (const QString &part : tableNameParts(name))
        quoted << provider.quoteIdentifier(part);
    return QStringLiteral("SELECT * FROM ") + quoted.join(QLatin1Char('.'));
}

namespace {

// The call inside a call escape, "{ call name(arguments) }" or, with `returnsValue`,
// "{ ? = call name(arguments) }" (blanks allowed between the parts), trimmed; none when the text
// is no such escape.
std::optional<QString> sourceTextEscapedCall(const QString &sql, bool returnsValue)
{
    static const auto options =
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;
    static const QRegularExpression functionEscape(QStringLiteral("^\\{\\s*\\?\\s*=\\s*call\\s+(.+)\\}$"), options);
    static const QRegularExpression procedureEscape(QStringLiteral("^\\{\\s*call\\s+(.+)\\}$"), options);
    const QRegularExpressionMatch match = (returnsValue ? functionEscape : procedureEscape).match(sql.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).trimmed();
}

} // namespace

std::optional<QString> functionCallAsSelect(const QString &sql)
{
    const std::optional<QString> escaped = sourceTextEscapedCall(sql, true);
    if (!escaped)
        return std::nullopt;
    const QString &call = *escaped;
    return QStringLiteral("SELECT ") + call + (call.endsWith(QLatin1Char(')')) ? QString() : QStringLiteral("()"));
}

std::optional<ProcedureCall> procedureCallAsCall(const QString &sql)
{
    const std::optional<QString> escaped = sourceTextEscapedCall(sql, false);
    if (!escaped)
        return std::nullopt;
    const QString &call = *escaped;
    // The name ends at the first parenthesis outside a quoted part.
    QChar closing;
    qsizetype end = call.size();
    for (qsizetype i = 0; i < call.size(); ++i) {
        const QChar c = call[i];
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`')) {
            closing = c;
        } else if (c == QLatin1Char('[')) {
            closing = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            end = i;
            break;
        }
    }
    return ProcedureCall{call.left(end).trimmed(),
                         QStringLiteral("CALL ") + call + (end < call.size() ? QString() : QStringLiteral("()")),
                         call.mid(end)};
}

} // namespace ado
