// The stylesheet processor: the constructs the template compiler writes, their output and errors.
#include "platform/xml/Stylesheet.h"

#include "platform/com/ComError.h"

#include <gtest/gtest.h>

using xml::Document;
using xml::Stylesheet;

namespace {

// A stylesheet in the shape the template compiler writes.
QString sheet(const QString &body)
{
    // The body goes in as raw markup, so callers must escape characters such as < themselves. It
    // follows the template tag without a break, because any blank placed there would become part
    // of the output. The line ends outside the template are not output.
    return "<?xml version=\"1.0\"?>\r\n<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">\r\n"
           "<xsl:template match=\"/\">"
        + body + "</xsl:template>\r\n</xsl:stylesheet>";
}

Document load(const QString &text)
{
    Document doc;
    // An EXPECT is needed here because ASSERT returns without a value and cannot be used in a
    // function that returns a Document. After a failed load the caller gets an empty document and
    // the test is already marked as failed.
    EXPECT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    return doc;
}

QString run(const QString &body, const QString &source)
{
    // Both documents are temporaries that live until the end of this expression, so the stylesheet
    // is compiled and run while they still exist.
    return Stylesheet(load(sheet(body))).transform(load(source));
}

// A table template's document: one table below the body, properties beside it.
const char *const kTableDocument =
    "<Project><Property><FilePrefix>frm</FilePrefix><Asp_Edit_kvt--a--Title>Edit</Asp_Edit_kvt--a--Title></Property>"
    "<Body><Table><TableName>Orders</TableName><TableType>TABLE</TableType><RowCount>12</RowCount>"
    "<Column><ColumnName>Id</ColumnName><AllowNull>False</AllowNull><Size>4</Size>"
    "<Asp_Edit_kvt--a--DisplayLevel>Hidden</Asp_Edit_kvt--a--DisplayLevel></Column>"
    "<Column><ColumnName>Note</ColumnName><AllowNull>True</AllowNull><Size>200</Size></Column>"
    "<Column><ColumnName>Total</ColumnName><AllowNull>True</AllowNull><Size>8</Size>"
    "<Asp_Edit_kvt--a--DisplayLevel>Edit</Asp_Edit_kvt--a--DisplayLevel></Column>"
    "<Column><ColumnName>Secret</ColumnName><AllowNull>True</AllowNull><Size>8</Size>"
    "<Asp_Edit_kvt--a--DisplayLevel>Hidden</Asp_Edit_kvt--a--DisplayLevel></Column>"
    "<Column><ColumnName>Quote</ColumnName><AllowNull>True</AllowNull><Size>1</Size>"
    "<Label>say \"a[1]\"</Label></Column>"
    "<Column><ColumnName>Apostrophe</ColumnName><AllowNull>True</AllowNull><Size>1</Size>"
    "<Label>it's [x]</Label></Column>"
    "</Table></Body></Project>";

// A global template's document: every table below "Tables".
const char *const kGlobalDocument =
    "<Project><Property><FilePrefix>frm</FilePrefix></Property><Body><Tables>"
    "<Table><TableName>A</TableName><TableType>TABLE</TableType>"
    "<Column><ColumnName>A1</ColumnName></Column><Column><ColumnName>A2</ColumnName></Column></Table>"
    "<Table><TableName>V</TableName><TableType>VIEW</TableType><Column><ColumnName>V1</ColumnName></Column></Table>"
    "<Table><TableName>E</TableName><TableType>TABLE</TableType></Table>"
    "</Tables></Body></Project>";

QString choose(const QString &test)
{
    // The test is placed inside a double-quoted attribute, so a double quote in it must be written
    // as &quot; and a less-than sign as &lt;. Used inside a loop, the answers run together: three
    // tables of which the second is a view give "noyesno".
    return "<xsl:choose><xsl:when test=\"" + test + "\" >yes</xsl:when><xsl:otherwise>no</xsl:otherwise></xsl:choose>";
}

} // namespace

