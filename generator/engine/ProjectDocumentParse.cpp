// The project document's parse beside its rendering.
#include "generator/engine/ProjectDocumentParse.h"

ProjectDocumentParse::ProjectDocumentParse()
{
    // The worker fills m_document only; the run reads it after joining.
    m_worker = std::thread([this] {
        m_document.loadUtf8Pieces([this](QByteArray &piece) { return nextPiece(piece); },
                                  [this] { return wholeText(); });
    });
}

ProjectDocumentParse::~ProjectDocumentParse()
{
    if (m_worker.joinable()) {
        {
            const std::lock_guard lock(m_mutex);
            m_pieces.clear();
        }
        end(QByteArray());
        m_worker.join();
    }
}

void ProjectDocumentParse::append(QByteArray piece)
{
    if (piece.isEmpty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    m_changed.notify_one();
}

xml::Document ProjectDocumentParse::finish(const QByteArray &whole)
{
    end(whole);
    m_worker.join();
    return m_document;
}

void ProjectDocumentParse::end(const QByteArray &whole)
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_whole = whole;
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
    return true;
}

QByteArray ProjectDocumentParse::wholeText()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended; });
    return m_whole;
}
