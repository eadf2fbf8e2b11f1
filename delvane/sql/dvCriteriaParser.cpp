#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/DatePicture.h"
#include "delvane/sql/ParseCriteria.h"
#include "platform/ado/AdoEnums.h"
#include "platform/ado/SqlNameSigns.h"
#include "platform/ado/SqlText.h"

#include <QRegularExpression>

namespace {

const QString kCouldNotParse = QStringLiteral("Could not parse expression: ");

bool isDateType(int type) { return type == 7 || type == 64 || type == 133 || type == 134 || type == 135; }

bool isWordChar(QChar c)
{
    return ado::isNameUnit(c) || c == QLatin1Char('.') || c == QLatin1Char('?')
           || c == QLatin1Char('@') || c == QLatin1Char('$') || c == QLatin1Char('#') || c == QLatin1Char(':')
           || c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// A word written directly before a literal that gives its type or character set: N'x', X'41',
// B'01', E'\n', _utf8mb4'x'.
bool isLiteralIntroducer(const QString &word)
{
    static const QStringList letters{"N", "X", "B", "E"};
    return letters.contains(word, Qt::CaseInsensitive) || (word.size() > 1 && word.startsWith(QLatin1Char('_')));
}

// A number written in hexadecimal or binary digits: 0x41, 0b01.
bool isRadixNumber(const QString &word)
{
    if (word.size() < 3 || word[0] != QLatin1Char('0'))
        return false;
    const QChar radix = word[1].toLower();
    if (radix != QLatin1Char('x') && radix != QLatin1Char('b'))
        return false;
    for (qsizetype k = 2; k < word.size(); ++k) {
        const QChar c = word[k].toLower();
        const bool digit = radix == QLatin1Char('x') ? (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))
                                                     : (c == QLatin1Char('0') || c == QLatin1Char('1'));
        if (!digit)
            return false;
    }
    return true;
}

bool isIntervalUnit(const QString &word)
{
    static const QStringList units{"MICROSECOND", "SECOND", "MINUTE", "HOUR", "DAY", "WEEK", "MONTH", "QUARTER", "YEAR",
                                   "SECOND_MICROSECOND", "MINUTE_MICROSECOND", "MINUTE_SECOND", "HOUR_MICROSECOND",
                                   "HOUR_SECOND", "HOUR_MINUTE", "DAY_MICROSECOND", "DAY_SECOND", "DAY_MINUTE", "DAY_HOUR",
                                   "YEAR_MONTH"};
    return units.contains(word, Qt::CaseInsensitive);
}

} // namespace

QString ParseCriteria(dvDelvane *designer, const QString &expression, int thisDataType, const QString &literalPrefix,
                      const QString &literalSuffix, const QString &thisField, const QString &thisTable,
                      const QString &groupByOperator)
{
    dvCriteriaParser parser(designer);
    parser.LiteralSuffix = literalSuffix;
    parser.LiteralPrefix = literalPrefix;
    parser.ThisDataType = thisDataType;
    parser.ThisField = thisField;
    parser.ThisTable = thisTable;
    parser.GroupByOperator = groupByOperator;
    return parser.ParseExpression(expression).trimmed();
}

void CriteriaTypeOf(const dvDelvane *designer, const dvEntityItem *column, int &dataType, QString &literalPrefix,
                    QString &literalSuffix)
{
    const dvProperties *props = const_cast<dvEntityItem *>(column)->Properties();
    const Variant typeValue = props->valueOf(QStringLiteral("data_type"));
    dataType = typeValue.isEmpty() ? -1 : typeValue.toLong();
    const Variant longValue = props->valueOf(QStringLiteral("is_long"));
    const bool isLong = !longValue.isEmpty() && longValue.toBool();
    literalPrefix.clear();
    literalSuffix.clear();
    if (const dvDataType *t = designer->DataTypes()->FindByIndicatorLong(dataType, isLong)) {
        literalPrefix = t->PrefixLetters;
        literalSuffix = t->SuffixLetters;
    }
}

void dvCriteriaParser::fail() const
{
    throw ComError(ErrorParsingText, QString(), kCouldNotParse + m_text);
}

