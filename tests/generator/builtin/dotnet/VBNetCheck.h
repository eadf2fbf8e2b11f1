// The structural check of generated VB.NET code, for want of a VB.NET compiler here: blocks close
// in order, the classes and procedures they open have valid names, string literals close on
// their line, every name the code reads or writes that starts with a small letter (the generated
// code's locals, fields, parameters and controls) is declared in the file, and statements that build SQL join only literals, encoded values and their own
// parts.
#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vbcheck {

// The languages whose string literals the check reads: in VB.NET (and VBScript) a literal's
// quote is written doubled and a literal followed by "c" is a character; in C# a quote or
// backslash inside a literal follows a backslash, and a verbatim literal (@"...") doubles its
// quotes.
enum class Language { VisualBasic, CSharp };

// The end of the string literal that starts at `start` (a quote, or "@" and a quote in C#): the
// position after its closing quote (and a VB character's "c"), or -1 when the line ends first.
inline qsizetype literalEnd(const QString &text, qsizetype start, Language language = Language::VisualBasic)
{
    const bool verbatim = language == Language::CSharp && text.at(start) == QLatin1Char('@');
    const bool doubled = language == Language::VisualBasic || verbatim;
    for (qsizetype i = start + (verbatim ? 2 : 1); i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!doubled && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            if (doubled && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                ++i;
                continue;
            }
            qsizetype end = i + 1;
            if (language == Language::VisualBasic && end < text.size() && text.at(end).toLower() == QLatin1Char('c')
                && (end + 1 == text.size() || !(text.at(end + 1).isLetterOrNumber() || text.at(end + 1) == QLatin1Char('_'))))
                ++end;
            return end;
        }
    }
    return -1;
}

// A line without its comment and with every string literal emptied (to "" ), so that keywords
// and names inside texts and comments count for nothing; VBScript reads its lines the same way.
inline QString untrimmedCodeOf(const QString &line, bool *unclosed = nullptr)
{
    QString out;
    if (unclosed)
        *unclosed = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = literalEnd(line, i);
            out += QLatin1String("\"\"");
            if (end < 0) {
                if (unclosed)
                    *unclosed = true;
                break;
            }
            i = end - 1;
        } else if (c == QLatin1Char('\'')) {
            break;
        } else {
            out += c;
        }
    }
    return out;
}

inline QString codeOf(const QString &line, bool *unclosed = nullptr) { return untrimmedCodeOf(line, unclosed).trimmed(); }

// The logical lines of a VB.NET file: continued lines (ending " _") joined.
inline QStringList logicalLines(const QString &text)
{
    QStringList out;
    QString pending;
    for (const QString &raw : text.split(QStringLiteral("\r\n"))) {
        const QString code = codeOf(raw);
        if (code.endsWith(QLatin1String(" _"))) {
            pending += code.chopped(1);
            continue;
        }
        out << pending + code;
        pending.clear();
    }
    return out;
}

// VB.NET's reserved words, in small letters.
inline bool isReservedWord(const QString &lower)
{
    static const QSet<QString> keywords = {
        "addhandler", "addressof", "and", "andalso", "as", "boolean", "byref", "byte", "byval", "call", "case", "catch",
        "cbool", "cbyte", "cchar", "cdate", "cdbl", "cdec", "char", "cint", "class", "clng", "cobj", "const", "cshort",
        "csng", "cstr", "ctype", "date", "decimal", "declare", "default", "delegate", "dim", "directcast", "do",
        "double", "each", "else", "elseif", "end", "enum", "erase", "error", "event", "exit", "false", "finally", "for",
        "friend", "function", "get", "gettype", "global", "goto", "handles", "if", "implements", "imports", "in", "inherits",
        "integer", "interface", "is", "isnot", "let", "lib", "like", "long", "loop", "me", "mod", "module",
        "mustinherit", "mustoverride", "mybase", "myclass", "namespace", "new", "next", "not", "nothing",
        "notinheritable", "notoverridable", "object", "of", "on", "option", "optional", "or", "orelse", "overloads",
        "overridable", "overrides", "paramarray", "private", "property", "protected", "public",
        "raiseevent", "readonly", "redim", "removehandler", "resume", "return", "select", "set", "shadows",
        "shared", "short", "single", "static", "step", "stop", "string", "structure", "sub", "synclock", "then",
        "throw", "to", "true", "try", "typeof", "using", "when", "while", "with", "withevents", "writeonly",
        "xor"};
    return keywords.contains(lower);
}

