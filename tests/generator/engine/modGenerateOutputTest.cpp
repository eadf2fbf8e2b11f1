/*
 * Covers the last stage of a generation run: macros in output file names are expanded, the
 * generated text gets its line ends and its referential-integrity block, and the result is written
 * to disk alone or through a batch. The fixtures put properties, keys and columns into the
 * repository first, because the functions under test look them up there by project and table. The
 * test of a long page builds the expected bytes from the whole text in memory and compares them
 * with what the generator wrote. The remaining tests cover failures, which must leave no file
 * behind, and the joining of SQL files.
 */
#include "generator/engine/modGenerateOutput.h"

#include "generator/core/UILogicLayer.h"
#include "generator/engine/AutoRunItems.h"
#include "generator/engine/OutputFileWriter.h"
#include "generator/engine/Template.h"
#include "generator/engine/XSLProcess.h"
#include "generator/engine/modPostProcessing.h"
#include "platform/com/ComError.h"
#include "tests/generator/core/RepositoryFixture.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Stores property values for the project "Sales" only, so that "Other" can stand for a project
// that has none.
class OutputNames : public RepositoryTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the inserts below need the repository to be there.
        RepositoryTest::SetUp();
        // OR IGNORE allows for a repository that already knows the property. The values further
        // down are plain inserts, as they belong to this fixture alone.
        run(QStringLiteral("INSERT OR IGNORE INTO tblProperty (Name, ArrayIndex) VALUES ('Namespace', 0)"));
        run(QStringLiteral("INSERT OR IGNORE INTO tblProperty (Name, ArrayIndex) VALUES ('Loop', 0)"));
        run(QStringLiteral("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Namespace', 0, 'Sales.Data')"));
        // The value holds its own macro, so it never comes to an end: one round gives "x" and the
        // macro, the next "xx" and the macro. Only the test for endless names uses it.
        run(QStringLiteral("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Loop', 0, 'x{$PropertyTag(\"Loop\")}')"));
    }
};
} // namespace

