// The statement kinds run on MariaDB and MySQL through their ODBC driver. The driver reads a
// statement's rows only where it takes the statement for one that returns rows, by its first word
// (an executable comment counts as a comment to it); rows it was not told of stay on the
// connection and the driver crashes on the connection's next statement. Which kinds it reads right
// is known only for the kinds tried, so only those run and every other kind is refused in words
// before it is sent.
#pragma once

#include <QString>

namespace ado {

class StatementWords;

// The text as the driver is given it. The driver reads every executable comment as a comment and
// guesses from the first word it sees, and from a RETURNING, whether the statement returns rows;
// where that guess is the server's, the text goes as typed. Where it is not (the first word stands
// inside a comment the server runs: "/*! SELECT 1 */"), the marks of the comments the server runs,
// as the reading of the words says, are blanked out, which leaves the server's statement as it
// was and shows the driver its first word; the text keeps its length. A text whose versioned
// comments cannot be told apart (the server's version is not known) is refused in words.
QString mariadbTextAsRun(const QString &sql, const StatementWords &words, const QString &source);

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
