// Output names of objects that share their name with an object of another owner.
#include "generator/core/DistinctObjectName.h"

#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"

namespace {

// The text for a LIKE pattern that matches it literally, "\" being the escape character.
QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QStringList selectedStoredNames(const RepositoryStatement &statement)
{
    QStringList names;
    for (ado::Recordset rows = KavoGenGetRecordSet(statement); !rows.eof(); rows.moveNext())
        names << rows.field(QStringLiteral("TableName")).toString();
    return names;
}

RepositoryStatement projectSelection(const QString &projectName)
{
    return {QStringLiteral("SELECT TableName FROM tblSelectedTable WHERE ProjectName = ?"), {projectName}};
}

} // namespace

QString DistinctObjectName(const QString &projectName, const QString &storedName)
{
    // The candidates are the selected objects whose stored name ends in this object's name;
    // the split decides which of them have this name under another owner.
    const QString part = QualifiedObjectName(QString(), GetObjectName(storedName));
    return DistinctObjectNames(
               selectedStoredNames(
                   projectSelection(projectName)
                   + RepositoryStatement{QStringLiteral(" AND (TableName = ? OR TableName LIKE ? ESCAPE '\\')"),
                                         {part, QStringLiteral("%.") + likeLiteral(part)}}))
        .of(storedName);
}

DistinctObjectNames DistinctObjectNames::ofProject(const QString &projectName)
{
    return DistinctObjectNames(selectedStoredNames(projectSelection(projectName)));
}

DistinctObjectNames::DistinctObjectNames(const QStringList &selectedStoredNames)
{
    // The owners' names repeat (most objects share a few owners): each is kept once.
    QSet<QString> ownerNames;
    for (const QString &name : selectedStoredNames) {
        QString owner = GetOwnerName(name).toCaseFolded();
        owner = *ownerNames.insert(owner);
        const QString object = GetObjectName(name).toCaseFolded();
        const auto found = m_ownersByObject.find(object);
        if (found == m_ownersByObject.end())
            m_ownersByObject.insert(object, {owner, false});
        else if (found->first != owner)
            found->several = true;
    }
}

QString DistinctObjectNames::of(const QString &storedName) const
{
    const QString object = GetObjectName(storedName);
    const QString owner = GetOwnerName(storedName);
    if (owner.isEmpty())
        return object;
    const auto owners = m_ownersByObject.constFind(object.toCaseFolded());
    const bool another = owners != m_ownersByObject.cend()
                         && (owners->several || owners->first != owner.toCaseFolded());
    return another ? owner + QLatin1Char('_') + object : object;
}
