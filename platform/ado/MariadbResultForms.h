// The statement kinds run on MariaDB and MySQL through their ODBC driver. The driver reads a
// statement's rows only where the server announces them when it prepares the statement; rows it
// was not told of stay on the connection and the driver crashes on the connection's next
// statement. Which kinds the server announces right is known only for the kinds tried, so only
// those run and every other kind is refused in words before it is sent.
#pragma once

#include <QString>

namespace ado {

class StatementWords;

// The kind of statement the words begin, as it is named to the user ("CACHE INDEX", "VALUES",
// "SET STATEMENT ... FOR SELECT"), where it is not a kind this program runs on MariaDB; empty
// where it is.
QString refusedMariadbKind(const StatementWords &words);
// The description of the error that refuses a statement of that kind.
QString refusedMariadbKindText(const QString &kind);
[[noreturn]] void refuseMariadbKind(const QString &source, const QString &kind);

} // namespace ado
