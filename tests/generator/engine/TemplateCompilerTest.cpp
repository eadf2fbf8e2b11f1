// The template compiler: template text to stylesheet and literal store.
#include "generator/engine/TemplateCompiler.h"

#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "tests/generator/engine/QStringPrinter.h"
#include "tests/support/TestSeams.h"

#include <gtest/gtest.h>

namespace {

// Head and tail must match the compiler's output to the character, line breaks included, because
// inlinedBody cuts the body out by their lengths.
const QString stylesheetHead = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                              "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">\r\n"
                                              "<xsl:template match=\"/\">");
const QString stylesheetTail = QStringLiteral("</xsl:template>\r\n</xsl:stylesheet>");

// Sets the inputs that shape element names. With the default file, Template.X becomes
// Asp_Edit_kvt--a--X; an empty attribute reference makes conditions use the file name as well.
TemplateCompiler compilerFor(const QString &type, const QString &file = QStringLiteral("Asp_Edit.kvt"),
                             const QString &attributeReference = QString())
{
    TemplateCompiler compiler;
    compiler.TemplateType = type;
    compiler.TemplateFileName = file;
    compiler.AttributeReference = attributeReference;
    return compiler;
}

// The stylesheet body with every literal placeholder written as «entry», for readable tables.
QString inlinedBody(TemplateCompiler &compiler, const QString &templateText)
{
    // The compiler is taken by reference so that a test can look at its store and stack after the
    // compile.
    QString sheet = compiler.CreateXSLTemplate(templateText);
    EXPECT_TRUE(sheet.startsWith(stylesheetHead)) << sheet.toStdString();
    EXPECT_TRUE(sheet.endsWith(stylesheetTail)) << sheet.toStdString();
    QString body = sheet.mid(stylesheetHead.size(), sheet.size() - stylesheetHead.size() - stylesheetTail.size());
    // Store entries are numbered from 1 to count(), and each number gives the placeholder to
    // replace, such as {$TempTag00001} for entry 1. An empty entry shows up as «».
    for (int i = compiler.store().count(); i >= 1; --i)
        body.replace(LiteralStore::MakeTempTag(i), QStringLiteral("«") + compiler.store().entry(i) + QStringLiteral("»"));
    return body;
}

QString inlinedBody(const QString &templateText, const QString &type = QStringLiteral("TABLE"))
{
    // A new compiler for each call keeps the rows of a table independent of one another.
    TemplateCompiler compiler = compilerFor(type);
    return inlinedBody(compiler, templateText);
}

} // namespace

TEST(TemplateCompiler, LoopWithConditionAndTemplateAttributeCompilesToTheExactStylesheet)
{
    // The text splits into three runs: "x" before the loop, "," inside it and "y" after it. The
    // loop and white space markers are stored with the runs next to the loop tags, so the
    // stylesheet itself holds only placeholders and XSL elements. Template.DisplayLevel takes its
    // prefix from the file name Asp_Edit.kvt.
    TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
    const QString sheet = compiler.CreateXSLTemplate(
        QStringLiteral("x{$ForEachColumn[AllowNull = 'True' and Template.DisplayLevel != 'Hidden']}{$ColumnTag(\"ColumnName\")},{$Next}y"));

    EXPECT_EQ(sheet.toStdString(),
              "<?xml version=\"1.0\"?>\r\n"
              "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">\r\n"
              "<xsl:template match=\"/\">{$TempTag00001}"
              "<xsl:for-each select=\"//Body/Table/Column[AllowNull = 'True' and Asp_Edit_kvt--a--DisplayLevel != 'Hidden']\">"
              "<xsl:value-of select=\"ColumnName\" />{$TempTag00002}</xsl:for-each>{$TempTag00003}</xsl:template>\r\n"
              "</xsl:stylesheet>");
    ASSERT_EQ(compiler.store().count(), 3);
    EXPECT_EQ(compiler.store().entry(1), QStringLiteral("x{$DeleteWhiteSpaceAfter}{$LoopStart}"));
    EXPECT_EQ(compiler.store().entry(2), QStringLiteral(","));
    EXPECT_EQ(compiler.store().entry(3), QStringLiteral("{$LoopEnd}{$DeleteWhiteSpaceBefore}y"));
}

