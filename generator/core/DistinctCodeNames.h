// The names generated code gives a set of names (the columns of one object, or the objects of
// a project) where their compressed forms would give two of them the same identifier.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Whether the name holds a character outside ASCII, each of which its compressed form
// (CompressedName) makes "_": names of a non-Latin script of one length compress alike.
bool HasNonAsciiCharacters(const QString &name);

// The name with every character its compressed form would drop or replace spelled by its code
// point: "_u" and at least four hexadecimal digits in capitals ("名前" gives "_u540D_u524D",
// "Order ID" gives "Order_u0020ID"). ASCII letters, digits and "_" stay; a procedure
// parameter's leading "@" goes, as it goes from the compressed form. The result is its own
// compressed form, the same from run to run.
QString SpelledCodeName(const QString &name);

// Which names of a set are spelled. Where the compressed forms of two different names are the
// same (without regard to case, as the generated languages compare), each of them that holds a
// character outside ASCII is spelled; every other name stays as it is, so names whose compressed
// forms were distinct already keep them, and ASCII names that compress alike ("Order ID" and
// "OrderId") still do.
class DistinctCodeNames
{
public:
    DistinctCodeNames() = default;
    explicit DistinctCodeNames(const QStringList &names);

    // The name the identifier forms of generated code are made of: the name itself or its
    // spelled form. A name outside the set is taken as it is.
    QString of(const QString &name) const;
    // Two names of the set whose code names still compress alike ("Name" and "NAME"), in the
    // set's order, or none.
    std::optional<std::pair<QString, QString>> clash() const { return m_clash; }

private:
    QHash<QString, bool> m_spelled; // the names that are spelled
    std::optional<std::pair<QString, QString>> m_clash;
};
