// Repository record sets and statements, and the shared name forms.
#include "generator/core/modKavoGenGeneral.h"

#include "generator/core/RepositorySession.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "platform/com/ComError.h"
#include "platform/forms/UiHelpers.h"

#include <QFile>
#include <QSet>
#include <QStringList>

ado::Recordset KavoGenGetRecordSet(const QString &sql)
{
    return withTrail(QStringLiteral("KavoGenGeneral.KavoGenGetRecordSet"), [&] {
        ado::Recordset records =
            RepositorySession::open(gInternalConnectionString, sql, ado::adOpenDynamic, ado::adLockOptimistic);
        DoEvents();
        return records;
    });
}

void KavoGenExecuteSQL(const QString &sql)
{
    withTrail(QStringLiteral("KavoGenGeneral.KavoGenExecuteSQL"), [&] {
        RepositorySession::execute(gInternalConnectionString, sql);
        DoEvents();
    });
}

ado::Recordset KavoGenGetRecordSet(const RepositoryStatement &statement)
{
    return withTrail(QStringLiteral("KavoGenGeneral.KavoGenGetRecordSet"), [&] {
        ado::Recordset records
            = RepositorySession::open(gInternalConnectionString, statement.sql, statement.boundValues(),
                                      ado::adOpenDynamic, ado::adLockOptimistic);
        DoEvents();
        return records;
    });
}

void KavoGenExecuteSQL(const RepositoryStatement &statement)
{
    withTrail(QStringLiteral("KavoGenGeneral.KavoGenExecuteSQL"), [&] {
        RepositorySession::execute(gInternalConnectionString, statement.sql, statement.boundValues());
        DoEvents();
    });
}

QString SQLEncodeName(const Variant &name)
{
    const QString text = name.toString();
    // A "]" inside the name is doubled, so the name cannot close its brackets early.
    const auto bracketed = [&] { return QLatin1Char('[') + QString(text).replace(QLatin1Char(']'), QLatin1String("]]")) + QLatin1Char(']'); };
    if (text.contains(QLatin1Char(' ')))
        return bracketed();
    if (KavoGenIsSQLReservedWord(text))
        return bracketed();
    if (!IsValidIdentifier(text))
        return bracketed();
    return text;
}

bool KavoGenIsSQLReservedWord(const QString &word)
{
    return withTrail(QStringLiteral("KavoGenGeneral.KavoGenIsSQLReservedWord"), [&] {
        return RepositorySession::reservedWords(gInternalConnectionString).contains(word.toUpper());
    });
}

QString KavoGenDeleteSpaces(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('-'))
            out += QLatin1Char('_');
        else if (c != QLatin1Char(' '))
            out += c;
    }
    return out;
}

QString CompressedName(const QString &name)
{
    // A procedure parameter's "@" marks it as a parameter and is no part of its name.
    QString out = KavoGenDeleteSpaces(name.startsWith(QLatin1Char('@')) ? name.mid(1) : name);
    for (QChar &c : out) {
        const ushort code = c.unicode();
        const bool identifier = (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z')
                                || (code >= '0' && code <= '9') || code == '_';
        if (!identifier)
            c = QLatin1Char('_');
    }
    return out;
}

QString IdentifierStartName(const QString &name)
{
    QString out = CompressedName(name);
    if (!out.isEmpty() && out.at(0).isDigit())
        out.prepend(QLatin1Char('_'));
    return out;
}

namespace {

bool isCSharpKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "abstract", "as", "base", "bool", "break", "byte", "case", "catch", "char", "checked", "class", "const",
        "continue", "decimal", "default", "delegate", "do", "double", "else", "enum", "event", "explicit", "extern",
        "false", "finally", "fixed", "float", "for", "foreach", "goto", "if", "implicit", "in", "int", "interface",
        "internal", "is", "lock", "long", "namespace", "new", "null", "object", "operator", "out", "override", "params",
        "private", "protected", "public", "readonly", "ref", "return", "sbyte", "sealed", "short", "sizeof",
        "stackalloc", "static", "string", "struct", "switch", "this", "throw", "true", "try", "typeof", "uint", "ulong",
        "unchecked", "unsafe", "ushort", "using", "virtual", "void", "volatile", "while"};
    return keywords.contains(word);
}

