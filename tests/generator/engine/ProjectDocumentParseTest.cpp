// The project document parsed beside its rendering gives the tree, or the parse error, that the
// whole text parsed at once gives; a parse that is dropped unfinished ends its worker without
// waiting for the rest of the text, and leaves nothing behind for the next parse.
#include "generator/engine/ProjectDocumentParse.h"

#include <QDir>

#include <chrono>
#include <thread>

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

// The threads the process runs now, as the system lists them.
int threadsOfThisProcess()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Whether the process is back to count threads: a joined thread may stay listed for a moment
// after it has ended, so the list is read again a bounded number of times.
bool threadsReturnTo(int count)
{
    for (int attempt = 0; attempt < 2000; ++attempt) {
        if (threadsOfThisProcess() == count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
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
    // The run handing over text far ahead of the parse, or waiting for it after each piece.
    const qsizetype aheads[] = {ProjectDocumentParse::DefaultAhead, 1};
    for (const Case &c : cases) {
        for (const qsizetype size : {qsizetype(7), qsizetype(4096), c.text.size()})
        for (const qsizetype ahead : aheads) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(size);
            SCOPED_TRACE(ahead);
            ProjectDocumentParse parse(std::nullopt, ahead);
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
    const QByteArray text("<?xml version=\"1.0\"?>\r\n<Body>\r\n<Tables>\r\n<Table><TableName>Orders</TableName></Table>\r\n"
                          "</Tables>\r\n</Body>\r\n");
    struct Case
    {
        const char *name;
        QList<QByteArray> fed; // what the run handed over before it stopped
    };
    const Case cases[] = {
        {"nothing handed over", {}},
        {"the text cut off inside an element", projectDocumentPieces(text.left(30), 7)},
        {"the whole text, never finished", projectDocumentPieces(text, 7)},
        {"bad markup", {QByteArray("<Body><Tables></Body>")}},
    };
    const int before = threadsOfThisProcess();
    ASSERT_GT(before, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            ProjectDocumentParse parse;
            for (const QByteArray &piece : c.fed)
                parse.append(piece);
            EXPECT_EQ(threadsOfThisProcess(), before + 1) << "the parse's worker runs";
            // Dropping it here, with the worker waiting for text that never comes, neither blocks
            // nor throws what the worker met.
        }
        EXPECT_TRUE(threadsReturnTo(before)) << "the worker is gone: " << threadsOfThisProcess();

        // Nothing of it is left over for the next run's parse.
        ProjectDocumentParse next;
        for (const QByteArray &piece : projectDocumentPieces(text, 5))
            next.append(piece);
        const xml::Document parsed = next.finish(text);
        xml::Document whole;
        whole.loadUtf8(text);
        EXPECT_FALSE(parsed.parseError().failed());
        EXPECT_EQ(parsed.toXml(), whole.toXml());
    }
}

// A parse that has met bad markup reads no more of the text: the run hands over the rest without
// waiting for room, and the error is the one the whole text gives.
TEST(ProjectDocumentParse, TheRunNeverWaitsForAParseThatStoppedReading)
{
    QByteArray text("<?xml version=\"1.0\"?>\r\n<Body><Tables></Body>\r\n<Tables>\r\n");
    for (int t = 0; t < 2000; ++t)
        text += "<Table><TableName>T" + QByteArray::number(t) + "</TableName></Table>\r\n";
    ProjectDocumentParse parse(std::nullopt, 16);
    for (const QByteArray &piece : projectDocumentPieces(text, 7))
        parse.append(piece);
    const xml::Document parsed = parse.finish(text);
    xml::Document whole;
    whole.loadUtf8(text);
    ASSERT_TRUE(whole.parseError().failed());
    EXPECT_EQ(parsed.parseError().errorCode, whole.parseError().errorCode);
    EXPECT_EQ(parsed.parseError().reason, whole.parseError().reason);
}
