// The direct tree walks give the XPath engine's results, node for node, from every context.
#include "platform/xml/CompiledPattern.h"
#include "platform/xml/Document.h"
#include "platform/xml/Stylesheet.h"
#include "platform/xml/XPathEvaluator.h"

#include <gtest/gtest.h>

using xml::CompiledPattern;
using xml::DirectPath;

namespace {

// Names in and out of a namespace, attributes, mixed content, CDATA, blanks, numbers and
// elements of one name inside each other.
const char *const kDirectPathDocument =
    "<Project xmlns:p='urn:p'><Property><FilePrefix>frm</FilePrefix><Size>12</Size></Property>"
    "<Body><Table kind='TABLE'><TableName>Orders</TableName><TableType>TABLE</TableType>"
    "<Column><ColumnName>Id</ColumnName><AllowNull>False</AllowNull><Size>4</Size><Size>40</Size></Column>"
    "<Column><ColumnName>Note <b>bold</b> end</ColumnName><AllowNull>True</AllowNull><Size> 200 </Size>"
    "<Label><![CDATA[a<b]]></Label><p:Size>9</p:Size></Column>"
    "<Column xmlns='urn:d'><ColumnName>Hidden</ColumnName><Size>1</Size></Column>"
    "<Column><ColumnName/><AllowNull>True</AllowNull><Size>x</Size><Label>it's</Label></Column>"
    "</Table>"
    "<Table><TableName>Inner</TableName><Group><Table><TableName>Nested</TableName></Table></Group></Table>"
    "</Body></Project>";

// The node set is copied in the engine's own order, so a comparison with this vector checks order
// as well as membership. A result that is not a node set comes back as an empty vector. The
// pointers outlive the result object because the selected nodes belong to the document, which must
// therefore stay loaded.
std::vector<xmlNode *> engineResult(xmlDoc *doc, const CompiledPattern &pattern, xmlNode *context)
{
    xml::XPathEvaluator evaluator(doc);
    const xml::lib::XPathObjectPtr result = evaluator.evaluate(pattern, context);
    std::vector<xmlNode *> nodes;
    // libxml2 may represent an empty node set by a null nodesetval, so the type alone does not
    // make the loop below possible.
    if (result->type == XPATH_NODESET && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            nodes.push_back(result->nodesetval->nodeTab[i]);
    }
    return nodes;
}

// Runs the walk twice, once for all nodes and once for the first only, and returns the full result
// for the caller to compare with the engine's.
std::vector<xmlNode *> directResult(xmlDoc *doc, const DirectPath &path, xmlNode *context)
{
    std::vector<xmlNode *> nodes, scratch;
    std::vector<std::vector<xmlNode *>> named;
    std::vector<bool> nested;
    // Only a path that starts at named elements, such as //Column, needs the list of those
    // elements. Any other path gets a null start and works from the context node.
    if (path.startsAtNamedElements())
        DirectPath::collectNamedElements(doc, {path.rootName()}, named, nested);
    // One name was asked for, so its elements are in the first list. The pointer refers into
    // "named", which must stay alive and unchanged through both calls of select.
    const std::vector<xmlNode *> *start = path.startsAtNamedElements() ? &named.front() : nullptr;
    path.select(context, start, nodes, scratch);
    // Asked for the first node only, the walk gives the first of the whole result.
    std::vector<xmlNode *> first;
    // The scratch vector is handed over as the first call left it, so the walk must not count on
    // finding it empty.
    path.select(context, start, first, scratch, true);
    // The empty case is split off because front() on an empty vector is undefined. For "Size" on
    // the first Column the full result is the elements holding 4 and 40, and the short walk must
    // give just the one holding 4.
    EXPECT_EQ(first, nodes.empty() ? nodes : std::vector<xmlNode *>{nodes.front()});
    return nodes;
}

// The document node and every element below it.
std::vector<xmlNode *> contextsOf(xmlDoc *doc)
{
    // libxml2 lays out the leading fields of xmlDoc like those of xmlNode, type and children among
    // them, which is what makes this cast usable for walking.
    std::vector<xmlNode *> all{reinterpret_cast<xmlNode *>(doc)};
    // The vector is also the work queue: children are appended while it is read, giving the
    // document, Project, Property, Body and so on, level by level. It is read by index because
    // push_back may move the storage and invalidate iterators.
    for (size_t i = 0; i < all.size(); ++i) {
        for (xmlNode *child = all[i]->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                all.push_back(child);
        }
    }
    return all;
}

} // namespace