// VB.NET compares words without case.
bool isVBKeyword(const QString &word)
{
    static const QSet<QString> keywords = {
        "addhandler", "addressof", "alias", "and", "andalso", "as", "boolean", "byref", "byte", "byval", "call", "case",
        "catch", "cbool", "cbyte", "cchar", "cdate", "cdbl", "cdec", "char", "cint", "class", "clng", "cobj", "const",
        "continue", "csbyte", "cshort", "csng", "cstr", "ctype", "cuint", "culng", "cushort", "date", "decimal",
        "declare", "default", "delegate", "dim", "directcast", "do", "double", "each", "else", "elseif", "end",
        "endif", "enum", "erase", "error", "event", "exit", "false", "finally", "for", "friend", "function", "get",
        "gettype", "getxmlnamespace", "global", "gosub", "goto", "handles", "if", "implements", "imports", "in",
        "inherits", "integer", "interface", "is", "isnot", "let", "lib", "like", "long", "loop", "me", "mod", "module",
        "mustinherit", "mustoverride", "mybase", "myclass", "namespace", "narrowing", "new", "next", "not", "nothing",
        "notinheritable", "notoverridable", "object", "of", "on", "operator", "option", "optional", "or", "orelse",
        "overloads", "overridable", "overrides", "paramarray", "partial", "private", "property", "protected",
        "public", "raiseevent", "readonly", "redim", "rem", "removehandler", "resume", "return", "sbyte", "select",
        "set", "shadows", "shared", "short", "single", "static", "step", "stop", "string", "structure", "sub",
        "synclock", "then", "throw", "to", "true", "try", "trycast", "typeof", "uinteger", "ulong", "ushort", "using",
        "variant", "wend", "when", "while", "widening", "with", "withevents", "writeonly", "xor"};
    return keywords.contains(word.toLower());
}

} // namespace

QString NamespaceName(const QString &name)
{
    QStringList parts = name.trimmed().split(QLatin1Char('.'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString &part = parts[i];
        part = IdentifierStartName(part);
        // VB.NET reads a lone "_" as a line continuation; C# takes no keyword as a part of a
        // namespace, VB.NET none as its first part.
        if (part.isEmpty() || part == QLatin1String("_"))
            part = QStringLiteral("__");
        else if (isCSharpKeyword(part) || (i == 0 && isVBKeyword(part)))
            part.prepend(QLatin1Char('_'));
    }
    return parts.join(QLatin1Char('.'));
}

QString ClassNameStart(const QString &prefix, const QString &name)
{
    QString out = IdentifierStartName(prefix) + CompressedName(name);
    if (!out.isEmpty() && out.at(0).isDigit())
        out.prepend(QLatin1Char('_'));
    return out;
}

QString CSharpIdentifierName(const QString &name)
{
    const QString out = IdentifierStartName(name);
    if (out.isEmpty())
        return QStringLiteral("_");
    return isCSharpKeyword(out) ? QLatin1Char('@') + out : out;
}

QString VBIdentifierName(const QString &name)
{
    const QString out = IdentifierStartName(name);
    // A lone "_" continues the line in VB.NET.
    if (out.isEmpty() || out == QLatin1String("_"))
        return QStringLiteral("__");
    return isVBKeyword(out) ? QLatin1Char('[') + out + QLatin1Char(']') : out;
}

QString KavoGenGetFileContents(const QString &path)
{
    return withTrail(QStringLiteral("KavoGenGeneral.KavoGenGetFileContents"), [&] {
        QFile file(path);
        if (!file.exists())
            throw ComError(53, QStringLiteral("Kavogen"), QStringLiteral("File not found"));
        if (!file.open(QIODevice::ReadOnly))
            throw ComError(75, QStringLiteral("Kavogen"), QStringLiteral("Path/File access error"));
        const QByteArray bytes = file.readAll();
        // The reader reports an empty file as a read past its end; callers rely on that.
        if (bytes.isEmpty())
            throw ComError(62, QStringLiteral("Kavogen"), QStringLiteral("Input past end of file"));
        return QString::fromUtf8(bytes);
    });
}

QString ProperCaseName(const Variant &value)
{
    if (value.isNull())
        return QString();
    const QString text = value.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const ushort before = i > 0 ? text.at(i - 1).unicode() : 0;
        const bool afterLetter = (before >= 'A' && before <= 'Z') || (before >= 'a' && before <= 'z');
        out += afterLetter ? text.at(i).toLower() : text.at(i).toUpper();
    }
    return out;
}

QString MakeXMLName(const QString &name)
{
    static const QString replaced = QStringLiteral(".'\"!@#$%^&*()\\/");
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (replaced.contains(c))
            out += QLatin1Char('_');
        else if (c != QLatin1Char(' '))
            out += c;
    }
    return out;
}
