// The names generated code gives a set of names (the columns of one object, or the objects of
// a project): a name is spelled by its code points where its compressed form would lose it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Whether the name holds a character outside ASCII, each of which its compressed form
// (CompressedName) makes "_": names of a non-Latin script of one length compress alike.
bool HasNonAsciiCharacters(const QString &name);

// The name with every character its compressed form would drop or replace spelled by its code
// point: "_u" and at least four hexadecimal digits in capitals ("名前" gives "_u540D_u524D",
// "Größe" gives "Gr_u00F6_u00DFe"). ASCII letters and digits stay; "_" stays in a name outside
// ASCII, and is spelled too ("_u005F") in an ASCII name, so that the spelled form of an ASCII
// name never equals that of a name outside ASCII. A procedure parameter's leading "@" goes, as
// it goes from the compressed form. The result is its own compressed form.
QString SpelledCodeName(const QString &name);

// Whether a name's code name can depend on the other names of its set. A name outside ASCII is
// always spelled, and an ASCII name whose compressed form is itself keeps it, both whatever else
// the set holds; only an ASCII name the compressed form changes ("a-b", "Order ID"), or one that
// reads like a spelled form ("_u540D"), is spelled where it would meet another.
bool CodeNameDependsOnOthers(const QString &name);

// The key on which two names' first code names (spelled outside ASCII, the name otherwise)
// meet: their compressed forms, compared without case as the generated languages compare.
QString CodeNameClashKey(const QString &name);

// Of different names that share a clash key, which are spelled (in their order): every name
// outside ASCII; the ASCII names whose compressed form changes them ("a-b" beside "a_b"); and
// the ASCII names that read as the spelled form of a name outside ASCII of the group. An ASCII
// name that needs no change keeps its form beside ASCII names.
std::vector<bool> SpelledAmongAlike(const QStringList &alike);

// The code names of a set of names: every name outside ASCII spelled, the ASCII names as they
// are, except where two of them still meet (SpelledAmongAlike).
class DistinctCodeNames
{
public:
    DistinctCodeNames() = default;
    explicit DistinctCodeNames(const QStringList &names);

    // The name the identifier forms of generated code are made of: the name itself or its
    // spelled form. A name outside the set is taken as if it were alone.
    QString of(const QString &name) const;
    // Two names of the set whose code names still compress alike ("Name" and "NAME"), in the
    // set's order, or none.
    std::optional<std::pair<QString, QString>> clash() const { return m_clash; }

private:
    QHash<QString, bool> m_spelled; // the ASCII names that are spelled
    std::optional<std::pair<QString, QString>> m_clash;
};
