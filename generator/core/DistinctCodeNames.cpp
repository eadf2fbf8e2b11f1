// Code names that depend on a name alone wherever they can, and keep a set's names apart.
#include "generator/core/DistinctCodeNames.h"

#include "generator/core/modKavoGenGeneral.h"

namespace {

// Tests the ASCII ranges by hand because Unicode letter tests would also accept "ö", which must be
// spelled.
bool identifierCharacter(char32_t code)
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9') || code == '_';
}

// Takes off one mark only, so "@@id" gives "@id". The view points into the caller's string, which
// has to outlive it.
QStringView withoutParameterMark(const QString &name)
{
    return name.startsWith(QLatin1Char('@')) ? QStringView(name).mid(1) : QStringView(name);
}

// An ASCII name that its compressed form leaves as it is.
bool keepsItsForm(const QString &name)
{
    return CompressedName(name) == withoutParameterMark(name);
}

// Whether the name holds "_u" and four hexadecimal digits (in any case), as every spelled form does.
bool readsLikeSpelled(const QString &name)
{
    const auto hex = [](QChar c) { return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f')); };
    // The bound at + 6 keeps name[at + 5] inside the name. A failed match moves on by one
    // character, so in "_u_u00F6" the second "_u" is still found.
    for (qsizetype at = name.indexOf(QLatin1String("_u"), 0, Qt::CaseInsensitive); at >= 0 && at + 6 <= name.size();
         at = name.indexOf(QLatin1String("_u"), at + 1, Qt::CaseInsensitive))
        if (hex(name[at + 2]) && hex(name[at + 3]) && hex(name[at + 4]) && hex(name[at + 5]))
            return true;
    return false;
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
    // Settled for the whole name before the loop: "a_b" gives "a_u005Fb", but "ö_b" gives
    // "_u00F6_b".
    const bool keepUnderscores = HasNonAsciiCharacters(name);
    QString out;
    const QStringView text = withoutParameterMark(name);
    out.reserve(text.size());
    // Working on UCS-4 joins surrogate pairs, so a character above U+FFFF is spelled once, as in
    // "_u1F600". The padding fills up to four digits and never cuts longer codes.
    for (const char32_t code : text.toUcs4()) {
        if (identifierCharacter(code) && (code != '_' || keepUnderscores))
            out += QChar(char16_t(code));
        else
            out += QStringLiteral("_u") + QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    }
    return out;
}

bool CodeNameDependsOnOthers(const QString &name)
{
    // The second test is needed because "_u540D" may survive compression unchanged and still has
    // to give way when "名" is in the set. "Name" gives false even though "NAME" could meet it:
    // such a pair is reported as a clash, not spelled.
    return !HasNonAsciiCharacters(name) && (!keepsItsForm(name) || readsLikeSpelled(name));
}

QString CodeNameClashKey(const QString &name)
{
    // "名" is spelled before it is compressed, so it meets the ASCII name "_u540D" under one key.
    return CompressedName(HasNonAsciiCharacters(name) ? SpelledCodeName(name) : name).toLower();
}

std::vector<bool> SpelledAmongAlike(const QStringList &alike)
{
    // This pass must finish before the next one starts, since a name outside ASCII at the end of
    // the list also decides for the ASCII names ahead of it. "Name" and "NAME" alone give false
    // for both.
    bool spelledOutsideAscii = false;
    for (const QString &name : alike)
        spelledOutsideAscii = spelledOutsideAscii || HasNonAsciiCharacters(name);
    std::vector<bool> spelled;
    spelled.reserve(size_t(alike.size()));
    for (const QString &name : alike)
        spelled.push_back(HasNonAsciiCharacters(name) || !keepsItsForm(name) || spelledOutsideAscii);
    return spelled;
}

DistinctCodeNames::DistinctCodeNames(const QStringList &names)
{
    // The names of each key, each name once.
    QHash<QString, QStringList> byKey;
    QStringList keys;
    for (const QString &name : names) {
        const QString key = CodeNameClashKey(name);
        auto found = byKey.find(key);
        if (found == byKey.end()) {
            byKey.insert(key, {name});
            keys << key;
        } else if (!found->contains(name)) {
            // Exact repeats are left out, or a name listed twice would count as two alike and be
            // spelled for meeting itself.
            found->append(name);
        }
    }
    for (const QString &key : keys) {
        const QStringList &alike = byKey[key];
        if (alike.size() < 2)
            continue;
        const std::vector<bool> spelled = SpelledAmongAlike(alike);
        // Names outside ASCII are not stored, because of() spells them without a lookup.
        for (qsizetype i = 0; i < alike.size(); ++i)
            if (spelled[size_t(i)] && !HasNonAsciiCharacters(alike[i]))
                m_spelled.insert(alike[i], true);
    }
    // What remains alike after the spelling ("Name" and "NAME", or an ASCII name that is
    // another's spelled form).
    QHash<QString, QString> byCode;
    // Runs after m_spelled is complete, because of() reads it. The keys are built anew from the
    // final names, a repeated name does not clash with itself, and the search ends at the first
    // clash, so later ones are not recorded.
    for (const QString &name : names) {
        const QString key = CompressedName(of(name)).toLower();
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
    // Without an entry in m_spelled an ASCII name comes back unchanged, its leading "@" included;
    // the spelled form loses that mark.
    return HasNonAsciiCharacters(name) || m_spelled.contains(name) ? SpelledCodeName(name) : name;
}
