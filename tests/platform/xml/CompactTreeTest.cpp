// Documents read into the compact tree: every transform, copy and serialisation gives what the
// same text parsed into a libxml2 tree gives, and what the compact tree does not hold is refused.
#include "platform/xml/Document.h"
#include "platform/xml/Stylesheet.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <limits>

using xml::CompactTree;
using xml::Document;
using xml::Stylesheet;

namespace {

// A stylesheet in the shape the template compiler writes, compiled.
Stylesheet compiledSheet(const QString &body)
{
    Document doc;
    EXPECT_TRUE(doc.loadXml("<?xml version=\"1.0\"?>\r\n<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" "
                            "result-ns=\"\">\r\n<xsl:template match=\"/\">"
                            + body + "</xsl:template>\r\n</xsl:stylesheet>"));
    return Stylesheet(doc);
}

// The text handed over in pieces of about size bytes, each ending on a whole character.
Document loadCompact(const QByteArray &text, qsizetype size = 7)
{
    qsizetype at = 0;
    Document doc;
    doc.loadCompactUtf8Pieces(
        [&](QByteArray &piece) {
            if (at >= text.size())
                return false;
            qsizetype end = std::min(text.size(), at + size);
            while (end < text.size() && (uchar(text.at(end)) & 0xC0) == 0x80)
                ++end;
            piece = text.mid(at, end - at);
            at = end;
            return true;
        },
        [&] { return text; });
    return doc;
}

Document loadTree(const QByteArray &text)
{
    Document doc;
    doc.loadUtf8(text);
    return doc;
}

// A project-like document: properties, tables with columns, blanks between elements, texts
// with references, an empty element, a long text, a second Tables and names nested in themselves.
QByteArray projectDocument()
{
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n<FilePrefix>kv</FilePrefix>\r\n"
                      "<Title>Fish &amp; Chips &lt;b&gt; &#233;t&#xE9; \xe2\x82\xac 5</Title>\r\n<Empty></Empty>\r\n"
                      "</Property>\r\n<Tables>\r\n";
    for (int t = 0; t < 3; ++t) {
        text += "<Table>\r\n<TableName>T" + QByteArray::number(t) + "</TableName>\r\n<RowCount>"
                + QByteArray::number(t * 7) + "</RowCount>\r\n";
        for (int c = 0; c < 3; ++c)
            text += "<Column><ColumnName>C" + QByteArray::number(c) + "</ColumnName><Size>" + QByteArray::number(c * 10)
                    + "</Size><Note>mixed <B>bold</B> tail</Note></Column>\r\n";
        text += "</Table>\r\n";
    }
    text += "</Tables>\r\n<Long>" + QByteArray(300 * 1024, 'x') + "</Long>\r\n<Tables><Table><TableName>Later</TableName>"
            "</Table></Tables>\r\n<Group><Group><Name>inner</Name></Group><Name>outer</Name></Group>\r\n</Body>\r\n";
    return text;
}


// Trees built while the guard lives keep their blocks past heapBytes in a temporary file in folder.
class SpillingGuard
{
public:
    SpillingGuard(std::size_t heapBytes, const QString &folder) : m_before(CompactTree::spilling())
    {
        CompactTree::setSpilling({heapBytes, folder});
    }
    ~SpillingGuard() { CompactTree::setSpilling(m_before); }

private:
    CompactTree::Spilling m_before;
};

// The process's mappings of removed files in folder: how many, and the kilobytes of them resident.
struct FolderMappings
{
    int count = 0;
    qint64 residentKB = 0;
};
FolderMappings mappingsOfRemovedFilesIn(const QString &folder)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    FolderMappings found;
    if (!maps.open(QIODevice::ReadOnly))
        return found;
    const QByteArray prefix = QFile::encodeName(folder) + '/';
    bool inside = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields[0].contains('-') && !fields[0].endsWith(':')) {
            inside = line.contains(prefix) && line.endsWith("(deleted)");
            found.count += inside ? 1 : 0;
        } else if (inside && fields.size() >= 2 && fields[0] == "Rss:") {
            found.residentKB += fields[1].toLongLong();
        }
    }
    return found;
}

