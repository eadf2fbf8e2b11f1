// ODBC schema rowsets from SQLTables, SQLColumns, SQLStatistics, SQLPrimaryKeys,
// SQLForeignKeys, SQLProcedures, SQLProcedureColumns, SQLGetTypeInfo and SQLGetInfo.
// Names given as restrictions go to the driver escaped (or as whole lists when it cannot
// escape) and every row is then matched exactly, so "order_lines" never finds "orderXlines".
#include "platform/ado/OdbcSchema.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/StatementHooks.h"
#include "platform/ado/OdbcCatalog.h"
#include "platform/ado/OdbcCatalogQueries.h"
#include "platform/ado/OdbcRowSource.h"
#include "platform/ado/OdbcServerCatalog.h"
#include "platform/ado/OdbcSession.h"
#include "platform/ado/OdbcTypes.h"
#include "platform/ado/PostgresCatalog.h"
#include "platform/ado/PostgresColumns.h"
#include "platform/ado/PostgresRoutines.h"
#include "platform/ado/SchemaTable.h"
#include "platform/ado/TypeTraits.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <optional>

namespace ado {

namespace {

// An ordinary argument: the name itself, or no restriction.
struct Argument
{
    explicit Argument(const QString &text) : value(text) {}
    SQLWCHAR *get() const { return value.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(odbcText(value)); }
    SQLSMALLINT length() const { return value.isEmpty() ? 0 : SQLSMALLINT(SQL_NTS); }
    QString value;
};

// A pattern argument: the name with its wildcards escaped, or no restriction when the
// driver has no escape (the rows are matched exactly afterwards either way). The escape
// character itself goes as the one-character wildcard: drivers disagree on how an escaped
// escape is read (PostgreSQL's then finds nothing), and the exact match keeps only the name.
Argument pattern(const OdbcSession &session, const QString &name)
{
    if (name.isEmpty())
        return Argument(QString());
    const QString escape = session.info(SQL_SEARCH_PATTERN_ESCAPE);
    if (escape.isEmpty())
        return Argument(QString());
    QString escaped;
    for (const QChar c : name) {
        if (QString(c) == escape) {
            escaped += QLatin1Char('_');
            continue;
        }
        if (c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += escape;
        escaped += c;
    }
    return Argument(escaped);
}

void require(const OdbcSession &session, SQLUSMALLINT function)
{
    if (!session.supports(function))
        raise(adoErr::NotCapable, QStringLiteral("ODBC"));
}

Variant at(const QList<Variant> &row, int column)
{
    return column >= 0 && column < row.size() ? row[column] : Variant::null();
}

// The system's own schemas, or catalogs where a database is a catalog.
bool isSystemSchema(const Variant &schema)
{
    static const QStringList system = {QStringLiteral("pg_catalog"), QStringLiteral("information_schema"),
                                       QStringLiteral("pg_toast"), QStringLiteral("sys"), QStringLiteral("mysql"),
                                       QStringLiteral("performance_schema")};
    return !schema.isNull() && system.contains(schema.toString(), Qt::CaseInsensitive);
}

// The catalog argument: the restriction, or the connection's own catalog where catalogs are
// the owners of tables (see OdbcSession::ownerCatalog).
QString catalogOf(const OdbcSession &session, const QString &restriction)
{
    return restriction.isEmpty() ? session.ownerCatalog() : restriction;
}

// SQLTables' rows for the catalog, schema and table arguments and the table types `types` (empty:
// every type; else "TABLE" or "VIEW"). A whole PostgreSQL database's list is read from its catalog.
CatalogResult tableRows(const OdbcSession &session, const Argument &catalog, const Argument &schema,
                        const Argument &table, const QString &types)
{
    if (catalog.value.isEmpty() && schema.value.isEmpty() && table.value.isEmpty()
        && readsPostgresCatalogInBatches(session)) {
        const PostgresTableKinds kinds = types.isEmpty() ? PostgresTableKinds::All
                                       : types == QLatin1String("VIEW") ? PostgresTableKinds::Views
                                                                         : PostgresTableKinds::Tables;
        return keptCatalogQuery(session, postgresTablesQuery(kinds));
    }
    require(session, SQL_API_SQLTABLES);
    return catalogRows(session, [&](SQLHSTMT st) {
        return SQLTablesW(st, catalog.get(), catalog.length(), schema.get(), schema.length(), table.get(),
                          table.length(), types.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(odbcText(types)),
                          types.isEmpty() ? 0 : SQLSMALLINT(SQL_NTS));
    });
}

struct TableName
{
    QString catalog, schema, name;
};

// The base tables, for the catalog functions that take exactly one table.
QList<TableName> baseTables(const OdbcSession &session, const QString &catalog, const QString &schema,
                            const QString &onlyTable)
{
    QList<TableName> out;
    if (!onlyTable.isEmpty()) {
        out.append({catalogOf(session, catalog), schema, onlyTable});
        return out;
    }
    const Argument cat(catalogOf(session, catalog)), sch = pattern(session, schema);
    const auto result = tableRows(session, cat, sch, Argument(QString()), QStringLiteral("TABLE"));
    for (const auto &row : result.rows) {
        if (!schema.isEmpty() && at(row, 1).toString() != schema)
            continue;
        if (isSystemSchema(at(row, 1)) || (catalog.isEmpty() && isSystemSchema(at(row, 0))))
            continue;
        out.append({at(row, 0).toString(), at(row, 1).toString(), at(row, 2).toString()});
    }
    return out;
}

// DATA_TYPE, and the length, precision and scale where the type has them, from the
// catalog's COLUMN_SIZE, CHAR_OCTET_LENGTH and DECIMAL_DIGITS.
void setTypeFacets(const SchemaTable &out, SchemaTable::Row &row, DataTypeEnum type, const Variant &size,
                   const Variant &octets, const Variant &digits)
{
    out.set(row, "DATA_TYPE", int(type));
    if (isCharacterType(type)) {
        out.set(row, "CHARACTER_MAXIMUM_LENGTH", size);
        out.set(row, "CHARACTER_OCTET_LENGTH", octets);
    }
    if (isNumericType(type))
        out.set(row, "NUMERIC_PRECISION", size);
    if (type == adNumeric || type == adDecimal)
        out.set(row, "NUMERIC_SCALE", digits);
}

QString tableType(const QString &driverType)
{
    const QString t = driverType.trimmed().toUpper();
    if (t == QLatin1String("BASE TABLE"))
        return QStringLiteral("TABLE");
    return t;
}

void addTables(const OdbcSession &session, SchemaTable &out)
{
    const Argument cat(catalogOf(session, out.restriction(0)));
    const Argument sch = pattern(session, out.restriction(1)), table = pattern(session, out.restriction(2));
    const auto result = tableRows(session, cat, sch, table, QString());
    for (const auto &r : result.rows) {
        // The system's own catalogs and schemas are not the user's tables.
        if ((out.restriction(0).isEmpty() && isSystemSchema(at(r, 0)))
            || (out.restriction(1).isEmpty() && isSystemSchema(at(r, 1))))
            continue;
        auto row = out.newRow();
        out.set(row, "TABLE_CATALOG", at(r, 0));
        out.set(row, "TABLE_SCHEMA", at(r, 1));
        out.set(row, "TABLE_NAME", at(r, 2));
        out.set(row, "TABLE_TYPE", tableType(at(r, 3).toString()));
        out.set(row, "DESCRIPTION", at(r, 4));
        out.append(std::move(row));
    }
}

// Columns whose values the data source makes itself, asked of the table's result metadata.
QStringList autoIncrementColumns(OdbcSession &session, const QString &schema, const QString &table)
{
    QStringList names;
    try {
        const QString quote = session.identifierQuote();
        auto quoted = [&](QString name) { return quote + name.replace(quote, quote + quote) + quote; };
        const QString sql = QStringLiteral("SELECT * FROM ") + (schema.isEmpty() ? QString() : quoted(schema) + QLatin1Char('.'))
                          + quoted(table) + QStringLiteral(" WHERE 1 = 0");
        OdbcHandle statement = session.newStatement();
        statement.check(session.executeText(statement, sql));
        OdbcRowSource source(nullptr, std::move(statement), nullptr, nullptr, false);
        for (const ColumnInfo &c : source.columns())
            if (c.autoIncrement)
                names << c.name;
    } catch (const ComError &) {
        // Not readable: nothing is known to be made by the data source.
    }
    return names;
}

// One row of the columns rowset from a row shaped as SQLColumns' result (`r`), where it is known
// whether the data source fills the column itself, computes it or refuses Null in it, and whether
// the database sets the column's length no limit (PostgreSQL's type modifier -1).
void appendColumn(SchemaTable &out, const QList<Variant> &r, bool autoIncrement, bool isComputed, bool notNull,
                  bool noLengthLimit)
{
    const QString typeName = at(r, 5).toString().toLower();
    OdbcType t = odbcTypeOf(int(at(r, 4).toLong()), typeName.contains(QLatin1String("unsigned")));
    // PostgreSQL's driver reports its money type as a float, as it describes its values (which
    // are read as the currency they are, see OdbcRowSource): the column is one of money, of
    // money's 19 digits.
    const bool money = t.type == adDouble && typeName == QLatin1String("money");
    if (money)
        t = {adCurrency, false, true};
    // A column the data source fills itself is never left empty, whatever the driver says
    // (MariaDB reports its auto-increment key as nullable), and one the catalog says refuses
    // Null does refuse it (MariaDB reports a TIMESTAMP NOT NULL as nullable).
    const bool nullable = !autoIncrement && !notNull && (at(r, 10).isNull() || at(r, 10).toLong() != SQL_NO_NULLS);
    int flags = autoIncrement || isComputed ? 0 : adFldUpdatable;
    if (t.isFixed)
        flags |= adFldFixed;
    if (t.isLong)
        flags |= adFldLong;
    if (nullable)
        flags |= adFldIsNullable | adFldMayBeNull;

    auto row = out.newRow();
    out.set(row, "TABLE_CATALOG", at(r, 0));
    out.set(row, "TABLE_SCHEMA", at(r, 1));
    out.set(row, "TABLE_NAME", at(r, 2));
    out.set(row, "COLUMN_NAME", at(r, 3));
    out.set(row, "ORDINAL_POSITION", at(r, 16));
    out.set(row, "COLUMN_HASDEFAULT", !at(r, 12).isNull());
    out.set(row, "COLUMN_DEFAULT", at(r, 12));
    out.set(row, "COLUMN_FLAGS", flags);
    out.set(row, "IS_NULLABLE", nullable);
    // PostgreSQL's driver reports a length of its own (255) for a character column whose length
    // the database does not limit (varchar without a length, json, arrays, enums, tsvector...):
    // such a column has no length, so nothing that trusts the length cuts its values.
    const bool unlimited = noLengthLimit && isCharacterType(t.type) && !t.isLong;
    setTypeFacets(out, row, t.type, unlimited ? Variant::null() : money ? Variant(19) : at(r, 6),
                  unlimited ? Variant::null() : at(r, 15), at(r, 8));
    if (isDateType(t.type))
        out.set(row, "DATETIME_PRECISION", at(r, 8)); // Null where the driver does not say
    out.set(row, "DESCRIPTION", at(r, 11));
    out.set(row, "IS_COMPUTED", isComputed);
    out.append(std::move(row));
}

// The columns the driver's SQLColumns lists for the catalog `catalog`, the schema `schema`, the
// table `tableName` and the column `columnName` (each empty: any), appended to `out`.
void readDriverColumns(OdbcSession &session, SchemaTable &out, const QString &catalog, const QString &schema,
                       const QString &tableName, const QString &columnName)
{
    require(session, SQL_API_SQLCOLUMNS);
    const Argument cat(catalogOf(session, catalog));
    const Argument sch = pattern(session, schema), table = pattern(session, tableName),
                   column = pattern(session, columnName);
    QHash<QString, QStringList> madeBySource;
    // Asked before the catalog's rows are read: a driver may serve one statement at a time.
    const ColumnFacts facts =
        columnFacts(session, schema.isEmpty() && session.isMysqlFamily() ? cat.value : schema, tableName);
    // PostgreSQL's driver gives each column's type modifier: -1 where the database sets no limit.
    int driverTypeModifier = -1;
    auto append = [&](int driverAutoIncrement, const QList<Variant> &r) {
        const QString rowTable = at(r, 2).toString();
        if (!tableName.isEmpty() && rowTable != tableName)
            return; // matched exactly before any further work
        const QString typeName = at(r, 5).toString().toLower();
        const OdbcType t = odbcTypeOf(int(at(r, 4).toLong()), typeName.contains(QLatin1String("unsigned")));
        const QString name = at(r, 3).toString();
        bool autoIncrement = false;
        if (driverAutoIncrement >= 0) {
            const Variant v = at(r, driverAutoIncrement);
            autoIncrement = !v.isNull() && (v.isString() ? v.toString() == QLatin1String("1") || v.toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
                                                          : v.toBool());
        } else if (typeName.contains(QLatin1String("serial")) || typeName.contains(QLatin1String("identity"))
                   || typeName.contains(QLatin1String("autoincrement"))) {
            autoIncrement = true;
        } else if (isNumericType(t.type) && t.type != adSingle && t.type != adDouble) {
            const QString key = at(r, 1).toString() + QLatin1Char('\n') + rowTable;
            auto found = madeBySource.find(key);
            if (found == madeBySource.end())
                found = madeBySource.insert(key, autoIncrementColumns(session, at(r, 1).toString(), rowTable));
            autoIncrement = found->contains(name);
        }
        // The owner of the table: its schema, or its catalog where catalogs own the tables.
        const QString owner = at(r, 1).toString().isEmpty() ? at(r, 0).toString() : at(r, 1).toString();
        const QString factsKey = ColumnFacts::key(owner, rowTable, name);
        autoIncrement = autoIncrement || facts.filled.contains(factsKey);
        appendColumn(out, r, autoIncrement, facts.computed.contains(factsKey), facts.notNull.contains(factsKey),
                     driverTypeModifier >= 0 && at(r, driverTypeModifier).toString().trimmed() == QLatin1String("-1"));
    };
    // Where the driver tells which columns it fills itself, the rows are taken as they are read (a
    // whole database's columns are never all held twice); else the columns are asked of each table's
    // result once the catalog's rows are all read, as a driver may serve one statement at a time.
    int driverAutoIncrement = -1;
    QList<QList<Variant>> held;
    forEachCatalogRow(session, [&](SQLHSTMT st) {
        return SQLColumnsW(st, cat.get(), cat.length(), sch.get(), sch.length(), table.get(), table.length(),
                           column.get(), column.length());
    }, [&](const CatalogResult &result, const QList<Variant> &r) {
        driverAutoIncrement = result.column("AUTO_INCREMENT");
        driverTypeModifier = result.column("TYPMOD");
        if (driverAutoIncrement >= 0)
            append(driverAutoIncrement, r);
        else
            held.append(r);
    });
    for (const auto &r : held)
        append(driverAutoIncrement, r);
}

// The key of a table in the rows of a whole-database catalog query.
QString tableKey(const Variant &schema, const Variant &table)
{
    return schema.toString() + QChar(0) + table.toString();
}

// The rows of a catalog query over many tables, asked a batch of tables per statement and handed
// out table after table (a table's rows come together, told by the schema and table name in their
// second and third columns): the driver holds one batch's rows at a time, and no table costs a
// statement of its own.
class TableRowBatches
{
public:
    TableRowBatches(std::shared_ptr<OdbcSession> session, QList<QList<qint64>> batches,
                    QString (*query)(const QList<qint64> &))
        : m_session(std::move(session)), m_batches(std::move(batches)), m_query(query)
    {
    }

    // The next table's rows and its key (tableKey of its schema and name); empty after the last.
    QList<QList<Variant>> next(QString &key)
    {
        QList<QList<Variant>> rows;
        if (!m_lookahead.isEmpty()) {
            key = tableKey(at(m_lookahead, 1), at(m_lookahead, 2));
            rows.append(std::exchange(m_lookahead, {}));
        }
        for (;;) {
            if (!m_batch) {
                if (!rows.isEmpty() || m_next >= m_batches.size())
                    return rows;
                m_batch = run(m_batches[m_next++]);
                if (!m_batch)
                    continue; // every table of the batch is gone
            }
            m_values.truncate();
            if (!m_batch->fetch(m_values)) {
                m_batch.reset();
                continue;
            }
            QList<Variant> row;
            row.reserve(qsizetype(m_values.size()));
            for (size_t i = 0; i < m_values.size(); ++i)
                row.append(m_values.value(i));
            // A row of the table being gathered names the same schema and table as its first row.
            if (rows.isEmpty()) {
                key = tableKey(at(row, 1), at(row, 2));
            } else if (at(row, 2).toString() != at(rows.first(), 2).toString()
                       || at(row, 1).toString() != at(rows.first(), 1).toString()) {
                m_lookahead = std::move(row);
                return rows;
            }
            rows.append(std::move(row));
        }
    }

private:
    // The batch's statement. Another session may drop a table while its batch is read, and the
    // server then refuses the statement ("could not open relation with OID ..."): the batch is
    // read again without the tables that are gone, which are passed over as if never listed. A
    // failure with every table still there is the statement's own.
    std::unique_ptr<OdbcRowSource> run(QList<qint64> oids)
    {
        for (;;) {
            if (oids.isEmpty())
                return nullptr;
            const QString sql = m_query(oids);
            runStatementHook(StatementHook::CatalogBatch, sql);
            OdbcHandle statement = m_session->newStatement();
            const SQLRETURN rc = m_session->executeText(statement, sql);
            if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA)
                return std::make_unique<OdbcRowSource>(nullptr, std::move(statement), nullptr, nullptr, false);
            const QList<qint64> existing = postgresExistingRelations(*m_session, oids);
            if (existing.size() == oids.size())
                statement.check(rc);
            oids = existing;
        }
    }

    std::shared_ptr<OdbcSession> m_session;
    QList<QList<qint64>> m_batches;
    QString (*m_query)(const QList<qint64> &);
    qsizetype m_next = 0;
    std::unique_ptr<OdbcRowSource> m_batch; // the statement of the batch being read
    ValueStore m_values;
    QList<Variant> m_lookahead; // the first row of the next table
};

// The columns of every table of a PostgreSQL database, read from its catalog a batch of tables
// per statement as the rows are fetched, table after table: the driver, which holds a statement's
// whole result, holds one batch's columns at a time, this source one table's, and no table costs
// a statement of its own. A table with a column the driver describes in a way of its own is asked
// of the driver alone.
// A rowset read table after table from batches of catalog rows: each table's rows become a
// table of the rowset of their own, which is handed out before the next table is read.
class TableAfterTableSource : public RowSource
{
public:
    TableAfterTableSource(SchemaEnum rowset, std::shared_ptr<OdbcSession> session, QList<QList<qint64>> batches,
                          QString (*query)(const QList<qint64> &))
        : m_columns(SchemaTable::create(rowset, {})->columns()), m_rows(std::move(session), std::move(batches), query)
    {
    }

