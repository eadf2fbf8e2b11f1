// The parser's text machinery: normalising a text into blank-separated tokens with quoted parts
// held aside, holding brackets and sub-queries aside under placeholders, and putting them back.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/DatePicture.h"
#include "delvane/sql/DesignerTextReading.h"
#include "platform/ado/SqlNameSigns.h"
#include "platform/ado/SqlText.h"

namespace {

const QChar kMarkOpen(0x00AB);  // «
const QChar kMarkClose(0x00BB); // »

QString placeholderOf(const char *kind, qsizetype number)
{
    return kMarkOpen + QLatin1String(kind) + QLatin1Char(':') + QString::number(number) + kMarkClose;
}

bool isTokenBreak(QChar c, bool dashInWords)
{
    switch (c.unicode()) {
    case '(': case ')': case ',': case '{': case '}': case ';': case '<': case '>': case '=': case '!':
    case '+': case '*': case '%': case '&': case '|': case '^': case '~':
        return true;
    case '-': case '/':
        return !dashInWords;
    default:
        // Any other sign stands alone, as the criteria reader takes it.
        return ado::isAsciiBlank(c)
               || !(ado::isNameUnit(c) || c == QLatin1Char('.') || c == QLatin1Char('?')
                    || c == QLatin1Char('@') || c == QLatin1Char('$') || c == QLatin1Char('#') || c == QLatin1Char(':')
                    || c == QLatin1Char('\\') || c == QLatin1Char('`') || c == QLatin1Char('"') || c == QLatin1Char('\'')
                    || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QChar(0x00AB) || c == QChar(0x00BB));
    }
}

bool looksNumeric(const QString &token)
{
    if (token.isEmpty() || !(token[0].isDigit() || token[0] == QLatin1Char('.')))
        return false;
    bool ok = false;
    token.toDouble(&ok);
    return ok;
}

// A number, or a number with a held quoted part glued to it ("12'x'"): every database ends the
// number at the quote, so the number is an operand of its own either way.
bool startsWithNumber(const QString &token)
{
    const qsizetype held = token.indexOf(kMarkOpen);
    return looksNumeric(held < 0 ? token : token.left(held));
}

bool isCharacterType(int type) { return type == 129 || type == 130 || type == 200 || type == 201 || type == 202 || type == 203; }

// The operators of several signs the databases have, longest first so that "->>" is not read as
// "->" and ">".
const char *const kOperators[] = {"!~~*", "<=>", "->>", "#>>", "!~*", "~~*", "!~~", "<>", "!=", ">=", "<=", "!<", "!>",
                                  "==", "||", "&&", "<<", ">>", "->", "#>", "#-", "@>", "<@", "@@", "~*", "!~", "~~", "::"};

} // namespace

qsizetype dvCriteriaParser::operatorLength(QStringView text, qsizetype at)
{
    if (at + 1 >= text.size() || !QStringView(u"<>=!|&-#@~:").contains(text[at]))
        return 0;
    for (const char *op : kOperators) {
        const QLatin1String sign(op);
        if (!text.mid(at).startsWith(sign))
            continue;
        const qsizetype end = at + sign.size();
        // "@@name" is a server variable, not the text-search operator.
        if (sign == QLatin1String("@@") && end < text.size() && ado::isNameUnit(text[end]) && !text[end].isDigit())
            return 0;
        return sign.size();
    }
    return 0;
}

