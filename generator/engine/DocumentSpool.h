// A long text a generation run writes once and reads back later (the project document, about
// 100 KB for each selected table, the run's record of each table's element, its list of planned
// files), kept compressed in an unnamed temporary file rather than in memory. The text goes in
// blocks: each full block is compressed and written at once, and only what follows the last full
// block is held as it is. A block the temporary folder has no room for (or every block, where no
// file can be made there) is kept compressed in memory instead, so the run goes on either way.
// Each stored block carries a check of its bytes: one changed after it was written is refused in
// words, never read back as other text.
#pragma once

#include "platform/xml/UnnamedFile.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class DocumentSpool
{
public:
    // what names the text in an error message ("the project document").
    explicit DocumentSpool(QString what = QStringLiteral("the project document"));
    ~DocumentSpool();
    DocumentSpool(const DocumentSpool &) = delete;
    DocumentSpool &operator=(const DocumentSpool &) = delete;

    // Empties the text.
    void clear();
    void append(const QByteArray &piece);
    qsizetype size() const { return m_size; }
    // The text is complete for a while (more may still be appended): the text after the last
    // full block is compressed and stored like a full block, so that no text is held as it is;
    // appending more takes it back first.
    void squeeze();
    // Drops the text after the first `size` bytes.
    void truncate(qsizetype size);
    // The number of the error a text that cannot be read back whole raises (the platform's
    // "Device I/O error"): what was to be made of it is not made, and the error says why.
    static constexpr long readBackFailedNumber = 57;
    // The whole text. Safe from another thread while the owner waits.
    QByteArray text() const;
    // The length bytes at offset, appended to to.
    void appendPart(QByteArray &to, qsizetype offset, qsizetype length) const;

    // The text's bytes before compression in each block but the last.
    static constexpr qsizetype blockSize = 64 * 1024;
    // Whether the text is kept in a temporary file (part of it may be in memory).
    bool inFile() const { return m_file.isOpen(); }
    // The bytes the text takes in the temporary file and in memory.
    qint64 fileBytes() const { return m_fileSize; }
    qint64 memoryBytes() const;

private:
    // A stored block in 8 bytes: its length (the compressed bytes and their check), and where it is: at an offset of the
    // file, or at an index of m_held. A text's list of blocks is most of what it holds in memory.
    class Block
    {
    public:
        Block(qint64 where, int length, bool held)
            : m_bits(quint64(where) << kWhereShift | quint64(length) << 1 | quint64(held))
        {
        }
        qint64 where() const { return qint64(m_bits >> kWhereShift); }
        int length() const { return int((m_bits >> 1) & kLengthMask); }
        bool held() const { return m_bits & 1; }

        static constexpr int kWhereShift = 18;
        static constexpr quint64 kLengthMask = (quint64(1) << (kWhereShift - 1)) - 1;
        static constexpr qint64 kWhereLimit = qint64(1) << (64 - kWhereShift);

    private:
        quint64 m_bits;
    };
    // Compresses and stores length bytes at data (at most blockSize).
    Block store(const char *data, qsizetype length);
    // The block's compressed bytes: held in memory, or read from the file into read.
    const char *packedBytes(const Block &block, QByteArray &read) const;
    // Decompresses the block, of length bytes before compression, into to.
    void unpack(const Block &block, qsizetype length, char *to) const;
    // Appends take bytes from within of the block (of length bytes) to to, decompressing no
    // further into the block than the part ends.
    void unpackPart(const Block &block, qsizetype length, QByteArray &to, qsizetype within, qsizetype take) const;
    // The compressed text after the last full block goes back to m_open.
    void reopenTail();
    // The text's bytes in full blocks.
    qsizetype sealedSize() const { return qsizetype(m_blocks.size()) * blockSize; }
    [[noreturn]] void readBackFailed(const QString &problem) const;

    QString m_what;
    xml::UnnamedFile m_file;
    bool m_fileFailed = false;
    qint64 m_fileSize = 0;
    // In pieces rather than one array: the list grows without moving, or holding room for as
    // many blocks again.
    std::deque<Block> m_blocks;
    std::vector<QByteArray> m_held;
    QByteArray m_open; // the text after the last full block, where it is not m_tail
    std::optional<Block> m_tail; // the text after the last full block, compressed by squeeze()
    qsizetype m_size = 0;
};
