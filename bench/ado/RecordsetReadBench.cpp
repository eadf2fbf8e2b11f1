// Rows per second reading a 100,000-row table: through a record set (static and
// forward-only cursors) and through the bare sqlite3 API, which the layer should stay
// within a factor of 3 of.
#include "platform/ado/Recordset.h"
#include "platform/ado/SqliteConnection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Both fills the table and scales the rows/s counters, so the rates follow when it is changed.
constexpr int rowCount = 100000;
// Both reading loops fetch these columns by position, 0 to 4, so a change of order or number here
// must be made in both.
const char *const readAll = "SELECT id, name, amount, born, flag FROM big";

struct Database
{
    Database()
    {
        path = dir.filePath(QStringLiteral("bench.db"));
        ado::createSqliteDatabase(path);
        ado::Connection cn;
        cn.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
        cn.execute(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, name VARCHAR(40), amount DOUBLE,"
                                  " born DATETIME, flag BOOLEAN)"));
        // One statement makes every row from a counter running from 1. Row 9001, for example, gets
        // 'name 9001', 4500.5, 2000-01-02 00:00:00 (9001 % 9000 is 1 day) and flag 1.
        cn.execute(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                       " INSERT INTO big SELECT i, 'name ' || i, i * 0.5,"
                       " datetime('2000-01-01', '+' || (i % 9000) || ' days'), i % 2 FROM n")
                       .arg(rowCount));
    }
    // Removes the folder, and the database file with it, when destroyed.
    QTemporaryDir dir;
    QString path;
};

Database &database()
{
    // Built on the first call, by whichever case runs first. Callers ask for it before their timed
    // loop, which keeps the filling out of the figures.
    static Database db;
    return db;
}

void BM_BareSqlite(benchmark::State &state)
{
    sqlite3 *db = nullptr;
    sqlite3_open(database().path.toUtf8().constData(), &db);
    for (auto _ : state) {
        // Prepared anew in each iteration, as the record set is opened anew in its own loop.
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, readAll, -1, &st, nullptr);
        qint64 sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0);
            // Asks for the text as well as its length, so that the value is really fetched. Row 1
            // adds 1, 6 + 1, 0 (from 0.5), 19 + 1 and 1, which is 29.
            sum += sqlite3_column_bytes(st, 1) + (sqlite3_column_text(st, 1) ? 1 : 0);
            sum += qint64(sqlite3_column_double(st, 2));
            sum += sqlite3_column_bytes(st, 3) + (sqlite3_column_text(st, 3) ? 1 : 0);
            sum += sqlite3_column_int(st, 4);
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
    // Rows read over all iterations, divided by the measured time: 40 passes in 2 seconds give
    // 2,000,000.
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * rowCount, benchmark::Counter::kIsRate);
}

// The connection is opened once, untimed; opening and destroying the record set count in each
// pass.
void readThroughRecordset(benchmark::State &state, ado::CursorTypeEnum cursor)
{
    ado::Connection cn;
    cn.open(QStringLiteral("Provider=SQLite;Data Source=") + database().path);
    for (auto _ : state) {
        ado::Recordset rs;
        rs.open(QString::fromLatin1(readAll), cn, cursor, ado::adLockReadOnly);
        qint64 sum = 0;
        for (; !rs.eof(); rs.moveNext()) {
            sum += rs.field(0).toLongLong();
            sum += rs.field(1).toString().size();
            sum += qint64(rs.field(2).toDouble());
            // Reads the date as a number where the bare loop takes its text, so the two sums
            // differ.
            sum += qint64(rs.field(3).toOleDate());
            sum += rs.field(4).toBool() ? 1 : 0;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * rowCount, benchmark::Counter::kIsRate);
}

void BM_RecordsetStatic(benchmark::State &state)
{
    readThroughRecordset(state, ado::adOpenStatic);
}

void BM_RecordsetForwardOnly(benchmark::State &state)
{
    readThroughRecordset(state, ado::adOpenForwardOnly);
}

} // namespace

BENCHMARK(BM_BareSqlite)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetStatic)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RecordsetForwardOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
