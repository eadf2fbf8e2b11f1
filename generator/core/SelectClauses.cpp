// Splitting a saved SELECT statement at its clause keywords.
#include "generator/core/SelectClauses.h"

#include "platform/ado/SqlNameSigns.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

// Cuts a SELECT statement into its clauses and describes its shape, working on the pieces a
// dialect's reader makes of the text, so that quoted text and comments are not taken for keywords.
// The simple getters search for a spaced keyword and return the text up to the next clause.
// outline() and orderItems() instead walk codePieces(), which pairs the pieces that count with
// their bracket depth, so that a sub-query's or function's own clauses are passed by. Places in
// the results are offsets into m_text's text, which callers use to cut or insert. Only the list of
// renamed columns is kept between calls, filled by the first aliasSource() that needs it.
const QLatin1String selectWhere(" WHERE ");
const QLatin1String selectGroupBy(" GROUP BY ");
const QLatin1String selectHaving(" HAVING ");
const QLatin1String selectOrderBy(" ORDER BY ");
const QLatin1String selectFrom(" FROM ");
// The select list follows the six letters of "SELECT".
constexpr qsizetype selectListStart = 6;

// statement() uses this narrower test, not isPassedOver(), so that an executable comment's marks
// count there as part of the statement.
bool isBlankOrComment(const ado::SqlPiece &piece)
{
    return piece.part == ado::SqlPart::Blank || piece.part == ado::SqlPart::Comment;
}

bool isExecutableMark(const ado::SqlPiece &piece)
{
    return piece.part == ado::SqlPart::ExecutableOpen || piece.part == ado::SqlPart::ExecutableClose;
}

// What the statement's words are read past: blanks, comments, and the marks of a comment whose
// code the server runs ("/*!", "*/" of MariaDB's executable comments), whose code is read as the
// server reads it, as if the marks were not there.
bool isPassedOver(const ado::SqlPiece &piece)
{
    return isBlankOrComment(piece) || isExecutableMark(piece);
}

} // namespace

SelectClauses::SelectClauses(const QString &sql, const ado::SqlReader &reading) : m_reading(reading), m_text(sql, reading) {}

// The keywords searched for here carry a blank on both sides, so the place returned is that of the
// blank before the word; a negative result means not found.
qsizetype SelectClauses::keywordAt(QLatin1String keyword) const
{
    return m_text.indexInCode(keyword);
}

// The first keyword of the list that is found wins, not the one that stands earliest in the text,
// so callers must give the keywords in the order the clauses are written. With none found, the
// clause runs to the end of the text.
qsizetype SelectClauses::clauseEnd(std::initializer_list<QLatin1String> keywords) const
{
    for (const QLatin1String keyword : keywords) {
        const qsizetype at = keywordAt(keyword);
        if (at >= 0)
            return at;
    }
    return m_text.text().size();
}

// An empty or reversed range gives a null string instead of reaching mid(), where a negative
// length would mean "to the end of the text". This covers a clauseEnd() that lies before the
// clause's own start.
QString SelectClauses::part(qsizetype start, qsizetype end) const
{
    const QString &sql = m_text.text();
    if (start < 0 || start >= sql.size() || end <= start)
        return QString();
    return sql.mid(start, end - start);
}

// Counts on the text beginning with SELECT, since the start is a fixed offset; outline() looks for
// the word instead. FROM is no stop here: "SELECT a FROM t WHERE x = 1" gives "a FROM t".
QString SelectClauses::select() const
{
    return part(selectListStart, clauseEnd({selectWhere, selectGroupBy, selectOrderBy})).trimmed();
}

QString SelectClauses::selectList() const
{
    return part(selectListStart, clauseEnd({selectFrom})).trimmed();
}

QString SelectClauses::where() const
{
    const qsizetype at = keywordAt(selectWhere);
    if (at < 0)
        return QString();
    return part(at + selectWhere.size(), clauseEnd({selectGroupBy, selectOrderBy}));
}

QString SelectClauses::groupBy() const
{
    const qsizetype at = keywordAt(selectGroupBy);
    if (at < 0)
        return QString();
    // One less than the keyword's length keeps its closing blank, so "GROUP BY a" gives " a" with
    // the blank in front; where() starts after that blank. having() does the same as this.
    return part(at + selectGroupBy.size() - 1, clauseEnd({selectHaving, selectOrderBy}));
}

QString SelectClauses::having() const
{
    const qsizetype at = keywordAt(selectHaving);
    if (at < 0)
        return QString();
    return part(at + selectHaving.size() - 1, clauseEnd({selectOrderBy}));
}

