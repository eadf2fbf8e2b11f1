// Property lists, data types, parameters and the utility class.
#include "DelvaneTestSupport.h"
#include "delvane/model/dvParameters.h"
#include "delvane/model/dvUtility.h"

#include <gtest/gtest.h>

// Exercises the small collections and helpers around the query model, mainly how entries are found
// and what a refused change leaves behind. Entries are added first and then looked up by 1-based
// place, by key or by type number, so the expected places follow from the order of the adds.
// Parameters and the utility class also need a dvDelvane for part of their work, and the tests
// show which calls fail without one.
TEST(PropertyList, KeysPositionsAndExists)
{
    dvProperties p;
    p.Add(Variant(1), Variant("A"));
    p.Add(Variant(2), Variant("B"));
    p.Add(Variant(3), Variant("C"));
    dvProperty *empty = p.Add();
    EXPECT_TRUE(empty->Value().isEmpty());
    EXPECT_TRUE(empty->Key().isEmpty());
    EXPECT_EQ(errorNumberOf([&] { p.Add(Variant(9), Variant("b")); }), vbErr::DuplicateKey);
    EXPECT_EQ(p.Count(), 4);
    // The third argument is the place to insert before, so the order becomes First, A, B, C and
    // the entry without a key.
    EXPECT_EQ(p.Add(Variant(0), Variant("First"), Variant(1))->Key(), "First");
    EXPECT_EQ(p.Item(Variant(1))->Key(), "First");
    EXPECT_TRUE(p.Exists("B"));
    // Exists compares case while Item does not: "b" does not exist here, yet the next line finds B
    // by it.
    EXPECT_FALSE(p.Exists("b"));
    EXPECT_EQ(p.Item(Variant("b"))->Value().toLong(), 2);

    dvProperty *b = p.Item(Variant("B"));
    // A new key keeps the entry at place 3 and frees the old key. A key taken by another entry, as
    // "c" below, is refused and leaves "Bee".
    b->setKey("Bee");
    EXPECT_EQ(p.Item(Variant(3)), b);
    EXPECT_EQ(p.Item(Variant("BEE")), b);
    EXPECT_NE(errorNumberOf([&] { p.Item(Variant("B")); }), 0);
    EXPECT_EQ(errorNumberOf([&] { b->setKey("c"); }), vbErr::DuplicateKey);
    EXPECT_EQ(b->Key(), "Bee");
    EXPECT_EQ(p.Item(Variant(3)), b);
}

TEST(DataTypes, SearchesByTypeNumberAndLongFlag)
{
    dvDataTypes types;
    EXPECT_EQ(types.FindByIndicator(7), nullptr);
    EXPECT_EQ(types.FindByIndicatorLong(7, false), nullptr);
    dvDataType *plain = types.Add(Variant("text"), Variant(200), Variant("'"), Variant("'"));
    // Both types carry number 200. The search by number alone returns the first one added, and
    // only the long flag tells them apart. A null prefix is stored as empty text.
    dvDataType *longText = types.Add(Variant("memo"), Variant(200), Variant::null(), Variant("'"));
    longText->IsLong = true;
    EXPECT_EQ(longText->PrefixLetters, "");
    EXPECT_EQ(types.FindByIndicator(200), plain);
    EXPECT_EQ(types.FindByIndicatorLong(200, true), longText);
    dvDataType *blank = types.Add();
    EXPECT_TRUE(blank->Name.isEmpty());
    EXPECT_EQ(blank->Indicator, 0);
    // The name is no key in this list, so only the place finds a type.
    EXPECT_NE(errorNumberOf([&] { types.Item(Variant("text")); }), 0);
    EXPECT_EQ(types.Item(Variant(2)), longText);
}

TEST(Parameters, FormatPromptStripsEnclosingQuotes)
{
    dvDelvane d;
    dvParameters params;
    params.setDelvane(&d);
    struct Case { const char *prompt, *out; };
    // Quote characters are stripped at the ends even when they do not match, as in "'Date#", while
    // those inside a text stay. A lone quote leaves nothing.
    const Case cases[] = {
        {"", ""}, {"'Name'", "Name"}, {"\"Name\"", "Name"}, {"[Name]", "Name"}, {"'", ""}, {"''", ""},
        {"#Date#", "Date"}, {"-#Date", "Date"}, {"'Date#", "Date"}, {"Say 'hi' now", "Say 'hi' now"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prompt);
        // The key comes from the count before the add, so the second case is stored as "param:2",
        // which the lookup after the loop relies on.
        dvParameter *p = params.Add(QStringLiteral("param:%1").arg(params.Count() + 1));
        p->Prompt = c.prompt;
        EXPECT_EQ(p->FormatPrompt(), c.out);
    }
    // FormatPrompt only returns the stripped text; the stored prompt keeps its quotes.
    EXPECT_EQ(params.Item(Variant("PARAM:2"))->Prompt, "'Name'");
    EXPECT_TRUE(params.Item(Variant(1))->Value.isEmpty());
    EXPECT_EQ(errorNumberOf([&] { params.Add("Param:1"); }), vbErr::DuplicateKey);

    // A parameter outside a collection has no dvDelvane. The plain prompt needs one and fails,
    // while the quoted prompt is resolved without it.
    dvParameter orphan;
    orphan.Prompt = "Name";
    EXPECT_EQ(errorNumberOf([&] { orphan.FormatPrompt(); }), vbErr::ObjectVariableNotSet);
    orphan.Prompt = "'Name'";
    EXPECT_EQ(orphan.FormatPrompt(), "Name");
}

TEST(Utility, RemoveQuotedIdentifiers)
{
    dvDelvane d;
    dvUtility u;
    // Square brackets are removed without any setting, but the backtick counts as a quote only
    // once the QUOTE property names it.
    EXPECT_EQ(u.RemoveQuotedIdentifiers(&d, "[Orders].`Order Date`"), "Orders.`Order Date`");
    d.Properties()->Add(Variant("`"), Variant("QUOTE"));
    EXPECT_EQ(u.RemoveQuotedIdentifiers(&d, "[Orders].`Order Date`"), "Orders.Order Date");
    EXPECT_EQ(errorNumberOf([&] { u.RemoveQuotedIdentifiers(nullptr, "x"); }), vbErr::ObjectVariableNotSet);
    EXPECT_EQ(u.GetAvailableDSNs().value(0), QString());
}
