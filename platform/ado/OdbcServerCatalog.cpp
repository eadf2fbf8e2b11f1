// Routine kinds and generated columns from the database's own catalog.
#include "platform/ado/OdbcServerCatalog.h"

#include "platform/ado/OdbcCatalog.h"
#include "platform/ado/OdbcSession.h"
#include "platform/com/ComError.h"

namespace ado {

// PostgreSQL's driver reports trigger functions, aggregates, window functions and procedures
// all as functions, though only functions and procedures can be called with values (an
// aggregate in a call's FROM clause is refused).
RoutineKinds routineKinds(const OdbcSession &session, const QString &schema, const QString &name)
{
    RoutineKinds kinds;
    if (!session.isPostgres())
        return kinds;
    // Overloads share a name: a name counts as uncallable (or a procedure) only when all its
    // routines are.
    QString sql = QStringLiteral(
        "SELECT n.nspname, p.proname,"
        " (bool_and(p.prokind IN ('a', 'w') OR p.prorettype::regtype::text IN ('trigger', 'event_trigger',"
        " 'internal', 'language_handler', 'fdw_handler', 'table_am_handler', 'index_am_handler',"
        " 'tsm_handler')))::int,"
        " (bool_and(p.prokind = 'p'))::int"
        " FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
        " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')");
    QStringList arguments;
    if (!schema.isEmpty()) {
        sql += QStringLiteral(" AND n.nspname = ?");
        arguments << schema;
    }
    if (!name.isEmpty()) {
        sql += QStringLiteral(" AND p.proname = ?");
        arguments << name;
    }
    sql += QStringLiteral(" GROUP BY n.nspname, p.proname");
    try {
        const CatalogResult result = catalogQuery(session, sql, arguments);
        for (const auto &row : result.rows) {
            if (row.size() < 4)
                continue;
            const QString key = RoutineKinds::key(row[0].toString(), row[1].toString());
            if (row[2].toLong() != 0)
                kinds.uncallable.insert(key);
            if (row[3].toLong() != 0)
                kinds.procedures.insert(key);
        }
    } catch (const ComError &) {
        // A server older than the routine kinds: every routine counts as callable.
    }
    return kinds;
}

bool isPostgresProcedure(const OdbcSession &session, const QString &schema, const QString &name)
{
    if (!session.isPostgres())
        return false;
    try {
        const CatalogResult result = catalogQuery(
            session,
            QStringLiteral("SELECT 1 FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                           " WHERE p.prokind = 'p' AND p.proname = ? AND ")
                + (schema.isEmpty() ? QStringLiteral("pg_catalog.pg_function_is_visible(p.oid)")
                                    : QStringLiteral("n.nspname = ?")),
            schema.isEmpty() ? QStringList{name} : QStringList{name, schema});
        return !result.rows.isEmpty();
    } catch (const ComError &) {
        return false; // a server older than procedures
    }
}

// The SQL standard's is_generated, which PostgreSQL (12 and later), MariaDB and MySQL report.
QSet<QString> computedColumns(const OdbcSession &session, const QString &schema)
{
    QSet<QString> columns;
    if (!(session.isPostgres() || session.isMysqlFamily()))
        return columns;
    QString sql = QStringLiteral("SELECT table_schema, table_name, column_name FROM information_schema.columns"
                                 " WHERE is_generated = 'ALWAYS'");
    QStringList arguments;
    if (schema.isEmpty()) {
        sql += QStringLiteral(" AND table_schema NOT IN ('pg_catalog', 'information_schema')");
    } else {
        sql += QStringLiteral(" AND table_schema = ?");
        arguments << schema;
    }
    try {
        const CatalogResult result = catalogQuery(session, sql, arguments);
        for (const auto &row : result.rows)
            if (row.size() >= 3)
                columns.insert(row[0].toString() + QLatin1Char('\n') + row[1].toString() + QLatin1Char('\n')
                               + row[2].toString());
    } catch (const ComError &) {
        // A server without generated columns tells nothing.
    }
    return columns;
}

} // namespace ado
