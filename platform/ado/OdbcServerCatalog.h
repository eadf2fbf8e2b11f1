// What a database's own catalog tells beyond the ODBC catalog functions: which routines can
// be called (the functions list every routine alike) and which columns the database computes
// (the columns list reports a generated column as an ordinary one).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace ado {

class OdbcSession;

struct RoutineKinds
{
    // Routines that cannot be called with values: every routine of the name is a trigger or
    // event-trigger function, an aggregate, a window function or a handler of the server's own.
    QSet<QString> uncallable;
    // Routines that are procedures (called on their own), not functions (used in an expression).
    QSet<QString> procedures;

    static QString key(const QString &schema, const QString &name) { return schema + QLatin1Char('\n') + name; }
};

// The kinds of the routines of `schema` named `name` (empty: any), asked of PostgreSQL's
// catalog; nothing is known on other databases or when the catalog cannot be read.
RoutineKinds routineKinds(const OdbcSession &session, const QString &schema, const QString &name);

// Whether the routine a call escape names `name` (in `schema`, or else as the search path finds
// it) with `arguments` ("(…)" as written) is a PostgreSQL procedure, which is run by CALL; its
// driver turns the call escape into the SELECT of a function. Where functions and procedures
// share the name, the call's arguments pick among them: their types where each is a cast to its
// type (as calls of a routine that shares its name are written), else their number.
bool isPostgresProcedure(const OdbcSession &session, const QString &schema, const QString &name,
                         const QString &arguments);

// MariaDB and MySQL list a procedure and a function of one name as two routines of that name,
// and their parameters together under it. The routines of the current database (`name` alone
// where it is given) whose name a procedure and a function share, by their lower-case names,
// each with the parameters of its procedure as `parameterKey` gives them: the procedure is the
// routine of the name that extraction keeps. Nothing on other databases or when the catalog
// cannot be read.
struct SharedRoutineNames
{
    QHash<QString, QSet<QString>> procedureParameters;

    bool contains(const QString &name) const { return procedureParameters.contains(name.toLower()); }
    // Whether a parameter (its position, 1 for the first, and name) is the procedure's.
    bool isProcedureParameter(const QString &name, qint64 position, const QString &parameter) const
    {
        return procedureParameters.value(name.toLower()).contains(parameterKey(position, parameter));
    }
    static QString parameterKey(qint64 position, const QString &parameter)
    {
        return QString::number(position) + QLatin1Char('\n') + parameter.toLower();
    }
};

SharedRoutineNames mysqlSharedRoutineNames(const OdbcSession &session, const QString &name);

// What a database's catalog tells of the columns of the tables of `schema` (on MariaDB and
// MySQL: the database; empty: every schema but the system's own), of the table `table` alone
// where it is given, each column as ColumnFacts::key; empty where the database does not say.
struct ColumnFacts
{
    QSet<QString> computed; // generated columns
    QSet<QString> notNull;  // columns that refuse Null (on PostgreSQL: through their domain)
    // PostgreSQL: integer columns the database fills itself, identity columns and serial ones (Null
    // refused, the default from a sequence), of any width (the driver marks none of two bytes).
    QSet<QString> filled;

    static QString key(const QString &owner, const QString &table, const QString &column)
    {
        return owner + QLatin1Char('\n') + table + QLatin1Char('\n') + column;
    }
};

ColumnFacts columnFacts(const OdbcSession &session, const QString &schema, const QString &table);

} // namespace ado
