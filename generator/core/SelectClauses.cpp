// Splitting a saved SELECT statement at its clause keywords.
#include "generator/core/SelectClauses.h"

#include <vector>

namespace {

const QLatin1String selectWhere(" WHERE ");
const QLatin1String selectGroupBy(" GROUP BY ");
const QLatin1String selectHaving(" HAVING ");
const QLatin1String selectOrderBy(" ORDER BY ");
const QLatin1String selectFrom(" FROM ");
// The select list follows the six letters of "SELECT".
constexpr qsizetype selectListStart = 6;

bool isPassedOver(const ado::SqlPiece &piece)
{
    return piece.part == ado::SqlPart::Blank || piece.part == ado::SqlPart::Comment;
}

} // namespace

SelectClauses::SelectClauses(const QString &sql, const ado::SqlReader &reading) : m_text(sql, reading) {}

qsizetype SelectClauses::keywordAt(QLatin1String keyword) const
{
    return m_text.indexInCode(keyword);
}

qsizetype SelectClauses::clauseEnd(std::initializer_list<QLatin1String> keywords) const
{
    for (const QLatin1String keyword : keywords) {
        const qsizetype at = keywordAt(keyword);
        if (at >= 0)
            return at;
    }
    return m_text.text().size();
}

QString SelectClauses::part(qsizetype start, qsizetype end) const
{
    const QString &sql = m_text.text();
    if (start < 0 || start >= sql.size() || end <= start)
        return QString();
    return sql.mid(start, end - start);
}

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
    return part(at + selectGroupBy.size() - 1, clauseEnd({selectHaving, selectOrderBy}));
}

QString SelectClauses::having() const
{
    const qsizetype at = keywordAt(selectHaving);
    if (at < 0)
        return QString();
    return part(at + selectHaving.size() - 1, clauseEnd({selectOrderBy}));
}

QString SelectClauses::orderBy() const
{
    const qsizetype at = keywordAt(selectOrderBy);
    if (at < 0)
        return QString();
    return m_text.text().mid(at + selectOrderBy.size());
}

QString SelectClauses::aliasSource(const QString &columnName) const
{
    if (columnName.isEmpty())
        return QString();
    if (!m_renamed)
        m_renamed = renamedItems();
    for (const Renamed &item : *m_renamed) {
        const bool named = item.bare ? item.alias.compare(columnName, Qt::CaseInsensitive) == 0 : item.alias == columnName;
        if (named)
            return part(item.begin, item.end);
    }
    return QString();
}

std::vector<SelectClauses::Renamed> SelectClauses::renamedItems() const
{
    const QString &sql = m_text.text();
    const qsizetype listEnd = clauseEnd({selectFrom});
    auto textOf = [&](const ado::SqlPiece &piece) { return QStringView(sql).mid(piece.begin, piece.end - piece.begin); };
    auto isWord = [&](const ado::SqlPiece &piece, QLatin1String word) {
        return piece.part == ado::SqlPart::Code && textOf(piece).compare(word, Qt::CaseInsensitive) == 0;
    };
    // The pieces of each item of the list, without the blanks and comments around the item.
    std::vector<std::vector<const ado::SqlPiece *>> items(1);
    int depth = 0;
    for (const ado::SqlPiece &piece : m_text.pieces()) {
        if (piece.begin < selectListStart || isPassedOver(piece))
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
    if (!first.empty() && (isWord(*first.front(), QLatin1String("DISTINCT")) || isWord(*first.front(), QLatin1String("ALL"))))
        first.erase(first.begin());
    std::vector<Renamed> renamed;
    for (const std::vector<const ado::SqlPiece *> &item : items) {
        // "expression AS name": at least one piece of expression, the word AS, one name.
        if (item.size() < 3 || !isWord(*item[item.size() - 2], QLatin1String("AS")))
            continue;
        const ado::SqlPiece &alias = *item.back();
        const QStringView written = textOf(alias);
        const qsizetype begin = item.front()->begin, end = item[item.size() - 3]->end;
        if (alias.part == ado::SqlPart::Code) {
            renamed.push_back({written.toString(), true, begin, end});
        } else if ((alias.part == ado::SqlPart::Name || alias.part == ado::SqlPart::Text) && alias.closed) {
            // A quoted alias is the name between its quotes, a doubled closing quote standing for one.
            const QChar close = written.back();
            const QString unquoted = written.mid(alias.quote - alias.begin + 1, alias.end - alias.quote - 2)
                                         .toString()
                                         .replace(QString(2, close), QString(close));
            renamed.push_back({unquoted, false, begin, end});
        }
    }
    return renamed;
}