TEST(Stylesheet, TransformsTheConstructsTheTemplateCompilerWrites)
{
    // The body is a QString because many cases join it from pieces and calls of choose, while the
    // source and the expected text are plain UTF-8 literals converted when the case runs.
    struct Case { const char *name; const char *source; QString body; const char *expected; };
    // In XPath a comparison with a missing element is false, even with !=. The filter on AllowNull
    // and DisplayLevel therefore drops Note, which has no DisplayLevel, along with Id and Secret,
    // and leaves Total. Sizes compare as numbers: of 4, 200, 8, 8, 1 and 1, only the two 8s are at
    // least 8 and below 200. Branches of a choose are tried in written order, so an otherwise
    // placed before a when wins.
    const Case cases[] = {
        {"literal tags pass through as text", kTableDocument,
         "{$TempTag00001}<xsl:value-of select=\"//Body/Table/TableName\" />{$TempTag00002}",
         "{$TempTag00001}Orders{$TempTag00002}"},
        {"absolute path", kTableDocument, "<xsl:value-of select=\"//Property/FilePrefix\" />", "frm"},
        {"relative path in a loop", kTableDocument,
         "<xsl:for-each select=\"//Body/Table/Column\"><xsl:value-of select=\"ColumnName\" />,</xsl:for-each>",
         "Id,Note,Total,Secret,Quote,Apostrophe,"},
        {"value-of takes the first node in document order", kTableDocument,
         "<xsl:value-of select=\"//Column/ColumnName\" />", "Id"},
        {"nested loops", kGlobalDocument,
         "<xsl:for-each select=\"//Body/Tables/Table\"><xsl:value-of select=\"TableName\" />("
         "<xsl:for-each select=\"Column\"><xsl:value-of select=\"ColumnName\" />;</xsl:for-each>)</xsl:for-each>",
         "A(A1;A2;)V(V1;)E()"},
        {"root pattern read inside loops", kGlobalDocument,
         "<xsl:for-each select=\"//Body/Tables/Table\"><xsl:for-each select=\"Column\">"
         "<xsl:value-of select=\"//Property/FilePrefix\" /><xsl:value-of select=\"ColumnName\" /> "
         "</xsl:for-each></xsl:for-each>",
         "frmA1 frmA2 frmV1 "},
        {"parent step", kGlobalDocument,
         "<xsl:for-each select=\"//Column\"><xsl:value-of select=\"../TableName\" /></xsl:for-each>", "AAV"},
        {"loop filter: attribute element present, absent and different", kTableDocument,
         "<xsl:for-each select=\"//Body/Table/Column[AllowNull = 'True' and "
         "Asp_Edit_kvt--a--DisplayLevel != 'Hidden']\"><xsl:value-of select=\"ColumnName\" />,</xsl:for-each>",
         "Total,"},
        {"loop filter on equality", kTableDocument,
         "<xsl:for-each select=\"//Body/Table/Column[AllowNull='False']\"><xsl:value-of select=\"ColumnName\" />"
         "</xsl:for-each>",
         "Id"},
        {"template attribute element by name", kTableDocument,
         "<xsl:value-of select=\"//Property/Asp_Edit_kvt--a--Title\" />", "Edit"},
        {"condition on the current node holds", kTableDocument,
         "<xsl:for-each select=\"//Body/Table\">" + choose(".[TableName[.='Orders'] and RowCount[.!=3]]")
             + "</xsl:for-each>",
         "yes"},
        {"condition on the current node fails on one clause", kTableDocument,
         "<xsl:for-each select=\"//Body/Table\">" + choose(".[TableName[.='Orders'] and RowCount[.!=12]]")
             + "</xsl:for-each>",
         "no"},
        {"or connective", kTableDocument,
         "<xsl:for-each select=\"//Body/Table\">" + choose(".[TableName[.='X'] or RowCount[.=12]]")
             + "</xsl:for-each>",
         "yes"},
        {"table test from the root", kGlobalDocument, choose("//Body/Tables/Table/.[TableType[.='VIEW']]"), "yes"},
        {"table test of a table template", kTableDocument, choose("//Body/Table/.[TableType[.='VIEW']]"), "no"},
        {"table test per table in a loop", kGlobalDocument,
         "<xsl:for-each select=\"//Body/Tables/Table\">" + choose(".[TableType[.='VIEW']]") + "</xsl:for-each>",
         "noyesno"},
        {"empty condition holds", kTableDocument, choose(".[]"), "yes"},
        {"empty condition after a root path", kTableDocument, choose("//Body/Table/.[]"), "yes"},
        {"numeric comparisons", kTableDocument,
         "<xsl:for-each select=\"//Column\">" + choose(".[Size[.&gt;=8] and Size[.&lt;200]]") + ","
             + "</xsl:for-each>",
         "no,no,yes,yes,no,no,"},
        {"numeric comparison against a number with a fraction", kTableDocument,
         "<xsl:for-each select=\"//Column\">" + choose(".[Size[.&gt;-1.5] and Size[.&lt;=4]]") + ","
             + "</xsl:for-each>",
         "yes,no,no,no,yes,yes,"},
        {"numbers compare as numbers", kTableDocument, choose("//Body/Table/.[RowCount[.=12.0]]"), "yes"},
        {"named operators", kTableDocument,
         choose("//Body/Table/.[TableName[. $eq$ 'Orders'] $and$ RowCount[. $ge$ 10] $and$ RowCount[. $lt$ 13]]"),
         "yes"},
        {"missing element reads as empty text", kTableDocument,
         "[<xsl:value-of select=\"//Body/Table/Missing\" />]", "[]"},
        {"missing element fails a test", kTableDocument, choose("//Body/Table/.[Missing[.='x']]"), "no"},
        {"loop over a missing element writes nothing", kTableDocument,
         "a<xsl:for-each select=\"//Body/Table/Missing\">x</xsl:for-each>b", "ab"},
        {"literal holding brackets and quotes", kTableDocument,
         "<xsl:for-each select=\"//Column\">" + choose(".[Label[.='say &quot;a[1]&quot;'] or Label[.=&quot;it's [x]&quot;]]")
             + "</xsl:for-each>",
         "nonononoyesyes"},
        {"text in a literal is not rewritten", kTableDocument,
         choose("//Body/Table/.[TableName[.='.[] $eq$']]"), "no"},
        {"the first true branch runs", kTableDocument,
         "<xsl:choose><xsl:when test=\"//Missing\" >1</xsl:when><xsl:when test=\"//Column\" >2</xsl:when>"
         "<xsl:when test=\"//Table\" >3</xsl:when><xsl:otherwise>4</xsl:otherwise></xsl:choose>",
         "2"},
        {"an otherwise before a when is reached first", kTableDocument,
         "<xsl:choose><xsl:otherwise>a</xsl:otherwise><xsl:when test=\"//Column\" >b</xsl:when></xsl:choose>", "a"},
        {"a choose with no branch that holds writes nothing", kTableDocument,
         "[<xsl:choose><xsl:when test=\"//Missing\" >x</xsl:when></xsl:choose>]", "[]"},
        {"nested choose", kTableDocument,
         "<xsl:choose><xsl:when test=\"//Table\" ><xsl:choose><xsl:when test=\"//Missing\" >a</xsl:when>"
         "<xsl:otherwise>b</xsl:otherwise></xsl:choose>c</xsl:when></xsl:choose>",
         "bc"},
        {"output is not escaped", "<a><b>x &lt; y &amp; z</b></a>", "&lt;<xsl:value-of select=\"//b\" />&amp;",
         "<x < y & z&"},
        {"white space and line ends written as references are kept", kTableDocument,
         "&#13;&#10;  \t<xsl:value-of select=\"//FilePrefix\" /> &#13;\n", "\r\n  \tfrm \r\n"},
        {"CDATA in the stylesheet is text", kTableDocument, "<![CDATA[<%= x %>]]>", "<%= x %>"},
        {"comments in the stylesheet write nothing", kTableDocument, "a<!-- note -->b", "ab"},
        {"empty template gives empty text", kTableDocument, "", ""},
        {"non-ASCII text and values", "<a><b>Zoë</b></a>", QString::fromUtf8("∑<xsl:value-of select=\"//b\" />"),
         "∑Zoë"},
        {"value of an element with children is its whole text", "<a><b>x<c>y</c>z</b></a>",
         "<xsl:value-of select=\"//b\" />", "xyz"},
    };
    // Each case compiles its own stylesheet and parses its own source, so the order of the table
    // does not matter and nothing carries over from one case to the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Output is plain text and not markup: the value "x < y & z" is written with its
            // characters as they are, so the expected strings hold no references.
            EXPECT_EQ(run(c.body, QString::fromUtf8(c.source)), QString::fromUtf8(c.expected));
        } catch (const ComError &e) {
            // Catching the error here ties it to the case named in the trace and lets the
            // remaining cases run, where an escaping exception would end the whole test.
            ADD_FAILURE() << e.what();
        }
    }
}

