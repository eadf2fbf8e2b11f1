// Bare table names as record-set sources.
#include "platform/ado/SourceText.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/ado/SqlNameSigns.h"
#include "platform/ado/SqlReader.h"
#include "platform/ado/SqlText.h"
#include "platform/ado/StatementWords.h"

#include <QRegularExpression>

namespace ado {

namespace {

// Names as every database quotes them: [brackets], "double quotes" and `back quotes`.
const SqlReader &nameReading()
{
    static const SqlReader reader([] {
        SqlReader::Rules rules;
        rules.bracketQuotes = true;
        return rules;
    }());
    return reader;
}

// A table name written bare: a name by the one rule, or a word that starts with a number or "$"
// (MariaDB names a table `2019_sales` bare).
bool isTableNameWord(QStringView word)
{
    if (isBareNameWord(word))
        return true;
    const QChar first = word.front();
    return first.isNumber() || first == QLatin1Char('$');
}

} // namespace

QStringList tableNameParts(const QString &text)
{
    const SqlText name(text.trimmed(), nameReading());
    const QString &t = name.text();
    QStringList parts;
    bool partDue = true; // a part comes next: at the start and after each "."
    for (const SqlPiece &piece : name.pieces()) {
        const QStringView sign = QStringView(t).mid(piece.begin, piece.end - piece.begin);
        if (partDue && piece.part == SqlPart::Name && piece.closed && piece.end - piece.begin > 2) {
            // The quotes taken off; a closing quote doubled inside stands for itself.
            const QChar close = sign.back();
            parts << sign.mid(1, sign.size() - 2).toString().replace(QString(2, close), QString(close));
        } else if (partDue && piece.part == SqlPart::Code && isTableNameWord(sign)) {
            parts << sign.toString();
        } else if (!partDue && piece.part == SqlPart::Code && sign == QLatin1String(".")) {
            partDue = true;
            continue;
        } else {
            return {};
        }
        partDue = false;
    }
    return partDue ? QStringList() : parts;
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

bool anyReadingHoldsSeveralStatements(const QString &sql)
{
    // Each database in each of its session modes reads the text its own way.
    for (const SqlReader &reader : SqlReader::everyDatabase())
        if (StatementWords(sql, reader).holdsSeveralStatements())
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
        if (StatementWords(sql, SqlReader(r)).holdsSeveralStatements())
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
    // The name ends at the first parenthesis outside a quoted name.
    qsizetype end = call.size();
    for (const SqlPiece &piece : nameReading().read(call))
        if (piece.part == SqlPart::Code && call[piece.begin] == QLatin1Char('(')) {
            end = piece.begin;
            break;
        }
    return ProcedureCall{call.left(end).trimmed(),
                         QStringLiteral("CALL ") + call + (end < call.size() ? QString() : QStringLiteral("()")),
                         call.mid(end)};
}

} // namespace ado
