// Stored-procedure parameters from the rowset, and result columns from running the procedure
// with the stored values inside a transaction that is always rolled back.
#include "generator/extract/modADOProcedures.h"

#include "tests/generator/extract/ExtractionFixture.h"
#include "tests/generator/extract/ScriptedProvider.h"

using namespace modADO;

namespace {

// Checks how procedure parameters reach the staging table and how the staged rows then drive a run
// that yields result columns. The helper builds rowset rows for one procedure, and the fixture
// loads five of them and connects to the same scripted database before each test. In the
// result-column test the parameters have to be staged first, then given a user value, because the
// run sends what is stored. The failure test skips the staging and looks at the return value, the
// rollback count and the empty column table.
SchemaRow parameter(const char *name, int direction, int type, const Variant &length = Variant::null(),
                    const Variant &precision = Variant::null())
{
    return {{"PROCEDURE_SCHEMA", "dbo"},  {"PROCEDURE_NAME", "GetOrders;1"}, {"PARAMETER_NAME", name},
            {"PARAMETER_TYPE", direction}, {"DATA_TYPE", type},             {"CHARACTER_MAXIMUM_LENGTH", length},
            {"NUMERIC_PRECISION", precision}, {"NUMERIC_SCALE", Variant::null()}, {"IS_NULLABLE", true}};
}

} // namespace

class ProcedureReaders : public ExtractionTest
{
protected:
    void SetUp() override
    {
        // This override replaces the base set-up, so the base has to be called explicitly, and
        // first.
        ExtractionTest::SetUp();
        // The rows carry no position, so the expected sequence 1 to 5 rests on the order of these
        // calls.
        db->add(ado::adSchemaProcedureParameters, parameter("@RETURN_VALUE", 4, 3));
        db->add(ado::adSchemaProcedureParameters, parameter("@Customer", 1, 129, 8000));
        db->add(ado::adSchemaProcedureParameters, parameter("@Since", 1, 135));
        // Direction 9 is expected to be staged as INPUT, like direction 1. The length of 0 makes
        // the name ntext instead of nvarchar.
        db->add(ado::adSchemaProcedureParameters, parameter("@Memo", 9, 130, 0));
        // Type 6 alone would be money; the precision of 10 makes it smallmoney.
        db->add(ado::adSchemaProcedureParameters, parameter("@Limit", 2, 6, Variant::null(), 10));
        connection = scriptedConnection(QStringLiteral("Provider=SQLOLEDB;Data Source=x"), db);
    }
    // Each test gets a fresh fixture object, so the transaction counters start at zero.
    std::shared_ptr<ScriptedDatabase> db = std::make_shared<ScriptedDatabase>();
    ado::Connection connection;
};

TEST_F(ProcedureReaders, ParametersAreStagedUnderTheNameWithoutItsNumberSuffix)
{
    // The rowset name has the suffix ";1"; the staged name is "dbo.GetOrders", and the later calls
    // look the procedure up by that form.
    ProcessProcedureParameterOS(connection, project, "Sql", "dbo", "GetOrders;1");
    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, ParameterType, Type, Fixed, [AutoIncrement], DefinedSize"
                   " FROM tblWorkProcedureParameter ORDER BY Sequence"),
              QStringList({"dbo.GetOrders|1|@RETURN_VALUE|RETURNVALUE|int|False|False|<null>",
                           "dbo.GetOrders|2|@Customer|INPUT|varchar|False|False|8000",
                           "dbo.GetOrders|3|@Since|INPUT|datetime|False|False|<null>",
                           "dbo.GetOrders|4|@Memo|INPUT|ntext|False|False|0",
                           "dbo.GetOrders|5|@Limit|INPUTOUTPUT|smallmoney|False|False|<null>"}));

    // Without the entry openSchema raises an error, which the reader has to absorb.
    db->schemas.remove(ado::adSchemaProcedureParameters);
    EXPECT_NO_THROW(ProcessProcedureParameterOS(connection, project, "Sql", "dbo", "Other"));
}

