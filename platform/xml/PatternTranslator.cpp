// Token-level translation of stylesheet patterns into XPath 1.0.
#include "platform/xml/PatternTranslator.h"

#include "platform/com/ComError.h"
#include "platform/xml/Stylesheet.h"

#include <QHash>
#include <vector>

namespace xml {
namespace {

const char *const kUnterminatedLiteral = "The pattern \"%1\" has a quoted text without its closing quote.";
const char *const kUnknownOperator = "The pattern \"%1\" uses the unsupported operator %2.";

enum class Kind { Space, Literal, Name, Number, Dot, DotDot, NamedOperator, Punct };

struct Token
{
    Kind kind;
    QString text;
};

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

[[noreturn]] void fail(const char *message, const QString &pattern, const QString &detail = {})
{
    QString text = QString::fromLatin1(message).arg(pattern);
    if (!detail.isEmpty())
        text = text.arg(detail);
    throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource), text);
}

std::vector<Token> tokenize(const QString &p)
{
    std::vector<Token> tokens;
    const qsizetype n = p.size();
    qsizetype i = 0;
    auto take = [&](Kind kind, qsizetype end) {
        tokens.push_back({kind, p.mid(i, end - i)});
        i = end;
    };
    while (i < n) {
        const QChar c = p[i];
        qsizetype j = i + 1;
        if (c.isSpace()) {
            while (j < n && p[j].isSpace())
                ++j;
            take(Kind::Space, j);
        } else if (c == u'\'' || c == u'"') {
            j = p.indexOf(c, i + 1);
            if (j < 0)
                fail(kUnterminatedLiteral, p);
            take(Kind::Literal, j + 1);
        } else if (c == u'$') {
            while (j < n && p[j].isLetter())
                ++j;
            if (j >= n || p[j] != u'$')
                fail(kUnknownOperator, p, p.mid(i, j - i));
            take(Kind::NamedOperator, j + 1);
        } else if (isNameStart(c)) {
            while (j < n && isNameChar(p[j]))
                ++j;
            take(Kind::Name, j);
        } else if (c.isDigit() || (c == u'.' && j < n && p[j].isDigit())) {
            while (j < n && (p[j].isDigit() || p[j] == u'.'))
                ++j;
            take(Kind::Number, j);
        } else if (c == u'.') {
            if (j < n && p[j] == u'.')
                take(Kind::DotDot, j + 1);
            else
                take(Kind::Dot, j);
        } else if (c == u'/' && j < n && p[j] == u'/') {
            take(Kind::Punct, j + 1);
        } else {
            take(Kind::Punct, j);
        }
    }
    return tokens;
}

QString namedOperator(const QString &name, const QString &pattern)
{
    static const QHash<QString, QString> operators = {
        {QStringLiteral("$eq$"), QStringLiteral(" = ")},    {QStringLiteral("$ne$"), QStringLiteral(" != ")},
        {QStringLiteral("$lt$"), QStringLiteral(" < ")},    {QStringLiteral("$le$"), QStringLiteral(" <= ")},
        {QStringLiteral("$gt$"), QStringLiteral(" > ")},    {QStringLiteral("$ge$"), QStringLiteral(" >= ")},
        {QStringLiteral("$and$"), QStringLiteral(" and ")}, {QStringLiteral("$or$"), QStringLiteral(" or ")},
    };
    const auto it = operators.constFind(name);
    if (it == operators.constEnd())
        fail(kUnknownOperator, pattern, name);
    return *it;
}

bool isPunct(const Token &t, const char *text)
{
    return t.kind == Kind::Punct && t.text == QLatin1String(text);
}

} // namespace

PatternTranslation PatternTranslator::translate(const QString &pattern)
{
    const std::vector<Token> tokens = tokenize(pattern);
    auto nextSignificant = [&](size_t k) {
        ++k;
        while (k < tokens.size() && tokens[k].kind == Kind::Space)
            ++k;
        return k;
    };
    auto nextIs = [&](size_t k, const char *text) {
        const size_t j = nextSignificant(k);
        return j < tokens.size() && isPunct(tokens[j], text);
    };

    PatternTranslation result;
    bool allAbsolute = true;
    bool anyBranch = false;
    bool atBranchStart = true;
    int depth = 0;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        if (t.kind == Kind::Space) {
            result.xpath += t.text;
            continue;
        }
        if (depth == 0 && atBranchStart) {
            anyBranch = true;
            allAbsolute = allAbsolute && (isPunct(t, "/") || isPunct(t, "//"));
            atBranchStart = false;
        }
        if (t.kind == Kind::Dot && nextIs(k, "[")) {
            result.xpath += QLatin1String("self::node()");
        } else if (t.kind == Kind::DotDot && nextIs(k, "[")) {
            result.xpath += QLatin1String("parent::node()");
        } else if (isPunct(t, "[") && nextIs(k, "]")) {
            k = nextSignificant(k); // an empty predicate filters nothing
        } else if (t.kind == Kind::NamedOperator) {
            result.xpath += namedOperator(t.text, pattern);
        } else {
            if (isPunct(t, "[") || isPunct(t, "("))
                ++depth;
            else if (isPunct(t, "]") || isPunct(t, ")"))
                --depth;
            else if (depth == 0 && isPunct(t, "|"))
                atBranchStart = true;
            result.xpath += t.text;
        }
    }
    result.absolute = anyBranch && allAbsolute;
    return result;
}

} // namespace xml
