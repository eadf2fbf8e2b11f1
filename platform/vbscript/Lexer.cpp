// Tokenizer of the script language.
#include "platform/vbscript/Lexer.h"

#include "platform/vbscript/ScriptError.h"

namespace vbs {

namespace {

// Turns script text into a flat list of tokens in one left-to-right pass. The main loop looks at
// the character under the cursor and picks a handler, which consumes its characters and appends at
// most one token. The handlers share the cursor, the line number and the index where the line
// starts, so code that steps over a line break has to update all three together. The last token
// matters too: it helps decide whether a dot starts a number and whether Rem starts a comment.
// Text that fits no token ends the scan with a compile error carrying line and column.
class Scanner
{
public:
    explicit Scanner(const QString &text) : m_text(text) {}

    // Good for one call only, since the token list is moved out at the end. Each pass of the loop
    // either advances the cursor or throws, which is what guarantees that it ends.
    std::vector<Token> run()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QChar(0xA0)) {
                ++m_pos;
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                newline();
            } else if (c == QLatin1Char('\'')) {
                skipToLineEnd();
            } else if (c == QLatin1Char(':')) {
                // A colon ends a statement just as a line break does; the flag lets a reader of
                // the tokens tell it from a real line end.
                Token t = start(Token::EndOfStatement);
                t.text = QStringLiteral(":");
                t.colon = true;
                ++m_pos;
                m_tokens.push_back(std::move(t));
            } else if (c == QLatin1Char('_') && continuationFollows()) {
                // The check has already moved the cursor past the line break, so no
                // end-of-statement token is made. An underscore elsewhere between tokens falls
                // through to op(), which rejects it.
                continue;
            } else if (c.isLetter()) {
                name();
            } else if (c == QLatin1Char('[')) {
                bracketName();
            } else if (c.isDigit() || (c == QLatin1Char('.') && nextIsDigit() && !afterOperand())) {
                number();
            } else if (c == QLatin1Char('&') && radixFollows()) {
                radixNumber();
            } else if (c == QLatin1Char('"')) {
                string();
            } else if (c == QLatin1Char('#')) {
                date();
            } else {
                op();
            }
        }
        // Added even for empty text, so the result holds at least this token.
        Token end = start(Token::EndOfText);
        m_tokens.push_back(std::move(end));
        return std::move(m_tokens);
    }

