// Translation of stylesheet patterns into XPath 1.0.
#include "platform/xml/PatternTranslator.h"

#include "platform/com/ComError.h"

#include <gtest/gtest.h>

using xml::PatternTranslator;

TEST(PatternTranslator, RewritesOnlyWhatXPathCannotRead)
{
    struct Case { const char *in, *out; bool absolute; };
    // XPath 1.0 allows no predicate directly after "." or "..", so these become self::node() and
    // parent::node() when a bracket follows, while the dot in [.='x'] stays. An empty predicate is
    // dropped. Quoted text is copied untouched, even when it holds .[] or $eq$. An operator such
    // as $eq$ becomes " = " with its own blanks, hence the doubled spaces in the output.
    const Case cases[] = {
        {"ColumnName", "ColumnName", false},
        {"//Body/Table/Column", "//Body/Table/Column", true},
        {"/", "/", true},
        {".[A[.='x'] and B[.!=3]]", "self::node()[A[.='x'] and B[.!=3]]", false},
        {"//Body/Table/.[TableType[.='VIEW']]", "//Body/Table/self::node()[TableType[.='VIEW']]", true},
        {".[]", "self::node()", false},
        {"Column[ ]/Name", "Column/Name", false},
        {"..[X]", "parent::node()[X]", false},
        {"A[.='.[]' and B=\"$eq$\"]", "A[.='.[]' and B=\"$eq$\"]", false},
        {"A[. $eq$ 'x' $and$ B $ne$ 2 $or$ C $ge$ 1]", "A[.  =  'x'  and  B  !=  2  or  C  >=  1]", false},
        {"Column[AllowNull = 'True' and Asp_Edit_kvt--a--DisplayLevel != 'Hidden']",
         "Column[AllowNull = 'True' and Asp_Edit_kvt--a--DisplayLevel != 'Hidden']", false},
        {"//A | //B", "//A | //B", true},
        {"//A | B", "//A | B", false},
        {"B[//A]", "B[//A]", false},
        {"count(//A)", "count(//A)", false},
        {"A[.>=1.5 and .<.5]", "A[.>=1.5 and .<.5]", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        const auto t = PatternTranslator::translate(QString::fromUtf8(c.in));
        EXPECT_EQ(t.xpath, QString::fromUtf8(c.out));
        // A union is absolute only if each side starts at the root: "//A | //B" is, "//A | B" is
        // not. A root path inside a predicate or a function call does not count.
        EXPECT_EQ(t.absolute, c.absolute);
    }
}

TEST(PatternTranslator, RefusesUnterminatedLiteralsAndUnknownOperators)
{
    // The last case lacks the closing dollar sign, so the operator never ends.
    const char *cases[] = {"A[.='x]", "A[.=\"x']", "A[. $like$ 'x']", "A[. $eq 'x']"};
    for (const char *pattern : cases) {
        SCOPED_TRACE(pattern);
        try {
            PatternTranslator::translate(QString::fromUtf8(pattern));
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            // The message must quote the pattern as it was written, not a partly rewritten form.
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(pattern))) << e.description().toStdString();
        }
    }
}
