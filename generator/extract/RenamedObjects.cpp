// Finding the objects whose stored names changed, and moving the user's rows to their new names.
#include "generator/extract/RenamedObjects.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/RoutineSignature.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/modKavoExtGeneral.h"

#include <QHash>
#include <QList>
#include <QSet>

namespace {

// One place where a table of the user's rows names an object: its connection and name columns.
struct ObjectReference
{
    const char *table;
    const char *connection;
    const char *name;
};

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

QString folded(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// A type of a listed routine name by its own name: the last part outside quotes, unquoted, an
// array type's own name "_element" read as "element[]".
QString typeIdentity(const QString &type)
{
    QString arrays;
    QString base = type;
    while (base.endsWith(QLatin1String("[]"))) {
        base.chop(2);
        arrays += QLatin1String("[]");
    }
    bool quoted = false;
    qsizetype dot = -1;
    for (qsizetype i = 0; i < base.size(); ++i) {
        if (base[i] == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && base[i] == QLatin1Char('.'))
            dot = i;
    }
    QString own = base.mid(dot + 1);
    if (own.size() >= 2 && own.startsWith(QLatin1Char('"')) && own.endsWith(QLatin1Char('"')))
        own = own.mid(1, own.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    else if (arrays.isEmpty() && own.size() > 1 && own.startsWith(QLatin1Char('_')))
        return own.mid(1) + QLatin1String("[]");
    return own + arrays;
}

QString referenceKey(const QString &connection, const QString &name)
{
    return folded(connection) + QChar(0) + folded(name);
}

} // namespace

QString objectIdentity(const QString &storedName)
{
    const QString owner = GetOwnerName(storedName);
    const QString object = GetObjectName(storedName);
    QString identity = owner + QChar(0);
    if (const std::optional<RoutineSignature> signature = listedRoutineSignature(object)) {
        QStringList types;
        for (const QString &type : signature->argumentTypes)
            types << typeIdentity(type);
        identity += signature->ownName + QChar(0) + types.join(QLatin1Char(','));
    } else {
        identity += object;
    }
    return folded(identity);
}

void carryAnnotationsToRenamedObjects(const QString &projectName)
{
    withTrail(QStringLiteral("RenamedObjects.carryAnnotationsToRenamedObjects"), [&] {
        // The objects of each connection by identity, and the names they hold.
        QHash<QString, QStringList> objectsByIdentity;
        QSet<QString> heldNames;
        ado::Recordset objects = KavoGenGetRecordSet(
            {QStringLiteral("SELECT [Connection], TableName FROM tblTable WHERE ProjectName = ?"), {projectName}});
        for (; !objects.eof(); objects.moveNext()) {
            const QString connection = rowset::text(objects, QStringLiteral("Connection"));
            const QString name = rowset::text(objects, QStringLiteral("TableName"));
            heldNames.insert(referenceKey(connection, name));
            objectsByIdentity[folded(connection) + QChar(0) + objectIdentity(name)] << name;
        }
        objects.close();

        // Each name the user's rows use that no object holds, with the one object it now names.
        struct Move
        {
            QString connection, from, to;
        };
        QList<Move> moves;
        QSet<QString> seen;
        for (const ObjectReference &reference : userRows) {
            ado::Recordset names = KavoGenGetRecordSet(
                {QStringLiteral("SELECT DISTINCT [%1] AS c, [%2] AS n FROM %3 WHERE ProjectName = ? AND [%2] IS NOT NULL")
                     .arg(QLatin1String(reference.connection), QLatin1String(reference.name),
                          QLatin1String(reference.table)),
                 {projectName}});
            for (; !names.eof(); names.moveNext()) {
                const QString connection = rowset::text(names, QStringLiteral("c"));
                const QString name = rowset::text(names, QStringLiteral("n"));
                const QString key = referenceKey(connection, name);
                if (name.isEmpty() || heldNames.contains(key) || seen.contains(key))
                    continue;
                seen.insert(key);
                const QStringList same = objectsByIdentity.value(folded(connection) + QChar(0) + objectIdentity(name));
                if (same.size() == 1)
                    moves.append({connection, name, same.first()});
            }
            names.close();
        }

        for (const Move &move : moves) {
            for (const ObjectReference &reference : userRows) {
                const QString table = QLatin1String(reference.table);
                const QString connectionColumn = QLatin1String(reference.connection);
                const QString nameColumn = QLatin1String(reference.name);
                const QString oldRows = QStringLiteral(" WHERE ProjectName = ? AND [%1] = ? AND [%2] = ?")
                                            .arg(connectionColumn, nameColumn);
                // Where the name identifies a row, a row the object's own name already has (the
                // same key but for the name) is the one kept.
                const RepositorySchema::Table *definition = RepositorySchema::table(table);
                if (definition && definition->key.contains(nameColumn)) {
                    QStringList sameRow;
                    for (const QString &column : definition->key)
                        if (column != nameColumn)
                            sameRow << QStringLiteral("k.[%1] = %2.[%1]").arg(column, table);
                    KavoGenExecuteSQL({QStringLiteral("DELETE FROM ") + table + oldRows
                                           + QStringLiteral(" AND EXISTS (SELECT 1 FROM %1 k WHERE k.[%2] = ? AND ")
                                                 .arg(table, nameColumn)
                                           + sameRow.join(QStringLiteral(" AND ")) + QLatin1Char(')'),
                                       {projectName, move.connection, move.from, move.to}});
                }
                KavoGenExecuteSQL({QStringLiteral("UPDATE %1 SET [%2] = ?").arg(table, nameColumn) + oldRows,
                                   {move.to, projectName, move.connection, move.from}});
            }
        }
    });
}

void clearEarlierFormsOfStagedObjects(const QString &projectName)
{
    withTrail(QStringLiteral("RenamedObjects.clearEarlierFormsOfStagedObjects"), [&] {
        QHash<QString, QString> staged; // identity within its connection, and the staged name
        ado::Recordset work = KavoGenGetRecordSet(
            {QStringLiteral("SELECT [Connection], TableName FROM tblWorkTable WHERE ProjectName = ?"), {projectName}});
        for (; !work.eof(); work.moveNext()) {
            const QString connection = rowset::text(work, QStringLiteral("Connection"));
            const QString name = rowset::text(work, QStringLiteral("TableName"));
            staged.insert(folded(connection) + QChar(0) + objectIdentity(name), folded(name));
        }
        work.close();
        QList<std::pair<QString, QString>> earlier;
        ado::Recordset stored = KavoGenGetRecordSet(
            {QStringLiteral("SELECT [Connection], TableName FROM tblTable WHERE ProjectName = ? AND TableType <> 'QUERY'"),
             {projectName}});
        for (; !stored.eof(); stored.moveNext()) {
            const QString connection = rowset::text(stored, QStringLiteral("Connection"));
            const QString name = rowset::text(stored, QStringLiteral("TableName"));
            const auto same = staged.constFind(folded(connection) + QChar(0) + objectIdentity(name));
            if (same != staged.cend() && *same != folded(name))
                earlier.append({connection, name});
        }
        stored.close();
        for (const auto &[connection, name] : earlier)
            KavoExtClearProjectFromMainTables(projectName, false, false, false, connection, name);
    });
}
