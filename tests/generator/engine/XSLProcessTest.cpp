// One template applied to one project document: the whole path from template text to output
// text, the include files and the errors the user sees.
#include "generator/engine/XSLProcess.h"

#include "generator/builtin/TemplateText.h"
#include "generator/schema/DocumentLines.h"

#include "platform/com/ComError.h"
#include "platform/com/WorkCheckpoint.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A table template's document: four columns, of which only A passes the acceptance filter
// (B does not allow null, C is hidden, D has no display level at all).
const QString tableDocument = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n<FilePrefix>kv</FilePrefix>\r\n<Namespace>Acme%26Co</Namespace>\r\n"
    "<Value>{$TempTag00001}</Value>\r\n</Property>\r\n"
    "<Table>\r\n<TableName>Orders</TableName>\r\n<TableType>TABLE</TableType>\r\n"
    "<Column><ColumnName>A</ColumnName><Type>int</Type><AllowNull>True</AllowNull>"
    "<Asp_Edit_kvt--a--DisplayLevel>Shown</Asp_Edit_kvt--a--DisplayLevel><C__Edit_kvt--a--ShowOnSearch>1</C__Edit_kvt--a--ShowOnSearch></Column>\r\n"
    "<Column><ColumnName>B</ColumnName><Type>varchar</Type><AllowNull>False</AllowNull>"
    "<Asp_Edit_kvt--a--DisplayLevel>Shown</Asp_Edit_kvt--a--DisplayLevel><C__Edit_kvt--a--ShowOnSearch>0</C__Edit_kvt--a--ShowOnSearch></Column>\r\n"
    "<Column><ColumnName>C</ColumnName><Type>date</Type><AllowNull>True</AllowNull>"
    "<Asp_Edit_kvt--a--DisplayLevel>Hidden</Asp_Edit_kvt--a--DisplayLevel><C__Edit_kvt--a--ShowOnSearch>1</C__Edit_kvt--a--ShowOnSearch></Column>\r\n"
    "<Column><ColumnName>D</ColumnName><Type>bit</Type><AllowNull>True</AllowNull></Column>\r\n"
    "</Table>\r\n</Body>\r\n");

// The two tables have unequal columns, A and B against C, so a nested column loop that ran over
// the whole document instead of the current table would show in the output. There is one Body with
// no Table directly under it, which is why only global templates are run on it.
const QString globalDocument = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n<Body><Property><FilePrefix>kv</FilePrefix></Property><Tables>"
    "<Table><TableName>T1</TableName><Column><ColumnName>A</ColumnName></Column><Column><ColumnName>B</ColumnName></Column></Table>"
    "<Table><TableName>T2</TableName><Column><ColumnName>C</ColumnName></Column></Table>"
    "</Tables></Body>");

// What a process is told about its template before it compiles. The defaults fit tableDocument:
// the file name Asp_Edit.kvt leads to the element prefix Asp_Edit_kvt--a-- used in its columns.
struct Identity
{
    QString type = QStringLiteral("TABLE");
    QString file = QStringLiteral("Asp_Edit.kvt");
    // Left empty, Template.X is looked up under the template's own file name; when set, this file
    // name gives the prefix instead.
    QString attributeReference;
};

// Sets the identity before any compiling, because compile and transform errors open with the
// template name and file given here. The name "Edit Page" is fixed, and templateNameLine relies on
// it.
void prepare(XSLProcess &process, const Identity &identity)
{
    process.setAttributeReference(identity.attributeReference);
    process.setTemplateFileName(identity.file);
    process.setTPAKCOMName(QString());
    process.setTemplateType(identity.type);
    process.setTemplateName(QStringLiteral("Edit Page"));
}

// Runs the whole path on a fresh process, so no literals or settings carry over between calls. A
// ComError from compiling or applying is not caught here and ends the calling test as a failure;
// tests that expect one use errorOf instead.
QString generate(const QString &templateText, const QString &document = tableDocument, const Identity &identity = {})
{
    XSLProcess process;
    prepare(process, identity);
    process.setXMLSourceText(document);
    process.compileTemplateText(templateText);
    return process.ApplyXSLStyleSheet();
}

