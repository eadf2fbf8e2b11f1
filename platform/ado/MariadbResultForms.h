// The statement forms whose rows MariaDB does not announce when it prepares them: its ODBC driver
// then leaves the rows unread on the connection and fails on the connection's next statement (it
// crashes the program), so such a text is refused before it is sent.
#pragma once

#include <QString>

namespace ado {

// Whether a MariaDB or MySQL server returns rows for sql that its prepared form describes as
// returning none: VALUES, HELP, XA RECOVER, OPTIMIZE and REPAIR, and SET STATEMENT … FOR a
// statement that returns rows (a query, SHOW, EXPLAIN, a table check, CALL, … RETURNING).
bool returnsUnannouncedRows(const QString &sql);
// The description of the error that refuses such a text.
const QString &unannouncedRowsText();
[[noreturn]] void refuseUnannouncedRows(const QString &source);

} // namespace ado
