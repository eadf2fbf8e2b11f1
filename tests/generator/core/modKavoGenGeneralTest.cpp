// Record sets and statements on the repository, and the SQL name encoding that reads its
// reserved words.
#include "RepositoryFixture.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/forms/UiHelpers.h"

using RepositoryFunctionsTest = RepositoryTest;

TEST_F(RepositoryFunctionsTest, SQLEncodeNameBracketsWhatSQLNeeds)
{
    run("INSERT INTO tblSQLReservedWord (Word) VALUES ('Orders')");
    struct Case { Variant in; const char *out; };
    const Case cases[] = {
        {Variant("Order Details"), "[Order Details]"},
        {Variant("order"), "[order]"},            // ORDER is a reserved word
        {Variant("ORDERS"), "[ORDERS]"},          // any letter case of a stored word
        {Variant("Customers"), "Customers"},
        {Variant("2ndName"), "2ndName"},
        {Variant(QString::fromUtf8("Caf\xc3\xa9")), "[Caf\xc3\xa9]"},
        {Variant("a]b"), "[a]]b]"},           // a "]" inside cannot close the name
        {Variant("x]; DROP TABLE victim; --"), "[x]]; DROP TABLE victim; --]"},
        {Variant("O'Brien"), "[O'Brien]"},
        {Variant(""), ""},
        {Variant::null(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(SQLEncodeName(c.in), QString::fromUtf8(c.out));
    }
    EXPECT_TRUE(KavoGenIsSQLReservedWord("select"));
    EXPECT_FALSE(KavoGenIsSQLReservedWord("it's"));
}

TEST_F(RepositoryFunctionsTest, StatementsAreVisibleToTheNextAndEachYields)
{
    int yields = 0;
    setYieldHook([&] { ++yields; });
    KavoGenExecuteSQL("INSERT INTO tblProject (ProjectName) VALUES ('A')");
    ado::Recordset records = KavoGenGetRecordSet("SELECT * FROM tblProject");
    ASSERT_FALSE(records.eof());
    EXPECT_EQ(records.field("ProjectName").toString(), "A");
    // The record set is updatable.
    records.setField("ProjectDescription", "first");
    records.update();
    records.close();
    EXPECT_EQ(rows("SELECT ProjectDescription FROM tblProject"), QStringList{"first"});
    // A statement that changes no row is no error.
    KavoGenExecuteSQL("DELETE FROM tblProject WHERE ProjectName = 'none'");
    EXPECT_EQ(yields, 3);
    setYieldHook({});
}

TEST_F(RepositoryFunctionsTest, FailuresCarryTheFunctionsTrail)
{
    try {
        KavoGenGetRecordSet("SELECT * FROM tblMissing");
        FAIL();
    } catch (const ComError &e) {
        EXPECT_TRUE(e.source().endsWith(" KavoGenGeneral.KavoGenGetRecordSet")) << e.source().toStdString();
    }
    try {
        KavoGenExecuteSQL("UPDATE tblMissing SET a = 1");
        FAIL();
    } catch (const ComError &e) {
        EXPECT_TRUE(e.source().endsWith(" KavoGenGeneral.KavoGenExecuteSQL")) << e.source().toStdString();
    }
}
