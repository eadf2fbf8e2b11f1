// A long text a generation run writes once and reads back later (the project document, about
// 100 KB for each selected table, the run's record of each table's element, its list of planned
// files), kept compressed in an unnamed temporary file rather than in memory. The text goes in
// blocks: each full block is compressed and written at once, and only what follows the last full
// block is held as it is. A block the temporary folder has no room for (or every block, where no
// file can be made there) is kept compressed in memory instead, so the run goes on either way.
#pragma once

#include "platform/xml/UnnamedFile.h"

#include <QByteArray>
#include <QString>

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
    // full block keeps no room beyond its length, and the list of blocks none beyond its count.
    void squeeze();
    // Drops the text after the first `size` bytes.
    void truncate(qsizetype size);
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
    // A full block, compressed: in the file at `at`, or in m_held at `held`.
    struct Block
    {
        qint64 at = 0;
        qint32 length = 0;
        qint32 held = -1;
    };
    // Compresses and stores the block of text at data (blockSize bytes).
    void seal(const char *data);
    // Decompresses the block into to (blockSize bytes).
    void unpack(const Block &block, char *to) const;
    const QByteArray &cachedBlock(qsizetype index) const;
    [[noreturn]] void readBackFailed(const QString &problem) const;

    QString m_what;
    xml::UnnamedFile m_file;
    bool m_fileFailed = false;
    qint64 m_fileSize = 0;
    std::vector<Block> m_blocks;
    std::vector<QByteArray> m_held;
    QByteArray m_open; // the text after the last full block
    qsizetype m_size = 0;
    mutable qsizetype m_cachedIndex = -1; // the block last read back in parts, as text
    mutable QByteArray m_cached;
};
