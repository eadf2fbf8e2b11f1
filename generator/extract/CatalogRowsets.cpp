// The table and procedure passes' schema rowsets, read whole or object by object.
#include "generator/extract/CatalogRowsets.h"

#include "platform/ado/ProviderConnection.h"
#include "platform/ado/ValueStore.h"

namespace {

// The held rows of one table, handed to a record set as a schema rowset would be.
class HeldTableRows : public ado::RowSource
{
public:
    HeldTableRows(const QList<ado::ColumnInfo> &columns, const ado::ValueStore &values, QList<size_t> rows)
        : m_columns(columns), m_values(values), m_rows(std::move(rows))
    {
    }
    const QList<ado::ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(ado::ValueStore &out) override
    {
        if (m_next >= m_rows.size())
            return false;
        const size_t start = m_rows[m_next++];
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            out.appendFrom(m_values, start + size_t(i));
        return true;
    }

private:
    QList<ado::ColumnInfo> m_columns;
    const ado::ValueStore &m_values;
    QList<size_t> m_rows;
    qsizetype m_next = 0;
};

// One table's rows copied out of a streamed rowset, handed to a record set.
class OwnedTableRows : public ado::RowSource
{
public:
    explicit OwnedTableRows(const QList<ado::ColumnInfo> &columns) : m_columns(columns) {}
    ado::ValueStore &values() { return m_values; }
    const QList<ado::ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(ado::ValueStore &out) override
    {
        const size_t width = size_t(m_columns.size());
        if (width == 0 || m_next >= m_values.size())
            return false;
        for (size_t i = 0; i < width; ++i)
            out.appendFrom(m_values, m_next++);
        return true;
    }

private:
    QList<ado::ColumnInfo> m_columns;
    ado::ValueStore m_values;
    size_t m_next = 0;
};

QString heldTableKey(const QString &owner, const QString &table)
{
    return owner + QChar(0) + table;
}

Variant catalogRestriction(const QString &value)
{
    return value.isEmpty() ? Variant() : Variant(value);
}

} // namespace

CatalogRowsets::CatalogRowsets(ado::Connection &connection, bool wholeConnection, bool soleWriter)
    : m_connection(connection), m_whole(wholeConnection), m_soleWriter(soleWriter)
{
    // PostgreSQL's driver answers a columns read of a whole database by holding every column's
    // row of its own before handing out the first (a quarter of a gigabyte at 5,000 tables), and
    // more slowly than table by table: there the columns are asked for each table, unless the
    // provider reads them a batch of tables at a time, which is then taken as it comes.
    if (!m_whole)
        return;
    m_streamInOrder = m_connection.provider().property(QStringLiteral("Catalog Rowsets In Batches")).toBool();
    m_wholeColumns = m_streamInOrder || !m_connection.identity().isPostgres();
}

void CatalogRowsets::expectTables(const QList<std::pair<QString, QString>> &ownersAndTables)
{
    m_expected.clear();
    for (const auto &[owner, table] : ownersAndTables)
        m_expected.insert(heldTableKey(owner, table), int(m_expected.size()));
}

ado::Recordset CatalogRowsets::columns(const QString &owner, const QString &table)
{
    return rowsOf(ado::adSchemaColumns, "TABLE_SCHEMA", "TABLE_NAME",
                  {Variant(), catalogRestriction(owner), Variant(table)}, owner, table);
}

ado::Recordset CatalogRowsets::primaryKeys(const QString &owner, const QString &table)
{
    return rowsOf(ado::adSchemaPrimaryKeys, "TABLE_SCHEMA", "TABLE_NAME",
                  {Variant(), catalogRestriction(owner), Variant(table)}, owner, table);
}

ado::Recordset CatalogRowsets::foreignKeysTo(const QString &owner, const QString &table)
{
    return rowsOf(ado::adSchemaForeignKeys, "PK_TABLE_SCHEMA", "PK_TABLE_NAME",
                  {Variant(), catalogRestriction(owner), Variant(table)}, owner, table);
}

ado::Recordset CatalogRowsets::indexes(const QString &owner, const QString &table)
{
    return rowsOf(ado::adSchemaIndexes, "TABLE_SCHEMA", "TABLE_NAME",
                  {Variant(), catalogRestriction(owner), Variant(), Variant(), Variant(table)}, owner, table);
}

ado::Recordset CatalogRowsets::procedureParameters(const QString &owner, const QString &procedure)
{
    return rowsOf(ado::adSchemaProcedureParameters, "PROCEDURE_SCHEMA", "PROCEDURE_NAME",
                  {Variant(), catalogRestriction(owner), Variant(procedure), Variant()}, owner, procedure);
}

