#include "generator/engine/DocumentSpool.h"

#include "platform/com/ComError.h"
#include "platform/xml/UnnamedFile.h"
#include "tests/generator/engine/TemporaryFolderSwitch.h"
#include "tests/generator/engine/UnnamedFileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Bytes that do not compress, so that the file takes about as much room as the text.
QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = char(seed >> 24);
    }
    return bytes;
}

// Appends text in uneven pieces, as a run hands over one table's text at a time.
void appendInPieces(DocumentSpool &spool, const QByteArray &text)
{
    for (qsizetype at = 0, step = 1; at < text.size(); at += step, step = step * 3 % 70001 + 17)
        spool.append(text.mid(at, step));
}

// Every way the text is read back gives what was written.
void expectReadsBack(const DocumentSpool &spool, const QByteArray &expected)
{
    ASSERT_EQ(spool.size(), expected.size());
    EXPECT_TRUE(spool.text() == expected);
    const qsizetype block = DocumentSpool::blockSize;
    const qsizetype offsets[] = {0, 1, block - 3, block, 2 * block + 5, expected.size() - block - 7, expected.size() - 2};
    for (const qsizetype offset : offsets) {
        for (const qsizetype length : {qsizetype(0), qsizetype(2), qsizetype(9), block + 11}) {
            if (offset < 0 || offset + length > expected.size())
                continue;
            QByteArray part("before");
            spool.appendPart(part, offset, length);
            EXPECT_TRUE(part == "before" + expected.mid(offset, length)) << offset << " " << length;
        }
    }
}

} // namespace

// A temporary folder that is full, small or missing never costs the text a byte: what the folder
// does not take is kept in memory, what it took is read back from it, and nothing has a name
// there at any time.
TEST(DocumentSpool, TheTextReadsBackWholeWhateverRoomTheTemporaryFolderHas)
{
    const QByteArray text = noise(9 * DocumentSpool::blockSize + 1234, 7);
    const QByteArray tail = noise(3 * DocumentSpool::blockSize + 99, 11);
    const auto check = [&](const QString &folder) {
        DocumentSpool spool;
        appendInPieces(spool, text);
        EXPECT_TRUE(entriesBesideFiller(folder).isEmpty()) << entriesBesideFiller(folder).join(' ').toStdString();
        expectReadsBack(spool, text);
        // Its last part stored as well (the text complete for a while), it reads back the same.
        spool.squeeze();
        expectReadsBack(spool, text);
        // A cancelled part goes (back into a block already stored, and past it), the next text follows.
        spool.truncate(4 * DocumentSpool::blockSize + 77);
        appendInPieces(spool, tail);
        expectReadsBack(spool, text.first(4 * DocumentSpool::blockSize + 77) + tail);
        spool.squeeze();
        spool.truncate(5);
        expectReadsBack(spool, text.first(5));
        spool.squeeze();
        spool.append("+");
        expectReadsBack(spool, text.first(5) + "+");
        spool.clear();
        spool.append("after");
        expectReadsBack(spool, "after");
    };
    {
        SCOPED_TRACE("ample");
        QTemporaryDir ample;
        const TemporaryFolderSwitch switched(ample.path());
        check(ample.path());
        DocumentSpool spool;
        appendInPieces(spool, text);
        EXPECT_TRUE(spool.inFile());
        EXPECT_LT(spool.memoryBytes(), 3 * DocumentSpool::blockSize);
    }
    {
        SCOPED_TRACE("missing");
        QTemporaryDir dir;
        const TemporaryFolderSwitch switched(dir.filePath(QStringLiteral("missing")));
        check(dir.path());
    }
    int mounted = 0;
    for (const FolderRoom &room : kFolderRooms) {
        SCOPED_TRACE(std::string(room.size) + (room.full ? " full" : ""));
        QTemporaryDir dir;
        const SmallFileSystem disk(dir.path(), room.size);
        if (!disk.mounted())
            continue;
        ++mounted;
        if (room.full)
            disk.fill();
        const TemporaryFolderSwitch switched(dir.path());
        check(dir.path());
    }
    if (mounted == 0)
        GTEST_SKIP() << "no small file system could be mounted here (that needs the right to mount)";
}

// A project document's text compresses many times over: the folder keeps a small part of it.
TEST(DocumentSpool, ADocumentsTextTakesAFractionOfItsLengthInTheTemporaryFolder)
{
    QTemporaryDir dir;
    const TemporaryFolderSwitch switched(dir.path());
    DocumentSpool spool;
    QByteArray text;
    for (int table = 0; table < 400; ++table)
        text += QStringLiteral("<Table><TableName>Table%1</TableName><Columns><Column><ColumnName>Column01</ColumnName>"
                               "<Type>int</Type><AllowNull>False</AllowNull></Column></Columns></Table>\r\n")
                    .arg(table)
                    .toUtf8()
                    .repeated(5);
    appendInPieces(spool, text);
    expectReadsBack(spool, text);
    EXPECT_TRUE(spool.inFile());
    EXPECT_LT(spool.fileBytes(), text.size() / 5);
}