QStringList dvCriteriaParser::DVSplit(const QString &expression, const QString &delimiter) const
{
    if (expression.isEmpty())
        return QStringList();
    // This runs for every name and condition of a statement: a text without the delimiter is
    // one piece, and the pieces are cut from the text rather than built up a character at a time.
    if (delimiter.isEmpty() || !expression.contains(delimiter))
        return QStringList{expression};
    // Quoted parts and comments, as the connected database reads them, and closed bracketed or
    // braced parts belong to a piece whole: the delimiter splits only where it stands in code. A
    // quoted part or comment that is never closed is none: the signs that open it are code, and
    // the text after them is read again.
    const ado::SqlReader &reader = sqlReader();
    QStringList out;
    qsizetype pieceStart = 0;
    for (qsizetype from = 0; from < expression.size();) {
        const ado::SqlText sql(from == 0 ? expression : expression.mid(from), reader);
        const std::unordered_map<qsizetype, qsizetype> brackets = sql.pairsInCode(QLatin1Char('['), QLatin1Char(']'));
        const std::unordered_map<qsizetype, qsizetype> braces = sql.pairsInCode(QLatin1Char('{'), QLatin1Char('}'));
        qsizetype next = expression.size();
        qsizetype held = 0; // the end of the bracketed or braced part passed over
        for (const ado::SqlPiece &piece : sql.pieces()) {
            if (piece.begin < held)
                continue;
            if (piece.part == ado::SqlPart::Text || piece.part == ado::SqlPart::Name || piece.part == ado::SqlPart::Parameter
                || piece.part == ado::SqlPart::Comment) {
                if (piece.closed)
                    continue;
                next = from + piece.quote + 1;
                break;
            }
            if (const auto close = brackets.find(piece.begin); close != brackets.end()) {
                held = close->second + 1;
                continue;
            }
            if (const auto close = braces.find(piece.begin); close != braces.end()) {
                held = close->second + 1;
                continue;
            }
            const QStringView signs = QStringView(sql.text()).mid(piece.begin, piece.end - piece.begin);
            for (qsizetype at = signs.indexOf(delimiter); at >= 0; at = signs.indexOf(delimiter, at + delimiter.size())) {
                const qsizetype place = from + piece.begin + at;
                out << (place > pieceStart ? expression.mid(pieceStart, place - pieceStart) : QString());
                pieceStart = place + delimiter.size();
            }
        }
        from = next;
    }
    out << (expression.size() > pieceStart ? expression.mid(pieceStart) : QString());
    return out;
}

const dvEntity *dvCriteriaParser::entityNamed(const QString &name) const
{
    const dvEntities *entities = m_designer->Entities();
    if (const dvEntity *e = entities->Item(Variant(name)))
        return e;
    // "Track" names the table "public.Track" when no other table of the query has that name.
    const dvEntity *found = nullptr;
    for (const dvEntity *e : *entities) {
        const QString caption = e->Caption();
        if (caption != e->TagVariant().toString() || !caption.endsWith(name, Qt::CaseInsensitive)
            || caption.size() <= name.size() || caption[caption.size() - name.size() - 1] != QLatin1Char('.'))
            continue;
        if (found)
            return nullptr;
        found = e;
    }
    return found;
}

bool dvCriteriaParser::ResolveColumnReference(const QString &text, bool strict) const
{
    if (text == QLatin1String("*"))
        return !strict;
    if (!m_designer || text.isEmpty())
        return false;
    const QString whole = text.contains(QChar(0x00AB)) ? RestorePlaceholders(text) : text;
    const QStringList parts = DVSplit(whole.trimmed(), QStringLiteral("."));
    if (parts.isEmpty() || parts.size() > 3)
        return false;
    QStringList names;
    for (const QString &part : parts) {
        const QString name = unquoteName(part);
        // A blank outside quotes makes an expression, not a name.
        if (name.isEmpty() || (name == part.trimmed() && name.contains(QLatin1Char(' '))))
            return false;
        names << name;
    }
    const dvEntities *entities = m_designer->Entities();
    const QString column = names.last();
    const TableColumnCache &cache = m_designer->TableColumnsCache();
    if (names.size() == 1) {
        // A word the database reads as something else bare (USER, CURRENT_DATE) names no column.
        if (column == parts[0].trimmed() && !m_designer->readsBareAsName(column))
            return false;
        return columnOwners().count(column.toUpper()) > 0 || cache.anyHasColumn(column);
    }
    // A table of the diagram, under its caption (an alias shadows a table of that name), decides
    // first; the connection's column names decide for any other table it knows.
    // Of three parts, the first is the table's owner; only the database the connection works in
    // may be left out ("chinook.Track.Name" is Track.Name there, "b.a.Name" never a.Name).
    const dvEntity *e = nullptr;
    if (names.size() == 3)
        e = entities->Item(Variant(tableCaptionOf(names.mid(0, 2))));
    if (names.size() == 3 && !e && (ownerDatabase().isEmpty() || names[0] != ownerDatabase()))
        return false;
    if (!e)
        e = entityNamed(tableCaptionOf({names[names.size() - 2]}));
    if (!e && cache.hasTable(names[names.size() - 2]))
        return cache.hasColumn(names[names.size() - 2], column) || (!strict && column == QLatin1String("*"));
    if (!e)
        return false;
    if (e->Items()->Count() <= 1 && cache.hasTable(e->TagVariant().toString()))
        return cache.hasColumn(e->TagVariant().toString(), column) || (!strict && column == QLatin1String("*"));
    if (column == QLatin1String("*") || e->Items()->Item(Variant(column)))
        return true;
    // A table whose columns are not known here (no rows read) takes any column.
    return e->Items()->Count() <= 1;
}

const dvCriteriaParser::Quotes &dvCriteriaParser::quotes() const
{
    if (!m_quotes) {
        m_quotes = std::make_unique<Quotes>();
        if (m_designer) {
            const dvProperties *props = m_designer->Properties();
            m_quotes->quote = props->valueOf(QStringLiteral("QUOTE")).toString();
            m_quotes->prefix = props->valueOf(QStringLiteral("QUOTE_PREFIX")).toString();
            m_quotes->suffix = props->valueOf(QStringLiteral("QUOTE_SUFFIX")).toString();
        }
    }
    return *m_quotes;
}

