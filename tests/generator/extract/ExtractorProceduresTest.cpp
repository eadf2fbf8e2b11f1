// Extraction runs over scripted SQL Server and Oracle databases: which procedures are run to
// learn their columns (settings, the user's answers, the server's text), sequence columns of
// Oracle tables, and progress over selected objects.
#include "tests/generator/extract/ExtractionFixture.h"
#include "tests/generator/extract/ScriptedProvider.h"

#include "platform/ado/ProviderFactory.h"
#include "platform/forms/UiHelpers.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Without a definition the procedure's text has to come from the server through sp_helptext; with
// one, the rowset itself supplies the text. Tests use this to set the two cases side by side.
SchemaRow procedure(const char *schema, const char *name, const Variant &definition = Variant::null())
{
    return {{"PROCEDURE_SCHEMA", schema}, {"PROCEDURE_NAME", name}, {"PROCEDURE_DEFINITION", definition}};
}

// The procedure name must be spelled as in the procedures rowset, number included: "GetOrders;1".
// Type 1 is an input parameter and data type 3 an integer.
SchemaRow inputParameter(const char *procedure, const char *name)
{
    return {{"PROCEDURE_SCHEMA", "dbo"}, {"PROCEDURE_NAME", procedure}, {"PARAMETER_NAME", name},
            {"PARAMETER_TYPE", 1},       {"DATA_TYPE", 3},              {"IS_NULLABLE", true}};
}

} // namespace

// Puts scripted providers in place of the SQL Server and Oracle ones, all working on the shared
// db. Tests script the user through prompts and the server through serverText and failRuns, run
// extract(), then check three things: what was asked, what reached ran, and which columns are
// stored. SetUp leaves a column "Old" on both procedures, so a test can tell kept columns (Old),
// newly read ones (Fresh) and removed ones (none) apart.
class ExtractorProcedures : public ExtractionTest
{
protected:
    void SetUp() override
    {
        ExtractionTest::SetUp();
        // Registered under the real provider names, so that an ordinary Provider= in a connection
        // string leads here. Every call makes a new provider over the same db.
        for (const char *name : {"SQLOLEDB", "MSDAORA"})
            ado::registerProvider(QLatin1String(name), [this](const QString &) {
                return std::make_unique<ScriptedProvider>(db);
            });
        db->supports(ado::adSchemaTables);
        db->supports(ado::adSchemaProcedureParameters);
        db->add(ado::adSchemaProcedures, procedure("dbo", "GetOrders;1"));
        // This name and the next are fed in to be left out: no test expects dt_ or ~sq_ procedures
        // in tblTable.
        db->add(ado::adSchemaProcedures, procedure("dbo", "dt_addtosourcecontrol"));
        db->add(ado::adSchemaProcedures, procedure("dbo", "~sq_cForm1"));
        // The text contains a DELETE, but it arrives with the rowset, and the tests below expect
        // Summary to be offered for running all the same.
        db->add(ado::adSchemaProcedures, procedure("dbo", "Summary", "SELECT a FROM b; DELETE FROM c"));
        db->add(ado::adSchemaProcedureParameters, inputParameter("GetOrders;1", "@Id"));
        db->onRun = [this](const QString &text, ado::CommandTypeEnum, const QList<ado::Parameter> &parameters) {
            ScriptedRows rows;
            // Requests for a procedure's text are answered before ran is touched, so ran holds
            // only real executions.
            if (text.contains(QLatin1String("sp_helptext"))) {
                rows.columns << resultColumn("Text", ado::adVarChar, 255);
                rows.rows << QList<Variant>{Variant(serverText.value(parameters[0].value().toString()))};
                // A name missing from serverText fails the way a server does for an unknown
                // object, with an error instead of an empty text.
                if (!serverText.contains(parameters[0].value().toString()))
                    throw ComError(-2147217900, "Scripted", "No such object");
                return rows;
            }
            // Recorded before the possible failure, so a failed run counts too: one failure and
            // one retry make ran.size() 2.
            ran << text;
            if (failRuns > 0) {
                --failRuns;
                throw ComError(-2147217900, "Scripted", "Bad value");
            }
            // The result has a column but no rows; its description alone is enough to store the
            // column Fresh.
            rows.columns << resultColumn("Fresh", ado::adInteger, 4);
            return rows;
        };
        addConnection("Sql", "Provider=SQLOLEDB;Data Source=server");
        // Result columns of the last extraction.
        for (const char *proc : {"dbo.GetOrders", "dbo.Summary"})
            run(QStringLiteral("INSERT INTO tblColumn (ProjectName, [Connection], TableName, Sequence, ColumnName, Type)"
                               " VALUES ('Sales', 'Sql', '%1', 1, 'Old', 'int')").arg(QLatin1String(proc)));
    }