// A document of many node blocks and text blocks, with a text too long for the blocks.
QByteArray documentOfManyBlocks()
{
    QByteArray text = "<Body><Property><Title>Fish &amp; Chips \xe2\x82\xac</Title></Property><Tables>";
    for (int t = 0; t < 12000; ++t) {
        const QByteArray n = QByteArray::number(t);
        text += "<Table><TableName>T" + n + "</TableName><Note>" + QByteArray(180 + t % 50, 'a' + t % 26) + n
                + "</Note>";
        for (int c = 0; c < 3; ++c)
            text += "<Column><ColumnName>C" + QByteArray::number(c) + "</ColumnName><Size>" + n + "</Size></Column>";
        text += "</Table>";
    }
    text += "</Tables><Long>" + QByteArray(300 * 1024, 'L') + "</Long></Body>";
    return text;
}

// What a reader sees of a tree: every node walked by its links with its kind and text, each
// Table's string value, and copies of some nodes under a new root written out.
QByteArray readThrough(const CompactTree &tree)
{
    QByteArray seen;
    std::vector<CompactTree::Node> path{tree.documentNode()};
    std::vector<CompactTree::Node> copied;
    for (CompactTree::Node node = tree.firstChild(tree.documentNode()); node != CompactTree::null;) {
        seen += tree.isElement(node) ? (tree.isElementNamed(node, "Table") ? "T(" : "E(") : "";
        if (tree.isText(node)) {
            const std::string_view own = tree.text(node);
            seen += QByteArray(own.data(), qsizetype(own.size())) + '|';
        }
        if (tree.isElementNamed(node, "Table")) {
            seen += tree.stringValue(node) + '|';
            QByteArray copy;
            const std::string_view note = tree.stringValueView(tree.firstChildElement(node, "Note"), copy);
            seen += QByteArray(note.data(), qsizetype(note.size())) + '|';
            if (copied.size() < 50 && tree.parent(node) != CompactTree::null && node % 7 == 0)
                copied.push_back(node);
        }
        if (const CompactTree::Node child = tree.firstChild(node); child != CompactTree::null) {
            path.push_back(node);
            node = child;
            continue;
        }
        while (node != CompactTree::null && tree.nextSibling(node) == CompactTree::null) {
            node = path.back() == tree.documentNode() ? CompactTree::null : path.back();
            path.pop_back();
            seen += ')';
        }
        if (node != CompactTree::null)
            node = tree.nextSibling(node);
    }
    copied.push_back(tree.firstChildElement(tree.documentElement(), "Long"));
    seen += Document::withCopies(QByteArrayLiteral("Copies"), tree, copied).toXml().toUtf8();
    return seen;
}

} // namespace