TEST_F(ProcedureReaders, ResultColumnsComeFromARunWithTheStoredValuesThatIsRolledBack)
{
    ProcessProcedureParameterOS(connection, project, "Sql", "dbo", "GetOrders;1");
    // Only @Customer gets a value, so @Since below is sent as Null. The apostrophe shows that the
    // value arrives unchanged.
    data.SetParameterUserValue("Sql", "dbo.GetOrders", "@Customer", "O'Brien");
    QList<ado::Parameter> sent;
    db->onRun = [&](const QString &text, ado::CommandTypeEnum type, const QList<ado::Parameter> &parameters) {
        EXPECT_EQ(text, "[dbo].[GetOrders]");
        EXPECT_EQ(type, ado::adCmdStoredProc);
        // The transaction has to be open by the time the command arrives, or its effects could not
        // be rolled back.
        EXPECT_EQ(db->begun, 1);
        sent = parameters;
        ScriptedRows rows;
        // No rows are added: the column descriptions are enough for the reader.
        rows.columns << resultColumn("Name", ado::adVarChar, 50) << resultColumn("Notes", ado::adLongVarChar, 2147483647)
                     << resultColumn("Placed", ado::adDBTimeStamp, 16) << resultColumn("Id", ado::adInteger, 4, 10, 0)
                     << resultColumn("Code", ado::adChar, 3);
        // A datetime precision of 0 turns Placed from datetime into smalldatetime.
        rows.columns[2].datetimePrecision = 0;
        rows.columns[3].autoIncrement = true;
        return rows;
    };
    EXPECT_TRUE(ProcessProcedureColumnsOS(connection, project, "Sql", "dbo.GetOrders"));
    EXPECT_EQ(db->rolledBack, 1);
    EXPECT_EQ(db->committed, 0);

    // Five parameters are staged but four are sent, as the return value is left out. The assert
    // ends the test before a shorter list is indexed.
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].name(), "@Customer");
    EXPECT_EQ(sent[0].value().toString(), "O'Brien");
    // The type is worked back from the stored name: varchar gives 129, which is adChar, and
    // datetime below gives 7, which is adDate.
    EXPECT_EQ(sent[0].type(), ado::adChar);
    EXPECT_EQ(sent[0].size(), 8000);
    EXPECT_EQ(sent[1].type(), ado::adDate);
    EXPECT_TRUE(sent[1].value().isNull());
    // The stored size is Null and is sent as 0.
    EXPECT_EQ(sent[1].size(), 0);
    EXPECT_EQ(sent[2].type(), ado::adLongVarWChar);
    EXPECT_EQ(sent[3].name(), "@Limit");
    EXPECT_EQ(sent[3].type(), ado::adVarChar); // smallmoney is a name the reverse table does not know

    EXPECT_EQ(rows("SELECT TableName, Sequence, ColumnName, Type, Fixed, AllowNull, DefinedSize, [AutoIncrement]"
                   " FROM tblWorkColumn ORDER BY Sequence"),
              QStringList({"dbo.GetOrders|1|Name|varchar|True|False|50|False",
                           "dbo.GetOrders|2|Notes|text|True|False|2147483647|False",
                           "dbo.GetOrders|3|Placed|smalldatetime|True|False|16|False",
                           "dbo.GetOrders|4|Id|int|True|False|4|True", "dbo.GetOrders|5|Code|char|True|False|3|False"}));
}

TEST_F(ProcedureReaders, AFailedRunStagesNothingAndIsRolledBack)
{
    db->onRun = [](const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &) -> ScriptedRows {
        // The exception passes through the provider's run into the reader, which has to catch it,
        // roll back and return false.
        throw ComError(-2147217900, "Scripted", "Bad value");
    };
    EXPECT_FALSE(ProcessProcedureColumnsOS(connection, project, "Sql", "dbo.GetOrders"));
    EXPECT_EQ(db->rolledBack, 1);

    // A procedure that returns no rows has no columns to read.
    db->onRun = [](const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &) { return ScriptedRows(); };
    EXPECT_FALSE(ProcessProcedureColumnsOS(connection, project, "Sql", "dbo.GetOrders"));
    // The counter runs on from the first failure, so 2 means one rollback per run.
    EXPECT_EQ(db->rolledBack, 2);
    EXPECT_EQ(countOf("SELECT COUNT(*) FROM tblWorkColumn"), 0);
}
