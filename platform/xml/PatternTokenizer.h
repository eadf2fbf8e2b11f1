// The tokens of a stylesheet pattern: quoted literals stay whole, so that nothing inside them is
// ever read as syntax.
#pragma once

#include <QString>
#include <vector>

namespace xml::patternlex {

enum class Kind { Space, Literal, Name, Number, Dot, DotDot, NamedOperator, Punct };

struct Token
{
    Kind kind;
    QString text;
};

// Raises a ComError naming the pattern for an unterminated literal or a "$" without its
// closing "$".
std::vector<Token> tokenize(const QString &pattern);

inline bool isPunct(const Token &t, const char *text)
{
    return t.kind == Kind::Punct && t.text == QLatin1String(text);
}

} // namespace xml::patternlex