TEST(Stylesheet, ReportsWhatItCannotRunAndNamesIt)
{
    // The stylesheet is given in full rather than as a body, because the last cases vary what lies
    // outside the template: its match, its number, the namespace and the root element.
    struct Case { const char *name; QString stylesheet; const char *descriptionPart; };
    // The expected fragment names the offending part as the writer of the stylesheet would know
    // it, such as the element's tag, the attribute or the quoted pattern. An empty pattern is
    // therefore reported as a pair of quotes. For an unterminated literal the whole pattern is
    // quoted and not just the place where reading stopped.
    const Case cases[] = {
        {"unknown instruction", sheet("a<xsl:apply-templates select=\"x\" />b"), "<xsl:apply-templates>"},
        {"literal result element", sheet("<b>x</b>"), "<b>"},
        {"when outside a choose", sheet("<xsl:when test=\"x\" >a</xsl:when>"), "<xsl:when>"},
        {"unknown element in a choose", sheet("<xsl:choose><xsl:if test=\"x\">a</xsl:if></xsl:choose>"),
         "<xsl:if>"},
        {"text in a choose", sheet("<xsl:choose>text<xsl:otherwise/></xsl:choose>"), "text inside <xsl:choose>"},
        {"unsupported attribute", sheet("<xsl:for-each select=\"x\" order-by=\"y\">a</xsl:for-each>"), "order-by"},
        {"value-of with content", sheet("<xsl:value-of select=\"x\">a</xsl:value-of>"), "<xsl:value-of>"},
        {"missing select", sheet("<xsl:value-of />"), "no select attribute"},
        {"missing test", sheet("<xsl:choose><xsl:when>a</xsl:when></xsl:choose>"), "no test attribute"},
        {"bad pattern", sheet("<xsl:value-of select=\"Column[\" />"), "\"Column[\""},
        {"empty pattern", sheet("<xsl:for-each select=\"\">a</xsl:for-each>"), "\"\""},
        {"unterminated literal", sheet(choose(".[A[.='x]]")), "\".[A[.='x]]\""},
        {"unknown operator", sheet(choose(".[A[. $like$ 'x']]")), "$like$"},
        {"other template match",
         "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"><xsl:template match=\"Table\">a</xsl:template>"
         "</xsl:stylesheet>",
         "matches \"Table\""},
        {"second template",
         "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"><xsl:template match=\"/\">a</xsl:template>"
         "<xsl:template match=\"/\">b</xsl:template></xsl:stylesheet>",
         "holds 2"},
        {"no template", "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"/>", "holds 0"},
        {"XSLT 1.0 namespace",
         "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" version=\"1.0\">"
         "<xsl:template match=\"/\">a</xsl:template></xsl:stylesheet>",
         "http://www.w3.org/1999/XSL/Transform"},
        {"not a stylesheet", "<html><body/></html>", "<html>"},
        {"text beside the template",
         "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\">x<xsl:template match=\"/\">a</xsl:template>"
         "</xsl:stylesheet>",
         "text inside <xsl:stylesheet>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each of these texts is well-formed XML and must load, so whatever fails afterwards is a
        // fault in the stylesheet and not in its markup.
        const Document doc = load(c.stylesheet);
        try {
            // Construction alone has to throw. No transform follows, so a problem in a branch that
            // no document would ever reach is still reported.
            Stylesheet compiled(doc);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            // The source tells a stylesheet the processor refuses from one the parser could not
            // read, which carries kParserSource instead.
            EXPECT_EQ(e.source(), xml::kProcessorSource);
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.descriptionPart))) << e.what();
        }
    }
}

