// Shared functions of the windows and the repository code.
#include "generator/core/UILogicLayer.h"

#include "generator/core/LineEndFilter.h"
#include "generator/core/SelectClauses.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Connection.h"
#include "platform/com/ComError.h"
#include "platform/com/LineBreakEscape.h"

namespace {

bool containsAnyOf(const QString &text, const QString &characters)
{
    for (const QChar c : text) {
        if (characters.contains(c))
            return true;
    }
    return false;
}

// Mid(text, start, length) with a 0-based start; a negative length gives the empty text.
QString part(const QString &text, qsizetype start, qsizetype length)
{
    if (start < 0 || start >= text.size() || length <= 0)
        return QString();
    return text.mid(start, length);
}

} // namespace

QString WorkSQLEncode(const Variant &value)
{
    return withTrail(QStringLiteral("UILogicLayer.WorkSQLEncode"), [&] {
        QString text = value.toString();
        return text.replace(QLatin1Char('\''), QLatin1String("''"));
    });
}

QString EncodeParameterValue(const Variant &value)
{
    return withTrail(QStringLiteral("UILogicLayer.EncodeParameterValue"), [&] {
        QString text = value.toString();
        // Most values hold none of the three: they are returned as they are.
        if (!containsAnyOf(text, QStringLiteral("<>&")))
            return text;
        text.replace(QLatin1Char('<'), QLatin1String("%3C"));
        text.replace(QLatin1Char('>'), QLatin1String("%3E"));
        text.replace(QLatin1Char('&'), QLatin1String("%26"));
        return text;
    });
}

QString DecodeParameterValue(const Variant &value)
{
    return withTrail(QStringLiteral("UILogicLayer.DecodeParameterValue"), [&] {
        QString text = value.toString();
        text.replace(QLatin1String("%3C"), QLatin1String("<"));
        text.replace(QLatin1String("%3E"), QLatin1String(">"));
        text.replace(QLatin1String("%26"), QLatin1String("&"));
        return text;
    });
}

QString ProcessGridBoolean(const Variant &value)
{
    return withTrail(QStringLiteral("UILogicLayer.ProcessGridBoolean"), [&] {
        const QString text = value.toString().trimmed().toUpper();
        static const QStringList truths = {QStringLiteral("ON"), QStringLiteral("TRUE"), QStringLiteral("1"),
                                           QStringLiteral("-1"), QStringLiteral("YES")};
        return truths.contains(text) ? QStringLiteral("1") : QStringLiteral("0");
    });
}

Variant BlankToNull(const Variant &value)
{
    return withTrail(QStringLiteral("UILogicLayer.BlankToNull"), [&] {
        return value.toString().trimmed().isEmpty() ? Variant::null() : value;
    });
}

bool IsValidIdentifier(const QString &text)
{
    for (const QChar c : text) {
        const QChar u = c.toUpper();
        const ushort code = u.unicode();
        const bool plain = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9') || code == '_';
        if (!plain)
            return false;
    }
    return true;
}

bool HasNoQuote(const QString &text)
{
    return !text.contains(QLatin1Char('\''));
}

bool HasNoIllegalChars(const QString &text)
{
    return !containsAnyOf(text, QStringLiteral("*&<>'\""));
}

bool HasNoSymbols(const QString &text)
{
    return !containsAnyOf(text, QStringLiteral("'!?@#$%^&*()<>,;:}{[]|\\+=~`\""));
}

bool IsValidFileName(const QString &text)
{
    if (text.trimmed().isEmpty())
        return false;
    return !containsAnyOf(text, QStringLiteral("/*?<>|\""));
}

QString MakeSafeName(const QString &name)
{
    return withTrail(QStringLiteral("UILogicLayer.MakeSafeName"), [&] {
        // The same identifier-safe form as the compressed name: both name one thing.
        return CompressedName(name);
    });
}

QString ConvertToCrLf(const QString &text)
{
    // A text already in that form (the usual case) is handed back shared, without a copy.
    return withTrail(QStringLiteral("UILogicLayer.ConvertToCrLf"),
                     [&] { return filterWholeText<LineEndFilter>(text, false); });
}

QString ConvertToNewLine(const QString &text)
{
    return withTrail(QStringLiteral("UILogicLayer.ConvertToNewLine"),
                     [&] { return filterWholeText<LineEndFilter>(text, true); });
}

QString GetBlockText(const QString &text, const QString &blockName)
{
    const QString beginMarker = QStringLiteral("Begin ") + blockName;
    const qsizetype begin = text.indexOf(beginMarker);
    if (begin < 0)
        return QString();
    // The inner text starts after the line end that follows the marker.
    const qsizetype start = begin + beginMarker.size() + 2;
    const qsizetype end = text.indexOf(QStringLiteral("End ") + blockName, qMin(start, text.size()));
    if (end < 0)
        return QString();
    // It stops before the line end of the block's last line.
    return part(text, start, end - 2 - start);
}

QString GetNamedValue(const QString &text, const QString &key)
{
    const QString marker = key + QLatin1Char('=');
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype start = at + marker.size();
    qsizetype end = text.indexOf(QLatin1String("\r\n"), start);
    if (end < 0)
        end = text.size();
    QString value = text.mid(start, end - start);
    value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    value.replace(QLatin1String("  "), QLatin1String(" "));
    value.replace(QLatin1String("  "), QLatin1String(" "));
    return value;
}

