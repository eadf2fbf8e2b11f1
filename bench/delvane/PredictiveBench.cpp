// The SQL pane with predictive text: the value list after "= " on a column of 300,000 distinct
// values in SQLite (the time from the blank typed to the list shown, which the window waits for),
// and one key typed at the end of a long text: the first one after the text was put in, and the
// ones after it.
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvIntelliList.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// A shown SQL pane with predictive text on, bound to a designer on the SQLite file at `path`.
struct PredictivePane
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane;
    explicit PredictivePane(const QString &path)
    {
        designer.Connect(QStringLiteral("Provider=SQLite;Data Source=") + path);
        pane = new dvSQLPane(&window);
        pane->resize(500, 250);
        designer.setSQLPane(pane);
        pane->setPredictiveText(true);
        window.show();
        QApplication::setActiveWindow(&window);
        pane->setFocus();
        QApplication::processEvents();
    }
};

void ValuesAfterEquals(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString connection = QStringLiteral("Provider=SQLite;Data Source=") + dir.filePath(QStringLiteral("big.db"));
    {
        ado::createSqliteDatabase(dir.filePath(QStringLiteral("big.db")));
        ado::Connection cn;
        cn.open(connection);
        cn.execute(QStringLiteral("CREATE TABLE Big (v INTEGER)"));
        cn.execute(QStringLiteral("WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 300000) "
                                  "INSERT INTO Big SELECT n FROM k"));
        cn.close();
    }
    PredictivePane p(dir.filePath(QStringLiteral("big.db")));
    dvSQLPane *pane = p.pane;
    for (auto _ : state) {
        pane->textBox()->setPlainText(QStringLiteral("select * from Big where Big.v ="));
        pane->textBox()->moveCursor(QTextCursor::End);
        QTest::keyClick(pane->textBox(), Qt::Key_Space);
        benchmark::DoNotOptimize(pane->completionList()->rowCount());
        QTest::keyClick(pane->textBox(), Qt::Key_Escape);
    }
    state.counters["rows"] = pane->completionList()->rowCount();
}

// Statements with quoted texts and comments holding ';' up to size signs, then one more whose
// last literal is still open where the key is typed.
QString longTextEndingInALiteral(qsizetype size)
{
    const QString line = QStringLiteral("SELECT Name, 'it''s; -- no' AS v FROM Orders /* a; note */ WHERE Qty = 5;\n");
    QString text;
    while (text.size() < size)
        text += line;
    return text + QStringLiteral("SELECT Name FROM Orders WHERE Name = 'a");
}

// One key typed at the end of texts of 10 KB and 1 MB of statements with literals and comments:
// the time from the key's press to its release handled, which the user waits for at every key.
void KeyAtTheEnd(benchmark::State &state)
{
    QTemporaryDir dir;
    ado::createSqliteDatabase(dir.filePath(QStringLiteral("keys.db")));
    PredictivePane p(dir.filePath(QStringLiteral("keys.db")));
    const QString text = longTextEndingInALiteral(state.range(0));
    p.pane->textBox()->setPlainText(text);
    p.pane->textBox()->moveCursor(QTextCursor::End);
    QTest::keyClick(p.pane->textBox(), Qt::Key_B); // the first key after the text was set
    for (auto _ : state)
        QTest::keyClick(p.pane->textBox(), Qt::Key_B);
    state.counters["signs"] = static_cast<double>(text.size());
}

// The first key typed after a text of 10 KB or 1 MB was put into the shown pane: the key that
// finds nothing of the text read yet. One key per process, so that it also pays for what the
// process has not touched yet: run each size alone in a fresh process, several times, e.g.
//     bench_delvane_predictive --benchmark_filter='^FirstKeyAfterPaste/1048576'
void FirstKeyAfterPaste(benchmark::State &state)
{
    QTemporaryDir dir;
    ado::createSqliteDatabase(dir.filePath(QStringLiteral("keys.db")));
    PredictivePane p(dir.filePath(QStringLiteral("keys.db")));
    const QString text = longTextEndingInALiteral(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        p.pane->textBox()->setPlainText(text);
        p.pane->textBox()->moveCursor(QTextCursor::End);
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(p.pane->textBox(), Qt::Key_B);
    }
    state.counters["signs"] = static_cast<double>(text.size());
}

// The same key as the user meets it: the text pasted through the clipboard into the shown pane
// (from its menu: no key of the paste reads the text) and painted, then the key's press and
// release handled and the pane painted again, the time from the press to the pane painted. One
// key per process, as above:
//     bench_delvane_predictive --benchmark_filter='^FirstKeyShownAfterPaste/1048576'
void FirstKeyShownAfterPaste(benchmark::State &state)
{
    QTemporaryDir dir;
    ado::createSqliteDatabase(dir.filePath(QStringLiteral("keys.db")));
    PredictivePane p(dir.filePath(QStringLiteral("keys.db")));
    const QString text = longTextEndingInALiteral(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        p.pane->textBox()->clear();
        QApplication::clipboard()->setText(text);
        p.pane->textBox()->paste();
        QApplication::processEvents();
        p.pane->textBox()->repaint();
        state.ResumeTiming();
        QTest::keyClick(p.pane->textBox(), Qt::Key_B);
        QApplication::processEvents();
        p.pane->textBox()->repaint();
    }
    if (p.pane->textBox()->toPlainText().size() != text.size() + 1)
        state.SkipWithError("the text was not pasted whole");
    state.counters["signs"] = static_cast<double>(text.size());
}

} // namespace

BENCHMARK(ValuesAfterEquals)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(KeyAtTheEnd)->Arg(10 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstKeyAfterPaste)->Arg(10 << 10)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstKeyShownAfterPaste)->Arg(10 << 10)->Arg(1 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);