private:
    // Must be called before the cursor moves, because it records the current position as the
    // token's place. Columns count from 1.
    Token start(Token::Kind kind) const
    {
        Token t;
        t.kind = kind;
        t.line = m_line;
        t.column = static_cast<int>(m_pos - m_lineStart) + 1;
        return t;
    }

    // Reports the cursor, not the start of the token: an unterminated string is reported at the
    // end of its line, and 12ab at column 3 when it opens the line.
    [[noreturn]] void fail(long number) const
    {
        throw ScriptError::compile(number, m_line, static_cast<int>(m_pos - m_lineStart) + 1);
    }

    void newline()
    {
        // Taken before the break is consumed, so the token belongs to the line it ends. CR LF
        // counts as one break, a lone CR or LF as one each.
        Token t = start(Token::EndOfStatement);
        if (m_text.at(m_pos) == QLatin1Char('\r') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('\n'))
            ++m_pos;
        ++m_pos;
        m_tokens.push_back(std::move(t));
        ++m_line;
        m_lineStart = m_pos;
    }

    void skipToLineEnd()
    {
        // Stops in front of the break, so that the main loop still makes the end-of-statement
        // token after a comment.
        while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char('\r') && m_text.at(m_pos) != QLatin1Char('\n'))
            ++m_pos;
    }

    // "_" at the end of a line (blanks may follow) joins the next line to this one.
    bool continuationFollows()
    {
        // Looks ahead with a separate index, so a false result leaves the cursor and the line data
        // untouched. A true result consumes everything through the break; the end of the text
        // counts as a line end too.
        qsizetype p = m_pos + 1;
        while (p < m_text.size() && (m_text.at(p) == QLatin1Char(' ') || m_text.at(p) == QLatin1Char('\t')))
            ++p;
        if (p < m_text.size() && m_text.at(p) != QLatin1Char('\r') && m_text.at(p) != QLatin1Char('\n'))
            return false;
        if (p < m_text.size() && m_text.at(p) == QLatin1Char('\r') && p + 1 < m_text.size() && m_text.at(p + 1) == QLatin1Char('\n'))
            ++p;
        m_pos = p < m_text.size() ? p + 1 : p;
        ++m_line;
        m_lineStart = m_pos;
        return true;
    }

    bool nextIsDigit() const { return m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit(); }

    // True when the previous token ends an operand, so a following "." is member access.
    bool afterOperand() const
    {
        if (m_tokens.empty())
            return false;
        // After a name or literal, spacing decides: in "x.5" the dot is an operator, in "x .5" it
        // starts a number. After a closing parenthesis it is an operator either way.
        const Token &t = m_tokens.back();
        if (t.kind == Token::Name || t.kind == Token::Literal)
            return m_pos > 0 && !m_text.at(m_pos - 1).isSpace();
        return t.kind == Token::Operator && t.text == QLatin1String(")");
    }

    bool radixFollows() const
    {
        // Needs a digit of the right radix after the letter; otherwise, as in "&Hx", the ampersand
        // is left to op() as a plain operator.
        if (m_pos + 2 >= m_text.size())
            return false;
        const QChar r = m_text.at(m_pos + 1).toUpper();
        if (r != QLatin1Char('H') && r != QLatin1Char('O'))
            return false;
        return isRadixDigit(m_text.at(m_pos + 2), r == QLatin1Char('H') ? 16 : 8);
    }

    static bool isRadixDigit(QChar c, int radix)
    {
        if (radix == 8)
            return c >= QLatin1Char('0') && c <= QLatin1Char('7');
        return c.isDigit() || (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'));
    }

    void name()
    {
        Token t = start(Token::Name);
        const qsizetype begin = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        t.text = m_text.mid(begin, m_pos - begin);
        t.key = t.text.toLower();
        // Rem starts a comment, except as a member name after ".".
        if (t.key == QLatin1String("rem") && !(m_tokens.size() && m_tokens.back().text == QLatin1String("."))) {
            // The token started above is dropped, and the rest of the line goes with it.
            skipToLineEnd();
            return;
        }
        m_tokens.push_back(std::move(t));
    }

    // Brackets allow characters that name() would stop at, such as spaces, and skip its Rem check,
    // so [rem] is an ordinary name. The stored text leaves the brackets out.
    void bracketName()
    {
        Token t = start(Token::Name);
        const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
        // A closing bracket on a later line must not count, so the search result is compared with
        // the end of this line.
        const qsizetype lineEnd = [&] {
            qsizetype p = m_pos;
            while (p < m_text.size() && m_text.at(p) != QLatin1Char('\r') && m_text.at(p) != QLatin1Char('\n'))
                ++p;
            return p;
        }();
        if (close < 0 || close > lineEnd)
            fail(scriptErr::ExpectedRBracket);
        t.text = m_text.mid(m_pos + 1, close - m_pos - 1);
        t.key = t.text.toLower();
        m_pos = close + 1;
        m_tokens.push_back(std::move(t));
    }

    void number()
    {
        Token t = start(Token::Literal);
        const qsizetype begin = m_pos;
        bool isFloat = false;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
            ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.')) {
            isFloat = true;
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                ++m_pos;
        }
        if (m_pos < m_text.size() && m_text.at(m_pos).toUpper() == QLatin1Char('E')) {
            // The exponent is checked through a separate index, so a bad one such as "1e+" is
            // reported at the "e".
            qsizetype p = m_pos + 1;
            if (p < m_text.size() && (m_text.at(p) == QLatin1Char('+') || m_text.at(p) == QLatin1Char('-')))
                ++p;
            if (p >= m_text.size() || !m_text.at(p).isDigit())
                fail(scriptErr::InvalidNumber);
            isFloat = true;
            m_pos = p;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                ++m_pos;
        }
        // A number may not run straight into a name: "12ab" is an error rather than two tokens.
        if (m_pos < m_text.size() && (m_text.at(m_pos).isLetter() || m_text.at(m_pos) == QLatin1Char('_')))
            fail(scriptErr::ExpectedEndOfStatement);
        t.text = m_text.mid(begin, m_pos - begin);
        bool ok = false;
        // Parsed as a double first, so whole numbers too large for a Long still have a value:
        // 32767 becomes an Integer, 32768 a Long and 2147483648 a Double. A dot or exponent forces
        // Double, even for 1.0.
        const double d = t.text.toDouble(&ok);
        if (!ok)
            fail(scriptErr::InvalidNumber);
        // Whole numbers take the smallest of Integer, Long and Double that holds them.
        if (!isFloat && d <= 32767)
            t.value = Variant::integer(static_cast<qint16>(d));
        else if (!isFloat && d <= 2147483647.0)
            t.value = Variant(static_cast<int>(d));
        else
            t.value = Variant(d);
        m_tokens.push_back(std::move(t));
    }

    void radixNumber()
    {
        Token t = start(Token::Literal);
        const int radix = m_text.at(m_pos + 1).toUpper() == QLatin1Char('H') ? 16 : 8;
        const qsizetype begin = m_pos;
        m_pos += 2;
        const qsizetype digits = m_pos;
        while (m_pos < m_text.size() && isRadixDigit(m_text.at(m_pos), radix))
            ++m_pos;
        bool ok = false;
        const qulonglong v = m_text.mid(digits, m_pos - digits).toULongLong(&ok, radix);
        // Consumed before the width test below, which measures up to the cursor: &HFFFF& counts as
        // five characters and gives the Long 65535, not -1.
        if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('&'))
            ++m_pos; // an explicit Long marker
        // The conversion itself fails only beyond 64 bits, so &H100000000 needs the separate
        // 32-bit limit.
        if (!ok || v > 0xFFFFFFFFull)
            fail(scriptErr::InvalidNumber);
        // Leading zeros count towards the width, so &H0FFFF is the Long 65535. The octal limit is
        // six digits, making &O177777 the Integer -1. Longs wrap in the same way: &HFFFFFFFF is
        // -1.
        t.text = m_text.mid(begin, m_pos - begin);
        // Up to four hex digits are an Integer (so &HFFFF is -1), more a Long.
        if (v <= 0xFFFF && m_pos - digits <= (radix == 16 ? 4 : 6))
            t.value = Variant::integer(static_cast<qint16>(static_cast<quint16>(v)));
        else
            t.value = Variant(static_cast<int>(static_cast<quint32>(v)));
        m_tokens.push_back(std::move(t));
    }

    void string()
    {
        Token t = start(Token::Literal);
        QString value;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size() || m_text.at(m_pos) == QLatin1Char('\r') || m_text.at(m_pos) == QLatin1Char('\n'))
                fail(scriptErr::UnterminatedString);
            const QChar c = m_text.at(m_pos++);
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote inside the string, so "a""b" yields a"b; a
                // single one closes it.
                if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('"')) {
                    value += c;
                    ++m_pos;
                    continue;
                }
                break;
            }
            value += c;
        }
        t.text = value;
        t.value = Variant(value);
        m_tokens.push_back(std::move(t));
    }

    void date()
    {
        Token t = start(Token::Literal);
        // The cursor stays on the opening # until the date has been converted, so both errors
        // below point there.
        qsizetype close = m_pos + 1;
        while (close < m_text.size() && m_text.at(close) != QLatin1Char('#') && m_text.at(close) != QLatin1Char('\r')
               && m_text.at(close) != QLatin1Char('\n'))
            ++close;
        if (close >= m_text.size() || m_text.at(close) != QLatin1Char('#'))
            fail(scriptErr::InvalidCharacter);
        t.text = m_text.mid(m_pos + 1, close - m_pos - 1);
        try {
            // Converted while scanning, so a malformed date stops the whole text from being
            // tokenized instead of failing when its statement runs. The conversion's ComError is
            // turned into a compile error with a position.
            t.value = Variant::oleDate(Variant(t.text).toOleDate());
        } catch (const ComError &) {
            fail(scriptErr::SyntaxError);
        }
        m_pos = close + 1;
        m_tokens.push_back(std::move(t));
    }

    void op()
    {
        static const char *const twoChar[] = {"<>", "<=", ">=", "=<", "=>"};
        Token t = start(Token::Operator);
        // Two-character operators are tried first; otherwise "<=" would come out as "<" and "=".
        for (const char *two : twoChar) {
            if (m_text.mid(m_pos, 2) == QLatin1String(two)) {
                t.text = QLatin1String(two);
                // "=<" and "=>" are the same operators written the other way round.
                if (t.text == QLatin1String("=<"))
                    t.text = QStringLiteral("<=");
                else if (t.text == QLatin1String("=>"))
                    t.text = QStringLiteral(">=");
                m_pos += 2;
                m_tokens.push_back(std::move(t));
                return;
            }
        }
        static const QString single = QStringLiteral("+-*/\\^&=<>(),.");
        const QChar c = m_text.at(m_pos);
        if (!single.contains(c))
            fail(scriptErr::InvalidCharacter);
        t.text = c;
        ++m_pos;
        m_tokens.push_back(std::move(t));
    }

    // A reference, not a copy: the caller's string has to outlive the scanner.
    const QString &m_text;
    qsizetype m_pos = 0;
    // Index of the current line's first character, from which columns are computed.
    qsizetype m_lineStart = 0;
    int m_line = 1;
    std::vector<Token> m_tokens;
};

} // namespace

std::vector<Token> Lexer::tokenize(const QString &text)
{
    // The scanner is a temporary that ends with this statement, so its reference to the text
    // cannot dangle. A ScriptError from it passes straight to the caller, and no partial token
    // list is returned.
    return Scanner(text).run();
}

} // namespace vbs
