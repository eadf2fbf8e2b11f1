// Text handed on piece by piece, so that an output as long as the project is large goes from
// the stylesheet to the disk without ever being held whole. A filter takes pieces cut anywhere
// and hands on exactly what it would make of the whole text.
#pragma once

#include <QString>
#include <QStringView>

#include <utility>

class TextSink
{
public:
    virtual ~TextSink() = default;
    // The next piece of the text; the view is only valid during the call.
    virtual void write(QStringView piece) = 0;
    // No more text follows.
    virtual void finish() = 0;
};

// Keeps the whole text.
class TextCollector final : public TextSink
{
public:
    // source: the text a filter is given whole; handed on untouched, it comes back shared.
    explicit TextCollector(const QString &source = QString()) : m_source(source) {}
    void write(QStringView piece) override;
    void finish() override {}
    QString take();

private:
    QString m_source;
    QString m_text;
    qsizetype m_fromSource = 0; // the source's first characters, handed on as they were
};

// Drops the text.
class TextDiscarder final : public TextSink
{
public:
    void write(QStringView) override {}
    void finish() override {}
};

// A filter hands on what it makes of the text to the next sink. It sees the text it holds back
// followed by each new piece, and says how much of that it has used up; what it holds back
// comes again before the next piece. What it hands on goes out in pieces of at most
// pieceLength, and a stretch of its input handed on unchanged is not copied.
class TextFilter : public TextSink
{
public:
    explicit TextFilter(TextSink &next) : m_next(next) {}
    TextFilter(const TextFilter &) = delete;
    TextFilter &operator=(const TextFilter &) = delete;

    void write(QStringView piece) final;
    void finish() final;

    static constexpr qsizetype pieceLength = 64 * 1024;

protected:
    // Handles text (what was held back, then the new piece); returns how many characters from
    // its start are used up. last: nothing follows, so all of it must be used up.
    virtual qsizetype process(QStringView text, bool last) = 0;
    // Hands text on, after what was handed on before. The text must stay as it is until
    // process returns: a part of its input, or text that lives longer.
    void pass(QStringView text);
    // The same for text that does not outlive the call: it is copied, or a long one goes on at
    // once.
    void passCopy(QStringView text);

private:
    void flush();
    void writeInPieces(QStringView text);

    TextSink &m_next;
    QString m_held;
    QStringView m_passed; // handed on without a copy while nothing else is
    QString m_out;
};

// Where text, from `from` on, ends in the beginning of marker (a part too short to tell), or
// text.size() when it does not: a filter holds that part back until the next piece decides.
qsizetype markerPartAt(QStringView text, qsizetype from, QStringView marker);

// A filter run over a whole text, as one piece.
template<class Filter, class... Args>
QString filterWholeText(const QString &text, Args &&...args)
{
    TextCollector out(text);
    Filter filter(out, std::forward<Args>(args)...);
    filter.write(text);
    filter.finish();
    return out.take();
}