TEST(Stylesheet, AStylesheetThatDoesNotParseKeepsTheParsersCodeAndReason)
{
    Document doc;
    // The loop is left open, so the closing template tag added by sheet() meets an open for-each.
    // The load fails, but the document keeps the error for the constructor below.
    EXPECT_FALSE(doc.loadXml(sheet("<xsl:for-each select=\"Column\">{$TempTag00001}")));
    try {
        // The constructor takes a document that failed to load and throws the error stored in it,
        // so callers need not check the load result separately to learn the reason.
        Stylesheet compiled(doc);
        FAIL() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), doc.parseError().errorCode);
        EXPECT_EQ(e.number(), 76); // opening and ending tag mismatch
        EXPECT_EQ(e.source(), xml::kParserSource);
        // The reason is passed on word for word, with nothing added around it.
        EXPECT_EQ(e.description(), doc.parseError().reason);
        EXPECT_TRUE(e.description().contains("for-each")) << e.what();
    }
}

TEST(Stylesheet, PatternsThatFailWhileEvaluatedAreErrorsNamingThem)
{
    const Document source = load(kTableDocument);
    struct Case { QString body; const char *descriptionPart; };
    // All three can be read as patterns and fail on what they mean: the function does not exist,
    // count gives a number where a loop needs nodes, and the prefix x is bound to no namespace.
    const Case cases[] = {
        {"<xsl:value-of select=\"unknown-function(.)\" />", "\"unknown-function(.)\""},
        {"<xsl:for-each select=\"count(//Column)\">x</xsl:for-each>", "does not select nodes"},
        {"<xsl:for-each select=\"x:Column\">x</xsl:for-each>", "\"x:Column\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        try {
            // The source is parsed once, outside the loop, and used by every case.
            Stylesheet(load(sheet(c.body))).transform(source);
            ADD_FAILURE() << "no error";
        } catch (const ComError &e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.descriptionPart))) << e.what();
        }
    }
}

