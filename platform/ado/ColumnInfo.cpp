/*
 * Completes the key facts of result columns whose look-up was put off, asking the caller's
 * function once per base table.
 */
#include "platform/ado/ColumnInfo.h"

#include <QHash>

namespace ado {

void markKeyColumns(QList<ColumnInfo> &columns, const PrimaryKeyLookUp &primaryKey)
{
    QHash<QString, std::optional<QStringList>> keys;
    for (ColumnInfo &c : columns) {
        if (!c.keyToLookUp)
            continue;
        const QString table = c.baseSchemaName + QLatin1Char('\n') + c.baseTableName;
        auto found = keys.find(table);
        // A nullopt answer is stored too, so a table that cannot be told now is not asked again
        // for its other columns.
        if (found == keys.end())
            found = keys.insert(table, primaryKey(c.baseSchemaName, c.baseTableName));
        if (!*found)
            continue;
        c.keyToLookUp = false;
        c.keyColumn = (*found)->contains(c.baseColumnName);
        c.baseKeySize = int((*found)->size());
        if (c.keyColumn)
            c.attributes |= adFldKeyColumn;
    }
}

} // namespace ado