// Returns the ComError that run throws, so a test can check its number, source and description. If
// nothing is thrown, the failure is recorded and an error numbered 0 comes back, which lets the
// caller's remaining checks run. Exceptions of other types pass through.
ComError errorOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const ComError &e) {
        return e;
    }
    ADD_FAILURE() << "no error";
    return ComError(0, QString(), QString());
}

// Makes the parent folders first, so callers can name files in subfolders directly. The file is
// opened without text mode, so line ends reach the disk as given. A failed ASSERT leaves only this
// helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The heading of errors from a process prepared with the default Identity. Tests that use another
// file name must spell out their own heading.
const QString templateNameLine = QStringLiteral("Template Name: Edit Page (Asp_Edit.kvt)\r\n\r\n");

} // namespace

TEST(XSLProcess, LoopWithConditionWritesOnlyTheColumnsThatPass)
{
    XSLProcess process;
    prepare(process, {});
    process.setXMLSourceText(tableDocument);
    // Of the four columns only A is left: B fails the AllowNull test, C is Hidden, and D drops out
    // because an XPath comparison with a missing element is false, even with !=.
    process.compileTemplateText(
        QStringLiteral("x{$ForEachColumn[AllowNull = 'True' and Template.DisplayLevel != 'Hidden']}{$ColumnTag(\"ColumnName\")},{$Next}y"));
    // Template.DisplayLevel has become the element name made from the template's file name, while
    // AllowNull is passed on unchanged.
    EXPECT_TRUE(process.XSLTemplate().contains(
        QLatin1String("<xsl:for-each select=\"//Body/Table/Column[AllowNull = 'True' and Asp_Edit_kvt--a--DisplayLevel != 'Hidden']\">")));
    // The three literals are the text runs between tags: "x", "," and "y". The comma counts once
    // however many columns the loop writes.
    EXPECT_EQ(process.literalStore().count(), 3);
    EXPECT_EQ(process.ApplyXSLStyleSheet(), QStringLiteral("xA,y"));
}

TEST(XSLProcess, TemplateCasesGiveTheirExactOutput)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *output;
        // Selects both the document and the template type, which have to agree: a global case runs
        // on globalDocument as GLOBAL, the others on tableDocument as TABLE.
        bool global = false;
    };
    // Remove tags act on the finished text of their loop, not on each pass. With RemoveLast the
    // four passes make "A, B, C, D, " and only the final ", " goes; with RemoveFirst they make ",
    // A, B, C, D" and only the first comma goes, leaving the blank. In the nested case the inner
    // tag trims each table's list and the outer one trims the last "; ". The if chain follows the
    // column types int, varchar, date and bit, giving "ivdo".
    const Case cases[] = {
        {"remove last inside a loop", "{$ForEachColumn}{$ColumnTag(\"ColumnName\")}, {$RemoveLast(\", \")}{$Next}", "A, B, C, D"},
        {"remove first inside a loop", "{$ForEachColumn}{$RemoveFirst(\",\")}, {$ColumnTag(\"ColumnName\")}{$Next}", " A, B, C, D"},
        {"remove tags outside loops stay", "x{$RemoveFirst(\",\")}y,{$RemoveLast(\",\")}", "x{$RemoveFirst(\",\")}y,{$RemoveLast(\",\")}"},
        {"a remove tag whose text does not occur", "{$ForEachPKColumn}{$ColumnTag(\"ColumnName\")}{$RemoveLast(\";\")}{$Next}.", "."},
        {"nested loops with remove tags",
         "{$ForEachTable}{$TableTag(\"TableName\")}({$ForEachColumn}{$ColumnTag(\"ColumnName\")},{$RemoveLast(\",\")}{$Next}); "
         "{$RemoveLast(\"; \")}{$Next}",
         "T1(A,B); T2(C)", true},
        {"if, else-if and else inside a loop",
         "{$ForEachColumn}{$If[Type = 'int']}i{$ElseIf[Type = 'varchar']}v{$ElseIf[Type = 'date']}d{$Else}o{$EndIf}{$Next}", "ivdo"},
        {"table tests in a table template",
         "{$IfTableTag[TableType = 'TABLE']}table{$Else}other{$EndIf} {$IfPropertyTag[FilePrefix != 'kv']}x{$EndIf}.", "table ."},
        {"a line holding only a tag leaves no empty line",
         "start\r\n{$ForEachColumn}\r\n  col {$ColumnTag(\"ColumnName\")}\r\n{$Next}\r\n{$If[A = 1]}\r\nnever\r\n{$EndIf}\r\nend",
         "start\r\n  col A\r\n  col B\r\n  col C\r\n  col D\r\nend"},
        {"a blank line written in the template stays", "start\r\n\r\n{$TableTag(\"TableName\")}\r\n\r\n\r\nend",
         "start\r\n\r\nOrders\r\n\r\nend"},
        {"an inline loop loses the white space at its ends",
         "Columns: {$ForEachColumn}\r\n  {$ColumnTag(\"ColumnName\")}{$Next};", "Columns: A\r\n  B\r\n  C\r\n  D;"},
        {"delete white space at the text's ends", "{$DeleteWhiteSpaceBefore} a {$DeleteWhiteSpaceAfter}", " a "},
        {"delete white space toward the text's ends", "{$DeleteWhiteSpaceAfter}\r\n a \r\n{$DeleteWhiteSpaceBefore}", "a"},
        {"backquotes become blanks", "``x`", "  x "},
        {"%26 in template text gives &", "a %26 b %3Ctag%3E", "a & b <tag>"},
        {"encoded document values are decoded", "{$PropertyTag(\"Namespace\")}", "Acme&Co"},
        {"placeholders in document values stay as they are", "{$PropertyTag(\"Value\")}|{$TempTag00001}", "{$TempTag00001}|{$TempTag00001}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Identity identity;
        identity.type = c.global ? QStringLiteral("GLOBAL") : QStringLiteral("TABLE");
        EXPECT_EQ(generate(QString::fromUtf8(c.text), c.global ? globalDocument : tableDocument, identity), QString::fromUtf8(c.output));
    }
}