bool dvCriteriaParser::isExponentSign(QStringView text, qsizetype wordBegin, qsizetype at)
{
    const auto digit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (at + 1 >= text.size() || (text[at] != QLatin1Char('-') && text[at] != QLatin1Char('+')) || !digit(text[at + 1])
        || at - wordBegin < 2 || (text[at - 1] != QLatin1Char('e') && text[at - 1] != QLatin1Char('E')))
        return false;
    bool digits = false, point = false;
    for (qsizetype k = wordBegin; k < at - 1; ++k) {
        if (digit(text[k]))
            digits = true;
        else if (text[k] == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

bool dvCriteriaParser::isComparisonSign(const QString &token)
{
    static const QStringList signs{"<=>", "==", "@>", "<@", "@@", "&&", "~*", "!~", "!~*", "~~", "~~*", "!~~", "!~~*"};
    return signs.contains(token);
}

bool dvCriteriaParser::doubleQuotesDelimitText() const
{
    // MariaDB outside ANSI_QUOTES (and the ANSI mode), as the connected session reads.
    return !sqlReader().rules().doubleQuotedNames;
}

bool dvCriteriaParser::readsPostgresText() const
{
    return m_designer && m_designer->Database() == ado::DatabaseKind::PostgreSQL;
}

bool dvCriteriaParser::readsBackQuotedNames() const
{
    if (!m_designer)
        return false;
    return m_designer->Properties()->valueOf(QStringLiteral("QUOTE_PREFIX")).toString() == QLatin1String("`") || readsMysqlText()
           || m_designer->Database() == ado::DatabaseKind::SQLite;
}

QString dvCriteriaParser::singleQuoted(QStringView doubleQuoted, bool backslashEscapes)
{
    // A backslash keeps the sign after it (\" and \' mean the same in either quote); a doubled
    // double quote is one; a single quote is doubled.
    const QStringView inner = doubleQuoted.mid(1, doubleQuoted.size() - 2);
    QString out(QLatin1Char('\''));
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner[i];
        if (backslashEscapes && c == QLatin1Char('\\') && i + 1 < inner.size()) {
            out += c;
            out += inner[++i];
        } else if (c == QLatin1Char('"') && i + 1 < inner.size() && inner[i + 1] == QLatin1Char('"')) {
            out += c;
            ++i;
        } else if (c == QLatin1Char('\'')) {
            out += QLatin1String("''");
        } else {
            out += c;
        }
    }
    return out + QLatin1Char('\'');
}

const ado::SqlReader &dvCriteriaParser::sqlReader() const
{
    if (!m_sqlReader)
        m_sqlReader.emplace(designerTextReading(m_designer));
    return *m_sqlReader;
}

QString dvCriteriaParser::changeOutsideQuotes(const QString &text, const std::function<QString(const QString &)> &change) const
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    qsizetype from = 0; // where the stretch outside quotes began
    for (const ado::SqlPiece &piece : sqlReader().read(text)) {
        if (piece.part != ado::SqlPart::Text && piece.part != ado::SqlPart::Name && piece.part != ado::SqlPart::Parameter)
            continue;
        out += change(text.mid(from, piece.begin - from));
        out += QStringView(text).mid(piece.begin, piece.end - piece.begin);
        from = piece.end;
    }
    out += change(text.mid(from));
    return out;
}

// The text being held for Normalise: the pieces the connected database reads it as, the
// brackets and braces that pair in code, and the text held so far.
struct dvCriteriaParser::Holding
{
    const QString &text;
    const std::vector<ado::SqlPiece> &pieces;
    std::unordered_map<qsizetype, qsizetype> brackets, braces;
    QString held;
};

QString dvCriteriaParser::Normalise(const QString &text)
{
    return joinSigns(heldTokens(holdQuotedParts(text)));
}

QString dvCriteriaParser::holdQuotedParts(const QString &text)
{
    // Quoted parts first, so that nothing below changes what is inside them. Quoted parts,
    // comments and line ends are read as the connected database reads them (the provider's own
    // name quotes included), once: every part below is told from those pieces.
    const ado::SqlText sql(text, sqlReader());
    const std::vector<ado::SqlPiece> &pieces = sql.pieces();
    // Brackets where they quote nothing (a subscript) and escapes in braces, each held whole up
    // to the sign in code that closes it: a "]" or "}" in a quoted part or a comment ends nothing.
    Holding h{text, pieces, sql.pairsInCode(QLatin1Char('['), QLatin1Char(']')),
              sql.pairsInCode(QLatin1Char('{'), QLatin1Char('}')), QString()};
    const qsizetype n = text.size();
    h.held.reserve(n + 16);
    // The place up to which the text is taken: a part read from the text itself (a #date#, an
    // escape in braces, a bracketed subscript) may end inside a piece, whose rest is then code.
    qsizetype i = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const ado::SqlPiece &piece = pieces[k];
        if (piece.end <= i)
            continue;
        const ado::SqlPart part = piece.begin < i ? ado::SqlPart::Code : piece.part;
        const qsizetype begin = std::max<qsizetype>(piece.begin, i);
        switch (part) {
        case ado::SqlPart::Text:
        case ado::SqlPart::Name:
            holdQuoted(h, piece, part);
            i = piece.end;
            break;
        case ado::SqlPart::Parameter:
            if (text[piece.begin] == QLatin1Char('#')) {
                i = holdCode(h, k, begin, piece.end);
                break;
            }
            if (!piece.closed)
                failStatement();
            if (text.mid(piece.begin, piece.end - piece.begin).contains(QLatin1Char('(')))
                holdExpression(h, piece.begin, piece.end);
            else
                h.held += QStringView(text).mid(piece.begin, piece.end - piece.begin);
            i = piece.end;
            break;
        case ado::SqlPart::Comment:
            // PostgreSQL and MariaDB refuse a comment that never ends ("/* /* */" leaves one
            // open on PostgreSQL); SQLite ends it with the text, so dropping the rest keeps its meaning.
            if (!piece.closed && sqlReader().rules().unclosedCommentRefused)
                refuse(QStringLiteral("a comment that is never closed"), text.mid(piece.begin, 40));
            h.held += QLatin1Char(' ');
            i = piece.end;
            break;
        case ado::SqlPart::ExecutableOpen: {
            // MariaDB runs what an executable comment holds ("/*! ... */", "/*M! ... */",
            // "/*!50001 ... */"): the designer cannot show it, and dropping it changes the rows.
            qsizetype close = n;
            for (std::size_t e = k + 1; e < pieces.size(); ++e)
                if (pieces[e].part == ado::SqlPart::ExecutableClose) {
                    close = pieces[e].end;
                    break;
                }
            refuse(QStringLiteral("an executable comment"), text.mid(piece.begin, close - piece.begin));
        }
        default:
            i = holdCode(h, k, begin, piece.end);
        }
    }
    return h.held;
}

