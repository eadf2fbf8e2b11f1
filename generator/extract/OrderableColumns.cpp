// Asking PostgreSQL which column types it can order as they are.
#include "generator/extract/OrderableColumns.h"

#include "generator/extract/RowsetValues.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"

namespace {

// The default btree operator classes of the access method, each with its input type `ot`.
const char *const defaultBtreeClasses =
    " FROM pg_catalog.pg_opclass o JOIN pg_catalog.pg_am m ON m.oid = o.opcmethod"
    " JOIN pg_catalog.pg_type ot ON ot.oid = o.opcintype WHERE m.amname = 'btree' AND o.opcdefault";

} // namespace

QSet<QString> orderableColumns(ado::Connection &connection, const QString &owner, const QString &table)
{
    QSet<QString> out;
    if (!connection.identity().isPostgres())
        return out;
    // The server orders a value by the default btree operator class of its type, a domain's by
    // its base type's (through every level), and picks that class as it does for an ORDER BY:
    // one for the type itself, else the one class the type converts to without a function (the
    // preferred type's where there are several), a polymorphic class included. An array orders
    // by its elements and a composite by its fields, so that every type an array or composite
    // holds must be ordered too (json[] has no order); a range orders by its subtype's operator
    // class, which every range has. `walk` gives each column's type and every type its order
    // rests on; a column is orderable where the server orders every one of them.
    // The names are bound, never spliced: they are the user's database's own. Without an owner
    // the table is the one the session's search path finds.
    ado::Command command;
    command.setActiveConnection(connection);
    command.setCommandText(
        QStringLiteral(
            "WITH RECURSIVE cols AS (SELECT a.attname, a.atttypid FROM pg_catalog.pg_attribute a"
            " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
            " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
            " WHERE c.relname = ? AND (n.nspname = ? OR (? = '' AND pg_catalog.pg_table_is_visible(c.oid)))"
            " AND a.attnum > 0 AND NOT a.attisdropped),"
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
            .arg(QLatin1String(defaultBtreeClasses)));
    command.setCommandType(ado::adCmdText);
    const auto bind = [&](const char *name, const QString &value) {
        command.appendParameter(ado::Parameter(QString::fromLatin1(name), ado::adVarWChar, ado::adParamInput,
                                               qMax<qsizetype>(1, value.size()), Variant(value)));
    };
    bind("table", table);
    bind("owner", owner);
    bind("ownerGiven", owner);
    ado::Recordset rows = command.execute();
    if (!rows.isOpen())
        return out;
    for (; !rows.eof(); rows.moveNext())
        out.insert(rowset::text(rows, QStringLiteral("attname")));
    rows.close();
    return out;
}
