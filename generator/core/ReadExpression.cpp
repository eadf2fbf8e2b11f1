// Reading an SQL expression into the words its database compares.
#include "generator/core/ReadExpression.h"

#include "platform/ado/SqlNameSigns.h"

namespace {

// Folds A to Z alone: "ÉTAT" becomes "État" with its first letter kept, where QString's toLower
// would fold that letter too and make names equal that SQLite tells apart.
QString asciiLower(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return out;
}

// A quoted name's text between its quotes, a doubled closing quote standing for one.
QString unquoted(QStringView sql, const ado::SqlPiece &piece)
{
    // The piece must be closed, since one quote is cut from each end. For "a""b" with begin and
    // quote 0 and end 6, mid(1, 4) gives a""b, and the doubled quote then becomes one.
    const QStringView written = sql.mid(piece.begin, piece.end - piece.begin);
    const QChar close = written.back();
    return written.mid(piece.quote - piece.begin + 1, piece.end - piece.quote - 2).toString().replace(QString(2, close), QString(close));
}

} // namespace

ReadExpression::ReadExpression(const QString &text, const ado::SqlReader &reading)
    : m_text(text), m_dialect(reading.dialect())
{
    const std::vector<ado::SqlPiece> pieces = reading.read(text);
    // Blanks and comments are dropped before the words are judged, so that the next kept piece is
    // the next thing the database reads: in "t . x" the "." still marks t as a qualifier.
    std::vector<const ado::SqlPiece *> kept;
    for (const ado::SqlPiece &piece : pieces) {
        if (piece.part != ado::SqlPart::Blank && piece.part != ado::SqlPart::Comment)
            kept.push_back(&piece);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const ado::SqlPiece &piece = *kept[i];
        const QStringView written = QStringView(m_text).mid(piece.begin, piece.end - piece.begin);
        // MariaDB tells the case of table names and aliases apart, which stand before a ".".
        const bool qualifier = i + 1 < kept.size() && kept[i + 1]->part == ado::SqlPart::Code
                               && QStringView(m_text).mid(kept[i + 1]->begin, 1) == QLatin1String(".");
        const bool caseKept = m_dialect == ado::SqlDialect::MariaDB && qualifier;
        Word word{piece.part, piece.begin, piece.end, QString(), QString(), false};
        if (piece.part == ado::SqlPart::Code) {
            word.compared = caseKept ? written.toString() : asciiLower(written);
            if (ado::isBareNameWord(written))
                word.name = written.toString();
        } else if (piece.part == ado::SqlPart::Name && piece.closed) {
            word.name = unquoted(m_text, piece);
            word.quoted = true;
            // In MariaDB, `T`.`Total` gives "T" and "total": the qualifier keeps its case, the
            // column is folded. PostgreSQL and AnyDatabase keep a quoted name exactly.
            const bool folded = m_dialect == ado::SqlDialect::SQLite || (m_dialect == ado::SqlDialect::MariaDB && !caseKept);
            word.compared = folded ? asciiLower(word.name) : word.name;
        } else {
            // Literals stay exact, and so does a quoted name that is never closed, which has no
            // end quote to cut.
            word.compared = written.toString();
        }
        m_words.push_back(word);
    }
}

bool ReadExpression::isWord(std::size_t at, QLatin1String word) const
{
    // An index past the end answers false, so a caller may look ahead without testing the size.
    return at < m_words.size() && m_words[at].part == ado::SqlPart::Code
           && written(m_words[at]).compare(word, Qt::CaseInsensitive) == 0;
}

bool ReadExpression::operator==(const ReadExpression &other) const
{
    if (m_words.size() != other.m_words.size())
        return false;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        if (m_words[i].part != other.m_words[i].part || m_words[i].compared != other.m_words[i].compared)
            return false;
    }
    return true;
}

bool ReadExpression::namesColumn(const QString &written, bool quoted, const QString &column, ado::SqlDialect dialect)
{
    switch (dialect) {
    case ado::SqlDialect::PostgreSQL:
        // A bare Total is folded to total and does not name a column "Total"; the quoted form
        // does.
        return (quoted ? written : asciiLower(written)) == column;
    case ado::SqlDialect::SQLite:
        return asciiLower(written) == asciiLower(column);
    case ado::SqlDialect::MariaDB:
        return written.compare(column, Qt::CaseInsensitive) == 0;
    case ado::SqlDialect::AnyDatabase:
        break;
    }
    // For a database not known more closely, a quoted name must match exactly and a bare one in
    // any case.
    return written.compare(column, quoted ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}
