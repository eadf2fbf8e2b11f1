// Names that compress alike get code names of their own where they hold characters outside
// ASCII; every other name keeps its compressed form.
#include "generator/core/DistinctCodeNames.h"
#include "generator/core/modKavoGenGeneral.h"

#include <gtest/gtest.h>

TEST(DistinctCodeNames, NamesOutsideAsciiThatCompressAlikeAreSpelledByTheirCodePoints)
{
    struct Case
    {
        QStringList names;
        QStringList codeNames; // CompressedName of each code name
    };
    const Case cases[] = {
        // Japanese names of one length: both "__" before.
        {{"ID", "名前", "苗字"}, {"ID", "_u540D_u524D", "_u82D7_u5B57"}},
        // A name that compresses to no other's keeps its form, though it holds non-ASCII letters.
        {{"名前", "Größe", "Grüße"}, {"__", "Gr_u00F6_u00DFe", "Gr_u00FC_u00DFe"}},
        // An ASCII name keeps its form beside a spelled one it clashed with.
        {{"a_b", "a—b"}, {"a_b", "a_u2014b"}},
        // Blanks and hyphens of a spelled name are spelled too, so it differs from its namesake
        // without them.
        {{"名 前", "名前"}, {"_u540D_u0020_u524D", "_u540D_u524D"}},
        // A letter beyond the basic plane is one code point.
        {{"𠀋", "字字"}, {"_u2000B", "_u5B57_u5B57"}},
        // Upper- and lower-case letters outside ASCII differ in their code points.
        {{"Ärger", "ärger"}, {"_u00C4rger", "_u00E4rger"}},
        // A procedure parameter's "@" is no part of its name.
        {{"@名前", "@苗字"}, {"_u540D_u524D", "_u82D7_u5B57"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        const DistinctCodeNames names(c.names);
        QStringList got;
        for (const QString &name : c.names)
            got << CompressedName(names.of(name));
        EXPECT_EQ(got, c.codeNames);
        EXPECT_FALSE(names.clash().has_value());
    }
}

TEST(DistinctCodeNames, NamesStillAlikeAfterSpellingAreTheClash)
{
    struct Case
    {
        QStringList names;
        const char *first, *second;
    };
    const Case cases[] = {
        {{"ID", "Name", "NAME"}, "Name", "NAME"},
        {{"Order ID", "OrderId"}, "Order ID", "OrderId"},
        // Spelled like a name of the set.
        {{"名前", "苗字", "_u540D_u524D"}, "名前", "_u540D_u524D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        const auto clash = DistinctCodeNames(c.names).clash();
        ASSERT_TRUE(clash.has_value());
        EXPECT_EQ(clash->first, QString::fromUtf8(c.first));
        EXPECT_EQ(clash->second, QString::fromUtf8(c.second));
    }
    // The same name twice (a column listed again) is no clash.
    EXPECT_FALSE(DistinctCodeNames({"名前", "名前", "苗字"}).clash().has_value());
}
