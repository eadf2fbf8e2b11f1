// Splits script text into tokens: names, literals, operators and statement ends.
// Comments and line continuations disappear here; keywords stay names for the parser.
#pragma once

#include "platform/com/Variant.h"

#include <QString>

#include <vector>

namespace vbs {

struct Token
{
    enum Kind { Name, Literal, Operator, EndOfStatement, EndOfText };
    Kind kind = EndOfText;
    QString text;   // as written (operators: the operator)
    QString key;    // names: lower case, for keywords and lookups
    Variant value;  // literals
    int line = 1;   // 1-based
    int column = 1; // 1-based
    bool colon = false; // statement end written as ':' (not a line end)
};

class Lexer
{
public:
    // Throws ScriptError (compile) on a character or literal the language does not accept.
    static std::vector<Token> tokenize(const QString &text);
};

} // namespace vbs
