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
    return "<?xml version=\"1.0\"?>\r\n<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">\r\n"
           "<xsl:template match=\"/\">"
        + body + "</xsl:template>\r\n</xsl:stylesheet>";
}

Document load(const QString &text)
{
    Document doc;
    EXPECT_TRUE(doc.loadXml(text)) << doc.parseError().reason.toStdString();
    return doc;
}

QString run(const QString &body, const QString &source)
{
    return Stylesheet(load(sheet(body))).transform(load(source));
}

} // namespace

TEST(Stylesheet, RunsTheFiveInstructions)
{
    const QString doc = "<Project><Body><Table><TableName>Orders</TableName>"
                        "<Column><ColumnName>Id</ColumnName></Column><Column><ColumnName>Total</ColumnName></Column>"
                        "</Table></Body></Project>";
    EXPECT_EQ(run("{$TempTag00001}<xsl:value-of select=\"//Body/Table/TableName\" />{$TempTag00002}", doc),
              "{$TempTag00001}Orders{$TempTag00002}");
    EXPECT_EQ(run("<xsl:for-each select=\"//Body/Table/Column\">[<xsl:value-of select=\"ColumnName\" />]"
                  "</xsl:for-each>",
                  doc),
              "[Id][Total]");
    EXPECT_EQ(run("<xsl:choose><xsl:when test=\".[TableName[.='Orders']]\" >yes</xsl:when>"
                  "<xsl:otherwise>no</xsl:otherwise></xsl:choose>",
                  "<Table><TableName>Orders</TableName></Table>"),
              "no");
}