TEST_F(OutputNames, TableAndPropertyMacrosExpand)
{
    ScriptedMessages messages;
    struct Case { const char *name, *project, *expanded; };
    // All cases use the table "dbo.Order Details". The owner is dropped in each expanded form; the
    // space goes as well, except in the SQL form, where brackets protect it. The property name
    // with an apostrophe shows that a quote does not upset the lookup. The last name lacks the
    // closing brace of its macro and is left as it stands.
    const Case cases[] = {
        {"{$TableTag(\"TableName\")}.asp", "Sales", "OrderDetails.asp"},
        {"{$TableTag(\"CompressedTableName\")}", "Sales", "OrderDetails"},
        {"{$TableTag(\"UCompressedTableName\")}", "Sales", "ORDERDETAILS"},
        {"{$TableTag(\"SQLEncodedTableName\")}", "Sales", "[Order Details]"},
        {"{$TableTag(\"SafeTableName\")}", "Sales", "OrderDetails"},
        {"{$PropertyTag(\"Namespace\")}.cs", "Sales", "Sales.Data.cs"},
        {"{$PropertyTag(\"Namespace\")}.cs", "Other", ".cs"},
        // The namespace as an identifier; without a namespace, the project's name in that form.
        {"{$PropertyTag(\"SafeNamespace\")}.csproj", "Sales", "Sales.Data.csproj"},
        {"{$PropertyTag(\"SafeNamespace\")}.csproj", "Other", "Other.csproj"},
        {"{$PropertyTag(\"Nothing's here\")}.cs", "Sales", ".cs"},
        {"list{$TableTag(\"TableName\").asp", "Sales", "list{$TableTag(\"TableName\").asp"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpandTableFileNameMacros(QString::fromUtf8(c.name), QStringLiteral("dbo.Order Details"),
                                            QString::fromUtf8(c.project)),
                  QString::fromUtf8(c.expanded));
    }
    // A property without a value, or one that is not known at all, expands to nothing in silence;
    // only the unknown table macros of the next test are reported.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(OutputNames, UnknownMacrosAreReportedOnceAndExpandToNothing)
{
    ScriptedMessages messages;
    // Both places where the macro stands are emptied, which leaves "-.asp", but the user is told
    // only once.
    EXPECT_EQ(ExpandTableFileNameMacros(QStringLiteral("{$TableTag(\"Foo\")}-{$TableTag(\"Foo\")}.asp"),
                                        QStringLiteral("Orders"), QStringLiteral("Sales")),
              QStringLiteral("-.asp"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.lastPrompt(), QStringLiteral("Invalid Macro {$TableTag(\"Foo\")}"));

    // Without this the prompt checked below could still be the one from the first call.
    messages.clear();
    // A global file belongs to no table, so a table macro that is valid in the other function is
    // an invalid one here.
    EXPECT_EQ(ExpandGlobalFileNameMacros(QStringLiteral("{$TableTag(\"TableName\")}.asp"), QStringLiteral("Sales")),
              QStringLiteral(".asp"));
    EXPECT_EQ(messages.lastPrompt(), QStringLiteral("Invalid Macro {$TableTag(\"TableName\")}"));
}

TEST_F(OutputNames, ANameWhoseMacrosNeverEndFailsWithAClearMessage)
{
    // A property that holds itself once grows the name by a little each round, one that holds
    // itself twice doubles it; two properties may also refer to each other.
    const QStringList properties = {"Twice", "Ping", "Pong"};
    for (const QString &name : properties)
        run("INSERT OR IGNORE INTO tblProperty (Name, ArrayIndex) VALUES ('" + name + "', 0)");
    run("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Twice', 0,"
        " '{$PropertyTag(\"Twice\")}{$PropertyTag(\"Twice\")}')");
    // Ping and Pong need two rounds to come back to where they began, and the name is then longer
    // by one "a". A check that looks only for a property naming itself would miss this pair.
    run("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Ping', 0,"
        " 'a{$PropertyTag(\"Pong\")}')");
    run("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'Pong', 0,"
        " '{$PropertyTag(\"Ping\")}')");

    for (const char *pattern : {"{$PropertyTag(\"Loop\")}.txt", "x{$PropertyTag(\"Twice\")}.txt",
                                "{$PropertyTag(\"Ping\")}.cs"}) {
        SCOPED_TRACE(pattern);
        const QString written = QString::fromUtf8(pattern);
        // Both functions have to stop an endless name by themselves, so each pattern goes through
        // the table form and the global form.
        for (bool table : {false, true}) {
            try {
                table ? ExpandTableFileNameMacros(written, QStringLiteral("Orders"), QStringLiteral("Sales"))
                      : ExpandGlobalFileNameMacros(written, QStringLiteral("Sales"));
                // ADD_FAILURE notes the failure and goes on, so the other patterns are still
                // tried; FAIL would leave the test here.
                ADD_FAILURE() << "the expansion must fail";
            } catch (const ComError &e) {
                // The message ends with the name as it was written in the template, not with the
                // text it had grown to, so the user can find it.
                EXPECT_EQ(e.description(), EndlessOutputNameMessage + written);
            }
        }
    }

    // A long but finished name is no loop: a chain of properties each holding the next.
    for (int i = 0; i < 40; ++i) {
        const QString name = QStringLiteral("Chain%1").arg(i);
        run("INSERT OR IGNORE INTO tblProperty (Name, ArrayIndex) VALUES ('" + name + "', 0)");
        // Chain0 becomes "ab" and Chain1, and so on up to Chain38, which leads to Chain39 with the
        // value "end". That makes 39 times "ab" after 40 replacements, so any limit against
        // endless names has to let a chain of this depth through.
        const QString value = i < 39 ? QStringLiteral("ab{$PropertyTag(\"Chain%1\")}").arg(i + 1) : QStringLiteral("end");
        run("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', '" + name + "', 0, '"
            + value + "')");
    }
    EXPECT_EQ(ExpandGlobalFileNameMacros(QStringLiteral("{$PropertyTag(\"Chain0\")}.txt"), QStringLiteral("Sales")),
              QString("ab").repeated(39) + "end.txt");
}

TEST_F(OutputNames, LineEndsFollowTheProjectsDelimiter)
{
    const QString text = QStringLiteral("a\r\nb\nc\rd");
    // No delimiter is stored yet, and the result is CR LF. The lone LF and the lone CR each become
    // one pair, while the pair already in the text is not doubled.
    EXPECT_EQ(ApplyLineLineDelimiter(text, QStringLiteral("Sales")), QStringLiteral("a\r\nb\r\nc\r\nd"));
    // "New Line" stands for a bare LF, as the next check shows.
    run(QStringLiteral("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Sales', 'LineDelimiter', 0, 'New Line')"));
    EXPECT_EQ(ApplyLineLineDelimiter(QStringLiteral("a\r\nb"), QStringLiteral("Sales")), QStringLiteral("a\nb"));
    // The setting belongs to one project: "Other" has none and keeps CR LF.
    EXPECT_EQ(ApplyLineLineDelimiter(QStringLiteral("a\r\nb"), QStringLiteral("Other")), QStringLiteral("a\r\nb"));
}

namespace {
// Writes foreign keys into the repository for tests that use the project "P" and the connection
// "C". A key and its columns are separate rows, so a key can also be stored without columns.
class RefIntegrity : public RepositoryTest
{
protected:
    void key(const QString &table, const QString &key, const QString &related)
    {
        run(QStringLiteral("INSERT INTO tblKey (ProjectName, Connection, TableName, KeyName, RelatedTable, Type) "
                           "VALUES ('P', 'C', '%1', '%2', '%3', 'Foreign')").arg(table, key, related));
    }
    // Adds two rows: the key's column, and the column it points to in the related table together
    // with its type. The type is needed because it decides whether the generated lookup puts
    // quotes round the value.
    void keyColumn(const QString &table, const QString &key, int sequence, const QString &column,
                   const QString &related, const QString &relatedColumn, const QString &type)
    {
        // Passing the values in one arg call fills the places in a single pass, so a percent sign
        // inside a value is not taken for another place.
        run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, Connection, TableName, KeyName, Sequence, ColumnName, "
                           "RelatedTable, RelatedColumn) VALUES ('P', 'C', '%1', '%2', %3, '%4', '%5', '%6')")
                .arg(table, key, QString::number(sequence), column, related, relatedColumn));
        // OR IGNORE lets several keys point to the same related column without a clash.
        run(QStringLiteral("INSERT OR IGNORE INTO tblColumn (ProjectName, Connection, TableName, ColumnName, Type) "
                           "VALUES ('P', 'C', '%1', '%2', '%3')").arg(related, relatedColumn, type));
    }
};
} // namespace