const std::unordered_map<QString, QString> &dvCriteriaParser::columnOwners() const
{
    if (!m_columnOwnersValid) {
        m_columnOwners.clear();
        for (const dvEntity *e : *m_designer->Entities())
            for (const dvEntityItem *item : *e->Items())
                m_columnOwners.emplace(item->Key().toUpper(), e->Caption());
        m_columnOwnersValid = true;
    }
    return m_columnOwners;
}

bool dvCriteriaParser::holdsOperator(const std::vector<Token> &tokens, std::size_t from, std::size_t to) const
{
    int depth = 0;
    for (std::size_t k = from; k < to; ++k) {
        const Token &t = tokens[k];
        if (t.kind == Kind::Open)
            ++depth;
        else if (t.kind == Kind::Close)
            --depth;
        else if (depth == 0 && (t.kind == Kind::Operator || t.kind == Kind::Star || (t.kind == Kind::Word && isOperator(t.text, 0))))
            return true;
    }
    return false;
}

bool dvCriteriaParser::isOperator(const QString &word, int mask) const
{
    if (word == QLatin1String(","))
        return true;
    const dvDBOperator *op = m_designer ? m_designer->DBOperators()->FindByName(word) : nullptr;
    return op && (mask == 0 || (op->Flags & mask) != 0);
}

// A condition's text being cut into tokens: the pieces the connected database reads it as (its
// quoted parts by the place of the opening quote, its comments by the place of the first sign),
// the brackets and braces that pair in code, and the tokens so far.
struct dvCriteriaParser::Scan
{
    const QString &text;
    ado::SqlReader::Rules rules;
    std::unordered_map<qsizetype, qsizetype> brackets, braces;
    std::unordered_map<qsizetype, ado::SqlPiece> quotedAt, commentAt;
    std::vector<Token> out;

    void push(Kind k, qsizetype begin, qsizetype end) { out.push_back({k, text.mid(begin, end - begin), begin, end}); }
    bool quotedNameAt(qsizetype at) const
    {
        const auto found = quotedAt.find(at);
        return found != quotedAt.end() && found->second.part == ado::SqlPart::Name;
    }
    // One past the quoted part opening at `open`; -1 when it is never closed, or when the
    // database reads no quote opening there.
    qsizetype quotedEnd(qsizetype open) const
    {
        const auto found = quotedAt.find(open);
        return found != quotedAt.end() && found->second.closed ? found->second.end : -1;
    }
    // One past the "]" of a bracketed name, or of a subscript where brackets quote nothing.
    qsizetype bracketEnd(qsizetype open) const
    {
        if (quotedAt.count(open))
            return quotedEnd(open);
        const auto close = brackets.find(open);
        return close == brackets.end() ? -1 : close->second + 1;
    }
    // The quoted part the reader found opening at `open` and starting at `begin` (a prefix such
    // as E, N or U& included).
    bool quotedFrom(qsizetype begin, qsizetype open) const
    {
        const auto found = quotedAt.find(open);
        return found != quotedAt.end() && found->second.begin == begin;
    }
    bool backslashEscapesAt(qsizetype open) const
    {
        const auto found = quotedAt.find(open);
        return found == quotedAt.end() || found->second.backslashEscapes;
    }
};

std::vector<dvCriteriaParser::Token> dvCriteriaParser::tokenize(const QString &text) const
{
    Scan scan = scanOf(text);
    qsizetype i = 0;
    const qsizetype n = text.size();
    int depth = 0;
    while (i < n) {
        const QChar c = text[i];
        if (const auto comment = scan.commentAt.find(i); comment != scan.commentAt.end()) {
            // A comment left open would take the rest of the statement the condition is put into.
            if (!comment->second.closed)
                fail();
            i = comment->second.end;
        } else if (ado::isAsciiBlank(c)) {
            ++i;
        } else if (c == QLatin1Char('"') && doubleQuotesDelimitText()) {
            // A text where the database reads double quotes so: written in single quotes.
            const qsizetype end = scan.quotedEnd(i);
            if (end < 0)
                fail();
            const qsizetype j = end - 1;
            scan.out.push_back({Kind::Literal, singleQuoted(QStringView(text).mid(i, j + 1 - i), scan.backslashEscapesAt(i)), i, j + 1});
            i = j + 1;
        } else if (c == QLatin1Char('"') || (c == QLatin1Char('`') && scan.quotedNameAt(i))) {
            i = scanQuotedName(scan, i);
        } else if (c == QLatin1Char('\'')) {
            // A literal, written back as typed; a doubled quote inside it stands for one quote.
            const qsizetype end = scan.quotedEnd(i);
            if (end < 0)
                fail();
            scan.push(Kind::Literal, i, end);
            i = end;
        } else if (c == QLatin1Char('{')) {
            const auto close = scan.braces.find(i);
            if (close == scan.braces.end())
                fail();
            scan.push(Kind::Escape, i, close->second + 1);
            i = close->second + 1;
        } else if (c == QLatin1Char('[')) {
            i = scanBracketed(scan, i);
        } else if (c == QLatin1Char('(')) {
            if (++depth > kMaxNesting)
                fail();
            scan.push(Kind::Open, i, i + 1);
            ++i;
        } else if (c == QLatin1Char(')')) {
            --depth;
            scan.push(Kind::Close, i, i + 1);
            ++i;
        } else if (c == QLatin1Char(',')) {
            scan.push(Kind::Comma, i, i + 1);
            ++i;
        } else if (const qsizetype length = operatorLength(text, i)) {
            scan.push(Kind::Operator, i, i + length);
            i += length;
        } else if (c == QLatin1Char('*')) {
            scan.push(Kind::Star, i, i + 1);
            ++i;
        } else if (QStringLiteral("<>=!").contains(c)) {
            qsizetype j = i + 1;
            if (j < n && QStringLiteral("<>=").contains(text[j]))
                ++j;
            scan.push(Kind::Operator, i, j);
            i = j;
        } else if (QStringLiteral("+-%&|^~").contains(c)) {
            i = scanSign(scan, i);
        } else {
            i = scanWord(scan, i);
        }
    }
    return scan.out;
}