// The words the check takes for no name of the code: the reserved words, the option and region
// words and the constants vbCr, vbLf and vbCrLf.
inline bool isKeyword(const QString &lower)
{
    static const QSet<QString> others = {"explicit", "strict", "compare", "binary", "text", "off", "assembly",
                                         "preserve", "region", "until", "vbcr", "vblf", "vbcrlf"};
    return isReservedWord(lower) || others.contains(lower);
}

// The first block fault of a VB.NET file, or an empty text.
inline QString blockFault(const QString &text)
{
    static const QRegularExpression opener(QStringLiteral(
        R"(^(<[^>]*>\s*)?((Public|Private|Protected|Friend|Shared|Overrides|Overridable|ReadOnly)\s+)*(Class|Sub|Function|Module)\s+(\w+|\[\w+\]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression multiLineIf(QStringLiteral(R"(^(If|ElseIf)\b.*\bThen$)"), QRegularExpression::CaseInsensitiveOption);
    // A literal runs to the end of its line at most: one that does not close there is a fault
    // before any other.
    const QStringList raw = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < raw.size(); ++i) {
        bool unclosed = false;
        codeOf(raw.at(i), &unclosed);
        if (unclosed)
            return QStringLiteral("line %1: unclosed string literal").arg(i + 1);
    }
    QStringList stack;
    int number = 0;
    auto fault = [&](const QString &what) { return QStringLiteral("line %1: %2").arg(number).arg(what); };
    auto close = [&](const QString &block) -> bool {
        if (stack.isEmpty() || stack.last() != block)
            return false;
        stack.removeLast();
        return true;
    };
    for (const QString &line : logicalLines(text)) {
        ++number;
        const QString lower = line.toLower();
        const auto m = opener.match(line);
        if (m.hasMatch()) {
            // A declared name is no keyword unless bracketed (Sub New is the constructor), and
            // never starts with a digit.
            const QString name = m.captured(5);
            const bool constructor = name.compare(QLatin1String("New"), Qt::CaseInsensitive) == 0
                                     && m.captured(4).compare(QLatin1String("Sub"), Qt::CaseInsensitive) == 0;
            if (name.at(name.startsWith(QLatin1Char('[')) ? 1 : 0).isDigit()
                || (!name.startsWith(QLatin1Char('[')) && !constructor && isReservedWord(name.toLower())))
                return fault(QStringLiteral("invalid name: ") + name);
            stack << m.captured(4).toLower();
        } else if (lower.startsWith(QLatin1String("end "))) {
            const QString block = lower.mid(4).trimmed();
            if (!close(block))
                return fault(QStringLiteral("End %1 closes %2").arg(block, stack.isEmpty() ? QStringLiteral("nothing") : stack.last()));
        } else if (lower.startsWith(QLatin1String("#region"))) {
            stack << QStringLiteral("#region");
        } else if (lower.startsWith(QLatin1String("#end region"))) {
            if (!close(QStringLiteral("#region")))
                return fault(QStringLiteral("#End Region out of place"));
        } else if (lower.startsWith(QLatin1String("elseif "))) {
            if (stack.isEmpty() || stack.last() != QLatin1String("if") || !multiLineIf.match(line).hasMatch())
                return fault(QStringLiteral("ElseIf out of place"));
        } else if (lower == QLatin1String("else")) {
            if (stack.isEmpty() || stack.last() != QLatin1String("if"))
                return fault(QStringLiteral("Else out of place"));
        } else if (multiLineIf.match(line).hasMatch()) {
            stack << QStringLiteral("if");
        } else if (lower.startsWith(QLatin1String("if ")) && !lower.contains(QLatin1String(" then "))) {
            return fault(QStringLiteral("If without Then"));
        } else if (lower.startsWith(QLatin1String("for "))) {
            stack << QStringLiteral("for");
        } else if (lower == QLatin1String("next") || lower.startsWith(QLatin1String("next "))) {
            if (!close(QStringLiteral("for")))
                return fault(QStringLiteral("Next out of place"));
        } else if (lower == QLatin1String("try")) {
            stack << QStringLiteral("try");
        } else if (lower.startsWith(QLatin1String("catch")) || lower == QLatin1String("finally")) {
            if (stack.isEmpty() || stack.last() != QLatin1String("try"))
                return fault(QStringLiteral("Catch out of place"));
        } else if (lower.startsWith(QLatin1String("select case "))) {
            stack << QStringLiteral("select");
        } else if (lower.startsWith(QLatin1String("do ")) || lower == QLatin1String("do")) {
            stack << QStringLiteral("do");
        } else if (lower.startsWith(QLatin1String("loop"))) {
            if (!close(QStringLiteral("do")))
                return fault(QStringLiteral("Loop out of place"));
        } else if (line.endsWith(QLatin1Char(';')) || line == QLatin1String("{") || line == QLatin1String("}")) {
            return fault(QStringLiteral("C# syntax: ") + line);
        }
    }
    return stack.isEmpty() ? QString() : QStringLiteral("unclosed: ") + stack.join(QLatin1Char(' '));
}

// The pieces of a statement that builds SQL that are neither literals, nor encoded or checked
// values, nor the statement's own parts; statements are those that assign or append to strSQL,
// strCriteria, strWord, strSet (an update's list of columns and values) or strTimeCondition (a
// searched time's condition). Literals are read as the file's language reads them, so a quoted
// name inside one ("shop.""Customers""" in VB.NET, "shop.\"Customers\"" in C#) is part of the text.
inline QStringList unencodedSqlPieces(const QString &text, Language language)
{
    static const QRegularExpression statement(QStringLiteral(
        R"(^\s*(?:If .* Then\s+)?(?:Dim\s+|string\s+)?(strSQL|strCriteria|strWord|strSet|strTimeCondition)(?:\s+as\s+string)?\s*[+&]?=\s*(.*?);?\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression safe(QStringLiteral(
        R"(^((KavoSharedFunctions\.)?(SqlEncode|SqlNumber|SqlBoolean|SqlSearchedTime)\(.*\)|DateTime\.Parse\(\w+\.Text\)\.ToString\(\)|strClause|strCriteria|strWord|strTimeCondition|strSet(\.Substring\(1\))?|strTieBreak(\.Substring\(2\))?)$)"));
    const auto isLiteral = [language](const QString &piece) {
        const bool verbatim = language == Language::CSharp && piece.startsWith(QLatin1String("@\""));
        return (piece.startsWith(QLatin1Char('"')) || verbatim) && literalEnd(piece, 0, language) == piece.size();
    };
    QStringList out;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
        const auto m = statement.match(line);
        if (!m.hasMatch() || line.trimmed().startsWith(QLatin1String("//")) || line.trimmed().startsWith(QLatin1Char('\'')))
            continue;
        // Split the expression at the joining signs ("+", and "&" in VB.NET) that stand outside
        // literals and brackets.
        const QString expression = m.captured(2);
        QStringList pieces;
        QString piece;
        int depth = 0;
        for (qsizetype i = 0; i < expression.size(); ++i) {
            const QChar c = expression.at(i);
            const bool verbatim = language == Language::CSharp && c == QLatin1Char('@') && i + 1 < expression.size()
                                  && expression.at(i + 1) == QLatin1Char('"');
            if (c == QLatin1Char('"') || verbatim) {
                const qsizetype end = literalEnd(expression, i, language);
                const qsizetype stop = end < 0 ? expression.size() : end;
                piece += expression.mid(i, stop - i);
                i = stop - 1;
                continue;
            }
            if (c == QLatin1Char('('))
                ++depth;
            else if (c == QLatin1Char(')'))
                --depth;
            const bool joins = c == QLatin1Char('+') || (language == Language::VisualBasic && c == QLatin1Char('&'));
            if (depth == 0 && joins) {
                pieces << piece.trimmed();
                piece.clear();
                continue;
            }
            piece += c;
        }
        pieces << piece.trimmed();
        for (const QString &p : pieces) {
            if (!isLiteral(p) && !safe.match(p).hasMatch()) {
                out << line.trimmed();
                break;
            }
        }
    }
    return out;
}

