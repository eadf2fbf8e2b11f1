// A catalog of a connection's database in the manner of an object catalog: its tables with
// their type, and for each table its columns, indexes and keys (primary, foreign, unique).
// Built over the schema rowsets every provider here answers; nothing is cached, so each call
// reads the database as it is now.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/ado/Connection.h"

#include <QList>
#include <QString>

namespace ado {

// Column attribute bits of a catalog column.
enum ColumnAttributesEnum {
    adColFixed = 1,
    adColNullable = 2,
};

// Kinds of catalog keys.
enum KeyTypeEnum {
    adKeyPrimary = 1,
    adKeyForeign = 2,
    adKeyUnique = 3,
};

struct CatalogColumn
{
    QString name;
    DataTypeEnum type = adEmpty;
    int attributes = 0; // ColumnAttributesEnum bits
    qint64 definedSize = 0;
    int precision = 0;
    int numericScale = 0;
    QString relatedColumn; // a foreign key's column: the column it refers to
};

struct CatalogIndex
{
    QString name;
    bool primaryKey = false;
    bool unique = false;
    bool clustered = false;
    QStringList columns; // in index order
};

struct CatalogKey
{
    QString name;
    int type = adKeyPrimary; // KeyTypeEnum
    QString relatedTable;    // a foreign key's referenced table, without owner
    QList<CatalogColumn> columns;
};

struct CatalogTable
{
    QString schema; // the owner, empty where the database has none
    QString name;
    QString type; // "TABLE", "VIEW", "SYSTEM TABLE" ...
};

class Catalog
{
public:
    explicit Catalog(Connection connection);

    // Every table and view of the connection's database, in the order the provider lists them.
    QList<CatalogTable> tables() const;
    // The table's columns in their ordinal order.
    QList<CatalogColumn> columns(const CatalogTable &table) const;
    // The table's indexes, each with its columns in key order.
    QList<CatalogIndex> indexes(const CatalogTable &table) const;
    // The table's keys: the primary key, the foreign keys it holds (referring to other tables),
    // then a unique key for each unique index that is not the primary key (the rowsets have no
    // unique constraints of their own, so unique indexes stand for them).
    QList<CatalogKey> keys(const CatalogTable &table) const;

private:
    QList<Variant> restrictions(const CatalogTable &table, int tablePosition) const;

    mutable Connection m_connection;
};

} // namespace ado