TEST(Stylesheet, OneCompiledStylesheetTransformsManyDocuments)
{
    // The root pattern //TableName is read both outside and inside the loop. If its value is kept
    // between loop passes, it may be kept only for the current transform, or the second document
    // would show the name from the first.
    const Stylesheet compiled(load(sheet("<xsl:value-of select=\"//TableName\" />:"
                                         "<xsl:for-each select=\"//Column\"><xsl:value-of select=\"//TableName\" />"
                                         "<xsl:value-of select=\"Name\" /></xsl:for-each>"
                                         + choose("//Table/.[Kind[.='VIEW']]"))));
    // "A:" comes from the opening value, "A1" from the single Column, and "no" because the table
    // has no Kind element.
    EXPECT_EQ(compiled.transform(load("<Table><TableName>A</TableName><Column><Name>1</Name></Column></Table>")),
              "A:A1no");
    // Two columns repeat the table name, giving "B2B3" after "B:", and the Kind element now makes
    // the final test hold.
    EXPECT_EQ(compiled.transform(load("<Table><TableName>B</TableName><Kind>VIEW</Kind>"
                                      "<Column><Name>2</Name></Column><Column><Name>3</Name></Column></Table>")),
              "B:B2B3yes");
    // A copy has to work like the original. With an empty document every selection finds nothing
    // and the loop does not run, so the literal colon and the otherwise branch are all that is
    // written.
    const Stylesheet copy = compiled;
    EXPECT_EQ(copy.transform(Document()), ":no"); // a document that did not parse is empty
}

