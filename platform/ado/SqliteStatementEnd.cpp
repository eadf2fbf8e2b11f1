#include "platform/ado/SqliteStatementEnd.h"

#include "platform/ado/SqlReader.h"

#include <sqlite3.h>

namespace ado {

bool sqliteHoldsSeveralStatements(const QString &sql)
{
    return SqlReader(SqlDialect::SQLite).holdsSeveralStatements(sql, nullptr, [&sql](qsizetype end) {
        return sqlite3_complete(sql.left(end).toUtf8().constData()) != 0;
    });
}

} // namespace ado
