// Places in a SQL text, told from the pieces the statement reader reads it into, so that the
// answer is the one the one-statement check and the designer take from the same reading.
#include "platform/ado/SourceTextPlaces.h"

#include "platform/ado/SqlText.h"

namespace ado {

bool standsInCode(const QString &sql, qsizetype at, SqlDialect dialect, const SessionQuoting &session)
{
    if (dialect != SqlDialect::AnyDatabase)
        return SqlText(sql, SqlReader(dialect, session)).standsInCode(at);
    for (const SqlReader &reader : SqlReader::everyDatabase())
        if (SqlText(sql, reader).standsInCode(at))
            return true;
    return false;
}

bool standsInCode(const QString &sql, qsizetype at, SqlDialect dialect)
{
    return standsInCode(sql, at, dialect, defaultQuoting(dialect));
}

} // namespace ado
