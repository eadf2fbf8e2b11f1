// One grid edit after another through a keyed record set, as the query window writes them (the
// table's identity read aside in another session as the rows are read), on each engine that is
// set: SQLite (its own provider and its ODBC driver, always), PostgreSQL (KAVO_PG_ODBC) and
// MariaDB (KAVO_MY_ODBC), as scripts/test-servers.sh sets them. Reports the time per edit and,
// on the servers, the statements the server received for the first edit of a result and per
// later edit: PostgreSQL's counted in its log (KAVO_PG_LOG), MariaDB's in its Questions count.
// Built against another build's data layer library (LD_LIBRARY_PATH) it measures that build.
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/ado/WriteTarget.h"

#include <QFile>
#include <QThread>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int rows = 200;
const QString pgDatabase = QStringLiteral("kavo_bench_edits");

QString onDatabase(const QString &server, const QString &database)
{
    QStringList parts = server.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &part : parts)
        if (part.startsWith(QLatin1String("Database="), Qt::CaseInsensitive))
            part = QStringLiteral("Database=") + database;
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

qint64 firstValue(ado::Connection &cn, const QString &sql, int column = 0)
{
    ado::Recordset rs;
    rs.open(sql, cn);
    return rs.eof() ? -1 : rs.field(column).toLongLong();
}

// Counts the statements a server received, from a session of its own; none where it cannot.
struct StatementCount
{
    std::function<qint64()> now; // a running count
    qint64 own = 0;              // what asking adds to it
};

int logged(const QString &log, qint64 from, qint64 to)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return -1;
    int statements = 0;
    while (!file.atEnd() && file.pos() < to) {
        const QByteArray line = file.readLine();
        if (line.contains("LOG:  statement: ") || line.contains("LOG:  execute "))
            ++statements;
    }
    return statements;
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
        setup.execute(QStringLiteral("DROP TABLE IF EXISTS edits"));
        setup.execute(QStringLiteral("CREATE TABLE edits (id INT PRIMARY KEY, name VARCHAR(40), qty INT)"));
        for (int from = 1; from <= rows; from += 50) {
            QStringList values;
            for (int i = from; i < from + 50 && i <= rows; ++i)
                values << QStringLiteral("(%1, 'item %1', 0)").arg(i);
            setup.execute(QStringLiteral("INSERT INTO edits VALUES ") + values.join(QLatin1Char(',')));
        }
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

void BM_EditSqlite(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edits.db"));
    ado::createSqliteDatabase(file);
    editRows(state, QStringLiteral("Provider=SQLite;Data Source=") + file, {}, 0);
}

void BM_EditSqliteOdbc(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("edits.db"));
    ado::createSqliteDatabase(file);
    editRows(state, QStringLiteral("Driver={SQLite3};Database=") + file + QLatin1Char(';'), {}, 0);
}

void BM_EditPostgres(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("KAVO_PG_ODBC");
    if (server.isEmpty()) {
        state.SetLabel("no server: KAVO_PG_ODBC is not set");
        for (auto _ : state) {
        }
        return;
    }
    const QString log = qEnvironmentVariable("KAVO_PG_LOG");
    ado::Connection admin;
    admin.open(server);
    if (firstValue(admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '") + pgDatabase + QLatin1Char('\'')) < 0)
        admin.execute(QStringLiteral("CREATE DATABASE ") + pgDatabase);
    admin.execute(QStringLiteral("ALTER DATABASE ") + pgDatabase
                  + (log.isEmpty() ? QStringLiteral(" RESET log_statement") : QStringLiteral(" SET log_statement = 'all'")));
    std::function<qint64()> count;
    if (!log.isEmpty()) {
        // The log is read up to where it ends now: the count is of the statements in it so far.
        auto start = std::make_shared<qint64>(QFile(log).size());
        count = [log, start] {
            QThread::msleep(20); // the server writes its log line after answering
            return qint64(logged(log, *start, QFile(log).size()));
        };
    }
    editRows(state, onDatabase(server, pgDatabase), count, 0);
    admin.execute(QStringLiteral("ALTER DATABASE ") + pgDatabase + QStringLiteral(" RESET log_statement"));
}

void BM_EditMariadb(benchmark::State &state)
{
    const QString server = qEnvironmentVariable("KAVO_MY_ODBC");
    if (server.isEmpty()) {
        state.SetLabel("no server: KAVO_MY_ODBC is not set");
        for (auto _ : state) {
        }
        return;
    }
    auto admin = std::make_shared<ado::Connection>();
    admin->open(server);
    const auto questions = [admin] {
        ado::Recordset rs;
        rs.open(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Questions'"), *admin);
        return rs.field(1).toLongLong();
    };
    const qint64 a = questions();
    const qint64 own = questions() - a; // one question adds itself
    editRows(state, server, questions, own);
}

} // namespace

BENCHMARK(BM_EditSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditSqliteOdbc)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditPostgres)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditMariadb)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
