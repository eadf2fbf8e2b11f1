// Splitting a pattern into tokens.
#include "platform/xml/PatternTokenizer.h"

#include "platform/com/ComError.h"
#include "platform/xml/Stylesheet.h"

namespace xml::patternlex {
namespace {

// Cuts a pattern into tokens in one pass from left to right, choosing the kind of each from its
// first character and at most one more. No character is dropped, white space included, so the
// token texts joined together give the pattern back. A quoted text or a named operator left open
// ends the pass with a ComError.
const char *const kUnterminatedLiteral = "The pattern \"%1\" has a quoted text without its closing quote.";
const char *const kUnfinishedOperator = "The pattern \"%1\" uses the unsupported operator %2.";

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
// Hyphen and dot continue a name, so "a-b" is one name, while a colon does not: "x:y" becomes a
// name, a punctuation mark and a name.
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'; }

[[noreturn]] void failTokenizing(const char *message, const QString &pattern, const QString &detail = {})
{
    QString text = QString::fromLatin1(message).arg(pattern);
    if (!detail.isEmpty())
        text = text.arg(detail);
    throw ComError(vbErr::Unspecified, QString::fromLatin1(kProcessorSource), text);
}

} // namespace

std::vector<Token> tokenize(const QString &p)
{
    std::vector<Token> tokens;
    const qsizetype n = p.size();
    qsizetype i = 0;
    // Takes the text from i up to, but not including, end, then moves i there. Every end passed in
    // lies beyond i, which is what makes the loop finish.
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
                failTokenizing(kUnterminatedLiteral, p);
            take(Kind::Literal, j + 1);
        } else if (c == u'$') {
            while (j < n && p[j].isLetter())
                ++j;
            // "$eq" runs off the end and fails; "$$" passes as an operator without letters, which
            // the translator then rejects as unknown.
            if (j >= n || p[j] != u'$')
                failTokenizing(kUnfinishedOperator, p, p.mid(i, j - i));
            take(Kind::NamedOperator, j + 1);
        } else if (isNameStart(c)) {
            while (j < n && isNameChar(p[j]))
                ++j;
            take(Kind::Name, j);
        } else if (c.isDigit() || (c == u'.' && j < n && p[j].isDigit())) {
            // Further dots are taken without a check, so "1.2.3" is one number token.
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

} // namespace xml::patternlex