TEST(TemplateCompiler, LoopTagsSelectTheirPathsInTableAndGlobalTemplates)
{
    // The second column is the path in a TABLE template, the third the path in a GLOBAL one. They
    // differ just for the first five tags, whose GLOBAL paths are relative and so need a table
    // loop around them.
    struct Case { const char *tag, *table, *global; };
    const Case cases[] = {
        {"ForEachColumn", "//Body/Table/Column", "Column"},
        {"ForEachPKColumn", "//Body/Table/PrimaryKey/Column", "PrimaryKey/Column"},
        {"ForEachRelationship", "//Body/Table/Relationship", "Relationship"},
        {"ForEachValidator", "//Body/Table/Validator", "Validator"},
        {"ForEachSPParameterColumn", "//Body/Table/ProcedureParameters/Column", "ProcedureParameters/Column"},
        {"ForEachTable", "//Body/Tables/Table", "//Body/Tables/Table"},
        {"ForEachProperty", "//Property", "//Property"},
        {"ForEachChildPKColumn", "Table/PrimaryKey/Column", "Table/PrimaryKey/Column"},
        {"ForEachChildColumn", "Table/Column", "Table/Column"},
        {"ForEachRelationshipLink", "RelationshipLinkColumn", "RelationshipLinkColumn"},
        {"ForEachRelationshipOutput", "RelationshipOutputColumn", "RelationshipOutputColumn"},
        {"ForEachValidationField", "ValidatorColumn", "ValidatorColumn"},
        {"ForEachLookupListItem", "LookupListItems/LookupListItem", "LookupListItems/LookupListItem"},
        {"ForEachConnection", "//Connections/Connection", "//Connections/Connection"},
        {"ForEachTemplate", "//Templates/Template", "//Templates/Template"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString plain = QStringLiteral("{$%1}{$Next}").arg(QLatin1String(c.tag));
        // A loop filter is put behind the path as written, so [A='1'] gives
        // //Body/Table/Column[A='1']. The conditions of {$If} are rewritten instead, into the form
        // .[A[.='1']].
        const QString filtered = QStringLiteral("{$%1[A='1']}{$Next}").arg(QLatin1String(c.tag));
        const QString loop = QStringLiteral("«{$LoopStart}»<xsl:for-each select=\"%1\"></xsl:for-each>«{$LoopEnd}»");
        const QString table = QLatin1String(c.table);
        const QString global = QLatin1String(c.global);
        EXPECT_EQ(inlinedBody(plain, QStringLiteral("TABLE")), loop.arg(table));
        EXPECT_EQ(inlinedBody(plain, QStringLiteral("GLOBAL")), loop.arg(global));
        EXPECT_EQ(inlinedBody(filtered, QStringLiteral("TABLE")), loop.arg(table + QStringLiteral("[A='1']")));
    }
}

TEST(TemplateCompiler, OnlyTheExactTypeGlobalMakesAGlobalTemplate)
{
    // The type is compared exactly, case and spaces included. "Global" and "GLOBAL " therefore
    // compile like TABLE, and so does an empty type.
    const QString body = QStringLiteral("{$ForEachColumn}{$Next}");
    for (const char *type : {"TABLE", "table", "", "Global", "GLOBAL "})
        EXPECT_TRUE(inlinedBody(body, QLatin1String(type)).contains(QLatin1String("\"//Body/Table/Column\""))) << type;
    EXPECT_TRUE(inlinedBody(body, QStringLiteral("GLOBAL")).contains(QLatin1String("select=\"Column\"")));
}

TEST(TemplateCompiler, GlobalTemplateNestsRelativeSelectionsInsideTheTableLoop)
{
    // The inner loop selects "Column" relative to the table of the outer loop. It stands between
    // tags on the same line, so its markers include the white space ones even though no text
    // surrounds it. The outer loop starts and ends the template and gets plain LoopStart and
    // LoopEnd.
    EXPECT_EQ(inlinedBody(QStringLiteral("{$ForEachTable}{$TableTag(\"TableName\")}{$ForEachColumn}{$ColumnTag(\"ColumnName\")}{$Next}{$Next}"),
                          QStringLiteral("GLOBAL")),
              QStringLiteral("«{$LoopStart}»<xsl:for-each select=\"//Body/Tables/Table\"><xsl:value-of select=\"TableName\" />"
                             "«{$DeleteWhiteSpaceAfter}{$LoopStart}»<xsl:for-each select=\"Column\"><xsl:value-of select=\"ColumnName\" />"
                             "</xsl:for-each>«{$LoopEnd}{$DeleteWhiteSpaceBefore}»</xsl:for-each>«{$LoopEnd}»"));
}

TEST(TemplateCompiler, ValueTagsSelectTheirElements)
{
    // Only TableTag has different paths in the two template types. A name that begins with
    // "Template." is turned into the prefixed attribute name first, and the tag's path stays in
    // front of it, as in Table/Asp_Edit_kvt--a--Title.
    struct Case { const char *tag, *table, *global; };
    const Case cases[] = {
        {"{$ColumnTag(\"ColumnName\")}", "ColumnName", "ColumnName"},
        {"{$ColumnTag(\"Template.ShowOnList\")}", "Asp_Edit_kvt--a--ShowOnList", "Asp_Edit_kvt--a--ShowOnList"},
        {"{$TableTag(\"TableName\")}", "//Body/Table/TableName", "TableName"},
        {"{$TableTag(\"Template.Title\")}", "//Body/Table/Asp_Edit_kvt--a--Title", "Asp_Edit_kvt--a--Title"},
        {"{$PropertyTag(\"Namespace\")}", "//Property/Namespace", "//Property/Namespace"},
        {"{$PropertyTag(\"Template.Font\")}", "//Property/Asp_Edit_kvt--a--Font", "//Property/Asp_Edit_kvt--a--Font"},
        {"{$ChildTableTag(\"TableName\")}", "Table/TableName", "Table/TableName"},
        {"{$ChildTableTag(\"Template.Title\")}", "Table/Asp_Edit_kvt--a--Title", "Table/Asp_Edit_kvt--a--Title"},
        {"{$ParentLinkColumnTag(\"ColumnName\")}", "ParentColumn/Column/ColumnName", "ParentColumn/Column/ColumnName"},
        {"{$ChildLinkColumnTag(\"ColumnName\")}", "ChildColumn/Column/ColumnName", "ChildColumn/Column/ColumnName"},
        {"{$ParentColumnTag(\"Template.A\")}", "ParentColumn/Column/Asp_Edit_kvt--a--A", "ParentColumn/Column/Asp_Edit_kvt--a--A"},
        {"{$ChildColumnTag(\"Template.A\")}", "ChildColumn/Column/Asp_Edit_kvt--a--A", "ChildColumn/Column/Asp_Edit_kvt--a--A"},
        {"{$ValidationColumnTag(\"A\")}", "ValidationColumn/Column/A", "ValidationColumn/Column/A"},
        {"{$ValidationColumnTag(\"Template.A\")}", "ValidationColumn/Column/Asp_Edit_kvt--a--A", "ValidationColumn/Column/Asp_Edit_kvt--a--A"},
        {"{$ValidationRelatedColumnTag(\"A\")}", "RelatedColumn/Column/A", "RelatedColumn/Column/A"},
        {"{$ValidationRelatedColumnTag(\"Template.A\")}", "RelatedColumn/Column/Asp_Edit_kvt--a--A", "RelatedColumn/Column/Asp_Edit_kvt--a--A"},
        {"{$RelationshipTag(\"RelationshipName\")}", "RelationshipName", "RelationshipName"},
        {"{$RelationshipLinkTag(\"Sequence\")}", "Sequence", "Sequence"},
        {"{$ValidatorTag(\"ValidatorName\")}", "ValidatorName", "ValidatorName"},
        {"{$ValidationFieldTag(\"AndOr\")}", "AndOr", "AndOr"},
        {"{$ConnectionTag(\"ConnectionName\")}", "ConnectionName", "ConnectionName"},
        {"{$TemplateTag(\"TemplateName\")}", "TemplateName", "TemplateName"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        const QString tag = QLatin1String(c.tag);
        // The «» at the end is the empty run stored after the last tag; a template that ends with
        // a tag still gets one.
        const QString element = QStringLiteral("<xsl:value-of select=\"%1\" />«»");
        EXPECT_EQ(inlinedBody(tag, QStringLiteral("TABLE")), element.arg(QLatin1String(c.table)));
        EXPECT_EQ(inlinedBody(tag, QStringLiteral("GLOBAL")), element.arg(QLatin1String(c.global)));
    }
}

TEST(TemplateCompiler, TemplateAttributesUseTheAttributeReferenceOnlyInConditions)
{
    // The file and the attribute reference differ here to show which one is used where. The {$If}
    // condition and the loop filter take C#_Edit.kvt, while the value tag takes C#_EditCB.kvt.
    // Both "#" and "." become "_" in the prefix, so C#_Edit.kvt is written C__Edit_kvt.
    TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"), QStringLiteral("C#_EditCB.kvt"), QStringLiteral("C#_Edit.kvt"));
    EXPECT_EQ(inlinedBody(compiler, QStringLiteral("{$If[Template.ShowOnSearch = '1']}{$ColumnTag(\"Template.ShowOnSearch\")}{$EndIf}"
                                                   "{$ForEachColumn[Template.ShowOnList = '1']}{$Next}")),
              QStringLiteral("<xsl:choose><xsl:when test=\".[C__Edit_kvt--a--ShowOnSearch[.='1']]\" >"
                             "<xsl:value-of select=\"C__EditCB_kvt--a--ShowOnSearch\" /></xsl:when></xsl:choose>"
                             "«{$DeleteWhiteSpaceAfter}{$LoopStart}»<xsl:for-each select=\"//Body/Table/Column[C__Edit_kvt--a--ShowOnList = '1']\">"
                             "</xsl:for-each>«{$LoopEnd}»"));

    // With a pack name set, the prefix gains a --c--MyPack part between the file name and the
    // attribute, which keeps the name apart from the same attribute without a pack.
    TemplateCompiler pack = compilerFor(QStringLiteral("TABLE"));
    pack.TPAKCOMName = QStringLiteral("MyPack");
    EXPECT_EQ(inlinedBody(pack, QStringLiteral("{$ColumnTag(\"Template.A\")}")),
              QStringLiteral("<xsl:value-of select=\"Asp_Edit_kvt--c--MyPack--a--A\" />«»"));
}

TEST(TemplateCompiler, ConditionsTranslateToTestsOnChildElements)
{
    // Each comparison moves into a predicate on the child element: A = 'x' becomes A[.='x'].
    // Operators are escaped because the test sits in an XML attribute, so >= is written &gt;=,
    // while <, > and & inside a quoted value are percent-encoded. Only lower-case "and" and "or"
    // join comparisons: with "AND" the rest of the text counts as one value, accepted because it
    // begins and ends with a quote. The spaces around the joining words are kept.
    struct Case { const char *condition, *test; };
    const Case cases[] = {
        {"[A = 'x' and B != 3]", ".[A[.='x'] and B[.!=3]]"},
        {"[Amount >= 10]", ".[Amount[.&gt;=10]]"},
        {"[A <= 1 or B < 2]", ".[A[.&lt;=1] or B[.&lt;2]]"},
        {"[A > -1.5]", ".[A[.&gt;-1.5]]"},
        {"[Name = '<b>&']", ".[Name[.='%3Cb%3E%26']]"},
        {"[A = 'x' AND B = 'y']", ".[A[.='x' AND B = 'y']]"},
        {"[ A='x'  or  B= '' ]", ".[ A[.='x']  or  B[.=''] ]"},
        {"[A = 'x' and A = 'x']", ".[A[.='x'] and A[.='x']]"},
        {"[]", ".[]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        EXPECT_EQ(inlinedBody(QStringLiteral("{$If%1}{$EndIf}").arg(QLatin1String(c.condition))),
                  QStringLiteral("<xsl:choose><xsl:when test=\"%1\" ></xsl:when></xsl:choose>«»").arg(QLatin1String(c.test)));
    }
}

TEST(TemplateCompiler, ConditionalTagKindsTestTheirNodes)
{
    // The table and global columns hold the path put before the ".[" of each test. IfTableTag
    // alone changes with the template type: //Body/Table/ in a TABLE template and nothing in a
    // GLOBAL one, where the test applies to the current table.
    struct Case { const char *open, *divide, *table, *global; };
    const Case cases[] = {
        {"IfTableTag", "ElseIfTableTag", "//Body/Table/", ""},
        {"If", "ElseIf", "", ""},
        {"IfPropertyTag", "ElseIfPropertyTag", "//Property/", "//Property/"},
        {"IfChildTableTag", "ElseIfChildTableTag", "Table/", "Table/"},
        {"IfParentLinkColumnTag", "ElseIfParentLinkColumnTag", "ParentColumn/Column/", "ParentColumn/Column/"},
        {"IfChildLinkColumnTag", "ElseIfChildLinkColumnTag", "ChildColumn/Column/", "ChildColumn/Column/"},
        {"IfValidationColumnTag", "ElseIfValidationColumnTag", "ValidationColumn/Column/", "ValidationColumn/Column/"},
        {"IfValidationRelatedColumnTag", "ElseIfValidationRelatedColumnTag", "RelatedColumn/Column/", "RelatedColumn/Column/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.open);
        const QString text = QStringLiteral("{$%1[A = '1']}a{$%2[B = '2']}b{$Else}c{$EndIf}").arg(QLatin1String(c.open), QLatin1String(c.divide));
        // The path stands in both tests, since arg replaces every %1. Each dividing tag closes the
        // branch before it, and {$EndIf} closes the last branch and the choose.
        const QString expected = QStringLiteral("<xsl:choose><xsl:when test=\"%1.[A[.='1']]\" >«a»</xsl:when>"
                                                "<xsl:when test=\"%1.[B[.='2']]\" >«b»</xsl:when><xsl:otherwise>«c»"
                                                "</xsl:otherwise></xsl:choose>«»");
        EXPECT_EQ(inlinedBody(text, QStringLiteral("TABLE")), expected.arg(QLatin1String(c.table)));
        EXPECT_EQ(inlinedBody(text, QStringLiteral("GLOBAL")), expected.arg(QLatin1String(c.global)));
    }
}

TEST(TemplateCompiler, ChooseBlocksNestAndCloseTheirOpenBranches)
{
    // The inner block's {$Else} closes only the inner when; the outer when stays open until
    // {$ElseIf[C = 3]}. Branches without content still come out as elements, and the second
    // {$Else} closes the first otherwise before it opens its own.
    TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
    EXPECT_EQ(inlinedBody(compiler, QStringLiteral("{$If[A = 1]}{$If[B = 2]}x{$Else}y{$EndIf}{$ElseIf[C = 3]}{$ElseIf[D = 4]}"
                                                   "{$Else}{$Else}z{$EndIf}")),
              QStringLiteral("<xsl:choose><xsl:when test=\".[A[.=1]]\" ><xsl:choose><xsl:when test=\".[B[.=2]]\" >«x»"
                             "</xsl:when><xsl:otherwise>«y»</xsl:otherwise></xsl:choose></xsl:when>"
                             "<xsl:when test=\".[C[.=3]]\" ></xsl:when><xsl:when test=\".[D[.=4]]\" ></xsl:when>"
                             "<xsl:otherwise></xsl:otherwise><xsl:otherwise>«z»</xsl:otherwise></xsl:choose>«»"));
    // Each {$EndIf} removes the item its {$If} pushed, so balanced blocks leave the stack empty
    // and the compiler ready for the next template.
    EXPECT_EQ(compiler.stack().Count(), 0);

    // Intermediate tags written in the template are taken like generated ones.
    EXPECT_EQ(inlinedBody(compiler, QStringLiteral("{$XSLChoose}{$XSLWhen(\".[A[.='1']]\")}x{$XSLEndChoose}")),
              QStringLiteral("<xsl:choose><xsl:when test=\".[A[.='1']]\" >«x»</xsl:when></xsl:choose>«»"));
    // The template wrote no closing tag for its when. {$XSLEndChoose} closes it from the flag on
    // the stack and then removes the item.
    EXPECT_EQ(compiler.stack().Count(), 0);
}

TEST(TemplateCompiler, ConditionSyntaxErrorsNameTheCondition)
{
    // The message depends on what is wrong. A bad value, such as one with a missing quote or none
    // at all, ends the message with a line break; a bad name or a missing operator does not. "=>
    // 1" counts as a bad value, read as "=" followed by "> 1". Without a closing bracket, the
    // whole tag is quoted instead of the condition.
    struct Case { const char *tag, *description; };
    const Case cases[] = {
        {"{$If[A = x]}", "Syntax Error in condition: \r\n[A = x]\r\n"},
        {"{$If[A = 'x]}", "Syntax Error in condition: \r\n[A = 'x]\r\n"},
        {"{$If[A = x']}", "Syntax Error in condition: \r\n[A = x']\r\n"},
        {"{$If[A = 'x and y']}", "Syntax Error in condition: \r\n[A = 'x and y']\r\n"},
        {"{$If[A = ]}", "Syntax Error in condition: \r\n[A = ]\r\n"},
        {"{$If[A B = 'x']}", "Syntax Error in condition: \r\n[A B = 'x']"},
        {"{$If[A# = 'x']}", "Syntax Error in condition: \r\n[A# = 'x']"},
        {"{$If[A]}", "Syntax Error in condition: \r\n[A]"},
        {"{$IfTableTag[Template.X => 1]}", "Syntax Error in condition: \r\n[Asp_Edit_kvt--a--X => 1]\r\n"},
        {"{$If[A = 1}", "Syntax Error in condition: \r\n{$If[A = 1}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        // A compiler of its own for each row means that a compile broken off by an error can't
        // affect the next one.
        TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
        try {
            // Text around the tag shows that the message quotes the condition alone and nothing of
            // what stands before or after it.
            compiler.CreateXSLTemplate(QStringLiteral("a%1b{$EndIf}").arg(QLatin1String(c.tag)));
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_EQ(e.number(), 123);
            EXPECT_EQ(e.source(), QStringLiteral("ProcessChooseTag XSLProcess.CreateXSLTemplate"));
            EXPECT_EQ(e.description().toStdString(), c.description);
        }
    }
}

TEST(TemplateCompiler, LoopsWithinALineGetWhiteSpaceMarkers)
{
    // A loop with text before it on its line gets DeleteWhiteSpaceAfter ahead of LoopStart, as
    // after "x ". Right after a line break, or with just a tab before it, it gets LoopStart alone.
    // The "," directly behind the first loop brings DeleteWhiteSpaceBefore; " y" and a line break
    // in the other rows don't.
    struct Case { const char *text, *body; };
    const Case cases[] = {
        {"x {$ForEachColumn}{$Next},", "«x {$DeleteWhiteSpaceAfter}{$LoopStart}»<xsl:for-each select=\"//Body/Table/Column\">"
                                        "</xsl:for-each>«{$LoopEnd}{$DeleteWhiteSpaceBefore},»"},
        {"x\r\n{$ForEachColumn}{$Next} y", "«x\r\n{$LoopStart}»<xsl:for-each select=\"//Body/Table/Column\"></xsl:for-each>«{$LoopEnd} y»"},
        {"\t{$ForEachColumn}{$Next}\r\n", "«\t{$LoopStart}»<xsl:for-each select=\"//Body/Table/Column\"></xsl:for-each>«{$LoopEnd}\r\n»"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The expected body needs fromUtf8 because « and » take more than one byte each; the
        // template text is plain ASCII.
        EXPECT_EQ(inlinedBody(QLatin1String(c.text)), QString::fromUtf8(c.body));
    }
}

TEST(TemplateCompiler, LiteralTextIsHeldOutsideTheStylesheet)
{
    // Characters that would break the stylesheet's XML, such as "<", "&" and "]]>", may stand in
    // template text because it goes to the store unescaped and only a placeholder reaches the
    // sheet.
    TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
    const QString sheet = compiler.CreateXSLTemplate(QStringLiteral("if (a < b && c) x = \"]]>\";{$ColumnTag(\"X\")}"));
    EXPECT_FALSE(sheet.contains(QLatin1Char('&')));
    EXPECT_FALSE(sheet.contains(QLatin1String("]]>")));
    EXPECT_EQ(compiler.store().entry(1), QStringLiteral("if (a < b && c) x = \"]]>\";"));

    // Starting and ending with tags: no leading placeholder, an empty last run.
    EXPECT_EQ(inlinedBody(compiler, QStringLiteral("{$ColumnTag(\"X\")}")), QStringLiteral("<xsl:value-of select=\"X\" />«»"));
    // The same compiler has already held an entry from the first template. A count of 1 shows that
    // each compile starts the store afresh and that the one entry is the empty last run.
    EXPECT_EQ(compiler.store().count(), 1);
}

TEST(TemplateCompiler, BlankLinesAreHeld)
{
    // Each pair of line breaks gets {BlankHold} between its two halves. Pairs don't overlap: three
    // breaks hold one pair and leave a single break over, so one marker is written, and four
    // breaks make two pairs and two markers.
    struct Case { const char *text, *held; };
    const Case cases[] = {
        {"a\r\n\r\nb", "a\r\n{BlankHold}\r\nb"},
        {"a\r\n\r\n\r\nb", "a\r\n{BlankHold}\r\n\r\nb"},
        {"a\r\n\r\n\r\n\r\nb", "a\r\n{BlankHold}\r\n\r\n{BlankHold}\r\nb"},
    };
    for (const Case &c : cases) {
        TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
        compiler.CreateXSLTemplate(QLatin1String(c.text));
        EXPECT_EQ(compiler.store().entry(1), QLatin1String(c.held));
    }
}

TEST(TemplateCompiler, ReservedBlankHoldTextWarnsOncePerCompilation)
{
    // The messages shown during the compile are read back from this object, so it's created before
    // the compiler runs.
    ScriptedMessages messages;
    TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
    compiler.CreateXSLTemplate(QStringLiteral("{BlankHold} and {BlankHold}"));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().prompt,
              QStringLiteral("WARNING: You have the '{BlankHold}' string in your template.  This is a reserved string in the Kavo "
                             "template language and will be removed the generated code.\r\n\r\nIf you must use this string in you "
                             "output please change it slightly and replace it later."));
    EXPECT_EQ(messages.messages().first().style, vb::Exclamation);
    // The warning changes nothing in the text: both occurrences are stored as they were written.
    EXPECT_EQ(compiler.store().entry(1), QStringLiteral("{BlankHold} and {BlankHold}"));
}

TEST(TemplateCompiler, UnknownIntermediateTagIsShownAndDropped)
{
    ScriptedMessages messages;
    // The space in "{$XSLNext }" is enough to make the tag unknown. Each unknown tag is shown in a
    // message with its full text and leaves no output, but it still splits the literal text, so a,
    // b and c become three runs.
    EXPECT_EQ(inlinedBody(QStringLiteral("a{$XSLNext }b{$XSLFoo(\"x\")}c")), QStringLiteral("«a»«b»«c»"));
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages().at(0).prompt, QStringLiteral("{$XSLNext }"));
    EXPECT_EQ(messages.messages().at(1).prompt, QStringLiteral("{$XSLFoo(\"x\")}"));
}

TEST(TemplateCompiler, UnclosedTagsStayAsWritten)
{
    // The three texts lack the end of a loop tag, of an intermediate tag, and of a loop tag that
    // follows a complete value tag.
    for (const char *text : {"a{$ForEachColumn[A = '1'", "a{$XSLSelectTag(\"x\"", "{$ColumnTag(\"A\")}{$ForEachTable"}) {
        SCOPED_TRACE(text);
        TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
        compiler.CreateXSLTemplate(QLatin1String(text));
        // Whatever follows the last complete tag is stored as the final run, so that run must
        // match the end of the template.
        const QString last = compiler.store().entry(compiler.store().count());
        EXPECT_TRUE(QString::fromLatin1(text).endsWith(last)) << last.toStdString();
    }
}

TEST(TemplateCompiler, MoreThanAThousandLiteralRunsIsAnError)
{
    QString text;
    // Each repeat stores one "a", and the end of the template adds an empty run. Capacity - 1
    // repeats therefore fill the store exactly.
    for (int i = 0; i < LiteralStore::Capacity - 1; ++i)
        text += QStringLiteral("a{$ColumnTag(\"X\")}");
    TemplateCompiler compiler = compilerFor(QStringLiteral("TABLE"));
    compiler.CreateXSLTemplate(text);
    EXPECT_EQ(compiler.store().count(), LiteralStore::Capacity);

    text += QStringLiteral("a{$ColumnTag(\"X\")}");
    try {
        // One more repeat needs Capacity + 1 entries, and the compile must fail with an error
        // rather than drop text.
        compiler.CreateXSLTemplate(text);
        ADD_FAILURE() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), vbErr::SubscriptOutOfRange);
    }
}
