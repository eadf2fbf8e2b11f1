// Code names that keep two names of a set apart where their compressed forms would not.
#include "generator/core/DistinctCodeNames.h"

#include "generator/core/modKavoGenGeneral.h"

namespace {

bool identifierCharacter(char32_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == '_';
}

QStringView withoutParameterMark(const QString &name)
{
    return name.startsWith(QLatin1Char('@')) ? QStringView(name).mid(1) : QStringView(name);
}

// The key two names clash on: their compressed forms, compared without case.
QString clashKey(const QString &name)
{
    return CompressedName(name).toLower();
}

} // namespace

bool HasNonAsciiCharacters(const QString &name)
{
    for (const QChar c : name)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

QString SpelledCodeName(const QString &name)
{
    QString out;
    const QStringView text = withoutParameterMark(name);
    out.reserve(text.size());
    for (const char32_t code : text.toUcs4()) {
        if (identifierCharacter(code))
            out += QChar(char16_t(code));
        else
            out += QStringLiteral("_u") + QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return out;
}

DistinctCodeNames::DistinctCodeNames(const QStringList &names)
{
    // The names of each key, each name once.
    QHash<QString, QStringList> byKey;
    QStringList keys;
    for (const QString &name : names) {
        const QString key = clashKey(name);
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            byKey.insert(key, {name});
            keys << key;
        } else if (!found->contains(name)) {
            found->append(name);
        }
    }
    for (const QString &key : keys) {
        const QStringList &sharing = byKey[key];
        if (sharing.size() < 2)
            continue;
        for (const QString &name : sharing)
            if (HasNonAsciiCharacters(name))
                m_spelled.insert(name, true);
    }
    // What remains alike after the spelling ("Name" and "NAME", or a name that is spelled
    // like another's spelled form).
    QHash<QString, QString> byCode;
    for (const QString &name : names) {
        const QString key = clashKey(of(name));
        const auto first = byCode.constFind(key);
        if (first == byCode.constEnd()) {
            byCode.insert(key, name);
        } else if (*first != name) {
            m_clash = std::make_pair(*first, name);
            break;
        }
    }
}

QString DistinctCodeNames::of(const QString &name) const
{
    return m_spelled.contains(name) ? SpelledCodeName(name) : name;
}
