// The project document's parse beside its rendering.
#include "generator/engine/ProjectDocumentParse.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

ProjectDocumentParse::ProjectDocumentParse(std::optional<xml::ContentFilter> filter, qsizetype ahead,
                                           std::function<void()> parsed)
    : m_ahead(ahead), m_filter(std::move(filter)), m_parsed(std::move(parsed))
{
    // The worker fills m_document only; the run reads it after joining.
    m_worker = std::thread([this] {
        // A failure on the worker (memory running out) reaches the run when it takes the tree,
        // rather than ending the program.
        try {
            m_document.loadCompactUtf8Pieces([this](QByteArray &piece) { return nextPiece(piece); },
                                             [this] { return wholeText(); }, m_filter ? &*m_filter : nullptr);
            if (m_parsed)
                m_parsed();
        } catch (...) {
            m_failure = std::current_exception();
        }
        stopReading();
    });
}

void ProjectDocumentParse::stopReading()
{
    {
        const std::lock_guard lock(m_mutex);
        m_reading = false;
    }
    m_room.notify_all();
}

ProjectDocumentParse::~ProjectDocumentParse()
{
    if (m_worker.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_pieces.clear();
            m_queued = 0;
        }
        end({});
        m_worker.join();
    }
}

void ProjectDocumentParse::append(QByteArray piece)
{
    if (piece.isEmpty())
        return;
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queued < m_ahead || !m_reading; });
        m_queued += piece.size();
        m_pieces.push_back(std::move(piece));
    }
    m_changed.notify_one();
}

xml::Document ProjectDocumentParse::finish(const QByteArray &whole)
{
    return finish([whole] { return whole; });
}

xml::Document ProjectDocumentParse::finish(std::function<QByteArray()> whole)
{
    end(std::move(whole));
    m_worker.join();
    // The worker's own allocator arena keeps what the parse freed (the pieces of text, the
    // tree's growing buffers) for a thread that is gone; it goes back to the system here, before
    // the run's files are made.
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_document;
}

void ProjectDocumentParse::end(std::function<QByteArray()> whole)
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_whole = std::move(whole);
    }
    m_changed.notify_one();
}

bool ProjectDocumentParse::nextPiece(QByteArray &piece)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pieces.empty() || m_ended; });
    if (m_pieces.empty())
        return false;
    piece = std::move(m_pieces.front());
    m_pieces.pop_front();
    m_queued -= piece.size();
    lock.unlock();
    m_room.notify_one();
    return true;
}

QByteArray ProjectDocumentParse::wholeText()
{
    std::function<QByteArray()> whole;
    // The parse reads no more pieces: the run hands over the rest without waiting for room.
    stopReading();
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended; });
        whole = m_whole;
    }
    // Asked for while the run waits for the parse, so the text stays as it is meanwhile.
    return whole ? whole() : QByteArray();
}