TEST_F(RefIntegrity, ATableWithoutForeignKeysGetsNothing)
{
    // With no keys stored, only the tag itself is taken out, and the text on both sides closes up.
    QString text = QStringLiteral("before{$CheckRefIntegrityBS}after");
    KavoGenPostProcess(QStringLiteral("P"), QStringLiteral("Orders"), text);
    EXPECT_EQ(text, QStringLiteral("beforeafter"));
    text = QStringLiteral("{$CheckRefIntegrityBS}");
    KavoGenPostProcess(QStringLiteral("P"), QString(), text); // the run's unloaded table
    EXPECT_EQ(text, QString());
}

TEST_F(RefIntegrity, EachForeignKeyGetsAQuotedOrUnquotedLookup)
{
    key(QStringLiteral("Orders"), QStringLiteral("FK_Customer"), QStringLiteral("Customers"));
    // The key has two parts so that both forms appear in one condition: the nvarchar column is
    // compared in quotes, the int column without them.
    keyColumn(QStringLiteral("Orders"), QStringLiteral("FK_Customer"), 1, QStringLiteral("Customer ID"),
              QStringLiteral("Customers"), QStringLiteral("CustomerID"), QStringLiteral("nvarchar"));
    keyColumn(QStringLiteral("Orders"), QStringLiteral("FK_Customer"), 2, QStringLiteral("Branch"),
              QStringLiteral("Customers"), QStringLiteral("BranchNo"), QStringLiteral("int"));
    key(QStringLiteral("Orders"), QStringLiteral("FK_Empty"), QStringLiteral("Shippers"));

    const QString block = CheckRefIntegrityBS(QStringLiteral("P"), QStringLiteral("Orders"));
    // The variables are named after the columns of the table itself, with the space removed:
    // "Customer ID" gives pvntCustomerID. The WHERE part uses the names on the related side,
    // [CustomerID] and [BranchNo]. The parts follow the sequence numbers of the key.
    const QString expectedCustomer =
        QStringLiteral("    If (Not IsNull(pvntCustomerID)) And (Not IsNull(pvntBranch)) Then\r\n"
                       "      strSQL = \"SELECT [Customers].* FROM [Customers]\"\r\n"
                       "      strSQL = strSQL & \" WHERE [CustomerID] = '\" & pvntCustomerID & \"'\" & \" AND [BranchNo] = \" & pvntBranch\r\n"
                       "      Set rstWork = cnn.Execute(strSQL)\r\n"
                       "      If rstWork.EOF Then\r\n"
                       "        Err.Raise vbObjectError + 1024, , (\"Can't find matching record in the Customers table\")\r\n"
                       "      End If\r\n"
                       "      rstWork.Close\r\n"
                       "      Set rstWork = Nothing\r\n"
                       "    End If\r\n");
    const QString expectedEmpty =
        QStringLiteral("    If  Then\r\n"
                       "      strSQL = \"SELECT [Shippers].* FROM [Shippers]\"\r\n"
                       "      strSQL = strSQL & \" WHERE \r\n"
                       "      Set rstWork = cnn.Execute(strSQL)\r\n"
                       "      If rstWork.EOF Then\r\n"
                       "        Err.Raise vbObjectError + 1024, , (\"Can't find matching record in the Shippers table\")\r\n"
                       "      End If\r\n"
                       "      rstWork.Close\r\n"
                       "      Set rstWork = Nothing\r\n"
                       "    End If\r\n");
    const QString head = QStringLiteral("\r\n    ' Check Referencial Integrity\r\n\r\n    Dim cnn As New ADODB.Connection\r\n"
                                        "    Dim strSQL As String\r\n    Dim rstWork As ADODB.Recordset\r\n\r\n"
                                        "    ' Validate the Foreign Keys\r\n\r\n    cnn.Open strConnectionString\r\n\r\n");
    const QString tail = QStringLiteral("    cnn.Close\r\n    Set cnn = Nothing");
    // The order in which the two keys come out is not fixed, so either one is accepted; the head,
    // the tail and the empty line after each key must match exactly.
    EXPECT_TRUE(block == head + expectedCustomer + QStringLiteral("\r\n") + expectedEmpty + QStringLiteral("\r\n") + tail
                || block == head + expectedEmpty + QStringLiteral("\r\n") + expectedCustomer + QStringLiteral("\r\n") + tail)
        << block.toStdString();
}

