// A document parsed for a stylesheet keeps only what the stylesheet can reach: the transform of
// the cut tree writes what the transform of the whole document writes, and the tree leaves out
// the rest.
#include "platform/xml/Stylesheet.h"

#include "platform/xml/XmlParser.h"

#include <gtest/gtest.h>

#include <utility>

using xml::ContentFilter;
using xml::Document;
using xml::Stylesheet;

namespace {

QString filterSheet(const QString &body)
{
    return "<?xml version=\"1.0\"?>\r\n<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">\r\n"
           "<xsl:template match=\"/\">"
        + body + "</xsl:template>\r\n</xsl:stylesheet>";
}

Stylesheet filterStylesheet(const QString &body)
{
    Document doc;
    EXPECT_TRUE(doc.loadXml(filterSheet(body))) << doc.parseError().reason.toStdString();
    return Stylesheet(doc);
}

// Two objects with columns, keys and text the filter must leave out unless it is read, and an
// element (Em) deep inside a note, as a name that is found at any depth.
const QByteArray kFilterProject =
    "<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n<FilePrefix>kv</FilePrefix>\r\n</Property>\r\n<Tables>\r\n"
    "<Table>\r\n<TableName>Orders</TableName>\r\n<TableType>TABLE</TableType>\r\n"
    "<Column>\r\n<ColumnName>OrderID</ColumnName>\r\n<Type>int</Type>\r\n<Note>first &amp; <Em>only</Em></Note>\r\n</Column>\r\n"
    "<Column>\r\n<ColumnName>CustomerID</ColumnName>\r\n<Type>int</Type>\r\n<Property>deep</Property>\r\n</Column>\r\n"
    "<ForeignKeys>\r\n<Key>\r\n<RelatedTable>Customers</RelatedTable>\r\n<Column><ColumnName>CustomerID</ColumnName></Column>\r\n"
    "</Key>\r\n</ForeignKeys>\r\n</Table>\r\n"
    "<Table>\r\n<TableName>Customers</TableName>\r\n<TableType>VIEW</TableType>\r\n"
    "<Column>\r\n<ColumnName>CustomerID</ColumnName>\r\n<Type>int</Type>\r\n</Column>\r\n</Table>\r\n"
    "</Tables>\r\n<Templates>\r\n<Template><TemplateFileName>Asp_List.kvt</TemplateFileName></Template>\r\n</Templates>\r\n"
    "</Body>\r\n";

Document parsedProject(const ContentFilter *filter)
{
    Document doc;
    bool given = false;
    doc.loadCompactUtf8Pieces(
        [&](QByteArray &piece) {
            piece = given ? QByteArray() : kFilterProject;
            return !std::exchange(given, true);
        },
        [] { return kFilterProject; }, filter);
    EXPECT_FALSE(doc.parseError().failed()) << doc.parseError().reason.toStdString();
    return doc;
}

ContentFilter filterOf(const Stylesheet &stylesheet)
{
    ContentFilter filter;
    filter.scope = {"Body", "Tables", "Table"};
    filter.names = stylesheet.namesRead().value();
    return filter;
}

} // namespace

TEST(ContentFilter, TheCutDocumentWritesWhatTheWholeOneWritesAndKeepsOnlyWhatIsRead)
{
    struct Case
    {
        const char *body;
        const char *expected;
        std::vector<const char *> left; // texts the cut tree no longer holds
    };
    const Case cases[] = {
        // Values of the tables' own lines.
        {"<xsl:for-each select=\"//Body/Tables/Table\">[<xsl:value-of select=\"TableName\"/>]</xsl:for-each>",
         "[Orders][Customers]", {"int", "OrderID", "TABLE", "RelatedTable"}},
        // A test on a value, and columns read inside each table.
        {"<xsl:for-each select=\"//Body/Tables/Table[TableType='TABLE']\"><xsl:for-each select=\"Column\">"
         "<xsl:value-of select=\"ColumnName\"/>;</xsl:for-each></xsl:for-each>",
         "OrderID;CustomerID;", {"int", "Customers"}},
        // The text of an element with elements inside: all of its content.
        {"<xsl:for-each select=\"//Body/Tables/Table/Column\">(<xsl:value-of select=\"Note\"/>)</xsl:for-each>",
         "(first & only)()()", {"int", "TABLE"}},
        // A column tested on a child of its own, then back up to the table.
        {"<xsl:for-each select=\"//Body/Tables/Table/Column[Type='int']\"><xsl:value-of select=\"../TableName\"/>,"
         "</xsl:for-each>",
         "Orders,Orders,Customers,", {"OrderID", "RelatedTable"}},
        // Nested key columns under a condition; a choose on what exists.
        {"<xsl:for-each select=\"//Body/Tables/Table\"><xsl:choose><xsl:when test=\"ForeignKeys/Key\">"
         "<xsl:value-of select=\"ForeignKeys/Key/Column/ColumnName\"/></xsl:when><xsl:otherwise>-</xsl:otherwise>"
         "</xsl:choose></xsl:for-each>",
         "CustomerID-", {"int", "TABLE", "Customers"}},
        // A name found at any depth, inside elements nothing else reads; outside the objects
        // everything is kept.
        {"<xsl:value-of select=\"//Em\"/>|<xsl:value-of select=\"//Templates/Template/TemplateFileName\"/>",
         "only|Asp_List.kvt", {"OrderID", "int", "first"}},
        // The text of an object's element itself: the object is kept whole.
        {"<xsl:value-of select=\"//Body/Tables/Table\"/>", nullptr, {}},
    };
    const Document whole = parsedProject(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        const Stylesheet stylesheet = filterStylesheet(QString::fromUtf8(c.body));
        const ContentFilter filter = filterOf(stylesheet);
        const Document cut = parsedProject(&filter);
        if (c.expected) {
            EXPECT_EQ(stylesheet.transform(whole), QString::fromUtf8(c.expected));
        }
        EXPECT_FALSE(stylesheet.transform(whole).isEmpty());
        EXPECT_EQ(stylesheet.transform(cut), stylesheet.transform(whole));
        const QString kept = cut.toXml();
        for (const char *text : c.left)
            EXPECT_FALSE(kept.contains(QString::fromUtf8(text))) << text << " in " << kept.toStdString();
        // Outside the objects the document is whole.
        EXPECT_TRUE(kept.contains(QStringLiteral("<FilePrefix>kv</FilePrefix>")));
        EXPECT_TRUE(kept.contains(QStringLiteral("Asp_List.kvt")));
    }
}