dvCriteriaParser::Scan dvCriteriaParser::scanOf(const QString &text) const
{
    const qsizetype n = text.size();
    // Where each quoted text and name ends is the connected database's reading: a backslash keeps
    // a quote inside a MariaDB text, and not inside a standard one. A literal continued over a line
    // break stays two literals here, each read on its own.
    Scan scan{text, sqlReader().rules(), {}, {}, {}, {}, {}};
    ado::SqlReader::Rules &rules = scan.rules;
    rules.literalContinuation = false;
    // A cell's condition names columns in the usual quotes: a provider's own signs ("<", ">")
    // keep their meaning as operators there.
    rules.nameOpen.clear();
    rules.nameClose.clear();
    const ado::SqlText sql(text, ado::SqlReader(rules));
    // Brackets that quote nothing (a subscript, ARRAY[...]) and escapes in braces end at the sign
    // in code that closes them: one in a quoted part or a comment ends nothing.
    scan.brackets = sql.pairsInCode(QLatin1Char('['), QLatin1Char(']'));
    scan.braces = sql.pairsInCode(QLatin1Char('{'), QLatin1Char('}'));
    // Comments are passed over as the database passes over them: one left in the condition would
    // be written into it as code, and a line comment would end the statement's line ("#" opens
    // one where the database reads it so, and is the designer's date mark elsewhere). What an
    // executable comment holds runs on the server: the designer cannot show it.
    for (const ado::SqlPiece &piece : sql.pieces()) {
        if (piece.part == ado::SqlPart::Text || piece.part == ado::SqlPart::Name)
            scan.quotedAt.emplace(piece.quote, piece);
        else if (piece.part == ado::SqlPart::Comment && (text[piece.begin] != QLatin1Char('#') || rules.hashComments))
            scan.commentAt.emplace(piece.begin, piece);
        else if (piece.part == ado::SqlPart::ExecutableOpen)
            refuse(QStringLiteral("an executable comment"), text.mid(piece.begin));
        else if (piece.part == ado::SqlPart::Code && !rules.nestedComments && text[piece.begin] == QLatin1Char('*')
                 && piece.end < n && text[piece.end] == QLatin1Char('/'))
            fail(); // "*/" outside a comment: the end of a comment that was already closed
    }
    return scan;
}

// A quoted name, with the parts of a qualified name after it ("t"."Unit Price", `t`.`s`).
qsizetype dvCriteriaParser::scanQuotedName(Scan &scan, qsizetype i) const
{
    const QString &text = scan.text;
    const qsizetype n = text.size();
    qsizetype k = i;
    while (k < n && (text[k] == QLatin1Char('"') || text[k] == QLatin1Char('.') || scan.quotedNameAt(k)
                     || (k > i && isWordChar(text[k])))) {
        if (text[k] == QLatin1Char('"') || scan.quotedNameAt(k)) {
            const qsizetype end = scan.quotedEnd(k);
            if (end < 0)
                fail();
            k = end;
        } else if (operatorLength(text, k) > 0) {
            break;
        } else {
            ++k;
        }
    }
    scan.push(Kind::Word, i, k);
    return k;
}

// A bracketed name or subscript, with the parts of a qualified name after it.
qsizetype dvCriteriaParser::scanBracketed(Scan &scan, qsizetype i) const
{
    const QString &text = scan.text;
    const qsizetype n = text.size();
    const qsizetype j = scan.bracketEnd(i);
    if (j < 0)
        fail();
    qsizetype k = j;
    while (k < n && (isWordChar(text[k]) || text[k] == QLatin1Char('['))) {
        if (text[k] == QLatin1Char('[')) {
            const qsizetype end = scan.bracketEnd(k);
            if (end < 0)
                fail();
            k = end;
        } else {
            ++k;
        }
    }
    scan.push(Kind::Word, i, k);
    return k;
}

// A sign of one character, or a minus sign that begins a number.
qsizetype dvCriteriaParser::scanSign(Scan &scan, qsizetype i) const
{
    const QString &text = scan.text;
    const qsizetype n = text.size();
    const QChar c = text[i];
    // A sign directly before a number belongs to it after an operator or at the start.
    const bool sign = c == QLatin1Char('-') && i + 1 < n && text[i + 1].isDigit()
                      && (scan.out.empty() || scan.out.back().kind == Kind::Operator || scan.out.back().kind == Kind::Comma
                          || scan.out.back().kind == Kind::Open
                          || (scan.out.back().kind == Kind::Word && isOperator(scan.out.back().text, 2)));
    if (!sign) {
        scan.push(Kind::Operator, i, i + 1);
        return i + 1;
    }
    qsizetype j = i + 1;
    while (j < n && (text[j].isDigit() || text[j] == QLatin1Char('.')))
        ++j;
    scan.push(Kind::Number, i, j);
    return j;
}