    const QList<ColumnInfo> &columns() const override { return m_columns; }

    bool fetch(ValueStore &out) override
    {
        for (;;) {
            if (m_table && m_table->fetch(out))
                return true;
            m_table.reset();
            QString key;
            const QList<QList<Variant>> rows = m_rows.next(key);
            if (rows.isEmpty())
                return false;
            m_table = tableOf(key, rows);
        }
    }

protected:
    // Batches of at most maxTables tables and, where a table's column count is given, maxColumns
    // columns; of the tables `only` holds (their tableKey), where it is given.
    static QList<QList<qint64>> batchesOf(const OdbcSession &session, int maxTables, qint64 maxColumns,
                                          const std::optional<QSet<QString>> &only = std::nullopt)
    {
        QList<QList<qint64>> batches;
        qint64 columns = 0;
        for (const PostgresRelation &relation : postgresRelations(session)) {
            if (only && !only->contains(tableKey(relation.schema, relation.name)))
                continue;
            if (batches.isEmpty() || batches.last().size() >= maxTables || columns + relation.columns > maxColumns) {
                batches.append(QList<qint64>());
                columns = 0;
            }
            batches.last().append(relation.oid);
            columns += relation.columns;
        }
        return batches;
    }

    // The rowset's rows of one table (tableKey of its schema and name), or null to pass it over.
    virtual std::unique_ptr<SchemaTable> tableOf(const QString &key, const QList<QList<Variant>> &rows) = 0;

private:
    QList<ColumnInfo> m_columns;
    TableRowBatches m_rows;
    std::unique_ptr<SchemaTable> m_table;
};

class PostgresColumnsSource : public TableAfterTableSource
{
public:
    explicit PostgresColumnsSource(std::shared_ptr<OdbcSession> session)
        // Batches of a few hundred tables, fewer where the tables are wide.
        : TableAfterTableSource(adSchemaColumns, session, batchesOf(*session, 500, 5000), postgresColumnsQuery),
          m_session(session)
    {
    }

private:
    // One table's rows of the columns rowset, described from the catalog or asked of the driver.
    std::unique_ptr<SchemaTable> tableOf(const QString &, const QList<QList<Variant>> &rows) override
    {
        auto table = SchemaTable::create(adSchemaColumns, {});
        struct Described
        {
            const QList<Variant> *row;
            PostgresColumnFacts facts;
            PostgresColumnDescription d;
        };
        std::vector<Described> described;
        described.reserve(size_t(rows.size()));
        for (const QList<Variant> &r : rows) {
            PostgresColumnFacts facts = postgresColumnFacts(r);
            const std::optional<PostgresColumnDescription> d = describePostgresColumn(facts);
            if (!d) {
                readDriverColumns(*m_session, *table, QString(), at(r, 1).toString(), at(r, 2).toString(), QString());
                return table;
            }
            described.push_back({&r, std::move(facts), *d});
        }
        int ordinal = 0;
        for (const auto &[source, facts, d] : described) {
            const QList<Variant> &r = *source;
            // The row as SQLColumns gives it, up to ORDINAL_POSITION (numbered from 1 without the
            // dropped columns).
            QList<Variant> row(17);
            for (int k = 0; k < 4; ++k)
                row[k] = at(r, k);
            row[4] = d.dataType;
            row[5] = facts.typeName;
            row[6] = d.columnSize;
            row[8] = d.decimalDigits;
            row[10] = facts.notNull ? int(SQL_NO_NULLS) : int(SQL_NULLABLE);
            row[11] = QString();
            row[12] = facts.defaultExpression;
            row[15] = d.octetLength;
            row[16] = ++ordinal;
            appendColumn(*table, row, d.autoIncrement, facts.generated, false, facts.typeModifier == -1);
        }
        return table;
    }