TEST(Stylesheet, ReadsAsMuchOfAnyDocumentAsItFindsWithoutCrashing)
{
    // libxml2 returns namespace nodes in a node set as xmlNs structures, whose layout differs from
    // xmlNode. Code that reads children or siblings without checking the type first would follow
    // wrong pointers. The patterns put such nodes in both places that matter: as the value to be
    // written and as the context node of a loop.
    const Stylesheet compiled(load(sheet("<xsl:for-each select=\"//node()\"><xsl:value-of select=\".\" />|"
                                         "<xsl:value-of select=\"namespace::*\" />|<xsl:value-of select=\"@*\" />"
                                         "</xsl:for-each><xsl:for-each select=\"//namespace::*\">"
                                         "<xsl:value-of select=\"..\" /><xsl:value-of select=\"node()\" />"
                                         "</xsl:for-each>")));
    // The first source holds a comment, a processing instruction, CDATA, and a prefixed element
    // and attribute. The second has almost nothing, yet still has a namespace node, since the xml
    // prefix is in scope on every element.
    const char *sources[] = {
        "<a xmlns:p='urn:p' p:x='1'><!-- c --><?pi data?><p:b>t<![CDATA[<>]]></p:b></a>",
        "<a/>",
    };
    for (const char *source : sources) {
        SCOPED_TRACE(source);
        // What is written is not compared. The case asks only that the run ends without an
        // exception.
        EXPECT_NO_THROW(compiled.transform(load(QString::fromUtf8(source))));
    }
}

TEST(Stylesheet, MalformedInputIsAnErrorNeverACrash)
{
    // Every prefix of a real stylesheet either compiles or is refused with an error.
    const QString full = sheet("{$TempTag00001}<xsl:for-each select=\"//Body/Table/Column[AllowNull = 'True']\">"
                               "<xsl:choose><xsl:when test=\".[A[.='x'] and B[.!=3]]\" >{$TempTag00002}</xsl:when>"
                               "<xsl:otherwise><xsl:value-of select=\"ColumnName\" /></xsl:otherwise></xsl:choose>"
                               "</xsl:for-each>{$TempTag00003}");
    const Document source = load(kTableDocument);
    // The bounds include both ends, so the empty text and the complete sheet are tried as well.
    for (qsizetype length = 0; length <= full.size(); ++length) {
        Document doc;
        // The result is ignored on purpose. When the load fails, the document holds the parse
        // error and the constructor below turns it into a ComError.
        doc.loadXml(full.left(length));
        try {
            // Only ComError is caught in this loop, so an exception of any other type still fails
            // the test.
            Stylesheet(doc).transform(source);
        } catch (const ComError &) {
            // A cut-off sheet may be refused; the case checks only that nothing crashes.
        }
    }

    // The parentheses are balanced, so nothing is wrong with the pattern except its depth of
    // 20,000. Code that goes one call deeper for each of them could use up the stack, and the
    // required outcome is an ordinary error.
    const QString deep = QString("(").repeated(20000) + "a" + QString(")").repeated(20000);
    EXPECT_THROW(Stylesheet(load(sheet("<xsl:value-of select=\"" + deep + "\" />"))), ComError);
    // The list has unbalanced brackets, lone quotes and operators, broken steps and a variable
    // that is never defined. It also has half of a surrogate pair, which no valid UTF-8 can
    // express, and "1 div 0", which is correct XPath but gives infinity.
    const QString junk[] = {"]]]]", "[[[[", "'", "\"", "$", "$$", "//", "/..[", "@", "::", "a[.=]", "*[", ".[.[.[",
                            QString(QChar(0xD800)), "a | | b", "1 div 0", "not(", "a[$x]"};
    for (const QString &pattern : junk) {
        SCOPED_TRACE(pattern.toStdString());
        Document doc;
        // Escaping keeps quotes and markup characters inside the attribute, but a text can still
        // be unacceptable as XML. In that case there is no pattern to try and the loop moves on.
        if (!doc.loadXml(sheet("<xsl:value-of select=\"" + pattern.toHtmlEscaped() + "\" />")))
            continue;
        try {
            Stylesheet(doc).transform(source);
        } catch (const ComError &) {
            // A junk pattern may be refused; the case checks only that nothing crashes.
        }
    }

    Document nested;
    // Every tag is matched, so the refusal can only come from the depth of 100,000 elements.
    // Failing at load time means that code walking down the tree never meets one this deep.
    EXPECT_FALSE(nested.loadXml(QString("<a>").repeated(100000) + QString("</a>").repeated(100000)));
    EXPECT_NE(nested.parseError().errorCode, 0);
}
