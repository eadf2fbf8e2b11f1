// The lines of a saved-query text, read one at a time so that a text far larger than any query
// is refused at its first overlong line, or once it is longer than any query as a whole, instead
// of being read whole.
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

class QueryTextLines
{
public:
    // A line of the text holds at most this many characters; a longer one raises error 9 as soon
    // as it is met. Grid cells have a bound of their own (QueryGrid::MaxLoadedCellLength).
    static constexpr qsizetype MaxLineLength = qsizetype(64) << 20;
    // The whole text holds at most this many characters, its line ends included. A string or a
    // file that is longer raises error 9 before its first line is given; a text whose length is
    // not known beforehand (a pipe) raises it once its lines add up to more.
    static constexpr qsizetype MaxTextLength = qsizetype(64) << 20;

    // A text in a string: its lines end at CR LF, and a text that ends with CR LF has a last,
    // empty line.
    explicit QueryTextLines(const QString &text) : m_text(&text) {}
    // A file read as UTF-8 from where it stands: its lines end at CR LF or at a lone CR; the end
    // of the file ends the last line.
    explicit QueryTextLines(QIODevice &file) : m_file(&file) {}

    // The next line; false when there is none.
    bool next(QString &line);

private:
    bool nextOfText(QString &line);
    bool nextOfFile(QString &line);
    [[noreturn]] static void tooLong();
    [[noreturn]] static void textTooLong();
    void count(qsizetype characters);

    const QString *m_text = nullptr;
    qsizetype m_at = 0;
    bool m_textDone = false;
    QIODevice *m_file = nullptr;
    QByteArray m_buffer;
    qsizetype m_bufferAt = 0; // where the next line starts in the buffer
    bool m_fileAtEnd = false;
    bool m_started = false;
    qsizetype m_given = 0; // characters of the text given so far
};
