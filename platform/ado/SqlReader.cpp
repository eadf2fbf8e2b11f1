// Reading SQL text as each database's own tokenizer does.
#include "platform/ado/SqlReader.h"

#include "platform/ado/Connection.h"

namespace ado {

namespace {

bool isWordSign(QChar c)
{
    // Every database takes letters beyond ASCII into names, and "$" inside them ("a$b").
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

bool isAsciiControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// The dollar-quote tag ("$$" or "$name$") opening at `at`, or empty text: the tag is a name that
// does not start with a digit.
QStringView dollarTag(QStringView sql, qsizetype at)
{
    qsizetype i = at + 1;
    while (i < sql.size() && (sql[i].isLetter() || sql[i] == QLatin1Char('_') || sql[i].unicode() >= 0x80
                              || (i > at + 1 && sql[i].isDigit())))
        ++i;
    if (i < sql.size() && sql[i] == QLatin1Char('$'))
        return sql.mid(at, i - at + 1);
    return {};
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
    return SqlReader(identity.textReading(), identity.quoting);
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

qsizetype SqlReader::lineCommentEnd(const QString &sql, qsizetype from) const
{
    const qsizetype n = sql.size();
    qsizetype i = from;
    while (i < n && sql[i] != QLatin1Char('\n') && !(m_rules.lineCommentEndsAtCR && sql[i] == QLatin1Char('\r')))
        ++i;
    return i;
}

qsizetype SqlReader::quotedEnd(const QString &sql, qsizetype open, QChar close, bool escapes, bool doubled) const
{
    const qsizetype n = sql.size();
    for (qsizetype i = open + 1; i < n; ++i) {
        const QChar c = sql[i];
        if (escapes && c == QLatin1Char('\\')) {
            ++i;
        } else if (c == close) {
            if (doubled && i + 1 < n && sql[i + 1] == close)
                ++i; // a doubled quote stands for itself
            else
                return i + 1;
        }
    }
    return -1;
}

qsizetype SqlReader::ownNameEnd(const QString &sql, qsizetype from) const
{
    const QString &close = m_rules.nameClose;
    for (qsizetype at = sql.indexOf(close, from); at >= 0; at = sql.indexOf(close, at + 2 * close.size())) {
        if (!QStringView(sql).mid(at + close.size()).startsWith(close))
            return at + close.size();
        // a doubled close stands for itself
    }
    return -1;
}

qsizetype SqlReader::continuationQuote(const QString &sql, qsizetype after) const
{
    // Blanks and comments holding at least one line break, then a quote: the literal goes on.
    const qsizetype n = sql.size();
    bool lineBreak = false;
    qsizetype i = after;
    while (i < n) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lineBreak = true;
            ++i;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\f')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            i = lineCommentEnd(sql, i);
            if (i >= n)
                return -1; // a comment must end in a line break here
        } else {
            break;
        }
    }
    return lineBreak && i < n && sql[i] == QLatin1Char('\'') ? i : -1;
}

std::vector<SqlPiece> SqlReader::read(const QString &sql) const
{
    const Rules &r = m_rules;
    const qsizetype n = sql.size();
    std::vector<SqlPiece> pieces;
    bool executable = false; // inside MariaDB's /*! ... */
    auto add = [&](SqlPart part, qsizetype begin, qsizetype end) -> SqlPiece & {
        SqlPiece piece;
        piece.part = part;
        piece.begin = begin;
        piece.end = end;
        piece.quote = begin;
        pieces.push_back(piece);
        return pieces.back();
    };
    // A quoted part opening at `open`; `begin` is where its prefix starts.
    auto quoted = [&](SqlPart part, qsizetype begin, qsizetype open, QChar close, bool escapes, bool doubled) {
        qsizetype end = quotedEnd(sql, open, close, escapes, doubled);
        bool continued = false;
        if (part == SqlPart::Text && close == QLatin1Char('\'') && r.literalContinuation) {
            for (qsizetype next; end > 0 && (next = continuationQuote(sql, end)) >= 0;) {
                continued = true;
                end = quotedEnd(sql, next, close, escapes, doubled);
            }
        }
        SqlPiece &piece = add(part, begin, end < 0 ? n : end);
        piece.quote = open;
        piece.closed = end >= 0;
        piece.backslashEscapes = escapes;
        piece.continued = continued;
        return piece.end;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (isBlank(c)) {
            qsizetype j = i + 1;
            while (j < n && isBlank(sql[j]))
                ++j;
            add(SqlPart::Blank, i, j);
            i = j;
        } else if (c == QLatin1Char(';')) {
            add(SqlPart::End, i, i + 1);
            ++i;
        } else if (!r.nameOpen.isEmpty() && !r.nameClose.isEmpty() && QStringView(sql).mid(i).startsWith(r.nameOpen)) {
            const qsizetype end = ownNameEnd(sql, i + r.nameOpen.size());
            SqlPiece &piece = add(SqlPart::Name, i, end < 0 ? n : end);
            piece.closed = end >= 0;
            i = piece.end;
        } else if (c == QLatin1Char('-') && next == QLatin1Char('-')
                   && (!r.dashCommentNeedsBlank || i + 2 >= n || isBlank(sql[i + 2]) || isAsciiControl(sql[i + 2]))) {
            i = add(SqlPart::Comment, i, lineCommentEnd(sql, i)).end;
        } else if (c == QLatin1Char('#') && r.hashComments) {
            i = add(SqlPart::Comment, i, lineCommentEnd(sql, i)).end;
        } else if (executable && c == QLatin1Char('*') && next == QLatin1Char('/')) {
            add(SqlPart::ExecutableClose, i, i + 2);
            executable = false;
            i += 2;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const QStringView mark = QStringView(sql).mid(i + 2, 2);
            if (r.executableComments && (mark.startsWith(QLatin1Char('!')) || mark == QLatin1String("M!"))) {
                // Its content is code: only the mark (and the server version it names) is passed over.
                qsizetype j = i + (mark.startsWith(QLatin1Char('!')) ? 3 : 4);
                for (int digits = 0; digits < 6 && j < n && sql[j].isDigit(); ++digits)
                    ++j;
                add(SqlPart::ExecutableOpen, i, j);
                executable = true;
                i = j;
                continue;
            }
            int depth = 1;
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else if (r.nestedComments && sql[j] == QLatin1Char('/') && j + 1 < n && sql[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            add(SqlPart::Comment, i, j).closed = depth == 0;
            i = j;
        } else if (c == QLatin1Char('\'')) {
            i = quoted(SqlPart::Text, i, i, c, r.backslashEscapes, true);
        } else if (c == QLatin1Char('"')) {
            const bool text = !r.doubleQuotedNames;
            i = quoted(text ? SqlPart::Text : SqlPart::Name, i, i, c, text && r.backslashEscapes, true);
        } else if (c == QLatin1Char('`') && r.backQuotedNames) {
            i = quoted(SqlPart::Name, i, i, c, false, true);
        } else if (c == QLatin1Char('[') && r.bracketQuotes) {
            i = quoted(SqlPart::Name, i, i, QLatin1Char(']'), false, false);
        } else if (c == QLatin1Char('$') && r.dollarQuotes && !dollarTag(sql, i).isEmpty()) {
            const QStringView tag = dollarTag(sql, i);
            const qsizetype close = QStringView(sql).indexOf(tag, i + tag.size());
            SqlPiece &piece = add(SqlPart::Text, i, close < 0 ? n : close + tag.size());
            piece.closed = close >= 0;
            i = piece.end;
        } else if (r.variableSuffixes && (c == QLatin1Char('$') || c == QLatin1Char('@') || c == QLatin1Char(':') || c == QLatin1Char('#'))) {
            // One variable token: name signs, "::" inside, and a "(...)" suffix that ends at a
            // blank or its ")".
            qsizetype j = i + 1;
            int nameSigns = 0;
            bool closed = true;
            while (j < n) {
                const QChar d = sql[j];
                if (isWordSign(d)) {
                    ++nameSigns;
                    ++j;
                } else if (d == QLatin1Char('(') && nameSigns > 0) {
                    ++j;
                    while (j < n && !isBlank(sql[j]) && sql[j] != QLatin1Char(')'))
                        ++j;
                    closed = j < n && sql[j] == QLatin1Char(')');
                    if (closed)
                        ++j;
                    break;
                } else if (d == QLatin1Char(':') && j + 1 < n && sql[j + 1] == QLatin1Char(':')) {
                    j += 2;
                } else {
                    break;
                }
            }
            if (nameSigns == 0) {
                add(SqlPart::Code, i, i + 1);
                ++i;
            } else {
                add(SqlPart::Parameter, i, j).closed = closed;
                i = j;
            }
        } else if (isWordSign(c)) {
            qsizetype j = i + 1;
            while (j < n && isWordSign(sql[j]))
                ++j;
            const QStringView word = QStringView(sql).mid(i, j - i);
            if (j < n && sql[j] == QLatin1Char('\'') && r.escapeStrings && word.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0) {
                i = quoted(SqlPart::Text, i, j, QLatin1Char('\''), true, true);
            } else if (j + 1 < n && r.unicodeQuotes && sql[j] == QLatin1Char('&')
                       && word.compare(QLatin1String("U"), Qt::CaseInsensitive) == 0
                       && (sql[j + 1] == QLatin1Char('\'') || sql[j + 1] == QLatin1Char('"'))) {
                const QChar q = sql[j + 1];
                i = quoted(q == QLatin1Char('"') ? SqlPart::Name : SqlPart::Text, i, j + 1, q, false, true);
            } else if (j < n && sql[j] == QLatin1Char('\'') && r.literalContinuation
                       && (word.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
                           || word.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)) {
                // Bit and hexadecimal strings take no backslash escapes.
                i = quoted(SqlPart::Text, i, j, QLatin1Char('\''), false, true);
            } else {
                add(SqlPart::Code, i, j);
                i = j;
            }
        } else {
            add(SqlPart::Code, i, i + 1);
            ++i;
        }
    }
    return pieces;
}

QString SqlReader::joinedLiteral(const QString &sql, const SqlPiece &piece) const
{
    if (!piece.continued)
        return sql.mid(piece.begin, piece.end - piece.begin);
    const QChar quote = sql[piece.quote];
    QString out = sql.mid(piece.begin, piece.quote - piece.begin) + quote;
    for (qsizetype open = piece.quote; open >= 0 && open < piece.end;) {
        const qsizetype end = quotedEnd(sql, open, quote, piece.backslashEscapes, true);
        if (end < 0)
            break;
        out += QStringView(sql).mid(open + 1, end - open - 2);
        open = end < piece.end ? continuationQuote(sql, end) : -1;
    }
    return out + quote;
}

bool SqlReader::holdsSeveralStatements(const QString &sql, qsizetype *firstEnd) const
{
    if (firstEnd)
        *firstEnd = -1;
    bool statementHasText = false;
    bool ended = false; // a ";" closed a statement that had text
    for (const SqlPiece &piece : read(sql)) {
        switch (piece.part) {
        case SqlPart::Blank:
        case SqlPart::Comment:
        case SqlPart::ExecutableOpen:
        case SqlPart::ExecutableClose:
            break;
        case SqlPart::End:
            if (statementHasText && !ended && firstEnd)
                *firstEnd = piece.begin;
            if (statementHasText)
                ended = true;
            break;
        default:
            if (ended)
                return true;
            statementHasText = true;
        }
    }
    return false;
}

} // namespace ado
