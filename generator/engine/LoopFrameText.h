// The text of one open loop frame of a template's output. A frame's remove tags act on all of
// it, so it is held until it closes; a long one (a loop over a whole project's tables) goes to a
// temporary file, so that memory does not grow with the project.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

class QTemporaryFile;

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

    QString m_text;
    std::unique_ptr<QTemporaryFile> m_file;
    qsizetype m_stored = 0; // characters in the file
    QString m_tail;         // the last characters stored, where a mark cut by an append begins
    bool m_marked = false;
};