// Runs to the end of the text, so whatever follows the items comes along: "ORDER BY a LIMIT 5"
// gives "a LIMIT 5". orderItems() is the one that stops at LIMIT.
QString SelectClauses::orderBy() const
{
    const qsizetype at = keywordAt(selectOrderBy);
    if (at < 0)
        return QString();
    return m_text.text().mid(at + selectOrderBy.size());
}

// Finds the expression written before "AS columnName" in the select list, or a null string where
// no item is renamed so. The first match wins when two items share an alias.
QString SelectClauses::aliasSource(const QString &columnName) const
{
    if (columnName.isEmpty())
        return QString();
    // The list is worked out once and reused, which holds only as long as m_text does not change
    // after construction.
    if (!m_renamed)
        m_renamed = renamedItems();
    for (const Renamed &item : *m_renamed) {
        // An unquoted alias matches in any letter case, a quoted one only exactly.
        const bool named = item.bare ? item.alias.compare(columnName, Qt::CaseInsensitive) == 0 : item.alias == columnName;
        if (named)
            return part(item.begin, item.end);
    }
    return QString();
}

// Splits the select list at its commas outside brackets and keeps the items that end in "AS name".
// An alias written without AS is not recorded. In "a + b AS c, d" the one entry is c, its range
// running from the start of a to the end of b.
std::vector<SelectClauses::Renamed> SelectClauses::renamedItems() const
{
    const QString &sql = m_text.text();
    const Outline shape = outline();
    if (shape.listBegin < 0)
        return {};
    const qsizetype listBegin = shape.listBegin, listEnd = shape.listEnd;
    auto textOf = [&](const ado::SqlPiece &piece) { return QStringView(sql).mid(piece.begin, piece.end - piece.begin); };
    auto isWord = [&](const ado::SqlPiece &piece, QLatin1String word) {
        return piece.part == ado::SqlPart::Code && textOf(piece).compare(word, Qt::CaseInsensitive) == 0;
    };
    // The pieces of each item of the list, without the blanks and comments around the item.
    std::vector<std::vector<const ado::SqlPiece *>> items(1);
    // Depth keeps the commas of a call such as coalesce(a, b) from splitting its item; it never
    // goes below zero, so a stray closing bracket does not stop later commas from splitting.
    int depth = 0;
    for (const ado::SqlPiece &piece : m_text.pieces()) {
        if (piece.begin < listBegin || isPassedOver(piece))
            continue;
        if (piece.begin >= listEnd)
            break;
        const QStringView sign = textOf(piece);
        if (piece.part == ado::SqlPart::Code && depth == 0 && sign == QLatin1String(",")) {
            items.emplace_back();
            continue;
        }
        if (piece.part == ado::SqlPart::Code && sign == QLatin1String("("))
            ++depth;
        else if (piece.part == ado::SqlPart::Code && sign == QLatin1String(")") && depth > 0)
            --depth;
        items.back().push_back(&piece);
    }
    // A quantifier before the first item belongs to the whole list.
    std::vector<const ado::SqlPiece *> &first = items.front();
    // outline() starts the list right after SELECT, so the quantifier arrives as the first piece
    // of the first item; left there, it would become part of that column's expression.
    if (!first.empty() && (isWord(*first.front(), QLatin1String("DISTINCT")) || isWord(*first.front(), QLatin1String("ALL"))))
        first.erase(first.begin());
    std::vector<Renamed> renamed;
    for (const std::vector<const ado::SqlPiece *> &item : items) {
        // "expression AS name": at least one piece of expression, the word AS, one name.
        if (item.size() < 3 || !isWord(*item[item.size() - 2], QLatin1String("AS")))
            continue;
        const ado::SqlPiece &alias = *item.back();
        const QStringView written = textOf(alias);
        // The last two pieces are AS and the alias, so the expression ends with the third from the
        // end; the size test above makes sure that it exists.
        const qsizetype begin = item.front()->begin, end = item[item.size() - 3]->end;
        if (alias.part == ado::SqlPart::Code) {
            renamed.push_back({written.toString(), true, begin, end});
        } else if ((alias.part == ado::SqlPart::Name || alias.part == ado::SqlPart::Text) && alias.closed) {
            // A quoted alias is the name between its quotes, a doubled closing quote standing for one.
            const QChar close = written.back();
            // The offset of the quote is used, not the piece's begin, so that anything written
            // before the opening quote is skipped. For "a""b" with its quotes, begin and quote are
            // 0 and end is 6: four characters from place 1 are taken, a""b, and the doubled quote
            // becomes one.
            const QString unquoted = written.mid(alias.quote - alias.begin + 1, alias.end - alias.quote - 2)
                                         .toString()
                                         .replace(QString(2, close), QString(close));
            renamed.push_back({unquoted, false, begin, end});
        }
    }
    return renamed;
}

