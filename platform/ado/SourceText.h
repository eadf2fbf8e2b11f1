// Telling a bare table name from a statement, and the statement that reads a whole table.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ado {

class ProviderConnection;

// The parts of a table name, plain or in [brackets], "double quotes" or `backquotes`,
// optionally qualified with "."; empty when the text is not just a name.
QStringList tableNameParts(const QString &text);
// True when text is a table name rather than a statement.
bool isBareTableName(const QString &text);
// True when, in any reading of a database not known here, the text holds a second statement
// after a ";" that stands outside quoted literals, quoted names and comments. The text is read as
// each known database reads it in each of its session modes, and in every mix of their rules, and
// a second statement in any reading counts, so a text of one statement here is one to every
// database. Each reading answers as StatementWords does.
bool anyReadingHoldsSeveralStatements(const QString &sql);
// The databases whose reading of quotes and comments is known.
enum class SqlDialect { AnyDatabase, SQLite, PostgreSQL, MariaDB };
// What a session's settings change in how its database reads quoted parts.
struct SessionQuoting
{
    // A backslash keeps the sign after it inside a quoted text: on MariaDB unless the sql_mode
    // holds NO_BACKSLASH_ESCAPES, on PostgreSQL when standard_conforming_strings is off (an
    // E'...' text always takes them there).
    bool backslashEscapes = false;
    // MariaDB: "..." quotes a name, which takes no backslash escapes (ANSI_QUOTES or ANSI mode).
    bool doubleQuotedNames = false;
};
// The quoting a database's sessions use when nothing changed it.
SessionQuoting defaultQuoting(SqlDialect dialect);
// The quoting of a MariaDB or MySQL session with the given @@SESSION.sql_mode.
SessionQuoting mysqlQuoting(const QString &sqlMode);
// The quoting of a PostgreSQL session with the given standard_conforming_strings ("on", "off").
SessionQuoting postgresQuoting(const QString &standardConformingStrings);
// The description of the error that refuses a text of several statements where only one may run.
const QString &severalStatementsText();
[[noreturn]] void refuseSeveralStatements(const QString &source);
// The ODBC call escape of a function, "{? = call name(arguments)}", as the statement that
// selects the function's value, "SELECT name(arguments)"; nullopt for any other text.
std::optional<QString> functionCallAsSelect(const QString &sql);
// The ODBC call escape of a procedure, "{call name(arguments)}", as the statement
// "CALL name(arguments)", with the name as written; nullopt for any other text.
struct ProcedureCall
{
    QString name;
    QString statement;
    QString arguments; // "(arguments)" as written; "" where the call has none
};
std::optional<ProcedureCall> procedureCallAsCall(const QString &sql);
// "SELECT * FROM " and the name quoted by the provider.
QString tableStatement(const QString &name, const ProviderConnection &provider);

} // namespace ado