    std::shared_ptr<OdbcSession> m_session;
};

void addColumns(OdbcSession &session, SchemaTable &out)
{
    readDriverColumns(session, out, out.restriction(0), out.restriction(1), out.restriction(2), out.restriction(3));
}

struct PrimaryKey
{
    QString name;
    QStringList columns;
};

PrimaryKey primaryKeyOf(const OdbcSession &session, const TableName &t)
{
    PrimaryKey key;
    const Argument cat(t.catalog), sch(t.schema), table(t.name);
    const auto result = catalogRows(session, [&](SQLHSTMT st) {
        return SQLPrimaryKeysW(st, cat.get(), cat.length(), sch.get(), sch.length(), table.get(), table.length());
    });
    QList<std::pair<int, QString>> ordered;
    for (const auto &r : result.rows) {
        if (at(r, 2).toString() != t.name)
            continue;
        ordered.append({int(at(r, 4).toLong()), at(r, 3).toString()});
        key.name = at(r, 5).toString();
    }
    std::sort(ordered.begin(), ordered.end());
    for (const auto &c : ordered)
        key.columns << c.second;
    return key;
}

// The index rows of one table from its SQLStatistics rows and its primary key.
void appendIndexRows(SchemaTable &out, const TableName &t, const QList<QList<Variant>> &statistics,
                     const PrimaryKey &pk)
{
    // The columns of each index in order, to tell the primary key's index by its columns.
    QHash<QString, QList<std::pair<int, QString>>> columnsOf;
    for (const auto &r : statistics)
        if (at(r, 6).toLong() != SQL_TABLE_STAT && at(r, 2).toString() == t.name)
            columnsOf[at(r, 5).toString()].append({int(at(r, 7).toLong()), at(r, 8).toString()});
    for (const auto &r : statistics) {
        if (at(r, 6).toLong() == SQL_TABLE_STAT || at(r, 2).toString() != t.name)
            continue; // statistics rows describe the table, not an index
        const QString index = at(r, 5).toString();
        const bool unique = !at(r, 3).isNull() && !at(r, 3).toBool();
        auto ordered = columnsOf.value(index);
        std::sort(ordered.begin(), ordered.end());
        QStringList columns;
        for (const auto &c : ordered)
            columns << c.second;
        const bool primary = !pk.columns.isEmpty()
            && ((!pk.name.isEmpty() && pk.name == index) || (unique && columns == pk.columns));
        const int type = int(at(r, 6).toLong());
        const QString order = at(r, 9).toString();
        auto row = out.newRow();
        out.set(row, "TABLE_CATALOG", at(r, 0));
        out.set(row, "TABLE_SCHEMA", at(r, 1));
        out.set(row, "TABLE_NAME", t.name);
        out.set(row, "INDEX_CATALOG", at(r, 0));
        out.set(row, "INDEX_SCHEMA", at(r, 1));
        out.set(row, "INDEX_NAME", index);
        out.set(row, "PRIMARY_KEY", primary);
        out.set(row, "UNIQUE", unique);
        out.set(row, "CLUSTERED", type == SQL_INDEX_CLUSTERED);
        out.set(row, "TYPE", type == SQL_INDEX_HASHED ? 2 : 1);
        out.set(row, "NULLS", 0);
        out.set(row, "SORT_BOOKMARKS", false);
        out.set(row, "AUTO_UPDATE", true);
        out.set(row, "ORDINAL_POSITION", at(r, 7));
        out.set(row, "COLUMN_NAME", at(r, 8));
        out.set(row, "COLLATION", order == QLatin1String("A") ? Variant(1) : order == QLatin1String("D") ? Variant(2) : Variant::null());
        out.set(row, "CARDINALITY", at(r, 10));
        out.set(row, "PAGES", at(r, 11));
        out.set(row, "FILTER_CONDITION", at(r, 12));
        out.set(row, "INTEGRATED", type == SQL_INDEX_CLUSTERED);
        out.append(std::move(row));
    }
}

// The primary key of each table from SQLPrimaryKeys-shaped rows of many tables.
// The primary keys of every table as a catalog query reads them, by table; false for a data
// source it does not recognise.
bool primaryKeysByTable(const OdbcSession &session, const QString &catalog, QHash<QString, PrimaryKey> &keys)
{
    QHash<QString, QList<std::pair<int, QString>>> ordered;
    if (!forEachPrimaryKeyOfAllTables(session, catalog, [&](const QList<Variant> &r) {
            const QString key = tableKey(at(r, 1), at(r, 2));
            ordered[key].append({int(at(r, 4).toLong()), at(r, 3).toString()});
            keys[key].name = at(r, 5).toString();
        }))
        return false;
    for (auto it = ordered.begin(); it != ordered.end(); ++it) {
        std::sort(it->begin(), it->end());
        for (const auto &c : *it)
            keys[it.key()].columns << c.second;
    }
    return true;
}

// The indexes of every table of a PostgreSQL database, read a batch of tables per statement as
// the rows are fetched, table after table (each table's rows in the rowset's order): the driver
// holds one batch's index rows at a time, and no table costs a statement of its own. A table's
// primary key is told by its index rows, as SQLPrimaryKeys tells it (the primary key index's name
// and columns in order).
class PostgresIndexesSource : public TableAfterTableSource
{
public:
    // Only the indexes of the tables the driver lists are read: an index elsewhere is none of the
    // rowset's, and reading it could only fail on a table another session drops meanwhile.
    PostgresIndexesSource(std::shared_ptr<OdbcSession> session, const QList<TableName> &tables)
        : PostgresIndexesSource(session, tablesByKey(tables))
    {
    }

private:
    PostgresIndexesSource(std::shared_ptr<OdbcSession> session, QHash<QString, TableName> tables)
        : TableAfterTableSource(adSchemaIndexes, session,
                                batchesOf(*session, 1000, std::numeric_limits<qint64>::max() / 2,
                                          QSet<QString>(tables.keyBegin(), tables.keyEnd())),
                                postgresIndexesQuery),
          m_tables(std::move(tables))
    {
    }