// A word of the language directly before a quote ("AND'x'", "WHERE\"Name\"", "OR`") stands apart.
void dvCriteriaParser::keywordApart(Holding &h) const
{
    const QString &held = h.held;
    qsizetype w = held.size();
    while (w > 0 && ado::isNameUnit(held[w - 1]))
        --w;
    if (w < held.size() && (w == 0 || !(ado::isNameUnit(held[w - 1]) || held[w - 1] == QLatin1Char('.')))) {
        const QString word = held.mid(w);
        if (m_designer && (m_designer->IsReservedWord(word) || m_designer->DBOperators()->FindByName(word)))
            h.held += QLatin1Char(' ');
    }
}

// So does one directly after it ("'x'AND", "\"Qty\"OR"): the quoted part ends at its quote.
void dvCriteriaParser::keywordAfterApart(Holding &h, qsizetype at) const
{
    const QString &text = h.text;
    const qsizetype n = text.size();
    qsizetype w = at;
    while (w < n && ado::isNameUnit(text[w]))
        ++w;
    if (w > at && (w == n || !(ado::isNameUnit(text[w]) || text[w] == QLatin1Char('.')))) {
        const QString word = text.mid(at, w - at);
        if (m_designer && (m_designer->IsReservedWord(word) || m_designer->DBOperators()->FindByName(word)))
            h.held += QLatin1Char(' ');
    }
}

void dvCriteriaParser::holdExpression(Holding &h, qsizetype from, qsizetype to)
{
    keywordApart(h);
    m_expressions << h.text.mid(from, to - from);
    h.held += placeholderOf("EXPRESSION", m_expressions.size());
    keywordAfterApart(h, to);
}

