// The signs of a name written without quotes, and the signs outside quotes the designer refuses.
#include "platform/ado/SqlNameSigns.h"

#include <QChar>

namespace ado {

namespace {

bool isAsciiNameSign(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_';
}

// Signs of punctuation that stand within a word of their script.
bool joinsLettersInWord(char32_t c)
{
    switch (c) {
    case 0x00B7: // middle dot (Catalan l·l)
    case 0x0387: // Greek ano teleia
    case 0x05F3: // Hebrew geresh
    case 0x05F4: // Hebrew gershayim
    case 0x0F0B: // Tibetan tsheg
    case 0x200C: // zero-width non-joiner
    case 0x200D: // zero-width joiner
    case 0x30FB: // katakana middle dot
    case 0xFF65: // halfwidth katakana middle dot
        return true;
    default:
        return false;
    }
}

QString codePoint(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(); }

QString blankName(char32_t c)
{
    switch (c) {
    case 0x00A0: return QStringLiteral(" (no-break space)");
    case 0x202F: return QStringLiteral(" (narrow no-break space)");
    case 0x3000: return QStringLiteral(" (ideographic space)");
    case 0x200B: return QStringLiteral(" (zero-width space)");
    case 0xFEFF: return QStringLiteral(" (zero-width no-break space)");
    default: return QString();
    }
}

} // namespace

bool isNameSignBeyondAscii(char32_t c)
{
    if (c < 0x80 || c > QChar::LastValidCodePoint)
        return false;
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c) || joinsLettersInWord(c))
        return true;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Punctuation_Connector) // ‿, ＿
        return true;
    // The letterlike symbols (№, ℃, ℓ), but not the operators of that block.
    return c >= 0x2100 && c <= 0x214F && category != QChar::Symbol_Math;
}

bool isNameSign(char32_t c) { return c < 0x80 ? isAsciiNameSign(c) : isNameSignBeyondAscii(c); }

bool isNameUnit(QChar c) { return c.isSurrogate() || isNameSign(c.unicode()); }

bool isBareName(QStringView text, QStringView alsoAfterFirst)
{
    const QList<uint> signs = text.toUcs4();
    // A name starts with a letter or a sign that stands for one (№), not with a digit or a mark.
    const char32_t first = signs.isEmpty() ? 0 : signs.front();
    if (!isNameSign(first) || QChar::isNumber(first) || QChar::isMark(first) || first == 0x200C || first == 0x200D)
        return false;
    for (qsizetype i = 1; i < signs.size(); ++i)
        if (!isNameSign(signs[i]) && !(signs[i] < 0x80 && alsoAfterFirst.contains(QChar(char16_t(signs[i])))))
            return false;
    return true;
}

bool isBareNameWord(QStringView word)
{
    if (word.isEmpty())
        return false;
    if (isBareName(word, u"$"))
        return true;
    const char32_t first = word.front().isHighSurrogate() && word.size() > 1 ? QChar::surrogateToUcs4(word[0], word[1])
                                                                             : char32_t(word.front().unicode());
    return QChar::isLetter(first) || first == U'_';
}

bool isAsciiBlank(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\r': case '\f': case '\v':
        return true;
    default:
        return false;
    }
}

bool isBlankLookalike(char32_t c)
{
    if (c < 0x80)
        return false;
    return QChar::isSpace(c) || c == 0x200B || c == 0x2060 || c == 0xFEFF || c == 0x180E;
}

RefusedSign refusedSign(char32_t c, char32_t before, char32_t after)
{
    if (c < 0x80) {
        // A control sign between two blanks is passed over; glued to a name it would be part of
        // the name to one database and an error to another.
        const bool control = c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\f' && c != U'\v';
        if (control && (isNameSign(before) || isNameSign(after)))
            return {QStringLiteral("a sign it does not know"), codePoint(c)};
        return {};
    }
    if (isNameSignBeyondAscii(c))
        return {};
    if (isBlankLookalike(c))
        return {QStringLiteral("a blank the databases do not take as a blank"), codePoint(c) + blankName(c)};
    return {QStringLiteral("a sign it does not know"), codePoint(c)};
}

RefusedSign firstRefusedSign(QStringView code)
{
    const QList<uint> signs = code.toUcs4();
    for (qsizetype i = 0; i < signs.size(); ++i) {
        RefusedSign refused = refusedSign(signs[i], i > 0 ? signs[i - 1] : 0, i + 1 < signs.size() ? signs[i + 1] : 0);
        if (!refused.what.isEmpty())
            return refused;
    }
    return {};
}

} // namespace ado