TEST(DirectPath, SelectsWhatTheXPathEngineSelectsFromEveryContext)
{
    xml::Document document;
    ASSERT_TRUE(document.loadXml(QString::fromUtf8(kDirectPathDocument)));
    xmlDoc *doc = document.handle();
    // The comparisons hinge on XPath's rules for sets and numbers. Column[Size[. = '4'] and Size[.
    // = '40']] holds for the first Column because a different Size child may satisfy each clause.
    // In .[Size[.>=12]] the text " 200 " counts as 200, while "x" is not a number and fails. An
    // unprefixed Size matches neither p:Size nor the one in urn:d.
    const char *patterns[] = {
        "ColumnName", "Column/ColumnName", ".", "..", "../TableName", "../..", "..[TableName]", "Size", "Body/Table",
        ".[AllowNull[.='True']]", ".[AllowNull[.!='True']]", ".[AllowNull = 'True' and Size != '4']",
        ".[Size[.>=12]]", ".[Size[.>'10'] or Label]", ".[Size $gt$ 10 $and$ AllowNull $eq$ 'False']",
        ".[Size[.<=4]]", ".[Size < 5]", ".[Label[.='a<b']]", ".[Label[.=\"it's\"]]", ".[ColumnName[.='']]",
        ".[ColumnName = 'Note bold end']", ".[(AllowNull='True' or Size='4') and ColumnName[.!='Id']]",
        ".[AllowNull][]", "Column[ColumnName][Size > 10]", "Column[Size[. = '4'] and Size[. = '40']]",
        ".[ColumnName[.='Hidden']]", "/Project/Body/Table", "/Project/Property/.[Size[.='12']]",
        "//Column", "//Column[AllowNull='True']/Size", "//Property/FilePrefix", "//Body/Table/.[TableType[.='TABLE']]",
        "//Missing/Name", "//Size",
    };
    const std::vector<xmlNode *> contexts = contextsOf(doc);
    for (const char *text : patterns) {
        SCOPED_TRACE(text);
        const CompiledPattern pattern(QString::fromUtf8(text));
        // This has to be an ASSERT, since the pointer is dereferenced below.
        ASSERT_NE(pattern.direct(), nullptr);
        // An absolute pattern selects the same nodes from any context, so one comparison from the
        // document node is enough.
        if (pattern.isAbsolute()) {
            xmlNode *root = reinterpret_cast<xmlNode *>(doc);
            EXPECT_EQ(directResult(doc, *pattern.direct(), root), engineResult(doc, pattern, root));
            continue;
        }
        for (xmlNode *context : contexts)
            EXPECT_EQ(directResult(doc, *pattern.direct(), context), engineResult(doc, pattern, context));
    }
}

TEST(DirectPath, LeavesEveryOtherFormToTheXPathEngine)
{
    // A null direct() tells the caller to use the engine. The borders are narrow: .[Size < 5] and
    // .[Size != '4'] style tests have a direct form, while .[Size = 4] and .[Size != 4] against a
    // bare number do not. Likewise // is taken at the start of a path but not inside it, as in
    // Column//Size.
    const char *patterns[] = {
        "Column[1]", "Column[last()]", "text()", "node()", "@kind", "*", "p:Size", "A | B", "count(A)",
        "Column//Size", "Table/..", "//Table/..", "//Table[1]", ".[Size = 4]", ".[Size != 4]", ".[not(Size)]",
        "ancestor::Table", ".[Size = ../Size]", ".['x' = Size]", "/", "Column[Size > 10 + 1]", "B[//A]",
        "Gr\u00f6\u00dfe",
    };
    for (const char *text : patterns) {
        SCOPED_TRACE(text);
        // The compiled pattern is a temporary, so the pointer is only compared with null within
        // this expression and never kept.
        EXPECT_EQ(CompiledPattern(QString::fromUtf8(text)).direct(), nullptr);
    }
}

