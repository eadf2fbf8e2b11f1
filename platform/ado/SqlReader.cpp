// Reading SQL text as each database's own tokenizer does.
#include "platform/ado/SqlReader.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"

#include <array>

namespace ado {

namespace {

// The sign classes of ASCII a reading looks up at every sign.
enum SignClass : std::uint8_t { OtherSign = 0, WordSign = 1, BlankSign = 2 };

constexpr std::array<std::uint8_t, 128> asciiSignClasses()
{
    std::array<std::uint8_t, 128> classes{};
    for (char c = '0'; c <= '9'; ++c)
        classes[std::size_t(c)] = WordSign;
    for (char c = 'A'; c <= 'Z'; ++c)
        classes[std::size_t(c)] = WordSign;
    for (char c = 'a'; c <= 'z'; ++c)
        classes[std::size_t(c)] = WordSign;
    classes['_'] = classes['$'] = WordSign;
    // The vertical tab is a blank by a rule of the reading, not here.
    for (char c : {' ', '\t', '\n', '\r', '\f'})
        classes[std::size_t(c)] = BlankSign;
    return classes;
}

constexpr std::array<std::uint8_t, 128> kSignClasses = asciiSignClasses();

// Every database takes letters beyond ASCII into names, and "$" inside them ("a$b").
inline bool readerWordSign(char16_t c) { return c >= 0x80 || kSignClasses[c] == WordSign; }

inline bool readerAsciiControl(char16_t c) { return c < 0x20 || c == 0x7f; }

inline bool readerAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

inline bool readerAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A one-letter word, in either case.
inline bool readerLetterWord(const char16_t *word, qsizetype size, char16_t upper)
{
    return size == 1 && (word[0] == upper || word[0] == upper + (u'a' - u'A'));
}

// The text's signs as UTF-16 units, read without a call per sign.
const char16_t *readerSigns(QStringView sql) { return reinterpret_cast<const char16_t *>(sql.utf16()); }

// Where a line comment starting at `from` ends: before its line break (a lone CR, too, where
// `atCR`), else at the end of the text.
qsizetype readerLineCommentEnd(const char16_t *s, qsizetype n, qsizetype from, bool atCR)
{
    qsizetype i = from;
    if (atCR)
        while (i < n && s[i] != u'\n' && s[i] != u'\r')
            ++i;
    else
        while (i < n && s[i] != u'\n')
            ++i;
    return i;
}

// One past the quote that closes the quoted part opening at `open`, or -1 when none does.
qsizetype readerQuotedEnd(const char16_t *s, qsizetype n, qsizetype open, char16_t close, bool escapes, bool doubled)
{
    for (qsizetype i = open + 1; i < n; ++i) {
        const char16_t c = s[i];
        if (escapes && c == u'\\') {
            ++i;
        } else if (c == close) {
            if (doubled && i + 1 < n && s[i + 1] == close)
                ++i; // a doubled quote stands for itself
            else
                return i + 1;
        }
    }
    return -1;
}

// The quote that goes on with a literal after blanks and comments holding at least one line
// break ('AC/'<LF>'DC'), or -1.
qsizetype readerContinuationQuote(const char16_t *s, qsizetype n, qsizetype after, bool lineCommentEndsAtCR)
{
    bool lineBreak = false;
    qsizetype i = after;
    while (i < n) {
        const char16_t c = s[i];
        if (c == u'\n' || c == u'\r') {
            lineBreak = true;
            ++i;
        } else if (c == u' ' || c == u'\t' || c == u'\f') {
            ++i;
        } else if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            i = readerLineCommentEnd(s, n, i, lineCommentEndsAtCR);
            if (i >= n)
                return -1; // a comment must end in a line break here
        } else {
            break;
        }
    }
    return lineBreak && i < n && s[i] == u'\'' ? i : -1;
}

// The length of the dollar-quote tag ("$$" or "$name$") opening at `at`, or 0: the tag is a name
// that does not start with a digit.
qsizetype readerDollarTag(const char16_t *s, qsizetype n, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < n && (readerAsciiLetter(s[i]) || s[i] == u'_' || s[i] >= 0x80 || (i > at + 1 && readerAsciiDigit(s[i]))))
        ++i;
    return i < n && s[i] == u'$' ? i - at + 1 : 0;
}

void checkReadable(const QString &sql)
{
    if (sql.size() > SqlReader::longestText)
        raise(adoErr::NotCapable, QStringLiteral("SqlReader.read"), QStringLiteral("The SQL text is too long to be read."));
}

} // namespace

