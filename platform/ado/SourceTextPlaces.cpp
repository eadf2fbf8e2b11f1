// Places in a SQL text, told by the statement reader itself so that the answer is the one the
// one-statement check gives for the same text.
#include "platform/ado/SourceTextPlaces.h"

#include <algorithm>

namespace ado {

bool standsInCode(const QString &sql, qsizetype at, SqlDialect dialect, const SessionQuoting &session)
{
    // A statement and its end written at the place: where the place stands in code, the reader
    // finds a statement after that end; inside a quoted part or a comment, the written text joins
    // it and nothing follows. The blank first keeps the place's last sign from joining the
    // written text into a mark ("$" and a tag, "E" and a quote) that the text does not hold.
    const QString head = sql.left(std::clamp<qsizetype>(at, 0, sql.size()));
    static const QString probe = QStringLiteral(" x;x");
    return holdsSeveralStatements(head + probe, dialect, session);
}

bool standsInCode(const QString &sql, qsizetype at, SqlDialect dialect)
{
    return standsInCode(sql, at, dialect, defaultQuoting(dialect));
}

} // namespace ado
