// Token-level translation of stylesheet patterns into XPath 1.0.
#include "platform/xml/PatternTranslator.h"

#include "platform/com/ComError.h"
#include "platform/xml/PatternTokenizer.h"
#include "platform/xml/Stylesheet.h"

#include <QHash>
#include <vector>

namespace xml {
namespace {

using patternlex::Kind;
using patternlex::Token;
using patternlex::isPunct;

// Rewrites a pattern token by token into XPath and finds out, in the same pass, whether its
// alternatives start at the root. Tokens come from the tokenizer with their white space, and
// whatever needs no rewriting is copied as it stands. Bracket depth tells a "|" between
// alternatives from one inside a predicate or parentheses.
const char *const kUnknownOperator = "The pattern \"%1\" uses the unsupported operator %2.";

[[noreturn]] void failUnknownOperator(const QString &pattern, const QString &name)
{
    throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource),
                   QString::fromLatin1(kUnknownOperator).arg(pattern, name));
}

QString namedOperator(const QString &name, const QString &pattern)
{
    // The spaces keep the operator apart from its neighbours: "A$and$B" becomes "A and B", where
    // "AandB" would be read as a single name. The lookup is case-sensitive, so "$EQ$" is reported
    // as unsupported.
    static const QHash<QString, QString> operators = {
        {QStringLiteral("$eq$"), QStringLiteral(" = ")},    {QStringLiteral("$ne$"), QStringLiteral(" != ")},
        {QStringLiteral("$lt$"), QStringLiteral(" < ")},    {QStringLiteral("$le$"), QStringLiteral(" <= ")},
        {QStringLiteral("$gt$"), QStringLiteral(" > ")},    {QStringLiteral("$ge$"), QStringLiteral(" >= ")},
        {QStringLiteral("$and$"), QStringLiteral(" and ")}, {QStringLiteral("$or$"), QStringLiteral(" or ")},
    };
    const auto it = operators.constFind(name);
    if (it == operators.constEnd())
        failUnknownOperator(pattern, name);
    return *it;
}

} // namespace

PatternTranslation PatternTranslator::translate(const QString &pattern)
{
    const std::vector<Token> tokens = patternlex::tokenize(pattern);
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
        // The first significant token of an alternative decides for it: "/a | //b" leaves
        // allAbsolute true, "/a | b" clears it, and so does "(/a)", which starts with a
        // parenthesis.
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
            // Jumps to the closing bracket, which the loop then steps over. Neither bracket is
            // counted, so depth stays balanced. With the step before it, ".[]" ends as
            // "self::node()".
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
    // A pattern that is empty or only white space has no alternative, and anyBranch keeps it from
    // counting as absolute.
    result.absolute = anyBranch && allAbsolute;
    return result;
}

} // namespace xml
