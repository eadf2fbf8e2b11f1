// Asking PostgreSQL which column types it can order as they are.
#include "generator/core/OrderableColumns.h"

#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

namespace {

// The default btree operator classes of the access method, each with its input type `ot`.
const char *const defaultBtreeClasses =
    " FROM pg_catalog.pg_opclass o JOIN pg_catalog.pg_am m ON m.oid = o.opcmethod"
    " JOIN pg_catalog.pg_type ot ON ot.oid = o.opcintype WHERE m.amname = 'btree' AND o.opcdefault";

// The statement that answers the names of the columns `cols` (attname, atttypid) gives whose type
// the server orders as it is.
//
// The server orders a value by the default btree operator class of its type, a domain's by
// its base type's (through every level), and picks that class as it does for an ORDER BY:
// one for the type itself, else the one class the type converts to without a function (the
// preferred type's where there are several), a polymorphic class included. An array orders
// by its elements and a composite by its fields, so that every type an array or composite
// holds must be ordered too (json[] has no order); a range orders by its subtype's operator
// class, which every range has. `walk` gives each column's type and every type its order
// rests on; a column is orderable where the server orders every one of them.
QString orderedColumnsOf(const QString &cols)
{
    return QStringLiteral(
               "WITH RECURSIVE cols AS (%2),"
               " walk(attname, t) AS (SELECT attname, atttypid FROM cols"
               " UNION SELECT w.attname, d.dep FROM walk w JOIN pg_catalog.pg_type ty ON ty.oid = w.t"
               " CROSS JOIN LATERAL (SELECT ty.typbasetype WHERE ty.typtype = 'd'"
               " UNION ALL SELECT ty.typelem WHERE ty.typtype <> 'd' AND ty.typelem <> 0 AND ty.typlen = -1"
               " UNION ALL SELECT f.atttypid FROM pg_catalog.pg_attribute f WHERE ty.typtype = 'c'"
               " AND f.attrelid = ty.typrelid AND f.attnum > 0 AND NOT f.attisdropped) d(dep)"
               // A type with a class of its own orders by it, whatever it holds.
               " WHERE NOT EXISTS (SELECT 1%1 AND o.opcintype = ty.oid)),"
               " judged AS (SELECT w.attname, ty.typtype = 'd' OR (SELECT"
               " count(*) FILTER (WHERE o.opcintype = ty.oid) = 1 OR (count(*) FILTER (WHERE o.opcintype = ty.oid) = 0"
               " AND (count(*) FILTER (WHERE ot.typispreferred AND ot.typcategory = ty.typcategory) = 1"
               " OR (count(*) FILTER (WHERE ot.typispreferred AND ot.typcategory = ty.typcategory) = 0"
               " AND count(*) = 1)))%1"
               " AND (o.opcintype = ty.oid OR (ot.typtype = 'p' AND ((ot.typname = 'anyarray' AND ty.typelem <> 0"
               " AND ty.typlen = -1) OR (ot.typname = 'anyenum' AND ty.typtype = 'e')"
               " OR (ot.typname = 'anyrange' AND ty.typtype = 'r') OR (ot.typname = 'anymultirange' AND ty.typtype = 'm')"
               " OR (ot.typname = 'record' AND ty.typtype = 'c')))"
               " OR EXISTS (SELECT 1 FROM pg_catalog.pg_cast k WHERE k.castsource = ty.oid"
               " AND k.casttarget = o.opcintype AND k.castmethod = 'b'))) AS ordered"
               " FROM walk w JOIN pg_catalog.pg_type ty ON ty.oid = w.t)"
               " SELECT attname::varchar FROM judged GROUP BY attname HAVING bool_and(ordered)")
        .arg(QLatin1String(defaultBtreeClasses), cols);
}

// Runs the statement with its texts bound (the names are the user's database's own: bound, never
// spliced) and gives the names it answers.
QSet<QString> answeredNames(ado::Connection &connection, const QString &sql, const QStringList &values)
{
    ado::Command command;
    command.setActiveConnection(connection);
    command.setCommandText(sql);
    command.setCommandType(ado::adCmdText);
    for (qsizetype i = 0; i < values.size(); ++i)
        command.appendParameter(ado::Parameter(QStringLiteral("p%1").arg(i), ado::adVarWChar, ado::adParamInput,
                                               qMax<qsizetype>(1, values[i].size()), Variant(values[i])));
    QSet<QString> out;
    ado::Recordset rows = command.execute();
    if (!rows.isOpen())
        return out;
    for (; !rows.eof(); rows.moveNext())
        out.insert(rows.field(0).toString());
    rows.close();
    return out;
}

} // namespace

QSet<QString> orderableColumns(ado::Connection &connection, const QString &owner, const QString &table)
{
    if (!connection.identity().isPostgres())
        return {};
    // Without an owner the table is the one the session's search path finds.
    return answeredNames(connection,
                         orderedColumnsOf(QStringLiteral(
                             "SELECT a.attname, a.atttypid FROM pg_catalog.pg_attribute a"
                             " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                             " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                             " WHERE c.relname = ? AND (n.nspname = ? OR (? = '' AND pg_catalog.pg_table_is_visible(c.oid)))"
                             " AND a.attnum > 0 AND NOT a.attisdropped")),
                         {table, owner, owner});
}

QSet<QString> askOrderableResultColumns(ado::Connection &connection, const QString &derivedTable,
                                        const QStringList &names, const QStringList &quotedNames)
{
    if (names.isEmpty() || names.size() != quotedNames.size())
        return {};
    // Each column's type is the one pg_typeof tells of its value in the one row of an outer join
    // with a condition no row meets: the query's rows are never read, and its columns stand there
    // as Nulls of their own types. The column-less row on the left side names nothing that could
    // take a column's name.
    QStringList typed;
    for (const QString &quoted : quotedNames)
        typed << QStringLiteral("(?::text, pg_catalog.pg_typeof(") + quoted + QStringLiteral(")::oid)");
    const QString cols = QStringLiteral("SELECT v.attname, v.atttypid FROM (SELECT) AS kavo_one LEFT JOIN ")
                         + derivedTable + QStringLiteral(" ON false CROSS JOIN LATERAL (VALUES ")
                         + typed.join(QStringLiteral(", ")) + QStringLiteral(") AS v(attname, atttypid)");
    return answeredNames(connection, orderedColumnsOf(cols), names);
}

QSet<QString> orderableResultColumns(ado::Connection &connection, const QString &derivedTable,
                                     const QStringList &names, const QStringList &quotedNames)
{
    if (!connection.identity().isPostgres())
        return {};
    try {
        return askOrderableResultColumns(connection, derivedTable, names, quotedNames);
    } catch (const ComError &) {
        // A query the server cannot describe so (a column of a pseudo-type) has its columns
        // ordered by their text form, as before its types were asked.
        return {};
    }
}
