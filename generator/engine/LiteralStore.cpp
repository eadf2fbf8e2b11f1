// The literal-text store and its placeholders.
#include "generator/engine/LiteralStore.h"

#include "platform/com/ComError.h"

namespace {
constexpr int numberDigits = 5;
} // namespace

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
    // A text without placeholders stays as it is, without a copy.
    if (!text.contains(prefix))
        return text;
    QString out;
    out.reserve(text.size() * 2);
    const qsizetype tagLength = prefix.size() + numberDigits + suffix.size();
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(prefix, from);
        if (at < 0)
            break;
        int number = 0;
        bool isTag = at + tagLength <= text.size();
        for (int i = 0; isTag && i < numberDigits; ++i) {
            const QChar c = text.at(at + prefix.size() + i);
            isTag = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            number = number * 10 + (c.unicode() - '0');
        }
        isTag = isTag && QStringView(text).mid(at + prefix.size() + numberDigits, suffix.size()) == suffix
                && number >= 1 && number <= count();
        if (!isTag) {
            out += QStringView(text).mid(from, at + prefix.size() - from);
            from = at + prefix.size();
            continue;
        }
        out += QStringView(text).mid(from, at - from);
        out += m_entries.at(number - 1);
        from = at + tagLength;
    }
    out += QStringView(text).mid(from);
    return out;
}
