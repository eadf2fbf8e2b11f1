// Code names: a name outside ASCII is always spelled by its code points, an ASCII name keeps its
// compressed form unless it would meet another name of its set.
#include "generator/core/DistinctCodeNames.h"
#include "generator/core/modKavoGenGeneral.h"

#include <gtest/gtest.h>

namespace {

QStringList codeNamesOf(const QStringList &names)
{
    const DistinctCodeNames codeNames(names);
    QStringList out;
    for (const QString &name : names)
        out << CompressedName(codeNames.of(name));
    return out;
}

} // namespace

TEST(DistinctCodeNames, EachNameGetsACodeNameOfItsOwn)
{
    struct Case
    {
        QStringList names;
        QStringList codeNames; // CompressedName of each code name
    };
    const Case cases[] = {
        // Names outside ASCII are spelled, alone or beside others.
        {{"名前"}, {"_u540D_u524D"}},
        {{"ID", "名前", "苗字"}, {"ID", "_u540D_u524D", "_u82D7_u5B57"}},
        {{"名前", "Größe", "Grüße"}, {"_u540D_u524D", "Gr_u00F6_u00DFe", "Gr_u00FC_u00DFe"}},
        {{"名前", "名前_"}, {"_u540D_u524D", "_u540D_u524D_"}},
        {{"名 前", "名前"}, {"_u540D_u0020_u524D", "_u540D_u524D"}},
        {{"a_b", "a—b"}, {"a_b", "a_u2014b"}},
        // A letter beyond the basic plane is one code point.
        {{"𠀋", "字字"}, {"_u2000B", "_u5B57_u5B57"}},
        {{"Ärger", "ärger"}, {"_u00C4rger", "_u00E4rger"}},
        // A procedure parameter's "@" is no part of its name.
        {{"@名前", "@苗字"}, {"_u540D_u524D", "_u82D7_u5B57"}},
        // ASCII names keep the compressed form unless two would meet; then the one that needs no
        // change keeps its form and the other is spelled, its "_" too.
        {{"first-name", "Order ID"}, {"first_name", "OrderID"}},
        {{"a_b", "a-b", "a b"}, {"a_b", "a_u002Db", "ab"}},
        {{"Order ID", "OrderId"}, {"Order_u0020ID", "OrderId"}},
        {{"a:b", "a_b"}, {"a_u003Ab", "a_b"}},
        {{"a-b", "a.b"}, {"a_u002Db", "a_u002Eb"}},
        {{"a_b-c", "a_b_c"}, {"a_u005Fb_u002Dc", "a_b_c"}},
        {{"@a-b", "@a_b"}, {"a_u002Db", "a_b"}},
        // An ASCII name that is the spelled form of another name is spelled itself.
        {{"名前", "苗字", "_u540D_u524D"}, {"_u540D_u524D", "_u82D7_u5B57", "_u005Fu540D_u005Fu524D"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(codeNamesOf(c.names), c.codeNames);
        EXPECT_FALSE(DistinctCodeNames(c.names).clash().has_value());
    }
}

// A name outside ASCII, and an ASCII name that needs no change, has the code name it has alone
// whatever other names come beside it: adding a column renames none of the others.
TEST(DistinctCodeNames, ANameOutsideAsciiOrUnchangedKeepsItsCodeNameWhateverElseIsAdded)
{
    const QStringList names = {"名前", "開始時刻", "商品", "Größe", "ID", "a_b", "first_name"};
    const QStringList added = {"分類", "苗字", "名前_", "a-b", "a b", "Ａ", "x", "_u540D_u524D", "first name"};
    for (const QString &name : names) {
        const QString alone = DistinctCodeNames({name}).of(name);
        for (const QString &other : added) {
            SCOPED_TRACE((name + QLatin1Char('+') + other).toStdString());
            EXPECT_EQ(DistinctCodeNames(QStringList{name, other}).of(name), alone);
            EXPECT_EQ(DistinctCodeNames(names + added).of(name), alone);
        }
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
        // Spelled like an ASCII name of the set that is kept as it is.
        {{"a-b", "a_b", "a_u002Db"}, "a-b", "a_u002Db"},
        {{"名_u524D", "名前"}, "名_u524D", "名前"},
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

// Only names whose code name can change with the others are looked up among them.
TEST(DistinctCodeNames, OnlyAsciiNamesThatChangeOrReadAsSpelledDependOnOthers)
{
    const std::pair<const char *, bool> cases[] = {
        {"a_b", false},   {"is_used", false}, {"_u12", false},  {"名前", false},   {"Größe", false},
        {"a-b", true},    {"Order ID", true}, {"_u540D", true}, {"x_UABCD", true}, {"@a_b", false},
    };
    for (const auto &[name, depends] : cases)
        EXPECT_EQ(CodeNameDependsOnOthers(QString::fromUtf8(name)), depends) << name;
}
