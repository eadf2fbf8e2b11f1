// The stored-procedure readers: a procedure's parameters from the procedure-parameters
// rowset, and its result columns learnt by running it with the values the user stored.
#pragma once

#include "platform/ado/Connection.h"

#include <QString>

class CatalogRowsets;

namespace modADO {

// Stages the parameters into tblWorkProcedureParameter under the owner-qualified name without
// the procedure number a driver appends (";1"). procedureName is the name as the procedures rowset gave it. A
// provider without a procedure-parameters rowset stages none.
void ProcessProcedureParameterOS(ado::Connection &connection, const QString &projectName,
                                 const QString &connectionName, const QString &owner,
                                 const QString &procedureName);
// The same through the catalog rowsets of a procedure pass (all procedures' parameters read at
// once over a whole connection); stagedName, where given, is the name they are staged under.
void ProcessProcedureParameterOS(CatalogRowsets &catalog, const QString &projectName, const QString &connectionName,
                                 const QString &owner, const QString &procedureName,
                                 const QString &stagedName = QString());

// Stages the result columns the procedure's catalog entry declares (a PostgreSQL function that
// returns a set declares its OUT parameters so) as the procedure's columns in tblWorkColumn,
// without running it. A provider without a procedure-columns rowset, or a procedure that
// declares none, stages none.
void ProcessDeclaredProcedureColumnsOS(ado::Connection &connection, const QString &projectName,
                                       const QString &connectionName, const QString &owner,
                                       const QString &procedureName);
void ProcessDeclaredProcedureColumnsOS(CatalogRowsets &catalog, const QString &projectName,
                                       const QString &connectionName, const QString &owner,
                                       const QString &procedureName, const QString &stagedName = QString());

// Runs the procedure (owner-qualified, without a procedure number) with the stored parameter values,
// inside a transaction of the user database that is always rolled back, and stages the
// fields of its result as the procedure's columns in tblWorkColumn. True when it ran and
// its columns were staged; false, with nothing staged, when anything failed. procedureName is the
// name the procedure is staged under; listedName, where given, the name the database lists it
// under, by which it is called.
bool ProcessProcedureColumnsOS(ado::Connection &connection, const QString &projectName,
                               const QString &connectionName, const QString &procedureName,
                               const QString &listedName = QString());

} // namespace modADO
