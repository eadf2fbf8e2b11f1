// Derived schema data of the foreign keys: hierarchies (objects whose primary keys nest,
// staged in tblWorkHierarchy) and the system-generated "Parent-Child" relationships with
// their "LINK" columns (written into tblRelationship and tblRelationshipColumn).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace modHierarchy {

// The staged primary-key column names of every object of the project, in key order, by
// CatalogRowsets::stagedTableKey of its connection and name.
QHash<QString, QStringList> LoadKeyFields(const QString &projectName);
// True when the parent has at least one key column and the child's key begins with all of
// the parent's key columns (exact comparison).
bool KeyStructuresMatch(const QStringList &parentKeyFields, const QStringList &childKeyFields);
// The parent's key columns joined by ", ".
QString GenerateKeyFieldList(const QStringList &parentKeyFields);

// Writes the hierarchy rows of the staged foreign keys.
void CreateHierarchies(const QString &projectName);
// Adds or updates one tblWorkHierarchy row (nothing when a value or keyFields is empty).
void CreateHierarchyRecord(const QString &projectName, const QString &parentConnection, const QString &parentObject,
                           const QString &childObject, const QString &keyFields);

// Rebuilds the project's system-generated relationships from its stored foreign keys.
void CreateRelationships(const QString &projectName);
// Adds or updates one tblRelationship row, then deletes all of its column rows.
void CreateRelationshipRecord(const QString &projectName, const QString &parentConnection,
                              const QString &parentObject, const QString &relationshipName,
                              const QString &childConnection, const QString &childObject,
                              const QString &relationshipType, const QString &cardinality, bool systemGenerated);
// Appends one tblRelationshipColumn row.
void CreateRelationshipColumnRecord(const QString &projectName, const QString &parentConnection,
                                    const QString &parentObject, const QString &relationshipName,
                                    const QString &relationshipType, qint32 sequence,
                                    const QString &parentObjectColumn, const QString &linkOperator,
                                    const QString &childObjectColumn);

} // namespace modHierarchy
