// The schema rowset readers of a table or view: its columns, indexes, primary key and the
// foreign keys that refer to it, staged into the repository's staging tables. Each reader
// takes the open user connection, the project, the connection's name in the project, the
// table's owner (schema, or empty) and its plain name; rows are stored under the qualified
// name (owner.name, or the name alone).
#pragma once

#include "platform/ado/Connection.h"

class CatalogRowsets;

#include <QString>

namespace modADO {

// The repository's stored name of an owner's object (QualifiedObjectName).
QString qualifiedName(const QString &owner, const QString &name);
// What the user connection's connection string says about its provider.
bool isJet(const ado::Connection &connection);       // its provider is Jet's ("Microsoft.Jet.OLEDB.4.0")
bool isSqlServer(const ado::Connection &connection); // its provider is SQL Server's ("SQLOLEDB")

// Each reader that reads a rowset takes it from the pass's catalog rowsets, or (given the
// connection) reads the table's rows alone.

// Stages the columns into tblWorkColumn.
void ProcessColumnOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                     const QString &owner, const QString &tableName);
void ProcessColumnOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                     const QString &owner, const QString &tableName);
// Stages the indexes into tblWorkIndex and their columns into tblWorkIndexColumn; true when
// one of them is the primary key.
bool ProcessIndexColumnsOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                           const QString &owner, const QString &tableName);
bool ProcessIndexColumnsOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                           const QString &owner, const QString &tableName);
// Adds the tblWorkIndex row of an index, or sets the primary-key flag of the one there.
void ProcessIndexOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                    const QString &owner, const QString &tableName, const QString &indexName, bool primaryKey,
                    bool clustered, bool unique);
void ProcessIndexOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                    const QString &owner, const QString &tableName, const QString &indexName, bool primaryKey,
                    bool clustered, bool unique);
// Stages the primary key into tblWorkKey and tblWorkKeyColumn.
void ProcessPrimaryKeyColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName);
void ProcessPrimaryKeyColumnsOS(ado::Connection &connection, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName);
// Stages the foreign keys of other tables that refer to this one, under this table; a
// provider without a foreign-keys rowset stages none.
void ProcessForeignKeyColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName);
void ProcessForeignKeyColumnsOS(ado::Connection &connection, const QString &projectName,
                                const QString &connectionName, const QString &owner, const QString &tableName);
// Adds the tblWorkKey row of a key, or sets the related table and type of the one there. The
// related table is qualified with its own owner (relatedOwner).
void ProcessKeyOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                  const QString &owner, const QString &tableName, const QString &keyName,
                  const QString &relatedTable, const QString &keyType, const QString &relatedOwner);
void ProcessKeyOS(ado::Connection &connection, const QString &projectName, const QString &connectionName,
                  const QString &owner, const QString &tableName, const QString &keyName,
                  const QString &relatedTable, const QString &keyType, const QString &relatedOwner);
// Builds a primary-key index from the primary-keys rowset (for tables whose indexes show none).
void ProcessPrimaryKeyIndexColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                     const QString &connectionName, const QString &owner,
                                     const QString &tableName);
void ProcessPrimaryKeyIndexColumnsOS(ado::Connection &connection, const QString &projectName,
                                     const QString &connectionName, const QString &owner,
                                     const QString &tableName);
// The auto-increment column of a Jet table (the last one when there are several), or empty
// text when there is none or the table cannot be read.
QString AccessAutoIncrementField(ado::Connection &connection, const QString &tableName);

} // namespace modADO