// The same stylesheets over the compact tree and over libxml2's tree of the same text: direct
// walks, patterns that need the XPath engine, and names nested in themselves (which send the
// transform to the engine's tree) all write the same output.
TEST(CompactTree, TransformsWriteWhatTheLibxmlTreeWrites)
{
    const QByteArray text = projectDocument();
    const Document compact = loadCompact(text);
    ASSERT_FALSE(compact.parseError().failed()) << compact.parseError().reason.toStdString();
    ASSERT_NE(compact.compactTree(), nullptr);
    const Document tree = loadTree(text);
    ASSERT_FALSE(tree.parseError().failed());

    const QString bodies[] = {
        "<xsl:value-of select=\"//Property/Title\"/>|<xsl:value-of select=\"/Body/Property/FilePrefix\"/>",
        "<xsl:value-of select=\"/Body/Property\"/>",
        "<xsl:value-of select=\"/\"/>",
        "<xsl:for-each select=\"//Table\"><xsl:value-of select=\"TableName\"/>:<xsl:for-each select=\"Column\">"
        "<xsl:value-of select=\"ColumnName\"/>=<xsl:value-of select=\"Note\"/>/<xsl:value-of select=\"../RowCount\"/>;"
        "</xsl:for-each>\r\n</xsl:for-each>",
        "<xsl:for-each select=\"/Body/Tables/Table[RowCount $gt$ 5]/Column[Size!='10']\"><xsl:value-of select=\".\"/>"
        "</xsl:for-each>",
        "<xsl:for-each select=\"//Column\"><xsl:choose><xsl:when test=\".[Size='20' or ColumnName='C0']\">Y"
        "</xsl:when><xsl:when test=\"Note/B\">B</xsl:when><xsl:otherwise>N</xsl:otherwise></xsl:choose>"
        "</xsl:for-each>",
        "<xsl:choose><xsl:when test=\"//Property/Empty\">empty</xsl:when></xsl:choose>"
        "<xsl:choose><xsl:when test=\"//Property/Missing\">missing</xsl:when><xsl:otherwise>none</xsl:otherwise>"
        "</xsl:choose><xsl:value-of select=\"//Long\"/>",
        // Patterns that need the XPath engine, and named elements inside one another.
        "<xsl:value-of select=\"count(//Column)\"/>|<xsl:value-of select=\"//Table[2]/TableName\"/>",
        "<xsl:for-each select=\"//Group\"><xsl:value-of select=\"Name\"/>,</xsl:for-each>",
        "<xsl:for-each select=\"//Table\"><xsl:value-of select=\"TableName\"/><xsl:value-of select=\"count(Column)\"/>"
        "</xsl:for-each>",
    };
    for (const QString &body : bodies) {
        const Stylesheet stylesheet = compiledSheet(body);
        EXPECT_EQ(stylesheet.transform(compact), stylesheet.transform(tree)) << body.toStdString();
    }
    EXPECT_EQ(compact.toXml(), tree.toXml());
    EXPECT_EQ(compact.selectSingleNode("//Table[TableName='T1']/RowCount").text(), QStringLiteral("7"));
}

// More than one block of nodes and of texts: every value is read back whole.
TEST(CompactTree, LargeDocumentsSpanManyBlocks)
{
    QByteArray text = "<Body>";
    for (int i = 0; i < 40000; ++i)
        text += "<R><V>" + QByteArray::number(i) + QByteArray(30, 'a' + i % 26) + "</V></R>";
    text += "</Body>";
    const Document compact = loadCompact(text, 64 * 1024);
    ASSERT_NE(compact.compactTree(), nullptr);
    const CompactTree &tree = *compact.compactTree();
    int rows = 0;
    bool same = true;
    for (CompactTree::Node row = tree.firstChildElement(tree.documentElement()); row != CompactTree::null;
         row = tree.nextSiblingElement(row), ++rows)
        same = same && tree.stringValue(row) == QByteArray::number(rows) + QByteArray(30, 'a' + rows % 26);
    EXPECT_EQ(rows, 40000);
    EXPECT_TRUE(same);
    const Stylesheet stylesheet = compiledSheet("<xsl:for-each select=\"/Body/R[V $ge$ 39998]\"><xsl:value-of select=\"V\"/>,"
                                      "</xsl:for-each>");
    EXPECT_EQ(stylesheet.transform(compact), stylesheet.transform(loadTree(text)));
}