    void TearDown() override
    {
        // The factories hold this fixture's address and the registry outlives it, so they must be
        // replaced before the fixture is destroyed.
        for (const char *name : {"SQLOLEDB", "MSDAORA"})
            ado::registerProvider(QLatin1String(name), nullptr);
        ExtractionTest::TearDown();
    }

    QStringList columnsOf(const QString &procedure)
    {
        return rows(QStringLiteral("SELECT ColumnName FROM tblColumn WHERE TableName = '%1' ORDER BY Sequence")
                        .arg(procedure));
    }

    std::shared_ptr<ScriptedDatabase> db = std::make_shared<ScriptedDatabase>();
    // Keyed by the bare procedure name, without schema or number, as it is passed to sp_helptext.
    // Summary has no entry.
    QHash<QString, QString> serverText{{"GetOrders", "CREATE PROCEDURE GetOrders AS SELECT * FROM Orders"}};
    QStringList ran;
    // How many of the next executions fail; each failure counts it down, so 1 means the first run
    // fails and the second succeeds.
    int failRuns = 0;
};

TEST_F(ExtractorProcedures, ProceduresAreStagedWithParametersAndNeverRunWhenExtractionOfThemIsOff)
{
    gExtractStoredProcs = QStringLiteral("0");
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    // Of the four scripted procedures two are left, and GetOrders has lost its ";1".
    EXPECT_EQ(rows("SELECT TableName, TableType FROM tblTable ORDER BY TableName"),
              QStringList({"dbo.GetOrders|PROCEDURE", "dbo.Summary|PROCEDURE"}));
    EXPECT_EQ(rows("SELECT TableName, ColumnName FROM tblProcedureParameter"), QStringList({"dbo.GetOrders|@Id"}));
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_TRUE(ran.isEmpty());
    // Not run: their columns of the last extraction are gone with the old schema.
    EXPECT_TRUE(columnsOf("dbo.GetOrders").isEmpty());
}

TEST_F(ExtractorProcedures, TheAnswersDecideWhichProceduresRunAndWhichKeepTheirColumns)
{
    gStoredProcNoUpdate = QStringLiteral("0");
    // Yes for GetOrders; No for Summary (whose rowset definition lets it run unclassified).
    prompts->answers = {{vb::Yes, false}, {vb::No, false}};
    ASSERT_TRUE(extract());
    // Yes leads on to the parameter window, No does not, so Summary appears only as a question.
    EXPECT_EQ(prompts->asked, QStringList({"ask:dbo.GetOrders", "parameters:Sql/dbo.GetOrders", "ask:dbo.Summary"}));
    // The executed text has schema and name in brackets and no procedure number.
    EXPECT_EQ(ran, QStringList({"[dbo].[GetOrders]"}));
    EXPECT_EQ(columnsOf("dbo.GetOrders"), QStringList({"Fresh"}));
    // No keeps the columns of the last extraction, unlike a procedure that is never offered, whose
    // columns go.
    EXPECT_EQ(columnsOf("dbo.Summary"), QStringList({"Old"}));
    // Nothing run to learn columns may be committed on the server.
    EXPECT_EQ(db->committed, 0);

    // No to All answers every later procedure of the run without asking.
    prompts->asked.clear();
    // The second value of an answer is its "to All" part. GetOrders then keeps Fresh from the run
    // before, which is now its last extraction.
    prompts->answers = {{vb::No, true}};
    ASSERT_TRUE(extract());
    EXPECT_EQ(prompts->asked, QStringList({"ask:dbo.GetOrders"}));
    EXPECT_EQ(columnsOf("dbo.GetOrders"), QStringList({"Fresh"}));
    EXPECT_EQ(columnsOf("dbo.Summary"), QStringList({"Old"}));

    // Cancel stops the procedures of the connection: Summary is not even staged.
    prompts->asked.clear();
    prompts->answers = {{vb::Cancel, false}};
    ASSERT_TRUE(extract());
    EXPECT_EQ(prompts->asked, QStringList({"ask:dbo.GetOrders"}));
    // GetOrders is staged before its question is asked, so it is stored even though that question
    // was cancelled.
    EXPECT_EQ(rows("SELECT TableName FROM tblTable"), QStringList({"dbo.GetOrders"}));
}

