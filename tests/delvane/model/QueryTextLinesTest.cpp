// Reading a saved-query text line by line: where lines end in a string and in a file, also when
// a CR LF is split between two reads, and the refusal of a line longer than any query holds.
#include "delvane/model/QueryTextLines.h"
#include "platform/com/ComError.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A file that hands out at most `step` bytes per read, or endless "x" when it has no data.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(QByteArray data, qint64 step, bool endless = false)
        : m_data(std::move(data)), m_step(step), m_endless(endless)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    qint64 delivered() const { return m_delivered; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = m_endless ? std::min(max, m_step)
                                   : std::min({max, m_step, static_cast<qint64>(m_data.size()) - m_at});
        if (m_endless)
            std::fill(out, out + n, 'x');
        else
            std::copy(m_data.constData() + m_at, m_data.constData() + m_at + n, out);
        m_at += n;
        m_delivered += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_step, m_at = 0, m_delivered = 0;
    bool m_endless;
};

QStringList linesOf(QueryTextLines &&reader)
{
    QStringList lines;
    QString line;
    while (reader.next(line))
        lines << line;
    return lines;
}

} // namespace

TEST(QueryTextLines, LinesEndAtCrLfInAStringAndAtCrLfOrALoneCrInAFile)
{
    struct Case { const char *text; QStringList inString, inFile; };
    const Case cases[] = {
        {"a", {"a"}, {"a"}},
        {"a\r\nb", {"a", "b"}, {"a", "b"}},
        {"a\r\n", {"a", ""}, {"a"}},
        {"a\rb\nc\r\n", {"a\rb\nc", ""}, {"a", "b\nc"}},
        {"\r\n", {"", ""}, {""}},
        {"\r", {"\r"}, {""}},
        {"a\r\r\nb\r", {"a\r", "b\r"}, {"a", "", "b"}},
        {"Gr\xc3\xb6\xc3\x9f" "e\r\n=\xe2\x82\xac", {"Größe", "=€"}, {"Größe", "=€"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(linesOf(QueryTextLines(text)), c.inString);
        for (qint64 step : {1, 2, 3, 1 << 20}) {
            TrickleDevice file(QByteArray(c.text), step);
            EXPECT_EQ(linesOf(QueryTextLines(file)), c.inFile) << "read " << step << " bytes at a time";
        }
    }
}

TEST(QueryTextLines, ALineLongerThanAnyQueryHoldsStopsTheReadingAtOnce)
{
    TrickleDevice endless(QByteArray(), 1 << 20, true);
    QueryTextLines reader(endless);
    QString line;
    long number = 0;
    try {
        reader.next(line);
    } catch (const ComError &e) {
        number = e.number();
    }
    EXPECT_EQ(number, 9);
    EXPECT_LE(endless.delivered(), QueryTextLines::MaxLineLength * 3 + (1 << 20));

    const QString text = QString(QueryTextLines::MaxLineLength + 1, QLatin1Char('x'));
    QueryTextLines inString(text);
    EXPECT_THROW(inString.next(line), ComError);
}

namespace {

// A file of `size` bytes that says how large it is before it is read, and counts what it gives.
class LargeFile : public QIODevice
{
public:
    explicit LargeFile(qint64 size) : m_size(size) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_size; }
    qint64 delivered() const { return m_delivered; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        const qint64 n = std::min(max, m_size - pos());
        std::fill(out, out + n, 'x');
        m_delivered += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_size, m_delivered = 0;
};

// A pipe that gives the same short line for ever.
class EndlessLines : public QIODevice
{
public:
    EndlessLines() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 delivered() const { return m_delivered; }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        static const QByteArray line = QByteArray("    Unknown=") + QByteArray(1000, 'v') + "\r\n";
        for (qint64 i = 0; i < max; ++i)
            out[i] = line[(m_delivered + i) % line.size()];
        m_delivered += max;
        return max;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 m_delivered = 0;
};

QString errorOfFirstLine(QueryTextLines &&reader, int *linesRead = nullptr)
{
    QString line;
    int lines = 0;
    try {
        while (reader.next(line))
            ++lines;
    } catch (const ComError &e) {
        if (linesRead)
            *linesRead = lines;
        return QStringLiteral("[%1] %2").arg(e.number()).arg(e.description());
    }
    if (linesRead)
        *linesRead = lines;
    return QString();
}

} // namespace

TEST(QueryTextLines, ATextLongerThanAnyQueryAsAWholeIsRefusedBeforeItIsRead)
{
    const QString refusal = QStringLiteral("[9] The saved query is longer than %1 characters.")
                                .arg(QueryTextLines::MaxTextLength);
    // Short lines that add up to one character more than a query may hold.
    const QString line = QStringLiteral("    Unknown=") + QString(1010, QLatin1Char('s')) + QStringLiteral("\r\n");
    QString text;
    text.reserve(QueryTextLines::MaxTextLength + line.size());
    while (text.size() + line.size() <= QueryTextLines::MaxTextLength)
        text += line;
    text += QString(QueryTextLines::MaxTextLength - text.size(), QLatin1Char('t'));
    {
        int lines = -1;
        EXPECT_EQ(errorOfFirstLine(QueryTextLines(text), &lines), QString()) << "the longest text is read whole";
        EXPECT_EQ(lines, QueryTextLines::MaxTextLength / line.size() + 1);
    }
    text += QLatin1Char('t');
    int lines = -1;
    EXPECT_EQ(errorOfFirstLine(QueryTextLines(text), &lines), refusal);
    EXPECT_EQ(lines, 0);
    text.clear();
    text.squeeze();

    // A file that says its size is refused before a byte of it is read when it holds more bytes
    // than the longest text can take in UTF-8.
    for (const qint64 size : {QueryTextLines::MaxTextLength * 3 + 1, qint64(600) << 20}) {
        LargeFile file(size);
        EXPECT_EQ(errorOfFirstLine(QueryTextLines(file)), refusal);
        EXPECT_EQ(file.delivered(), 0);
    }
    // A pipe is read until its lines add up to more than that.
    EndlessLines pipe;
    lines = -1;
    EXPECT_EQ(errorOfFirstLine(QueryTextLines(pipe), &lines), refusal);
    EXPECT_EQ(lines, QueryTextLines::MaxTextLength / 1014);
    EXPECT_LE(pipe.delivered(), QueryTextLines::MaxTextLength + (2 << 20));
}