namespace {
// A template for a table that writes a long page: the auto-run tag, a property longer than a
// piece of the transform's output, the referential-integrity tag and lone line feeds.
const QString kLongPageTemplate = QStringLiteral(
    "{$Autorun}\r\n<{$PropertyTag(\"FilePrefix\")}>\nA{$CheckRefIntegrityBS}B\n"
    "{$ForEachColumn}{$ColumnTag(\"ColumnName\")},{$Next}\r\n");

// Supplies the data for the long template: one table "Orders" with the columns A and B, so that
// the loop over the columns writes "A,B," at the end of the page.
QString longPageDocument()
{
    // The three characters are repeated 71,680 times, which makes 215,040 characters. The middle
    // one takes two bytes in UTF-8, so the property is 286,720 bytes long, and a piece cut at the
    // wrong byte would spoil a character.
    return QStringLiteral("<Body><Property><FilePrefix>") + QStringLiteral("x\xe9y").repeated(70 * 1024)
           + QStringLiteral("</FilePrefix></Property><Table><TableName>Orders</TableName><Column><ColumnName>A</ColumnName>"
                            "</Column><Column><ColumnName>B</ColumnName></Column></Table></Body>");
}

// A file that cannot be opened gives a text of its own, so that a failed comparison does not look
// like an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}
} // namespace