SqlReader::SqlReader(SqlDialect dialect, const SessionQuoting &session) : m_dialect(dialect)
{
    Rules &r = m_rules;
    switch (dialect) {
    case SqlDialect::AnyDatabase:
        break;
    case SqlDialect::SQLite:
        r.bracketQuotes = true;
        r.variableSuffixes = true;
        break;
    case SqlDialect::PostgreSQL:
        r.backslashEscapes = session.backslashEscapes;
        // A back quote is no sign of the language there: the server refuses the whole text, so
        // reading it as a quote can hide nothing that would run.
        r.nestedComments = true;
        r.dollarQuotes = true;
        r.escapeStrings = true;
        r.unicodeQuotes = true;
        r.literalContinuation = true;
        r.lineCommentEndsAtCR = true;
        r.unclosedCommentRefused = true;
        r.verticalTabIsBlank = false;
        break;
    case SqlDialect::MariaDB:
        r.backslashEscapes = session.backslashEscapes;
        r.doubleQuotedNames = session.doubleQuotedNames;
        r.hashComments = true;
        r.executableComments = true;
        r.dashCommentNeedsBlank = true;
        r.unclosedCommentRefused = true;
        break;
    }
}

SqlReader::SqlReader(SqlDialect dialect) : SqlReader(dialect, defaultQuoting(dialect)) {}

SqlReader SqlReader::of(const Connection &connection)
{
    const ConnectionIdentity identity = connection.identity();
    return SqlReader(identity.textReading(), identity.quoting)
        .withExecutableComments(identity.executableCommentVersion(), identity.isMariadbServer());
}

const std::vector<SqlReader> &SqlReader::everyDatabase()
{
    static const std::vector<SqlReader> readings = {
        SqlReader(SqlDialect::SQLite),
        SqlReader(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("on"))),
        SqlReader(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("off"))),
        SqlReader(SqlDialect::MariaDB, mysqlQuoting(QString())),
        SqlReader(SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("ANSI_QUOTES"))),
        SqlReader(SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("NO_BACKSLASH_ESCAPES"))),
        SqlReader(SqlDialect::MariaDB, mysqlQuoting(QStringLiteral("ANSI_QUOTES,NO_BACKSLASH_ESCAPES"))),
    };
    return readings;
}

SqlReader SqlReader::withNameQuotes(const QString &open, const QString &close) const
{
    SqlReader reader = *this;
    reader.m_rules.nameOpen = open;
    reader.m_rules.nameClose = close;
    return reader;
}

SqlReader SqlReader::withExecutableComments(int serverVersion, bool mariadb) const
{
    SqlReader reader = *this;
    reader.m_rules.executableVersion = serverVersion;
    reader.m_rules.mariadbExecutable = mariadb;
    return reader;
}

bool SqlReader::isBlank(QChar c) const
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\r': case '\f':
        return true;
    case '\v':
        return m_rules.verticalTabIsBlank;
    default:
        return false;
    }
}

qsizetype SqlReader::ownNameEnd(QStringView sql, qsizetype from) const
{
    const QString &close = m_rules.nameClose;
    for (qsizetype at = sql.indexOf(close, from); at >= 0; at = sql.indexOf(close, at + 2 * close.size())) {
        if (!sql.mid(at + close.size()).startsWith(close))
            return at + close.size();
        // a doubled close stands for itself
    }
    return -1;
}