ado::Recordset CatalogRowsets::procedureColumns(const QString &owner, const QString &procedure)
{
    return rowsOf(ado::adSchemaProcedureColumns, "PROCEDURE_SCHEMA", "PROCEDURE_NAME",
                  {Variant(), catalogRestriction(owner), Variant(procedure)}, owner, procedure);
}

ado::Recordset CatalogRowsets::rowsOf(ado::SchemaEnum kind, const char *schemaColumn, const char *tableColumn,
                                      const QList<Variant> &tableRestrictions, const QString &owner,
                                      const QString &table)
{
    if (!m_whole || (kind == ado::adSchemaColumns && !m_wholeColumns))
        return m_connection.openSchema(kind, tableRestrictions);
    if (kind == ado::adSchemaColumns && m_streamInOrder)
        return streamedRows(m_streamedColumns, kind, owner, table);
    // A table's indexes are asked for once, and come table after table as its columns do.
    if (kind == ado::adSchemaIndexes && m_streamInOrder)
        return streamedRows(m_streamedIndexes, kind, owner, table);
    HeldRowset &held = m_held[int(kind)];
    if (!held.read)
        readWhole(held, kind, schemaColumn, tableColumn);
    if (held.failure)
        throw *held.failure;
    return ado::Recordset::fromSource(
        std::make_unique<HeldTableRows>(held.columns, held.values, held.rowsOf.value(heldTableKey(owner, table))),
        m_connection,
        ado::adOpenStatic, ado::adLockReadOnly, QString());
}

ado::Recordset CatalogRowsets::streamedRows(StreamedRowset &streamed, ado::SchemaEnum kind, const QString &owner,
                                            const QString &table)
{
    if (!streamed.opened) {
        streamed.opened = true;
        try {
            streamed.source = m_connection.provider().openSchema(kind, {});
            streamed.columns = streamed.source->columns();
            for (int i = 0; i < streamed.columns.size(); ++i) {
                if (streamed.columns[i].name.compare(QLatin1String("TABLE_SCHEMA"), Qt::CaseInsensitive) == 0)
                    streamed.schemaAt = i;
                if (streamed.columns[i].name.compare(QLatin1String("TABLE_NAME"), Qt::CaseInsensitive) == 0)
                    streamed.tableAt = i;
            }
        } catch (const ComError &e) {
            streamed.failure = e;
        }
    }
    if (streamed.failure)
        throw *streamed.failure;
    const size_t width = size_t(streamed.columns.size());
    auto keyAt = [&](size_t start) {
        return heldTableKey(streamed.schemaAt >= 0 ? streamed.values.value(start + size_t(streamed.schemaAt)).toString()
                                                   : QString(),
                            streamed.tableAt >= 0 ? streamed.values.value(start + size_t(streamed.tableAt)).toString()
                                                  : QString());
    };
    const QString key = heldTableKey(owner, table);
    const int place = m_expected.value(key, -1);
    // Reads on until the table's rows have all come (the row of the next table is kept for it), or
    // until a table the pass asks for later comes first (this one has none), holding the rows of the
    // tables passed on the way; a table asked for after its rows went by finds them held. The rows of
    // a table the pass never asks for are let go.
    if (!streamed.ended && width > 0 && (!streamed.rowsOf.contains(key) || streamed.lastTable == key)) {
        bool seen = streamed.rowsOf.contains(key);
        // A row of the same table as the row before (its schema and name held alike) takes that
        // row's place and list without making its key again.
        size_t previous = 0;
        bool hasPrevious = false, isKey = false;
        int rowPlace = -1;
        QList<size_t> *rowsOfTable = nullptr;
        auto sameAt = [&](int column, size_t start) {
            return column < 0 || streamed.values.sameValue(previous + size_t(column), start + size_t(column));
        };
        for (;;) {
            const size_t start = streamed.values.size();
            if (!streamed.source->fetch(streamed.values)) {
                streamed.ended = true;
                streamed.source.reset();
                break;
            }
            const bool sameTable = hasPrevious && sameAt(streamed.schemaAt, start) && sameAt(streamed.tableAt, start);
            previous = start;
            hasPrevious = true;
            if (!sameTable) {
                streamed.lastTable = keyAt(start);
                rowPlace = m_expected.value(streamed.lastTable, -1);
                isKey = streamed.lastTable == key;
                rowsOfTable = nullptr;
            }
            if (!m_expected.isEmpty() && rowPlace < 0)
                continue;
            if (!rowsOfTable)
                rowsOfTable = &streamed.rowsOf[streamed.lastTable];
            rowsOfTable->append(start);
            ++streamed.heldRows;
            if (isKey)
                seen = true;
            else if (seen || (place >= 0 && rowPlace > place))
                break;
        }
    }
    auto tableRows = std::make_unique<OwnedTableRows>(streamed.columns);
    const QList<size_t> rows = streamed.rowsOf.take(key);
    streamed.heldRows -= size_t(rows.size());
    for (const size_t start : rows)
        for (size_t i = 0; i < width; ++i)
            tableRows->values().appendFrom(streamed.values, start + i);
    // The rows handed out are let go: the rows still held move to a store of their own once the
    // store is mostly rows already handed out.
    const size_t held = streamed.heldRows * width;
    if (held == 0) {
        streamed.values.truncate();
    } else if (streamed.values.size() > 65536 && held * 4 < streamed.values.size()) {
        ado::ValueStore kept;
        for (QList<size_t> &starts : streamed.rowsOf)
            for (size_t &start : starts) {
                const size_t moved = kept.size();
                for (size_t i = 0; i < width; ++i)
                    kept.appendFrom(streamed.values, start + i);
                start = moved;
            }
        streamed.values.truncate();
        for (size_t i = 0; i < kept.size(); ++i)
            streamed.values.appendFrom(kept, i);
    }
    return ado::Recordset::fromSource(std::move(tableRows), m_connection, ado::adOpenStatic, ado::adLockReadOnly,
                                      QString());
}