// A word, number or typed literal (a dollar-quoted text, E'...', U&'...', ARRAY[...]).
qsizetype dvCriteriaParser::scanWord(Scan &scan, qsizetype i) const
{
    const QString &text = scan.text;
    const qsizetype n = text.size();
    const QChar c = text[i];
    if (c == QLatin1Char('#')) {
        // A #date# literal is one token, its blanks and dashes the date's own, as the statement's
        // reading holds it.
        const qsizetype close = text.indexOf(QLatin1Char('#'), i + 1);
        QDateTime date;
        if (close > i + 1 && close - i <= 40 && DatePicture::read(text.mid(i + 1, close - i - 1), date)) {
            scan.push(Kind::Word, i, close + 1);
            return close + 1;
        }
    }
    qsizetype j = i;
    // A backtick that quotes no name is a sign of the word it stands in, as the statement's
    // reading takes it ("`AND" is one word there, not a sign and the keyword AND).
    while (j < n && (isWordChar(text[j]) || (text[j] == QLatin1Char('`') && !scan.quotedNameAt(j)) || isExponentSign(text, i, j)
                     || (text[j] == QLatin1Char('-') && j > i && text[j - 1].isDigit() && j + 1 < n
                         && ado::isNameUnit(text[j + 1])))) {
        if (text[j] == QLatin1Char('[')) // a bracketed part of a qualified name
            break;
        if (j > i && scan.commentAt.count(j)) // a comment right after the word ("x/* c */")
            break;
        // An operator that starts with a sign names take ("Data#>'{a}'", "x::int") ends the word.
        if (j > i && (text[j] == QLatin1Char('#') || text[j] == QLatin1Char('@') || text[j] == QLatin1Char(':'))
            && operatorLength(text, j) > 0)
            break;
        ++j;
    }
    if (j < n && text[j] == QLatin1Char('[') && j > i && text[j - 1] == QLatin1Char('.')) {
        const qsizetype end = scan.bracketEnd(j);
        if (end < 0)
            fail();
        j = end;
    } else if (j < n && j > i && text[j - 1] == QLatin1Char('.')
               && ((text[j] == QLatin1Char('"') && !doubleQuotesDelimitText()) || scan.quotedNameAt(j))) {
        const qsizetype end = scan.quotedEnd(j);
        if (end < 0)
            fail();
        j = end;
    }
    if (j == i)
        j = i + 1; // any other character stands alone
    const QString word = text.mid(i, j - i);
    if (c == QLatin1Char('$') && scan.quotedFrom(i, i)) {
        // A dollar-quoted text, written as typed.
        const qsizetype end = scan.quotedEnd(i);
        if (end < 0)
            fail();
        scan.push(Kind::Typed, i, end);
        return end;
    }
    if (j + 1 < n && text[j] == QLatin1Char('&') && text[j + 1] == QLatin1Char('\'') && scan.quotedFrom(i, j + 1)) {
        // A PostgreSQL text with Unicode escapes, U&'d\0061t': written as typed.
        const qsizetype end = scan.quotedEnd(j + 1);
        if (end < 0)
            fail();
        scan.push(Kind::Typed, i, end);
        return end;
    }
    if (j < n && text[j] == QLatin1Char('\'') && isLiteralIntroducer(word)) {
        // Where it ends is the reader's: PostgreSQL reads a backslash in an E'...' text as an escape.
        const qsizetype end = scan.quotedEnd(j);
        if (end < 0)
            fail();
        scan.push(Kind::Typed, i, end);
        return end;
    }
    if (j < n && text[j] == QLatin1Char('[') && word.compare(QLatin1String("ARRAY"), Qt::CaseInsensitive) == 0) {
        // An array written with its elements: ARRAY['a', 'b'].
        const qsizetype k = scan.bracketEnd(j) - 1;
        if (k < 0)
            fail();
        scan.push(Kind::Typed, i, k + 1);
        return k + 1;
    }
    scan.push(isRadixNumber(word) ? Kind::Typed : Variant(word).isNumeric() ? Kind::Number : Kind::Word, i, j);
    return j;
}

