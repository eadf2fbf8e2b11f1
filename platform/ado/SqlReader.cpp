// Reading SQL text as each database's own tokenizer does.
#include "platform/ado/SqlReader.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <sys/mman.h>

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

// The first place from `from` on that holds `a` or `b`; `n` where none does. Literals and comments
// are passed over eight signs at a time where the processor can compare them at once.
inline qsizetype readerFindEither(const char16_t *s, qsizetype from, qsizetype n, char16_t a, char16_t b)
{
#if defined(__SSE2__)
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    for (; from + 8 <= n; from += 8) {
        const __m128i signs = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + from));
        const unsigned found = unsigned(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(signs, wantA), _mm_cmpeq_epi16(signs, wantB))));
        if (found != 0)
            return from + std::countr_zero(found) / 2;
    }
#endif
    for (; from < n; ++from)
        if (s[from] == a || s[from] == b)
            return from;
    return n;
}

// Where a line comment starting at `from` ends: before its line break (a lone CR, too, where
// `atCR`), else at the end of the text.
qsizetype readerLineCommentEnd(const char16_t *s, qsizetype n, qsizetype from, bool atCR)
{
    return readerFindEither(s, from, n, u'\n', atCR ? u'\r' : u'\n');
}

// One past the quote that closes the quoted part opening at `open`, or -1 when none does.
qsizetype readerQuotedEnd(const char16_t *s, qsizetype n, qsizetype open, char16_t close, bool escapes, bool doubled)
{
    const char16_t escape = escapes ? u'\\' : close;
    for (qsizetype i = open + 1;;) {
        i = readerFindEither(s, i, n, close, escape);
        if (i >= n)
            return -1;
        if (s[i] != close)
            i += 2; // a backslash keeps the sign after it
        else if (doubled && i + 1 < n && s[i + 1] == close)
            i += 2; // a doubled quote stands for itself
        else
            return i + 1;
    }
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

// The signs read before the room for all the pieces is sized.
constexpr qsizetype kSampleSigns = 16 * 1024;

// Room for the pieces of a text of `signs` signs, `pieces` of which came from its first `read`
// signs, with a margin. Large room is advised onto large pages: it is written once from start to
// end, and a first reading in a process would otherwise pay a fault for every 4 KiB of it. The
// advice changes nothing where it is not taken.
void reserveLikeTheSample(std::vector<SqlPiece> &pieces, qsizetype read, qsizetype signs)
{
    const double perSign = double(pieces.size()) / double(std::max<qsizetype>(read, 1));
    pieces.reserve(std::size_t(perSign * double(signs) * 1.25) + 64);
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kWorthAdvising = 4 * 1024 * 1024;
    constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
    const auto from = (std::uintptr_t(pieces.data() + pieces.size()) + kLargePage - 1) & ~(kLargePage - 1);
    const auto to = std::uintptr_t(pieces.data() + pieces.capacity()) & ~(kLargePage - 1);
    if (to > from && to - from >= kWorthAdvising)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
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

namespace {

// One reading of one text: the piece that starts at each place, the steps of a reading taken one
// at a time. It keeps the one state a reading carries from piece to piece (inside MariaDB's
// "/*! ... */" or not).
// Its steps are kept inline (also in builds that inline little): the reading calls them for
// every piece of texts of a million signs.
class PieceScanner
{
public:
    PieceScanner(const SqlReader::Rules &rules, QStringView sql)
        : r(rules), m_sql(sql), s(readerSigns(sql)), n(sql.size()),
          m_ownNameQuotes(!rules.nameOpen.isEmpty() && !rules.nameClose.isEmpty()),
          m_ownNameFirst(m_ownNameQuotes ? char16_t(rules.nameOpen.front().unicode()) : u'\0'),
          m_quotePrefixes(rules.escapeStrings || rules.unicodeQuotes || rules.literalContinuation)
    {
        for (char16_t c = 0; c < 0x80; ++c)
            m_starts[c] = startFor(c);
    }

    // How the piece that starts with a sign is read: a word, blanks, an end or a single sign by
    // the quick steps below; anything a rule may read further (a quote, a comment mark, a
    // variable) by pieceAt.
    enum Start : std::uint8_t { StartsWord, StartsBlanks, StartsEnd, StartsSingle, StartsMarked };

    [[gnu::always_inline]] Start startOf(char16_t c) const
    {
        if (c < 0x80)
            return Start(m_starts[c]);
        return m_ownNameQuotes && c == m_ownNameFirst ? StartsMarked : StartsWord;
    }

    [[gnu::always_inline]] qsizetype wordEnd(qsizetype from) const
    {
        while (from < n && readerWordSign(s[from]))
            ++from;
        return from;
    }

    [[gnu::always_inline]] qsizetype blanksEnd(qsizetype from) const
    {
        while (from < n && blank(s[from]))
            ++from;
        return from;
    }

    [[gnu::always_inline]] bool isBlank(char16_t c) const { return blank(c); }

    // Whether the word ending at `end` may be the prefix of a quoted part (E'…', U&'…').
    [[gnu::always_inline]] bool mayPrefixQuote(qsizetype end) const
    {
        return m_quotePrefixes && end < n && (s[end] == u'\'' || s[end] == u'&');
    }

    [[gnu::always_inline]] qsizetype size() const { return n; }

    // The piece starting at i (i < size()).
    [[gnu::always_inline]] const SqlPiece &pieceAt(qsizetype i)
    {
        const char16_t c = s[i];
        piece = SqlPiece();
        piece.begin = piece.quote = std::int32_t(i);
        // A single sign of code unless a rule below reads more.
        piece.end = std::int32_t(i + 1);
        if (blank(c))
            readBlanks(i);
        else if (c == u';')
            piece.part = SqlPart::End;
        else if (m_ownNameQuotes && c == m_ownNameFirst && m_sql.mid(i).startsWith(r.nameOpen))
            readOwnName(i);
        else if (c >= 0x80)
            piece.end = std::int32_t(wordEnd(i + 1)); // every sign beyond ASCII is a word sign
        else if (!readMarkedPiece(i, c))
            readCodeStartingWith(i, c);
        return piece;
    }

private:
    [[gnu::always_inline]] bool blank(char16_t c) const
    {
        return c < 0x80 && (kSignClasses[c] == BlankSign || (c == u'\v' && r.verticalTabIsBlank));
    }

    // The start class of an ASCII sign under these rules, in the order pieceAt tries them.
    Start startFor(char16_t c) const
    {
        if (blank(c))
            return StartsBlanks;
        if (c == u';')
            return StartsEnd;
        if (m_ownNameQuotes && c == m_ownNameFirst)
            return StartsMarked;
        switch (c) {
        case u'-': case u'/': case u'\'': case u'"':
            return StartsMarked;
        case u'*':
            return r.executableComments ? StartsMarked : StartsSingle;
        case u'`':
            return r.backQuotedNames ? StartsMarked : StartsSingle;
        case u'[':
            return r.bracketQuotes ? StartsMarked : StartsSingle;
        case u'#':
            return r.hashComments || r.variableSuffixes ? StartsMarked : StartsSingle;
        case u'$':
            return r.dollarQuotes || r.variableSuffixes ? StartsMarked : StartsWord;
        case u'@': case u':':
            return r.variableSuffixes ? StartsMarked : StartsSingle;
        default:
            return kSignClasses[c] == WordSign ? StartsWord : StartsSingle;
        }
    }

    [[gnu::always_inline]] void readBlanks(qsizetype i)
    {
        piece.part = SqlPart::Blank;
        piece.end = std::int32_t(blanksEnd(i + 1));
    }

    // A name between the provider's own quotes; a doubled close stands for itself.
    void readOwnName(qsizetype i)
    {
        const QString &close = r.nameClose;
        qsizetype end = -1;
        for (qsizetype at = m_sql.indexOf(close, i + r.nameOpen.size()); at >= 0;
             at = m_sql.indexOf(close, at + 2 * close.size())) {
            if (!m_sql.mid(at + close.size()).startsWith(close)) {
                end = at + close.size();
                break;
            }
        }
        piece.part = SqlPart::Name;
        piece.end = std::int32_t(end < 0 ? n : end);
        piece.closed = end >= 0;
    }

    // The pieces an ASCII sign opens by itself: comments, executable marks and quoted parts.
    // False when the sign opens none of them here.
    [[gnu::always_inline]] bool readMarkedPiece(qsizetype i, char16_t c)
    {
        const char16_t next = i + 1 < n ? s[i + 1] : u'\0';
        switch (c) {
        case u'-':
            if (next != u'-' || (r.dashCommentNeedsBlank && i + 2 < n && !blank(s[i + 2]) && !readerAsciiControl(s[i + 2])))
                return false;
            readLineComment(i);
            return true;
        case u'*':
            if (!m_executable || next != u'/')
                return false;
            piece.part = SqlPart::ExecutableClose;
            piece.end = std::int32_t(i + 2);
            m_executable = false;
            return true;
        case u'/':
            if (next != u'*')
                return false;
            if (!readExecutableOpen(i))
                readBlockComment(i);
            return true;
        case u'\'':
            readQuoted(SqlPart::Text, i, c, r.backslashEscapes, true);
            return true;
        case u'"': {
            const bool text = !r.doubleQuotedNames;
            readQuoted(text ? SqlPart::Text : SqlPart::Name, i, c, text && r.backslashEscapes, true);
            return true;
        }
        case u'`':
            if (!r.backQuotedNames)
                return false;
            readQuoted(SqlPart::Name, i, c, false, true);
            return true;
        case u'[':
            if (!r.bracketQuotes)
                return false;
            readQuoted(SqlPart::Name, i, u']', false, false);
            return true;
        default:
            return false;
        }
    }

    [[gnu::always_inline]] void readLineComment(qsizetype i)
    {
        piece.part = SqlPart::Comment;
        piece.end = std::int32_t(readerLineCommentEnd(s, n, i, r.lineCommentEndsAtCR));
    }

    // MariaDB's "/*!", "/*!50001" or "/*M!" where the server runs it: its content is code, only
    // the mark (and the server version it names) is passed over. False where the "/*" opens a
    // comment: a plain one, or an executable one the server does not run.
    bool readExecutableOpen(qsizetype i)
    {
        const char16_t mark = i + 2 < n ? s[i + 2] : u'\0';
        const bool markM = mark == u'M' && i + 3 < n && s[i + 3] == u'!';
        if (!r.executableComments || (mark != u'!' && !markM))
            return false;
        // The server reads a version only from five or six digits; fewer digits are code.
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
        if (!runs)
            return false;
        piece.part = SqlPart::ExecutableOpen;
        piece.end = std::int32_t(j);
        m_executable = true;
        return true;
    }

    void readBlockComment(qsizetype i)
    {
        int depth = 1;
        qsizetype j = i + 2;
        const char16_t opening = r.nestedComments ? u'/' : u'*';
        while (j < n && depth > 0) {
            j = readerFindEither(s, j, n, u'*', opening);
            if (j + 1 >= n)
                j = n;
            else if (s[j] == u'*' && s[j + 1] == u'/') {
                --depth;
                j += 2;
            } else if (s[j] == u'/' && s[j + 1] == u'*') {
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

    // The quoted part opening at `open`; its prefix, if any, starts at piece.begin.
    void readQuoted(SqlPart part, qsizetype open, char16_t close, bool escapes, bool doubled)
    {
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
    }

    // The pieces that start with a sign of code: "#" comments, dollar-quoted texts, variables,
    // and words (with the prefixes that open a quoted text); else the one sign.
    [[gnu::always_inline]] void readCodeStartingWith(qsizetype i, char16_t c)
    {
        if (c == u'#' && r.hashComments)
            readLineComment(i);
        else if (const qsizetype tag = c == u'$' && r.dollarQuotes ? readerDollarTag(s, n, i) : 0)
            readDollarQuoted(i, tag);
        else if (r.variableSuffixes && (c == u'$' || c == u'@' || c == u':' || c == u'#'))
            readVariable(i);
        else if (kSignClasses[c] == WordSign)
            readWord(i);
    }

    void readDollarQuoted(qsizetype i, qsizetype tag)
    {
        const qsizetype close = m_sql.indexOf(m_sql.mid(i, tag), i + tag);
        piece.part = SqlPart::Text;
        piece.end = std::int32_t(close < 0 ? n : close + tag);
        piece.closed = close >= 0;
    }

    // One variable token: name signs, "::" inside, and a "(...)" suffix that ends at a blank or
    // its ")". Without a name sign the sign stands alone.
    void readVariable(qsizetype i)
    {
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
    }

    // A word, or the prefix of the quoted text right after it (E'...', U&'...', B'...', X'...').
    [[gnu::always_inline]] void readWord(qsizetype i)
    {
        const qsizetype j = wordEnd(i + 1);
        const char16_t after = j < n ? s[j] : u'\0';
        const qsizetype size = j - i;
        if (after == u'\'' && r.escapeStrings && readerLetterWord(s + i, size, u'E')) {
            readQuoted(SqlPart::Text, j, u'\'', true, true);
        } else if (after == u'&' && j + 1 < n && r.unicodeQuotes && readerLetterWord(s + i, size, u'U')
                   && (s[j + 1] == u'\'' || s[j + 1] == u'"')) {
            const char16_t q = s[j + 1];
            readQuoted(q == u'"' ? SqlPart::Name : SqlPart::Text, j + 1, q, false, true);
        } else if (after == u'\'' && r.literalContinuation
                   && (readerLetterWord(s + i, size, u'B') || readerLetterWord(s + i, size, u'X'))) {
            // Bit and hexadecimal strings take no backslash escapes.
            readQuoted(SqlPart::Text, j, u'\'', false, true);
        } else {
            piece.end = std::int32_t(j);
        }
    }

    const SqlReader::Rules &r;
    const QStringView m_sql;
    const char16_t *const s;
    const qsizetype n;
    const bool m_ownNameQuotes;
    const char16_t m_ownNameFirst;
    const bool m_quotePrefixes;
    std::array<std::uint8_t, 128> m_starts{};
    bool m_executable = false; // inside MariaDB's /*! ... */
    SqlPiece piece;
};

} // namespace

template <class Sink>
void SqlReader::scan(QStringView sql, Sink &sink) const
{
    PieceScanner scanner(m_rules, sql);
    const char16_t *const s = readerSigns(sql);
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        // Words, blanks, ends and single signs, the most pieces of any text, are read by the quick
        // steps and handed on as their part and places alone.
        SqlPart part = SqlPart::Code;
        qsizetype end = i + 1;
        switch (scanner.startOf(s[i])) {
        case PieceScanner::StartsWord:
            end = scanner.wordEnd(i + 1);
            if (scanner.mayPrefixQuote(end))
                end = -1;
            break;
        case PieceScanner::StartsBlanks:
            end = scanner.blanksEnd(i + 1);
            part = SqlPart::Blank;
            break;
        case PieceScanner::StartsEnd:
            part = SqlPart::End;
            break;
        case PieceScanner::StartsSingle:
            break;
        case PieceScanner::StartsMarked:
            end = -1;
            break;
        }
        if (end >= 0) {
            if (!sink.quick(part, i, end))
                return;
            i = end;
        } else {
            const SqlPiece &piece = scanner.pieceAt(i);
            if (!sink.piece(piece))
                return;
            i = piece.end;
        }
        // Most pieces are followed by one blank: it is taken here, without the look-up above.
        if (i + 1 < n && s[i] == u' ' && !scanner.isBlank(s[i + 1])) {
            if (!sink.quick(SqlPart::Blank, i, i + 1))
                return;
            ++i;
        }
    }
}

namespace {

// The pieces of a reading kept in a list.
class PieceList
{
public:
    explicit PieceList(qsizetype signs) : m_signs(signs)
    {
        // Each piece holds at least one sign: the pieces of a short text, or of a long text's
        // first signs, never outgrow this.
        m_pieces.reserve(std::size_t(std::min(signs, kSampleSigns)));
    }

    [[gnu::always_inline]] bool quick(SqlPart part, qsizetype begin, qsizetype end)
    {
        append(std::uint8_t(part), true, false, false, begin, end, begin);
        sizeAfter(end);
        return true;
    }

    [[gnu::always_inline]] bool piece(const SqlPiece &read)
    {
        append(std::uint8_t(read.part), read.closed, read.backslashEscapes, read.continued, read.begin, read.end,
               read.quote);
        sizeAfter(read.end);
        return true;
    }

    std::vector<SqlPiece> take() { return std::move(m_pieces); }

private:
    // A piece goes into the list as one store of its 16 bytes where the processor has one: the list
    // outgrows the caches, and a store per field would wait on the memory behind each of them.
    [[gnu::always_inline]] void append(std::uint8_t part, bool closed, bool backslashEscapes, bool continued,
                                       qsizetype begin, qsizetype end, qsizetype quote)
    {
        SqlPiece piece;
#if defined(__SSE2__)
        static_assert(std::endian::native == std::endian::little && sizeof(SqlPiece) == 16
                      && offsetof(SqlPiece, closed) == 1 && offsetof(SqlPiece, backslashEscapes) == 2
                      && offsetof(SqlPiece, continued) == 3 && offsetof(SqlPiece, begin) == 4
                      && offsetof(SqlPiece, end) == 8 && offsetof(SqlPiece, quote) == 12);
        const std::uint32_t marks = part | std::uint32_t(closed) << 8 | std::uint32_t(backslashEscapes) << 16
                                  | std::uint32_t(continued) << 24;
        const __m128i bytes = _mm_set_epi32(int(quote), int(end), int(begin), int(marks));
        std::memcpy(static_cast<void *>(&piece), &bytes, sizeof piece);
#else
        piece.part = SqlPart(part);
        piece.closed = closed;
        piece.backslashEscapes = backslashEscapes;
        piece.continued = continued;
        piece.begin = std::int32_t(begin);
        piece.end = std::int32_t(end);
        piece.quote = std::int32_t(quote);
#endif
        m_pieces.push_back(piece);
    }

    // The room for the pieces is sized from the first signs read: a text holds about as many
    // pieces per sign throughout, so the pieces of a long text are moved at most once or twice
    // and the room stays in proportion to the pieces, not to the signs.
    [[gnu::always_inline]] void sizeAfter(qsizetype end)
    {
        if (end >= m_sized && m_sized >= 0) {
            reserveLikeTheSample(m_pieces, end, m_signs);
            m_sized = -1;
        }
    }

    std::vector<SqlPiece> m_pieces;
    const qsizetype m_signs;
    qsizetype m_sized = m_signs > kSampleSigns ? kSampleSigns : -1;
};

// The pieces of a reading handed to a caller's function one at a time.
class PieceHandOver
{
public:
    explicit PieceHandOver(const std::function<bool(const SqlPiece &)> &take) : m_take(take) {}

    bool quick(SqlPart part, qsizetype begin, qsizetype end)
    {
        SqlPiece piece;
        piece.part = part;
        piece.begin = piece.quote = std::int32_t(begin);
        piece.end = std::int32_t(end);
        return m_take(piece);
    }

    bool piece(const SqlPiece &piece) { return m_take(piece); }

private:
    const std::function<bool(const SqlPiece &)> &m_take;
};

// The pieces of a reading handed to a caller's function a block at a time.
class PieceBlocks
{
public:
    explicit PieceBlocks(const std::function<bool(std::span<const SqlPiece>)> &take) : m_take(take) {}

    [[gnu::always_inline]] bool quick(SqlPart part, qsizetype begin, qsizetype end)
    {
        SqlPiece &piece = m_block[m_size];
        piece.part = part;
        piece.closed = true;
        piece.backslashEscapes = false;
        piece.continued = false;
        piece.begin = piece.quote = std::int32_t(begin);
        piece.end = std::int32_t(end);
        return ++m_size < m_block.size() || handOver();
    }

    [[gnu::always_inline]] bool piece(const SqlPiece &read)
    {
        SqlPiece &piece = m_block[m_size];
        piece.part = read.part;
        piece.closed = read.closed;
        piece.backslashEscapes = read.backslashEscapes;
        piece.continued = read.continued;
        piece.begin = read.begin;
        piece.end = read.end;
        piece.quote = read.quote;
        return ++m_size < m_block.size() || handOver();
    }

    // Hands the pieces of the block over; false where the caller asked to stop, now or before.
    bool handOver()
    {
        if (m_size > 0 && !m_stopped)
            m_stopped = !m_take(std::span<const SqlPiece>(m_block.data(), m_size));
        m_size = 0;
        return !m_stopped;
    }

private:
    const std::function<bool(std::span<const SqlPiece>)> &m_take;
    std::array<SqlPiece, 512> m_block;
    std::size_t m_size = 0;
    bool m_stopped = false;
};

} // namespace

std::vector<SqlPiece> SqlReader::read(const QString &sql) const
{
    checkReadable(sql);
    PieceList pieces(sql.size());
    scan(sql, pieces);
    return pieces.take();
}

void SqlReader::readEach(const QString &sql, const std::function<bool(const SqlPiece &)> &take) const
{
    checkReadable(sql);
    PieceHandOver handOver(take);
    scan(sql, handOver);
}

void SqlReader::readInBlocks(const QString &sql, const std::function<bool(std::span<const SqlPiece>)> &take) const
{
    checkReadable(sql);
    PieceBlocks blocks(take);
    scan(sql, blocks);
    blocks.handOver();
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
