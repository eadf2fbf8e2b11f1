// One grid edit after another through a keyed record set, as the query window writes them (the
// table's identity read aside in another session as the rows are read), on each engine that is
// set: SQLite (its own provider and its ODBC driver, always), PostgreSQL (KAVO_PG_ODBC) and
// MariaDB (KAVO_MY_ODBC), as scripts/test-servers.sh sets them. Reports the time per edit and,
// on the servers, the statements the server received for the first edit of a result and per
// later edit: PostgreSQL's counted in its log (KAVO_PG_LOG), MariaDB's in its Questions count;
// and, on the servers, the time of a plain UPDATE of each row, for the edit's time to be held
// against.
// Built against another build's data layer library (LD_LIBRARY_PATH) it measures that build.
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/WriteTarget.h"

#include "bench/ado/ServerStatementCount.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int rows = 200;
const QString pgDatabase = QStringLiteral("kavo_bench_edits");

// The table both measures change: `rows` rows, made again before each round.
void makeEditsTable(ado::Connection &setup)
{
    setup.execute(QStringLiteral("DROP TABLE IF EXISTS edits"));
    setup.execute(QStringLiteral("CREATE TABLE edits (id INT PRIMARY KEY, name VARCHAR(40), qty INT)"));
    for (int from = 1; from <= rows; from += 50) {
        QStringList values;
        for (int i = from; i < from + 50 && i <= rows; ++i)
            values << QStringLiteral("(%1, 'item %1', 0)").arg(i);
        setup.execute(QStringLiteral("INSERT INTO edits VALUES ") + values.join(QLatin1Char(',')));
    }
}

void editRows(benchmark::State &state, const QString &connection, const std::function<qint64()> &count, qint64 own)
{
    ado::Connection setup;
    setup.open(connection);
    ado::Connection aside; // the program's own session, where the query window asks about the table
    aside.open(connection);
    ado::Connection user;
    user.open(connection);
    qint64 edits = 0, later = 0, firsts = 0, results = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeEditsTable(setup);
        ado::Recordset rs;
        rs.setPlanSession(aside);
        rs.open(QStringLiteral("SELECT id, name, qty FROM edits ORDER BY id"), user, ado::adOpenKeyset, ado::adLockOptimistic);
        ado::decideResultWritePlan(rs, aside);
        state.ResumeTiming();
        for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
            const bool first = n == 1;
            qint64 before = 0;
            if (count && n <= 2) {
                state.PauseTiming();
                before = count();
                state.ResumeTiming();
            }
            rs.setField(QStringLiteral("qty"), Variant(n));
            rs.update();
            if (count && n <= 2) {
                state.PauseTiming();
                const qint64 sent = count() - before - own;
                (first ? firsts : later) += sent;
                state.ResumeTiming();
            }
            ++edits;
        }
        ++results;
    }
    state.counters["per_edit_us"] = benchmark::Counter(double(edits), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (count) {
        state.counters["statements_first_edit"] = double(firsts) / double(results);
        state.counters["statements_later_edit"] = double(later) / double(results);
    }
}

void BM_Edit(benchmark::State &state, benchservers::Engine engine)
{
    benchservers::onEngine(state, engine, pgDatabase, editRows);
}

// The same rows changed by a plain UPDATE of each, as the database's own client sends it: the
// measure an edit's one statement is held against.
void plainUpdates(benchmark::State &state, const QString &connection, const std::function<qint64()> &, qint64)
{
    ado::Connection setup;
    setup.open(connection);
    ado::Connection user;
    user.open(connection);
    qint64 updates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        makeEditsTable(setup);
        state.ResumeTiming();
        for (int n = 1; n <= rows; ++n, ++updates)
            user.execute(QStringLiteral("UPDATE edits SET qty = %1 WHERE id = %1").arg(n));
    }
    state.counters["per_edit_us"] = benchmark::Counter(double(updates), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PlainUpdate(benchmark::State &state, benchservers::Engine engine)
{
    benchservers::onEngine(state, engine, pgDatabase, plainUpdates);
}

} // namespace

BENCHMARK_CAPTURE(BM_Edit, Sqlite, benchservers::Engine::Sqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Edit, SqliteOdbc, benchservers::Engine::SqliteOdbc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Edit, Postgres, benchservers::Engine::Postgres)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Edit, Mariadb, benchservers::Engine::Mariadb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainUpdate, Postgres, benchservers::Engine::Postgres)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainUpdate, Mariadb, benchservers::Engine::Mariadb)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
