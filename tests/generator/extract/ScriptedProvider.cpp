// The scripted user database.
#include "tests/generator/extract/ScriptedProvider.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ValueStore.h"

namespace {

// Serves canned data through the ADO provider interface, so that callers read it as they would a
// database. Both run and openSchema end by handing their columns and rows to a row source that
// gives out one row per fetch, front to back, with no way to rewind. run takes its rows from the
// test's callback, while openSchema filters the stored rows of a rowset kind by the caller's
// restrictions. scriptedConnection puts such a provider on a connection; the test keeps a share of
// the same database object, so rows, callbacks and counters changed later are seen on both sides.
class ListSource : public ado::RowSource
{
public:
    ListSource(QList<ado::ColumnInfo> columns, QList<QList<Variant>> rows)
        : m_columns(std::move(columns)), m_rows(std::move(rows))
    {
    }
    const QList<ado::ColumnInfo> &columns() const override { return m_columns; }
    // Appends one value per declared column, whatever the row's own length, so values stay lined
    // up with the columns. With three columns, a row of one value gives that value, Null, Null;
    // values past the last column are dropped.
    bool fetch(ado::ValueStore &out) override
    {
        if (m_next >= m_rows.size())
            return false;
        const QList<Variant> &row = m_rows[m_next++];
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            out.append(i < row.size() ? row[i] : Variant::null());
        return true;
    }

private:
    QList<ado::ColumnInfo> m_columns;
    QList<QList<Variant>> m_rows;
    qsizetype m_next = 0;
};

// The restriction columns of each rowset kind, in restriction order.
QStringList restrictionColumns(int schema)
{
    // The order is a contract: openSchema pairs restriction i with name i of this list. For
    // indexes the table name comes fifth, so a caller narrowing by table has to pass it at
    // position 4.
    switch (schema) {
    case ado::adSchemaTables: return {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "TABLE_TYPE"};
    case ado::adSchemaColumns: return {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"};
    case ado::adSchemaIndexes: return {"TABLE_CATALOG", "TABLE_SCHEMA", "INDEX_NAME", "TYPE", "TABLE_NAME"};
    case ado::adSchemaPrimaryKeys: return {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME"};
    case ado::adSchemaForeignKeys:
        return {"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA",
                "FK_TABLE_NAME"};
    case ado::adSchemaProcedures: return {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PROCEDURE_TYPE"};
    case ado::adSchemaProcedureParameters:
        return {"PROCEDURE_CATALOG", "PROCEDURE_SCHEMA", "PROCEDURE_NAME", "PARAMETER_NAME"};
    default: return {};
    }
}

// The further standard columns of each kind that the readers use.
QStringList standardColumns(int schema)
{
    // These names are declared even if no row carries them, so a reader finds the column and gets
    // Null from it.
    switch (schema) {
    case ado::adSchemaColumns:
        return {"ORDINAL_POSITION", "COLUMN_FLAGS", "IS_NULLABLE", "DATA_TYPE", "CHARACTER_MAXIMUM_LENGTH",
                "NUMERIC_PRECISION", "NUMERIC_SCALE", "DATETIME_PRECISION"};
    case ado::adSchemaIndexes: return {"PRIMARY_KEY", "UNIQUE", "CLUSTERED", "ORDINAL_POSITION", "COLUMN_NAME"};
    case ado::adSchemaPrimaryKeys: return {"COLUMN_NAME", "PK_NAME"};
    case ado::adSchemaForeignKeys: return {"PK_COLUMN_NAME", "FK_COLUMN_NAME", "FK_NAME"};
    case ado::adSchemaProcedures: return {"PROCEDURE_DEFINITION"};
    case ado::adSchemaProcedureParameters:
        return {"PARAMETER_TYPE", "DATA_TYPE", "IS_NULLABLE", "CHARACTER_MAXIMUM_LENGTH", "NUMERIC_PRECISION",
                "NUMERIC_SCALE"};
    default: return {};
    }
}

} // namespace

std::unique_ptr<ado::RowSource> ScriptedProvider::run(const QString &text, ado::CommandTypeEnum type,
                                                      QList<ado::Parameter> &parameters, ado::StatementsEnum)
{
    // Recorded before the callback is looked at, so a command that then fails is still in the
    // list.
    m_db->commands << text;
    if (!m_db->onRun)
        ado::raise(ado::adoErr::ProviderFailed, QStringLiteral("Scripted"), QStringLiteral("No command is scripted."));
    ScriptedRows result = m_db->onRun(text, type, parameters);
    return std::make_unique<ListSource>(result.columns, result.rows);
}

std::unique_ptr<ado::RowSource> ScriptedProvider::openSchema(ado::SchemaEnum schema,
                                                             const QList<Variant> &restrictions)
{
    // A kind with an empty row list passes this test and yields an empty rowset; supports()
    // creates just such an entry.
    if (!m_db->schemas.contains(schema))
        ado::raise(ado::adoErr::NotCapable, QStringLiteral("Scripted"));
    const QList<SchemaRow> &rows = m_db->schemas[schema];
    // Restriction columns come first, then the further standard ones, then names found only in the
    // rows, in the order they are met.
    QStringList names = restrictionColumns(schema) + standardColumns(schema);
    for (const SchemaRow &row : rows)
        for (const auto &[name, value] : row)
            if (!names.contains(name))
                names << name;
    QList<ado::ColumnInfo> columns;
    for (const QString &name : names) {
        ado::ColumnInfo info;
        info.name = name;
        columns << info;
    }
    const QStringList restricted = restrictionColumns(schema);
    QList<QList<Variant>> out;
    for (const SchemaRow &row : rows) {
        bool keep = true;
        for (qsizetype i = 0; i < restrictions.size() && i < restricted.size(); ++i) {
            const Variant &r = restrictions[i];
            // An empty or Null restriction matches any row, so a caller can skip a position.
            if (r.isEmpty() || r.isNull())
                continue;
            // Values are compared as text, so a stored number 3 matches the restriction "3". A row
            // without the restricted column is dropped.
            const auto found = row.find(restricted[i]);
            if (found == row.end() || found->second.toString() != r.toString())
                keep = false;
        }
        if (!keep)
            continue;
        QList<Variant> values;
        for (const QString &name : names) {
            const auto found = row.find(name);
            values << (found == row.end() ? Variant::null() : found->second);
        }
        out << values;
    }
    return std::make_unique<ListSource>(columns, out);
}

ado::Connection scriptedConnection(const QString &connectionString, std::shared_ptr<ScriptedDatabase> database)
{
    ado::Connection connection;
    connection.setConnectionString(connectionString);
    // The provider is put straight into the connection's data; nothing here opens the connection
    // string.
    connection.data()->provider = std::make_unique<ScriptedProvider>(std::move(database));
    return connection;
}

ado::ColumnInfo resultColumn(const QString &name, ado::DataTypeEnum type, qint64 definedSize, int precision, int scale)
{
    // Fields not set here keep their defaults; a test that needs autoIncrement or
    // datetimePrecision sets it on the returned value.
    ado::ColumnInfo info;
    info.name = name;
    info.type = type;
    info.definedSize = definedSize;
    info.precision = precision;
    info.numericScale = scale;
    return info;
}