dvCriteriaParser::Format dvCriteriaParser::formatFor(const QString &spec) const
{
    Format f;
    f.prefix = LiteralPrefix;
    f.suffix = LiteralSuffix;
    int style = DateFormatEscapeSequence;
    if (m_designer) {
        style = m_designer->Grid()->DateFormatStyle();
        if (isDateType(ThisDataType))
            f.picture = m_designer->Grid()->DateFormat();
    }
    if (style == DateFormatEscapeSequence) {
        if (ThisDataType == 7 || ThisDataType == 133) {
            f.prefix = QStringLiteral("{ d '");
            f.suffix = QStringLiteral("'}");
            f.picture = QStringLiteral("yyyy-mm-dd");
        } else if (ThisDataType == 64 || ThisDataType == 135) {
            f.prefix = QStringLiteral("{ ts '");
            f.suffix = QStringLiteral("'}");
            f.picture = QStringLiteral("yyyy-mm-dd hh:nn:ss");
        } else if (ThisDataType == 134) {
            f.prefix = QStringLiteral("{ t '");
            f.suffix = QStringLiteral("'}");
            f.picture = QStringLiteral("hh:nn:ss");
        }
    }
    QString options = spec;
    options.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QStringList parts = options.split(QLatin1Char(':'));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? parts[i] : parts[i].left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : parts[i].mid(eq + 1);
        if (key == QLatin1String("af") || key == QLatin1String("autoformat")) {
            if (eq < 0 || value.isEmpty())
                continue;
            const bool on = Variant(value).toBool();
            f.addPrefix = f.addSuffix = on;
            if (!on)
                f.picture.clear();
        } else if (key == QLatin1String("f") || key == QLatin1String("format")) {
            if (eq < 0 || value.isEmpty())
                fail();
            f.picture = value;
        }
    }
    if (!GroupByOperator.isEmpty()) {
        const dvDBFunction *fn = m_designer ? m_designer->DBFunctions()->FindByName(GroupByOperator) : nullptr;
        if (!fn)
            fail();
        if ((fn->Flags & ~1) == 0)
            f.addPrefix = f.addSuffix = false;
    }
    return f;
}

QString dvCriteriaParser::formatValue(const QString &value, const QString &spec) const
{
    const Format f = formatFor(spec);
    QString v = value;
    if (!f.picture.isEmpty()) {
        // A date typed as a literal with its delimiters is what the database reads, and stays as
        // typed; a bare date takes the grid's picture unless that would drop its time of day.
        if (v.size() >= 2 && (v.startsWith(QLatin1Char('\'')) || v.startsWith(QLatin1Char('#'))) && v.endsWith(v[0]))
            return v;
        QDateTime date;
        if (DatePicture::read(v, date)
            && (date.time() == QTime(0, 0) || f.picture.contains(QLatin1Char('h'), Qt::CaseInsensitive)))
            v = DatePicture::format(date, f.picture);
    }
    if (f.addPrefix && !v.startsWith(f.prefix, Qt::CaseInsensitive))
        v = f.prefix + v;
    if (f.addSuffix && !v.endsWith(f.suffix, Qt::CaseInsensitive))
        v += f.suffix;
    return v;
}

std::vector<dvCriteriaParser::Token> dvCriteriaParser::process(const std::vector<Token> &tokens, std::size_t from,
                                                               std::size_t to, const QStringList &specs,
                                                               const QString &source) const
{
    std::vector<Token> out;
    int argument = 0;
    // An argument past the syntax's placeholders takes the last one.
    auto specOf = [&] { return specs.isEmpty() ? QString() : specs[std::min<qsizetype>(argument, specs.size() - 1)]; };
    for (std::size_t i = from; i < to; ++i) {
        const Token &t = tokens[i];
        switch (t.kind) {
        case Kind::Open:
            i = processGroup(tokens, i, to, source, out);
            break;
        case Kind::Close:
            fail();
        case Kind::Comma:
            ++argument;
            out.push_back(t);
            break;
        case Kind::Operator:
            out.push_back(t);
            // The type of a cast ("'3'::int", "x::text[]") is written as typed.
            if (t.text == QLatin1String("::"))
                while (i + 1 < to && tokens[i + 1].kind == Kind::Word
                       && (out.back().kind == Kind::Operator || tokens[i + 1].text.startsWith(QLatin1Char('['))))
                    out.push_back({Kind::Typed, tokens[++i].text});
            break;
        case Kind::Star:
            out.push_back(t);
            break;
        case Kind::Escape:
        case Kind::Typed:
            out.push_back({t.kind, t.text});
            break;
        case Kind::Literal:
        case Kind::Number:
            out.push_back({Kind::Value, formatValue(t.text, specOf())});
            break;
        case Kind::Word:
            processWord(tokens, i, to, specOf(), out);
            break;
        default:
            out.push_back(t);
        }
    }
    return out;
}

std::size_t dvCriteriaParser::processGroup(const std::vector<Token> &tokens, std::size_t i, std::size_t to,
                                           const QString &source, std::vector<Token> &out) const
{
    int depth = 1;
    std::size_t j = i + 1;
    for (; j < to && depth > 0; ++j) {
        if (tokens[j].kind == Kind::Open)
            ++depth;
        else if (tokens[j].kind == Kind::Close)
            --depth;
    }
    if (depth != 0)
        fail();
    const std::size_t close = j - 1;
    QString inner;
    if (i + 1 < close && tokens[i + 1].kind == Kind::Word
        && tokens[i + 1].text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) {
        inner = source.mid(tokens[i].end, tokens[close].begin - tokens[i].end).trimmed(); // a sub-query: kept as text
    } else {
        // The arguments take the options of the placeholders of the function before it.
        QStringList argSpecs;
        if (!out.empty() && out.back().kind == Kind::Function) {
            const dvDBFunction *fn = m_designer->DBFunctions()->FindByName(out.back().text);
            static const QRegularExpression placeholder(QStringLiteral("@[^,() ]+"));
            for (auto it = placeholder.globalMatch(fn ? fn->Syntax : QString()); it.hasNext();)
                argSpecs << it.next().captured(0);
            // The arguments of a function the lists do not know are no values of the
            // row's column: SUBSTRING(Name, 1, 4) keeps its numbers, CAST(x AS INTEGER) its type.
            if (!fn)
                argSpecs << QStringLiteral("@Argument:af=0");
        } else if (holdsOperator(tokens, i + 1, close)) {
            // A bracketed expression of its own ("(10 > 9)", "(store_id * 1.5)") compares
            // or computes its constants among themselves: they keep the type they were
            // typed in instead of becoming values of the row's column.
            argSpecs << QStringLiteral("@Expression:af=0");
        }
        inner = render(process(tokens, i + 1, close, argSpecs, source));
    }
    out.push_back({Kind::Group, QLatin1Char('(') + inner + QLatin1Char(')')});
    return close;
}

