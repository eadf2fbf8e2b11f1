// Questions about an SQL text answered from its pieces.
#include "platform/ado/SqlText.h"

#include <algorithm>

namespace ado {

SqlText::SqlText(const QString &sql, const SqlReader &reader) : m_text(sql), m_pieces(reader.read(sql)) {}

const SqlPiece *SqlText::pieceAt(qsizetype at) const
{
    if (at < 0 || at >= m_text.size())
        return nullptr;
    // The pieces cover the text in order: the one holding `at` is the last that begins at or before it.
    const auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), at,
                                        [](qsizetype place, const SqlPiece &piece) { return place < piece.begin; });
    return after == m_pieces.begin() ? nullptr : &*std::prev(after);
}

bool SqlText::standsInCode(qsizetype at) const
{
    at = std::clamp<qsizetype>(at, 0, m_text.size());
    return inCodeAfter(pieceAt(at - 1), at);
}

bool SqlText::inCodeAfter(const SqlPiece *before, qsizetype at) const
{
    // The piece the sign before the place belongs to decides: the place is inside it, at its end,
    // or the sign before is code.
    if (!before)
        return true;
    switch (before->part) {
    case SqlPart::Text:
    case SqlPart::Name:
        // A prefix (E, U&, N) is code up to its quote.
        if (at <= before->quote)
            return true;
        // Inside it, or at the end of one that is never closed.
        return at == before->end && before->closed;
    case SqlPart::Comment: {
        const bool lineComment = m_text[before->begin] != QLatin1Char('/');
        // A line comment goes on up to its line break; a block comment ends with its close.
        return at == before->end && !lineComment && before->closed;
    }
    case SqlPart::Parameter:
        // One token, its bracketed suffix included.
        return at == before->end;
    default:
        return true;
    }
}

template <class Word>
qsizetype SqlText::firstInCode(Word word, qsizetype from) const
{
    // The places found only move forward, and so does the piece before each: one pass over both.
    auto piece = m_pieces.begin();
    for (qsizetype at = m_text.indexOf(word, std::max<qsizetype>(from, 0)); at >= 0; at = m_text.indexOf(word, at + 1)) {
        if (at == 0)
            return at;
        while (piece->end < at)
            ++piece;
        if (inCodeAfter(&*piece, at))
            return at;
    }
    return -1;
}

qsizetype SqlText::indexInCode(QStringView word, qsizetype from) const
{
    return firstInCode(word, from);
}

qsizetype SqlText::indexInCode(QLatin1String word, qsizetype from) const
{
    return firstInCode(word, from);
}

std::unordered_map<qsizetype, qsizetype> SqlText::pairsInCode(QChar open, QChar close) const
{
    std::unordered_map<qsizetype, qsizetype> pairs;
    std::vector<qsizetype> opened;
    for (const SqlPiece &piece : m_pieces) {
        // Neither sign is one of a word: in code each is a piece of its own.
        if (piece.part != SqlPart::Code || piece.end - piece.begin != 1)
            continue;
        const QChar c = m_text[piece.begin];
        if (c == open) {
            opened.push_back(piece.begin);
        } else if (c == close && !opened.empty()) {
            pairs.emplace(opened.back(), piece.begin);
            opened.pop_back();
        }
    }
    return pairs;
}

} // namespace ado
