// What a provider tells about one column of a result: the metadata behind a Field.
#pragma once

#include "platform/ado/AdoEnums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ado {

struct ColumnInfo
{
    QString name;
    DataTypeEnum type = adVariant;
    qint64 definedSize = 0;
    int precision = 255;     // 255 where precision does not apply
    int numericScale = 255;  // 255 where scale does not apply
    int attributes = 0;      // FieldAttributeEnum bits
    bool autoIncrement = false;
    bool keyColumn = false;
    // A floating value the driver gives rounded (SQLite's ODBC driver: to 15 digits), so that the
    // value read may stand for more than one stored value.
    bool readRounded = false;
    int baseKeySize = 0;        // columns in the primary key of the base table; 0 where none is known
    // The base table's key is not asked yet (keyColumn and baseKeySize wait for it): asking it
    // runs a statement in the session, so it waits for the first write or the first question
    // about keys (RecordsetData::lookUpKeys).
    bool keyToLookUp = false;
    int datetimePrecision = -1; // -1 where it does not apply
    QString baseTableName;
    QString baseColumnName;
    QString baseSchemaName;
    // The database the base table is in, where tables are placed by database (a MariaDB server's
    // databases, SQLite's main, temp and attached files): an unqualified name may resolve elsewhere.
    QString baseCatalogName;
};

// The primary-key columns of a base table (schema, table) in key order; nullopt where it cannot be
// told now.
using PrimaryKeyLookUp = std::function<std::optional<QStringList>(const QString &schema, const QString &table)>;
// Marks the key columns of each base table whose key is still to be looked up (one look-up per
// table); a table whose key cannot be told now stays to be looked up.
void markKeyColumns(QList<ColumnInfo> &columns, const PrimaryKeyLookUp &primaryKey);

} // namespace ado