// A page goes from the template to the disk piece by piece and comes out as the whole text would:
// the auto-run tag taken out and noted, the block of the referential-integrity tag in place, CR
// LF line ends, in a batch and on its own.
TEST_F(RefIntegrity, AGeneratedFileIsWhatItsWholeTextGives)
{
    // The key must be stored before either way of building the page, since both look it up to fill
    // the tag.
    key(QStringLiteral("Orders"), QStringLiteral("FK_Customer"), QStringLiteral("Customers"));
    keyColumn(QStringLiteral("Orders"), QStringLiteral("FK_Customer"), 1, QStringLiteral("CustomerID"),
              QStringLiteral("Customers"), QStringLiteral("CustomerID"), QStringLiteral("int"));
    XSLProcess process;
    process.setTemplateFileName(QStringLiteral("Asp_Edit.kvt"));
    process.setTemplateType(QStringLiteral("TABLE"));
    process.compileTemplateText(kLongPageTemplate);
    process.setXMLSourceText(longPageDocument());
    // This is the transform's output as one string. The steps that follow do by hand what the
    // generator does on its way to the disk.
    QString whole = process.ApplyXSLStyleSheet();
    ASSERT_TRUE(whole.startsWith(QStringLiteral("{$Autorun}\r\n<x")));
    // The line break after the auto-run tag goes with it, so the page starts directly with "<".
    whole.remove(QStringLiteral("{$Autorun}\r\n"));
    KavoGenPostProcess(QStringLiteral("P"), QStringLiteral("Orders"), whole);
    // Makes sure that the block really was put in; otherwise two pages that both lack it would
    // count as equal.
    ASSERT_TRUE(whole.contains(QStringLiteral("Customers table")));
    // The lone line feeds of the template become CR LF before the text is turned into bytes. One
    // more line end follows the text, although the template already ends with one.
    const QByteArray expected = ConvertToCrLf(whole).toUtf8() + "\r\n";

    QTemporaryDir dir;
    // The template object stays empty because the compiled one is handed over in the preparation.
    const Template none;
    OutputPreparation prepared;
    // The preparation holds plain pointers to the process and later to the batch, so both have to
    // live until the calls that use them are done.
    prepared.compiledTemplate = &process;
    // With false the page gets CR LF line ends, as the expected bytes have them.
    prepared.newLineEnds = false;
    AutoRunItems autoRun;
    // The test does not create the folder "alone", nor "batch" further down; writing the page has
    // to make them.
    const QString alone = dir.filePath(QStringLiteral("alone/page.asp"));
    KavoGenGenerateOutput(QStringLiteral("Orders"), none, autoRun, dir.path(), QStringLiteral("P"), alone,
                          longPageDocument(), prepared);
    EXPECT_EQ(fileBytes(alone), expected);

    OutputFileBatch batch;
    // From here on the same preparation sends the page through the batch, and the file is looked
    // at only after the commit.
    prepared.batch = &batch;
    const QString inBatch = dir.filePath(QStringLiteral("batch/page.asp"));
    KavoGenGenerateOutput(QStringLiteral("Orders"), none, autoRun, dir.path(), QStringLiteral("P"), inBatch,
                          longPageDocument(), prepared);
    batch.commit();
    EXPECT_TRUE(batch.takeFailures().isEmpty());
    EXPECT_EQ(fileBytes(inBatch), expected);
    // Both calls share one list, so the two pages stand in it in the order they were generated.
    // Items are counted from 1. The count is an ASSERT because the next lines use the items
    // through pointers.
    ASSERT_EQ(autoRun.Count(), 2);
    EXPECT_EQ(autoRun.Item(1)->AutoRunPath(), alone);
    EXPECT_EQ(autoRun.Item(2)->AutoRunPath(), inBatch);
}