// The end of a #date# mark whose "#" starts piece k: the next piece that starts with "#", with
// only code and blanks between that read as a date (a "#" in a quoted part or a comment ends
// nothing); -1 where no date mark starts there.
qsizetype dvCriteriaParser::dateMarkEnd(const Holding &h, std::size_t k) const
{
    const QString &text = h.text;
    const std::vector<ado::SqlPiece> &pieces = h.pieces;
    const qsizetype open = pieces[k].begin;
    for (std::size_t e = k + 1; e < pieces.size() && pieces[e].begin - open < 40; ++e) {
        const ado::SqlPiece &piece = pieces[e];
        if (piece.part != ado::SqlPart::Code && piece.part != ado::SqlPart::Blank && piece.part != ado::SqlPart::Parameter)
            return -1;
        if (text[piece.begin] == QLatin1Char('#')) {
            QDateTime date;
            return piece.begin > open + 1 && DatePicture::read(text.mid(open + 1, piece.begin - open - 1), date)
                       ? piece.begin + 1
                       : -1;
        }
    }
    return -1;
}

// Code of piece k between `from` and `to`, sign by sign; returns where it stopped, which may
// lie beyond `to` when a #date#, an escape in braces or a bracketed part runs on.
qsizetype dvCriteriaParser::holdCode(Holding &h, std::size_t k, qsizetype from, qsizetype to)
{
    const QString &text = h.text;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('[')) {
            // A subscript or bracketed name where brackets quote nothing: held whole.
            const auto close = h.brackets.find(i);
            if (close == h.brackets.end())
                failStatement();
            holdExpression(h, i, close->second + 1);
            return close->second + 1;
        }
        if (c == QLatin1Char('{')) {
            // An escape in braces; a "{" that nothing closes is a sign of its own.
            if (const auto close = h.braces.find(i); close != h.braces.end()) {
                m_escapes << text.mid(i, close->second + 1 - i);
                h.held += QLatin1Char(' ') + placeholderOf("ESCAPE", m_escapes.size()) + QLatin1Char(' ');
                return close->second + 1;
            }
        }
        if (c == QLatin1Char('#') && i == h.pieces[k].begin && (h.held.isEmpty() || isTokenBreak(h.held.back(), false))) {
            // A #date# literal: its blanks and dashes belong to the date.
            if (const qsizetype end = dateMarkEnd(h, k); end >= 0) {
                holdExpression(h, i, end);
                return end;
            }
        }
        if (c == QLatin1Char(']')) {
            // A bracketed name or subscript is held whole from its "[": this one closes nothing.
            refuse(QStringLiteral("a \"]\" that closes no \"[\""), text.mid(std::max<qsizetype>(0, i - 20), 40));
        }
        if (c == QLatin1Char('`'))
            keywordApart(h);
        h.held += c;
    }
    return to;
}

// A quoted text or name, held under a placeholder (a text in double quotes in single quotes).
void dvCriteriaParser::holdQuoted(Holding &h, const ado::SqlPiece &piece, ado::SqlPart part)
{
    const QString &text = h.text;
    if (!piece.closed) {
        // Where a backslash escapes a quote ('\' on MariaDB), the text runs on past it.
        const bool escapedEnd = piece.backslashEscapes
                                && QStringView(text).mid(piece.quote, piece.end - piece.quote).contains(QStringLiteral("\\'"));
        refuse(escapedEnd ? QStringLiteral("a text that is never closed (a backslash before a quote escapes it here)")
                          : QStringLiteral("a text that is never closed"),
               text.mid(piece.quote, 40));
    }
    const QChar quote = text[piece.quote];
    if (quote == QLatin1Char('"') && part == ado::SqlPart::Text) {
        // A text in double quotes, held in the single quotes every database reads as one.
        keywordApart(h);
        m_expressions << singleQuoted(QStringView(text).mid(piece.begin, piece.end - piece.begin), piece.backslashEscapes);
        h.held += placeholderOf("EXPRESSION", m_expressions.size());
        keywordAfterApart(h, piece.end);
        return;
    }
    // A prefix that is a word of its own (E'...', N'...') stays before the held text;
    // U&'...' and U&"..." are held whole.
    const bool unicode = piece.quote > piece.begin && text[piece.quote - 1] == QLatin1Char('&');
    const qsizetype from = unicode ? piece.begin : piece.quote;
    h.held += QStringView(text).mid(piece.begin, from - piece.begin);
    if (piece.continued) {
        // A literal continued over line breaks is held as the one literal it stands for.
        keywordApart(h);
        m_expressions << sqlReader().joinedLiteral(text, piece).mid(from - piece.begin);
        h.held += placeholderOf("EXPRESSION", m_expressions.size());
        keywordAfterApart(h, piece.end);
    } else {
        holdExpression(h, from, piece.end);
    }
}

