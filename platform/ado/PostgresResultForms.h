// The statement kinds PostgreSQL's ODBC driver cannot run: a COPY that streams its data to or from
// the client (TO STDOUT, FROM STDIN) switches the connection into a copy exchange the driver does
// not take part in, and the connection is lost for every later statement. Such a text is refused
// in words before it is sent.
#pragma once

#include <QString>

namespace ado {

class StatementWords;

// "COPY ... TO STDOUT" or "COPY ... FROM STDIN" where the words are such a statement; empty
// otherwise (a COPY to or from a file or program on the server runs).
QString refusedPostgresKind(const StatementWords &words);
QString refusedPostgresKindText(const QString &kind);
[[noreturn]] void refusePostgresKind(const QString &source, const QString &kind);

} // namespace ado