void CatalogRowsets::readWhole(HeldRowset &held, ado::SchemaEnum kind, const char *schemaColumn,
                               const char *tableColumn)
{
    held.read = true;
    std::unique_ptr<ado::RowSource> source;
    try {
        source = m_connection.provider().openSchema(kind, {});
    } catch (const ComError &e) {
        held.failure = e;
        return;
    }
    held.columns = source->columns();
    int schemaAt = -1, tableAt = -1;
    for (int i = 0; i < held.columns.size(); ++i) {
        if (held.columns[i].name.compare(QLatin1String(schemaColumn), Qt::CaseInsensitive) == 0)
            schemaAt = i;
        if (held.columns[i].name.compare(QLatin1String(tableColumn), Qt::CaseInsensitive) == 0)
            tableAt = i;
    }
    const size_t width = size_t(held.columns.size());
    for (size_t start = 0; source->fetch(held.values); start += width) {
        const QString owner = schemaAt >= 0 ? held.values.value(start + size_t(schemaAt)).toString() : QString();
        const QString table = tableAt >= 0 ? held.values.value(start + size_t(tableAt)).toString() : QString();
        held.rowsOf[heldTableKey(owner, table)].append(start);
    }
}

const QString &CatalogRowsets::memberTableKey(const QString &connectionName, const QString &qualifiedTable) const
{
    // The pass asks for the members of one table after another: the table's key is made once.
    if (!m_hasMemberTable || qualifiedTable != m_memberTable || connectionName != m_memberConnection) {
        m_hasMemberTable = true;
        m_memberConnection = connectionName;
        m_memberTable = qualifiedTable;
        m_memberTableKey = stagedTableKey(connectionName, qualifiedTable);
    }
    return m_memberTableKey;
}

const QString *CatalogRowsets::stagedRow(const QString &stagingTable, const QString &connectionName,
                                         const QString &qualifiedTable, const QString &member) const
{
    const QString &table = memberTableKey(connectionName, qualifiedTable);
    if (table != m_stagedTable)
        return nullptr; // a table the pass has staged nothing for yet
    const auto found = m_staged.constFind(stagingTable + QChar(0) + table + QChar(0) + repositoryFolded(member));
    return found == m_staged.cend() ? nullptr : &*found;
}

void CatalogRowsets::stageRow(const QString &stagingTable, const QString &connectionName, const QString &qualifiedTable,
                              const QString &member, const QString &values)
{
    if (!m_soleWriter)
        return;
    // The pass stages a table's rows while it is on that table and never comes back to it: the
    // rows of the table before are let go.
    const QString &table = memberTableKey(connectionName, qualifiedTable);
    if (table != m_stagedTable) {
        m_staged.clear();
        m_stagedTable = table;
    }
    m_staged.insert(stagingTable + QChar(0) + table + QChar(0) + repositoryFolded(member), values);
}

QString CatalogRowsets::stagedTableKey(const QString &connectionName, const QString &qualifiedTable)
{
    return repositoryFolded(connectionName) + QChar(0) + repositoryFolded(qualifiedTable);
}

QString CatalogRowsets::repositoryFolded(QString name)
{
    for (QChar &c : name)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return name;
}
