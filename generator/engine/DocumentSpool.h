// The text of a run's project document, kept in a temporary file rather than in memory: the
// document grows with every selected table (about 100 KB each) while the run works from its
// parsed tree, and reads the text again only to report a parse error or when asked for it. The
// run keeps each table's element as its parse recorded it in one too, and reads back one
// table's part at a time. Where no temporary file can be made the text stays in memory.
#pragma once

#include <QByteArray>
#include <QTemporaryFile>

#include <memory>

class DocumentSpool
{
public:
    DocumentSpool();
    ~DocumentSpool();
    DocumentSpool(const DocumentSpool &) = delete;
    DocumentSpool &operator=(const DocumentSpool &) = delete;

    // Empties the text.
    void clear();
    void append(const QByteArray &piece);
    qsizetype size() const { return m_size; }
    // Drops the text after the first `size` bytes.
    void truncate(qsizetype size);
    // The whole text. Safe from another thread while the owner waits.
    QByteArray text() const;
    // The length bytes at offset, appended to to.
    void appendPart(QByteArray &to, qsizetype offset, qsizetype length) const;

private:
    bool spooling();

    std::unique_ptr<QTemporaryFile> m_file;
    mutable std::unique_ptr<QFile> m_reader; // reads parts back, the writer's place left as it is
    bool m_fileFailed = false;
    QByteArray m_memory; // the text where no file could be made
    qsizetype m_size = 0;
};
