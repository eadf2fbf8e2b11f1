#include "platform/ado/StatementWords.h"

#include <algorithm>

#include "platform/ado/SqliteStatementEnd.h"

namespace ado {

StatementWords::StatementWords(const QString &sql, const SqlReader &reader) : m_sql(sql), m_reader(reader)
{
    SqlPiece last;
    reader.readEach(sql, [&](const SqlPiece &piece) {
        if (piece.part == SqlPart::Text || piece.part == SqlPart::Name || piece.part == SqlPart::Code
            || piece.part == SqlPart::End)
            m_words.push_back(piece);
        else if (piece.part == SqlPart::ExecutableOpen || piece.part == SqlPart::ExecutableClose)
            m_executableMarks.push_back(piece);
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

bool StatementWords::readsAlike(const StatementWords &other) const
{
    const auto samePlaces = [](const std::vector<SqlPiece> &a, const std::vector<SqlPiece> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const SqlPiece &x, const SqlPiece &y) {
            return x.part == y.part && x.closed == y.closed && x.continued == y.continued && x.begin == y.begin
                && x.end == y.end && x.quote == y.quote;
        });
    };
    return m_sql == other.m_sql && m_endsInLineComment == other.m_endsInLineComment
        && samePlaces(m_words, other.m_words) && samePlaces(m_executableMarks, other.m_executableMarks);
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
    QString name = m_sql.mid(piece.quote + 1, end - piece.quote - 1);
    // A closing quote inside the name is written twice.
    if (piece.closed) {
        const QChar close = m_sql.at(piece.end - 1);
        name.replace(QString(2, close), QString(close));
    }
    return name.toUpper();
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

qsizetype StatementWords::innerStatement(qsizetype start) const
{
    if (at(start) != QLatin1String("SET") || at(start + 1) != QLatin1String("STATEMENT"))
        return start;
    const qsizetype forAt = findAtDepth(start + 2, QStringLiteral("FOR"));
    return forAt < 0 ? start : afterBrackets(forAt + 1);
}

bool StatementWords::changesRows() const
{
    static const QStringList verbs = {QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
                                      QStringLiteral("REPLACE"), QStringLiteral("MERGE")};
    const QString first = at(innerStatement(afterBrackets(0)));
    return verbs.contains(first) || (first == QLatin1String("WITH") && verbs.contains(mainVerb()));
}

QString StatementWords::wordsForSqlite(qsizetype from, qsizetype to) const
{
    // SQLite's quick check knows triggers but not every token (a variable's "(…)" suffix may hold
    // a quote): it is given the words as this reading read them, a quoted part as a stand-in.
    QString words;
    for (qsizetype k = from; k <= to; ++k) {
        const SqlPiece &piece = m_words[size_t(k)];
        if (piece.part == SqlPart::Text)
            words += QLatin1String("''");
        else if (piece.part == SqlPart::Name)
            words += QLatin1Char('x');
        else
            words += QStringView(m_sql).mid(piece.begin, piece.end - piece.begin);
        words += QLatin1Char(' ');
    }
    return words;
}

qsizetype StatementWords::firstStatementEnd() const
{
    // Only a ";" ends a statement: a text without one (most, and every long question of the
    // program's own) is not walked word by word.
    if (std::none_of(m_words.begin(), m_words.end(), [](const SqlPiece &piece) { return piece.part == SqlPart::End; }))
        return -1;
    const bool compoundBlocks = m_reader.dialect() == SqlDialect::MariaDB;
    static const QStringList loops = {QStringLiteral("IF"), QStringLiteral("LOOP"), QStringLiteral("WHILE"),
                                      QStringLiteral("REPEAT"), QStringLiteral("FOR"), QStringLiteral("CASE")};
    // The words after which a statement of a block begins wherever they stand.
    static const QStringList starts = {QStringLiteral(";"),    QStringLiteral("BEGIN"), QStringLiteral("ATOMIC"),
                                       QStringLiteral("LOOP"), QStringLiteral("REPEAT"), QStringLiteral(":")};
    // The words after which one begins inside a compound statement only: in a CASE expression
    // THEN and ELSE are followed by a value.
    static const QStringList blockStarts = {QStringLiteral("THEN"), QStringLiteral("ELSE")};
    // The constructs open at the word: true for a compound statement, false for a CASE expression.
    std::vector<bool> open;
    // SQLite's parser decides which ";" ends a statement; it is asked about the words since the
    // last ";" it was asked about.
    SqliteStatementEnds sqliteEnds;
    qsizetype askedUpTo = -1;
    const auto endsStatementAt = [&](qsizetype i) {
        if (m_reader.dialect() != SqlDialect::SQLite)
            return true;
        const bool ends = sqliteEnds.endsAt(wordsForSqlite(askedUpTo + 1, i));
        askedUpTo = i;
        return ends;
    };
    bool hasText = false;           // a ";" before any word ends an empty statement
    bool previousWasStart = false;  // the word before began a statement
    for (qsizetype i = 0; i < size(); ++i) {
        const QString w = at(i);
        if (w == QLatin1String(";")) {
            if (open.empty() && hasText && endsStatementAt(i))
                return i;
            previousWasStart = false;
            continue;
        }
        hasText = true;
        if (!compoundBlocks)
            continue;
        const QString before = at(i - 1);
        // A DO that begins a statement is the DO statement, followed by a value; the DO of WHILE,
        // FOR or an event is followed by a statement, as is a trigger's FOR EACH ROW.
        const bool start = i == 0 || starts.contains(before)
                        || (blockStarts.contains(before) && !open.empty() && open.back())
                        || (before == QLatin1String("DO") && !previousWasStart)
                        || (before == QLatin1String("ROW") && at(i - 2) == QLatin1String("EACH"));
        previousWasStart = start;
        const QString next = at(i + 1);
        if (w == QLatin1String("BEGIN")) {
            // The text's own BEGIN [WORK] starts a transaction; any other BEGIN opens a block.
            if (i > 0 || !(next.isEmpty() || next == QLatin1String(";") || next == QLatin1String("WORK")))
                open.push_back(true);
        } else if (w == QLatin1String("CASE")) {
            open.push_back(start);
        } else if (start && w == QLatin1String("IF")) {
            // IF(…) is a function; the statement IF has its THEN.
            if (findAtDepth(i + 1, QStringLiteral("THEN")) >= 0)
                open.push_back(true);
        } else if (start && w == QLatin1String("REPEAT")) {
            // REPEAT(…) is a function; the loop REPEAT has its UNTIL.
            bool loop = next != QLatin1String("(");
            for (qsizetype k = i + 1; k < size() && !loop; ++k)
                loop = at(k) == QLatin1String("UNTIL");
            if (loop)
                open.push_back(true);
        } else if (start && loops.contains(w)) {
            open.push_back(true);
        } else if (w == QLatin1String("END") && !open.empty()) {
            open.pop_back();
            // END IF, END LOOP …: the word after END belongs to it.
            if (loops.contains(next))
                ++i;
        }
    }
    return -1;
}

bool StatementWords::holdsSeveralStatements() const
{
    const qsizetype end = firstStatementEnd();
    if (end < 0)
        return false;
    for (qsizetype i = end + 1; i < size(); ++i)
        if (at(i) != QLatin1String(";"))
            return true;
    return false;
}

} // namespace ado