// Tokens: brackets, commas and operators stand alone; "(+)" is one token.
QStringList dvCriteriaParser::heldTokens(const QString &held) const
{
    const bool dashInWords = isCharacterType(ThisDataType);
    QStringList tokens;
    const qsizetype m = held.size();
    const QStringView view(held); // read only: no copy-on-write check per character
    for (qsizetype i = 0; i < m;) {
        const QChar c = view[i];
        if (ado::isAsciiBlank(c)) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('(')) {
            qsizetype j = i + 1;
            while (j < m && view[j] == QLatin1Char(' '))
                ++j;
            if (j < m && view[j] == QLatin1Char('+')) {
                qsizetype k = j + 1;
                while (k < m && view[k] == QLatin1Char(' '))
                    ++k;
                if (k < m && view[k] == QLatin1Char(')')) {
                    tokens << QStringLiteral("(+)");
                    i = k + 1;
                    continue;
                }
            }
            tokens << QStringLiteral("(");
            ++i;
            continue;
        }
        if (c == QLatin1Char('>') && i + 1 < m && view[i + 1] == QLatin1Char('<')) {
            tokens << QStringLiteral("<>");
            i += 2;
            continue;
        }
        if (const qsizetype length = operatorLength(view, i)) {
            tokens << held.mid(i, length);
            i += length;
            continue;
        }
        if (isTokenBreak(c, dashInWords)) {
            tokens << QString(c);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < m && (!isTokenBreak(view[j], dashInWords) || isExponentSign(view, i, j))) {
            // An operator that starts with a sign names take ("Data#>'{a}'", "x::int") ends the word.
            if (j > i && (view[j] == QLatin1Char('#') || view[j] == QLatin1Char('@') || view[j] == QLatin1Char(':'))
                && operatorLength(view, j) > 0)
                break;
            ++j;
        }
        if (j < m && view[j] == QLatin1Char('*') && view[j - 1] == QLatin1Char('.'))
            ++j; // "t.*"
        tokens << held.mid(i, j - i);
        i = j;
    }
    return tokens;
}

// A minus sign where an operand begins belongs to the number after it: "x = -5", but "x - 5".
QString dvCriteriaParser::joinSigns(const QStringList &tokens) const
{
    QStringList out;
    out.reserve(tokens.size());
    const QStringList &read = tokens;
    for (qsizetype k = 0; k < read.size(); ++k) {
        if (read[k] == QLatin1String("-") && k + 1 < read.size() && startsWithNumber(read[k + 1])) {
            const QString prev = out.isEmpty() ? QString() : std::as_const(out).back();
            if (prev.isEmpty() || prev == QLatin1String(",") || prev == QLatin1String("(") || isOperator(prev, 3)) {
                out << QLatin1Char('-') + read[k + 1];
                ++k;
                continue;
            }
        }
        out << read[k];
    }
    return out.join(QLatin1Char(' '));
}

QString dvCriteriaParser::WordBeforePosition(const QString &text, qsizetype position) const
{
    if (position < 2)
        return QString();
    const QString head = text.left(position).trimmed();
    const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? head : head.mid(blank + 1).trimmed();
}

QString dvCriteriaParser::ExtractBrackets(const QString &text)
{
    QString out;
    out.reserve(text.size());
    std::vector<qsizetype> opens;
    for (const QChar c : text) {
        if (c == QLatin1Char('(')) {
            opens.push_back(out.size());
            if (opens.size() > kMaxNesting)
                failStatement();
            out += c;
        } else if (c == QLatin1Char(')') && !opens.empty()) {
            const qsizetype start = opens.back();
            opens.pop_back();
            m_brackets << out.mid(start + 1);
            m_bracketHeads << WordBeforePosition(out, start);
            out.truncate(start);
            out += placeholderOf("BRACKET", m_brackets.size());
        } else {
            out += c;
        }
    }
    return out;
}

