// Finding the objects whose stored names changed, and moving the user's rows to their new names.
#include "generator/extract/RenamedObjects.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RoutineSignature.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StoredObjects.h"
#include "generator/extract/modKavoExtGeneral.h"
#include "platform/ado/Recordset.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>

namespace {

// One place where a table of the user's rows names an object: its connection and name columns.
struct ObjectReference
{
    const char *table;
    const char *connection;
    const char *name;
};

// tblDropdown and tblRelationship stand here twice because each of their rows names two objects,
// and each pair of columns is handled on its own. Both moveAnnotations and namesWithoutObject walk
// this list, so a table left out is neither moved to a new name nor reported as having no object.
const ObjectReference userRows[] = {
    {"tblSelectedTable", "Connection", "TableName"},
    {"tblTableAttributeValue", "Connection", "TableName"},
    {"tblColumnAttributeValue", "Connection", "TableName"},
    {"tblTemplateTableAttributeValue", "Connection", "TableName"},
    {"tblTemplateColumnAttributeValue", "Connection", "TableName"},
    {"tblTemplateTPAKTableAttributeValue", "Connection", "TableName"},
    {"tblTemplateTPAKColumnAttributeValue", "Connection", "TableName"},
    {"tblSelectedTemplateWizard", "Connection", "TableName"},
    {"tblSelectedTemplateTPAKWizard", "Connection", "TableName"},
    {"tblProcedureParameterValue", "Connection", "TableName"},
    {"tblValidator", "Connection", "TableName"},
    {"tblValidatorColumn", "Connection", "TableName"},
    {"tblDropdown", "Connection", "TableName"},
    {"tblDropdown", "RelatedConnection", "RelatedTable"},
    {"tblDropdownList", "Connection", "TableName"},
    {"tblRelationship", "ParentConnection", "ParentObject"},
    {"tblRelationship", "ChildConnection", "ChildObject"},
    {"tblRelationshipColumn", "ParentConnection", "ParentObject"},
};

// A type of a listed routine name in its parts: its schema and own name, unquoted (the schema
// empty where the name gives none), and its array brackets.
struct TypeParts
{
    QString schema;
    QString own;
    QString arrays;
};

// Quotes are taken off only when both ends have one, and a doubled quote inside becomes a single
// one: "a""b" gives a"b. Other text comes back unchanged.
QString unquoted(const QString &part)
{
    if (part.size() >= 2 && part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')))
        return part.mid(1, part.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return part;
}

// Takes the brackets off the end first, then splits at the last dot outside quotes.
// "my.schema".mood[] gives the schema my.schema, the own name mood and the arrays []; plain mood
// has no dot, so dot stays -1, the schema stays empty and mid(0) takes the whole name.
TypeParts typeParts(const QString &type)
{
    TypeParts out;
    QString base = type;
    while (base.endsWith(QLatin1String("[]"))) {
        base.chop(2);
        out.arrays += QLatin1String("[]");
    }
    // A doubled quote inside a quoted name flips this twice, so the dots after it are still seen
    // as quoted.
    bool quoted = false;
    qsizetype dot = -1;
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (base[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && base[i] == QLatin1Char('.'))
            dot = i;
    }
    if (dot >= 0)
        out.schema = unquoted(base.left(dot));
    out.own = unquoted(base.mid(dot + 1));
    return out;
}

// Whether an argument type as an earlier form wrote it stands for the type as written now.
bool earlierTypeMatches(const QString &earlier, const QString &now)
{
    if (earlier == now)
        return true;
    const TypeParts e = typeParts(earlier);
    const TypeParts n = typeParts(now);
    // A type named with its schema is that schema's type alone.
    if (!e.schema.isEmpty())
        return false;
    // Only the earlier form is known to lack a schema here, so mood matches both a.mood and
    // b.mood. The callers deal with that by accepting a single match only.
    if (e.own == n.own && e.arrays == n.arrays)
        return true;
    // An array by its array type's own name, as "_mood" for mood[].
    return e.arrays.isEmpty() && n.arrays == QLatin1String("[]") && !earlier.startsWith(QLatin1Char('"'))
           && e.own.size() > 1 && e.own.startsWith(QLatin1Char('_')) && e.own.mid(1) == n.own;
}


} // namespace

QString objectKey(const QString &connectionName, const QString &name)
{
    // The zero character keeps the two parts apart: without it, "ab" with "c" and "a" with "bc"
    // would give the same key. Both parts are folded, so spellings that the folding makes equal
    // share one key.
    return repositoryFolded(connectionName) + QChar(0) + repositoryFolded(name);
}

namespace {

QString parameterText(const ado::Recordset &parameter)
{
    // Zero characters separate the fields and a character 1 ends each parameter, so joined texts
    // are equal only when the number, order, names, directions and types of the parameters agree.
    // ObjectsBefore::of and parametersOf must both build their texts through this function.
    return rowset::text(parameter, QStringLiteral("ColumnName")) + QChar(0)
           + rowset::text(parameter, QStringLiteral("ParameterType")) + QChar(0)
           + rowset::text(parameter, QStringLiteral("Type")) + QChar(1);
}

} // namespace

// The test has a direction: the older name goes first, because only its types may lack a schema.
// f(mood) is an earlier form of f(a.mood), but f(a.mood) is not one of f(mood).
bool isEarlierFormOf(const QString &earlierName, const QString &name)
{
    if (earlierName == name)
        return true;
    if (GetOwnerName(earlierName) != GetOwnerName(name))
        return false;
    // A name without a readable routine signature gives no value here, so tables, views and plain
    // routine names match by equality alone, which was tested above.
    const std::optional<RoutineSignature> earlier = listedRoutineSignature(GetObjectName(earlierName));
    const std::optional<RoutineSignature> now = listedRoutineSignature(GetObjectName(name));
    if (!earlier || !now || earlier->ownName != now->ownName
        || earlier->argumentTypes.size() != now->argumentTypes.size())
        return false;
    for (qsizetype i = 0; i < earlier->argumentTypes.size(); ++i)
        if (!earlierTypeMatches(earlier->argumentTypes[i], now->argumentTypes[i]))
            return false;
    return true;
}

// Must run before the extraction changes tblTable, since it records what the project held until
// then. Later steps use it to tell new objects from those that were already there.
ObjectsBefore ObjectsBefore::of(const QString &projectName)
{
    ObjectsBefore out;
    ado::Recordset objects = KavoGenGetRecordSet(
        {QStringLiteral("SELECT [Connection], TableName, SpecificName FROM tblTable WHERE ProjectName = ?"), {projectName}});
    for (; !objects.eof(); objects.moveNext()) {
        const QString key = objectKey(rowset::text(objects, QStringLiteral("Connection")),
                                      rowset::text(objects, QStringLiteral("TableName")));
        out.names.insert(key);
        if (!rowset::text(objects, QStringLiteral("SpecificName")).isEmpty())
            out.identified.insert(key);
    }
    objects.close();
    // Only routines without a stored identity are read, and the order by Sequence within each
    // object matters: the rows are appended as they come and later compared as one text. A routine
    // without parameters gets no entry, so it cannot be matched by them.
    ado::Recordset parameters = KavoGenGetRecordSet(
        {QStringLiteral("SELECT p.[Connection], p.TableName, p.ColumnName, p.ParameterType, p.Type FROM tblProcedureParameter p"
                        " JOIN tblTable t ON t.ProjectName = p.ProjectName AND t.[Connection] = p.[Connection]"
                        " AND t.TableName = p.TableName WHERE p.ProjectName = ? AND t.TableType = 'PROCEDURE'"
                        " AND (t.SpecificName IS NULL OR t.SpecificName = '') ORDER BY p.[Connection], p.TableName, p.Sequence"),
         {projectName}});
    for (; !parameters.eof(); parameters.moveNext())
        out.parameters[objectKey(rowset::text(parameters, QStringLiteral("Connection")),
                                 rowset::text(parameters, QStringLiteral("TableName")))]
            += parameterText(parameters);
    parameters.close();
    return out;
}

// The two names must differ: the check for a row already under the new name would otherwise find
// each row itself and delete it. Only the user's rows are changed; tblTable is left alone.
void moveAnnotations(const QString &projectName, const QString &connectionName, const QString &from, const QString &to)
{
    withTrail(QStringLiteral("RenamedObjects.moveAnnotations"), [&] {
        for (const ObjectReference &reference : userRows) {
            const QString table = QLatin1String(reference.table);
            const QString connectionColumn = QLatin1String(reference.connection);
            const QString nameColumn = QLatin1String(reference.name);
            const QString oldRows =
                QStringLiteral(" WHERE ProjectName = ? AND [%1] = ? AND [%2] = ?").arg(connectionColumn, nameColumn);
            // Where the name identifies a row, a row the object's own name already has (the
            // same key but for the name) is the one kept.
            const RepositorySchema::Table *definition = RepositorySchema::table(table);
            // Renaming a row onto a key that is already taken would break the table's key, so the
            // clashing old rows are deleted before the update. Rows clash when all key columns
            // other than the name are equal: if both names have a row for column A and only the
            // old name has one for B, the old A row goes and B is moved. Where the name is not
            // part of the key, nothing can clash and the update runs alone.
            if (definition && definition->key.contains(nameColumn)) {
                QStringList sameRow;
                for (const QString &column : definition->key)
                    if (column != nameColumn)
                        sameRow << QStringLiteral("k.[%1] = %2.[%1]").arg(column, table);
                KavoGenExecuteSQL({QStringLiteral("DELETE FROM ") + table + oldRows
                                       + QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 k WHERE k.[%2] = ? AND ")
                                             .arg(table, nameColumn)
                                       + sameRow.join(QStringLiteral(" AND ")) + QLatin1Char(')'),
                                   {projectName, connectionName, from, to}});
            }
            // The values are bound in the order of the question marks: the new name comes first
            // here, but last in the delete above.
            KavoGenExecuteSQL({QStringLiteral("UPDATE %1 SET [%2] = ?").arg(table, nameColumn) + oldRows,
                               {to, projectName, connectionName, from}});
        }
    });
}

namespace {

// The parameters of a routine now, as ObjectsBefore keeps them.
QString parametersOf(const QString &projectName, const QString &connectionName, const QString &name)
{
    // The order by Sequence must stay the same as in ObjectsBefore::of, or equal parameter lists
    // would compare as different.
    QString out;
    ado::Recordset parameters = KavoGenGetRecordSet(
        {QStringLiteral("SELECT ColumnName, ParameterType, Type FROM tblProcedureParameter WHERE ProjectName = ?"
                        " AND [Connection] = ? AND TableName = ? ORDER BY Sequence"),
         {projectName, connectionName, name}});
    for (; !parameters.eof(); parameters.moveNext())
        out += parameterText(parameters);
    parameters.close();
    return out;
}

// The objects of the project now: per connection (folded), each stored name with the name its
// identity gives it (the identity where one is stored, else the name).
QHash<QString, QList<std::pair<QString, QString>>> objectsByConnection(const QString &projectName, const QString &table)
{
    // The table name is put into the SQL text because a table cannot be a bound value; the callers
    // pass only the fixed names tblTable and tblWorkTable.
    QHash<QString, QList<std::pair<QString, QString>>> out;
    ado::Recordset objects = KavoGenGetRecordSet(
        {QStringLiteral("SELECT [Connection], TableName, SpecificName FROM %1 WHERE ProjectName = ? AND TableType <> 'QUERY'")
             .arg(table),
         {projectName}});
    for (; !objects.eof(); objects.moveNext()) {
        const QString name = rowset::text(objects, QStringLiteral("TableName"));
        const QString identity = rowset::text(objects, QStringLiteral("SpecificName"));
        out[repositoryFolded(rowset::text(objects, QStringLiteral("Connection")))].append(
            {name, identity.isEmpty() ? name : identity});
    }
    objects.close();
    return out;
}

// Every name (connection and name, by key) the user's rows use that no object holds.
QList<QStringList> namesWithoutObject(const QString &projectName)
{
    QList<QStringList> out;
    // DISTINCT removes repeats within one table only; this set removes them across tables. The
    // first spelling met is the one returned.
    QSet<QString> seen;
    for (const ObjectReference &reference : userRows) {
        // The search for an object covers every type in tblTable, queries included, so rows
        // written about a stored query are not reported.
        ado::Recordset names = KavoGenGetRecordSet(
            {QStringLiteral("SELECT DISTINCT u.[%1] AS c, u.[%2] AS n FROM %3 u WHERE u.ProjectName = ? AND u.[%2] IS NOT NULL"
                            " AND u.[%2] <> '' AND NOT EXISTS (SELECT 1 FROM tblTable t WHERE t.ProjectName = u.ProjectName"
                            " AND t.[Connection] = u.[%1] AND t.TableName = u.[%2])")
                 .arg(QLatin1String(reference.connection), QLatin1String(reference.name), QLatin1String(reference.table)),
             {projectName}});
        for (; !names.eof(); names.moveNext()) {
            const QString connection = rowset::text(names, QStringLiteral("c"));
            const QString name = rowset::text(names, QStringLiteral("n"));
            const QString key = objectKey(connection, name);
            if (!seen.contains(key)) {
                seen.insert(key);
                out.append({connection, name});
            }
        }
        names.close();
    }
    return out;
}

} // namespace

// Runs once the new objects are in tblTable, as both the names without an object and the
// candidates are read from there. With the default empty `before`, every object counts as new and
// the match by parameters is never tried.
void carryAnnotationsToRenamedObjects(const QString &projectName, const ObjectsBefore &before)
{
    withTrail(QStringLiteral("RenamedObjects.carryAnnotationsToRenamedObjects"), [&] {
        const QHash<QString, QList<std::pair<QString, QString>>> objects = objectsByConnection(projectName, QStringLiteral("tblTable"));
        for (const QStringList &orphan : namesWithoutObject(projectName)) {
            const QString &connection = orphan[0];
            const QString &name = orphan[1];
            if (before.identified.contains(objectKey(connection, name)))
                continue;
            QStringList same;
            // The orphan is compared with the identity, which carries the argument types even
            // where the stored name is plain, but the stored name is collected because the user's
            // rows refer to that one.
            for (const auto &[stored, identity] : objects.value(repositoryFolded(connection)))
                if (!before.names.contains(objectKey(connection, stored)) && isEarlierFormOf(name, identity))
                    same << stored;
            const auto parameters = before.parameters.constFind(objectKey(connection, name));
            // Second attempt, for a routine once stored as plain f that now has namesakes: f is no
            // earlier form of f(integer), so the name without its types and the parameters saved
            // beforehand must agree instead.
            if (same.isEmpty() && parameters != before.parameters.cend()) {
                for (const auto &[stored, identity] : objects.value(repositoryFolded(connection))) {
                    // The parameters are compared last because that test runs a query for each
                    // candidate, and the cheaper tests rule out most others first.
                    const std::optional<RoutineSignature> signature = listedRoutineSignature(GetObjectName(identity));
                    if (signature && !before.names.contains(objectKey(connection, stored))
                        && GetOwnerName(identity) == GetOwnerName(name) && signature->ownName == GetObjectName(name)
                        && parametersOf(projectName, connection, stored) == *parameters)
                        same << stored;
                }
            }
            // With two candidates, such as f(a.mood) and f(b.mood) for an old f(mood), nothing
            // tells which one the user meant, so the rows stay where they are.
            if (same.size() == 1)
                moveAnnotations(projectName, connection, name, same.first());
        }
    });
}

// Needs the staged objects still in tblWorkTable and the old ones in tblTable. It has to come
// before carryAnnotationsToRenamedObjects, which treats a name as orphaned only once its row in
// tblTable is gone.
void clearEarlierFormsOfStagedObjects(const QString &projectName, const QSet<QString> &listedNow)
{
    withTrail(QStringLiteral("RenamedObjects.clearEarlierFormsOfStagedObjects"), [&] {
        const QHash<QString, QList<std::pair<QString, QString>>> staged = objectsByConnection(projectName, QStringLiteral("tblWorkTable"));
        QList<std::pair<QString, QString>> earlier;
        ado::Recordset stored = KavoGenGetRecordSet(
            {QStringLiteral("SELECT [Connection], TableName FROM tblTable WHERE ProjectName = ? AND TableType <> 'QUERY'"
                            " AND (SpecificName IS NULL OR SpecificName = '')"),
             {projectName}});
        for (; !stored.eof(); stored.moveNext()) {
            const QString connection = rowset::text(stored, QStringLiteral("Connection"));
            const QString name = rowset::text(stored, QStringLiteral("TableName"));
            if (listedNow.contains(objectKey(connection, name)))
                continue;
            // Counts the staged objects this name could have become. A staged object with the same
            // folded name is noted apart, since the stored name is then still in use and must not
            // be cleared as an old form.
            qsizetype matches = 0;
            bool stagedItself = false;
            for (const auto &[stagedName, identity] : staged.value(repositoryFolded(connection))) {
                if (repositoryFolded(stagedName) == repositoryFolded(name))
                    stagedItself = true;
                else if (isEarlierFormOf(name, identity))
                    ++matches;
            }
            if (!stagedItself && matches == 1)
                earlier.append({connection, name});
        }
        stored.close();
        // Clearing waits until the recordset is closed, so that rows are not removed from tblTable
        // while it is being read.
        for (const auto &[connection, name] : earlier)
            KavoExtClearProjectFromMainTables(projectName, false, false, false, connection, name);
    });
}

QList<QStringList> annotationsWithoutObject(const QString &projectName)
{
    return withTrail(QStringLiteral("RenamedObjects.annotationsWithoutObject"), [&] {
        QList<QStringList> out = namesWithoutObject(projectName);
        // Sorting by the folded key orders by connection first and then by name, because the zero
        // character between them sorts before any other.
        std::sort(out.begin(), out.end(), [](const QStringList &a, const QStringList &b) {
            return objectKey(a[0], a[1]) < objectKey(b[0], b[1]);
        });
        return out;
    });
}
