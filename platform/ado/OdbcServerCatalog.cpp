// Routine kinds and generated columns from the database's own catalog.
#include "platform/ado/OdbcServerCatalog.h"

#include "platform/ado/OdbcCatalog.h"
#include "platform/ado/OdbcSession.h"
#include "platform/ado/PostgresRoutines.h"
#include "platform/ado/SqlReader.h"
#include "platform/com/ComError.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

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
    // routines are. The names are read as texts: a column of a catalog table would have the driver
    // read that table's description on statements of its own.
    QString sql = QStringLiteral(
        "SELECT n.nspname::varchar, p.proname::varchar,"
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

namespace {

// The arguments of "(a, b, …)" split at the commas that stand in code outside inner brackets, as
// the session reads the text (a comma in a literal, a quoted name or a comment splits nothing),
// each trimmed.
QStringList callArguments(const QString &arguments, const SqlReader &reader)
{
    QStringList out;
    if (!arguments.startsWith(QLatin1Char('(')) || !arguments.endsWith(QLatin1Char(')')))
        return out;
    const QString inner = arguments.mid(1, arguments.size() - 2);
    int depth = 0;
    qsizetype from = 0;
    for (const SqlPiece &piece : reader.read(inner)) {
        if (piece.part != SqlPart::Code || piece.end - piece.begin != 1)
            continue;
        const QChar c = inner[piece.begin];
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            out << inner.mid(from, piece.begin - from).trimmed();
            from = piece.begin + 1;
        }
    }
    const QString last = inner.mid(from).trimmed();
    if (!last.isEmpty() || !out.isEmpty())
        out << last;
    return out;
}

// The types the arguments are cast to, each "CAST(value AS type)"; none where one is no cast.
std::optional<QStringList> castTypes(const QStringList &arguments)
{
    static const QRegularExpression cast(QStringLiteral(R"(^CAST\s*\((.*)\s+AS\s+(.+)\)$)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    QStringList types;
    for (const QString &argument : arguments) {
        const QRegularExpressionMatch m = cast.match(argument);
        if (!m.hasMatch())
            return std::nullopt;
        types << m.captured(2).trimmed();
    }
    return types;
}

} // namespace

bool isPostgresProcedure(const OdbcSession &session, const QString &schema, const QString &name,
                         const QString &arguments)
{
    if (!session.isPostgres())
        return false;
    CatalogResult routines;
    try {
        // Each routine of the name: whether it is a procedure, how many arguments it takes at
        // most and at least, and its argument types written as its listed name writes them.
        routines = catalogQuery(
            session,
            QStringLiteral("SELECT (p.prokind = 'p')::int, p.pronargs::int, (p.pronargs - p.pronargdefaults)::int, ")
                + postgresArgumentTypes(QStringLiteral("p.proargtypes"))
                + QStringLiteral("::varchar FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                                 " WHERE p.proname = ? AND ")
                + (schema.isEmpty() ? QStringLiteral("pg_catalog.pg_function_is_visible(p.oid)")
                                    : QStringLiteral("n.nspname = ?")),
            schema.isEmpty() ? QStringList{name} : QStringList{name, schema});
    } catch (const ComError &) {
        return false; // a server older than procedures
    }
    const auto allProcedures = [](const QList<QList<Variant>> &rows) {
        return !rows.isEmpty()
               && std::all_of(rows.begin(), rows.end(), [](const QList<Variant> &r) { return r[0].toLong() != 0; });
    };
    if (allProcedures(routines.rows))
        return true;
    if (std::none_of(routines.rows.begin(), routines.rows.end(), [](const QList<Variant> &r) { return r[0].toLong() != 0; }))
        return false;
    const QStringList given = callArguments(arguments, SqlReader(SqlDialect::PostgreSQL, session.identity().quoting));
    QList<QList<Variant>> candidates;
    if (const std::optional<QStringList> types = castTypes(given)) {
        const QString signature = types->join(QStringLiteral(", "));
        for (const QList<Variant> &r : routines.rows)
            if (r[3].toString() == signature)
                candidates << r;
    }
    if (candidates.isEmpty())
        for (const QList<Variant> &r : routines.rows)
            if (r[2].toLong() <= given.size() && given.size() <= r[1].toLong())
                candidates << r;
    return allProcedures(candidates);
}

// Generated columns, which PostgreSQL (12 and later), MariaDB and MySQL mark, on PostgreSQL the
// columns of a domain that refuses Null, and on MariaDB and MySQL the columns that refuse Null: their driver reports a TIMESTAMP NOT NULL column as nullable
// (the server turns a Null written there into the current time), though the catalog holds what the
// database enforces. PostgreSQL is asked of its own catalog, which answers for one table at once
// where its information schema reads every column of the database.
ColumnFacts columnFacts(const OdbcSession &session, const QString &schema, const QString &table)
{
    ColumnFacts facts;
    QString sql;
    QStringList arguments;
    if (session.isPostgres()) {
        // Names read as texts, as in routineKinds.
        // A column of a domain that refuses Null refuses it too, which the driver does not say.
        sql = QStringLiteral("SELECT n.nspname::varchar, c.relname::varchar, a.attname::varchar,"
                             " (a.attgenerated <> '')::int4, (t.typtype = 'd' AND t.typnotnull)::int4,"
                             " (a.atttypid IN (20, 21, 23) AND (a.attidentity <> '' OR (a.attnotnull"
                             " AND pg_catalog.pg_get_expr(d.adbin, d.adrelid) LIKE 'nextval(%')))::int4"
                             " FROM pg_catalog.pg_attribute a"
                             " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
                             " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
                             " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
                             " LEFT JOIN pg_catalog.pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum"
                             " WHERE (a.attgenerated <> '' OR (t.typtype = 'd' AND t.typnotnull) OR a.attidentity <> ''"
                             " OR d.adbin IS NOT NULL)"
                             " AND a.attnum > 0 AND NOT a.attisdropped");
        if (schema.isEmpty()) {
            sql += QStringLiteral(" AND n.nspname NOT IN ('pg_catalog', 'information_schema')");
        } else {
            sql += QStringLiteral(" AND n.nspname = ?");
            arguments << schema;
        }
        if (!table.isEmpty()) {
            sql += QStringLiteral(" AND c.relname = ?");
            arguments << table;
        }
    } else if (session.isMysqlFamily()) {
        sql = QStringLiteral("SELECT table_schema, table_name, column_name,"
                             " CASE WHEN is_generated = 'ALWAYS' THEN 1 ELSE 0 END,"
                             " CASE WHEN is_nullable = 'NO' THEN 1 ELSE 0 END, 0"
                             " FROM information_schema.columns WHERE (is_generated = 'ALWAYS' OR is_nullable = 'NO')");
        if (schema.isEmpty()) {
            sql += QStringLiteral(" AND table_schema NOT IN ('mysql', 'information_schema', 'performance_schema', 'sys')");
        } else {
            sql += QStringLiteral(" AND table_schema = ?");
            arguments << schema;
        }
        if (!table.isEmpty()) {
            sql += QStringLiteral(" AND table_name = ?");
            arguments << table;
        }
    } else {
        return facts;
    }
    const OdbcTextForm form = odbcTextForm(session);
    try {
        forEachCatalogRow(session, [&](SQLHSTMT statement) { return catalogQueryCall(statement, sql, arguments, form); },
                          [&](const CatalogResult &, const QList<Variant> &row) {
                              if (row.size() < 6)
                                  return;
                              const QString key = ColumnFacts::key(row[0].toString(), row[1].toString(), row[2].toString());
                              if (row[3].toLong() != 0)
                                  facts.computed.insert(key);
                              if (row[4].toLong() != 0)
                                  facts.notNull.insert(key);
                              if (row[5].toLong() != 0)
                                  facts.filled.insert(key);
                          });
    } catch (const ComError &) {
        // A server without generated columns (PostgreSQL before 12) tells nothing.
    }
    return facts;
}

SharedRoutineNames mysqlSharedRoutineNames(const OdbcSession &session, const QString &name)
{
    SharedRoutineNames shared;
    if (!session.isMysqlFamily())
        return shared;
    // Each procedure that shares its name with a function, once with each of its parameters (or
    // once with none).
    QString sql = QStringLiteral(
        "SELECT r.ROUTINE_NAME, p.ORDINAL_POSITION, p.PARAMETER_NAME FROM information_schema.ROUTINES r"
        " LEFT JOIN information_schema.PARAMETERS p ON p.SPECIFIC_SCHEMA = r.ROUTINE_SCHEMA"
        " AND p.SPECIFIC_NAME = r.ROUTINE_NAME AND p.ROUTINE_TYPE = 'PROCEDURE'"
        " WHERE r.ROUTINE_SCHEMA = DATABASE() AND r.ROUTINE_TYPE = 'PROCEDURE'"
        " AND EXISTS (SELECT 1 FROM information_schema.ROUTINES f WHERE f.ROUTINE_SCHEMA = r.ROUTINE_SCHEMA"
        " AND f.ROUTINE_NAME = r.ROUTINE_NAME AND f.ROUTINE_TYPE = 'FUNCTION')");
    QStringList arguments;
    if (!name.isEmpty()) {
        sql += QStringLiteral(" AND r.ROUTINE_NAME = ?");
        arguments << name;
    }
    try {
        const CatalogResult result = catalogQuery(session, sql, arguments);
        for (const auto &row : result.rows) {
            if (row.size() < 3)
                continue;
            QSet<QString> &parameters = shared.procedureParameters[row[0].toString().toLower()];
            if (!row[1].isNull())
                parameters.insert(SharedRoutineNames::parameterKey(row[1].toLongLong(), row[2].toString()));
        }
    } catch (const ComError &) {
        // A catalog that cannot be read tells nothing: the routines are listed as the driver lists them.
    }
    return shared;
}

} // namespace ado
