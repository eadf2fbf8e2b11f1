// Bare table names as record-set sources.
#include "platform/ado/SourceText.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/SqlReader.h"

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
    return SqlReader(dialect, session).holdsSeveralStatements(sql);
}

bool holdsSeveralStatements(const QString &sql, SqlDialect dialect)
{
    return holdsSeveralStatements(sql, dialect, defaultQuoting(dialect));
}

QString withoutEmptyTail(const QString &sql, SqlDialect dialect, const SessionQuoting &session)
{
    qsizetype end = -1;
    if (dialect == SqlDialect::AnyDatabase || SqlReader(dialect, session).holdsSeveralStatements(sql, &end) || end < 0)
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
    // Each database in each of its session modes reads the text its own way.
    const std::pair<SqlDialect, SessionQuoting> readings[] = {
        {SqlDialect::SQLite, defaultQuoting(SqlDialect::SQLite)},
        {SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("on"))},
        {SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("off"))},
        {SqlDialect::MariaDB, mysqlQuoting(QString())},
        {SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("ANSI_QUOTES"))},
        {SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("NO_BACKSLASH_ESCAPES"))},
        {SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("ANSI_QUOTES,NO_BACKSLASH_ESCAPES"))},
    };
    for (const auto &[dialect, session] : readings)
        if (SqlReader(dialect, session).holdsSeveralStatements(sql))
            return true;
    // A database not known here may follow any mix of those rules.
    for (int rules = 0; rules < 512; ++rules) {
        // "..." as a name matters only where quotes take backslash escapes, E'...' only where
        // they do not: the other combinations read the text as one already read does.
        if ((rules & 1) ? (rules & 256) : (rules & 128))
            continue;
        SqlReader::Rules r;
        r.backslashEscapes = rules & 1;
        r.hashComments = rules & 2;
        r.bracketQuotes = rules & 4;
        r.nestedComments = rules & 8;
        r.dollarQuotes = rules & 16;
        r.executableComments = rules & 32;
        r.dashCommentNeedsBlank = rules & 64;
        r.doubleQuotedNames = rules & 128;
        r.escapeStrings = rules & 256;
        r.lineCommentEndsAtCR = true;
        if (SqlReader(r).holdsSeveralStatements(sql))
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
