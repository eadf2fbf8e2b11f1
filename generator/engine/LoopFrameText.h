// The text of one open loop frame of a template's output. A frame's remove tags act on all of
// it, so it is held until it closes; a long one (a loop over a whole project's tables) goes to a
// temporary file, so that memory does not grow with the project. Where the temporary folder has
// no room (or no file can be made there) the text stays in memory, as a short loop's does.
#pragma once

#include "platform/xml/UnnamedFile.h"

#include <QString>
#include <QStringView>

#include <functional>

class LoopFrameText
{
public:
    LoopFrameText();
    ~LoopFrameText();
    LoopFrameText(LoopFrameText &&) noexcept;
    LoopFrameText &operator=(LoopFrameText &&) noexcept;

    void append(QStringView text);
    // Holds neither a loop marker nor a remove tag: closing the frame leaves it as it is.
    bool isPlain() const { return !m_marked; }
    // The whole text, read back when it went to the file.
    QString take();
    // The text in pieces, in order.
    void handOver(const std::function<void(QStringView)> &out);

    // Text longer than this goes to a temporary file.
    static constexpr qsizetype heldLength = 256 * 1024;

private:
    void spill();
    void store(QStringView text);
    // Brings what the file holds back to memory, where the rest of the text then goes.
    void unspill();
    [[noreturn]] void fileFailed() const;

    QString m_text;
    xml::UnnamedFile m_file;
    bool m_fileRefused = false; // the folder took no more: later text stays in memory
    qsizetype m_stored = 0; // characters in the file
    QString m_tail;         // the last characters stored, where a mark cut by an append begins
    bool m_marked = false;
};
