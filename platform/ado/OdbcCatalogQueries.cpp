// The catalog queries answer from PostgreSQL's own catalog what its driver's catalog functions
// answer, for all tables in one statement.
#include "platform/ado/OdbcCatalogQueries.h"

#include "platform/ado/OdbcSession.h"

namespace ado {

namespace {

bool isPostgres(const OdbcSession &session)
{
    return session.info(SQL_DBMS_NAME).compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0;
}

CatalogResult queryRows(const OdbcSession &session, const QString &sql)
{
    return catalogRows(session, [&](SQLHSTMT statement) {
        return SQLExecDirectW(statement, const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS);
    });
}

// The user's tables: the system's schemas and temporary tables are not listed by the tables
// rowset either (the caller keeps only the rows of tables that it lists).
const char *const pgUserTables = "n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')";

} // namespace

std::optional<CatalogResult> primaryKeysOfAllTables(const OdbcSession &session)
{
    if (!isPostgres(session))
        return std::nullopt;
    return queryRows(session, QStringLiteral(
        "SELECT current_database()::varchar AS TABLE_CAT, n.nspname::varchar AS TABLE_SCHEM,"
        " c.relname::varchar AS TABLE_NAME, a.attname::varchar AS COLUMN_NAME, k.n::int2 AS KEY_SEQ,"
        " ic.relname::varchar AS PK_NAME"
        " FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_class ic ON ic.oid = i.indexrelid"
        " CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, n)"
        " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum"
        " WHERE i.indisprimary AND %1 ORDER BY 2, 3, 5").arg(QLatin1String(pgUserTables)));
}

std::optional<CatalogResult> indexesOfAllTables(const OdbcSession &session)
{
    if (!isPostgres(session))
        return std::nullopt;
    return queryRows(session, QStringLiteral(
        "SELECT current_database()::varchar AS TABLE_CAT, n.nspname::varchar AS TABLE_SCHEM,"
        " c.relname::varchar AS TABLE_NAME, (CASE WHEN i.indisunique THEN 0 ELSE 1 END)::int2 AS NON_UNIQUE,"
        " current_database()::varchar AS INDEX_QUALIFIER, ic.relname::varchar AS INDEX_NAME,"
        " (CASE WHEN i.indisclustered THEN 1 WHEN am.amname = 'hash' THEN 2 ELSE 3 END)::int2 AS TYPE,"
        " k.n::int2 AS ORDINAL_POSITION,"
        " (CASE WHEN k.attnum = 0 THEN pg_get_indexdef(i.indexrelid, k.n::int, true) ELSE a.attname END)::varchar"
        " AS COLUMN_NAME,"
        " (CASE WHEN i.indoption[k.n - 1] & 1 = 1 THEN 'D' ELSE 'A' END)::char(1) AS ASC_OR_DESC,"
        " NULL::int4 AS CARDINALITY, NULL::int4 AS PAGES, NULL::varchar AS FILTER_CONDITION"
        " FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
        " JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_am am ON am.oid = ic.relam"
        " CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, n)"
        " LEFT JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum"
        " WHERE %1 ORDER BY 2, 3, 6, 8").arg(QLatin1String(pgUserTables)));
}

std::optional<CatalogResult> foreignKeysOfAllTables(const OdbcSession &session)
{
    if (!isPostgres(session))
        return std::nullopt;
    // The rules and the deferrability as ODBC numbers them (SQL_CASCADE 0, SQL_RESTRICT 1,
    // SQL_SET_NULL 2, SQL_NO_ACTION 3, SQL_SET_DEFAULT 4; SQL_INITIALLY_DEFERRED 5,
    // SQL_INITIALLY_IMMEDIATE 6, SQL_NOT_DEFERRABLE 7).
    return queryRows(session, QStringLiteral(
        "SELECT current_database()::varchar AS PKTABLE_CAT, pn.nspname::varchar AS PKTABLE_SCHEM,"
        " pc.relname::varchar AS PKTABLE_NAME, pa.attname::varchar AS PKCOLUMN_NAME,"
        " current_database()::varchar AS FKTABLE_CAT, fn.nspname::varchar AS FKTABLE_SCHEM,"
        " fc.relname::varchar AS FKTABLE_NAME, fa.attname::varchar AS FKCOLUMN_NAME, k.n::int2 AS KEY_SEQ,"
        " (CASE con.confupdtype WHEN 'c' THEN 0 WHEN 'r' THEN 1 WHEN 'n' THEN 2 WHEN 'd' THEN 4 ELSE 3 END)::int2"
        " AS UPDATE_RULE,"
        " (CASE con.confdeltype WHEN 'c' THEN 0 WHEN 'r' THEN 1 WHEN 'n' THEN 2 WHEN 'd' THEN 4 ELSE 3 END)::int2"
        " AS DELETE_RULE,"
        " con.conname::varchar AS FK_NAME, pk.relname::varchar AS PK_NAME,"
        " (CASE WHEN con.condeferrable AND con.condeferred THEN 5 WHEN con.condeferrable THEN 6 ELSE 7 END)::int2"
        " AS DEFERRABILITY"
        " FROM pg_constraint con"
        " JOIN pg_class fc ON fc.oid = con.conrelid JOIN pg_namespace fn ON fn.oid = fc.relnamespace"
        " JOIN pg_class pc ON pc.oid = con.confrelid JOIN pg_namespace pn ON pn.oid = pc.relnamespace"
        " CROSS JOIN LATERAL unnest(con.conkey, con.confkey) WITH ORDINALITY AS k(fk_attnum, pk_attnum, n)"
        " JOIN pg_attribute fa ON fa.attrelid = con.conrelid AND fa.attnum = k.fk_attnum"
        " JOIN pg_attribute pa ON pa.attrelid = con.confrelid AND pa.attnum = k.pk_attnum"
        " LEFT JOIN pg_class pk ON pk.oid = con.conindid"
        " WHERE con.contype = 'f' AND %1 ORDER BY 6, 7, 12, 9").arg(QString::fromLatin1(pgUserTables).replace(QLatin1String("n.nspname"), QLatin1String("fn.nspname"))));
}

} // namespace ado