TEST(DirectPath, StringValuesAreTheEnginesOnes)
{
    xml::Document document;
    ASSERT_TRUE(document.loadXml(QString::fromUtf8(kDirectPathDocument)));
    for (xmlNode *node : contextsOf(document.handle())) {
        // Starting from a filled buffer shows that the value is appended and the earlier bytes
        // stay. The second ColumnName must give "prefix:Note bold end", with the text of its b
        // child in place.
        QByteArray direct("prefix:");
        DirectPath::appendStringValue(direct, node);
        EXPECT_EQ(direct, "prefix:" + xml::lib::stringValue(node)) << reinterpret_cast<const char *>(node->name);
    }
}

// Elements of one name inside each other, which the tree walk leaves to the engine.
TEST(DirectPath, NestedElementsOfTheStartingNameKeepDocumentOrder)
{
    xml::Document stylesheet;
    ASSERT_TRUE(stylesheet.loadXml(QStringLiteral(
        "<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"><xsl:template match=\"/\">"
        "<xsl:for-each select=\"//Table/TableName\"><xsl:value-of select=\".\" />,</xsl:for-each>"
        "<xsl:for-each select=\"//Table/Group/Table\"><xsl:value-of select=\"TableName\" />;</xsl:for-each>"
        "<xsl:value-of select=\"//Property/FilePrefix\" />"
        "</xsl:template></xsl:stylesheet>")));
    xml::Document source;
    ASSERT_TRUE(source.loadXml(QString::fromUtf8(kDirectPathDocument)));
    // The table named Nested lies inside the one named Inner, and both match //Table. The first
    // loop must still write Orders, Inner and Nested once each in document order. The second loop
    // reaches only the inner table and adds "Nested;".
    EXPECT_EQ(xml::Stylesheet(stylesheet).transform(source), "Orders,Inner,Nested,Nested;frm");
}

// Stylesheets asking for different names share one document's element index in turn.
TEST(DirectPath, TransformsOfOneDocumentShareItsElementIndex)
{
    // The sheet's Document dies when the lambda returns, so the Stylesheet handed back has to work
    // without it.
    auto compiled = [](const QString &body) {
        xml::Document sheet;
        EXPECT_TRUE(sheet.loadXml("<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\"><xsl:template match=\"/\">"
                                  + body + "</xsl:template></xsl:stylesheet>"));
        return xml::Stylesheet(sheet);
    };
    const xml::Stylesheet prefix = compiled(QStringLiteral("<xsl:value-of select=\"//Property/FilePrefix\" />"));
    const xml::Stylesheet columns = compiled(QStringLiteral(
        "<xsl:for-each select=\"//Column[AllowNull='True']\"><xsl:value-of select=\"ColumnName\" />,</xsl:for-each>"
        "<xsl:value-of select=\"//Table/TableName\" />;<xsl:value-of select=\"//Property/Size\" />"));
    xml::Document source;
    ASSERT_TRUE(source.loadXml(QString::fromUtf8(kDirectPathDocument)));
    EXPECT_EQ(prefix.transform(source), "frm");
    // Two columns have AllowNull 'True' in no namespace. One reads "Note bold end" and the other
    // has an empty ColumnName, which leaves the two commas side by side.
    EXPECT_EQ(columns.transform(source), "Note bold end,,Orders;12");
    // The first stylesheet runs again after another one asked for different names, so its elements
    // must still be found.
    EXPECT_EQ(prefix.transform(source), "frm");
    // The same Document object now holds a new tree. Anything remembered about the old elements
    // must not be used again, or the next transform would still give "frm".
    ASSERT_TRUE(source.loadXml(QStringLiteral("<P><Property><FilePrefix>new</FilePrefix></Property></P>")));
    EXPECT_EQ(prefix.transform(source), "new");
    // No Column, Table or Property/Size exists here, so just the literal semicolon between the two
    // values is left.
    EXPECT_EQ(columns.transform(source), ";");
}
