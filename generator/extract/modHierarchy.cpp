// Hierarchies and system-generated relationships.
#include "generator/extract/modHierarchy.h"

#include "generator/core/RepositorySession.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/CatalogRowsets.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StagingRows.h"
#include "platform/com/ComError.h"

#include <QHash>
#include <QSet>

namespace modHierarchy {

namespace {

// The conditions that identify one relationship, with markers for its project, parent connection,
// parent object and name.
QString relationshipConditions()
{
    // Four markers, to be bound in this order: project, parent connection, parent object,
    // relationship name. CreateRelationshipRecord appends this text to both its UPDATE and its
    // DELETE, so its key list must keep the same order.
    return QStringLiteral(" WHERE ProjectName = ? AND ParentConnection = ? AND ParentObject = ? AND RelationshipName = ?");
}

// Appends one tblRelationship row.
void addRelationship(const QString &projectName, const QString &parentConnection, const QString &parentObject,
                     const QString &relationshipName, const QString &childConnection, const QString &childObject,
                     const QString &relationshipType, const QString &cardinality, bool systemGenerated)
{
    // Adds without looking for a row of the same name. The caller must know that there is none,
    // either from the set of names present or from an UPDATE that touched no row.
    StagingRows(QStringLiteral("tblRelationship"))
        .add({{"ProjectName", projectName},
              {"ParentConnection", parentConnection},
              {"ParentObject", parentObject},
              {"RelationshipName", relationshipName},
              {"ChildConnection", childConnection},
              {"ChildObject", childObject},
              {"RelationshipType", relationshipType},
              {"Cardinality", cardinality},
              {"SystemGenerated", systemGenerated}});
}

// A relationship of a project by its parent and name, as the repository compares them.
QString relationshipName(const QString &parentConnection, const QString &parentObject, const QString &name)
{
    // The zero character keeps the parts from running together: without it, a parent ending in
    // "ab" with the name "c" would give the same text as one ending in "a" with the name "bc". The
    // project is not part of the result, so such names can be compared only within one project.
    return CatalogRowsets::stagedTableKey(parentConnection, parentObject) + QChar(0)
           + CatalogRowsets::repositoryFolded(name);
}

// The relationships of a project that have a row or column rows.
QSet<QString> relationshipNames(const QString &projectName)
{
    // Column rows are read as well as relationships because some may stand without their
    // relationship. Their names must count as present too, so that CreateRelationshipRecord clears
    // them before new column rows are added. UNION ALL may return a name many times; the set keeps
    // it once. The project is bound twice, once for each half of the statement.
    QSet<QString> names;
    ado::Recordset rows = RepositorySession::open(
        gInternalConnectionString,
        QStringLiteral("SELECT ParentConnection, ParentObject, RelationshipName FROM tblRelationship"
                       " WHERE ProjectName = ? UNION ALL SELECT ParentConnection, ParentObject, RelationshipName"
                       " FROM tblRelationshipColumn WHERE ProjectName = ?"),
        {projectName, projectName});
    for (; !rows.eof(); rows.moveNext())
        names.insert(relationshipName(rowset::text(rows, QStringLiteral("ParentConnection")),
                                      rowset::text(rows, QStringLiteral("ParentObject")),
                                      rowset::text(rows, QStringLiteral("RelationshipName"))));
    rows.close();
    return names;
}

} // namespace

// Maps each staged table to the columns of its primary-key index. The result rests on tblWorkIndex
// and tblWorkIndexColumn, so the indexes must be staged before this is called. A table without a
// primary-key index has no entry, which a lookup sees as an empty list.
QHash<QString, QStringList> LoadKeyFields(const QString &projectName)
{
    return withTrail(QStringLiteral("Hierarchy.LoadKeyFields"), [&] {
        ado::Recordset rows = RepositorySession::open(
            gInternalConnectionString,
            QStringLiteral("SELECT tblWorkIndexColumn.[Connection], tblWorkIndexColumn.TableName,"
                           " tblWorkIndexColumn.ColumnName"
                           " FROM tblWorkIndex INNER JOIN tblWorkIndexColumn"
                           " ON (tblWorkIndex.IndexName = tblWorkIndexColumn.IndexName)"
                           " AND (tblWorkIndex.TableName = tblWorkIndexColumn.TableName)"
                           " AND (tblWorkIndex.[Connection] = tblWorkIndexColumn.[Connection])"
                           " AND (tblWorkIndex.ProjectName = tblWorkIndexColumn.ProjectName)"
                           " WHERE tblWorkIndexColumn.ProjectName = ? AND tblWorkIndex.PrimaryKey = True"
                           " ORDER BY tblWorkIndexColumn.[Connection], tblWorkIndexColumn.TableName,"
                           " tblWorkIndexColumn.Sequence"),
            {projectName});
        QHash<QString, QStringList> keys;
        // Appending in row order keeps the columns in key order, because the statement sorts by
        // Sequence within a table. KeyStructuresMatch compares by position and depends on this.
        for (; !rows.eof(); rows.moveNext())
            keys[CatalogRowsets::stagedTableKey(rowset::text(rows, QStringLiteral("Connection")),
                                                rowset::text(rows, QStringLiteral("TableName")))]
                << rowset::text(rows, QStringLiteral("ColumnName"));
        rows.close();
        return keys;
    });
}

// True when the parent's key is the leading part of the child's key, or the whole of it. A parent
// key (OrderID) matches a child key (OrderID, LineNo) but not (LineNo, OrderID), since the order
// counts. The comparison of column names is exact, case included.
bool KeyStructuresMatch(const QStringList &parentKeyFields, const QStringList &childKeyFields)
{
    // An empty parent key would otherwise match every child, as the loop would have nothing to
    // compare. The size test also keeps childKeyFields[i] within its range.
    if (parentKeyFields.isEmpty() || childKeyFields.size() < parentKeyFields.size())
        return false;
    for (qsizetype i = 0; i < parentKeyFields.size(); ++i)
        if (childKeyFields[i] != parentKeyFields[i])
            return false;
    return true;
}

// The columns OrderID and LineNo give "OrderID, LineNo". An empty list gives empty text, which
// CreateHierarchyRecord turns away.
QString GenerateKeyFieldList(const QStringList &parentKeyFields)
{
    return parentKeyFields.join(QStringLiteral(", "));
}

// Goes through the staged foreign keys and records a hierarchy for each pair of tables whose
// primary keys fit together. A foreign key alone is not enough: KeyStructuresMatch must also find
// the one table's key at the start of the other's. The foreign key's own columns are not looked
// at. Rows already in tblWorkHierarchy are updated or left, not removed.
void CreateHierarchies(const QString &projectName)
{
    withTrail(QStringLiteral("Hierarchy.CreateHierarchies"), [&] {
        ado::Recordset keys = KavoGenGetRecordSet(
            QStringLiteral("SELECT tblWorkKey.TableName, tblWorkKey.[Connection], tblWorkKey.KeyName,"
                           " tblWorkKey.RelatedTable From tblWorkKey Where tblWorkKey.ProjectName = ")
            + boundValue(projectName)
            + QStringLiteral(" AND tblWorkKey.Type = 'Foreign'"
                             " ORDER BY tblWorkKey.TableName, tblWorkKey.KeyName, tblWorkKey.RelatedTable"));
        // Every staged table's key is read at once (the staged indexes do not change here), by
        // connection and table as the repository compares their names.
        const QHash<QString, QStringList> keyFields = LoadKeyFields(projectName);
        // A table that is not in the map gives an empty list, and so no match, whether it stands
        // on the parent or the child side.
        const auto fieldsOf = [&](const QString &connection, const QString &table) {
            return keyFields.value(CatalogRowsets::stagedTableKey(connection, table));
        };
        for (; !keys.eof(); keys.moveNext()) {
            const QString connection = rowset::text(keys, QStringLiteral("Connection"));
            const QString table = rowset::text(keys, QStringLiteral("TableName"));
            const QString related = rowset::text(keys, QStringLiteral("RelatedTable"));
            const QStringList child = fieldsOf(connection, table);
            // The related table is looked up under the key's own connection, so a hierarchy does
            // not cross connections.
            const QStringList parent = fieldsOf(connection, related);
            if (KeyStructuresMatch(parent, child))
                CreateHierarchyRecord(projectName, connection, related, table, GenerateKeyFieldList(parent));
        }
        keys.close();
    });
}

// Keeps one row for a parent and child pair. Two foreign keys between the same two tables reach
// this twice, and the second call finds the first one's row and writes the key fields again
// instead of adding a duplicate.
void CreateHierarchyRecord(const QString &projectName, const QString &parentConnection, const QString &parentObject,
                           const QString &childObject, const QString &keyFields)
{
    withTrail(QStringLiteral("Hierarchy.CreateHierarchyRecord"), [&] {
        // Returns without an error when any part is empty, so the caller gets no sign that nothing
        // was stored.
        if (projectName.isEmpty() || parentConnection.isEmpty() || parentObject.isEmpty() || childObject.isEmpty()
            || keyFields.isEmpty())
            return;
        // A pair already there gets the new key fields; the first of a pair is added.
        const qint64 updated = RepositorySession::execute(
            gInternalConnectionString,
            QStringLiteral("UPDATE tblWorkHierarchy SET KeyFields = ? WHERE ProjectName = ? AND ParentObject = ?"
                           " AND ParentConnection = ? AND ChildObject = ?"),
            {keyFields, projectName, parentObject, parentConnection, childObject});
        // The count of updated rows decides whether to add, which saves a separate query. The
        // parent's connection is stored for the child too, since the caller gives only one.
        if (updated == 0)
            StagingRows(QStringLiteral("tblWorkHierarchy"))
                .add({{"ProjectName", projectName},
                      {"ParentConnection", parentConnection},
                      {"ParentObject", parentObject},
                      {"ChildConnection", parentConnection},
                      {"ChildObject", childObject},
                      {"KeyFields", keyFields}});
    });
}

// Rebuilds the system-generated relationships of a project from tblKey and tblKeyColumn, which are
// not the tblWork tables that CreateHierarchies reads. The old generated rows go first, then the
// names that remain are read, then each foreign key gives one relationship and one column row per
// key column. Relationships not marked as system-generated survive the deletes, but one is written
// over when a key gives the same parent and name.
void CreateRelationships(const QString &projectName)
{
    withTrail(QStringLiteral("Hierarchy.CreateRelationships"), [&] {
        // The column rows of the relationships about to go would be left without their
        // relationship; they go with it.
        KavoGenExecuteSQL(QStringLiteral("DELETE FROM tblRelationshipColumn WHERE ProjectName = ")
                          + boundValue(projectName)
                          + QStringLiteral(" AND Exists (SELECT 1 FROM tblRelationship r WHERE r.SystemGenerated = True"
                                           " AND r.ProjectName = tblRelationshipColumn.ProjectName"
                                           " AND r.ParentConnection = tblRelationshipColumn.ParentConnection"
                                           " AND r.ParentObject = tblRelationshipColumn.ParentObject"
                                           " AND r.RelationshipName = tblRelationshipColumn.RelationshipName)"));
        // This must follow the delete of the column rows, whose Exists test looks for these very
        // relationships. The other way round it would find none, and the column rows would stay
        // behind.
        KavoGenExecuteSQL(QStringLiteral("DELETE FROM tblRelationship WHERE ProjectName = ") + boundValue(projectName)
                          + QStringLiteral(" AND   SystemGenerated = True"));
        // The inner join gives one row per key column, so a foreign key without column rows gives
        // no relationship. The sort keeps the rows of a key together, which the test for a new key
        // in the loop relies on.
        ado::Recordset rows = KavoGenGetRecordSet(
            QStringLiteral("SELECT tblKey.ProjectName, tblKey.[Connection], tblKey.TableName, tblKey.KeyName,"
                           " tblKey.RelatedTable, tblKey.Type, tblKeyColumn.Sequence, tblKeyColumn.ColumnName,"
                           " tblKeyColumn.RelatedColumn FROM tblKey INNER JOIN tblKeyColumn"
                           " ON  tblKey.KeyName = tblKeyColumn.KeyName AND tblKey.TableName = tblKeyColumn.TableName"
                           " AND tblKey.[Connection] = tblKeyColumn.[Connection]"
                           " AND tblKey.ProjectName = tblKeyColumn.ProjectName WHERE tblKey.ProjectName = ")
            + boundValue(projectName)
            + QStringLiteral(" AND   tblKey.Type = 'Foreign' ORDER BY tblKey.ProjectName, tblKey.[Connection],"
                             " tblKey.TableName, tblKey.KeyName, tblKeyColumn.Sequence"));
        // A relationship whose name none of the project's relationships or column rows has yet is
        // added at once; one of a name already there is written over as CreateRelationshipRecord
        // does. Names compare as the repository compares them.
        QSet<QString> present = relationshipNames(projectName);
        QString lastKey;
        bool first = true;
        for (; !rows.eof(); rows.moveNext()) {
            const QString connection = rowset::text(rows, QStringLiteral("Connection"));
            const QString table = rowset::text(rows, QStringLiteral("TableName"));
            const QString keyName = rowset::text(rows, QStringLiteral("KeyName"));
            // The relationship's name is cut to 50 characters, while the test for a new key below
            // uses the full name. Two keys of one table that share their first 50 characters are
            // therefore seen as two keys with one relationship name, and the later one takes the
            // path that writes over the earlier.
            const QString name = keyName.left(50);
            const QString key = connection + QChar(0) + table + QChar(0) + keyName;
            // Only the first row of a key makes the relationship. A key of three columns passes
            // here once and adds three column rows below. Making it again on a later row would
            // clear the column rows already added.
            if (first || key != lastKey) {
                const QString related = rowset::text(rows, QStringLiteral("RelatedTable"));
                const QString folded = relationshipName(connection, table, name);
                if (present.contains(folded))
                    CreateRelationshipRecord(projectName, connection, table, name, connection, related,
                                             QStringLiteral("Parent-Child"), QStringLiteral("[1..*]"), true);
                else
                    addRelationship(projectName, connection, table, name, connection, related,
                                    QStringLiteral("Parent-Child"), QStringLiteral("[1..*]"), true);
                // Names added in this run count as well, so that a later key with the same cut
                // name writes over the row instead of adding a second one.
                present.insert(folded);
            }
            first = false;
            lastKey = key;
            // Runs for every row, and after the relationship has been made, because
            // CreateRelationshipRecord deletes the column rows of that name.
            CreateRelationshipColumnRecord(projectName, connection, table, name, QStringLiteral("LINK"),
                                           rowset::leadingNumber(rows, QStringLiteral("Sequence")),
                                           rowset::text(rows, QStringLiteral("ColumnName")), QStringLiteral("="),
                                           rowset::text(rows, QStringLiteral("RelatedColumn")));
        }
        rows.close();
    });
}

// Leaves the relationship with no column rows, whether it was updated or added. The caller must
// add the columns afterwards with CreateRelationshipColumnRecord; columns added before the call
// are lost.
void CreateRelationshipRecord(const QString &projectName, const QString &parentConnection,
                              const QString &parentObject, const QString &relationshipName,
                              const QString &childConnection, const QString &childObject,
                              const QString &relationshipType, const QString &cardinality, bool systemGenerated)
{
    withTrail(QStringLiteral("Hierarchy.CreateRelationshipRecord"), [&] {
        // A relationship of the same name is written over; the first of its name is added. Its
        // column rows go, for the caller to add the new ones.
        const QList<Variant> key = {projectName, parentConnection, parentObject, relationshipName};
        // The key is bound twice, first for the SET list and last for the conditions: 4 + 5 + 4 =
        // 13 values for 13 markers. A column added to the SET list needs its value at the same
        // place in the middle list. Setting the key columns also gives the stored names the
        // caller's spelling where the repository matched a different one.
        const qint64 updated = RepositorySession::execute(
            gInternalConnectionString,
            QStringLiteral("UPDATE tblRelationship SET ProjectName = ?, ParentConnection = ?, ParentObject = ?,"
                           " RelationshipName = ?, ChildConnection = ?, ChildObject = ?, RelationshipType = ?,"
                           " Cardinality = ?, SystemGenerated = ?")
                + relationshipConditions(),
            key + QList<Variant>{childConnection, childObject, relationshipType, cardinality, systemGenerated} + key);
        if (updated == 0)
            addRelationship(projectName, parentConnection, parentObject, relationshipName, childConnection,
                            childObject, relationshipType, cardinality, systemGenerated);
        // Runs after an add too, since column rows of this name can exist without a relationship.
        RepositorySession::execute(gInternalConnectionString,
                                   QStringLiteral("Delete FROM tblRelationshipColumn") + relationshipConditions(), key);
    });
}

// Adds a row on each call without looking for one of the same sequence, so repeating a call
// repeats the row. CreateRelationshipRecord clears the earlier rows and must come first.
void CreateRelationshipColumnRecord(const QString &projectName, const QString &parentConnection,
                                    const QString &parentObject, const QString &relationshipName,
                                    const QString &relationshipType, qint32 sequence,
                                    const QString &parentObjectColumn, const QString &linkOperator,
                                    const QString &childObjectColumn)
{
    withTrail(QStringLiteral("Hierarchy.CreateRelationshipColumnRecord"), [&] {
        StagingRows(QStringLiteral("tblRelationshipColumn"))
            .add({{"ProjectName", projectName},
                  {"ParentConnection", parentConnection},
                  {"ParentObject", parentObject},
                  {"RelationshipName", relationshipName},
                  {"RelationshipType", relationshipType},
                  {"Sequence", sequence},
                  {"ParentObjectColumn", parentObjectColumn},
                  {"LinkOperator", linkOperator},
                  {"ChildObjectColumn", childObjectColumn}});
    });
}

} // namespace modHierarchy