void dvCriteriaParser::processWord(const std::vector<Token> &tokens, std::size_t &i, std::size_t to,
                                   const QString &spec, std::vector<Token> &out) const
{
    const Token &t = tokens[i];
    const bool call = i + 1 < to && tokens[i + 1].kind == Kind::Open;
    if (t.text.startsWith(QLatin1Char('"'))) {
        out.push_back({Kind::Column, t.text}); // a quoted name, where the database reads "..." so
    } else if (readLanguageWords(tokens, i, to, out)) {
    } else if (const dvDBOperator *op = m_designer->DBOperators()->FindByName(t.text)) {
        out.push_back({Kind::Operator, op->Name});
    } else if (call && m_designer->DBFunctions()->FindByName(t.text)) {
        out.push_back({Kind::Function, m_designer->DBFunctions()->FindByName(t.text)->Name});
    } else if (m_designer->DBKeywords()->Contains(t.text)) {
        out.push_back({Kind::Keyword, m_designer->DBKeywords()->Item(Variant(t.text))->Name});
    } else if (call) {
        out.push_back({Kind::Function, t.text}); // a function the lists do not know
    } else if (ResolveColumnReference(t.text, true)) {
        out.push_back({Kind::Column, t.text});
    } else {
        // Neighbouring plain words are one value: john smith is 'john smith'.
        QString value = t.text;
        while (i + 1 < to && tokens[i + 1].kind == Kind::Word && !isOperator(tokens[i + 1].text, 0)
               && !m_designer->DBKeywords()->Contains(tokens[i + 1].text)
               && !m_designer->DBFunctions()->FindByName(tokens[i + 1].text)
               && !ResolveColumnReference(tokens[i + 1].text, true)
               && !(i + 2 < to && tokens[i + 2].kind == Kind::Open)) {
            value += QLatin1Char(' ') + tokens[i + 1].text;
            ++i;
        }
        const QString formatted = formatValue(value, spec);
        // A word made a value straight after a value puts two values side by side that
        // the user never typed so: "'O\'Brien" where a backslash escapes nothing is
        // the text 'O\' and the word Brien, not the name O'Brien.
        if (formatted != value && !out.empty() && out.back().kind == Kind::Value)
            fail();
        if (formatted != value)
            ++m_wordsQuoted;
        out.push_back({Kind::Value, formatted});
    }
}

