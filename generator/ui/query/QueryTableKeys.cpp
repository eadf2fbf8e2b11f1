#include "generator/ui/query/QueryTableKeys.h"

#include "platform/ado/ProviderConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

std::optional<QueryTableKeys::Table> QueryTableKeys::table(const QString &schema, const QString &name)
{
    const QString id = schema + QLatin1Char('\n') + name;
    if (const auto known = m_tables.constFind(id); known != m_tables.cend())
        return *known;
    Table table;
    try {
        ado::Connection &session = m_session();
        ado::Recordset listed = session.openSchema(
            ado::adSchemaTables, {Variant(), schema.isEmpty() ? Variant() : Variant(schema), Variant(name)});
        table.visible = !listed.eof();
        listed.close();
        if (table.visible) {
            const std::optional<QStringList> key = session.provider().primaryKey(schema, name);
            if (!key)
                return std::nullopt;
            table.key = *key;
        }
    } catch (const ComError &) {
        return std::nullopt;
    }
    m_tables.insert(id, table);
    return table;
}

ado::PrimaryKeyLookUp QueryTableKeys::keyLookUp()
{
    return [this](const QString &schema, const QString &name) -> std::optional<QStringList> {
        const std::optional<Table> found = table(schema, name);
        if (!found)
            return std::nullopt;
        return found->key;
    };
}

QString QueryTableKeys::notVisibleReason(const QString &table)
{
    return QStringLiteral("Read-only: %1 is not seen outside this query's session (a temporary table, or one made in "
                          "its open transaction).")
        .arg(table);
}

QString QueryTableKeys::notAskedReason(const QString &table)
{
    return QStringLiteral("Read-only: the key of %1 could not be read.").arg(table);
}
