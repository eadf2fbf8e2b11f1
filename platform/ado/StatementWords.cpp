#include "platform/ado/StatementWords.h"

namespace ado {

StatementWords::StatementWords(const QString &sql, const SqlReader &reader) : m_sql(sql)
{
    SqlPiece last;
    reader.readEach(sql, [&](const SqlPiece &piece) {
        if (piece.part == SqlPart::Text || piece.part == SqlPart::Name || piece.part == SqlPart::Code
            || piece.part == SqlPart::End)
            m_words.push_back(piece);
        last = piece;
        return true;
    });
    // A line comment's piece leaves out the line end that closes it: a last comment piece that
    // reaches the end of the text and is no block comment is still open.
    if (last.part == SqlPart::Comment && last.end == sql.size()) {
        const QStringView rest = QStringView(sql).mid(last.begin);
        m_endsInLineComment = !rest.startsWith(QLatin1String("/*"));
    }
}

QString StatementWords::at(qsizetype i) const
{
    if (i < 0 || i >= size())
        return QString();
    const SqlPiece &piece = m_words[size_t(i)];
    if (piece.part == SqlPart::Text || piece.part == SqlPart::Name)
        return QStringLiteral("'");
    return m_sql.mid(piece.begin, piece.end - piece.begin).toUpper();
}

QString StatementWords::nameAt(qsizetype i) const
{
    if (i < 0 || i >= size() || m_words[size_t(i)].part != SqlPart::Name)
        return at(i);
    const SqlPiece &piece = m_words[size_t(i)];
    const qsizetype end = piece.closed ? piece.end - 1 : piece.end;
    return m_sql.mid(piece.quote + 1, end - piece.quote - 1).toUpper();
}

qsizetype StatementWords::afterBrackets(qsizetype from) const
{
    while (from < size() && at(from) == QLatin1String("("))
        ++from;
    return from;
}

qsizetype StatementWords::findAtDepth(qsizetype from, const QString &word) const
{
    int depth = 0;
    for (qsizetype i = from; i < size(); ++i) {
        const QString w = at(i);
        if (w == QLatin1String("("))
            ++depth;
        else if (w == QLatin1String(")"))
            --depth;
        else if (depth == 0 && w == word)
            return i;
        else if (depth <= 0 && w == QLatin1String(";"))
            return -1;
    }
    return -1;
}

QString StatementWords::mainVerb() const
{
    static const QStringList verbs = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                      QStringLiteral("DELETE"), QStringLiteral("MERGE"),  QStringLiteral("VALUES"),
                                      QStringLiteral("TABLE")};
    int depth = 0;
    for (qsizetype i = afterBrackets(0) + 1; i < size(); ++i) {
        const QString w = at(i);
        if (w == QLatin1String("("))
            ++depth;
        else if (w == QLatin1String(")"))
            --depth;
        else if (depth <= 0 && (verbs.contains(w) || w == QLatin1String(";")))
            return w;
    }
    return QString();
}

bool StatementWords::changesRows() const
{
    static const QStringList verbs = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("REPLACE"), QStringLiteral("MERGE")};
    const QString first = kind();
    return verbs.contains(first) || (first == QLatin1String("WITH") && verbs.contains(mainVerb()));
}

} // namespace ado