bool dvCriteriaParser::readLanguageWords(const std::vector<Token> &tokens, std::size_t &i, std::size_t to,
                                         std::vector<Token> &out) const
{
    const QString word = tokens[i].text.toUpper();
    auto nextIs = [&](std::size_t k, Kind kind) { return k < to && tokens[k].kind == kind; };
    // A typed literal, the escape sign of LIKE, a collation: the word, then its operand as typed.
    const bool typedLiteral = (word == QLatin1String("DATE") || word == QLatin1String("TIME")
                               || word == QLatin1String("TIMESTAMP") || word == QLatin1String("ESCAPE"))
                              && nextIs(i + 1, Kind::Literal);
    const bool collation = word == QLatin1String("COLLATE") && (nextIs(i + 1, Kind::Word) || nextIs(i + 1, Kind::Literal));
    if (typedLiteral || collation) {
        out.push_back({Kind::Keyword, word});
        out.push_back({Kind::Typed, tokens[++i].text});
        return true;
    }
    // The truth value after IS or IS NOT ("Active IS TRUE") is the language's, not a value; so
    // is TRUE or FALSE compared with a boolean column ("Active = false").
    const bool truth = word == QLatin1String("TRUE") || word == QLatin1String("FALSE");
    if (truth && ThisDataType == ado::adBoolean) {
        out.push_back({Kind::Keyword, word});
        return true;
    }
    if ((truth || word == QLatin1String("UNKNOWN")) && !out.empty()
        && (out.back().text.compare(QLatin1String("IS"), Qt::CaseInsensitive) == 0
            || (out.size() >= 2 && out.back().text.compare(QLatin1String("NOT"), Qt::CaseInsensitive) == 0
                && out[out.size() - 2].text.compare(QLatin1String("IS"), Qt::CaseInsensitive) == 0))) {
        out.push_back({Kind::Keyword, word});
        return true;
    }
    // The date and time of the moment, written without brackets.
    static const QStringList now{"CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "LOCALTIME", "LOCALTIMESTAMP"};
    if (now.contains(word) && !nextIs(i + 1, Kind::Open)) {
        out.push_back({Kind::Keyword, word});
        return true;
    }
    // INTERVAL 1 MONTH, INTERVAL '1 month', INTERVAL '1-2' YEAR TO MONTH.
    if (word == QLatin1String("INTERVAL") && (nextIs(i + 1, Kind::Number) || nextIs(i + 1, Kind::Literal))) {
        out.push_back({Kind::Keyword, word});
        out.push_back({Kind::Typed, tokens[++i].text});
        if (nextIs(i + 1, Kind::Word) && isIntervalUnit(tokens[i + 1].text)) {
            out.push_back({Kind::Keyword, tokens[++i].text.toUpper()});
            if (nextIs(i + 2, Kind::Word) && tokens[i + 1].text.compare(QLatin1String("TO"), Qt::CaseInsensitive) == 0
                && isIntervalUnit(tokens[i + 2].text)) {
                out.push_back({Kind::Keyword, QStringLiteral("TO")});
                i += 2;
                out.push_back({Kind::Keyword, tokens[i].text.toUpper()});
            }
        }
        return true;
    }
    return false;
}

void dvCriteriaParser::applyLikeWildcards(std::vector<Token> &tokens) const
{
    if (LiteralPrefix.isEmpty() && LiteralSuffix.isEmpty())
        return;
    for (std::size_t i = 1; i < tokens.size(); ++i) {
        Token &literal = tokens[i - 1];
        if (tokens[i].kind != Kind::Star || literal.kind != Kind::Value || !literal.text.endsWith(LiteralSuffix)
            || !literal.text.startsWith(LiteralPrefix) || literal.text.size() < LiteralPrefix.size() + LiteralSuffix.size())
            continue;
        literal.text = literal.text.left(literal.text.size() - LiteralSuffix.size()) + QLatin1Char('%') + LiteralSuffix;
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i));
        if (i >= 2 && tokens[i - 2].kind == Kind::Operator && isOperator(tokens[i - 2].text, SQLOperatorComparison))
            tokens[i - 2].text = QStringLiteral("LIKE");
        else
            tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(i - 1), Token{Kind::Operator, QStringLiteral("LIKE")});
    }
}

void dvCriteriaParser::completeCondition(std::vector<Token> &tokens) const
{
    const QString column = ThisField.isEmpty() && ThisTable.isEmpty()
                               ? QString()
                               : FormatColumnReference(m_designer, ThisTable, Variant(true), ThisField, false, false);
    std::vector<Token> out;
    bool segmentStart = true;
    bool inBetween = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        const bool logical = t.kind == Kind::Operator && (t.text == QLatin1String("AND") || t.text == QLatin1String("OR"));
        if (logical && !(t.text == QLatin1String("AND") && inBetween)) {
            out.push_back(t);
            segmentStart = true;
            continue;
        }
        if (logical)
            inBetween = false;
        if (t.text == QLatin1String("BETWEEN"))
            inBetween = true;
        if (segmentStart) {
            segmentStart = false;
            const bool next = i + 1 < tokens.size();
            if (t.kind == Kind::Keyword && t.text == QLatin1String("NULL")) {
                out.push_back({Kind::Column, column});
                out.push_back({Kind::Operator, QStringLiteral("IS")});
            } else if (t.kind == Kind::Operator || t.kind == Kind::Star) {
                if (t.text != QLatin1String("EXISTS"))
                    out.push_back({Kind::Column, column});
            } else if (!(t.kind == Kind::Column && next && (tokens[i + 1].kind == Kind::Operator || tokens[i + 1].kind == Kind::Star))) {
                out.push_back({Kind::Column, column});
                out.push_back({Kind::Operator, QStringLiteral("=")});
            }
        }
        out.push_back(t);
    }
    tokens = std::move(out);
}

QString dvCriteriaParser::render(const std::vector<Token> &tokens) const
{
    QString out;
    bool first = true;
    const Token *previous = nullptr;
    for (const Token &t : tokens) {
        if (t.kind == Kind::Comma) {
            out += QLatin1Char(',');
            previous = &t;
            continue;
        }
        // A function stands directly before its bracket, as every database reads a call: some
        // take "NOW ()" for a name and a bracket. The designer's own "?PARAM" keeps its blank.
        const bool call = previous && previous->kind == Kind::Function && t.kind == Kind::Group
                          && !previous->text.startsWith(QLatin1Char('?'));
        previous = &t;
        if (!first && !call)
            out += QLatin1Char(' ');
        out += t.text;
        first = false;
    }
    return out;
}

QString dvCriteriaParser::ParseExpression(const QString &expression)
{
    m_text = expression;
    m_wordsQuoted = 0;
    if (!m_designer)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    if (expression.trimmed().isEmpty())
        return QString();
    refuseUnknownSigns(expression, true);
    const std::vector<Token> tokens = tokenize(expression);
    std::vector<Token> processed = process(tokens, 0, tokens.size(), QStringList(), expression);
    applyLikeWildcards(processed);
    completeCondition(processed);
    return render(processed);
}
