// A template's catalogue record and the template collection, read from a repository.
#include "generator/engine/Template.h"
#include "generator/engine/Templates.h"

#include "tests/generator/core/RepositoryFixture.h"
#include "tests/generator/engine/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with two records in tblTemplate and one in the pack table tblTemplateTPAK.
class TemplateRecords : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // Clears the table so that the counts below depend only on the rows added here.
        run(QStringLiteral("DELETE FROM tblTemplate"));
        run(QStringLiteral("INSERT INTO tblTemplate (TemplateFileName, TemplateName, TemplateGroup, Description, OutputFileName, "
                           "ControlField, TemplateType, Dependencies, AttributeReference, DeploymentSubDir) VALUES "
                           "('Asp_Edit.kvt', 'Edit Page', 'ASP', 'Edits a record', '{$TableTag(\"SafeTableName\")}_Edit.asp', "
                           "'x', 'TABLE', 'Asp_SharedFunctions.kvt', '', 'pages')"));
        // The doubled quote is SQL's way to write O'Brien.kvt, a name that Load has to escape as
        // well. Columns left out of the insert are null.
        run(QStringLiteral("INSERT INTO tblTemplate (TemplateFileName, TemplateName, TemplateType) VALUES ('O''Brien.kvt', 'Quoted', 'GLOBAL')"));
        run(QStringLiteral("INSERT INTO tblTemplateTPAK (TemplateFileName, COMName, TemplateName, TemplateType, DeploymentSubDir) "
                           "VALUES ('Pack.kvt', 'MyPack', 'Packed', 'TABLE', 'ignored')"));
    }
};

} // namespace

TEST_F(TemplateRecords, LoadingReadsTheRecordAndKeepsItWhenAnAbsentNameFollows)
{
    Template item;
    EXPECT_TRUE(item.TemplateFileName().isEmpty());
    item.Load(QStringLiteral("Asp_Edit.kvt"));
    // Loading the same name again gives the same record, and a name without a record changes no
    // field, so the values below are still those of Asp_Edit.kvt.
    item.Load(QStringLiteral("Asp_Edit.kvt"));
    item.Load(QStringLiteral("Absent.kvt"));
    EXPECT_EQ(item.TemplateFileName().toString(), QStringLiteral("Asp_Edit.kvt"));
    EXPECT_EQ(item.TemplateName().toString(), QStringLiteral("Edit Page"));
    EXPECT_EQ(item.TemplateGroup().toString(), QStringLiteral("ASP"));
    EXPECT_EQ(item.Description().toString(), QStringLiteral("Edits a record"));
    EXPECT_EQ(item.OutputFileName().toString(), QStringLiteral("{$TableTag(\"SafeTableName\")}_Edit.asp"));
    EXPECT_EQ(item.ControlField().toString(), QStringLiteral("x"));
    EXPECT_EQ(item.TemplateType().toString(), QStringLiteral("TABLE"));
    EXPECT_EQ(item.Dependencies().toString(), QStringLiteral("Asp_SharedFunctions.kvt"));
    EXPECT_EQ(item.DeploymentSubDir().toString(), QStringLiteral("pages"));
    // TemplateId and COMName come back as empty strings, not as null or unset values.
    EXPECT_TRUE(item.TemplateId().isString() && item.TemplateId().toString().isEmpty());
    EXPECT_TRUE(item.COMName().isString() && item.COMName().toString().isEmpty());
    EXPECT_FALSE(item.LoadFromTPAK());
}

TEST_F(TemplateRecords, NullFieldsStayNullOnlyWhereTheyAreTakenAsRead)
{
    Template item;
    // Load sets this flag itself: without a pack name it goes back to false.
    item.setLoadFromTPAK(true);
    item.Load(QStringLiteral("O'Brien.kvt"));
    EXPECT_EQ(item.TemplateName().toString(), QStringLiteral("Quoted"));
    // Description and OutputFileName pass a null on, while TemplateGroup and AttributeReference
    // turn it into a string. Callers must expect null from the first two.
    EXPECT_TRUE(item.Description().isNull());
    EXPECT_TRUE(item.OutputFileName().isNull());
    EXPECT_TRUE(item.TemplateGroup().isString());
    EXPECT_TRUE(item.AttributeReference().isString());
    EXPECT_FALSE(item.LoadFromTPAK());
}

TEST_F(TemplateRecords, PackTemplatesComeFromThePackTable)
{
    Template item;
    // The pack's row has 'ignored' in this column, but loading from the pack table doesn't read
    // it, so the value set beforehand stays.
    item.setDeploymentSubDir(Variant(QStringLiteral("kept")));
    item.Load(QStringLiteral("Pack.kvt"), Variant(QStringLiteral("MyPack")));
    EXPECT_EQ(item.TemplateName().toString(), QStringLiteral("Packed"));
    EXPECT_EQ(item.COMName().toString(), QStringLiteral("MyPack"));
    EXPECT_EQ(item.DeploymentSubDir().toString(), QStringLiteral("kept"));
}

TEST_F(TemplateRecords, LoadFailuresCarryTheTrail)
{
    // Without its table the query fails. Only the end of the source is checked, because Load adds
    // its name behind what the failing call reported.
    run(QStringLiteral("DROP TABLE tblTemplateTPAK"));
    Template item;
    try {
        item.Load(QStringLiteral("Pack.kvt"), Variant(QStringLiteral("MyPack")));
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_TRUE(e.source().endsWith(QLatin1String(" Template.Load"))) << e.source().toStdString();
    }
}

TEST_F(TemplateRecords, CollectionHoldsEveryTemplateKeyedByARunningCount)
{
    Templates templates;
    templates.Load();
    ASSERT_EQ(templates.Count(), 2);
    // A second Load replaces the items instead of adding to them, but the keys count on: the first
    // Load used "0" and "1", so key "2" is now at position 1. The pack's template isn't part of
    // the collection.
    templates.Load();
    ASSERT_EQ(templates.Count(), 2);
    EXPECT_EQ(templates.Item(Variant(QStringLiteral("2")))->TemplateFileName().toString(),
              templates.Item(Variant(1))->TemplateFileName().toString());
    QStringList names;
    for (const auto &item : templates)
        names << item->TemplateFileName().toString();
    // Sorting keeps the check independent of the order in which the records are read.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Asp_Edit.kvt"), QStringLiteral("O'Brien.kvt")}));
}