// The text up to the last piece that is neither blank, comment nor End. Comments in the middle
// stay, trailing ones go, and a closing executable mark is kept so that its opening one is not
// left unmatched. Only the tail is cut, so offsets from outline() still fit the result.
QString SelectClauses::statement() const
{
    const std::vector<ado::SqlPiece> &pieces = m_text.pieces();
    qsizetype end = 0;
    for (const ado::SqlPiece &piece : pieces) {
        if (!isBlankOrComment(piece) && piece.part != ado::SqlPart::End)
            end = piece.end;
    }
    return m_text.text().left(end);
}

// Whether cutting out the range would part an executable comment's opening mark from its closing
// one. A range holding both marks in order, or neither, does not cross, even when it lies wholly
// inside such a comment.
bool SelectClauses::crossesExecutableMark(qsizetype begin, qsizetype end) const
{
    int open = 0;
    for (const ado::SqlPiece &piece : m_text.pieces()) {
        if (piece.end <= begin || !isExecutableMark(piece))
            continue;
        if (piece.begin >= end)
            break;
        // A closing mark with no opening one before it in the range belongs to a comment opened
        // earlier; an opening one still counted at the end is closed beyond the range.
        if (piece.part == ado::SqlPart::ExecutableOpen)
            ++open;
        else if (--open < 0)
            return true;
    }
    return open != 0;
}

namespace {

bool isWordPiece(const ado::SqlPiece &piece, const QString &sql, QLatin1String word)
{
    return piece.part == ado::SqlPart::Code
           && QStringView(sql).mid(piece.begin, piece.end - piece.begin).compare(word, Qt::CaseInsensitive) == 0;
}

// A word that ends the items of an ORDER BY (or a piece that ends the statement).
bool endsOrderItems(const ado::SqlPiece &piece, const QString &sql)
{
    return piece.part == ado::SqlPart::End || isWordPiece(piece, sql, QLatin1String("LIMIT"))
           || isWordPiece(piece, sql, QLatin1String("OFFSET")) || isWordPiece(piece, sql, QLatin1String("FETCH"))
           || isWordPiece(piece, sql, QLatin1String("FOR"));
}

} // namespace

// Both brackets of a pair get the depth outside them: in "f(a)" the depths are 0, 0, 1, 0. That is
// why the count drops before a closing bracket is stored and rises after an opening one. The
// entries point into m_text's pieces and must not outlive them.
std::vector<SelectClauses::CodePiece> SelectClauses::codePieces() const
{
    const QString &sql = m_text.text();
    std::vector<CodePiece> code;
    int depth = 0;
    for (const ado::SqlPiece &piece : m_text.pieces()) {
        if (isPassedOver(piece))
            continue;
        const bool sign = piece.part == ado::SqlPart::Code && piece.end - piece.begin == 1;
        if (sign && sql.at(piece.begin) == QLatin1Char(')') && depth > 0)
            --depth;
        code.push_back({&piece, depth});
        if (sign && sql.at(piece.begin) == QLatin1Char('('))
            ++depth;
    }
    return code;
}

// Index of the first piece after the last ORDER BY outside brackets, or 0 for none, which cannot
// be mistaken for a find because two words come before it. A window's OVER (ORDER BY ...) is
// deeper and so not seen.
std::size_t SelectClauses::orderStart(const std::vector<CodePiece> &code, const QString &sql)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < code.size(); ++i) {
        if (code[i].depth == 0 && isWordPiece(*code[i].piece, sql, QLatin1String("ORDER"))
            && isWordPiece(*code[i + 1].piece, sql, QLatin1String("BY")))
            start = i + 2;
    }
    return start;
}

