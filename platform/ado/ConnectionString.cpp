// Connection-string parsing.
#include "platform/ado/ConnectionString.h"

namespace ado {

ConnectionString::ConnectionString(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        QString value;
        if (i < n && (text[i] == QLatin1Char('{') || text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            // A quoted value runs to its closing mark; a doubled closing mark stands for itself.
            const QChar close = text[i] == QLatin1Char('{') ? QLatin1Char('}') : text[i];
            ++i;
            while (i < n) {
                if (text[i] == close) {
                    if (i + 1 < n && text[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        if (!key.isEmpty())
            set(key, value);
    }
}

QString ConnectionString::value(const QString &key) const
{
    for (const auto &[k, v] : m_pairs)
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    return QString();
}

bool ConnectionString::contains(const QString &key) const
{
    for (const auto &pair : m_pairs)
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void ConnectionString::set(const QString &key, const QString &value)
{
    for (auto &pair : m_pairs) {
        if (pair.first.compare(key, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({key, value});
}

void ConnectionString::remove(const QString &key)
{
    m_pairs.removeIf([&](const auto &pair) { return pair.first.compare(key, Qt::CaseInsensitive) == 0; });
}

QString ConnectionString::toString() const
{
    QString out;
    for (const auto &[k, v] : m_pairs) {
        QString value = v;
        // Braces keep what the reader would otherwise take apart, trim or read as a quote.
        const bool braced = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('{'))
                            || value.contains(QLatin1Char('}')) || value.startsWith(QLatin1Char('"'))
                            || value.startsWith(QLatin1Char('\'')) || (!value.isEmpty() && value.front().isSpace())
                            || (!value.isEmpty() && value.back().isSpace());
        if (braced)
            value = QLatin1Char('{') + value.replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
        out += k + QLatin1Char('=') + value + QLatin1Char(';');
    }
    return out;
}

} // namespace ado
