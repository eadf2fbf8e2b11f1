// Loading documents safely, parse errors, selecting, serialising and reading text.
#include "platform/xml/Document.h"

#include "platform/com/ComError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using xml::Document;

namespace {

// The bytes are written exactly as given, so the caller decides the file's encoding. The QFile
// closes on return, which flushes the content before anybody loads the path.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST(Document, LoadsTextAndSelectsNodes)
{
    Document doc;
    ASSERT_TRUE(doc.loadXml("<Body><Table><TableName>Orders</TableName><Column><ColumnName>Id</ColumnName>"
                            "</Column><Column><ColumnName>Total</ColumnName></Column></Table></Body>"));
    EXPECT_FALSE(doc.parseError().failed());
    EXPECT_EQ(doc.documentElement().nodeName(), "Body");
    EXPECT_EQ(doc.selectSingleNode("//Table/TableName").text(), "Orders");
    const auto columns = doc.selectNodes("/Body/Table/Column");
    // The size is asserted before the list is indexed, so a short list ends the test instead of
    // being read past its end.
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(columns[1].selectSingleNode("ColumnName").text(), "Total");
    EXPECT_EQ(columns[0].toXml(), "<Column><ColumnName>Id</ColumnName></Column>");
    // A selection that finds nothing gives a null node rather than an error, and reading text from
    // that node gives an empty string, so calls can be chained without a check.
    EXPECT_TRUE(doc.selectSingleNode("//Missing").isNull());
    EXPECT_EQ(doc.selectSingleNode("//Missing").text(), "");
}

TEST(Document, ParseErrorsKeepTheParsersCodeAndReasonAndLeaveAnEmptyDocument)
{
    // The code must match exactly, but the reason is searched for a fragment without regard to
    // case, so the parser's full wording is not fixed here.
    struct Case { const char *text; long code; const char *reasonPart; };
    const Case cases[] = {
        {"", 4, "empty"},
        {"<a><b></a>", 76, "mismatch"},
        {"<a>", 77, "end"},
        {"<a>&nbsp;</a>", 26, "nbsp"},
        {"<a x='1' x='2'/>", 42, "redefined"},
        {"<x:a/>", 201, "prefix"},
        {"<a/><b/>", 5, "Extra content"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Document doc;
        // Each case starts from a document that already holds a tree. The failed load after it
        // must drop that tree and not leave the old content readable. This also covers <x:a/>,
        // whose tags are balanced and whose only fault is the undeclared prefix.
        ASSERT_TRUE(doc.loadXml("<old/>"));
        EXPECT_FALSE(doc.loadXml(QString::fromUtf8(c.text)));
        EXPECT_EQ(doc.parseError().errorCode, c.code);
        EXPECT_TRUE(doc.parseError().reason.contains(QLatin1String(c.reasonPart), Qt::CaseInsensitive))
            << doc.parseError().reason.toStdString();
        EXPECT_TRUE(doc.isEmpty());
        // Selecting in an empty document gives an empty list and does not throw.
        EXPECT_TRUE(doc.selectNodes("//*").isEmpty());
    }
}

// A large text reaches the parser in slices, from text or from UTF-8 bytes: characters outside
// the basic plane that straddle a slice's end, markup cut anywhere, and a fault found late still
// read as in one piece.
TEST(Document, LargeTextsReadAsOnePiece)
{
    using Loader = bool (*)(Document &, const QString &);
    // Both loaders get the same content, but one is measured in UTF-16 units and the other in
    // UTF-8 bytes, so the same characters fall at different offsets.
    const std::pair<const char *, Loader> loaders[] = {
        {"text", [](Document &doc, const QString &text) { return doc.loadXml(text); }},
        {"UTF-8", [](Document &doc, const QString &text) { return doc.loadUtf8(text.toUtf8()); }},
    };
    const QString wide = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    const QString start = QStringLiteral("<Body><V>");
    for (const auto &[loaderName, load] : loaders) {
        // The offsets place the surrogate pair around multiples of 65536 units. At 65534 the pair
        // ends just before the boundary, at 65535 and 131071 it straddles one, and at 65536 it
        // begins right on it.
        for (const qsizetype highSurrogateAt : {65534, 65535, 65536, 131071}) {
            SCOPED_TRACE(loaderName);
            SCOPED_TRACE(highSurrogateAt);
            // The opening markup takes 9 units, so for 65535 the run of x is 65526 long and the
            // high surrogate lands exactly on the wanted index.
            const QString first = QString(highSurrogateAt - start.size(), QLatin1Char('x')) + wide + QStringLiteral("\u00e9");
            QString text = start + first + QStringLiteral("</V>\r\n");
            QStringList expected{first};
            // Every further value carries its own number, so a lost, repeated or shifted piece
            // shows up as a wrong value. The text grows past 300000 units so that later boundaries
            // cut through tags, attributes and values alike.
            while (text.size() < 300000) {
                const QString value = wide + QString::number(expected.size()) + QStringLiteral("\u00e9") + wide;
                text += QStringLiteral("<V a=\"") + wide + QStringLiteral("\">") + value + QStringLiteral("</V>\r\n");
                expected << value;
            }
            // Guards the arithmetic above: if the opening markup changed without it, the loads
            // could pass while no longer testing the boundary.
            ASSERT_TRUE(text.at(highSurrogateAt).isHighSurrogate());
            Document doc;
            ASSERT_TRUE(load(doc, text + QStringLiteral("</Body>"))) << doc.parseError().reason.toStdString();
            const auto values = doc.selectNodes("/Body/V");
            ASSERT_EQ(values.size(), expected.size());
            // ASSERT stops at the first wrong value, since one shift would otherwise report
            // thousands of failures.
            for (qsizetype i = 0; i < values.size(); ++i)
                ASSERT_EQ(values[i].text(), expected[i]);
            EXPECT_EQ(values.last().toXml(),
                      QStringLiteral("<V a=\"") + wide + QStringLiteral("\">") + expected.last() + QStringLiteral("</V>"));

            // Without the closing Body tag the fault can only be noticed at the very end of the
            // input. It must give the same code as the short "<a>" does, and none of the content
            // already read may remain.
            Document unclosed;
            EXPECT_FALSE(load(unclosed, text));
            EXPECT_EQ(unclosed.parseError().errorCode, 77);
            EXPECT_TRUE(unclosed.isEmpty());
        }
    }
}

// A document made of copies reads as the same markup parsed would, and stays whole when the
// documents the nodes came from are gone.
TEST(Document, CopiesOfNodesMakeANewDocument)
{
    // Declared outside the block so that it outlives both source documents.
    Document copy;
    {
        Document first;
        ASSERT_TRUE(first.loadXml(QStringLiteral("<Body>\r\n<Property>\r\n<A>1 \u00e9</A>\r\n</Property>\r\n"
                                                 "<Tables><Table><N>t1</N></Table><Table><N>t2</N></Table></Tables></Body>")));
        Document second;
        ASSERT_TRUE(second.loadXml(QStringLiteral("<X><Table><N>t3</N><Empty/></Table></X>")));
        // The null node in the list adds nothing. The others are placed under a new Body in the
        // order given, whichever document they come from, so t2 is followed by t3 and t1 is left
        // out.
        copy = Document::withCopies(QStringLiteral("Body"),
                                    {first.selectSingleNode("/Body/Property"), xml::Node(),
                                     first.selectSingleNode("//Table[N='t2']"), second.selectSingleNode("//Table")});
    }
    Document parsed;
    // The line breaks inside Property belong to the copied node and are kept. Those around it
    // belonged to the old Body and are not, so the expected markup has none there.
    ASSERT_TRUE(parsed.loadXml(QStringLiteral("<Body><Property>\r\n<A>1 \u00e9</A>\r\n</Property>"
                                              "<Table><N>t2</N></Table><Table><N>t3</N><Empty/></Table></Body>")));
    EXPECT_EQ(copy.documentElement().toXml(), parsed.documentElement().toXml());
    EXPECT_EQ(copy.toXml(), parsed.toXml());
    EXPECT_EQ(copy.selectNodes("/Body/Table/N").size(), 2);
    EXPECT_EQ(copy.selectSingleNode("/Body/Property/A").text(), QStringLiteral("1 \u00e9"));
}

TEST(Document, RefusesDocumentTypeDeclarationsSoNoEntityIsExpandedOrFetched)
{
    QTemporaryDir dir;
    const QString secret = writeFile(dir, "secret.txt", "classified");

    // The three forms are an entity naming a local file, an external subset, and nested entities
    // in which &d; would grow to 10,000 characters, ten times ten times ten copies of a
    // ten-character text.
    const QString cases[] = {
        "<!DOCTYPE a [<!ENTITY x SYSTEM 'file://" + secret + "'>]><a>&x;</a>",
        "<!DOCTYPE a SYSTEM 'http://127.0.0.1:9/a.dtd'><a/>",
        "<!DOCTYPE a [<!ENTITY a '1234567890'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
        "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>]><a>&d;</a>",
    };
    for (const QString &text : cases) {
        SCOPED_TRACE(text.toStdString());
        Document doc;
        EXPECT_FALSE(doc.loadXml(text));
        EXPECT_NE(doc.parseError().errorCode, 0);
        // The second case uses no entity at all, so the refusal has to come from the declaration
        // itself and not from expanding something.
        EXPECT_TRUE(doc.parseError().reason.contains("document type declaration"));
        EXPECT_FALSE(doc.toXml().contains("classified"));
    }
}

TEST(Document, TextIgnoresItsEncodingDeclarationAndFilesHonourIt)
{
    Document doc;
    // A QString is already decoded, so the declared encoding no longer describes it. The sum sign
    // does not exist in ISO-8859-1 and shows that the declaration was not applied.
    ASSERT_TRUE(doc.loadXml(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Zoë ∑</a>")));
    EXPECT_EQ(doc.documentElement().text(), QString::fromUtf8("Zoë ∑"));

    QTemporaryDir dir;
    // In a file the declaration counts: the single byte EB is ë in ISO-8859-1 but is not valid
    // UTF-8 on its own.
    ASSERT_TRUE(doc.load(writeFile(dir, "latin.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>Zo\xEB</a>")));
    EXPECT_EQ(doc.documentElement().text(), QString::fromUtf8("Zoë"));

    // The document still holds the tree from the load above, so a file that cannot be read must
    // clear it just as a parse error does.
    EXPECT_FALSE(doc.load(dir.filePath("missing.xml")));
    EXPECT_NE(doc.parseError().errorCode, 0);
    EXPECT_TRUE(doc.parseError().reason.contains("missing.xml"));
    EXPECT_TRUE(doc.isEmpty());
}

TEST(Document, NodesOutliveTheirDocumentObject)
{
    xml::Node table;
    {
        Document doc;
        ASSERT_TRUE(doc.loadXml("<a><b>one</b></a>"));
        table = doc.selectSingleNode("/a/b");
        // Reloading replaces the tree the node came from, and the end of the block then destroys
        // the Document. The node must keep its own tree alive through both.
        ASSERT_TRUE(doc.loadXml("<c/>"));
    }
    EXPECT_EQ(table.text(), "one");
    EXPECT_EQ(table.nodeName(), "b");
}

TEST(Document, ABadPatternIsAnErrorNamingIt)
{
    Document doc;
    ASSERT_TRUE(doc.loadXml("<a/>"));
    try {
        doc.selectNodes("a[");
        FAIL() << "no error";
    } catch (const ComError &e) {
        EXPECT_TRUE(e.description().contains("\"a[\"")) << e.description().toStdString();
    }
    // The pattern is valid XPath but yields a number, and selectNodes reports that as an error
    // instead of returning an empty list.
    EXPECT_THROW(doc.selectNodes("count(a)"), ComError);
}