SelectClauses::Outline SelectClauses::outline() const
{
    const QString &sql = m_text.text();
    const std::vector<CodePiece> code = codePieces();
    auto is = [&](std::size_t i, const char *word) {
        return i < code.size() && isWordPiece(*code[i].piece, sql, QLatin1String(word));
    };
    Outline out;
    // code.size() stands for "not found yet". The first SELECT outside brackets is taken, so the
    // bracketed queries of a leading WITH are passed over; in a UNION it is the first SELECT's
    // list that is outlined.
    std::size_t select = code.size();
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i].depth != 0)
            continue;
        if (select == code.size() && is(i, "SELECT"))
            select = i;
        if (is(i, "UNION") || is(i, "INTERSECT") || is(i, "EXCEPT") || is(i, "MINUS"))
            out.compound = true;
    }
    if (select < code.size()) {
        out.listBegin = code[select].piece->end;
        std::size_t first = select + 1;
        if (is(first, "DISTINCT") || is(first, "DISTINCTROW")) {
            // DISTINCT ON sets distinctOn and leaves distinct false, because callers treat the two
            // differently: plain DISTINCT can be rewritten as a grouping, while DISTINCT ON needs
            // its ORDER BY left inside.
            out.distinctOn = is(first + 1, "ON");
            out.distinct = !out.distinctOn;
            out.distinctBegin = code[first].piece->begin;
            out.distinctEnd = code[first].piece->end;
        }
        // The list runs to the first clause outside brackets.
        static const char *const clauses[] = {"FROM",  "INTO",  "WHERE",     "GROUP",  "HAVING", "WINDOW", "ORDER", "LIMIT",
                                              "UNION", "INTERSECT", "EXCEPT", "MINUS", "OFFSET", "FETCH", "FOR"};
        out.listEnd = out.listBegin;
        for (std::size_t i = select + 1; i < code.size(); ++i) {
            if (code[i].piece->part == ado::SqlPart::End)
                break;
            if (code[i].depth == 0 && std::any_of(std::begin(clauses), std::end(clauses), [&](const char *w) { return is(i, w); }))
                break;
            // Moves only to the end of a counted piece, so blanks and comments before FROM stay
            // outside the list: "SELECT a, b FROM t" gives 6 to 11. Text inserted at listEnd
            // therefore never lands behind a line comment that precedes the clause.
            out.listEnd = code[i].piece->end;
        }
    }
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i].depth != 0 || !is(i, "LIMIT"))
            continue;
        // True only while nothing after LIMIT would get in the way of an OFFSET added at the
        // statement's end, as SavedQueryListing does. "LIMIT 10" qualifies; "LIMIT 5, 10" already
        // has an offset in its comma form, and a FOR or UNION behind it would make the end the
        // wrong place. With several LIMITs the last one decides.
        out.limitWithoutOffset = true;
        for (std::size_t j = i + 1; j < code.size() && code[j].piece->part != ado::SqlPart::End; ++j) {
            if (code[j].depth == 0
                && (is(j, "OFFSET") || is(j, "FOR") || is(j, "INTO") || is(j, "UNION") || is(j, "INTERSECT") || is(j, "EXCEPT")
                    || (code[j].piece->end - code[j].piece->begin == 1 && sql.at(code[j].piece->begin) == QLatin1Char(','))))
                out.limitWithoutOffset = false;
        }
    }
    const std::size_t start = orderStart(code, sql);
    if (start > 0) {
        // start is just past BY, so the two pieces before it are ORDER and BY; the range covers
        // the keywords as well as the items.
        out.orderBegin = code[start - 2].piece->begin;
        out.orderEnd = code[start - 1].piece->end;
        for (std::size_t i = start; i < code.size(); ++i) {
            if (code[i].depth == 0 && endsOrderItems(*code[i].piece, sql)) {
                // Stays false when the items end the statement. Callers read true as a sign that a
                // LIMIT or the like may depend on the order, which must then not be removed.
                out.orderFollowed = code[i].piece->part != ado::SqlPart::End;
                break;
            }
            out.orderEnd = code[i].piece->end;
        }
    }
    return out;
}

// The last piece ending at or before the place, blanks left out; comments and executable marks do
// count. Null when only blanks, or nothing, come before.
const ado::SqlPiece *SelectClauses::pieceBefore(qsizetype at) const
{
    const ado::SqlPiece *found = nullptr;
    for (const ado::SqlPiece &piece : m_text.pieces()) {
        if (piece.end > at)
            break;
        if (piece.part != ado::SqlPart::Blank)
            found = &piece;
    }
    return found;
}

bool SelectClauses::isLineComment(const ado::SqlPiece &piece) const
{
    return piece.part == ado::SqlPart::Comment && QStringView(m_text.text()).mid(piece.begin, 2) != QLatin1String("/*");
}