// A spool whose writing pauses (the run's plan, complete before the document is built; the
// document and the objects' records, complete before the files are written) stores the text
// after its last full block like the rest: it holds none of its text in memory, and reads and
// grows as before. Read a part at a time, it holds no block beside the parts either.
TEST(DocumentSpool, ASqueezedSpoolHoldsNoneOfItsTextInMemory)
{
    QTemporaryDir dir;
    const TemporaryFolderSwitch switched(dir.path());
    const qsizetype block = DocumentSpool::blockSize;
    const QByteArray element("<Table><TableName>Orders</TableName><Columns><Column>Id</Column></Columns></Table>\r\n");
    const QByteArray text = element.repeated(int(3 * block / element.size()) + 40);
    DocumentSpool spool;
    appendInPieces(spool, text);
    ASSERT_TRUE(spool.inFile());
    ASSERT_GT(text.size() % block, 1000);
    const qint64 before = spool.memoryBytes();
    spool.squeeze();
    // What stays is the list of the four blocks.
    EXPECT_LT(spool.memoryBytes(), 200);
    EXPECT_LT(spool.memoryBytes(), before - block / 4);
    expectReadsBack(spool, text);
    EXPECT_LT(spool.memoryBytes(), 200);
    const QByteArray more = noise(block + 30, 8);
    appendInPieces(spool, more);
    expectReadsBack(spool, text + more);
}

// A part asked for past the end is refused in words rather than read from whatever follows.
TEST(DocumentSpool, APartBeyondTheEndIsRefused)
{
    DocumentSpool spool(QStringLiteral("the run's list of planned files"));
    spool.append("abc");
    QByteArray part;
    try {
        spool.appendPart(part, 2, 2);
        ADD_FAILURE() << "a part beyond the end was read";
    } catch (const ComError &e) {
        EXPECT_EQ(e.description(), QStringLiteral("A part of the run's list of planned files was asked for beyond its end"));
    }
}

// One byte changed in the file from outside (the file has no name, but its descriptor can be
// reached), wherever it lies in a block (its compressed text or its check), is refused in words,
// never read back as other text or decompressed past its room; put back, the text reads whole.
// A file without a name in the same folder that is not the spool's (as the descriptor of a
// removed file the test program inherited) is left alone.
TEST(DocumentSpool, AByteChangedInItsFileIsRefusedInWords)
{
    QTemporaryDir dir;
    const TemporaryFolderSwitch switched(dir.path());
    xml::UnnamedFile bystander;
    ASSERT_TRUE(bystander.open(dir.path())) << bystander.errorString().toStdString();
    const QByteArray bystanderBytes = noise(4096, 5);
    ASSERT_TRUE(bystander.writeAt(0, bystanderBytes.constData(), bystanderBytes.size()));
    const OpenFilesBefore before;
    DocumentSpool spool;
    QByteArray text;
    for (int table = 0; table < 3000; ++table)
        text += QStringLiteral("<Table><TableName>Orders%1</TableName></Table>\r\n").arg(table).toUtf8();
    appendInPieces(spool, text);
    spool.squeeze();
    ASSERT_TRUE(spool.inFile());
    const qint64 stored = spool.fileBytes();
    ASSERT_GT(stored, 100);
    const qint64 offsets[] = {0, 1, 17, stored / 3, stored / 2, stored - 5, stored - 4, stored - 1};
    for (const qint64 offset : offsets) {
        SCOPED_TRACE(offset);
        const auto flipAt = [&] {
            return changeUnnamedFiles(dir.path(), before, [&](int fd, qint64) { EXPECT_TRUE(flipByte(fd, offset)); });
        };
        ASSERT_EQ(flipAt(), 1);
        const auto expectRefused = [&](const std::function<void()> &read) {
            try {
                read();
                ADD_FAILURE() << "a changed block was read back";
            } catch (const ComError &e) {
                EXPECT_EQ(e.number(), DocumentSpool::readBackFailedNumber);
                EXPECT_TRUE(e.description().startsWith(
                    QStringLiteral("The project document could not be read back from a temporary file in '")))
                    << e.description().toStdString();
                EXPECT_TRUE(e.description().endsWith(
                    QStringLiteral("a block of it was changed after it was written there (its check does not match)")))
                    << e.description().toStdString();
            }
        };
        expectRefused([&] { spool.text(); });
        expectRefused([&] {
            QByteArray part;
            for (qsizetype at = 0; at < text.size(); at += DocumentSpool::blockSize)
                spool.appendPart(part, at, qMin<qsizetype>(9, text.size() - at));
        });
        ASSERT_EQ(flipAt(), 1);
        expectReadsBack(spool, text);
    }
    QByteArray kept(bystanderBytes.size(), Qt::Uninitialized);
    ASSERT_TRUE(bystander.readAt(0, kept.data(), kept.size()));
    EXPECT_TRUE(kept == bystanderBytes);
}