QString SavedQueryStatement(const QString &queryText)
{
    // The text is read line by line as the designer reads it: a block starts and ends on a line
    // of its own, and a key stands at the start of its line, so a statement or a grid cell that
    // holds "End SQLData" or "SQLStatement=" cuts nothing.
    static const QString plainKey = QStringLiteral("SQLStatement=");
    static const QString escapedKey = QStringLiteral("SQLStatement:escaped=");
    bool inBlock = false;
    for (QStringView line : QStringView(queryText).split(u"\r\n")) {
        qsizetype lead = 0;
        while (lead < line.size() && line[lead] == QLatin1Char(' '))
            ++lead;
        line = line.mid(lead);
        if (!inBlock) {
            inBlock = line == QLatin1String("Begin SQLData");
            continue;
        }
        if (line == QLatin1String("End SQLData"))
            break;
        if (line.startsWith(plainKey))
            return line.mid(plainKey.size()).toString();
        if (line.startsWith(escapedKey))
            return unescapeLineBreaks(line.mid(escapedKey.size()));
    }
    return QString();
}

QString GetSQLQuery_Select(const QString &sql, const ado::SqlReader &reading)
{
    return SelectClauses(sql, reading).select();
}

QString GetSQLQuery_SelectList(const QString &sql, const ado::SqlReader &reading)
{
    return SelectClauses(sql, reading).selectList();
}

QString GetSQLQuery_Where(const QString &sql, const ado::SqlReader &reading)
{
    return SelectClauses(sql, reading).where();
}

QString GetSQLQuery_GroupBy(const QString &sql, const ado::SqlReader &reading)
{
    return SelectClauses(sql, reading).groupBy();
}

QString GetSQLQuery_Having(const QString &sql, const ado::SqlReader &reading)
{
    return SelectClauses(sql, reading).having();
}

QString GetSQLQuery_OrderBy(const QString &sql, const ado::SqlReader &reading)
{
    return SelectClauses(sql, reading).orderBy();
}

QString GetSQLQuery_AliasCheck(const QString &sql, const QString &columnName, const ado::SqlReader &reading)
{
    return withTrail(QStringLiteral("UILogicLayer.GetSQLQuery_AliasCheck"),
                     [&] { return SelectClauses(sql, reading).aliasSource(columnName); });
}

bool TestConnection(const QString &connectionString)
{
    try {
        ado::Connection connection;
        connection.open(connectionString);
        connection.close();
        return true;
    } catch (...) {
        return false;
    }
}

namespace {

// A stored name's parts are separated by "."; a part written in double quotes ("" inside standing
// for one quote) holds its dots. Gives the position of the dot before the last part (-1 when
// there is none) and whether any part was quoted. A name whose quotes do not close, or close
// inside a part, is plain text split at its last dot, as names were always split.
struct NameSplit
{
    qsizetype dot = -1;
    bool quoted = false;
};

NameSplit splitStoredName(const QString &name)
{
    NameSplit out;
    const qsizetype size = name.size();
    qsizetype i = 0;
    for (;;) {
        if (i < size && name.at(i) == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= size)
                    return {name.lastIndexOf(QLatin1Char('.')), false};
                if (name.at(j) == QLatin1Char('"')) {
                    if (j + 1 < size && name.at(j + 1) == QLatin1Char('"'))
                        ++j;
                    else
                        break;
                }
            }
            i = j + 1;
            if (i < size && name.at(i) != QLatin1Char('.'))
                return {name.lastIndexOf(QLatin1Char('.')), false};
            out.quoted = true;
        } else {
            const qsizetype next = name.indexOf(QLatin1Char('.'), i);
            i = next < 0 ? size : next;
        }
        if (i >= size)
            return out;
        out.dot = i++;
    }
}

// One part as written in a stored name, its quotes taken off.
QString unquotedPart(const QString &part)
{
    if (part.size() < 2 || !part.startsWith(QLatin1Char('"')) || !part.endsWith(QLatin1Char('"')))
        return part;
    const NameSplit split = splitStoredName(part);
    if (!split.quoted || split.dot >= 0)
        return part;
    return part.mid(1, part.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

QString storedPart(const QString &part)
{
    if (!part.contains(QLatin1Char('.')) && !part.startsWith(QLatin1Char('"')))
        return part;
    return QLatin1Char('"') + QString(part).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace

QString GetObjectName(const QString &name)
{
    const NameSplit split = splitStoredName(name);
    const QString object = split.dot < 0 ? name : name.mid(split.dot + 1);
    return split.quoted ? unquotedPart(object) : object;
}

QString GetOwnerName(const QString &name)
{
    const NameSplit split = splitStoredName(name);
    if (split.dot < 0)
        return QString();
    const QString owner = name.left(split.dot);
    return split.quoted ? unquotedPart(owner) : owner;
}

bool HasQuotedNamePart(const QString &name)
{
    return splitStoredName(name).quoted;
}

QString QualifiedObjectName(const QString &owner, const QString &name)
{
    return owner.isEmpty() ? storedPart(name) : storedPart(owner) + QLatin1Char('.') + storedPart(name);
}

QString GetProviderClause(const QString &connectionString)
{
    const qsizetype at = connectionString.indexOf(QLatin1String("Provider="));
    if (at < 0)
        return connectionString;
    const qsizetype semicolon = connectionString.indexOf(QLatin1Char(';'), at);
    if (semicolon < 0)
        return connectionString;
    return connectionString.mid(semicolon + 1);
}

QString GetProviderName(const QString &connectionString)
{
    static const QString marker = QStringLiteral("Provider=");
    const qsizetype at = connectionString.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype start = at + marker.size();
    // A provider clause at the end of the string runs to its end.
    const qsizetype semicolon = connectionString.indexOf(QLatin1Char(';'), start);
    return semicolon < 0 ? connectionString.mid(start) : connectionString.mid(start, semicolon - start);
}