    static QHash<QString, TableName> tablesByKey(const QList<TableName> &tables)
    {
        QHash<QString, TableName> byKey;
        for (const TableName &t : tables)
            byKey.insert(tableKey(t.schema, t.name), t);
        return byKey;
    }


    std::unique_ptr<SchemaTable> tableOf(const QString &key, const QList<QList<Variant>> &statistics) override
    {
        const auto listed = m_tables.constFind(key);
        if (listed == m_tables.cend())
            return nullptr; // not a table the driver lists
        auto table = SchemaTable::create(adSchemaIndexes, {});
        appendIndexRows(*table, *listed, statistics, primaryKeyOf(statistics));
        table->sortBy({QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"),
                       QStringLiteral("ORDINAL_POSITION")});
        return table;
    }

    // The primary key of a table from its index rows (IS_PRIMARY_KEY, the fourteenth column).
    static PrimaryKey primaryKeyOf(const QList<QList<Variant>> &statistics)
    {
        PrimaryKey key;
        QList<std::pair<int, QString>> ordered;
        for (const auto &r : statistics) {
            if (at(r, 13).toLong() != 1)
                continue;
            ordered.append({int(at(r, 7).toLong()), at(r, 8).toString()});
            key.name = at(r, 5).toString();
        }
        std::sort(ordered.begin(), ordered.end());
        for (const auto &c : ordered)
            key.columns << c.second;
        return key;
    }

