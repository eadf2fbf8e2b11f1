// The literal-text store of a compiled template: every run of literal template text is held
// here, out of the stylesheet, and stands in the stylesheet as a short numbered placeholder.
#pragma once

#include <QString>
#include <QStringList>

class LiteralStore
{
public:
    // A template holds at most this many literal runs.
    static constexpr int Capacity = 1000;
    static constexpr int numberDigits = 5;

    // "{$TempTag", the entry number in five digits and "}": the placeholder of an entry.
    static inline const QString tempTagPrefix = QStringLiteral("{$TempTag");
    static inline const QString tempTagSuffix = QStringLiteral("}");
    static QString MakeTempTag(int entry);
    // The placeholder of an entry written as prefix, its five-digit number and suffix.
    static QString placeholder(int entry, const QString &prefix, const QString &suffix);

    void clear();
    // Stores run as the next entry and returns its number; beyond Capacity it raises the
    // subscript-out-of-range error.
    int add(const QString &run);
    int count() const { return static_cast<int>(m_entries.size()); }
    // Entry 1 .. count(); empty text outside that range.
    QString entry(int number) const;

    // Puts every entry back in place of its placeholder, in one pass. A placeholder is
    // prefix, the five-digit entry number and suffix; text that restoring brings in is
    // never scanned again, so placeholders inside entries stay as they are.
    // LiteralRestoreFilter does the same as a stream.
    QString restore(const QString &text, const QString &prefix, const QString &suffix) const;
    // The entry number of a placeholder written as prefix, number and suffix, or 0 when tag is
    // no placeholder of an entry.
    int placeholderNumber(QStringView tag, const QString &prefix, const QString &suffix) const;
    // Entry 1 .. count() as it is stored.
    const QString &entryText(int number) const { return m_entries.at(number - 1); }

private:
    QStringList m_entries;
};
