// Finding a routine the database lists among the objects the repository holds.
#include "generator/extract/StoredObjects.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/RowsetValues.h"
#include "platform/ado/Recordset.h"

// Reads the objects of one connection into a list once and answers later lookups from two hashes
// that hold positions in that list, one by exact identity and one by folded name. Lookups do not
// go back to the repository, so they show what it held at construction. A default-constructed
// instance holds nothing and answers with empty text or false.
QString repositoryFolded(const QString &name)
{
    QString out = name;
    for (QChar &c : out)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

StoredObjects::StoredObjects(const QString &projectName, const QString &connectionName)
{
    ado::Recordset objects = KavoGenGetRecordSet(
        {QStringLiteral("SELECT TableName, SpecificName FROM tblTable WHERE ProjectName = ? AND [Connection] = ?"
                        " AND TableType <> 'QUERY'"),
         {projectName, connectionName}});
    for (; !objects.eof(); objects.moveNext()) {
        const Object object{rowset::text(objects, QStringLiteral("TableName")),
                            rowset::text(objects, QStringLiteral("SpecificName"))};
        // The size before the append is the position the object is about to take, so the append
        // has to come last. Of two names that fold alike, the later row replaces the earlier one
        // in the hash.
        m_byName.insert(repositoryFolded(object.name), m_objects.size());
        if (!object.identity.isEmpty())
            m_byIdentity.insert(object.identity, m_objects.size());
        m_objects.append(object);
    }
    objects.close();
}

QString StoredObjects::nameOf(const QString &identity, const QString &listedName) const
{
    // A matching identity decides at once, even if the database now lists the routine under
    // another name.
    if (const auto found = m_byIdentity.constFind(identity); found != m_byIdentity.cend())
        return m_objects[*found].name;
    // Identities are compared exactly, as the database compares its names; an object stored under
    // the identity's own text was stored as this overload.
    for (const QString &name : {identity, listedName}) {
        const auto found = m_byName.constFind(repositoryFolded(name));
        if (found == m_byName.cend())
            continue;
        const Object &object = m_objects[*found];
        // The hash ignores ASCII case, so the identity needs this second, exact test. With
        // identity "dbo.f(int)" and listed name "dbo.f", an object stored as "dbo.F(INT)" is
        // refused, but one stored as "dbo.F" is accepted and returned in its stored spelling.
        if (object.identity.isEmpty() && (name == listedName || object.name == identity))
            return object.name;
    }
    return QString();
}

QString StoredObjects::identityOf(const QString &storedName) const
{
    const auto found = m_byName.constFind(repositoryFolded(storedName));
    return found == m_byName.cend() ? QString() : m_objects[*found].identity;
}

bool StoredObjects::heldByAnother(const QString &name, const QString &identity) const
{
    const auto found = m_byName.constFind(repositoryFolded(name));
    // An object stored without an identity does not count as another, since nameOf may still match
    // it to this routine.
    return found != m_byName.cend() && !m_objects[*found].identity.isEmpty() && m_objects[*found].identity != identity;
}
