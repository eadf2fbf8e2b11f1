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
