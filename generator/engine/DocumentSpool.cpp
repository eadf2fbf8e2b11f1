// A run's long text, compressed block by block into an unnamed temporary file.
#include "generator/engine/DocumentSpool.h"

#include "platform/com/ComError.h"

#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Blocks stay below the size from which the allocator maps and unmaps each buffer anew.
static_assert(DocumentSpool::blockSize < 128 * 1024);
// The most a block takes compressed.
constexpr int kPackedRoom = LZ4_COMPRESSBOUND(int(DocumentSpool::blockSize));
// Room on the stack for a compressed block: a text's block takes about a tenth of its length.
// One that takes more is compressed again into room of its own.
constexpr int kPackedOnStack = 16 * 1024;
// Each stored block ends with the CRC-32 of its compressed bytes: a block changed after it was
// written (by another process, or a failing disk) is refused rather than read back as other text.
constexpr int kCheckBytes = 4;

quint32 checkOf(const char *packed, int length)
{
    return quint32(::crc32(0L, reinterpret_cast<const Bytef *>(packed), uInt(length)));
}

void putCheck(char *to, quint32 check)
{
    for (int i = 0; i < kCheckBytes; ++i)
        to[i] = char(check >> (8 * i));
}

quint32 takeCheck(const char *from)
{
    quint32 check = 0;
    for (int i = 0; i < kCheckBytes; ++i)
        check |= quint32(static_cast<unsigned char>(from[i])) << (8 * i);
    return check;
}
} // namespace

DocumentSpool::DocumentSpool(QString what) : m_what(std::move(what)) {}

DocumentSpool::~DocumentSpool() = default;

void DocumentSpool::readBackFailed(const QString &problem) const
{
    throw ComError(readBackFailedNumber, QStringLiteral("Generator"),
                   QStringLiteral("%1 could not be read back from %2: %3")
                       .arg(m_what.left(1).toUpper() + m_what.mid(1), m_file.description(), problem));
}

qint64 DocumentSpool::memoryBytes() const
{
    qint64 bytes = m_open.capacity() + qint64(m_blocks.size() * sizeof(Block) + m_held.capacity() * sizeof(QByteArray));
    for (const QByteArray &held : m_held)
        bytes += held.capacity();
    return bytes;
}

void DocumentSpool::clear()
{
    m_file.close();
    m_fileFailed = false;
    m_fileSize = 0;
    m_blocks = {};
    m_held = {};
    m_open = QByteArray();
    m_tail.reset();
    m_size = 0;
}

void DocumentSpool::squeeze()
{
    if (!m_open.isEmpty())
        m_tail = store(m_open.constData(), m_open.size());
    m_open = QByteArray();
    m_held.shrink_to_fit();
}

void DocumentSpool::reopenTail()
{
    if (!m_tail)
        return;
    const Block tail = *m_tail;
    const qsizetype length = m_size - sealedSize();
    QByteArray open;
    open.reserve(blockSize);
    open.resize(length);
    unpack(tail, length, open.data());
    // The tail was stored last: its room is the last of the file, or the last block held.
    if (tail.held()) {
        m_held.pop_back();
    } else {
        m_fileSize = tail.where();
        m_file.resize(m_fileSize);
    }
    m_tail.reset();
    m_open = std::move(open);
}

void DocumentSpool::append(const QByteArray &piece)
{
    if (piece.isEmpty())
        return;
    reopenTail();
    qsizetype from = 0;
    while (from < piece.size()) {
        // Whole blocks of the piece are compressed where they stand.
        if (m_open.isEmpty() && piece.size() - from >= blockSize) {
            m_blocks.push_back(store(piece.constData() + from, blockSize));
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
            m_blocks.push_back(store(m_open.constData(), blockSize));
            m_open.truncate(0);
        }
    }
}

DocumentSpool::Block DocumentSpool::store(const char *data, qsizetype length)
{
    // LZ4 at its fastest: the run compresses every byte of its document once, and a document's
    // text still takes about a tenth of its length compressed. The compressed block is made on
    // the stack, where only the pages it fills are touched, rather than in a buffer each text
    // keeps; its check follows it there, so that both go to the file in one write.
    char onStack[kPackedOnStack + kCheckBytes];
    std::unique_ptr<char[]> room;
    char *packed = onStack;
    int packedLength = LZ4_compress_default(data, onStack, int(length), kPackedOnStack);
    if (packedLength <= 0) {
        room = std::make_unique<char[]>(kPackedRoom + kCheckBytes);
        packed = room.get();
        packedLength = LZ4_compress_default(data, room.get(), int(length), kPackedRoom);
    }
    if (packedLength <= 0)
        throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                       QStringLiteral("A block of %1 could not be compressed").arg(m_what));
    putCheck(packed + packedLength, checkOf(packed, packedLength));
    const int storedLength = packedLength + kCheckBytes;
    if (!m_file.isOpen() && !m_fileFailed)
        m_fileFailed = !m_file.open();
    // A write the folder has no room for leaves the block in memory; the blocks stored before
    // stay where they are, and so do the later ones (the folder may not take them either).
    if (m_file.isOpen() && !m_fileFailed && m_fileSize + storedLength < Block::kWhereLimit
        && m_file.writeAt(m_fileSize, packed, storedLength)) {
        const Block block(m_fileSize, storedLength, false);
        m_fileSize += storedLength;
        return block;
    }
    m_fileFailed = true;
    m_held.emplace_back(packed, storedLength);
    return Block(qint64(m_held.size() - 1), storedLength, true);
}

