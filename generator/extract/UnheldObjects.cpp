// Finding the staged objects whose members clash under the repository's keys, and removing them.
#include "generator/extract/UnheldObjects.h"

#include "generator/core/RepositorySchema.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/RowsetValues.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QSet>

namespace {

// A staging table whose rows belong to an object and carry a member name the repository's key
// holds unique within it, with the words that name its members.
struct MemberTable
{
    // The table searched for clashing rows.
    const char *staging;
    // The table whose key in RepositorySchema decides which staged rows clash.
    const char *main;
    // The plural noun used in the message to the user.
    const char *members;
};

// The order matters for the message: an object is reported for the first table in which it
// clashes.
const MemberTable memberTables[] = {
    {"tblWorkColumn", "tblColumn", "columns"},
    {"tblWorkIndex", "tblIndex", "indexes"},
    {"tblWorkIndexColumn", "tblIndexColumn", "indexes"},
    {"tblWorkKey", "tblKey", "keys"},
    {"tblWorkKeyColumn", "tblKeyColumn", "keys"},
    {"tblWorkProcedureParameter", "tblProcedureParameter", "parameters"},
};

// Has to cover the staging tables of memberTables and the object's own row in tblWorkTable, or an
// object left out would leave part of itself behind for the merge.
const char *const objectTables[] = {"tblWorkTable",  "tblWorkColumn", "tblWorkIndex", "tblWorkIndexColumn",
                                    "tblWorkKey",    "tblWorkKeyColumn", "tblWorkProcedureParameter"};

// Joins names for a sentence: A, B and a become 'A', 'B' and 'a'. The list must not be empty,
// because the last name is taken off it; leftOutText calls this with two or more.
QString quotedNames(QStringList names)
{
    for (QString &name : names)
        name = QLatin1Char('\'') + name + QLatin1Char('\'');
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString leftOutText(const QString &object, const QString &members, const QStringList &names)
{
    // The comparison is exact, which separates the two messages: "A" and "a" stay two names that
    // differ in case, while "A" and "A" shrink to one name listed twice.
    QStringList distinct;
    for (const QString &name : names)
        if (!distinct.contains(name))
            distinct << name;
    // The query sets no order for the names it joins, so sorting keeps the message the same from
    // run to run.
    distinct.sort(Qt::CaseSensitive);
    if (distinct.size() == 1)
        return QStringLiteral("'") + object + QStringLiteral("' was not extracted: the database lists two of its ")
               + members + QStringLiteral(" under the name '") + distinct.first() + QStringLiteral("'.");
    return QStringLiteral("'") + object + QStringLiteral("' was not extracted: its ") + members + QLatin1Char(' ')
           + quotedNames(distinct)
           + QStringLiteral(" differ only in case, and the repository does not tell such names apart.");
}

} // namespace

// Works in two passes: it first searches each member table for groups of rows that share a key and
// notes their objects, then deletes those objects from the staging tables.
QList<QStringList> leaveOutObjectsWithClashingMembers(const QString &projectName)
{
    return withTrail(QStringLiteral("UnheldObjects.leaveOutObjectsWithClashingMembers"), [&] {
        QList<QStringList> leftOut;
        QSet<QString> found; // connection and object
        for (const MemberTable &table : memberTables) {
            const RepositorySchema::Table *main = RepositorySchema::table(QLatin1String(table.main));
            // The fourth key column is taken as the member's name below, so a table with a shorter
            // key, or one the schema does not know, cannot be checked and is passed over.
            if (!main || main->key.size() < 4)
                continue;
            // The groups the main table's unique key would refuse: its columns compare as the
            // staging table's do, without regard to case.
            QStringList key;
            for (const QString &column : main->key)
                key << QLatin1Char('[') + column + QLatin1Char(']');
            const QString member = key.at(3);
            // Each row returned is one clash: columns "A" and "a" of a table fall into one group
            // with a count of 2. A tab joins the names because a name may well contain a comma.
            ado::Recordset clashes = KavoGenGetRecordSet(
                {QStringLiteral("SELECT [Connection], TableName, group_concat(%1, char(9)) AS Names FROM %2"
                                " WHERE ProjectName = ? GROUP BY %3 HAVING count(*) > 1")
                     .arg(member, QLatin1String(table.staging), key.join(QStringLiteral(", "))),
                 {projectName}});
            for (; !clashes.eof(); clashes.moveNext()) {
                const QString connectionName = rowset::text(clashes, QStringLiteral("Connection"));
                const QString object = rowset::text(clashes, QStringLiteral("TableName"));
                // The null character keeps the two parts apart, so that "ab" with "c" and "a" with
                // "bc" do not give the same id.
                const QString id = connectionName + QChar(0) + object;
                // An object can clash in several groups and tables, but gets one entry with the
                // first reason found.
                if (found.contains(id))
                    continue;
                found.insert(id);
                const QStringList names = rowset::text(clashes, QStringLiteral("Names")).split(QLatin1Char('\t'));
                leftOut << QStringList{connectionName, object, leftOutText(object, QLatin1String(table.members), names)};
            }
            clashes.close();
        }
        // Deleting waits until the searches are done and their recordsets closed. Positions 0 and
        // 1 of an entry are the connection and the object name.
        for (const QStringList &object : leftOut)
            for (const char *staging : objectTables)
                KavoGenExecuteSQL({QStringLiteral("DELETE FROM %1 WHERE ProjectName = ? AND [Connection] = ?"
                                                  " AND TableName = ?")
                                       .arg(QLatin1String(staging)),
                                   {projectName, object[0], object[1]}});
        return leftOut;
    });
}
