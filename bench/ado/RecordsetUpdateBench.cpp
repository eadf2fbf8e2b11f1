// Record-set updates by the table's whole primary key on the PostgreSQL server that KAVO_PG_ODBC
// names (as scripts/test-servers.sh starts it); skipped without it. Each case changes every row of
// a table of 200 or 2,000 rows, one Update per row, and reports the time per update. Where
// KAVO_PG_LOG names the server's log, it also reports the statements the server received per
// update (statements/update), counted in that log.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

const QString benchDatabase = QStringLiteral("kavo_bench_updates");

// The server's connection string pointed at another database of the same server.
QString onDatabase(const QString &server, const QString &database)
{
    QStringList parts = server.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &part : parts)
        if (part.startsWith(QLatin1String("Database="), Qt::CaseInsensitive))
            part = QStringLiteral("Database=") + database;
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

// Makes the benchmark's database once (kept between runs) and turns the logging of its statements
// on or off.
void prepareDatabase(const QString &server, bool logStatements)
{
    ado::Connection admin;
    admin.open(server);
    ado::Recordset found;
    found.open(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '") + benchDatabase + QLatin1Char('\''),
               admin);
    if (found.eof())
        admin.execute(QStringLiteral("CREATE DATABASE ") + benchDatabase);
    admin.execute(QStringLiteral("ALTER DATABASE ") + benchDatabase
                  + (logStatements ? QStringLiteral(" SET log_statement = 'all'") : QStringLiteral(" RESET log_statement")));
}

// The statements the server has logged since the log had `from` bytes.
int loggedStatements(const QString &log, qint64 from)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return -1;
    int statements = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.contains("LOG:  statement: ") || line.contains("LOG:  execute "))
            ++statements;
    }
    return statements;
}

void BM_UpdateByWholeKey(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("KAVO_PG_ODBC");
    if (server.isEmpty()) {
        state.SetLabel("no server: KAVO_PG_ODBC is not set");
        for (auto _ : state) {
        }
        return;
    }
    const QString log = qEnvironmentVariable("KAVO_PG_LOG");
    const int rows = int(state.range(0));
    prepareDatabase(server, !log.isEmpty());
    ado::Connection cn;
    cn.open(onDatabase(server, benchDatabase));
    qint64 statements = 0, updates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cn.execute(QStringLiteral("DROP TABLE IF EXISTS stock"));
        cn.execute(QStringLiteral("CREATE TABLE stock (store INT, item INT, name VARCHAR(40), qty INT,"
                                  " PRIMARY KEY (store, item))"));
        cn.execute(QStringLiteral("INSERT INTO stock SELECT i % 7, i, 'item ' || i, 0 FROM generate_series(1, %1) i")
                       .arg(rows));
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT store, item, name, qty FROM stock ORDER BY item"), cn, ado::adOpenKeyset,
                ado::adLockOptimistic);
        const qint64 logStart = log.isEmpty() ? 0 : QFile(log).size();
        state.ResumeTiming();

        for (int n = 1; !rs.eof(); rs.moveNext(), ++n) {
            rs.setField(QStringLiteral("qty"), Variant(n));
            rs.update();
        }

        state.PauseTiming();
        if (!log.isEmpty())
            statements += loggedStatements(log, logStart);
        updates += rows;
        state.ResumeTiming();
    }
    prepareDatabase(server, false);
    state.counters["per_update_us"] =
        benchmark::Counter(double(updates), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (!log.isEmpty())
        state.counters["statements/update"] = double(statements) / double(updates);
}

} // namespace

BENCHMARK(BM_UpdateByWholeKey)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
