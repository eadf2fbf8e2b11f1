#include "platform/ado/SqliteStatementEnd.h"

#include "platform/ado/SqlReader.h"

#include <sqlite3.h>

namespace ado {

bool sqliteHoldsSeveralStatements(const QString &sql)
{
    bool hasText = false;
    bool ended = false;
    for (const SqlPiece &piece : SqlReader(SqlDialect::SQLite).read(sql)) {
        switch (piece.part) {
        case SqlPart::Blank:
        case SqlPart::Comment:
        case SqlPart::ExecutableOpen:
        case SqlPart::ExecutableClose:
            break;
        case SqlPart::End:
            // Only SQLite knows whether this ";" completes the statement or one inside a trigger.
            if (hasText && !ended && sqlite3_complete(sql.left(piece.end).toUtf8().constData()))
                ended = true;
            break;
        default:
            if (ended)
                return true;
            hasText = true;
        }
    }
    return false;
}

} // namespace ado
