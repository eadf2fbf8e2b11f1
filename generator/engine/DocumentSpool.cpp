// A project document's text in a temporary file.
#include "generator/engine/DocumentSpool.h"

#include "platform/com/ComError.h"

#include <QDir>
#include <QFile>

namespace {
[[noreturn]] void readBackFailed(const QString &fileName, const QString &problem)
{
    throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                   QStringLiteral("The project document could not be read back from '") + fileName
                       + QStringLiteral("': ") + problem);
}
} // namespace

DocumentSpool::DocumentSpool() = default;

DocumentSpool::~DocumentSpool() = default;

bool DocumentSpool::spooling()
{
    if (m_file)
        return true;
    if (m_fileFailed)
        return false;
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kavogen-document-XXXXXX.xml"));
    if (!file->open()) {
        // The text is then kept in memory: the run still works, only with more of it.
        m_fileFailed = true;
        return false;
    }
    m_file = std::move(file);
    return true;
}

void DocumentSpool::clear()
{
    truncate(0);
}

void DocumentSpool::append(const QByteArray &piece)
{
    if (piece.isEmpty())
        return;
    if (spooling() && m_file->write(piece) == piece.size()) {
        m_size += piece.size();
        return;
    }
    if (m_file) {
        // A full disk: what the file holds moves to memory with the rest, so nothing is lost.
        m_file->seek(0);
        m_memory = m_file->read(m_size);
        m_reader.reset();
        m_file.reset();
        m_fileFailed = true;
    }
    m_memory += piece;
    m_size = m_memory.size();
}

void DocumentSpool::truncate(qsizetype size)
{
    if (size >= m_size)
        return;
    m_size = size;
    if (m_file) {
        m_reader.reset();
        m_file->resize(size);
        m_file->seek(size);
    } else {
        m_memory.truncate(size);
    }
}

QByteArray DocumentSpool::text() const
{
    if (!m_file)
        return m_memory;
    m_file->flush();
    // A reader of its own, so that the writer's place stays where it is.
    QFile reader(m_file->fileName());
    QByteArray text;
    if (reader.open(QIODevice::ReadOnly))
        text = reader.read(m_size);
    if (text.size() != m_size)
        readBackFailed(m_file->fileName(), reader.errorString());
    return text;
}

void DocumentSpool::appendPart(QByteArray &to, qsizetype offset, qsizetype length) const
{
    if (offset < 0 || length < 0 || offset + length > m_size)
        throw ComError(vbErr::Unspecified, QStringLiteral("Generator"),
                       QStringLiteral("A part of the project document was asked for beyond its end"));
    if (!m_file) {
        to += QByteArrayView(m_memory).sliced(offset, length);
        return;
    }
    m_file->flush();
    if (!m_reader) {
        m_reader = std::make_unique<QFile>(m_file->fileName());
        if (!m_reader->open(QIODevice::ReadOnly)) {
            const QString problem = m_reader->errorString();
            m_reader.reset();
            readBackFailed(m_file->fileName(), problem);
        }
    }
    const qsizetype start = to.size();
    to.resize(start + length);
    if (!m_reader->seek(offset) || m_reader->read(to.data() + start, length) != length) {
        to.truncate(start);
        readBackFailed(m_file->fileName(), m_reader->errorString());
    }
}
