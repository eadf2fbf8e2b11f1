// The name an object's generated files and classes are named after.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// Objects of one name under two owners (a.t and b.t in two schemas) would write the same files
// and classes: an object is named after its owner and name ("a_t") when another selected object
// of the project has its name (in any case) under another owner, and after its name alone
// otherwise, as always. A name (or owner) outside ASCII is named after its spelled form
// ("商品" gives "_u5546_u54C1"), whatever else the project holds, so that its files keep their
// names from run to run; an ASCII name keeps its form, unless it would meet another's
// (DistinctCodeNames: "Order Items" beside "OrderItems" gives "Order_u0020Items").
// storedName is the name as the repository stores it.
QString DistinctObjectName(const QString &projectName, const QString &storedName);

// The form an owner takes in a name joined with it: spelled when it holds a character outside ASCII.
QString OwnerCodeName(const QString &owner);
// Whether fileName, the name DistinctObjectName gave the stored name, is joined with its owner.
bool NamedWithOwner(const QString &fileName, const QString &storedName);

// The same rule over a set of selected objects read once, for naming many objects of a project.
class DistinctObjectNames
{
public:
    // Every selected object of the project.
    static DistinctObjectNames ofProject(const QString &projectName);
    explicit DistinctObjectNames(const QStringList &selectedStoredNames);
    QString of(const QString &storedName) const;

private:
    DistinctObjectNames() = default;
    // Takes one selected object's name; settle() then makes the list that of() reads.
    void add(const QString &storedName, QHash<QString, quint32> &ownerNumbers);
    void settle();
    // Marks the names whose compressed forms another name shares (DistinctCodeNames).
    void markSpelled();

    // A selected name (case-folded) and its owners: the first one's (case-folded, by its number
    // in m_owners), or several. The names lie one after another in m_names, so that the list of
    // a project of many thousand objects costs a few bytes an object beside their text.
    struct Entry
    {
        quint32 start = 0;
        quint32 length : 31 = 0;
        quint32 spelled : 1 = 0; // named after its spelled name; beside the length, it costs no room
        quint32 owner = 0;
    };
    const Entry *find(const QString &foldedName) const;
    static constexpr quint32 kSeveral = 0xFFFFFFFFu;
    QStringView nameOf(const Entry &entry) const { return QStringView(m_names).mid(entry.start, entry.length); }

    QString m_names;
    std::vector<Entry> m_entries; // by name, each name once
    QStringList m_owners;         // case-folded, each once
};
