// The designer's built-in vocabulary: keywords, operators with their kinds, functions, Find.
#include "DelvaneTestSupport.h"

#include <gtest/gtest.h>

// Checks the word lists a designer holds from construction, before any connection is opened, and
// the lookups built on them. Each test makes its own dvDelvane, so adding to or clearing a list in
// one test cannot change the counts another expects. Item reads an entry by name or position, Find
// searches by several optional arguments, and IsReservedWord and ResolveQuoteInfo answer questions
// about names.
TEST(Vocabulary, BuiltInListsHaveTheirEntries)
{
    dvDelvane d;
    EXPECT_EQ(d.DBKeywords()->Count(), 9);
    EXPECT_EQ(d.DBOperators()->Count(), 29);
    EXPECT_EQ(d.DBFunctions()->Count(), 12);
    EXPECT_EQ(d.QuotedIdentifiers()->toList(), (QStringList{"-", "#", " ", "."}));
    EXPECT_EQ(d.DBKeywords()->Item(Variant("select"))->Name, "SELECT");
    // A number is a position counted from 1, so 9 is the last of the nine keywords; a text is
    // looked up as a name in any case.
    EXPECT_EQ(d.DBKeywords()->Item(Variant(9))->Name, "DISTINCT");
}

TEST(Vocabulary, OperatorsCarryTheirSyntaxAndKind)
{
    dvDelvane d;
    struct Case { const char *name, *syntax; int flags; };
    const Case cases[] = {
        {"IS", "IS", SQLOperatorLogical},
        {"BETWEEN", "BETWEEN @Expression1 AND @Expression2", SQLOperatorLogical},
        {"IN", "IN(@Expression)", SQLOperatorLogical},
        {"&", "&", 0},
        {"|", "|", 0},
        {"<>", "<>", SQLOperatorComparison},
        {"!>", "!>", SQLOperatorComparison},
        {"~", "~", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const dvDBOperator *op = d.DBOperators()->Item(Variant(c.name));
        EXPECT_EQ(op->Syntax, c.syntax);
        EXPECT_EQ(op->Flags, c.flags);
        EXPECT_TRUE(op->Description.isEmpty());
    }
    EXPECT_EQ(d.DBOperators()->Item(Variant(13))->Name, "|");
    // Given a name alone, Add uses it as the syntax too and leaves the kind at 0.
    dvDBOperator *added = d.DBOperators()->Add("MATCH");
    EXPECT_EQ(added->Syntax, "MATCH");
    EXPECT_EQ(added->Flags, 0);
}

TEST(Vocabulary, FunctionsAndFind)
{
    dvDelvane d;
    dvDBFunctions *f = d.DBFunctions();
    EXPECT_EQ(f->Item(Variant("?PARAM"))->Syntax, "?PARAM(@Prompt:af=0,@Default:af=0,@Name:af=0,@DataType:af=0)");
    EXPECT_EQ(f->Item(Variant("group by"))->Flags, 3);
    EXPECT_EQ(f->Item(Variant("MIN DISTINCT"))->Syntax, "MIN(DISTINCT @field)");
    EXPECT_EQ(f->Item(Variant("AVG"))->ShortDescription, "Average");

    EXPECT_EQ(f->Find(Variant("cOUNT"))->Name, "COUNT");
    EXPECT_EQ(f->Find(Variant(), Variant("EXPRESSION"))->Name, "EXPRESSION");
    EXPECT_EQ(f->Find(Variant(), Variant(), Variant("count(@FIELD)"))->Name, "COUNT");
    EXPECT_EQ(f->Find(Variant("Count"), Variant("Expression"))->Name, "COUNT"); // only the first argument counts
    EXPECT_EQ(f->Find(Variant(""))->Name, "?PARAM");
    // Find answers null when nothing is asked or nothing matches, unlike Item, which raises an
    // error for an unknown key.
    EXPECT_EQ(f->Find(), nullptr);
    EXPECT_EQ(f->Find(Variant("Median")), nullptr);
}

TEST(Vocabulary, KeysAreUniqueWithoutRegardToCaseAndUnknownKeysFail)
{
    dvDelvane d;
    EXPECT_EQ(errorNumberOf([&] { d.DBFunctions()->Add("count", Variant("COUNT(@field)")); }), vbErr::DuplicateKey);
    EXPECT_EQ(d.DBFunctions()->Count(), 12);
    EXPECT_NE(errorNumberOf([&] { d.DBKeywords()->Item(Variant("TOP")); }), 0);
    // One past the 29 built-in operators.
    EXPECT_NE(errorNumberOf([&] { d.DBOperators()->Item(Variant(30)); }), 0);
    d.DBKeywords()->Clear();
    EXPECT_EQ(d.DBKeywords()->Count(), 0);
    // Reserved words are looked up live in more than one list: clearing the keywords frees SELECT,
    // while the functions still reserve "sum".
    EXPECT_FALSE(d.IsReservedWord("SELECT"));
    EXPECT_TRUE(d.IsReservedWord("sum")); // still a function
}

TEST(Vocabulary, ResolveQuoteInfoAnswersInPairs)
{
    dvDelvane d;
    // The value comes first and the key second. No QUOTE_PREFIX is set, so that request below is
    // answered from QUOTE.
    d.Properties()->Add(Variant("`"), Variant("QUOTE"));
    d.Properties()->Add(Variant("]"), Variant("QUOTE_SUFFIX"));
    // Requests stand at even places and each answer is written just after its request, so q[0] is
    // answered in q[1]. An unknown request leaves its slot as it was.
    QList<Variant> q{Variant("IS_RESERVEDWORD:Order"), Variant(), Variant("IS_RESERVEDWORD:Name"), Variant(),
                     Variant("IS_RESERVEDWORD:"), Variant(), Variant("QUOTE_PREFIX"), Variant(),
                     Variant("QUOTE_SUFFIX"), Variant(), Variant("OTHER"), Variant("kept")};
    d.ResolveQuoteInfo(q);
    EXPECT_TRUE(q[1].toBool());
    EXPECT_FALSE(q[3].toBool());
    EXPECT_FALSE(q[5].toBool());
    EXPECT_EQ(q[7].toString(), "`");
    EXPECT_EQ(q[9].toString(), "]");
    EXPECT_EQ(q[11].toString(), "kept");
}
