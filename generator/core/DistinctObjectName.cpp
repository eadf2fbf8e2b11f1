// Output names of objects that share their name with an object of another owner.
#include "generator/core/DistinctObjectName.h"

#include "generator/core/DistinctCodeNames.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"

#include <QHash>

#include <algorithm>
#include <functional>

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

// The rows of statement one at a time, none kept: a project selects many thousand objects.
void forEachSelectedStoredName(const RepositoryStatement &statement, const std::function<void(const QString &)> &visit)
{
    ado::Recordset rows = RepositorySession::open(gInternalConnectionString, statement.sql, statement.boundValues(),
                                                  ado::adOpenForwardOnly, ado::adLockReadOnly);
    for (; !rows.eof(); rows.moveNext())
        visit(rows.field(QStringLiteral("TableName")).toString());
}

RepositoryStatement projectSelection(const QString &projectName)
{
    return {QStringLiteral("SELECT TableName FROM tblSelectedTable WHERE ProjectName = ?"), {projectName}};
}

} // namespace

QString OwnerCodeName(const QString &owner)
{
    return HasNonAsciiCharacters(owner) ? SpelledCodeName(owner) : owner;
}

bool NamedWithOwner(const QString &fileName, const QString &storedName)
{
    const QString owner = GetOwnerName(storedName);
    if (owner.isEmpty())
        return false;
    const QString object = GetObjectName(storedName);
    const QString start = OwnerCodeName(owner) + QLatin1Char('_');
    return fileName == start + object || fileName == start + SpelledCodeName(object);
}

QString DistinctObjectName(const QString &projectName, const QString &storedName)
{
    // A name whose code name depends on others' is told apart among all selected objects.
    if (CodeNameDependsOnOthers(GetObjectName(storedName)))
        return DistinctObjectNames::ofProject(projectName).of(storedName);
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
    DistinctObjectNames names;
    QHash<QString, quint32> ownerNumbers;
    forEachSelectedStoredName(projectSelection(projectName),
                              [&](const QString &name) { names.add(name, ownerNumbers); });
    names.settle();
    return names;
}

DistinctObjectNames::DistinctObjectNames(const QStringList &selectedStoredNames)
{
    QHash<QString, quint32> ownerNumbers;
    m_entries.reserve(size_t(selectedStoredNames.size()));
    for (const QString &name : selectedStoredNames)
        add(name, ownerNumbers);
    settle();
}

void DistinctObjectNames::add(const QString &storedName, QHash<QString, quint32> &ownerNumbers)
{
    // The owners' names repeat (most objects share a few owners): each is kept once.
    const QString owner = GetOwnerName(storedName).toCaseFolded();
    auto number = ownerNumbers.constFind(owner);
    if (number == ownerNumbers.cend()) {
        number = ownerNumbers.insert(owner, quint32(m_owners.size()));
        m_owners << owner;
    }
    const QString object = GetObjectName(storedName).toCaseFolded();
    m_entries.push_back({quint32(m_names.size()), quint32(object.size()), 0, *number});
    m_names += object;
}

void DistinctObjectNames::settle()
{
    const auto byName = [this](const Entry &a, const Entry &b) { return nameOf(a).compare(nameOf(b)) < 0; };
    std::stable_sort(m_entries.begin(), m_entries.end(), byName);
    // One entry a name: its first owner, or several where the owners differ.
    std::vector<Entry> merged;
    for (const Entry &entry : m_entries) {
        if (!merged.empty() && nameOf(merged.back()) == nameOf(entry)) {
            if (merged.back().owner != entry.owner)
                merged.back().owner = kSeveral;
            continue;
        }
        merged.push_back(entry);
    }
    merged.shrink_to_fit();
    m_entries = std::move(merged);
    m_names.squeeze();
    markSpelled();
}

void DistinctObjectNames::markSpelled()
{
    // A name outside ASCII is always spelled; an ASCII name only where its code name would meet
    // another's (SpelledAmongAlike), which the keys sorted side by side show.
    std::vector<std::pair<QString, quint32>> keys;
    for (quint32 i = 0; i < m_entries.size(); ++i) {
        const QString name = nameOf(m_entries[i]).toString();
        m_entries[i].spelled = HasNonAsciiCharacters(name);
        keys.emplace_back(CodeNameClashKey(name), i);
    }
    std::sort(keys.begin(), keys.end());
    for (size_t start = 0; start < keys.size();) {
        size_t end = start + 1;
        while (end < keys.size() && keys[end].first == keys[start].first)
            ++end;
        if (end - start > 1) {
            QStringList alike;
            for (size_t i = start; i < end; ++i)
                alike << nameOf(m_entries[keys[i].second]).toString();
            const std::vector<bool> spelled = SpelledAmongAlike(alike);
            for (size_t i = start; i < end; ++i)
                m_entries[keys[i].second].spelled = spelled[i - start];
        }
        start = end;
    }
}

const DistinctObjectNames::Entry *DistinctObjectNames::find(const QString &foldedName) const
{
    const auto found = std::lower_bound(m_entries.begin(), m_entries.end(), foldedName,
                                        [this](const Entry &entry, const QString &name) { return nameOf(entry).compare(name) < 0; });
    return found != m_entries.end() && nameOf(*found) == foldedName ? &*found : nullptr;
}

QString DistinctObjectNames::of(const QString &storedName) const
{
    const QString object = GetObjectName(storedName);
    const QString owner = GetOwnerName(storedName);
    const Entry *entry = find(object.toCaseFolded());
    const bool spelled = entry ? bool(entry->spelled) : HasNonAsciiCharacters(object);
    const QString named = spelled ? SpelledCodeName(object) : object;
    if (owner.isEmpty() || !entry)
        return named;
    const bool another = entry->owner == kSeveral || m_owners[qsizetype(entry->owner)] != owner.toCaseFolded();
    return another ? OwnerCodeName(owner) + QLatin1Char('_') + named : named;
}