// Copies of nodes under a new root read as libxml2's copies of the same nodes do, texts that
// come to stand side by side included, and stay whole when the tree they came from is gone.
TEST(CompactTree, CopiesUnderANewRootMatchLibxmlCopies)
{
    const QByteArray text = "<Body>\r\n<Property>\r\n<A>1 \xc3\xa9</A>\r\n</Property>\r\n<Tables><Table><N>t1</N></Table>"
                            "<Table><N>t2</N><M>x <I>y</I> z</M></Table></Tables><T>one</T><T>two</T></Body>";
    Document copy;
    Document expected;
    {
        const Document compact = loadCompact(text);
        const CompactTree &tree = *compact.compactTree();
        const CompactTree::Node body = tree.documentElement();
        const CompactTree::Node tables = tree.firstChildElement(body, "Tables");
        const CompactTree::Node second = tree.nextSiblingElement(tree.firstChildElement(tables));
        const CompactTree::Node firstT = tree.firstChildElement(body, "T");
        const CompactTree::Node secondT = tree.nextSiblingElement(firstT);
        copy = Document::withCopies(QByteArrayLiteral("Body"), tree,
                                    {tree.firstChildElement(body, "Property"), CompactTree::null, second,
                                     tree.firstChild(firstT), tree.firstChild(secondT)});
        const Document parsed = loadTree(text);
        expected = Document::withCopies(QStringLiteral("Body"),
                                        {parsed.selectSingleNode("/Body/Property"), xml::Node(),
                                         parsed.selectSingleNode("//Table[N='t2']"),
                                         parsed.selectSingleNode("/Body/T[1]/text()"),
                                         parsed.selectSingleNode("/Body/T[2]/text()")});
    }
    ASSERT_NE(copy.compactTree(), nullptr);
    EXPECT_EQ(copy.toXml(), expected.toXml());
    const Stylesheet stylesheet = compiledSheet("<xsl:value-of select=\"/Body\"/>|<xsl:value-of select=\"//Table/M\"/>");
    EXPECT_EQ(stylesheet.transform(copy), stylesheet.transform(expected));
}

// What a compact tree does not hold is refused with a reason naming it; a text that does not
// parse gets the error the whole text parsed at once gives.
TEST(CompactTree, RefusesWhatItDoesNotHoldAndReportsParseErrorsAsTheParserDoes)
{
    const struct
    {
        const char *text;
        const char *named;
    } refused[] = {
        {"<a><!-- note --></a>", "a comment"},
        {"<a><?job run?></a>", "a processing instruction"},
        {"<a><![CDATA[<b>]]></a>", "a CDATA section"},
        {"<a><b id=\"1\"/></a>", "an attribute"},
        {"<a xmlns=\"urn:x\"><b/></a>", "a namespace"},
        {"<p:a xmlns:p=\"urn:x\"/>", "a namespace"},
    };
    for (const auto &one : refused) {
        const Document doc = loadCompact(one.text);
        EXPECT_TRUE(doc.parseError().failed()) << one.text;
        EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String(one.named))) << doc.parseError().reason.toStdString();
        EXPECT_TRUE(doc.isEmpty());
        EXPECT_EQ(doc.compactTree(), nullptr);
    }
    const Document doctype = loadCompact("<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>");
    EXPECT_TRUE(doctype.parseError().failed());

    for (const char *broken : {"<a><b></a>", "<a>", "", "<a>&undefined;</a>", "<a></a><b/>", "<a>x</a"}) {
        const Document compact = loadCompact(broken);
        const Document tree = loadTree(broken);
        ASSERT_TRUE(compact.parseError().failed()) << broken;
        EXPECT_EQ(compact.parseError().errorCode, tree.parseError().errorCode) << broken;
        EXPECT_EQ(compact.parseError().reason, tree.parseError().reason) << broken;
        EXPECT_EQ(compact.parseError().line, tree.parseError().line) << broken;
    }
}

