// The objects one connection of a project holds in the repository before an extraction replaces
// them: the name each is stored under and, for a routine the database tells apart from its
// namesakes by its argument types, that identity. An extraction finds each routine it reads
// under the name the repository holds it by, so that what the user wrote about it stays with it.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

class StoredObjects
{
public:
    StoredObjects() = default;
    StoredObjects(const QString &projectName, const QString &connectionName);

    // The stored name of the routine the database identifies by `identity` (its owner-qualified
    // name followed by its argument types) and lists as `listedName`: the object stored with that
    // identity; else, of the objects stored without one, the one stored under the identity itself
    // (as an overload is listed) or under the listed name. Empty when no stored object is it.
    QString nameOf(const QString &identity, const QString &listedName) const;
    // The identity stored with the object of that name; empty when none was.
    QString identityOf(const QString &storedName) const;
    // Whether an object of another identity holds the name.
    bool heldByAnother(const QString &name, const QString &identity) const;

private:
    struct Object
    {
        QString name;
        QString identity;
    };
    QList<Object> m_objects;
    QHash<QString, qsizetype> m_byIdentity;
    QHash<QString, qsizetype> m_byName; // the name as the repository compares it
};

// A name as the repository compares it: its text columns fold ASCII letters only.
QString repositoryFolded(const QString &name);
