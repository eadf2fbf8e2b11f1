// Connection-string parsing.
#include "platform/ado/ConnectionString.h"

#include <QHash>

namespace ado {

// Reads connection strings in one forward scan that records for each clause the key, the value
// without its quotes and the span the value takes in the text. The constructor keeps keys and
// values only, a repeated key overwriting the earlier value, and toString writes them back in
// normal form. The password functions work on the spans instead, so that all text outside the
// replaced values keeps its wording. unmaskPasswords depends on the list maskPasswords filled, in
// that list's order.
QList<ConnectionString::Clause> ConnectionString::clauses(const QString &text)
{
    QList<Clause> out;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && (text[i] == QLatin1Char(';') || text[i].isSpace()))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        // Remaining text without a "=" holds no clause, so it is dropped and the scan ends.
        if (eq < 0)
            break;
        Clause clause;
        clause.key = text.mid(i, eq - i).trimmed();
        i = eq + 1;
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        // The span starts at the opening mark, not behind it, so replacing the span replaces the
        // quotes as well.
        clause.valueStart = i;
        if (i < n && (text[i] == QLatin1Char('{') || text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
            // A quoted value runs to its closing mark; a doubled closing mark stands for itself.
            const QChar close = text[i] == QLatin1Char('{') ? QLatin1Char('}') : text[i];
            ++i;
            while (i < n) {
                if (text[i] == close) {
                    // "{a}}b}" reads as "a}b": the pair adds one brace and the scan goes on. A
                    // value that is never closed runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == close) {
                        clause.value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                clause.value += text[i++];
            }
            while (i < n && text[i] != QLatin1Char(';'))
                ++i;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? n : semi;
            clause.value = text.mid(i, end - i).trimmed();
            i = end;
        }
        // The ";" stays outside the span. An unquoted value's trailing blanks are inside it
        // although the value lost them: "PWD=abc ;" has the value "abc" and the span "abc ".
        clause.valueEnd = i;
        // A clause such as "=x" is left out, but the scan has already moved past it.
        if (!clause.key.isEmpty())
            out.append(clause);
    }
    return out;
}

ConnectionString::ConnectionString(const QString &text)
{
    for (const Clause &clause : clauses(text))
        set(clause.key, clause.value);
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
            // The pair keeps its place and the first spelling of its key: "pwd=a;PWD=b" becomes
            // the single pair pwd with the value b.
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
        // Doubling the closing braces is what clauses undoes when reading: "p;w}d" is written as
        // "{p;w}}d}".
        if (braced)
            value = QLatin1Char('{') + value.replace(QLatin1String("}"), QLatin1String("}}")) + QLatin1Char('}');
        out += k + QLatin1Char('=') + value + QLatin1Char(';');
    }
    return out;
}

bool isPasswordKey(const QString &key)
{
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0
           || key.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0;
}

namespace {

// text with the value of each password clause replaced by replacement(index of the clause
// among the password clauses, the clause).
template<typename Replacement>
QString replacePasswords(const QString &text, Replacement &&replacement)
{
    QString out;
    // End of the text already copied. In "DSN=x;PWD=abc;UID=u" the password's span is 10 to 13, so
    // "DSN=x;PWD=" is copied, then the replacement, and ";UID=u" follows after the loop.
    qsizetype done = 0;
    int index = 0;
    for (const ConnectionString::Clause &clause : ConnectionString::clauses(text)) {
        if (!isPasswordKey(clause.key))
            continue;
        out += text.mid(done, clause.valueStart - done) + replacement(index++, clause);
        done = clause.valueEnd;
    }
    return out + text.mid(done);
}

} // namespace

QString maskPasswords(const QString &text, HiddenPasswords *hidden)
{
    // Entries left from an earlier call would shift the counting by occurrence in unmaskPasswords.
    if (hidden)
        hidden->clear();
    return replacePasswords(text, [&](int, const ConnectionString::Clause &clause) {
        const QString written = text.mid(clause.valueStart, clause.valueEnd - clause.valueStart);
        // An empty password is neither masked nor recorded, so masks and hidden entries stay equal
        // in number.
        if (clause.value.isEmpty())
            return written;
        if (hidden)
            *hidden << HiddenPassword{clause.key, written};
        return PasswordMask;
    });
}

QString unmaskPasswords(const QString &text, const HiddenPasswords &hidden, bool *maskLeft)
{
    if (maskLeft)
        *maskLeft = false;
    // How many masks of each key (any case) have been met so far in text.
    QHash<QString, int> seen;
    return replacePasswords(text, [&](int, const ConnectionString::Clause &clause) {
        const QString written = text.mid(clause.valueStart, clause.valueEnd - clause.valueStart);
        // The text as written is compared, not the value read from it, so a mask put in braces
        // counts as typed text.
        if (written.trimmed() != PasswordMask)
            return written;
        const QString key = clause.key.trimmed().toLower();
        const int occurrence = seen[key]++;
        int n = 0;
        // n counts only entries with the same key, as the comparison before it must hold first.
        // With PWD=a, Password=b and pwd=c hidden, the second PWD mask has occurrence 1 and gets
        // c.
        for (const HiddenPassword &password : hidden)
            if (password.key.trimmed().toLower() == key && n++ == occurrence)
                return password.written;
        if (maskLeft)
            *maskLeft = true;
        return written;
    });
}

} // namespace ado
