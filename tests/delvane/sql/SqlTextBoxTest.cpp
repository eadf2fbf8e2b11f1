// The SQL pane's text box gives back the signs between any two places as they came: a no-break
// space and a typed line separator as themselves, a pasted CR LF as CR LF (typed text) or as one
// line break (placed text), every other line break as a line break.
#include "delvane/sql/dvSQLTextBox.h"


#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

// The box's content place by place: the sign placed there and what the typed text gives for it.
struct Place
{
    QChar placed;
    QString typed;
};

void appendPlaces(std::vector<Place> &places, const QString &signs)
{
    for (QChar c : signs)
        places.push_back({c, QString(c)});
}

} // namespace

TEST(SqlTextBox, TheSignsBetweenAnyTwoPlacesAreGivenBackAsTheyCame)
{
    const QChar nbsp(0x00A0), lineSeparator(0x2028);
    dvSQLTextBox box;
    std::vector<Place> places;

    const QString first = QStringLiteral("SELECT 'a") + nbsp + QStringLiteral("b'\nFROM t\n\nWHERE x = 1");
    box.setPlainText(first);
    appendPlaces(places, first);
    box.moveCursor(QTextCursor::End);

    // A paste with CR LF in it, then a line separator typed as a sign.
    QApplication::clipboard()->setText(QStringLiteral(" AND\r\ny = 'c'"));
    box.paste();
    appendPlaces(places, QStringLiteral(" AND"));
    places.push_back({QLatin1Char('\n'), QStringLiteral("\r\n")});
    appendPlaces(places, QStringLiteral("y = 'c'"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(lineSeparator));
    QApplication::sendEvent(&box, &press);
    appendPlaces(places, QString(lineSeparator));
    const QString last = QStringLiteral("\nORDER BY x;");
    box.insertPlainText(last);
    appendPlaces(places, last);

    const int size = box.document()->characterCount() - 1;
    ASSERT_EQ(size, int(places.size()));
    for (int from = 0; from <= size; ++from) {
        for (int to = from; to <= size; ++to) {
            QString typed, placed;
            for (int k = from; k < to; ++k) {
                typed += places[std::size_t(k)].typed;
                placed += places[std::size_t(k)].placed;
            }
            SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
            ASSERT_EQ(box.typedText(from, to), typed);
            ASSERT_EQ(box.placedText(from, to), placed);
        }
    }
    QString whole;
    for (const Place &p : places)
        whole += p.typed;
    EXPECT_EQ(box.typedText(), whole);
}