QString dvCriteriaParser::ExtractSubQueries(const QString &text)
{
    QString out;
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (;;) {
        const qsizetype p = text.indexOf(QLatin1Char('('), from);
        if (p < 0)
            break;
        qsizetype q = p + 1;
        while (q < n && text[q] == QLatin1Char(' '))
            ++q;
        const bool select = QStringView(text).mid(q, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                            && (q + 6 == n || text[q + 6] == QLatin1Char(' '));
        if (!select) {
            out += QStringView(text).mid(from, p + 1 - from);
            from = p + 1;
            continue;
        }
        int depth = 0;
        qsizetype close = p;
        for (; close < n; ++close) {
            if (text[close] == QLatin1Char('('))
                ++depth;
            else if (text[close] == QLatin1Char(')') && --depth == 0)
                break;
        }
        if (close >= n)
            failStatement(); // "( SELECT" without its ")"
        if (++m_subQueryDepth > kMaxNesting)
            failStatement();
        const QString content = ExtractBrackets(ExtractSubQueries(text.mid(p + 1, close - p - 1)));
        --m_subQueryDepth;
        m_subQueries << content;
        out += QStringView(text).mid(from, p - from);
        out += placeholderOf("SUBQUERY", m_subQueries.size());
        from = close + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString dvCriteriaParser::Tidy(const QString &text) const
{
    // Quoted literals and names are copied as they stand: only the text between them is tidied.
    return changeOutsideQuotes(text, [](const QString &part) {
        QString s = part;
        s.replace(QStringLiteral(" , "), QStringLiteral(", "));
        s.replace(QStringLiteral("( "), QStringLiteral("("));
        s.replace(QStringLiteral(" )"), QStringLiteral(")"));
        return s;
    });
}

QString dvCriteriaParser::joinCalls(const QString &text) const
{
    // A function name directly before its bracket, as every database reads a call ("SUM(x)";
    // some take "SUM (x)" for a name and a bracket). Quoted parts and the words of the language
    // before a bracket ("IN (1, 2)", "EXISTS (...)") keep their blank.
    static const QStringList words{"IN", "EXISTS", "AND", "OR", "NOT", "ANY", "ALL", "SOME", "ON", "AS", "FROM", "WHERE",
                                   "SELECT", "JOIN", "BY", "THEN", "ELSE", "WHEN", "CASE", "IS", "LIKE", "BETWEEN", "OVER",
                                   "USING", "VALUES", "HAVING", "DISTINCT", "END", "ESCAPE"};
    return changeOutsideQuotes(text, [](const QString &part) {
        QString out;
        out.reserve(part.size());
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar c = part[i];
            if (c == QLatin1Char(' ') && i + 1 < part.size() && part[i + 1] == QLatin1Char('(') && !out.isEmpty()) {
                qsizetype w = out.size();
                while (w > 0 && ado::isNameUnit(out[w - 1]))
                    --w;
                const QString word = out.mid(w);
                if (!word.isEmpty() && !word[0].isDigit() && (w == 0 || out[w - 1] != QLatin1Char('?'))
                    && !words.contains(word, Qt::CaseInsensitive))
                    continue;
            }
            out += c;
        }
        return out;
    });
}

QString dvCriteriaParser::RestorePlaceholders(const QString &text) const { return restore(text, 0); }

QString dvCriteriaParser::expressionText(const QString &text) const
{
    return joinCalls(RestorePlaceholders(Tidy(text)).trimmed());
}

QString dvCriteriaParser::restore(const QString &text, int depth) const
{
    if (depth > kMaxNesting)
        failStatement();
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = text.indexOf(kMarkOpen, from);
        const qsizetype q = p < 0 ? -1 : text.indexOf(kMarkClose, p);
        if (q < 0)
            break;
        out += QStringView(text).mid(from, p - from);
        const QStringView inner = QStringView(text).mid(p + 1, q - p - 1);
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        const QStringView kind = colon < 0 ? inner : inner.left(colon);
        bool ok = false;
        const qsizetype number = colon < 0 ? 0 : inner.mid(colon + 1).toLongLong(&ok);
        auto entry = [&](const QStringList &store) -> const QString * {
            return ok && number >= 1 && number <= store.size() ? &store[number - 1] : nullptr;
        };
        const QString *held = nullptr;
        if (kind == QLatin1String("SUBQUERY") && (held = entry(m_subQueries)))
            out += QLatin1Char('(') + joinCalls(restore(Tidy(held->trimmed()), depth + 1)) + QLatin1Char(')');
        else if (kind == QLatin1String("BRACKET") && (held = entry(m_brackets)))
            out += QLatin1Char('(') + restore(Tidy(held->trimmed()), depth + 1) + QLatin1Char(')');
        else if (kind == QLatin1String("EXPRESSION") && (held = entry(m_expressions)))
            out += *held;
        else if (kind == QLatin1String("ESCAPE") && (held = entry(m_escapes)))
            out += *held;
        else
            out += QStringView(text).mid(p, q + 1 - p); // aggregates and unknown marks stay
        from = q + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

std::vector<int> dvCriteriaParser::bracketLevels(const QString &text)
{
    std::vector<int> levels(static_cast<std::size_t>(text.size()), 0);
    int d = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('('))
            ++d;
        else if (text[i] == QLatin1Char(')'))
            --d;
        levels[static_cast<std::size_t>(i)] = d;
    }
    return levels;
}

std::vector<qsizetype> dvCriteriaParser::keywordPlaces(const QString &text, const QString &keyword, const std::vector<int> &levels)
{
    std::vector<qsizetype> places;
    const QString word = QLatin1Char(' ') + keyword + QLatin1Char(' ');
    for (qsizetype q = text.indexOf(word, 0, Qt::CaseInsensitive); q >= 0; q = text.indexOf(word, q + 1, Qt::CaseInsensitive))
        if (levels[static_cast<std::size_t>(q)] == 0)
            places.push_back(q);
    return places;
}

QString dvCriteriaParser::GetClause(const QString &text, int index, const QStringList &keywords)
{
    const QString t = QLatin1Char(' ') + text + QLatin1Char(' ');
    const std::vector<int> levels = bracketLevels(t);
    const QString &keyword = keywords.at(index);
    const std::vector<qsizetype> own = keywordPlaces(t, keyword, levels);
    if (own.empty())
        return QString();
    const qsizetype start = own.front() + keyword.size() + 1;
    for (qsizetype k = index + 1; k < keywords.size(); ++k)
        for (const qsizetype q : keywordPlaces(t, keywords[k], levels))
            if (q >= start)
                return t.mid(start, q - start).trimmed();
    return t.mid(start).trimmed();
}

QString dvCriteriaParser::unquoteName(const QString &name) const
{
    const QString &prefix = quotes().prefix;
    const QString &suffix = quotes().suffix;
    QStringList parts = DVSplit(name.trimmed(), QStringLiteral("."));
    for (QString &part : parts) {
        part = part.trimmed();
        if (part.size() >= 2 && part.startsWith(QLatin1Char('[')) && part.endsWith(QLatin1Char(']')))
            part = part.mid(1, part.size() - 2);
        else if (part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')))
            part = part.mid(1, part.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        else if (!prefix.isEmpty() && !suffix.isEmpty() && part.size() >= prefix.size() + suffix.size()
                 && part.startsWith(prefix) && part.endsWith(suffix))
            part = part.mid(prefix.size(), part.size() - prefix.size() - suffix.size());
        else if (part.size() >= 2 && part.startsWith(QLatin1Char('`')) && part.endsWith(QLatin1Char('`')) && readsBackQuotedNames())
            part = part.mid(1, part.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
    }
    return parts.join(QLatin1Char('.'));
}
