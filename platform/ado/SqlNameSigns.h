// Which signs beyond ASCII a name written without quotes holds, as the designer reads SQL text:
// one rule for every reader of a statement, a criteria cell or typed text, so that all of them end
// a name at the same place.
#pragma once

#include <QString>
#include <QStringView>

namespace ado {

// The three databases take every sign beyond ASCII into a name written without quotes. Of
// those, the designer reads as a name's own the ones that are so in substance: the letters, marks
// and digits of every script, the joiners ZWNJ and ZWJ, the dots and signs that join letters
// within a word (l·l, ジョン・スミス, ג׳), and the letterlike symbols (№, ℃). Any other sign there
// (a dash, an arrow, a no-break space) would make a name the user never meant; it is refused.
bool isNameSignBeyondAscii(char32_t c);

// A sign of a name written without quotes: an ASCII letter, digit or "_", or one of the above.
bool isNameSign(char32_t c);

// The same for one UTF-16 unit of a text whose signs beyond ASCII were checked whole (see
// refusedSign): half of a surrogate pair is part of a name.
bool isNameUnit(QChar c);

// A name that may stand without quotes as far as its signs go: it starts with a name sign that is
// no digit, mark or joiner, and holds only name signs and the signs of `alsoAfterFirst` (whole
// signs, surrogate pairs decoded).
bool isBareName(QStringView text, QStringView alsoAfterFirst = {});

// Whether a word of a statement's reading (letters, digits, "_", "$" and every sign beyond ASCII)
// stands for a name written bare: a name by the rule above ("$" taken after the first sign: "№",
// "℃", "名前", "l·l"), or a word that starts with a letter of any script, as every database takes
// one. The readers of saved statements (their ORDER BY, their expressions, a bare table name) take
// names by it.
bool isBareNameWord(QStringView word);

// The blanks between tokens: space, tab, line end, form feed, vertical tab. A sign beyond ASCII
// that looks like one is part of a name to the databases (see isBlankLookalike).
bool isAsciiBlank(QChar c);

// A sign that looks like a blank but is none to any of the databases (a no-break space, an
// ideographic space, a zero-width space): they read it as part of a name.
bool isBlankLookalike(char32_t c);

// How a sign outside quotes and comments that the designer does not read is named in a refusal:
// empty where it reads the sign. `before` and `after` are the signs next to it (0 at an end):
// a control sign is refused where it is glued to a name, and passed over elsewhere, as blank.
struct RefusedSign
{
    QString what; // "a sign it does not know", "a blank the databases do not take as a blank"
    QString sign; // "U+2014", "U+00A0 (no-break space)"
};
RefusedSign refusedSign(char32_t c, char32_t before, char32_t after);

// The first sign of `code` (text outside quotes and comments) that refusedSign names; an empty
// result where there is none.
RefusedSign firstRefusedSign(QStringView code);

} // namespace ado