// A transform over the compact tree that meets names nested in themselves (which send it to the
// XPath engine's tree) after it has handed pieces on goes on there without handing anything on
// twice; every piece ends on a whole character.
TEST(CompactTree, AnOutputHandedOnInPiecesIsWholeWhenTheTransformChangesTrees)
{
    const QByteArray text = projectDocument();
    const Document compact = loadCompact(text);
    ASSERT_NE(compact.compactTree(), nullptr);
    const Stylesheet stylesheet = compiledSheet(
        "<xsl:value-of select=\"//Long\"/>\xc3\xa9<xsl:value-of select=\"//Long\"/><xsl:value-of select=\"//Title\"/>"
        "<xsl:for-each select=\"//Group\"><xsl:value-of select=\"Name\"/>,</xsl:for-each><xsl:value-of select=\"//Long\"/>");
    QByteArray output;
    int pieces = 0;
    stylesheet.transform(compact, [&](QByteArrayView piece) {
        ++pieces;
        EXPECT_TRUE(QString::fromUtf8(piece).toUtf8() == piece) << "a piece cuts a character";
        output += piece;
    });
    EXPECT_GE(pieces, 10);
    EXPECT_EQ(QString::fromUtf8(output), stylesheet.transform(loadTree(text)));
}

// A tree past the heap's share keeps its further blocks in a removed temporary file: it reads
// back exactly as a tree held in the heap, before and after its pages are let go (which takes
// them out of memory), and the file goes with the tree.
TEST(CompactTree, LargeTreesKeepTheirBlocksInATemporaryFileAndReadBackWhole)
{
    const QByteArray text = documentOfManyBlocks();
    QByteArray expected;
    {
        const SpillingGuard inHeap(std::numeric_limits<std::size_t>::max(), QString());
        const Document reference = loadCompact(text, 64 * 1024);
        ASSERT_NE(reference.compactTree(), nullptr);
        expected = readThrough(*reference.compactTree());
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        const SpillingGuard spilled(0, folder.path());
        const Document compact = loadCompact(text, 64 * 1024);
        ASSERT_FALSE(compact.parseError().failed());
        const CompactTree &tree = *compact.compactTree();
        EXPECT_GT(mappingsOfRemovedFilesIn(folder.path()).count, 0) << "the blocks are not in the file";
        EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

        EXPECT_EQ(readThrough(tree), expected);
        EXPECT_GT(mappingsOfRemovedFilesIn(folder.path()).residentKB, 1024);
        compact.releaseResidentPages();
        EXPECT_EQ(mappingsOfRemovedFilesIn(folder.path()).residentKB, 0);
        EXPECT_EQ(readThrough(tree), expected);

        const Stylesheet stylesheet = compiledSheet("<xsl:for-each select=\"/Body/Tables/Table[TableName='T11999']\">"
                                                    "<xsl:value-of select=\"Note\"/>,<xsl:value-of select=\"Column\"/>"
                                                    "</xsl:for-each>");
        compact.releaseResidentPages();
        EXPECT_EQ(stylesheet.transform(compact), stylesheet.transform(loadTree(text)));
    }
    EXPECT_EQ(mappingsOfRemovedFilesIn(folder.path()).count, 0);
    EXPECT_TRUE(QDir(folder.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// Where no temporary file can be made, the tree keeps all its blocks in the heap and reads the same.
TEST(CompactTree, LargeTreesStayInTheHeapWhereNoTemporaryFileCanBeMade)
{
    const QByteArray text = documentOfManyBlocks();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString missing = folder.filePath(QStringLiteral("missing"));
    QByteArray expected;
    {
        const SpillingGuard inHeap(std::numeric_limits<std::size_t>::max(), QString());
        expected = readThrough(*loadCompact(text, 64 * 1024).compactTree());
    }
    const SpillingGuard nowhere(0, missing);
    const Document compact = loadCompact(text, 64 * 1024);
    ASSERT_FALSE(compact.parseError().failed());
    compact.releaseResidentPages();
    EXPECT_EQ(readThrough(*compact.compactTree()), expected);
    EXPECT_EQ(mappingsOfRemovedFilesIn(folder.path()).count, 0);
    EXPECT_FALSE(QFileInfo::exists(missing));
}