// A template that fails is told before a file name the file system cannot take, as before; a
// name that cannot be taken is then told and noted, and no file is written.
TEST_F(RefIntegrity, ATemplateErrorComesBeforeABadFileNameAndABadNameWritesNothing)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    const Template none;
    XSLProcess process;
    process.setTemplateFileName(QStringLiteral("Asp_Edit.kvt"));
    process.setTemplateType(QStringLiteral("TABLE"));
    OutputFileBatch batch;
    OutputPreparation prepared;
    prepared.compiledTemplate = &process;
    prepared.newLineEnds = false;
    prepared.batch = &batch;
    AutoRunItems autoRun;
    // The bar is a character that Windows does not allow in file names.
    const QString badName = dir.filePath(QStringLiteral("page|1.asp"));

    // Compiling happens outside the try block, so this broken tag must pass here and fail only
    // when the page is generated.
    process.compileTemplateText(QStringLiteral("{$ColumnTag(\"Column[[\")}"));
    try {
        KavoGenGenerateOutput(QStringLiteral("Orders"), none, autoRun, dir.path(), QStringLiteral("P"), badName,
                              longPageDocument(), prepared);
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 124);
    }
    // The error ended the call before the bad name was looked at: there is no message yet, and the
    // batch has noted no failure.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(batch.takeFailures().isEmpty());

    // The same process gets a sound template, which leaves the file name as the only thing wrong
    // in the second call.
    process.compileTemplateText(kLongPageTemplate);
    KavoGenGenerateOutput(QStringLiteral("Orders"), none, autoRun, dir.path(), QStringLiteral("P"), badName,
                          longPageDocument(), prepared);
    // The counts are taken after the commit, so they also show that committing does not report the
    // bad name a second time.
    batch.commit();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastPrompt().startsWith(InvalidFileNameMessage + badName));
    const QList<OutputFileFailure> failures = batch.takeFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].path, badName);
    // The template carries the auto-run tag, but a page that was not written must not be offered
    // for running.
    EXPECT_EQ(autoRun.Count(), 0);
    // Hidden files are listed too, so an unfinished file left under another name in this folder
    // would be noticed.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(SQLFiles, ConsolidationJoinsTheFolderSQLFilesIntoGlobalSql)
{
    QTemporaryDir dir;
    // The file is closed when the lambda ends, so its bytes are on disk before the folder is read.
    auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    write("empty.sql", QByteArray());
    // A folder whose only SQL file is empty gives nothing to join, and then no _Global.sql may
    // appear.
    ConsolidateSQLFiles(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("_Global.sql"))));
    // The first file ends with a line break and the second does not, to show that one is added
    // only where it is missing.
    write("a.sql", "A;\r\n");
    write("b.sql", "B;");
    write("c.txt", "C");
    ConsolidateSQLFiles(dir.path());
    QFile joined(dir.filePath(QStringLiteral("_Global.sql")));
    ASSERT_TRUE(joined.open(QIODevice::ReadOnly));
    // Each statement ends in exactly one CR LF. The empty file adds nothing, not even a blank
    // line, and the text file is passed over because it is no SQL file.
    EXPECT_EQ(joined.readAll(), QByteArray("A;\r\nB;\r\n"));
}
