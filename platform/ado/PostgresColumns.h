// The columns of many PostgreSQL tables read from the database's own catalog in one statement and
// described as its ODBC driver's SQLColumns describes them (with the type settings this layer
// gives the driver), so a whole database's columns take a few statements instead of one per table.
#pragma once

#include "platform/com/Variant.h"

#include <QList>
#include <QString>

#include <optional>

namespace ado {

class OdbcSession;

// What the catalog tells of one column, as postgresColumnsQuery reads it.
struct PostgresColumnFacts
{
    qint64 baseType = 0;  // the type's oid, a domain's own base type for a domain
    QString typeName;     // the declared type's name (a domain's or an enumeration's own)
    int typeModifier = -1; // the declared length or precision, a domain's where the column has none
    bool notNull = false; // the column, or its domain, refuses Null
    Variant defaultExpression; // Null when none
    bool generated = false;
    bool identity = false;
};

// SQLColumns' description of a column: DATA_TYPE, TYPE_NAME, COLUMN_SIZE, DECIMAL_DIGITS, NULLABLE,
// CHAR_OCTET_LENGTH and AUTO_INCREMENT. Empty for a type the driver describes in a way of its own
// (an interval with fields, a bit string of varying length, a large object, ...): such a table is
// asked of the driver itself.
struct PostgresColumnDescription
{
    int dataType = 0;
    Variant columnSize, decimalDigits, octetLength;
    bool autoIncrement = false;
};
std::optional<PostgresColumnDescription> describePostgresColumn(const PostgresColumnFacts &facts);

// Whether a connection's columns and indexes can be read from the catalog a batch of tables at a
// time, and its lists of tables and routines from the catalog (PostgresCatalog.h): a PostgreSQL
// server that knows generated columns (12 and later), reached through a driver given no settings
// that change how it describes types or lists tables (driverTypeSettingsAreDefault, told by the
// connection) and that reads primary keys.
bool readsPostgresCatalogInBatches(const OdbcSession &session);

// The user's tables, views and other relations whose columns SQLColumns lists, in the order it lists
// them (by schema and name): their oids, numbers of columns, schemas and names.
struct PostgresRelation
{
    qint64 oid;
    int columns;
    QString schema;
    QString name;
};
QList<PostgresRelation> postgresRelations(const OdbcSession &session);
// The oids as a comma-separated list of numbers, for a statement's IN (...).
QString postgresOidList(const QList<qint64> &oids);
// Those of `oids` that are still in the catalog, in the order given.
QList<qint64> postgresExistingRelations(const OdbcSession &session, const QList<qint64> &oids);

// The statement that reads the columns of the relations `oids`: catalog, schema, table, column,
// base type, type name, type modifier, not null, default, generated, identity; ordered as
// SQLColumns orders them. The oids are numbers written into the text, no outside text.
QString postgresColumnsQuery(const QList<qint64> &oids);
PostgresColumnFacts postgresColumnFacts(const QList<Variant> &row);

} // namespace ado
