// The catalog queries answer from PostgreSQL's own catalog what its driver's catalog functions
// answer, for all tables in one statement.
#include "platform/ado/OdbcCatalogQueries.h"

#include "platform/ado/OdbcSession.h"
#include "platform/ado/PostgresColumns.h"

namespace ado {

namespace {

// MariaDB and MySQL, asked about the connection's own database (the catalog that an unrestricted
// catalog argument stands for).
bool isMysqlOwnDatabase(const OdbcSession &session, const QString &catalog)
{
    return session.isMysqlFamily() && !catalog.isEmpty() && catalog == session.ownerCatalog();
}

// A MySQL referential rule as ODBC numbers it.
QString mysqlRule(const char *column)
{
    return QStringLiteral("CASE %1 WHEN 'CASCADE' THEN 0 WHEN 'RESTRICT' THEN 1 WHEN 'SET NULL' THEN 2"
                          " WHEN 'SET DEFAULT' THEN 4 ELSE 3 END")
        .arg(QLatin1String(column));
}

// The rows of the statement written for the server behind the session, each handed to `onRow` as
// it is read: `mysql` for MariaDB and MySQL asked about the connection's own database, `postgres`
// for PostgreSQL; false (nothing read) for any other.
bool forEachCatalogQueryRow(const OdbcSession &session, const QString &catalog, const QString &mysql,
                            const QString &postgres, const std::function<void(const QList<Variant> &)> &onRow)
{
    QString sql;
    if (isMysqlOwnDatabase(session, catalog))
        sql = mysql;
    else if (session.isPostgres())
        sql = postgres;
    else
        return false;
    forEachCatalogRow(session, [&](SQLHSTMT statement) {
        return SQLExecDirectW(statement, const_cast<SQLWCHAR *>(odbcText(sql)), SQL_NTS);
    }, [&](const CatalogResult &, const QList<Variant> &row) { onRow(row); });
    return true;
}

// The user's tables: the system's schemas and temporary tables are not listed by the tables
// rowset either (the caller keeps only the rows of tables that it lists).
const char *const pgUserTables = "n.nspname NOT IN ('pg_catalog', 'information_schema', 'pg_toast')";

// The name of a key's column: an attribute looked up through its index for each key column, where
// a join would scan every attribute of the database.
QString attributeName(const char *relation, const char *number)
{
    return QStringLiteral("(SELECT a.attname FROM pg_attribute a WHERE a.attrelid = %1 AND a.attnum = %2)")
        .arg(QLatin1String(relation), QLatin1String(number));
}

// PostgreSQL's SQLStatistics rows, all indexes and no statistics rows, before their condition.
const char *const pgIndexes =
    "SELECT current_database()::varchar AS TABLE_CAT, n.nspname::varchar AS TABLE_SCHEM,"
    " c.relname::varchar AS TABLE_NAME, (CASE WHEN i.indisunique THEN 0 ELSE 1 END)::int2 AS NON_UNIQUE,"
    " current_database()::varchar AS INDEX_QUALIFIER, ic.relname::varchar AS INDEX_NAME,"
    " (CASE WHEN i.indisclustered THEN 1 WHEN am.amname = 'hash' THEN 2 ELSE 3 END)::int2 AS TYPE,"
    " k.n::int2 AS ORDINAL_POSITION,"
    " (CASE WHEN k.attnum = 0 THEN pg_get_indexdef(i.indexrelid, k.n::int, true)"
    " ELSE (SELECT a.attname FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum = k.attnum) END)::varchar"
    " AS COLUMN_NAME,"
    " (CASE WHEN i.indoption[k.n - 1] & 1 = 1 THEN 'D' ELSE 'A' END)::char(1) AS ASC_OR_DESC,"
    " NULL::int4 AS CARDINALITY, NULL::int4 AS PAGES, NULL::varchar AS FILTER_CONDITION";
const char *const pgIndexesFrom =
    " FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
    " JOIN pg_class ic ON ic.oid = i.indexrelid JOIN pg_am am ON am.oid = ic.relam"
    " CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, n)";

// MariaDB's and MySQL's primary key columns of the connection's own database, numbered by their
// place in the key (the driver numbers them by their place in the table, so a key declared in
// another order than its columns came out in the table's order).
const char *const mysqlPrimaryKeys =
    "SELECT TABLE_SCHEMA AS TABLE_CAT, NULL AS TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, SEQ_IN_INDEX AS KEY_SEQ,"
    " 'PRIMARY' AS PK_NAME FROM INFORMATION_SCHEMA.STATISTICS WHERE INDEX_NAME = 'PRIMARY' AND TABLE_SCHEMA = DATABASE()";

// MariaDB's and MySQL's foreign keys held by the tables of the connection's own database, shaped
// as SQLForeignKeys rows, before their order: every key, whichever key or index of the parent it
// refers to (the driver lists those that refer to a primary key alone), numbered by the place of
// the column in the key.
QString mysqlForeignKeys()
{
    return QStringLiteral(
               "SELECT A.REFERENCED_TABLE_SCHEMA PKTABLE_CAT, NULL PKTABLE_SCHEM, A.REFERENCED_TABLE_NAME PKTABLE_NAME,"
               " A.REFERENCED_COLUMN_NAME PKCOLUMN_NAME, A.TABLE_SCHEMA FKTABLE_CAT, NULL FKTABLE_SCHEM,"
               " A.TABLE_NAME FKTABLE_NAME, A.COLUMN_NAME FKCOLUMN_NAME, A.ORDINAL_POSITION KEY_SEQ,"
               " %1 UPDATE_RULE, %2 DELETE_RULE, A.CONSTRAINT_NAME FK_NAME, RC.UNIQUE_CONSTRAINT_NAME PK_NAME,"
               " 7 AS DEFERRABILITY FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE A"
               " JOIN INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS RC ON (RC.CONSTRAINT_SCHEMA = A.CONSTRAINT_SCHEMA"
               " AND RC.CONSTRAINT_NAME = A.CONSTRAINT_NAME AND RC.TABLE_NAME = A.TABLE_NAME)"
               " WHERE A.REFERENCED_TABLE_NAME IS NOT NULL AND A.TABLE_SCHEMA = DATABASE()")
        .arg(mysqlRule("RC.UPDATE_RULE"), mysqlRule("RC.DELETE_RULE"));
}

const char *const mysqlForeignKeysOrder = " ORDER BY FKTABLE_NAME, FK_NAME, KEY_SEQ";

} // namespace

bool forEachPrimaryKeyOfAllTables(const OdbcSession &session, const QString &catalog,
                                  const std::function<void(const QList<Variant> &row)> &onRow)
{
    return forEachCatalogQueryRow(
        session, catalog,
        QLatin1String(mysqlPrimaryKeys) + QStringLiteral(" ORDER BY TABLE_SCHEMA, TABLE_NAME, SEQ_IN_INDEX"),
        QStringLiteral(
            "SELECT current_database()::varchar AS TABLE_CAT, n.nspname::varchar AS TABLE_SCHEM,"
            " c.relname::varchar AS TABLE_NAME, %2::varchar AS COLUMN_NAME, k.n::int2 AS KEY_SEQ,"
            " ic.relname::varchar AS PK_NAME"
            " FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid JOIN pg_namespace n ON n.oid = c.relnamespace"
            " JOIN pg_class ic ON ic.oid = i.indexrelid"
            " CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, n)"
            " WHERE i.indisprimary AND %1 ORDER BY n.nspname, c.relname, 5")
            .arg(QLatin1String(pgUserTables), attributeName("c.oid", "k.attnum")),
        onRow);
}

bool forEachMysqlPrimaryKeyOfTable(const OdbcSession &session, const QString &catalog, const QString &table,
                                   const std::function<void(const QList<Variant> &row)> &onRow)
{
    if (!isMysqlOwnDatabase(session, catalog))
        return false;
    const QString sql = QLatin1String(mysqlPrimaryKeys) + QStringLiteral(" AND TABLE_NAME = ? ORDER BY SEQ_IN_INDEX");
    const OdbcTextForm form = odbcTextForm(session);
    forEachCatalogRow(session, [&](SQLHSTMT statement) { return catalogQueryCall(statement, sql, {table}, form); },
                      [&](const CatalogResult &, const QList<Variant> &row) { onRow(row); });
    return true;
}

bool forEachIndexOfAllTables(const OdbcSession &session, const QString &catalog,
                             const std::function<void(const QList<Variant> &row)> &onRow)
{
    return forEachCatalogQueryRow(
        session, catalog,
        QStringLiteral(
            "SELECT TABLE_SCHEMA AS TABLE_CAT, NULL AS TABLE_SCHEM, TABLE_NAME, NON_UNIQUE,"
            " NULL AS INDEX_QUALIFIER, INDEX_NAME, 3 AS TYPE, SEQ_IN_INDEX AS ORDINAL_POSITION,"
            " COLUMN_NAME, COLLATION AS ASC_OR_DESC, CARDINALITY, NULL AS PAGES, NULL AS FILTER_CONDITION"
            " FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE()"
            " ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX"),
        QLatin1String(pgIndexes) + QLatin1String(pgIndexesFrom)
            + QStringLiteral(" WHERE %1 ORDER BY 2, 3, 6, 8").arg(QLatin1String(pgUserTables)),
        onRow);
}

bool forEachForeignKeyOfAllTables(const OdbcSession &session, const QString &catalog,
                                  const std::function<void(const QList<Variant> &row)> &onRow)
{
    return forEachCatalogQueryRow(
        session, catalog, mysqlForeignKeys() + QLatin1String(mysqlForeignKeysOrder),
        // The rules and the deferrability as ODBC numbers them (SQL_CASCADE 0, SQL_RESTRICT 1,
        // SQL_SET_NULL 2, SQL_NO_ACTION 3, SQL_SET_DEFAULT 4; SQL_INITIALLY_DEFERRED 5,
        // SQL_INITIALLY_IMMEDIATE 6, SQL_NOT_DEFERRABLE 7).
        QStringLiteral(
            "SELECT current_database()::varchar AS PKTABLE_CAT, pn.nspname::varchar AS PKTABLE_SCHEM,"
            " pc.relname::varchar AS PKTABLE_NAME, %2::varchar AS PKCOLUMN_NAME,"
            " current_database()::varchar AS FKTABLE_CAT, fn.nspname::varchar AS FKTABLE_SCHEM,"
            " fc.relname::varchar AS FKTABLE_NAME, %3::varchar AS FKCOLUMN_NAME, k.n::int2 AS KEY_SEQ,"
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
            " LEFT JOIN pg_class pk ON pk.oid = con.conindid"
            " WHERE con.contype = 'f' AND %1 ORDER BY fn.nspname, fc.relname, 12, 9")
            .arg(QString::fromLatin1(pgUserTables).replace(QLatin1String("n.nspname"), QLatin1String("fn.nspname")),
                 attributeName("con.confrelid", "k.pk_attnum"), attributeName("con.conrelid", "k.fk_attnum")),
        onRow);
}

bool forEachMysqlForeignKeyOfTables(const OdbcSession &session, const QString &pkCatalog, const QString &pkTable,
                                    const QString &fkCatalog, const QString &fkTable,
                                    const std::function<void(const QList<Variant> &row)> &onRow)
{
    if (!isMysqlOwnDatabase(session, fkCatalog) || (!pkTable.isEmpty() && !isMysqlOwnDatabase(session, pkCatalog)))
        return false;
    QString sql = mysqlForeignKeys();
    QStringList arguments;
    if (!pkTable.isEmpty()) {
        sql += QStringLiteral(" AND A.REFERENCED_TABLE_SCHEMA = DATABASE() AND A.REFERENCED_TABLE_NAME = ?");
        arguments << pkTable;
    }
    if (!fkTable.isEmpty()) {
        sql += QStringLiteral(" AND A.TABLE_NAME = ?");
        arguments << fkTable;
    }
    sql += QLatin1String(mysqlForeignKeysOrder);
    const OdbcTextForm form = odbcTextForm(session);
    forEachCatalogRow(session, [&](SQLHSTMT statement) { return catalogQueryCall(statement, sql, arguments, form); },
                      [&](const CatalogResult &, const QList<Variant> &row) { onRow(row); });
    return true;
}

QString postgresIndexesQuery(const QList<qint64> &oids)
{
    // The indexes are picked by their relation too, which the server finds through its index
    // instead of scanning all of them for each batch. Whether an index is the primary key comes
    // as a fourteenth column.
    const QString relations = postgresOidList(oids);
    return QLatin1String(pgIndexes) + QStringLiteral(", i.indisprimary::int4 AS IS_PRIMARY_KEY")
           + QLatin1String(pgIndexesFrom) + QStringLiteral(" WHERE c.oid IN (") + relations
           + QStringLiteral(") AND i.indrelid IN (") + relations + QStringLiteral(") ORDER BY n.nspname, c.relname, 6, 8");
}

} // namespace ado