// Splits the last ORDER BY outside brackets at its commas and takes each item apart into
// expression, direction and, where it is just a name or a number, that name or place.
std::vector<SelectClauses::OrderItem> SelectClauses::orderItems() const
{
    const QString &sql = m_text.text();
    auto textOf = [&](const ado::SqlPiece &piece) { return QStringView(sql).mid(piece.begin, piece.end - piece.begin); };
    auto isWord = [&](const ado::SqlPiece *piece, QLatin1String word) { return isWordPiece(*piece, sql, word); };
    const std::vector<CodePiece> code = codePieces();
    const std::size_t start = orderStart(code, sql);
    std::vector<OrderItem> items;
    if (start == 0)
        return items;
    std::vector<const ado::SqlPiece *> item;
    auto close = [&] {
        std::size_t last = item.size();
        QString direction;
        // Strips ASC, DESC and NULLS FIRST or LAST from the end, but leaves at least one piece, so
        // that a column itself called desc is still read as the expression.
        while (last > 1) {
            const ado::SqlPiece *piece = item[last - 1];
            if (isWord(piece, QLatin1String("ASC")) || isWord(piece, QLatin1String("DESC"))) {
                --last;
            } else if (last > 2 && (isWord(piece, QLatin1String("FIRST")) || isWord(piece, QLatin1String("LAST")))
                       && isWord(item[last - 2], QLatin1String("NULLS"))) {
                last -= 2;
            } else {
                break;
            }
        }
        // PostgreSQL's "USING operator" in place of ASC or DESC, outside the expression's brackets.
        const std::size_t directionFrom = last;
        // 0 means no USING, as the word cannot be an item's first piece. For "a USING > NULLS
        // LAST", directionFrom is 3 and usingAt 1: the expression is "a" and the direction " USING
        // > NULLS LAST".
        std::size_t usingAt = 0;
        int depth = 0;
        for (std::size_t i = 0; i < last; ++i) {
            const QStringView sign = textOf(*item[i]);
            if (item[i]->part == ado::SqlPart::Code && sign == QLatin1String("("))
                ++depth;
            else if (item[i]->part == ado::SqlPart::Code && sign == QLatin1String(")"))
                --depth;
            else if (depth == 0 && i > 0 && i + 1 < last && isWord(item[i], QLatin1String("USING")))
                usingAt = i;
        }
        OrderItem out;
        if (usingAt > 0) {
            out.direction = QStringLiteral(" USING ");
            // Joined without blanks, so an operator read as several pieces comes out whole.
            for (std::size_t i = usingAt + 1; i < last; ++i)
                out.direction += textOf(*item[i]);
            last = usingAt;
        }
        // Two commas in a row give an empty item; leaving here keeps front() below from being
        // called on it.
        if (last == 0)
            return;
        out.expression = sql.mid(item.front()->begin, item[last - 1]->end - item.front()->begin);
        out.split = crossesExecutableMark(item.front()->begin, item[last - 1]->end);
        for (std::size_t i = directionFrom; i < item.size(); ++i)
            out.direction += QLatin1Char(' ') + textOf(*item[i]).toString();
        const ado::SqlPiece *named = nullptr;
        if (last == 1)
            named = item[0];
        else if (last == 3 && textOf(*item[1]) == QLatin1String("."))
            named = item[2];
        // Any three pieces set this, also ones that are no qualified name; name is then empty, so
        // a reader must test name first. A name with two qualifiers has five pieces and gets no
        // name either.
        out.qualified = last == 3;
        if (named && named->part == ado::SqlPart::Code) {
            const QStringView word = textOf(*named);
            bool number = false;
            const int place = word.toInt(&number);
            // A number is a place in the select list only when it is the whole item.
            if (number && last == 1) {
                out.position = place;
            } else if (ado::isBareNameWord(word)) {
                out.name = word.toString();
                out.bare = true;
            }
        } else if (named && named->part == ado::SqlPart::Name && named->closed) {
            const QStringView written = textOf(*named);
            const QChar closeSign = written.back();
            // Unquoted as in renamedItems(), so both sides of a comparison hold the plain name.
            out.name = written.mid(named->quote - named->begin + 1, named->end - named->quote - 2)
                           .toString()
                           .replace(QString(2, closeSign), QString(closeSign));
        }
        items.push_back(out);
    };
    for (std::size_t i = start; i < code.size(); ++i) {
        const ado::SqlPiece *piece = code[i].piece;
        if (code[i].depth == 0 && endsOrderItems(*piece, sql))
            break;
        if (code[i].depth == 0 && piece->part == ado::SqlPart::Code && textOf(*piece) == QLatin1String(",")) {
            close();
            item.clear();
            continue;
        }
        item.push_back(piece);
    }
    // The last item has no comma behind it, so it is closed here.
    if (!item.empty())
        close();
    return items;
}
