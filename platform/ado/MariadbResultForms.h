// The statement kinds run on MariaDB and MySQL through their ODBC driver. The driver reads a
// statement's rows only where it takes the statement for one that returns rows, by its first word
// (an executable comment counts as a comment to it); rows it was not told of stay on the
// connection and the driver crashes on the connection's next statement. Which kinds it reads right
// is known only for the kinds tried, so only those run and every other kind is refused in words
// before it is sent.
#pragma once

#include <QString>

namespace ado {

struct ConnectionIdentity;
class StatementWords;

// The text as the driver is given it: the marks of every executable comment whose code the
// server runs (/*! always, /*!50700 from that version on, /*M! on MariaDB) blanked out, so that
// the driver reads the statement's first word where the server does. The text keeps its length,
// and the words read from it keep their places.
QString mariadbTextAsRun(const QString &sql, const StatementWords &words, const ConnectionIdentity &server);

// The kind of statement the words begin, as it is named to the user ("CACHE INDEX", "VALUES",
// "SET STATEMENT ... FOR SELECT"), where it is not a kind this program runs on MariaDB; empty
// where it is.
QString refusedMariadbKind(const StatementWords &words);
// The description of the error that refuses a statement of that kind.
// PREPARE and EXECUTE have their own: the driver sends each statement as a prepared one, and
// the server does not run EXECUTE that way, so a statement prepared here could never run.
QString refusedMariadbKindText(const QString &kind);
[[noreturn]] void refuseMariadbKind(const QString &source, const QString &kind);

} // namespace ado