const char *DocumentSpool::packedBytes(const Block &block, QByteArray &read) const
{
    if (block.held())
        return m_held[std::size_t(block.where())].constData();
    read = QByteArray(block.length(), Qt::Uninitialized);
    if (!m_file.readAt(block.where(), read.data(), block.length()))
        readBackFailed(m_file.errorString());
    const int packedLength = block.length() - kCheckBytes;
    if (packedLength <= 0 || checkOf(read.constData(), packedLength) != takeCheck(read.constData() + packedLength))
        readBackFailed(QStringLiteral("a block of it was changed after it was written there (its check does not match)"));
    return read.constData();
}

void DocumentSpool::unpack(const Block &block, qsizetype length, char *to) const
{
    QByteArray read;
    // A block changed from outside decompresses to another length or not at all, never past to.
    if (LZ4_decompress_safe(packedBytes(block, read), to, block.length() - kCheckBytes, int(length)) != int(length))
        readBackFailed(QStringLiteral("a block of it does not read back whole"));
}

void DocumentSpool::unpackPart(const Block &block, qsizetype length, QByteArray &to, qsizetype within,
                               qsizetype take) const
{
    // Decompressed where it goes: what precedes the part in its block is written there first
    // and then overwritten, so that no block is held beside the text it is read into.
    const qsizetype end = to.size();
    const qsizetype through = within + take;
    to.resize(end + through);
    if (through == length) {
        unpack(block, length, to.data() + end);
    } else {
        QByteArray read;
        if (LZ4_decompress_safe_partial(packedBytes(block, read), to.data() + end, block.length() - kCheckBytes, int(through),
                                        int(through))
            != int(through))
            readBackFailed(QStringLiteral("a block of it does not read back whole"));
    }
    if (within > 0) {
        std::memmove(to.data() + end, to.constData() + end + within, std::size_t(take));
        to.truncate(end + take);
    }
}

void DocumentSpool::truncate(qsizetype size)
{
    if (size < 0 || size >= m_size)
        return;
    reopenTail();
    const qsizetype sealed = sealedSize();
    if (size >= sealed) {
        m_open.truncate(size - sealed);
        m_size = size;
        return;
    }
    // The block the new end falls in becomes the open one again.
    const auto index = std::size_t(size / blockSize);
    QByteArray open(blockSize, Qt::Uninitialized);
    unpack(m_blocks[index], blockSize, open.data());
    open.truncate(size - qsizetype(index) * blockSize);
    for (std::size_t i = index; i < m_blocks.size(); ++i) {
        if (m_blocks[i].held()) {
            m_held.resize(std::size_t(m_blocks[i].where()));
            break;
        }
    }
    if (!m_blocks[index].held()) {
        m_fileSize = m_blocks[index].where();
        // Room the file no longer needs goes back to the folder; where it cannot, later
        // blocks are written over it all the same.
        m_file.resize(m_fileSize);
    }
    m_blocks.erase(m_blocks.begin() + std::ptrdiff_t(index), m_blocks.end());
    m_open = std::move(open);
    m_size = size;
}

QByteArray DocumentSpool::text() const
{
    QByteArray text(m_size, Qt::Uninitialized);
    char *to = text.data();
    for (const Block &block : m_blocks) {
        unpack(block, blockSize, to);
        to += blockSize;
    }
    if (m_tail)
        unpack(*m_tail, m_size - sealedSize(), to);
    else
        std::copy(m_open.cbegin(), m_open.cend(), to);
    return text;
}

void DocumentSpool::appendPart(QByteArray &to, qsizetype offset, qsizetype length) const
{
    if (offset < 0 || length < 0 || offset + length > m_size)
        throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                       QStringLiteral("A part of %1 was asked for beyond its end").arg(m_what));
    const qsizetype sealed = sealedSize();
    to.reserve(to.size() + length);
    while (length > 0) {
        qsizetype take;
        if (offset >= sealed) {
            take = length;
            if (m_tail)
                unpackPart(*m_tail, m_size - sealed, to, offset - sealed, take);
            else
                to.append(m_open.constData() + (offset - sealed), take);
        } else {
            const qsizetype index = offset / blockSize;
            const qsizetype within = offset - index * blockSize;
            take = std::min(length, blockSize - within);
            unpackPart(m_blocks[std::size_t(index)], blockSize, to, within, take);
        }
        offset += take;
        length -= take;
    }
}
