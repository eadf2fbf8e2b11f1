// Ordered property bag of a control's host.
#include "platform/com/PropertyBag.h"

#include <algorithm>

// Keeps name and value pairs in a vector searched from the front, names compared with regard to
// case, so that the order of first writing survives. WriteProperty holds a name once at most,
// which lets the lookups stop at the first match.
void PropertyBag::WriteProperty(const QString &name, const QVariant &value, const QVariant &defaultValue)
{
    // An invalid default means that none was given, so the value is then stored whatever it is.
    if (defaultValue.isValid() && value == defaultValue) {
        remove(name);
        return;
    }
    auto it = std::find_if(m_values.begin(), m_values.end(), [&](const auto &v) { return v.first == name; });
    if (it != m_values.end())
        it->second = value;
    else
        m_values.emplace_back(name, value);
}

QVariant PropertyBag::ReadProperty(const QString &name, const QVariant &fallback) const
{
    // Noted even when the name is missing, and again for a repeated read; the list is mutable
    // because reading is const.
    m_reads.append(name);
    auto it = std::find_if(m_values.begin(), m_values.end(), [&](const auto &v) { return v.first == name; });
    return it != m_values.end() ? it->second : fallback;
}

bool PropertyBag::contains(const QString &name) const
{
    return std::any_of(m_values.begin(), m_values.end(), [&](const auto &v) { return v.first == name; });
}

void PropertyBag::remove(const QString &name)
{
    std::erase_if(m_values, [&](const auto &v) { return v.first == name; });
}

QStringList PropertyBag::names() const
{
    QStringList out;
    for (const auto &v : m_values)
        out.append(v.first);
    return out;
}
