// Built-in string functions.
#include "platform/vbscript/Builtins.h"

#include "platform/com/ComError.h"

#include <algorithm>

namespace vbs {

namespace {

using Args = QList<Variant>;

// Implements the built-in string functions and lists them with their argument counts in the table
// at the end. Lengths, positions and compare modes mostly go through small shared helpers that
// raise an error for a bad value. Scripts count positions from 1 and Qt from 0, so searches and
// cuts subtract 1 going in, and searches add 1 coming out, which also turns Qt's -1 for no match
// into 0. Space, String, Replace and Join measure their result against the limit below before they
// make it.
constexpr qsizetype maxTextLength = Builtins::maxTextLength;
constexpr long outOfMemory = 7;

// Characters 128 to 159 of the Western code page the language's Chr and Asc use.
const char16_t westernHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar charOfCode(qint32 code)
{
    // Codes outside 128 to 159 equal their Unicode value and skip the table. Code 128 takes entry
    // 0.
    if (code >= 128 && code < 160)
        return QChar(westernHigh[code - 128]);
    return QChar(static_cast<char16_t>(code));
}

int codeOfChar(QChar c)
{
    const char16_t u = c.unicode();
    // Values from 128 to 159 are left to the search below, which accepts just those the table
    // holds. This keeps the function the exact reverse of charOfCode for codes 0 to 255.
    if (u < 128 || (u >= 160 && u < 256))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (westernHigh[i] == u)
            return 128 + i;
    }
    // A character the code page lacks gives the code of a question mark instead of an error.
    return '?';
}

qint32 lengthArg(const Variant &v)
{
    const qint32 n = v.toLong();
    // Zero is allowed and gives an empty text.
    if (n < 0)
        builtinError(vbErr::InvalidProcedureCall);
    return n;
}

qint32 positionArg(const Variant &v)
{
    const qint32 n = v.toLong();
    // Refusing zero keeps start - 1 from going negative in the functions that cut or search from
    // it.
    if (n < 1)
        builtinError(vbErr::InvalidProcedureCall);
    return n;
}

Qt::CaseSensitivity compareArg(const Args &a, int i)
{
    // i is the place of an optional argument. When the call stops short of it, the comparison is
    // case-sensitive, as with mode 0.
    if (a.size() <= i)
        return Qt::CaseSensitive;
    const qint32 mode = a[i].toLong();
    if (mode == 0)
        return Qt::CaseSensitive;
    if (mode == 1)
        return Qt::CaseInsensitive;
    builtinError(vbErr::InvalidProcedureCall);
}

// n copies of c, filled in a loop the compiler vectorises (long texts are made quickly).
QString repeated(qsizetype n, QChar c)
{
    // The characters start out undefined, so the fill has to cover all n of them before the text
    // is read.
    QString text(n, Qt::Uninitialized);
    std::fill_n(text.data(), n, c);
    return text;
}

QString spaceTrimmed(const QString &s, bool left, bool right)
{
    qsizetype begin = 0, end = s.size();
    // Just the space character is trimmed, so tabs and line ends stay. In a text of spaces alone,
    // begin runs up to end, the second loop stops at once and the result is empty.
    if (left)
        while (begin < end && s.at(begin) == QLatin1Char(' '))
            ++begin;
    if (right)
        while (end > begin && s.at(end - 1) == QLatin1Char(' '))
            --end;
    return s.mid(begin, end - begin);
}

Variant fnLen(const Args &a)
{
    if (a[0].isNull())
        return Variant::null();
    return Variant(static_cast<int>(a[0].toString().size()));
}

Variant fnLeft(const Args &a)
{
    // The length is checked before the Null test, so a negative one raises an error even for a
    // Null text. A length beyond the text gives the whole text.
    const qint32 n = lengthArg(a[1]);
    return a[0].isNull() ? Variant::null() : Variant(a[0].toString().left(n));
}

Variant fnRight(const Args &a)
{
    const qint32 n = lengthArg(a[1]);
    return a[0].isNull() ? Variant::null() : Variant(a[0].toString().right(n));
}

Variant fnMid(const Args &a)
{
    const qint32 start = positionArg(a[1]);
    // A length of -1 makes QString::mid run to the end of the text. Mid("hello", 2, 3) becomes
    // mid(1, 3) and gives "ell".
    const qint32 length = a.size() > 2 ? lengthArg(a[2]) : -1;
    if (a[0].isNull())
        return Variant::null();
    // A value that already holds text is cut straight from its stored string, and other types are
    // converted first.
    if (const QString *text = a[0].stringData())
        return Variant(text->mid(start - 1, length));
    return Variant(a[0].toString().mid(start - 1, length));
}

Variant fnInStr(const Args &a)
{
    // i is where the two texts begin. With three or more arguments the first is the start position
    // and the texts move up by one, so the compare mode is found at i + 2 in both forms.
    int i = 0;
    qint32 start = 1;
    if (a.size() >= 3) {
        start = positionArg(a[0]);
        i = 1;
    }
    const Qt::CaseSensitivity cs = compareArg(a, i + 2);
    if (a[i].isNull() || a[i + 1].isNull())
        return Variant::null();
    const QString text = a[i].toString(), find = a[i + 1].toString();
    // The order of these tests matters: an empty text gives 0 even when the text to find is empty
    // too, while an empty text to find in a non-empty text gives the start position.
    if (text.isEmpty())
        return Variant(0);
    if (find.isEmpty())
        return Variant(start);
    if (start > text.size())
        return Variant(0);
    // For start 3, "banana" and "an", the search runs from index 2, finds index 3 and gives 4.
    return Variant(static_cast<int>(text.indexOf(find, start - 1, cs) + 1));
}

Variant fnInStrRev(const Args &a)
{
    qint32 start = -1;
    if (a.size() > 2) {
        start = a[2].toLong();
        // -1 stands for the end of the text, so it is the one negative start allowed.
        if (start == 0 || start < -1)
            builtinError(vbErr::InvalidProcedureCall);
    }
    const Qt::CaseSensitivity cs = compareArg(a, 3);
    if (a[0].isNull() || a[1].isNull())
        return Variant::null();
    const QString text = a[0].toString(), find = a[1].toString();
    if (text.isEmpty())
        return Variant(0);
    if (start == -1)
        start = static_cast<qint32>(text.size());
    if (start > text.size())
        return Variant(0);
    if (find.isEmpty())
        return Variant(start);
    // The whole match has to lie within the first start characters, but lastIndexOf limits where a
    // match begins, so the length is taken off. For "banana", "an" and start 4, from is 2, the
    // match is at index 1 and the result is 2.
    const qsizetype from = start - find.size();
    // Qt reads a negative position as counted from the end, so without this test a text too long
    // to fit could still be found.
    if (from < 0)
        return Variant(0);
    return Variant(static_cast<int>(text.lastIndexOf(find, from, cs) + 1));
}

Variant fnReplace(const Args &a)
{
    const QString text = a[0].cstr(), find = a[1].cstr(), with = a[2].cstr();
    const qint32 start = a.size() > 3 ? positionArg(a[3]) : 1;
    const qint32 count = a.size() > 4 ? a[4].toLong() : -1;
    if (count < -1)
        builtinError(vbErr::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareArg(a, 5);
    // The result begins at the start position and the text before it is dropped: "banana" with "a"
    // replaced by "o" from 3 gives "nono".
    const QString source = text.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return Variant(source);
    // The length of the result is known before it is made, so a result too long is refused
    // without allocating it.
    qsizetype length = source.size();
    qint32 matches = 0;
    // This pass must use the same steps, count limit and case rule as the replacing loop below, or
    // the length would not match the result. Both go on after the end of a match, so matches never
    // overlap.
    for (qsizetype at = source.indexOf(find, 0, cs); at >= 0 && (count == -1 || matches < count);
         at = source.indexOf(find, at + find.size(), cs)) {
        ++matches;
        length += with.size() - find.size();
        if (length > maxTextLength)
            builtinError(outOfMemory);
    }
    QString out;
    out.reserve(length);
    qsizetype from = 0;
    qint32 done = 0;
    for (;;) {
        // Once the count is used up the search is skipped, and the rest of the text is added
        // unchanged after the loop.
        const qsizetype at = (count != -1 && done >= count) ? -1 : source.indexOf(find, from, cs);
        if (at < 0)
            break;
        out += QStringView(source).mid(from, at - from);
        out += with;
        from = at + find.size();
        ++done;
    }
    out += QStringView(source).mid(from);
    return Variant(out);
}

Variant fnUCase(const Args &a)
{
    return a[0].isNull() ? Variant::null() : Variant(a[0].toString().toUpper());
}

Variant fnLCase(const Args &a)
{
    return a[0].isNull() ? Variant::null() : Variant(a[0].toString().toLower());
}

Variant fnTrim(const Args &a)
{
    return a[0].isNull() ? Variant::null() : Variant(spaceTrimmed(a[0].toString(), true, true));
}

Variant fnLTrim(const Args &a)
{
    return a[0].isNull() ? Variant::null() : Variant(spaceTrimmed(a[0].toString(), true, false));
}

Variant fnRTrim(const Args &a)
{
    return a[0].isNull() ? Variant::null() : Variant(spaceTrimmed(a[0].toString(), false, true));
}

Variant fnSpace(const Args &a)
{
    const qint32 n = lengthArg(a[0]);
    // The size is checked before the text is allocated.
    if (n > maxTextLength)
        builtinError(outOfMemory);
    return Variant(repeated(n, QLatin1Char(' ')));
}

Variant fnString(const Args &a)
{
    const qint32 n = lengthArg(a[0]);
    if (n > maxTextLength)
        builtinError(outOfMemory);
    if (a[1].isNull())
        return Variant::null();
    QChar c;
    // Text gives its first character, and another value is taken as a character code.
    if (a[1].isString()) {
        const QString s = a[1].toString();
        if (s.isEmpty())
            builtinError(vbErr::InvalidProcedureCall);
        c = s.at(0);
    } else {
        // The low eight bits of the number are used, so 321 gives code 65, the letter A. Unlike
        // Chr, a number above 255 raises no error here.
        c = charOfCode(a[1].toLong() & 0xFF);
    }
    return Variant(repeated(n, c));
}

Variant fnStrComp(const Args &a)
{
    const Qt::CaseSensitivity cs = compareArg(a, 2);
    if (a[0].isNull() || a[1].isNull())
        return Variant::null();
    const int c = QString::compare(a[0].toString(), a[1].toString(), cs);
    // QString::compare promises just the sign of its result, so it is brought down to -1, 0 or 1.
    return Variant::integer(static_cast<qint16>(c < 0 ? -1 : c > 0 ? 1 : 0));
}

Variant fnStrReverse(const Args &a)
{
    QString s = a[0].cstr();
    // s is the function's own string, so reversing it in place leaves the argument as it was.
    std::reverse(s.begin(), s.end());
    return Variant(s);
}

Variant fnSplit(const Args &a)
{
    const QString text = a[0].cstr();
    const QString delimiter = a.size() > 1 ? a[1].cstr() : QStringLiteral(" ");
    const qint32 count = a.size() > 2 ? a[2].toLong() : -1;
    if (count < -1)
        builtinError(vbErr::InvalidProcedureCall);
    const Qt::CaseSensitivity cs = compareArg(a, 3);
    QList<Variant> parts;
    // No parts are made for an empty text or a count of 0, so the array returned has the upper
    // bound -1.
    if (text.isEmpty() || count == 0)
        return Variant::array(parts);
    // An empty delimiter would be found at from again and again without moving it on, and the loop
    // below would never end. The whole text becomes the single part instead.
    if (delimiter.isEmpty()) {
        parts.append(Variant(text));
        return Variant::array(parts);
    }
    qsizetype from = 0;
    for (;;) {
        // The last part the count allows takes all that is left: "a,b,c" split at commas with a
        // count of 2 gives "a" and "b,c". A delimiter at the very end leaves an empty last part.
        const qsizetype at = (count != -1 && parts.size() + 1 >= count) ? -1 : text.indexOf(delimiter, from, cs);
        if (at < 0) {
            parts.append(Variant(text.mid(from)));
            break;
        }
        parts.append(Variant(text.mid(from, at - from)));
        from = at + delimiter.size();
    }
    return Variant::array(parts);
}

Variant fnJoin(const Args &a)
{
    const QString delimiter = a.size() > 1 ? a[1].cstr() : QStringLiteral(" ");
    QStringList parts;
    qsizetype length = 0;
    for (const Variant &item : a[0].arrayItems()) {
        parts.append(item.toString());
        // A delimiter is counted for each item, one more than the joined text holds, so the limit
        // in the next test is raised by one delimiter to match.
        length += parts.last().size() + delimiter.size();
        if (length > maxTextLength + delimiter.size())
            builtinError(outOfMemory);
    }
    return Variant(parts.join(delimiter));
}

Variant fnAsc(const Args &a)
{
    const QString s = a[0].cstr();
    if (s.isEmpty())
        builtinError(vbErr::InvalidProcedureCall);
    return Variant::integer(static_cast<qint16>(codeOfChar(s.at(0))));
}

Variant fnAscW(const Args &a)
{
    const QString s = a[0].cstr();
    if (s.isEmpty())
        builtinError(vbErr::InvalidProcedureCall);
    // Codes above 32767 do not fit an Integer and come out negative: 65533 gives -3.
    return Variant::integer(static_cast<qint16>(s.at(0).unicode()));
}

Variant fnChr(const Args &a)
{
    const qint32 code = a[0].toLong();
    // The range must be checked here because charOfCode would cut a larger code to 16 bits without
    // an error.
    if (code < 0 || code > 255)
        builtinError(vbErr::InvalidProcedureCall);
    return Variant(QString(charOfCode(code)));
}

Variant fnChrW(const Args &a)
{
    const qint32 code = a[0].toLong();
    // Negative codes are accepted so that a result of AscW can be given back: the mask below turns
    // -3 into 65533 again.
    if (code < -32768 || code > 65535)
        builtinError(vbErr::InvalidProcedureCall);
    return Variant(QString(QChar(static_cast<char16_t>(code & 0xFFFF))));
}

} // namespace

const std::vector<Builtin> &Builtins::stringFunctions()
{
    // The functions use a.size() to tell which optional arguments were given, so a change to these
    // counts needs a matching change in the function.
    static const std::vector<Builtin> table = {
        {"Len", 1, 1, fnLen},
        {"Left", 2, 2, fnLeft},
        {"Right", 2, 2, fnRight},
        {"Mid", 2, 3, fnMid},
        {"InStr", 2, 4, fnInStr},
        {"InStrRev", 2, 4, fnInStrRev},
        {"Replace", 3, 6, fnReplace},
        {"UCase", 1, 1, fnUCase},
        {"LCase", 1, 1, fnLCase},
        {"Trim", 1, 1, fnTrim},
        {"LTrim", 1, 1, fnLTrim},
        {"RTrim", 1, 1, fnRTrim},
        {"Space", 1, 1, fnSpace},
        {"String", 2, 2, fnString},
        {"StrComp", 2, 3, fnStrComp},
        {"StrReverse", 1, 1, fnStrReverse},
        {"Split", 1, 4, fnSplit},
        {"Join", 1, 2, fnJoin},
        {"Asc", 1, 1, fnAsc},
        {"AscW", 1, 1, fnAscW},
        {"Chr", 1, 1, fnChr},
        {"ChrW", 1, 1, fnChrW},
    };
    return table;
}

} // namespace vbs