// A value written into the document by the one value writer comes out of the template exactly as
// it was: a saved query's grave accents, line breaks, runs of blanks, tabs, per-cent codes of its
// own and the characters XML cannot hold; a filler's grave accents come out as blanks, and the
// template's own text keeps its codes and grave-accent blanks. A condition compares the value.
TEST(XSLProcess, EveryValueComesOutOfTheTemplateAsItWasWritten)
{
    // The values hold what decoding or tidying could damage: "%60%" and "%3C%25%26" look like the
    // document's own codes, runs of blanks and empty lines look like template layout, and \f, \v
    // and \x01 are characters XML 1.0 does not allow.
    const QString values[] = {
        QStringLiteral("SELECT c.first_name AS `first name`, CONCAT('`', code, '`') FROM `Last-Name`"),
        QStringLiteral("SELECT Name FROM Genre -- a note\r\nWHERE GenreId < 6\r\n\r\n\r\nORDER BY Name"),
        QStringLiteral("SELECT * FROM Track WHERE Composer LIKE '%  %' OR Name LIKE '%\t%'"),
        QStringLiteral("SELECT 1 WHERE 'a\fb\vc' <> '%60%' AND x LIKE '%3C%25%26'"),
        QStringLiteral("line\nfeed & <markup> \x01"),
    };
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        // The value goes through doc::valueLine and not straight into the markup, so writing and
        // reading back are tested as a pair. The filler takes its own route through
        // doc::fillerLine, since its grave accents are meant to turn into blanks.
        const QString document = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n</Property>\r\n<Table>\r\n")
                                 + doc::valueLine(QStringLiteral("TableName"), QStringLiteral("Orders"))
                                 + doc::valueLine(QStringLiteral("SQLQueryText"), value)
                                 + doc::fillerLine(QStringLiteral("CompressedFiller25"), doc::filler25(QStringLiteral("Orders")))
                                 + QStringLiteral("</Table>\r\n</Body>\r\n");
        // The brackets make white space lost at either end of the value visible. The literal tail
        // is there for contrast: its grave accent becomes a blank and %3C becomes "<", while %25
        // stays as written.
        const QString output = generate(QStringLiteral("[{$TableTag(\"SQLQueryText\")}]{$TableTag(\"CompressedFiller25\")}|`%25%3C"
                                                       "{$IfTableTag[SQLQueryText != '']}!{$EndIf}"),
                                        document);
        // The filler for "Orders" comes out as 19 blanks, 25 less the six letters of the name. The
        // closing "!" shows that the condition found the value not empty.
        EXPECT_EQ(output, QLatin1Char('[') + value + QLatin1Char(']') + QString(19, QLatin1Char(' ')) + QStringLiteral("| %25<!"));
    }
}

