// The life cycle of the staging tables: emptying them, flagging the staged primary-key
// columns, removing a project's (connection's, object's) schema rows from the main tables and
// merging the staged rows into them.
#pragma once

#include <QString>

// Empties the eight staging tables.
void KavoExtClearAllWorkTables();
// Sets PrimaryKeyField of the staged columns that belong to a staged primary-key index of
// the same project, connection and object.
void KavoExtFlagPKFields();
// Deletes the schema rows of a project, narrowed to one connection and/or one object when
// those are not empty; the rows of stored queries (objects of type "QUERY") and their
// columns stay. Optionally also the project's attribute values and lookups, its project
// row and its table selections (narrowed like the schema rows).
void KavoExtClearProjectFromMainTables(const QString &projectName, bool clearAttributes, bool clearProject,
                                       bool clearSelections, const QString &connectionName,
                                       const QString &tableName);
// Appends every staged row to its main table.
void KavoExtMergeWorkTables();
