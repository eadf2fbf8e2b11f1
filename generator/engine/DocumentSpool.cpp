// A run's long text, compressed block by block into an unnamed temporary file.
#include "generator/engine/DocumentSpool.h"

#include "platform/com/ComError.h"

#include <lz4.h>

#include <algorithm>

namespace {
// Blocks stay below the size from which the allocator maps and unmaps each buffer anew.
static_assert(DocumentSpool::blockSize < 128 * 1024);
// The most a block takes compressed.
constexpr int kPackedRoom = LZ4_COMPRESSBOUND(int(DocumentSpool::blockSize));
} // namespace

DocumentSpool::DocumentSpool(QString what) : m_what(std::move(what)) {}

DocumentSpool::~DocumentSpool() = default;

void DocumentSpool::readBackFailed(const QString &problem) const
{
    throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                   QStringLiteral("%1 could not be read back from %2: %3")
                       .arg(m_what.left(1).toUpper() + m_what.mid(1), m_file.description(), problem));
}

qint64 DocumentSpool::memoryBytes() const
{
    qint64 bytes = m_open.capacity() + m_cached.capacity()
                   + qint64(m_blocks.capacity() * sizeof(Block) + m_held.capacity() * sizeof(QByteArray));
    for (const QByteArray &held : m_held)
        bytes += held.capacity();
    return bytes;
}

void DocumentSpool::clear()
{
    m_file.close();
    m_fileFailed = false;
    m_fileSize = 0;
    m_blocks.clear();
    m_held.clear();
    m_open = QByteArray();
    m_size = 0;
    m_cachedIndex = -1;
    m_cached = QByteArray();
}

void DocumentSpool::squeeze()
{
    m_open.squeeze();
    m_blocks.shrink_to_fit();
}

void DocumentSpool::append(const QByteArray &piece)
{
    qsizetype from = 0;
    while (from < piece.size()) {
        // Whole blocks of the piece are compressed where they stand.
        if (m_open.isEmpty() && piece.size() - from >= blockSize) {
            seal(piece.constData() + from);
            from += blockSize;
            m_size += blockSize;
            continue;
        }
        const qsizetype take = std::min(piece.size() - from, blockSize - m_open.size());
        // Grown to a block at once rather than past it: the open text never holds more.
        if (m_open.size() + take > m_open.capacity())
            m_open.reserve(m_open.isEmpty() && take < blockSize / 4 ? blockSize / 4 : blockSize);
        m_open.append(piece.constData() + from, take);
        from += take;
        m_size += take;
        if (m_open.size() == blockSize) {
            seal(m_open.constData());
            m_open.truncate(0);
        }
    }
}

void DocumentSpool::seal(const char *data)
{
    // LZ4 at its fastest: the run compresses every byte of its document once, and a document's
    // text still takes about a tenth of its length compressed. The compressed block is made on
    // the stack, where only the pages it fills are touched, rather than in a buffer each text
    // keeps.
    char packed[kPackedRoom];
    const int length = LZ4_compress_default(data, packed, int(blockSize), int(kPackedRoom));
    if (length <= 0)
        throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                       QStringLiteral("A block of %1 could not be compressed").arg(m_what));
    Block block;
    block.length = length;
    if (!m_file.isOpen() && !m_fileFailed)
        m_fileFailed = !m_file.open();
    // A write the folder has no room for leaves the block in memory; the blocks stored before
    // stay where they are, and so do the later ones (the folder may not take them either).
    if (m_file.isOpen() && !m_fileFailed && m_file.writeAt(m_fileSize, packed, length)) {
        block.at = m_fileSize;
        m_fileSize += length;
    } else {
        m_fileFailed = true;
        block.held = qint32(m_held.size());
        m_held.emplace_back(packed, length);
    }
    m_blocks.push_back(block);
}

void DocumentSpool::unpack(const Block &block, char *to) const
{
    QByteArray read;
    const char *packed;
    if (block.held >= 0) {
        packed = m_held[std::size_t(block.held)].constData();
    } else {
        read = QByteArray(block.length, Qt::Uninitialized);
        if (!m_file.readAt(block.at, read.data(), block.length))
            readBackFailed(m_file.errorString());
        packed = read.constData();
    }
    // A block changed from outside decompresses to another length or not at all, never past to.
    if (LZ4_decompress_safe(packed, to, block.length, int(blockSize)) != int(blockSize))
        readBackFailed(QStringLiteral("a block of it does not read back whole"));
}

const QByteArray &DocumentSpool::cachedBlock(qsizetype index) const
{
    if (index != m_cachedIndex) {
        m_cachedIndex = -1;
        if (m_cached.size() != blockSize)
            m_cached = QByteArray(blockSize, Qt::Uninitialized);
        unpack(m_blocks[std::size_t(index)], m_cached.data());
        m_cachedIndex = index;
    }
    return m_cached;
}

void DocumentSpool::truncate(qsizetype size)
{
    if (size < 0 || size >= m_size)
        return;
    const qsizetype sealed = qsizetype(m_blocks.size()) * blockSize;
    if (size >= sealed) {
        m_open.truncate(size - sealed);
        m_size = size;
        return;
    }
    // The block the new end falls in becomes the open one again.
    const auto index = std::size_t(size / blockSize);
    QByteArray open(blockSize, Qt::Uninitialized);
    unpack(m_blocks[index], open.data());
    open.truncate(size - qsizetype(index) * blockSize);
    for (std::size_t i = index; i < m_blocks.size(); ++i) {
        if (m_blocks[i].held >= 0) {
            m_held.resize(std::size_t(m_blocks[i].held));
            break;
        }
    }
    if (m_blocks[index].held < 0) {
        m_fileSize = m_blocks[index].at;
        // Room the file no longer needs goes back to the folder; where it cannot, later
        // blocks are written over it all the same.
        m_file.resize(m_fileSize);
    }
    m_blocks.resize(index);
    m_open = std::move(open);
    m_size = size;
    m_cachedIndex = -1;
    m_cached = QByteArray();
}

QByteArray DocumentSpool::text() const
{
    QByteArray text(m_size, Qt::Uninitialized);
    // Read without the cache of appendPart: this may run on another thread.
    char *to = text.data();
    for (const Block &block : m_blocks) {
        unpack(block, to);
        to += blockSize;
    }
    std::copy(m_open.cbegin(), m_open.cend(), to);
    return text;
}

void DocumentSpool::appendPart(QByteArray &to, qsizetype offset, qsizetype length) const
{
    if (offset < 0 || length < 0 || offset + length > m_size)
        throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                       QStringLiteral("A part of %1 was asked for beyond its end").arg(m_what));
    const qsizetype sealed = qsizetype(m_blocks.size()) * blockSize;
    to.reserve(to.size() + length);
    while (length > 0) {
        qsizetype take;
        if (offset >= sealed) {
            take = length;
            to.append(m_open.constData() + (offset - sealed), take);
        } else {
            const qsizetype index = offset / blockSize;
            const qsizetype within = offset - index * blockSize;
            take = std::min(length, blockSize - within);
            if (take == blockSize) {
                // A whole block is decompressed where it goes: no copy, and no cached block
                // held for a reader that goes through the text block by block.
                const qsizetype end = to.size();
                to.resize(end + blockSize);
                unpack(m_blocks[std::size_t(index)], to.data() + end);
            } else {
                to.append(cachedBlock(index).constData() + within, take);
            }
        }
        offset += take;
        length -= take;
    }
}
