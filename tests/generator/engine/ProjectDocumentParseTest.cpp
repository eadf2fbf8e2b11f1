// The project document parsed beside its rendering gives the tree, or the parse error, that the
// whole text parsed at once gives; a parse that is dropped unfinished ends without waiting.
#include "generator/engine/ProjectDocumentParse.h"

#include <gtest/gtest.h>

namespace {

// The text cut into pieces of the given size, each ending on a whole character.
QList<QByteArray> projectDocumentPieces(const QByteArray &text, qsizetype size)
{
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = std::min(text.size(), at + size);
        while (end < text.size() && (uchar(text.at(end)) & 0xC0) == 0x80)
            ++end;
        pieces.append(text.mid(at, end - at));
        at = end;
    }
    return pieces;
}

} // namespace

TEST(ProjectDocumentParse, PiecesParseAsTheWholeText)
{
    QByteArray text("<?xml version=\"1.0\"?>\r\n<Body>\r\n<Property>\r\n<A>x</A>\r\n</Property>\r\n<Tables>\r\n");
    for (int t = 0; t < 300; ++t)
        text += "<Table>\r\n<TableName>T" + QByteArray::number(t) + " \xC3\xA9\xF0\x9F\x98\x80</TableName>\r\n</Table>\r\n";
    text += "</Tables>\r\n</Body>\r\n";
    struct Case
    {
        const char *name;
        QByteArray text;
    };
    const Case cases[] = {
        {"well-formed", text},
        {"unclosed", text.left(text.size() - 9)},
        {"bad markup in the middle", QByteArray(text).replace("<TableName>T150 ", "<TableName>T150 <")},
    };
    for (const Case &c : cases) {
        for (const qsizetype size : {qsizetype(7), qsizetype(4096), c.text.size()}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(size);
            ProjectDocumentParse parse;
            for (const QByteArray &piece : projectDocumentPieces(c.text, size))
                parse.append(piece);
            const xml::Document parsed = parse.finish(c.text);
            xml::Document whole;
            whole.loadUtf8(c.text);
            EXPECT_EQ(parsed.parseError().failed(), whole.parseError().failed());
            EXPECT_EQ(parsed.parseError().errorCode, whole.parseError().errorCode);
            EXPECT_EQ(parsed.parseError().reason, whole.parseError().reason);
            EXPECT_EQ(parsed.toXml(), whole.toXml());
        }
    }
}

TEST(ProjectDocumentParse, ADroppedParseEndsWithoutWaiting)
{
    {
        ProjectDocumentParse parse;
    }
    {
        ProjectDocumentParse parse;
        parse.append("<Body><Tables>");
    }
    SUCCEED();
}