TEST_F(ExtractorProcedures, TheQuestionAndTheParameterWindowGetThePlainArrowAndTheBusyPointerComesBack)
{
    gStoredProcNoUpdate = QStringLiteral("0");
    // Gives -1 when no override pointer is set, so a missing one cannot pass for an arrow.
    auto pointer = [] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        return cursor ? int(cursor->shape()) : -1;
    };
    QList<int> shapes;
    prompts->onAsk = [&](const QString &) { shapes << pointer(); };
    prompts->onParameters = [&](const QString &, const QString &) { shapes << pointer(); };
    // Yes for GetOrders opens a question and a window, and Cancel for Summary only a question,
    // which makes the three pointers expected below.
    prompts->answers = {{vb::Yes, false}, {vb::Cancel, false}};
    {
        const WaitCursor busy(Qt::BusyCursor); // as the progress window runs the extraction
        ASSERT_TRUE(extract());
        // Checked while busy is still alive: any arrow put on top during extraction must have been
        // taken off again by now.
        EXPECT_EQ(pointer(), int(Qt::BusyCursor));
    }
    EXPECT_EQ(shapes, (QList<int>{Qt::ArrowCursor, Qt::ArrowCursor, Qt::ArrowCursor}));
}

TEST_F(ExtractorProcedures, DataChangingProceduresAreNotRunOrAreRunWithAWarning)
{
    // The INSERT ahead of the SELECT makes this a procedure that changes data, although it also
    // returns rows.
    serverText["GetOrders"] = "CREATE PROCEDURE GetOrders AS INSERT INTO Log VALUES (1) SELECT * FROM Orders";
    prompts->answers = {{vb::Yes, true}};
    ASSERT_TRUE(extract());
    // GetOrders is not asked about; Summary's definition came with the rowset and lets it run.
    EXPECT_EQ(prompts->asked, QStringList({"ask:dbo.Summary", "parameters:Sql/dbo.Summary"}));
    // Unlike an answer of No, being ruled out by its text costs the procedure its old columns.
    EXPECT_TRUE(columnsOf("dbo.GetOrders").isEmpty());
    EXPECT_EQ(columnsOf("dbo.Summary"), QStringList({"Fresh"}));

    // With "0" such procedures are offered after all, and the parameter window is told to show its
    // warning.
    gStoredProcNoUpdate = QStringLiteral("0");
    prompts->asked.clear();
    // Yes to All silences the later questions but not the parameter windows, so Summary still gets
    // its window. The single entry in skips is meant for the first window, that of GetOrders.
    prompts->answers = {{vb::Yes, true}};
    prompts->skips = {true};
    ASSERT_TRUE(extract());
    EXPECT_EQ(prompts->asked, QStringList({"ask:dbo.GetOrders", "parameters:Sql/dbo.GetOrders/warning",
                                           "parameters:Sql/dbo.Summary"}));
    // Skipped in the parameter window: no columns, not even the old ones.
    EXPECT_TRUE(columnsOf("dbo.GetOrders").isEmpty());
}