template <class Take>
void SqlReader::scan(QStringView sql, Take &&take) const
{
    const Rules &r = m_rules;
    const char16_t *const s = readerSigns(sql);
    const qsizetype n = sql.size();
    const bool ownNameQuotes = !r.nameOpen.isEmpty() && !r.nameClose.isEmpty();
    const char16_t ownNameFirst = ownNameQuotes ? char16_t(r.nameOpen.front().unicode()) : u'\0';
    auto blank = [&](char16_t c) { return c < 0x80 ? kSignClasses[c] == BlankSign || (c == u'\v' && r.verticalTabIsBlank) : false; };
    bool executable = false; // inside MariaDB's /*! ... */
    SqlPiece piece;
    // The quoted part opening at `open` into `piece`; its prefix, if any, starts at piece.begin.
    auto quoted = [&](SqlPart part, qsizetype open, char16_t close, bool escapes, bool doubled) {
        qsizetype end = readerQuotedEnd(s, n, open, close, escapes, doubled);
        if (part == SqlPart::Text && close == u'\'' && r.literalContinuation) {
            for (qsizetype next; end > 0 && (next = readerContinuationQuote(s, n, end, r.lineCommentEndsAtCR)) >= 0;) {
                piece.continued = true;
                end = readerQuotedEnd(s, n, next, close, escapes, doubled);
            }
        }
        piece.part = part;
        piece.end = std::int32_t(end < 0 ? n : end);
        piece.quote = std::int32_t(open);
        piece.closed = end >= 0;
        piece.backslashEscapes = escapes;
    };
    for (qsizetype i = 0; i < n; i = piece.end) {
        const char16_t c = s[i];
        const char16_t next = i + 1 < n ? s[i + 1] : u'\0';
        piece = SqlPiece();
        piece.begin = piece.quote = std::int32_t(i);
        // A single sign of code unless a rule below reads more.
        piece.end = std::int32_t(i + 1);
        if (blank(c)) {
            qsizetype j = i + 1;
            while (j < n && blank(s[j]))
                ++j;
            piece.part = SqlPart::Blank;
            piece.end = std::int32_t(j);
        } else if (c == u';') {
            piece.part = SqlPart::End;
        } else if (ownNameQuotes && c == ownNameFirst && sql.mid(i).startsWith(r.nameOpen)) {
            const qsizetype end = ownNameEnd(sql, i + r.nameOpen.size());
            piece.part = SqlPart::Name;
            piece.end = std::int32_t(end < 0 ? n : end);
            piece.closed = end >= 0;
        } else if (c >= 0x80) {
            // A word: every sign beyond ASCII is a word sign.
            qsizetype j = i + 1;
            while (j < n && readerWordSign(s[j]))
                ++j;
            piece.end = std::int32_t(j);
        } else {
            switch (c) {
            case u'-':
                if (next == u'-' && (!r.dashCommentNeedsBlank || i + 2 >= n || blank(s[i + 2]) || readerAsciiControl(s[i + 2]))) {
                    piece.part = SqlPart::Comment;
                    piece.end = std::int32_t(readerLineCommentEnd(s, n, i, r.lineCommentEndsAtCR));
                }
                break;
            case u'*':
                if (executable && next == u'/') {
                    piece.part = SqlPart::ExecutableClose;
                    piece.end = std::int32_t(i + 2);
                    executable = false;
                }
                break;
            case u'/':
                if (next == u'*') {
                    const char16_t mark = i + 2 < n ? s[i + 2] : u'\0';
                    const bool markM = mark == u'M' && i + 3 < n && s[i + 3] == u'!';
                    if (r.executableComments && (mark == u'!' || markM)) {
                        // The server reads a version only from five or six digits; fewer digits
                        // are code. Where it runs the comment, its content is code and only the
                        // mark is passed over; where not, the whole is a comment (read below).
                        qsizetype j = i + (mark == u'!' ? 3 : 4);
                        qsizetype digits = 0;
                        while (digits < 6 && j + digits < n && readerAsciiDigit(s[j + digits]))
                            ++digits;
                        bool runs = r.mariadbExecutable || !markM;
                        if (digits >= 5) {
                            int version = 0;
                            for (qsizetype k = 0; k < digits; ++k)
                                version = version * 10 + int(s[j + k] - u'0');
                            j += digits;
                            const bool mysqlOnly = r.mariadbExecutable && !markM && version >= 50700 && version <= 99999;
                            if (r.executableVersion > 0)
                                runs = runs && version <= r.executableVersion && !mysqlOnly;
                        }
                        if (runs) {
                            piece.part = SqlPart::ExecutableOpen;
                            piece.end = std::int32_t(j);
                            executable = true;
                            break;
                        }
                    }
                    int depth = 1;
                    qsizetype j = i + 2;
                    while (j < n && depth > 0) {
                        if (s[j] == u'*' && j + 1 < n && s[j + 1] == u'/') {
                            --depth;
                            j += 2;
                        } else if (r.nestedComments && s[j] == u'/' && j + 1 < n && s[j + 1] == u'*') {
                            ++depth;
                            j += 2;
                        } else {
                            ++j;
                        }
                    }
                    piece.part = SqlPart::Comment;
                    piece.end = std::int32_t(j);
                    piece.closed = depth == 0;
                }
                break;
            case u'\'':
                quoted(SqlPart::Text, i, c, r.backslashEscapes, true);
                break;
            case u'"': {
                const bool text = !r.doubleQuotedNames;
                quoted(text ? SqlPart::Text : SqlPart::Name, i, c, text && r.backslashEscapes, true);
                break;
            }
            case u'`':
                if (r.backQuotedNames)
                    quoted(SqlPart::Name, i, c, false, true);
                break;
            case u'[':
                if (r.bracketQuotes)
                    quoted(SqlPart::Name, i, u']', false, false);
                break;
            default:
                break;
            }
            if (piece.part != SqlPart::Code || piece.end != i + 1) {
                // read above
            } else if (c == u'#' && r.hashComments) {
                piece.part = SqlPart::Comment;
                piece.end = std::int32_t(readerLineCommentEnd(s, n, i, r.lineCommentEndsAtCR));
            } else if (const qsizetype tag = c == u'$' && r.dollarQuotes ? readerDollarTag(s, n, i) : 0) {
                const qsizetype close = sql.indexOf(sql.mid(i, tag), i + tag);
                piece.part = SqlPart::Text;
                piece.end = std::int32_t(close < 0 ? n : close + tag);
                piece.closed = close >= 0;
            } else if (r.variableSuffixes && (c == u'$' || c == u'@' || c == u':' || c == u'#')) {
                // One variable token: name signs, "::" inside, and a "(...)" suffix that ends at a
                // blank or its ")".
                qsizetype j = i + 1;
                int nameSigns = 0;
                bool closed = true;
                while (j < n) {
                    const char16_t d = s[j];
                    if (readerWordSign(d)) {
                        ++nameSigns;
                        ++j;
                    } else if (d == u'(' && nameSigns > 0) {
                        ++j;
                        while (j < n && !blank(s[j]) && s[j] != u')')
                            ++j;
                        closed = j < n && s[j] == u')';
                        if (closed)
                            ++j;
                        break;
                    } else if (d == u':' && j + 1 < n && s[j + 1] == u':') {
                        j += 2;
                    } else {
                        break;
                    }
                }
                if (nameSigns > 0) {
                    piece.part = SqlPart::Parameter;
                    piece.end = std::int32_t(j);
                    piece.closed = closed;
                }
            } else if (kSignClasses[c] == WordSign) {
                qsizetype j = i + 1;
                while (j < n && readerWordSign(s[j]))
                    ++j;
                const char16_t after = j < n ? s[j] : u'\0';
                const qsizetype size = j - i;
                if (after == u'\'' && r.escapeStrings && readerLetterWord(s + i, size, u'E')) {
                    quoted(SqlPart::Text, j, u'\'', true, true);
                } else if (after == u'&' && j + 1 < n && r.unicodeQuotes && readerLetterWord(s + i, size, u'U')
                           && (s[j + 1] == u'\'' || s[j + 1] == u'"')) {
                    const char16_t q = s[j + 1];
                    quoted(q == u'"' ? SqlPart::Name : SqlPart::Text, j + 1, q, false, true);
                } else if (after == u'\'' && r.literalContinuation
                           && (readerLetterWord(s + i, size, u'B') || readerLetterWord(s + i, size, u'X'))) {
                    // Bit and hexadecimal strings take no backslash escapes.
                    quoted(SqlPart::Text, j, u'\'', false, true);
                } else {
                    piece.end = std::int32_t(j);
                }
            }
        }
        if (!take(piece))
            return;
    }
}