    QHash<QString, TableName> m_tables;
};

void addIndexes(const OdbcSession &session, SchemaTable &out)
{
    require(session, SQL_API_SQLSTATISTICS);
    const bool keys = session.supports(SQL_API_SQLPRIMARYKEYS);
    const QList<TableName> tables = baseTables(session, out.restriction(0), out.restriction(1), out.restriction(4));
    // Without a table named, a data source that can answers for all tables at once: its rows come
    // table after table, and each table's are staged as the next table's begin.
    const QString catalog = catalogOf(session, out.restriction(0));
    bool whole = false;
    QHash<QString, PrimaryKey> keysOf;
    if (out.restriction(4).isEmpty() && (!keys || primaryKeysByTable(session, catalog, keysOf))) {
        QHash<QString, const TableName *> listed;
        for (const TableName &t : tables)
            listed.insert(tableKey(t.schema, t.name), &t);
        QString current;
        QList<QList<Variant>> statistics;
        auto stage = [&] {
            if (const TableName *t = listed.value(current))
                appendIndexRows(out, *t, statistics, keysOf.value(current));
            statistics.clear();
        };
        whole = forEachIndexOfAllTables(session, catalog, [&](const QList<Variant> &r) {
            const QString key = tableKey(at(r, 1), at(r, 2));
            if (key != current) {
                stage();
                current = key;
            }
            statistics.append(r);
        });
        stage();
    }
    if (!whole) {
        for (const TableName &t : tables) {
            const Argument cat(t.catalog), sch(t.schema), table(t.name);
            const auto result = catalogRows(session, [&](SQLHSTMT st) {
                return SQLStatisticsW(st, cat.get(), cat.length(), sch.get(), sch.length(), table.get(),
                                      table.length(), SQL_INDEX_ALL, SQL_QUICK);
            });
            appendIndexRows(out, t, result.rows, keys ? primaryKeyOf(session, t) : PrimaryKey());
        }
    }
    out.sortBy({QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_NAME"),
                QStringLiteral("ORDINAL_POSITION")});
}

void addPrimaryKeys(const OdbcSession &session, SchemaTable &out)
{
    require(session, SQL_API_SQLPRIMARYKEYS);
    auto append = [&](const QList<Variant> &r) {
        auto row = out.newRow();
        out.set(row, "TABLE_CATALOG", at(r, 0));
        out.set(row, "TABLE_SCHEMA", at(r, 1));
        out.set(row, "TABLE_NAME", at(r, 2));
        out.set(row, "COLUMN_NAME", at(r, 3));
        out.set(row, "ORDINAL", at(r, 4));
        out.set(row, "PK_NAME", at(r, 5));
        out.append(std::move(row));
    };
    const QList<TableName> tables = baseTables(session, out.restriction(0), out.restriction(1), out.restriction(2));
    // Without a table named, a data source that can answers for all tables at once; the rows of
    // the tables the driver lists are kept as they are read.
    QSet<QString> listed;
    for (const TableName &t : tables)
        listed.insert(tableKey(t.schema, t.name));
    if (!out.restriction(2).isEmpty()
        || !forEachPrimaryKeyOfAllTables(session, catalogOf(session, out.restriction(0)), [&](const QList<Variant> &r) {
               if (listed.contains(tableKey(at(r, 1), at(r, 2))))
                   append(r);
           })) {
        for (const TableName &t : tables) {
            if (forEachMysqlPrimaryKeyOfTable(session, t.catalog, t.name, [&](const QList<Variant> &r) {
                    if (at(r, 2).toString() == t.name)
                        append(r);
                }))
                continue;
            const Argument cat(t.catalog), sch(t.schema), table(t.name);
            const auto result = catalogRows(session, [&](SQLHSTMT st) {
                return SQLPrimaryKeysW(st, cat.get(), cat.length(), sch.get(), sch.length(), table.get(),
                                       table.length());
            });
            for (const auto &r : result.rows)
                append(r);
        }
    }
    out.sortBy({QStringLiteral("TABLE_SCHEMA"), QStringLiteral("TABLE_NAME"), QStringLiteral("ORDINAL")});
}

QString ruleText(const Variant &rule)
{
    if (rule.isNull())
        return QString();
    switch (rule.toLong()) {
    case SQL_CASCADE: return QStringLiteral("CASCADE");
    case SQL_SET_NULL: return QStringLiteral("SET NULL");
    case SQL_SET_DEFAULT: return QStringLiteral("SET DEFAULT");
    default: return QStringLiteral("NO ACTION");
    }
}

void addForeignKeys(const OdbcSession &session, SchemaTable &out)
{
    require(session, SQL_API_SQLFOREIGNKEYS);
    const QString pkTable = out.restriction(2), fkTable = out.restriction(5);
    auto appendRows = [&](const QList<QList<Variant>> &rows) {
        for (const auto &r : rows) {
            const Variant deferrability = at(r, 13);
            auto row = out.newRow();
            out.set(row, "PK_TABLE_CATALOG", at(r, 0));
            out.set(row, "PK_TABLE_SCHEMA", at(r, 1));
            out.set(row, "PK_TABLE_NAME", at(r, 2));
            out.set(row, "PK_COLUMN_NAME", at(r, 3));
            out.set(row, "FK_TABLE_CATALOG", at(r, 4));
            out.set(row, "FK_TABLE_SCHEMA", at(r, 5));
            out.set(row, "FK_TABLE_NAME", at(r, 6));
            out.set(row, "FK_COLUMN_NAME", at(r, 7));
            out.set(row, "ORDINAL", at(r, 8));
            out.set(row, "UPDATE_RULE", ruleText(at(r, 9)));
            out.set(row, "DELETE_RULE", ruleText(at(r, 10)));
            out.set(row, "FK_NAME", at(r, 11));
            out.set(row, "PK_NAME", at(r, 12));
            // ODBC counts deferrability from 5, OLE DB from 1.
            out.set(row, "DEFERRABILITY", deferrability.isNull() ? Variant::null() : Variant(int(deferrability.toLong()) - 4));
            out.append(std::move(row));
        }
    };
    auto read = [&](const Argument &pkCat, const Argument &pkSch, const Argument &pkTab, const Argument &fkCat,
                    const Argument &fkSch, const Argument &fkTab) {
        const auto result = catalogRows(session, [&](SQLHSTMT st) {
            return SQLForeignKeysW(st, pkCat.get(), pkCat.length(), pkSch.get(), pkSch.length(), pkTab.get(),
                                   pkTab.length(), fkCat.get(), fkCat.length(), fkSch.get(), fkSch.length(),
                                   fkTab.get(), fkTab.length());
        });
        appendRows(result.rows);
    };
    auto referencingTables = [&] {
        QSet<QString> listed;
        for (const TableName &t : baseTables(session, out.restriction(3), out.restriction(4), QString()))
            listed.insert(tableKey(t.schema, t.name));
        return listed;
    };
    if (!pkTable.isEmpty() || !fkTable.isEmpty()) {
        // MariaDB's and MySQL's own database answers from its catalog, whose rows hold the keys
        // that refer to a unique key too; the rows of the exact tables named are kept.
        const QString pkCatalog = catalogOf(session, out.restriction(0)), fkCatalog = catalogOf(session, out.restriction(3));
        if (!forEachMysqlForeignKeyOfTables(session, pkCatalog, pkTable, fkCatalog, fkTable, [&](const QList<Variant> &r) {
                if ((pkTable.isEmpty() || at(r, 2).toString() == pkTable) && (fkTable.isEmpty() || at(r, 6).toString() == fkTable))
                    appendRows({r});
            }))
            read(Argument(pkCatalog), Argument(out.restriction(1)), Argument(pkTable), Argument(fkCatalog),
                 Argument(out.restriction(4)), Argument(fkTable));
    } else if (QSet<QString> listed = referencingTables();
               forEachForeignKeyOfAllTables(session, catalogOf(session, out.restriction(3)), [&](const QList<Variant> &r) {
                   // The rows whose referencing table the driver lists, kept as they are read.
                   if (listed.contains(tableKey(at(r, 5), at(r, 6))))
                       appendRows({r});
               })) {
    } else {
        // The driver needs one side: every table in turn as the referencing one.
        for (const TableName &t : baseTables(session, out.restriction(3), out.restriction(4), QString()))
            read(Argument(catalogOf(session, out.restriction(0))), Argument(out.restriction(1)), Argument(QString()), Argument(t.catalog),
                 Argument(t.schema), Argument(t.name));
    }
    out.sortBy({QStringLiteral("FK_TABLE_SCHEMA"), QStringLiteral("FK_TABLE_NAME"), QStringLiteral("FK_NAME"),
                QStringLiteral("ORDINAL")});
}

// Whether the routines of a PostgreSQL database are listed from its own catalog (with their
// overloads told apart): always but for a catalog named, which only the driver answers.
bool listsPostgresRoutines(const OdbcSession &session, const SchemaTable &out)
{
    return out.restriction(0).isEmpty() && catalogOf(session, QString()).isEmpty()
           && readsPostgresCatalogInBatches(session);
}

// The routines rows with the procedure of a name that a procedure and a function share listed
// before the function (extraction keeps the first routine of a name); every other row in place.
QList<QList<Variant>> procedureFirst(const QList<QList<Variant>> &rows, const SharedRoutineNames &shared)
{
    if (shared.procedureParameters.isEmpty())
        return rows;
    QList<QList<Variant>> out;
    QHash<QString, QList<Variant>> deferred; // functions whose procedure has not come yet
    QSet<QString> procedureListed;
    for (const auto &r : rows) {
        const QString name = at(r, 2).toString().toLower();
        const bool procedure = at(r, 7).toLong() == SQL_PT_PROCEDURE;
        if (!shared.contains(name)) {
            out << r;
        } else if (procedure) {
            out << r;
            procedureListed.insert(name);
            if (deferred.contains(name))
                out << deferred.take(name);
        } else if (procedureListed.contains(name)) {
            out << r;
        } else {
            deferred.insert(name, r);
        }
    }
    for (const auto &r : rows)
        if (deferred.contains(at(r, 2).toString().toLower()))
            out << deferred.take(at(r, 2).toString().toLower());
    return out;
}

void addProcedures(const OdbcSession &session, SchemaTable &out)
{
    const Argument cat(catalogOf(session, out.restriction(0)));
    const Argument sch = pattern(session, out.restriction(1)), name = pattern(session, out.restriction(2));
    // A PostgreSQL database's routines are read from its catalog, which tells the routines that
    // cannot be called and the procedures itself.
    const bool fromCatalog = listsPostgresRoutines(session, out);
    if (!fromCatalog)
        require(session, SQL_API_SQLPROCEDURES);
    const auto result = fromCatalog
                            ? postgresProcedures(session, out.restriction(1), out.restriction(2))
                            : catalogRows(session, [&](SQLHSTMT st) {
                                  return SQLProceduresW(st, cat.get(), cat.length(), sch.get(), sch.length(),
                                                        name.get(), name.length());
                              });
    const RoutineKinds kinds = fromCatalog ? RoutineKinds() : routineKinds(session, out.restriction(1), out.restriction(2));
    for (const auto &r : procedureFirst(result.rows, mysqlSharedRoutineNames(session, out.restriction(2)))) {
        const QString key = RoutineKinds::key(at(r, 1).toString(), at(r, 2).toString());
        if (isSystemSchema(at(r, 1)) || kinds.uncallable.contains(key))
            continue;
        // ODBC counts procedure types from 0, OLE DB from 1; where the driver calls every
        // routine a function, the database's catalog tells the procedures.
        int type = at(r, 7).isNull() ? 1 : int(at(r, 7).toLong()) + 1;
        if (kinds.procedures.contains(key))
            type = 2;
        auto row = out.newRow();
        out.set(row, "PROCEDURE_CATALOG", at(r, 0));
        out.set(row, "PROCEDURE_SCHEMA", at(r, 1));
        out.set(row, "PROCEDURE_NAME", at(r, 2));
        out.set(row, "PROCEDURE_TYPE", type);
        out.set(row, "DESCRIPTION", at(r, 6));
        if (fromCatalog)
            out.set(row, "SPECIFIC_NAME", at(r, 8));
        out.append(std::move(row));
    }
}

// The procedure-column rows (parameters and result columns) for the rowset's restrictions:
// catalog, schema, procedure and column name. A PostgreSQL database's come from its catalog,
// the routines named as its procedures list names them; `fromCatalog` tells which.
CatalogResult procedureColumnRows(const OdbcSession &session, const SchemaTable &out, bool &fromCatalog)
{
    fromCatalog = listsPostgresRoutines(session, out);
    if (fromCatalog) {
        CatalogResult result = postgresProcedureColumns(session, out.restriction(1), out.restriction(2));
        if (!out.restriction(3).isEmpty())
            result.rows.removeIf([&](const QList<Variant> &r) { return at(r, 3).toString() != out.restriction(3); });
        return result;
    }
    require(session, SQL_API_SQLPROCEDURECOLUMNS);
    const Argument cat(catalogOf(session, out.restriction(0)));
    const Argument sch = pattern(session, out.restriction(1)), proc = pattern(session, out.restriction(2)),
                   column = pattern(session, out.restriction(3));
    return catalogRows(session, [&](SQLHSTMT st) {
        return SQLProcedureColumnsW(st, cat.get(), cat.length(), sch.get(), sch.length(), proc.get(), proc.length(),
                                    column.get(), column.length());
    });
}

// A new row with what parameters and result columns share: the procedure's names, whether the
// value may be Null and the type facets.
auto procedureColumnRow(SchemaTable &out, const QList<Variant> &r)
{
    const OdbcType t = odbcTypeOf(int(at(r, 5).toLong()));
    auto row = out.newRow();
    out.set(row, "PROCEDURE_CATALOG", at(r, 0));
    out.set(row, "PROCEDURE_SCHEMA", at(r, 1));
    out.set(row, "PROCEDURE_NAME", at(r, 2));
    out.set(row, "IS_NULLABLE", at(r, 11).isNull() || at(r, 11).toLong() != SQL_NO_NULLS);
    setTypeFacets(out, row, t.type, at(r, 7), at(r, 16), at(r, 9));
    return row;
}

void addProcedureParameters(const OdbcSession &session, SchemaTable &out)
{
    bool fromCatalog = false;
    const auto result = procedureColumnRows(session, out, fromCatalog);
    const RoutineKinds kinds = fromCatalog ? RoutineKinds() : routineKinds(session, out.restriction(1), out.restriction(2));
    QHash<QString, QSet<QString>> namesOf; // per procedure, lower-case
    QHash<QString, int> ordinalOf;
    // Of a name a procedure and a function share, the procedure's parameters, each once.
    const SharedRoutineNames shared = mysqlSharedRoutineNames(session, out.restriction(2));
    QSet<QString> sharedSeen;
    for (const auto &r : result.rows) {
        if (isSystemSchema(at(r, 1)) || kinds.uncallable.contains(RoutineKinds::key(at(r, 1).toString(), at(r, 2).toString())))
            continue;
        if (shared.contains(at(r, 2).toString())) {
            const QString parameter = at(r, 2).toString().toLower() + QLatin1Char('\n')
                                      + SharedRoutineNames::parameterKey(at(r, 17).toLongLong(), at(r, 3).toString());
            if (!shared.isProcedureParameter(at(r, 2).toString(), at(r, 17).toLongLong(), at(r, 3).toString())
                || sharedSeen.contains(parameter))
                continue;
            sharedSeen.insert(parameter);
        }
        int direction = 0;
        switch (at(r, 4).toLong()) {
        case SQL_PARAM_INPUT: direction = paramTypeInput; break;
        case SQL_PARAM_INPUT_OUTPUT: direction = paramTypeInputOutput; break;
        case SQL_PARAM_OUTPUT: direction = paramTypeOutput; break;
        case SQL_RETURN_VALUE: direction = paramTypeReturnValue; break;
        default: continue; // result columns and unknown kinds are not parameters
        }
        const QString procedure = at(r, 1).toString() + QLatin1Char('.') + at(r, 2).toString();
        const int ordinal = ++ordinalOf[procedure];
        // Unnamed parameters get names, and no two parameters of a procedure share one.
        QString name = at(r, 3).toString();
        if (name.isEmpty())
            name = direction == paramTypeReturnValue ? QStringLiteral("RETURN_VALUE") : QStringLiteral("Param%1").arg(ordinal);
        QSet<QString> &taken = namesOf[procedure];
        const QString base = name;
        for (int n = 2; taken.contains(name.toLower()); ++n)
            name = base + QStringLiteral("_%1").arg(n);
        taken.insert(name.toLower());

        auto row = procedureColumnRow(out, r);
        out.set(row, "PARAMETER_NAME", name);
        out.set(row, "ORDINAL_POSITION", ordinal);
        out.set(row, "PARAMETER_TYPE", direction);
        out.set(row, "PARAMETER_HASDEFAULT", !at(r, 13).isNull());
        out.set(row, "PARAMETER_DEFAULT", at(r, 13));
        out.set(row, "DESCRIPTION", at(r, 12));
        out.set(row, "TYPE_NAME", at(r, 6));
        out.set(row, "LOCAL_TYPE_NAME", at(r, 6));
        out.append(std::move(row));
    }
}

// The views: the tables list's rows of type VIEW (the definition is not asked of the driver).
void addViews(const OdbcSession &session, SchemaTable &out)
{
    const Argument cat(catalogOf(session, out.restriction(0)));
    const Argument sch = pattern(session, out.restriction(1)), table = pattern(session, out.restriction(2));
    const auto result = tableRows(session, cat, sch, table, QStringLiteral("VIEW"));
    for (const auto &r : result.rows) {
        if (tableType(at(r, 3).toString()) != QLatin1String("VIEW") || isSystemSchema(at(r, 1))
            || (out.restriction(0).isEmpty() && isSystemSchema(at(r, 0))))
            continue;
        auto row = out.newRow();
        out.set(row, "TABLE_CATALOG", at(r, 0));
        out.set(row, "TABLE_SCHEMA", at(r, 1));
        out.set(row, "TABLE_NAME", at(r, 2));
        out.set(row, "DESCRIPTION", at(r, 4));
        out.append(std::move(row));
    }
}

// The result columns a procedure's catalog entry declares (none where the driver lists only
// parameters).
void addProcedureColumns(const OdbcSession &session, SchemaTable &out)
{
    bool fromCatalog = false;
    const auto result = procedureColumnRows(session, out, fromCatalog);
    QHash<QString, int> ordinalOf;
    for (const auto &r : result.rows) {
        if (at(r, 4).toLong() != SQL_RESULT_COL || isSystemSchema(at(r, 1)))
            continue;
        auto row = procedureColumnRow(out, r);
        out.set(row, "COLUMN_NAME", at(r, 3));
        out.set(row, "ROWSET_NUMBER", 1);
        out.set(row, "ORDINAL_POSITION", ++ordinalOf[at(r, 1).toString() + QLatin1Char('.') + at(r, 2).toString()]);
        out.append(std::move(row));
    }
}

void addProviderTypes(const OdbcSession &session, SchemaTable &out)
{
    require(session, SQL_API_SQLGETTYPEINFO);
    const auto result = catalogRows(session, [&](SQLHSTMT st) { return SQLGetTypeInfoW(st, SQL_ALL_TYPES); });
    QSet<int> seen;
    for (const auto &r : result.rows) {
        const OdbcType t = odbcTypeOf(int(at(r, 1).toLong()), !at(r, 9).isNull() && at(r, 9).toBool());
        auto row = out.newRow();
        out.set(row, "TYPE_NAME", at(r, 0));
        out.set(row, "DATA_TYPE", int(t.type));
        out.set(row, "COLUMN_SIZE", at(r, 2));
        out.set(row, "LITERAL_PREFIX", at(r, 3));
        out.set(row, "LITERAL_SUFFIX", at(r, 4));
        out.set(row, "CREATE_PARAMS", at(r, 5));
        out.set(row, "IS_NULLABLE", at(r, 6).isNull() || at(r, 6).toLong() != SQL_NO_NULLS);
        out.set(row, "CASE_SENSITIVE", at(r, 7));
        // ODBC counts searchability from 0, OLE DB from 1.
        out.set(row, "SEARCHABLE", at(r, 8).isNull() ? Variant::null() : Variant(int(at(r, 8).toLong()) + 1));
        out.set(row, "UNSIGNED_ATTRIBUTE", at(r, 9));
        out.set(row, "FIXED_PREC_SCALE", at(r, 10));
        out.set(row, "AUTO_UNIQUE_VALUE", at(r, 11));
        out.set(row, "LOCAL_TYPE_NAME", at(r, 12));
        out.set(row, "MINIMUM_SCALE", at(r, 13));
        out.set(row, "MAXIMUM_SCALE", at(r, 14));
        out.set(row, "IS_LONG", t.isLong);
        out.set(row, "BEST_MATCH", !seen.contains(int(t.type)));
        out.set(row, "IS_FIXEDLENGTH", t.isFixed);
        seen.insert(int(t.type));
        out.append(std::move(row));
    }
}

} // namespace

std::unique_ptr<RowSource> odbcSchemaRowset(const std::shared_ptr<OdbcSession> &shared, SchemaEnum schema,
                                            const QList<Variant> &restrictions)
{
    OdbcSession &session = *shared;
    auto out = SchemaTable::create(schema, restrictions);
    // A whole PostgreSQL database's columns: a batch of tables per statement.
    if (schema == adSchemaColumns && out->restriction(0).isEmpty() && out->restriction(1).isEmpty()
        && out->restriction(2).isEmpty() && out->restriction(3).isEmpty() && readsPostgresCatalogInBatches(session))
        return std::make_unique<PostgresColumnsSource>(shared);
    // ... and their indexes.
    if (schema == adSchemaIndexes && out->restriction(0).isEmpty() && out->restriction(1).isEmpty()
        && out->restriction(2).isEmpty() && out->restriction(3).isEmpty() && out->restriction(4).isEmpty()
        && readsPostgresCatalogInBatches(session)) {
        return std::make_unique<PostgresIndexesSource>(shared, baseTables(session, QString(), QString(), QString()));
    }
    switch (schema) {
    case adSchemaTables: addTables(session, *out); break;
    case adSchemaColumns: addColumns(session, *out); break;
    case adSchemaIndexes: addIndexes(session, *out); break;
    case adSchemaPrimaryKeys: addPrimaryKeys(session, *out); break;
    case adSchemaForeignKeys: addForeignKeys(session, *out); break;
    case adSchemaProcedures: addProcedures(session, *out); break;
    case adSchemaProcedureParameters: addProcedureParameters(session, *out); break;
    case adSchemaViews: addViews(session, *out); break;
    case adSchemaProcedureColumns: addProcedureColumns(session, *out); break;
    case adSchemaDBInfoLiterals:
        out->appendLiterals(session.identifierQuote(), session.info(SQL_CATALOG_NAME_SEPARATOR));
        break;
    case adSchemaProviderTypes: addProviderTypes(session, *out); break;
    default: break;
    }
    return out;
}

} // namespace ado