TEST_F(ExtractorProcedures, AFailedRunIsOfferedAgainAndValuesTypedMeanwhileAreKept)
{
    gStoredProcNoAsk = QStringLiteral("1");
    prompts->answers = {{vb::Yes, true}};
    // Stands in for the user typing 42 in the window. The value goes straight into data, so the
    // check at the end shows that it outlives the failed run.
    prompts->onParameters = [&](const QString &connection, const QString &name) {
        data.SetParameterUserValue(connection, name, "@Id", "42");
    };
    failRuns = 1;
    // Yes to the message offers the procedure again, and failRuns is used up by then, so the
    // second run returns Fresh.
    messages.answer(vb::Yes);
    ASSERT_TRUE(extract());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(
        "Kavogen was unable to extract any output fields from the stored procedure: 'dbo.GetOrders' based on the "
        "given parameters.\r\n\r\nPossible reasons for the problem are:\r\n"));
    EXPECT_EQ(messages.messages().first().style, vb::YesNo | vb::Question);
    EXPECT_EQ(ran.size(), 2);
    EXPECT_EQ(columnsOf("dbo.GetOrders"), QStringList({"Fresh"}));
    // Summary has no input parameters: with values never asked for, it is not run.
    EXPECT_TRUE(columnsOf("dbo.Summary").isEmpty());
    EXPECT_EQ(rows("SELECT UserValue FROM tblProcedureParameterValue"), QStringList({"42"}));

    // Every input value stored: GetOrders is not run again either.
    prompts->asked.clear();
    ran.clear();
    ASSERT_TRUE(extract());
    EXPECT_TRUE(prompts->asked.isEmpty());
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(ExtractorProcedures, OracleTablesTakeTheirSequenceColumnsAndProgressCountsSelectedObjects)
{
    db->schemas.remove(ado::adSchemaProcedures);
    // SMITH_DATA and the MDSYS table below are selected as well but are not expected in tblTable,
    // so naming an object does not override the filter on Oracle tables.
    for (const char *table : {"EMP", "DEPT", "SMITH_DATA"})
        db->add(ado::adSchemaTables, {{"TABLE_SCHEMA", "SCOTT"}, {"TABLE_NAME", table}, {"TABLE_TYPE", "TABLE"}});
    db->add(ado::adSchemaTables, {{"TABLE_SCHEMA", "MDSYS"}, {"TABLE_NAME", "GEO"}, {"TABLE_TYPE", "TABLE"}});
    for (const char *column : {"EMPNO", "ENAME"})
        db->add(ado::adSchemaColumns, {{"TABLE_SCHEMA", "SCOTT"}, {"TABLE_NAME", "EMP"}, {"COLUMN_NAME", column},
                                       {"DATA_TYPE", 131}, {"COLUMN_FLAGS", 0}});
    db->supports(ado::adSchemaPrimaryKeys);
    db->supports(ado::adSchemaIndexes);
    addConnection("Ora", "Provider=MSDAORA;Data Source=orcl");
    // The stored OracleSequence value is what makes EMPNO an AutoIncrement column. Both columns
    // report the same flags, and ENAME, which has no such value, stays False.
    run("INSERT INTO tblColumnAttributeValue (ProjectName, [Connection], TableName, ColumnName, AttributeName, Value)"
        " VALUES ('Sales', 'Ora', 'SCOTT.EMP', 'EMPNO', 'OracleSequence', 'EMP_SEQ')");

    ASSERT_TRUE(extract("Ora\tTABLE\tSCOTT.EMP\tOra\tTABLE\tSCOTT.DEPT\tOra\tTABLE\tSCOTT.SMITH_DATA\tOra\tTABLE\tMDSYS.GEO"));
    EXPECT_EQ(rows("SELECT ColumnName, [AutoIncrement] FROM tblColumn WHERE TableName = 'SCOTT.EMP' ORDER BY Sequence"),
              QStringList({"EMPNO|True", "ENAME|False"}));
    EXPECT_EQ(rows("SELECT TableName FROM tblTable WHERE [Connection] = 'Ora' ORDER BY TableName"),
              QStringList({"SCOTT.DEPT", "SCOTT.EMP"}));
    QStringList percentages;
    for (const QString &e : events)
        if (e.startsWith(QLatin1Char('%')))
            percentages << e;
    // Only the events that start with '%' are compared. Progress over the four selected objects
    // climbs without falling back and ends at 100.
    EXPECT_EQ(percentages, QStringList({"%22", "%45", "%68", "%93", "%95", "%100"}));
}

// Only the procedure number a driver appends (";1") leaves the stored name: a ";" inside a name
// stays, and a second numbered procedure of one name is named in a message that says why it was
// not extracted.
TEST_F(ExtractorProcedures, OnlyTheProcedureNumberIsCutFromAName)
{
    gExtractStoredProcs = QStringLiteral("0");
    // Only the last part is a number to cut: "Pay;Day;1" becomes "Pay;Day", while "Tail;x" below
    // has no digits after its semicolon and stays whole.
    db->add(ado::adSchemaProcedures, procedure("dbo", "Pay;Day;1"));
    db->add(ado::adSchemaProcedures, procedure("dbo", "Tail;x"));
    // Cut to "GetOrders", this meets the name already taken by "GetOrders;1", so the second one is
    // reported and not stored.
    db->add(ado::adSchemaProcedures, procedure("dbo", "GetOrders;2"));
    db->add(ado::adSchemaProcedureParameters, inputParameter("Pay;Day;1", "@When"));
    ASSERT_TRUE(extract()) << messages.lastPrompt().toStdString();
    EXPECT_EQ(rows("SELECT TableName FROM tblTable ORDER BY TableName"),
              QStringList({"dbo.GetOrders", "dbo.Pay;Day", "dbo.Summary", "dbo.Tail;x"}));
    // Parameter rows go through the same cut, otherwise @When would be filed under a procedure
    // name that tblTable does not have.
    EXPECT_EQ(rows("SELECT TableName, ColumnName FROM tblProcedureParameter ORDER BY TableName"),
              QStringList({"dbo.GetOrders|@Id", "dbo.Pay;Day|@When"}));
    EXPECT_EQ(rows("SELECT TableName, ErrorDescription FROM tblSchemaError"),
              QStringList({"dbo.GetOrders|'dbo.GetOrders' was not extracted: the database lists another object under "
                           "the same name."}));
}
