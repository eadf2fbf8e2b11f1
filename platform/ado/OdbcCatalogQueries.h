// Whole-database catalog queries for the data sources the ODBC provider recognises
// (PostgreSQL; MariaDB and MySQL for the connection's own database): one statement gives every table's rows of a catalog function that the driver
// answers for one table at a time, shaped as that function's result (the same columns in the
// same order, the same values). Empty (no value) for a data source it does not recognise, whose
// driver is then asked table by table.
#pragma once

#include "platform/ado/OdbcCatalog.h"

#include <functional>
#include <optional>

namespace ado {

class OdbcSession;

// catalog: the catalog argument the driver would be given (empty: none).
// Each function hands every row to `onRow` as it is read, the rows of a table one after another
// and the tables in the order of their names; false (nothing read) for a data source it does not
// recognise.
// SQLPrimaryKeys of every table.
bool forEachPrimaryKeyOfAllTables(const OdbcSession &session, const QString &catalog,
                                  const std::function<void(const QList<Variant> &row)> &onRow);
// MariaDB's and MySQL's SQLPrimaryKeys of the table `table` of the connection's own database, in
// the order of the key; false (nothing read) for any other data source, whose driver is asked.
bool forEachMysqlPrimaryKeyOfTable(const OdbcSession &session, const QString &catalog, const QString &table,
                                   const std::function<void(const QList<Variant> &row)> &onRow);
// SQLStatistics (all indexes, no statistics rows) of every table.
bool forEachIndexOfAllTables(const OdbcSession &session, const QString &catalog,
                             const std::function<void(const QList<Variant> &row)> &onRow);
// PostgreSQL's SQLStatistics rows of the tables `oids` (numbers written into the text, no outside
// text), table after table by schema and name, each with a fourteenth column: 1 for a column of
// the table's primary key index, else 0.
QString postgresIndexesQuery(const QList<qint64> &oids);
// SQLForeignKeys of every table as the referencing one; on MariaDB and MySQL every foreign key,
// also one that refers to a unique key or another index of its parent.
bool forEachForeignKeyOfAllTables(const OdbcSession &session, const QString &catalog,
                                  const std::function<void(const QList<Variant> &row)> &onRow);
// MariaDB's and MySQL's SQLForeignKeys rows of the connection's own database that refer to the
// table `pkTable` and are held by `fkTable` (each empty: any), every foreign key as above; a name
// is matched as the catalog compares names, so the caller keeps the rows of its exact table.
// False (nothing read) for any other data source or another database, whose driver is asked.
bool forEachMysqlForeignKeyOfTables(const OdbcSession &session, const QString &pkCatalog, const QString &pkTable,
                                    const QString &fkCatalog, const QString &fkTable,
                                    const std::function<void(const QList<Variant> &row)> &onRow);

} // namespace ado
