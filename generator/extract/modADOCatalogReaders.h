// The catalog-based table readers: a table's indexes, keys and columns taken from the
// connection's catalog, staged into the staging tables without a connection name and under
// the table's name without owner; then the staged columns corrected from the columns rowset.
// A foreign key is staged under the table that holds it, with the table it refers to.
#pragma once

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

#include <QString>

namespace modADO {

// Stages the table's named indexes into tblWorkIndex and their columns (ProcessIndexColumns).
void ProcessIndex(const QString &projectName, ado::Catalog &catalog, const ado::CatalogTable &table);
// Stages one index's columns into tblWorkIndexColumn, numbered from 1.
void ProcessIndexColumns(const QString &projectName, const ado::CatalogTable &table, const ado::CatalogIndex &index);
// Stages the table's keys into tblWorkKey and the columns of its foreign keys (ProcessKeyColumn).
void ProcessKey(const QString &projectName, ado::Catalog &catalog, const ado::CatalogTable &table);
// Stages one key's columns into tblWorkKeyColumn with the columns they refer to.
void ProcessKeyColumn(const QString &projectName, const ado::CatalogTable &table, const ado::CatalogKey &key);
// Stages the table's columns into tblWorkColumn in catalog order.
void ProcessColumn(ado::Connection &connection, const QString &projectName, ado::Catalog &catalog,
                   const ado::CatalogTable &table);
// Corrects the staged columns of the table from the columns rowset: ordinal positions on Jet,
// decimal or numeric on SQL Server, smalldatetime, smallmoney, timestamp and auto-increment.
// The owner, when given, narrows the rowset to the table's own schema.
void FixFieldDefinitions(ado::Connection &connection, const QString &projectName, const QString &tableName,
                         const QString &owner = QString());

} // namespace modADO
