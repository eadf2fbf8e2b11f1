// PostgreSQL's routines from the catalog, as its ODBC driver lists them, overloads told apart.
#include "platform/ado/PostgresRoutines.h"

#include "platform/ado/PostgresColumns.h"

namespace ado {

QString postgresArgumentTypes(const QString &argumentTypes)
{
    // The server's own types as format_type writes them; any other by its schema and name, each
    // quoted where the server needs it, and an array as its element's name followed by "[]". The
    // schema is left out for the public schema alone, which every session's search path holds
    // after the server's own types, and only where no type of the server's own takes the name
    // first. What the session reading the catalog finds on its search path does not count: the
    // pages that call the routine run in sessions of their own.
    return QStringLiteral(
               "coalesce((SELECT string_agg(CASE WHEN en.nspname = 'pg_catalog' THEN pg_catalog.format_type(a.t, NULL)"
               " ELSE (CASE WHEN en.nspname = 'public' AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_type s"
               " JOIN pg_catalog.pg_namespace sn ON sn.oid = s.typnamespace WHERE sn.nspname = 'pg_catalog'"
               " AND s.typname = e.typname) THEN '' ELSE pg_catalog.quote_ident(en.nspname) || '.' END)"
               " || pg_catalog.quote_ident(e.typname) || (CASE WHEN e.oid <> ty.oid THEN '[]' ELSE '' END) END,"
               " ', ' ORDER BY a.k) FROM unnest(")
           + argumentTypes
           + QStringLiteral("::oid[]) WITH ORDINALITY AS a(t, k) JOIN pg_catalog.pg_type ty ON ty.oid = a.t"
                            " JOIN pg_catalog.pg_type e ON e.oid = (CASE WHEN ty.typelem <> 0 AND ty.typlen = -1"
                            " AND ty.typstorage <> 'p' THEN ty.typelem ELSE ty.oid END)"
                            " JOIN pg_catalog.pg_namespace en ON en.oid = e.typnamespace), '')");
}

namespace {

// The common table expressions that give, as `s`, the callable routines of the user's schemas
// (those of `schema` named `name`, each empty: any) with the name each is listed under (`shown`):
// the listed name of an overload adds its argument types as postgresArgumentTypes writes them
// (the stored name quotes a listed name that holds a dot, as any other). A routine whose own
// name holds "(" is listed so too, so that no listed name is both a routine's own name and
// another's overload ("f(integer)" the function of that name, "f(integer)" an overload of f). The names are read as
// texts: a column of a catalog table would have the driver read that
// table's description on statements of its own.
QString routines(const QString &schema, const QString &name, QStringList &arguments)
{
    QString sql = QStringLiteral(
        "WITH callable AS (SELECT n.nspname, p.oid, p.proname, p.prokind, p.prorettype, p.proretset, p.proargtypes,"
        " p.proallargtypes, p.proargmodes, p.proargnames,"
        " count(*) OVER (PARTITION BY p.pronamespace, p.proname) AS overloads"
        " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
        " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND p.prokind NOT IN ('a', 'w')"
        " AND p.prorettype::regtype::text NOT IN ('trigger', 'event_trigger', 'internal', 'language_handler',"
        " 'fdw_handler', 'table_am_handler', 'index_am_handler', 'tsm_handler')),"
        " named AS (SELECT c.*, (c.proname || '(' || ")
        + postgresArgumentTypes(QStringLiteral("c.proargtypes"))
        + QStringLiteral(" || ')')::varchar AS specific FROM callable c),"
                         " r AS (SELECT c.*, (CASE WHEN c.overloads > 1 OR strpos(c.proname, '(') > 0 THEN c.specific"
                         " ELSE c.proname::varchar END)::varchar AS shown FROM named c");
    QStringList conditions;
    if (!schema.isEmpty()) {
        conditions << QStringLiteral("c.nspname = ?");
        arguments << schema;
    }
    if (!name.isEmpty()) {
        // The listed name of an overload begins with the routine's own name.
        conditions << QStringLiteral("c.proname = left(?, length(c.proname))");
        arguments << name;
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral("), s AS (SELECT * FROM r");
    if (!name.isEmpty()) {
        sql += QStringLiteral(" WHERE shown = ?");
        arguments << name;
    }
    return sql + QLatin1Char(')');
}

} // namespace

CatalogResult postgresProcedures(const OdbcSession &session, const QString &schema, const QString &name)
{
    QStringList arguments;
    const QString sql = routines(schema, name, arguments)
                        + QStringLiteral(
                            " SELECT ''::varchar AS PROCEDURE_CAT, nspname::varchar AS PROCEDURE_SCHEM,"
                            " shown AS PROCEDURE_NAME, ''::varchar AS NUM_INPUT_PARAMS, ''::varchar AS NUM_OUTPUT_PARAMS,"
                            " ''::varchar AS NUM_RESULT_SETS, ''::varchar AS REMARKS,"
                            " (CASE WHEN prokind = 'p' OR prorettype = 0 THEN 1 ELSE 2 END)::int2 AS PROCEDURE_TYPE,"
                            " specific AS SPECIFIC_NAME FROM s ORDER BY 2, 3");
    return catalogQuery(session, sql, arguments);
}

CatalogResult postgresProcedureColumns(const OdbcSession &session, const QString &schema, const QString &name)
{
    // One row per return value, argument or result column: the routine's schema and listed name,
    // the column's name, its kind as SQLProcedureColumns numbers it, its type (a domain's base
    // type), the declared type's name and its type modifier; then the routine and the column's
    // place, to order them.
    QStringList arguments;
    const QString sql =
        routines(schema, name, arguments)
        + QStringLiteral(
              ", parts AS ("
              // The single value a function returns, where it has neither OUT arguments nor a
              // composite or set result.
              "SELECT s.nspname, s.shown, s.oid, 0 AS part, 0::int8 AS k, ''::text AS name, %1 AS kind,"
              " s.prorettype AS type, -1 AS typmod FROM s JOIN pg_catalog.pg_type rt ON rt.oid = s.prorettype"
              " WHERE s.prokind <> 'p' AND NOT s.proretset AND s.proallargtypes IS NULL AND rt.typrelid = 0"
              " AND s.prorettype NOT IN ('void'::regtype, 'record'::regtype)"
              " UNION ALL SELECT s.nspname, s.shown, s.oid, 1, a.k, coalesce(s.proargnames[a.k::int], ''),"
              " (CASE coalesce(s.proargmodes[a.k::int], 'i') WHEN 'b' THEN %2 WHEN 't' THEN %3"
              " WHEN 'o' THEN (CASE WHEN s.proretset THEN %3 ELSE %4 END) ELSE %5 END), a.t, -1"
              " FROM s CROSS JOIN LATERAL unnest(coalesce(s.proallargtypes, s.proargtypes::oid[]))"
              " WITH ORDINALITY AS a(t, k)"
              // The columns of a composite result, where no OUT arguments name them.
              " UNION ALL SELECT s.nspname, s.shown, s.oid, 2, att.attnum, att.attname, %3, att.atttypid, att.atttypmod"
              " FROM s JOIN pg_catalog.pg_type rt ON rt.oid = s.prorettype"
              " JOIN pg_catalog.pg_attribute att ON att.attrelid = rt.typrelid AND att.attnum > 0 AND NOT att.attisdropped"
              " WHERE rt.typrelid <> 0 AND s.proallargtypes IS NULL)"
              " SELECT p.nspname::varchar, p.shown, p.name::varchar, p.kind::int4,"
              " (CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE p.type END)::int8, t.typname::varchar,"
              " (CASE WHEN p.typmod = -1 AND t.typtype = 'd' THEN t.typtypmod ELSE p.typmod END)::int4"
              " FROM parts p JOIN pg_catalog.pg_type t ON t.oid = p.type ORDER BY p.nspname, p.shown, p.part, p.k")
              .arg(SQL_RETURN_VALUE)
              .arg(SQL_PARAM_INPUT_OUTPUT)
              .arg(SQL_RESULT_COL)
              .arg(SQL_PARAM_OUTPUT)
              .arg(SQL_PARAM_INPUT);
    const CatalogResult facts = catalogQuery(session, sql, arguments);
    CatalogResult out;
    out.columns = QStringList{
        QStringLiteral("PROCEDURE_CAT"), QStringLiteral("PROCEDURE_SCHEM"), QStringLiteral("PROCEDURE_NAME"),
        QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_TYPE"), QStringLiteral("DATA_TYPE"),
        QStringLiteral("TYPE_NAME"), QStringLiteral("COLUMN_SIZE"), QStringLiteral("BUFFER_LENGTH"),
        QStringLiteral("DECIMAL_DIGITS"), QStringLiteral("NUM_PREC_RADIX"), QStringLiteral("NULLABLE"),
        QStringLiteral("REMARKS"), QStringLiteral("COLUMN_DEF"), QStringLiteral("SQL_DATA_TYPE"),
        QStringLiteral("SQL_DATETIME_SUB"), QStringLiteral("CHAR_OCTET_LENGTH"), QStringLiteral("ORDINAL_POSITION"),
        QStringLiteral("IS_NULLABLE")};
    out.rows.reserve(facts.rows.size());
    for (const QList<Variant> &f : facts.rows) {
        if (f.size() < 7)
            continue;
        PostgresColumnFacts column;
        column.baseType = f[4].toLongLong();
        column.typeName = f[5].toString();
        column.typeModifier = int(f[6].toLong());
        // A type the driver describes in a way of its own is described as it describes any type it
        // does not know: a varying text.
        PostgresColumnDescription d = describePostgresColumn(column).value_or(
            describePostgresColumn(PostgresColumnFacts{}).value());
        QList<Variant> row(19);
        row[0] = QString();
        row[1] = f[0];
        row[2] = f[1];
        row[3] = f[2];
        row[4] = f[3];
        row[5] = d.dataType;
        row[6] = column.typeName;
        row[7] = d.columnSize;
        row[9] = d.decimalDigits;
        row[11] = int(SQL_NULLABLE_UNKNOWN);
        row[12] = QString();
        row[16] = d.octetLength;
        out.rows.append(std::move(row));
    }
    return out;
}

} // namespace ado
