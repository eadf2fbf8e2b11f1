// The SQL pane's value list after "= " on a column of 300,000 distinct values in SQLite: the time
// from the blank typed to the list shown, which the window waits for.
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvIntelliList.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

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
    QWidget window;
    dvDelvane designer;
    designer.Connect(connection);
    auto *pane = new dvSQLPane(&window);
    pane->resize(500, 250);
    designer.setSQLPane(pane);
    pane->setPredictiveText(true);
    window.show();
    QApplication::setActiveWindow(&window);
    pane->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        pane->textBox()->setPlainText(QStringLiteral("select * from Big where Big.v ="));
        pane->textBox()->moveCursor(QTextCursor::End);
        QTest::keyClick(pane->textBox(), Qt::Key_Space);
        benchmark::DoNotOptimize(pane->completionList()->rowCount());
        QTest::keyClick(pane->textBox(), Qt::Key_Escape);
    }
    state.counters["rows"] = pane->completionList()->rowCount();
}

} // namespace

BENCHMARK(ValuesAfterEquals)->Unit(benchmark::kMillisecond)->Iterations(3);
