// An SQL text read once into pieces by one database's reading, and the questions asked about the
// text answered from those pieces: which piece holds a place, whether a place stands in code,
// where a word stands in code. Each question costs a look-up, not a second reading, so asking
// about every place of a long text costs in proportion to the text.
#pragma once

#include "platform/ado/SqlReader.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <unordered_map>
#include <vector>

namespace ado {

class SqlText
{
public:
    SqlText(const QString &sql, const SqlReader &reader);

    const QString &text() const { return m_text; }
    const std::vector<SqlPiece> &pieces() const { return m_pieces; }

    // The piece that holds the sign at `at`; nullptr outside the text.
    const SqlPiece *pieceAt(qsizetype at) const;
    // True when the place `at` (0 to the text's length; a place past the end is the end) stands
    // in code: not inside a quoted literal, a quoted name, a comment or a parameter token. A
    // place at the start of any of them stands in code, and so does the place right after a
    // closed quoted part or block comment; a line comment runs up to its line break, and a
    // quoted part or comment that is never closed runs to the end of the text.
    bool standsInCode(qsizetype at) const;
    // The first place at or after `from` where `word` is written starting in code; -1 when there
    // is none. The word is compared sign for sign, as written.
    qsizetype indexInCode(QStringView word, qsizetype from = 0) const;
    qsizetype indexInCode(QLatin1String word, qsizetype from = 0) const;
    // Each `open` sign standing in code with the place of the `close` sign in code that ends it,
    // nested pairs counted, by the place of the open sign: a sign inside a quoted part or a
    // comment opens and closes nothing. An open sign that nothing closes is not listed.
    std::unordered_map<qsizetype, qsizetype> pairsInCode(QChar open, QChar close) const;

private:
    template <class Word>
    qsizetype firstInCode(Word word, qsizetype from) const;
    // Whether the place stands in code, given the piece that holds the sign before it (nullptr
    // at the start of the text).
    bool inCodeAfter(const SqlPiece *before, qsizetype at) const;

    QString m_text;
    std::vector<SqlPiece> m_pieces;
};

} // namespace ado