std::vector<SqlPiece> SqlReader::read(const QString &sql) const
{
    checkReadable(sql);
    std::vector<SqlPiece> pieces;
    // Each piece holds at least one sign: room for as many pieces as signs is never outgrown, so
    // the pieces are never moved while the text is read. Room that is not written costs no memory.
    pieces.reserve(std::size_t(sql.size()));
    scan(sql, [&](const SqlPiece &piece) {
        pieces.push_back(piece);
        return true;
    });
    return pieces;
}

void SqlReader::readEach(const QString &sql, const std::function<bool(const SqlPiece &)> &take) const
{
    checkReadable(sql);
    scan(sql, take);
}

QString SqlReader::joinedLiteral(const QString &sql, const SqlPiece &piece) const
{
    if (!piece.continued)
        return sql.mid(piece.begin, piece.end - piece.begin);
    const char16_t *const s = readerSigns(sql);
    const qsizetype n = sql.size();
    const char16_t quote = s[piece.quote];
    QString out = sql.mid(piece.begin, piece.quote - piece.begin) + QChar(quote);
    for (qsizetype open = piece.quote; open >= 0 && open < piece.end;) {
        const qsizetype end = readerQuotedEnd(s, n, open, quote, piece.backslashEscapes, true);
        if (end < 0)
            break;
        out += QStringView(sql).mid(open + 1, end - open - 2);
        open = end < piece.end ? readerContinuationQuote(s, n, end, m_rules.lineCommentEndsAtCR) : -1;
    }
    return out + QChar(quote);
}

} // namespace ado