TEST(ContentFilter, PatternsThatCannotBeFollowedReachEverything)
{
    // The value of the context node or of a parent, and patterns only the XPath engine runs,
    // name nothing the filter could keep: the document is then parsed whole.
    for (const char *body : {
             "<xsl:for-each select=\"//Body/Tables/Table/Column\"><xsl:value-of select=\".\"/></xsl:for-each>",
             "<xsl:for-each select=\"//Body/Tables/Table/Column\"><xsl:value-of select=\"..\"/></xsl:for-each>",
             "<xsl:for-each select=\"//Body/Tables/Table/Column\"><xsl:choose><xsl:when test=\".[.='x']\">x</xsl:when>"
             "</xsl:choose></xsl:for-each>",
             "<xsl:for-each select=\"//Body/Tables/Table/*\">x</xsl:for-each>",
             "<xsl:value-of select=\"count(//Column)\"/>",
         }) {
        SCOPED_TRACE(body);
        EXPECT_FALSE(filterStylesheet(QString::fromUtf8(body)).namesRead().has_value());
    }
    // A test of a node's own value under a named step names it.
    const auto names = filterStylesheet(QStringLiteral("<xsl:for-each select=\"//Body/Tables/Table/Column[ColumnName[.!='x']]"
                                                       "[.!='y']\">x</xsl:for-each>"))
                           .namesRead();
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->read, (std::set<QByteArray>{"Column", "ColumnName"}));
    EXPECT_EQ(names->walked, (std::set<QByteArray>{"Body", "Tables", "Table", "Column", "ColumnName"}));
}

TEST(ContentFilter, EachObjectIsRecordedWholeAndRebuiltAsTheWholeDocumentHoldsIt)
{
    // The parse of a cut document hands on each object's element as it read it; rebuilt under a
    // root beside a copy of the properties, it is the object as the whole document holds it.
    std::vector<QByteArray> recorded;
    ContentFilter filter;
    filter.scope = {"Body", "Tables", "Table"};
    filter.recordScope = [&](std::string_view element) {
        recorded.push_back(QByteArray(element.data(), qsizetype(element.size())));
    };
    const Document cut = parsedProject(&filter);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_FALSE(cut.toXml().contains(QStringLiteral("OrderID")));

    Document whole;
    ASSERT_TRUE(whole.loadUtf8(kFilterProject));
    const xml::Node property = whole.selectSingleNode(QStringLiteral("/Body/Property"));
    const QList<xml::Node> tables = whole.selectNodes(QStringLiteral("/Body/Tables/Table"));
    ASSERT_EQ(tables.size(), 2);
    const xml::CompactTree *tree = cut.compactTree();
    ASSERT_NE(tree, nullptr);
    const xml::CompactTree::Node cutProperty = tree->firstChildElement(tree->documentElement(), "Property");
    for (int i = 0; i < 2; ++i) {
        const Document rebuilt = Document::withCopies("Body", *tree, {cutProperty}, {recorded[size_t(i)]});
        EXPECT_EQ(rebuilt.documentElement().toXml(),
                  Document::withCopies(QStringLiteral("Body"), {property, tables[i]}).documentElement().toXml());
    }
}
