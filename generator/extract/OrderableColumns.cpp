// Asking PostgreSQL which column types it can order as they are.
#include "generator/extract/OrderableColumns.h"

#include "generator/extract/RowsetValues.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Parameter.h"
#include "platform/ado/Recordset.h"

QSet<QString> orderableColumns(ado::Connection &connection, const QString &owner, const QString &table)
{
    QSet<QString> out;
    if (!connection.identity().isPostgres())
        return out;
    // The names are bound, never spliced: they are the user's database's own. Without an owner
    // the table is the one the session's search path finds.
    ado::Command command;
    command.setActiveConnection(connection);
    command.setCommandText(QStringLiteral(
        "SELECT a.attname::varchar FROM pg_catalog.pg_attribute a"
        " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
        " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
        " WHERE c.relname = ? AND (n.nspname = ? OR (? = '' AND pg_catalog.pg_table_is_visible(c.oid)))"
        " AND a.attnum > 0 AND NOT a.attisdropped"
        " AND EXISTS (SELECT 1 FROM pg_catalog.pg_opclass o JOIN pg_catalog.pg_am m ON m.oid = o.opcmethod"
        " WHERE m.amname = 'btree' AND o.opcdefault"
        " AND (o.opcintype = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END"
        " OR (t.typtype = 'e' AND o.opcintype = 'pg_catalog.anyenum'::pg_catalog.regtype)))"));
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
