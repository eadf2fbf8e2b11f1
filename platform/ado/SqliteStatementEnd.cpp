#include "platform/ado/SqliteStatementEnd.h"

#include <sqlite3.h>

namespace ado {

bool sqliteCompletes(const QString &sql)
{
    return sqlite3_complete(sql.toUtf8().constData()) != 0;
}

} // namespace ado
