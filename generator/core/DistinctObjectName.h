// The name an object's generated files and classes are named after.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// Objects of one name under two owners (a.t and b.t in two schemas) would write the same files
// and classes: an object is named after its owner and name ("a_t") when another selected object
// of the project has its name (in any case) under another owner, and after its name alone
// otherwise, as always. storedName is the name as the repository stores it.
QString DistinctObjectName(const QString &projectName, const QString &storedName);

// The same rule over a set of selected objects read once, for naming many objects of a project.
class DistinctObjectNames
{
public:
    // Every selected object of the project.
    static DistinctObjectNames ofProject(const QString &projectName);
    explicit DistinctObjectNames(const QStringList &selectedStoredNames);
    QString of(const QString &storedName) const;

private:
    // The owners a selected name (case-folded) has: the first one's name (case-folded), and
    // whether there are others. A set per name would cost a table's worth of memory each.
    struct Owners
    {
        QString first;
        bool several = false;
    };
    QHash<QString, Owners> m_ownersByObject;
};
