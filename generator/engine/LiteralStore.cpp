// The literal-text store and its placeholders.
#include "generator/engine/LiteralStore.h"

#include "generator/engine/LiteralRestoreFilter.h"
#include "platform/com/ComError.h"


// Keeps text runs in a list and converts between one-based entry numbers and fixed-width
// placeholders. add() hands out the number, placeholder() writes it and placeholderNumber() reads
// it back while restore() filters a text, so both sides must use the same prefix, suffix and digit
// count.
QString LiteralStore::MakeTempTag(int entry)
{
    return placeholder(entry, tempTagPrefix, tempTagSuffix);
}

QString LiteralStore::placeholder(int entry, const QString &prefix, const QString &suffix)
{
    return prefix + QStringLiteral("%1").arg(entry, numberDigits, 10, QLatin1Char('0')) + suffix;
}

void LiteralStore::clear()
{
    // Numbering starts again at 1, so placeholders made earlier no longer match their entries.
    m_entries.clear();
}

int LiteralStore::add(const QString &run)
{
    if (m_entries.size() >= Capacity)
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    m_entries.append(run);
    return count();
}

QString LiteralStore::entry(int number) const
{
    return number >= 1 && number <= count() ? m_entries.at(number - 1) : QString();
}

QString LiteralStore::restore(const QString &text, const QString &prefix, const QString &suffix) const
{
    return filterWholeText<LiteralRestoreFilter>(text, *this, prefix, suffix);
}

int LiteralStore::placeholderNumber(QStringView tag, const QString &prefix, const QString &suffix) const
{
    if (tag.size() != prefix.size() + numberDigits + suffix.size() || !tag.startsWith(prefix) || !tag.endsWith(suffix))
        return 0;
    int number = 0;
    for (const QChar c : tag.sliced(prefix.size(), numberDigits)) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        // For 00042 the value runs 0, 0, 0, 4, 42; five digits cannot overflow an int.
        number = number * 10 + (c.unicode() - '0');
    }
    return number >= 1 && number <= count() ? number : 0;
}