TEST(XSLProcess, TemplateAttributesAreReadThroughTheAttributeReference)
{
    Identity identity;
    identity.file = QStringLiteral("C#_EditCB.kvt");
    // The document has no elements for C#_EditCB.kvt, so the conditions can only match through
    // this reference, whose "#" and "." turn into "_" to give C__Edit_kvt--a--ShowOnSearch. A and
    // C hold 1, B holds 0, and D has no such element and so appears in neither loop: "AC|B".
    identity.attributeReference = QStringLiteral("C#_Edit.kvt");
    EXPECT_EQ(generate(QStringLiteral("{$ForEachColumn[Template.ShowOnSearch = '1']}{$ColumnTag(\"ColumnName\")}{$Next}|"
                                      "{$ForEachColumn}{$If[Template.ShowOnSearch = '0']}{$ColumnTag(\"ColumnName\")}{$EndIf}{$Next}"),
                       tableDocument, identity),
              QStringLiteral("AC|B"));
}

TEST(XSLProcess, TemplateTextIsPreparedBeforeCompiling)
{
    struct Case { const char *text, *output; };
    // The first configuration block goes together with the line break after it, while the second,
    // with nothing inside, stays as text. A lone \n and a lone \r each become \r\n, and an
    // existing \r\n is not doubled. The include tag is case-sensitive: INCLUDE in capitals is left
    // as plain text.
    const Case cases[] = {
        {"<WizardConfiguration><TemplateName>x</TemplateName>\r\n</WizardConfiguration>\r\nbody", "body"},
        {"<WizardConfiguration></WizardConfiguration>body", "<WizardConfiguration></WizardConfiguration>body"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"{$INCLUDE(\"x.inc\")}", "{$INCLUDE(\"x.inc\")}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(generate(QString::fromUtf8(c.text)), QString::fromUtf8(c.output));
    }
}

TEST(XSLProcess, IncludeFilesComeFromTheProjectSubfolderBeforeTheTemplatesFolder)
{
    QTemporaryDir program;
    const QString templates = program.path() + QStringLiteral("/Templates");
    writeFile(templates + QStringLiteral("/Head.inc"), "general head");
    writeFile(templates + QStringLiteral("/Proj/Head.inc"), "project head");
    writeFile(templates + QStringLiteral("/Foot.inc"), "foot {$Include(\"Common/Sign.inc\")}");
    writeFile(templates + QStringLiteral("/Common/Sign.inc"), "signed\n");
    writeFile(templates + QStringLiteral("/Empty.inc"), "");

    XSLProcess process;
    prepare(process, {});
    // Load must come before compiling, because include tags are resolved while the template text
    // is compiled, against this project's subfolder and the program's Templates folder.
    process.Load(QStringLiteral("Proj"), program.path());
    process.setXMLSourceText(tableDocument);
    // Head.inc exists in both places and the project's copy wins; Foot.inc exists only in the
    // general folder and itself includes another file. A missing include and an empty one both
    // give nothing, without an error. Head.inc appears twice to show that repeated use is not
    // taken for a cycle.
    process.compileTemplateText(QStringLiteral("{$Include(\"Head.inc\")}|{$Include(\"Foot.inc\")}|{$Include(\"Missing.inc\")}|"
                                               "{$Include(\"Empty.inc\")}|{$Include(\"Head.inc\")}"));
    // The \n at the end of Sign.inc has become \r\n, so included text gets the same line-end
    // treatment as the template's own.
    EXPECT_EQ(process.ApplyXSLStyleSheet(), QStringLiteral("project head|foot signed\r\n|||project head"));

    // Called directly, GetIncludeFile returns the file's text untouched, so the \n stays. A
    // project without its own copy falls back to the general folder, and a backslash in the name
    // works as a folder separator.
    EXPECT_EQ(process.GetIncludeFile(QStringLiteral("Other"), QStringLiteral("Head.inc")), QStringLiteral("general head"));
    EXPECT_EQ(process.GetIncludeFile(QStringLiteral("Proj"), QStringLiteral("Common\\Sign.inc")), QStringLiteral("signed\n"));
}

TEST(XSLProcess, IncludeCyclesAndNamesOutsideTheTemplatesFolderAreErrors)
{
    QTemporaryDir program;
    const QString templates = program.path() + QStringLiteral("/Templates");
    writeFile(templates + QStringLiteral("/A.inc"), "a {$Include(\"B.inc\")}");
    writeFile(templates + QStringLiteral("/B.inc"), "b {$Include(\"A.inc\")}");
    // The file really exists, so the two "../" cases test the refusal of the name. Were it absent,
    // they could not be told from a missing include, which gives empty text.
    writeFile(program.path() + QStringLiteral("/secret.txt"), "secret");

    struct Case { const char *text, *description; };
    // The cycle message lists the chain from the first file to the one that closes it. Both slash
    // forms are tried because both separate folders in an include name.
    const Case cases[] = {
        {"{$Include(\"A.inc\")}", "The include files include each other: A.inc > B.inc > A.inc."},
        {"{$Include(\"../secret.txt\")}", "The include file name \"../secret.txt\" leads outside the templates folder."},
        {"{$Include(\"..\\secret.txt\")}", "The include file name \"..\\secret.txt\" leads outside the templates folder."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        XSLProcess process;
        prepare(process, {});
        process.Load(QStringLiteral("Proj"), program.path());
        // The error has to come from compiling; no document is set and nothing is applied.
        const ComError e = errorOf([&] { process.compileTemplateText(QString::fromUtf8(c.text)); });
        EXPECT_EQ(e.number(), 123);
        EXPECT_EQ(e.source(), QStringLiteral("XSLParser"));
        EXPECT_EQ(e.description(), templateNameLine + QStringLiteral("Error Description:\r\n") + QString::fromUtf8(c.description));
    }
}

TEST(XSLProcess, ConditionSyntaxErrorReachesTheUserWithItsDescription)
{
    XSLProcess process;
    prepare(process, {});
    // The x is neither a number nor quoted, so the condition is refused. Unlike the failures that
    // carry the general hint, this one quotes the condition to the user.
    const ComError e = errorOf([&] { process.compileTemplateText(QStringLiteral("a{$If[A = x]}b{$EndIf}")); });
    EXPECT_EQ(e.number(), 123);
    EXPECT_EQ(e.source(), QStringLiteral("XSLParser"));
    EXPECT_EQ(e.description(),
              templateNameLine + QStringLiteral("Error Description:\r\nSyntax Error in condition: \r\n[A = x]\r\n"));
}

TEST(XSLProcess, CompileFailuresCarryTheSyntaxCheckerHint)
{
    // One literal run more than the store holds: the loop counts from 0 up to and including
    // Capacity, and the tag after each "a" keeps neighbouring runs from joining.
    QString tooManyRuns;
    for (int i = 0; i <= LiteralStore::Capacity; ++i)
        tooManyRuns += QStringLiteral("a{$ColumnTag(\"X\")}");
    // In turn: a loop left open, a Next without a loop, an If left open, a "<" that is not allowed
    // inside the select attribute the condition is written to, and too many literals. All five end
    // in the same hint.
    for (const QString &text : {QStringLiteral("{$ForEachColumn}x"), QStringLiteral("x{$Next}"), QStringLiteral("{$If[A = 1]}x"),
                                QStringLiteral("{$ForEachColumn[A < 1]}x{$Next}"), tooManyRuns}) {
        SCOPED_TRACE(text.left(40).toStdString());
        XSLProcess process;
        prepare(process, {});
        const ComError e = errorOf([&] { process.compileTemplateText(text); });
        EXPECT_EQ(e.number(), 123);
        EXPECT_EQ(e.source(), QStringLiteral("XSLParser"));
        EXPECT_EQ(e.description(), templateNameLine + XSLProcess::SyntaxCheckerHint);
    }
}

TEST(XSLProcess, TemplatesComeFromTheCatalogue)
{
    XSLProcess process;
    Identity list;
    list.file = QStringLiteral("C#_List.kvt");
    prepare(process, list);
    process.setXMLSourceText(tableDocument);
    // The test makes no such folder, yet the template is found, so the file name is what counts.
    // The path is still kept as given and can be read back.
    process.setXSLTemplateFile(QStringLiteral("/somewhere/Templates/C#_List.kvt"));
    EXPECT_EQ(process.XSLTemplateFile(), QStringLiteral("/somewhere/Templates/C#_List.kvt"));
    // The catalogue's text goes through the same preparation as other template text, which takes
    // out its configuration block.
    EXPECT_FALSE(process.XSLTemplate().contains(QLatin1String("WizardConfiguration")));
    process.ApplyXSLStyleSheet();

    XSLProcess unknown;
    Identity identity;
    identity.file = QStringLiteral("NoSuch.kvt");
    prepare(unknown, identity);
    // A name the catalogue does not hold is reported as a compile failure, 123, already when the
    // file is set.
    const ComError e = errorOf([&] { unknown.setXSLTemplateFile(QStringLiteral("NoSuch.kvt")); });
    EXPECT_EQ(e.number(), 123);
    EXPECT_EQ(e.description(), QStringLiteral("Template Name: Edit Page (NoSuch.kvt)\r\n\r\n") + XSLProcess::SyntaxCheckerHint);
}

TEST(XSLProcess, TransformFailuresAre124)
{
    XSLProcess process;
    prepare(process, {});
    process.setXMLSourceText(tableDocument);
    // Compiling does not check the name inside a column tag, so "Column[[" gets through and fails
    // only as an expression in the transform. That is what separates 124 from the 123 of compile
    // errors.
    process.compileTemplateText(QStringLiteral("{$ColumnTag(\"Column[[\")}"));
    // Applied again (the next object's file), the template fails the same way.
    for (int applied = 0; applied < 2; ++applied) {
        const ComError e = errorOf([&] { process.ApplyXSLStyleSheet(); });
        EXPECT_EQ(e.number(), 124);
        EXPECT_EQ(e.source(), QStringLiteral("XSLParser"));
        EXPECT_EQ(e.description(), templateNameLine + XSLProcess::SyntaxCheckerHint);
    }
}

TEST(XSLProcess, UnknownIntermediateTagIsShownOnceThroughTheMessageSeamAndDropped)
{
    // Must be alive before generate runs, so that the message is collected here for the checks
    // below.
    ScriptedMessages messages;
    EXPECT_EQ(generate(QStringLiteral("a{$XSLNext }b")), QStringLiteral("ab"));
    // An ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().prompt, QStringLiteral("{$XSLNext }"));
}

TEST(XSLProcess, TemplatesWhoseLoopsMultiplyFailInsteadOfRunningForHours)
{
    // Nested loops over four columns: 4^200 iterations, each writing text.
    QString runaway;
    // Each level writes 64 characters before it opens the next, so the output limit is reached
    // long before the loops could finish. The limit in the message is 256 * 1024 * 1024
    // characters.
    for (int i = 0; i < 200; ++i)
        runaway += QStringLiteral("{$ForEachColumn}") + QString(64, QLatin1Char('x'));
    for (int i = 0; i < 200; ++i)
        runaway += QStringLiteral("{$Next}");
    XSLProcess process;
    prepare(process, {});
    process.setXMLSourceText(tableDocument);
    process.compileTemplateText(runaway);
    const ComError tooLong = errorOf([&] { process.ApplyXSLStyleSheet(); });
    EXPECT_EQ(tooLong.number(), 124);
    EXPECT_TRUE(tooLong.description().startsWith(templateNameLine + QStringLiteral("The output grows past 268435456 characters")))
        << tooLong.description().toStdString();

    // Loops that write nothing run until the user stops them.
    QString silent;
    for (int i = 0; i < 200; ++i)
        silent += QStringLiteral("{$ForEachColumn}");
    for (int i = 0; i < 200; ++i)
        silent += QStringLiteral("{$Next}");
    // The same process takes the new template in place of the runaway one and keeps its document.
    // With no output the size limit cannot end this run, so only the checkpoint hook can.
    process.compileTemplateText(silent);
    int passes = 0;
    // The hook's answer true asks for the stop: the first two calls let the transform go on and
    // the third ends it. The count checked at the end shows that the hook is not called again
    // afterwards.
    checkpoint::ScopedHook stopAtTheThirdPass([&] { return ++passes == 3; });
    const ComError stopped = errorOf([&] { process.ApplyXSLStyleSheet(); });
    EXPECT_EQ(stopped.number(), 124);
    EXPECT_EQ(stopped.description(), templateNameLine + QStringLiteral("The transform was stopped."));
    EXPECT_EQ(passes, 3);
}

TEST(XSLProcess, ProjectDocumentThatDoesNotParseIsAnErrorNotAnEmptyOutput)
{
    XSLProcess process;
    prepare(process, {});
    // Table is not closed. Setting the text raises nothing; the error comes when the template is
    // applied.
    process.setXMLSourceText(QStringLiteral("<Body><Table></Body>"));
    // The template needs nothing from the document, so an unreadable one could easily go unnoticed
    // if the output alone were looked at.
    process.compileTemplateText(QStringLiteral("literal only"));
    const ComError e = errorOf([&] { process.ApplyXSLStyleSheet(); });
    EXPECT_EQ(e.number(), 124);
    EXPECT_EQ(e.source(), QStringLiteral("XSLParser"));
    // Only the start is compared, since the parser's own explanation follows it.
    EXPECT_TRUE(e.description().startsWith(templateNameLine + QStringLiteral("The project document could not be read: ")))
        << e.description().toStdString();
}

TEST(XSLProcess, ProjectDocumentFromAFile)
{
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Project.xml");
    writeFile(path, tableDocument.toUtf8());
    XSLProcess process;
    prepare(process, {});
    process.setXMLSourceFile(path);
    EXPECT_EQ(process.XMLSourceFile(), path);
    // The text read back equals the original with its \r\n line ends, so reading the file does not
    // convert them.
    EXPECT_EQ(process.XMLSource(), tableDocument);
    process.compileTemplateText(QStringLiteral("{$TableTag(\"TableName\")}"));
    EXPECT_EQ(process.ApplyXSLStyleSheet(), QStringLiteral("Orders"));
}

TEST(XSLProcess, OneCompiledTemplateServesManyDocuments)
{
    XSLProcess process;
    prepare(process, {});
    // Compiled before any document is set: the compiled template does not depend on one, and each
    // setXMLSourceText replaces only the data for the next apply.
    process.compileTemplateText(QStringLiteral("{$TableTag(\"TableName\")}"));
    for (const char *name : {"One", "Two"}) {
        process.setXMLSourceText(QStringLiteral("<Body><Table><TableName>%1</TableName></Table></Body>").arg(QLatin1String(name)));
        EXPECT_EQ(process.ApplyXSLStyleSheet(), QLatin1String(name));
    }
}

TEST(XSLProcess, EveryBuiltInTemplateCompilesAndApplies)
{
    ScriptedMessages messages;
    const TemplateText catalogue;
    // The catalogue is numbered from 1 to Count() inclusive.
    for (int i = 1; i <= catalogue.Count(); ++i) {
        SCOPED_TRACE(catalogue.TemplateFileName(i).toStdString());
        XSLProcess process;
        process.setTemplateFileName(catalogue.TemplateFileName(i));
        process.setTemplateType(catalogue.TemplateType(i));
        process.setTemplateName(catalogue.TemplateName(i));
        process.setAttributeReference(catalogue.AttributeReference(i));
        process.setXMLSourceText(catalogue.TemplateType(i) == QLatin1String("GLOBAL") ? globalDocument : tableDocument);
        // Caught for each template, so that one failure is reported with its description and the
        // remaining templates are still tried.
        try {
            process.setXSLTemplateFile(catalogue.TemplateFileName(i));
            process.ApplyXSLStyleSheet();
        } catch (const ComError &e) {
            ADD_FAILURE() << e.description().toStdString();
        }
    }
    // A tag the process does not know would not throw but raise a message, so this check finds the
    // mistakes the catch above cannot.
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.lastPrompt().toStdString();
}

namespace {
// Keeps what comes and how much had come each time the run's hook was called.
class RecordingSink final : public TextSink
{
public:
    // The piece is only a view, so its characters are copied into text at once.
    void write(QStringView piece) override { text += piece; }
    void finish() override { finished = true; }
    QString text;
    bool finished = false;
};
} // namespace

// A long output goes on as the transform makes it: the hook is called after each piece, text has
// reached the sink before the transform ends, and the pieces make the whole text.
TEST(XSLProcess, ALongOutputGoesOnPieceByPieceAsItIsMade)
{
    // Each "é%3C" is four characters in the document and two in the output, so 102400 repeats give
    // 204800 characters, enough for several pieces. The codes have to be decoded correctly
    // wherever one piece ends and the next begins.
    const QString big = QString::fromUtf8("\xc3\xa9%3C").repeated(100 * 1024);
    QString document = tableDocument;
    document.replace(QStringLiteral("<FilePrefix>kv</FilePrefix>"), QStringLiteral("<FilePrefix>") + big + QStringLiteral("</FilePrefix>"));
    XSLProcess process;
    prepare(process, {});
    process.setXMLSourceText(document);
    process.compileTemplateText(QStringLiteral("<{$PropertyTag(\"FilePrefix\")}>\r\n{$ForEachColumn}{$ColumnTag(\"ColumnName\")},{$Next}"));
    const QString whole = process.ApplyXSLStyleSheet();
    EXPECT_EQ(whole, QStringLiteral("<") + QString::fromUtf8("\xc3\xa9<").repeated(100 * 1024) + QStringLiteral(">\r\nA,B,C,D,"));

    RecordingSink sink;
    QList<qsizetype> arrived;
    // Notes how much the sink holds after each piece; these sizes are what proves that the output
    // is passed on gradually.
    process.setAfterEachPiece([&] { arrived.append(sink.text.size()); });
    process.ApplyXSLStyleSheet(sink);
    EXPECT_TRUE(sink.finished);
    EXPECT_EQ(sink.text, whole);
    ASSERT_GE(arrived.size(), 3);
    EXPECT_GT(arrived.first(), 0);
    // The whole text is 204812 characters, so the first piece must leave the sink with fewer than
    // 102406. A process that gathered everything and wrote it once would show the full size here.
    EXPECT_LT(arrived.first(), whole.size() / 2);
}

// An error of the sink the output goes to (a file that cannot be written, a lookup for a tag)
// reaches the caller as it was, not as the template's error.
TEST(XSLProcess, AnErrorOfTheSinkComesThroughAsItWas)
{
    // Fails at the first write with a number, source and text the process does not use for its own
    // errors in these tests, so that any rewrapping would show.
    class FailingSink final : public TextSink
    {
    public:
        void write(QStringView) override { throw ComError(75, QStringLiteral("KavoGenGeneral"), QStringLiteral("disk")); }
        void finish() override {}
    } sink;
    XSLProcess process;
    prepare(process, {});
    process.setXMLSourceText(tableDocument);
    process.compileTemplateText(QStringLiteral("{$ForEachColumn}{$ColumnTag(\"ColumnName\")}{$Next}"));
    const ComError e = errorOf([&] { process.ApplyXSLStyleSheet(sink); });
    // Neither 124 nor the template heading may appear: the caller has to be able to tell a failing
    // destination from a faulty template.
    EXPECT_EQ(e.number(), 75);
    EXPECT_EQ(e.source(), QStringLiteral("KavoGenGeneral"));
    EXPECT_EQ(e.description(), QStringLiteral("disk"));
}
