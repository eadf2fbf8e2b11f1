// The signs a name written without quotes holds, and the signs outside quotes refused by name.
#include "platform/ado/SqlNameSigns.h"

#include <gtest/gtest.h>

TEST(SqlNameSigns, NamesHoldTheLettersMarksAndJoinersOfEveryScript)
{
    struct Case { const char *name; bool bare; };
    const Case cases[] = {
        {"Name", true},
        {"_x1", true},
        {"ชื่อ", true},                 // Thai, with combining marks
        {"नाम", true},                  // Devanagari, with a vowel sign
        {"cafe\xCC\x81", true},         // a decomposed accent
        {"l·l", true},                  // Catalan middle dot
        {"نام\u200Cخانوادگی", true},   // Persian, with a zero-width non-joiner
        {"ジョン・スミス", true},       // katakana middle dot
        {"№", true},                    // a letterlike symbol
        {"𠀀x", true},                  // a letter beyond the first plane
        {"1x", false},                  // a digit first
        {"\xCC\x81" "e", false},        // a mark first
        {"a—b", false},
        {"a\xC2\xA0" "b", false},      // a no-break space
        {"x😀", false},
        {"Größe ©", false},
        {"a℘", false},                  // an operator of the letterlike block
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ado::isBareName(QString::fromUtf8(c.name)), c.bare);
    }
    EXPECT_TRUE(ado::isBareName(u"a$b", u"$"));
    EXPECT_FALSE(ado::isBareName(u"a$b"));
}

TEST(SqlNameSigns, SignsOutsideQuotesAreRefusedByName)
{
    struct Case { const char *code, *what, *sign; };
    const Case cases[] = {
        {"ID < 4", "", ""},
        {"ชื่อ = नाम", "", ""},
        {"ID <\xC2\xA0" "4", "a blank the databases do not take as a blank", "U+00A0 (no-break space)"},
        {"ID\xE3\x80\x80< 4", "a blank the databases do not take as a blank", "U+3000 (ideographic space)"},
        {"ID \xE2\x80\x8B< 4", "a blank the databases do not take as a blank", "U+200B (zero-width space)"},
        {"ID \xE2\x89\xA0 1", "a sign it does not know", "U+2260"},
        {"x \xF0\x9F\x98\x80", "a sign it does not know", "U+1F600"},
        {"Name\x04 x", "a sign it does not know", "U+0004"},
        {"Name \x04 x", "", ""}, // a control sign between blanks is passed over
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const ado::RefusedSign refused = ado::firstRefusedSign(QString::fromUtf8(c.code));
        EXPECT_EQ(refused.what, QString::fromUtf8(c.what));
        EXPECT_EQ(refused.sign, QString::fromUtf8(c.sign));
    }
}
