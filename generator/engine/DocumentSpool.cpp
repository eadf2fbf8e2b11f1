// A run's long text, compressed block by block into an unnamed temporary file.
#include "generator/engine/DocumentSpool.h"

#include "platform/com/ComError.h"

#include <algorithm>

namespace {
// Fast rather than small: a document's text compresses many times over even so.
constexpr int kCompressionLevel = 1;
// Blocks stay below the size from which the allocator maps and unmaps each buffer anew.
static_assert(DocumentSpool::blockSize < 128 * 1024);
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

void DocumentSpool::append(const QByteArray &piece)
{
    qsizetype from = 0;
    while (from < piece.size()) {
        const qsizetype take = std::min(piece.size() - from, blockSize - m_open.size());
        m_open.append(piece.constData() + from, take);
        from += take;
        m_size += take;
        if (m_open.size() == blockSize)
            seal();
    }
}

void DocumentSpool::seal()
{
    const QByteArray packed = qCompress(m_open, kCompressionLevel);
    Block block;
    block.length = qint32(packed.size());
    if (!m_file.isOpen() && !m_fileFailed)
        m_fileFailed = !m_file.open();
    // A write the folder has no room for leaves the block in memory; the blocks stored before
    // stay where they are, and so do the later ones (the folder may not take them either).
    if (m_file.isOpen() && !m_fileFailed && m_file.writeAt(m_fileSize, packed.constData(), packed.size())) {
        block.at = m_fileSize;
        m_fileSize += packed.size();
    } else {
        m_fileFailed = true;
        block.held = qint32(m_held.size());
        m_held.push_back(packed);
    }
    m_blocks.push_back(block);
    m_open.truncate(0);
}

QByteArray DocumentSpool::blockText(const Block &block) const
{
    QByteArray packed;
    if (block.held >= 0) {
        packed = m_held[std::size_t(block.held)];
    } else {
        packed.resize(block.length);
        if (!m_file.readAt(block.at, packed.data(), block.length))
            readBackFailed(m_file.errorString());
    }
    QByteArray text = qUncompress(packed);
    if (text.size() != blockSize)
        readBackFailed(QStringLiteral("a block of it does not read back whole"));
    return text;
}

const QByteArray &DocumentSpool::cachedBlock(qsizetype index) const
{
    if (index != m_cachedIndex) {
        m_cachedIndex = -1;
        m_cached = blockText(m_blocks[std::size_t(index)]);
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
    QByteArray open = blockText(m_blocks[index]);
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
    QByteArray text;
    text.reserve(m_size);
    // Read without the cache of appendPart: this may run on another thread.
    for (const Block &block : m_blocks)
        text += blockText(block);
    text += m_open;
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
            to.append(cachedBlock(index).constData() + within, take);
        }
        offset += take;
        length -= take;
    }
}