// The names starting with a small letter that the code reads or writes without declaring them:
// locals (Dim, Const, For, Catch, Using), parameters, fields, and the file's own classes and
// procedures count as declared; names after "." (members) or before ":=" (named arguments),
// keywords and the VB.NET constants vbCr, vbLf and vbCrLf are no such names. VB.NET compares
// names without case, and so does the check.
inline QStringList undeclaredNames(const QString &text)
{
    static const QRegularExpression declaration(QStringLiteral(
        R"(^(?:<[^>]*>\s*)?(?:(?:Private|Protected|Public|Friend|Shared|Static|ReadOnly|Overrides|Overridable|Dim|Const|WithEvents)\s+)+(.*)$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression procedure(QStringLiteral(R"(\b(?:Sub|Function|Class|Property|Module)\s+\[?(\w+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression parameter(QStringLiteral(R"(\b(?:ByVal|ByRef|ParamArray|Optional)\s+(\w+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression loopOrCatch(QStringLiteral(R"(^(?:For\s+Each|For|Catch|Using)\s+(\w+))"),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression identifier(QStringLiteral(R"(\b[A-Za-z_]\w*\b)"));
    const QStringList lines = logicalLines(text);
    QSet<QString> declared;
    for (const QString &line : lines) {
        const auto d = declaration.match(line);
        if (d.hasMatch() && !procedure.match(line).hasMatch()) {
            int depth = 0;
            QString part;
            const QString list = d.captured(1) + QLatin1Char(',');
            for (QChar c : list) {
                if (c == QLatin1Char('(') || c == QLatin1Char('{'))
                    ++depth;
                else if (c == QLatin1Char(')') || c == QLatin1Char('}'))
                    --depth;
                if (c == QLatin1Char(',') && depth == 0) {
                    const auto name = identifier.match(part);
                    if (name.hasMatch())
                        declared.insert(name.captured(0).toLower());
                    part.clear();
                } else {
                    part += c;
                }
            }
        }
        for (const auto &m : procedure.globalMatch(line))
            declared.insert(m.captured(1).toLower());
        for (const auto &m : parameter.globalMatch(line))
            declared.insert(m.captured(1).toLower());
        const auto l = loopOrCatch.match(line);
        if (l.hasMatch())
            declared.insert(l.captured(1).toLower());
    }
    QStringList out;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1String("Imports "), Qt::CaseInsensitive))
            continue;
        for (const auto &m : identifier.globalMatch(line)) {
            const QString name = m.captured(0);
            if (!name.at(0).isLower())
                continue;
            const qsizetype at = m.capturedStart();
            if (at > 0 && line.at(at - 1) == QLatin1Char('.'))
                continue;
            if (line.mid(m.capturedEnd()).trimmed().startsWith(QLatin1String(":=")))
                continue;
            const QString lower = name.toLower();
            if (!isKeyword(lower) && !declared.contains(lower) && !out.contains(name))
                out << name;
        }
    }
    return out;
}

} // namespace vbcheck
