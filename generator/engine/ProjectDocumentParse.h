// Parses the project document on a worker thread while the run is still rendering it: the run
// hands over each finished piece of the text, and takes the parsed tree once the text is whole.
// The tree is a compact one (the document holds elements and text only), with the parse error
// the whole text parsed at once gives.
#pragma once

#include "platform/xml/Document.h"

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class ProjectDocumentParse
{
public:
    // The text handed over and not yet parsed that the run may run ahead by.
    static constexpr qsizetype DefaultAhead = 4 * 1024 * 1024;

    // filter: the part of the document the tree keeps; all of it when none. ahead: the bytes of
    // text handed over that may wait for the parse before append() waits for it in turn.
    // parsed: called on the worker once the whole text is parsed, to let go of what the filter
    // gathered there and no longer needs room for, before the worker's memory goes back.
    explicit ProjectDocumentParse(std::optional<xml::ContentFilter> filter = std::nullopt,
                                  qsizetype ahead = DefaultAhead, std::function<void()> parsed = {});
    // Ends the text where it stands (the tree is then dropped) and waits for the worker.
    ~ProjectDocumentParse();
    ProjectDocumentParse(const ProjectDocumentParse &) = delete;
    ProjectDocumentParse &operator=(const ProjectDocumentParse &) = delete;

    // The next piece of the text; it ends on a whole character. Waits while the parse is more
    // than the bound behind, so that a parse slower than the rendering (a busy machine) does not
    // leave the text piling up in memory; never once the parse has stopped reading.
    void append(QByteArray piece);
    // Ends the text, whole being all pieces together, and returns the tree. What the parse
    // threw on the worker is thrown here.
    xml::Document finish(const QByteArray &whole);
    // The same with the whole text asked for only if the parse needs it (to report an error).
    xml::Document finish(std::function<QByteArray()> whole);

private:
    void end(std::function<QByteArray()> whole);
    bool nextPiece(QByteArray &piece);
    QByteArray wholeText();

    std::mutex m_mutex;
    void stopReading();

    std::condition_variable m_changed;
    std::condition_variable m_room;
    std::deque<QByteArray> m_pieces;
    qsizetype m_queued = 0; // bytes in m_pieces
    qsizetype m_ahead;
    bool m_reading = true; // the worker still takes pieces
    bool m_ended = false;
    std::function<QByteArray()> m_whole;
    std::optional<xml::ContentFilter> m_filter;
    std::function<void()> m_parsed;
    xml::Document m_document;
    std::exception_ptr m_failure;
    std::thread m_worker;
};
