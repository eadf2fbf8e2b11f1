// What opening a record set costs as the generated pages open one, on each engine that is set:
// SQLite (its own provider and its ODBC driver, always), PostgreSQL (KAVO_PG_ODBC) and MariaDB
// (KAVO_MY_ODBC), as scripts/test-servers.sh sets them. Four ways: a list page's read-only
// record set; the edit page's updatable one, opened and closed; the edit page's whole save (open,
// one changed field, Update); and one updatable record set of every row, each row changed and
// updated in turn (the writes alone timed). Reports the time per way and, on the servers, the
// statements the server received for it: PostgreSQL's counted in its log (KAVO_PG_LOG), MariaDB's
// in its Questions count. Built against another build's data layer library (LD_LIBRARY_PATH) it
// measures that build.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include "bench/ado/ServerStatementCount.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int rows = 50;
const QString pgDatabase = QStringLiteral("kavo_bench_opens");

enum class Way { ListReadOnly, OpenUpdatable, SaveOneRow, EditEachRow };

// Changes and updates each row of one updatable record set of the table in turn, the open
// untimed; count as openRows.
void editEachRow(benchmark::State &state, ado::Connection &page, const std::function<qint64()> &count, qint64 own)
{
    qint64 edits = 0, sent = 0, counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT * FROM pages"), page, ado::adOpenStatic, ado::adLockPessimistic);
        state.ResumeTiming();
        for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
            // The first edit of a record set may ask what later ones reuse: counted apart from them.
            const bool counting = count && n >= 2 && n <= 4;
            qint64 before = 0;
            if (counting) {
                state.PauseTiming();
                before = count();
                state.ResumeTiming();
            }
            rs.setField(QStringLiteral("qty"), Variant(edits));
            rs.update();
            if (counting) {
                state.PauseTiming();
                sent += count() - before - own;
                ++counted;
                state.ResumeTiming();
            }
            ++edits;
        }
        state.PauseTiming();
        rs.close();
        state.ResumeTiming();
    }
    state.SetLabel("one record set, each row edited");
    state.counters["per_open_us"] = benchmark::Counter(double(edits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (count && counted > 0)
        state.counters["statements"] = double(sent) / double(counted);
}

// Opens (and for a save, writes) one row after another of a table of `rows` rows the way given;
// count, where set, is a running count of the server's statements, own what asking it adds.
void openRows(benchmark::State &state, const QString &connection, const std::function<qint64()> &count, qint64 own)
{
    const auto way = Way(state.range(0));
    ado::Connection page;
    page.open(connection);
    page.execute(QStringLiteral("DROP TABLE IF EXISTS pages"));
    page.execute(QStringLiteral("CREATE TABLE pages (id INT PRIMARY KEY, name VARCHAR(40), qty INT)"));
    QStringList values;
    for (int i = 1; i <= rows; ++i)
        values << QStringLiteral("(%1, 'item %1', 0)").arg(i);
    page.execute(QStringLiteral("INSERT INTO pages VALUES ") + values.join(QLatin1Char(',')));
    if (way == Way::EditEachRow) {
        editEachRow(state, page, count, own);
        return;
    }
    qint64 opens = 0, sent = 0, counted = 0;
    for (auto _ : state) {
        for (int id = 1; id <= rows; ++id) {
            qint64 before = 0;
            const bool counting = count && id <= 3;
            if (counting) {
                state.PauseTiming();
                before = count();
                state.ResumeTiming();
            }
            ado::Recordset rs;
            rs.open(QStringLiteral("SELECT * FROM pages WHERE id = %1").arg(id), page, ado::adOpenStatic,
                    way == Way::ListReadOnly ? ado::adLockReadOnly : ado::adLockPessimistic);
            if (way == Way::SaveOneRow) {
                rs.setField(QStringLiteral("qty"), Variant(opens));
                rs.update();
            }
            rs.close();
            if (counting) {
                state.PauseTiming();
                sent += count() - before - own;
                ++counted;
                state.ResumeTiming();
            }
            ++opens;
        }
    }
    static const char *const names[] = {"list page, read-only", "edit page, opened", "edit page, one save"};
    state.SetLabel(names[int(way)]);
    state.counters["per_open_us"] = benchmark::Counter(double(opens), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (count && counted > 0)
        state.counters["statements"] = double(sent) / double(counted);
}

void BM_Open(benchmark::State &state, benchservers::Engine engine)
{
    benchservers::onEngine(state, engine, pgDatabase, openRows);
}

} // namespace

BENCHMARK_CAPTURE(BM_Open, Sqlite, benchservers::Engine::Sqlite)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, SqliteOdbc, benchservers::Engine::SqliteOdbc)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, Postgres, benchservers::Engine::Postgres)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Open, Mariadb, benchservers::Engine::Mariadb)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
