// The catalog over the schema rowsets.
#include "platform/ado/Catalog.h"

#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <algorithm>
#include <limits>

namespace ado {

namespace {

// Null and Empty both come back as an empty string, so callers need only isEmpty() to tell that
// the provider gave no value.
QString textOf(const Recordset &rows, const char *name)
{
    const Variant v = rows.field(QLatin1String(name));
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

// A missing number reads as 0: a column without CHARACTER_MAXIMUM_LENGTH gets a defined size of 0,
// and a row without an ordinal sorts before those numbered from 1.
qint64 numberOf(const Recordset &rows, const char *name)
{
    const Variant v = rows.field(QLatin1String(name));
    return v.isNull() || v.isEmpty() ? 0 : v.toLongLong();
}

// A flag the provider leaves Null or Empty counts as not set.
bool flagOf(const Recordset &rows, const char *name)
{
    const Variant v = rows.field(QLatin1String(name));
    return !v.isNull() && !v.isEmpty() && v.toBool();
}

// An empty name has to become an Empty Variant: passed on as text, it would ask for objects whose
// owner is the empty string instead of leaving the owner open.
Variant restrictionOf(const QString &value)
{
    return value.isEmpty() ? Variant() : Variant(value);
}

} // namespace

Catalog::Catalog(Connection connection) : m_connection(std::move(connection)) {}

// Builds the list a schema rowset expects, with the schema at position 1 and the table name at the
// position that rowset gives it. Position 2 makes three entries (Empty, schema, name); position 4
// makes five, with 0, 2 and 3 left Empty and so unrestricted.
QList<Variant> Catalog::restrictions(const CatalogTable &table, int tablePosition) const
{
    QList<Variant> out(tablePosition + 1);
    out[1] = restrictionOf(table.schema);
    out[tablePosition] = Variant(table.name);
    return out;
}

QList<CatalogTable> Catalog::tables() const
{
    QList<CatalogTable> out;
    for (Recordset rows = m_connection.openSchema(adSchemaTables); !rows.eof(); rows.moveNext())
        out.append(CatalogTable{textOf(rows, "TABLE_SCHEMA"), textOf(rows, "TABLE_NAME"), textOf(rows, "TABLE_TYPE")});
    return out;
}

QList<CatalogColumn> Catalog::columns(const CatalogTable &table) const
{
    // The ordinal is kept beside the column only for sorting, as CatalogColumn has no member for
    // it.
    struct Numbered
    {
        qint64 ordinal;
        CatalogColumn column;
    };
    QList<Numbered> found;
    for (Recordset rows = m_connection.openSchema(adSchemaColumns, restrictions(table, 2)); !rows.eof();
         rows.moveNext()) {
        CatalogColumn c;
        c.name = textOf(rows, "COLUMN_NAME");
        c.type = DataTypeEnum(numberOf(rows, "DATA_TYPE"));
        const qint64 flags = numberOf(rows, "COLUMN_FLAGS");
        if (flags & adFldFixed)
            c.attributes |= adColFixed;
        // Either source is enough: the column counts as nullable when IS_NULLABLE says so or when
        // the flag bit is set.
        if (flagOf(rows, "IS_NULLABLE") || (flags & adFldIsNullable))
            c.attributes |= adColNullable;
        // Sizes are capped at the largest 32-bit signed number, so a reported length of 4294967295
        // becomes 2147483647.
        c.definedSize = qMin<qint64>(numberOf(rows, "CHARACTER_MAXIMUM_LENGTH"), std::numeric_limits<qint32>::max());
        c.precision = int(numberOf(rows, "NUMERIC_PRECISION"));
        c.numericScale = int(numberOf(rows, "NUMERIC_SCALE"));
        found.append(Numbered{numberOf(rows, "ORDINAL_POSITION"), c});
    }
    // The sort is stable, so columns with equal ordinals (all 0 where the provider gives none)
    // stay in the order the rowset returned them.
    std::stable_sort(found.begin(), found.end(),
                     [](const Numbered &a, const Numbered &b) { return a.ordinal < b.ordinal; });
    QList<CatalogColumn> out;
    for (const Numbered &n : found)
        out.append(n.column);
    return out;
}

QList<CatalogIndex> Catalog::indexes(const CatalogTable &table) const
{
    QList<CatalogIndex> out;
    // Runs parallel to out: columns[i] holds the ordinal and name pairs of out[i], so the two
    // lists must always be appended to together.
    QList<QList<std::pair<qint64, QString>>> columns;
    // A view is answered with an empty list without asking the provider.
    if (table.type == QLatin1String("VIEW"))
        return out;
    for (Recordset rows = m_connection.openSchema(adSchemaIndexes, restrictions(table, 4)); !rows.eof();
         rows.moveNext()) {
        const QString name = textOf(rows, "INDEX_NAME");
        // The rowset has one row per index column. The search runs back from the index added last
        // and ends at -1 when the name is new, so the rows of one index need not be adjacent.
        qsizetype at = out.size() - 1;
        while (at >= 0 && out[at].name != name)
            --at;
        if (at < 0) {
            CatalogIndex index;
            index.name = name;
            // The flags are taken from the first row of an index; its later rows add only their
            // columns.
            index.primaryKey = flagOf(rows, "PRIMARY_KEY");
            index.unique = flagOf(rows, "UNIQUE");
            index.clustered = flagOf(rows, "CLUSTERED");
            out.append(index);
            columns.append(QList<std::pair<qint64, QString>>());
            at = out.size() - 1;
        }
        columns[at].append(std::make_pair(numberOf(rows, "ORDINAL_POSITION"), textOf(rows, "COLUMN_NAME")));
    }
    // Columns are put in key order only after all rows are read: rows (2, "b") and (1, "a") of one
    // index give the columns a, b.
    for (qsizetype i = 0; i < out.size(); ++i) {
        std::stable_sort(columns[i].begin(), columns[i].end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &c : columns[i])
            out[i].columns << c.second;
    }
    return out;
}

QList<CatalogKey> Catalog::keys(const CatalogTable &table) const
{
    QList<CatalogKey> out;
    if (table.type == QLatin1String("VIEW"))
        return out;
    // Read once and used twice below: to name a primary key that has no name, and to derive the
    // unique keys.
    const QList<CatalogIndex> tableIndexes = indexes(table);

    CatalogKey primary;
    primary.type = adKeyPrimary;
    for (Recordset rows = m_connection.openSchema(adSchemaPrimaryKeys, restrictions(table, 2)); !rows.eof();
         rows.moveNext()) {
        // The first row that carries a name decides it; each row adds one column, in the order the
        // rowset returns them.
        if (primary.name.isEmpty())
            primary.name = textOf(rows, "PK_NAME");
        CatalogColumn c;
        c.name = textOf(rows, "COLUMN_NAME");
        primary.columns.append(c);
    }
    if (!primary.columns.isEmpty()) {
        // A key without a name of its own takes its index's name.
        for (const CatalogIndex &index : tableIndexes)
            if (primary.name.isEmpty() && index.primaryKey)
                primary.name = index.name;
        // Reached when neither the rowset nor a primary index gave a name, so a primary key in the
        // result is never nameless.
        if (primary.name.isEmpty())
            primary.name = QStringLiteral("PrimaryKey");
        out.append(primary);
    }

    // The foreign keys this table holds, restricted by the referencing side.
    QList<Variant> referencing(6);
    // In this rowset positions 0 to 2 restrict the referenced table and 3 to 5 the referencing
    // one, hence schema and name at 4 and 5.
    referencing[4] = restrictionOf(table.schema);
    referencing[5] = Variant(table.name);
    try {
        for (Recordset rows = m_connection.openSchema(adSchemaForeignKeys, referencing); !rows.eof();
             rows.moveNext()) {
            const QString name = textOf(rows, "FK_NAME");
            // The type is compared as well as the name because out may already hold the primary
            // key, which must not take in the columns of a foreign key with the same name.
            qsizetype at = out.size() - 1;
            while (at >= 0 && !(out[at].type == adKeyForeign && out[at].name == name))
                --at;
            if (at < 0) {
                CatalogKey key;
                key.name = name;
                key.type = adKeyForeign;
                key.relatedTable = textOf(rows, "PK_TABLE_NAME");
                out.append(key);
                at = out.size() - 1;
            }
            // Each row pairs one referencing column with the column it refers to, so a key over
            // two columns takes two rows.
            CatalogColumn c;
            c.name = textOf(rows, "FK_COLUMN_NAME");
            c.relatedColumn = textOf(rows, "PK_COLUMN_NAME");
            out[at].columns.append(c);
        }
    } catch (const ComError &e) {
        // A provider without a foreign-keys rowset has no foreign keys to tell.
        if (e.number() != 3251)
            throw;
    }

    // The primary key's own index is passed over, as that key was added above and would otherwise
    // appear a second time as a unique key.
    for (const CatalogIndex &index : tableIndexes) {
        if (!index.unique || index.primaryKey)
            continue;
        CatalogKey key;
        key.name = index.name;
        key.type = adKeyUnique;
        for (const QString &column : index.columns) {
            CatalogColumn c;
            c.name = column;
            key.columns.append(c);
        }
        out.append(key);
    }
    return out;
}

} // namespace ado
