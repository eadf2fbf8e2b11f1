/*
 * Finds out through the session m_session supplies whether a table is visible there, whether it is
 * a view and which columns form its key. Both table overloads end in one look-up by catalog,
 * schema and name, whose complete answers are kept in m_tables; keyLookUp offers the same answers
 * as a function. A look-up that fails gives nullopt and is not kept, so the next call asks again,
 * whereas a table that is not found is an answer and is kept.
 */
#include "generator/ui/query/QueryTableKeys.h"

#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

std::optional<QueryTableKeys::Table> QueryTableKeys::table(const ado::ColumnInfo &column)
{
    // Getting the session and the catalog happens before the other overload's own try block, so
    // their errors are caught here.
    try {
        return table(ado::listingCatalog(m_session().provider(), column), column.baseSchemaName, column.baseTableName);
    } catch (const ComError &) {
        return std::nullopt;
    }
}

std::optional<QueryTableKeys::Table> QueryTableKeys::table(const QString &catalog, const QString &schema,
                                                          const QString &name)
{
    // The line breaks keep the parts apart: schema "a" with table "bc" must not share an entry
    // with "ab" and "c".
    const QString id = catalog + QLatin1Char('\n') + schema + QLatin1Char('\n') + name;
    if (const auto known = m_tables.constFind(id); known != m_tables.cend())
        return *known;
    Table table;
    try {
        ado::Connection &session = m_session();
        // An empty catalog or schema is passed as an unset Variant, which in ADO leaves that
        // column unrestricted; an empty text would be a value to match.
        ado::Recordset listed = session.openSchema(
            ado::adSchemaTables, {catalog.isEmpty() ? Variant() : Variant(catalog),
                                  schema.isEmpty() ? Variant() : Variant(schema), Variant(name)});
        table.visible = !listed.eof();
        table.view = table.visible
                     && listed.fields().item(QStringLiteral("TABLE_TYPE")).value().toString().compare(
                            QLatin1String("VIEW"), Qt::CaseInsensitive) == 0;
        listed.close();
        if (table.visible && !table.view) {
            // The key of a table of another database is not asked: such a table's rows are
            // written by the key their own session tells at the write.
            const std::optional<QStringList> key =
                catalog.isEmpty() ? session.provider().primaryKey(schema, name) : std::optional<QStringList>(QStringList());
            // No value means the key could not be learned, while an empty list is a valid answer.
            // For a table with a catalog the list is empty because the key was not asked for, so
            // it does not prove that there is none.
            if (!key)
                return std::nullopt;
            table.key = *key;
            ado::ColumnInfo place;
            place.baseCatalogName = catalog;
            place.baseSchemaName = schema;
            place.baseTableName = name;
            table.identity = ado::tableIdentity(session.provider(), place);
        }
    } catch (const ComError &) {
        return std::nullopt;
    }
    m_tables.insert(id, table);
    return table;
}

ado::PrimaryKeyLookUp QueryTableKeys::keyLookUp()
{
    // The function captures this and must not be called after the object is gone. A view or a
    // table not found yields an empty list; nullopt is left for failed look-ups.
    return [this](const QString &schema, const QString &name) -> std::optional<QStringList> {
        const std::optional<Table> found = table(QString(), schema, name);
        if (!found)
            return std::nullopt;
        return found->key;
    };
}

QString QueryTableKeys::notVisibleReason(const QString &table)
{
    return QStringLiteral("Read-only: %1 is not found outside this query's session (a temporary or attached table, "
                          "one made in its open transaction, or a view).")
        .arg(table);
}

QString QueryTableKeys::viewReason(const QString &table)
{
    return QStringLiteral("Read-only: %1 is a view, and the rows shown are not written through it.").arg(table);
}

QString QueryTableKeys::notAskedReason(const QString &table)
{
    return QStringLiteral("Read-only: the key of %1 could not be read.").arg(table);
}
