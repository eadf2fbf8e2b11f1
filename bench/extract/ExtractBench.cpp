// Extracts generated databases into a fresh repository: tables of 20 columns each, with a key,
// a secondary index and a foreign key to the table before it.
//   ExtractGeneratedDatabase: a SQLite file of 100 to 2,000 tables.
//   ExtractPostgresDatabase:  500, 2,000 and 5,000 tables, and 500 tables with 1,000 routines
//                             (functions, set-returning functions, overloads and procedures), on
//                             the PostgreSQL server that KAVO_PG_ODBC names (as scripts/test.sh
//                             starts it); skipped without it. Each size gets a database of its own, named after the one
//                             KAVO_PG_ODBC names, made on the first run and kept. The third
//                             argument is the road to it: 0 the driver named as registered, 1 a
//                             data source of the program's own odbc.ini, 2 the driver named by its
//                             library file. Where KAVO_PG_LOG names the server's log (as
//                             scripts/test-servers.sh sets it), the case also reports the
//                             connections made and the statements the server received for the
//                             extraction (connections, statements), counted in that log.
// Each case reports its time and the process's peak memory so far (peak_MB); run one case per
// process (--benchmark_filter) to read a case's own peak.
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/extract/Extractor.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/ConnectionString.h"
#include "tests/support/OdbcDataSources.h"
#include "tests/support/PostgresServerLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

// The statement that makes table t of the generated schema.
QString createTableStatement(int t, int columns, const QString &keyType)
{
    QString sql = QStringLiteral("CREATE TABLE t%1 (id %2 PRIMARY KEY").arg(t).arg(keyType);
    for (int k = 2; k <= columns; ++k)
        sql += k == 2 && t > 1 ? QStringLiteral(", parent_id INTEGER REFERENCES t%1(id)").arg(t - 1)
                               : QStringLiteral(", c%1 VARCHAR(%2)").arg(k).arg(10 + k);
    return sql + QLatin1Char(')');
}

// The tables are made a hundred per transaction: a server holds a lock per new table until the
// commit, and PostgreSQL's default lock table has no room for thousands.
void fillDatabase(ado::Connection &c, int tables, int columns, const QString &keyType)
{
    for (int first = 1; first <= tables; first += 100) {
        c.beginTrans();
        for (int t = first; t <= tables && t < first + 100; ++t) {
            c.execute(createTableStatement(t, columns, keyType));
            c.execute(QStringLiteral("CREATE INDEX ix_t%1 ON t%1 (c3, c4)").arg(t));
        }
        c.commitTrans();
    }
}

QString makeSqliteDatabase(const QString &path, int tables, int columns)
{
    ado::createSqliteDatabase(path);
    ado::Connection c;
    c.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
    fillDatabase(c, tables, columns, QStringLiteral("INTEGER"));
    c.close();
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

// The statement that makes routine r of the generated schema: in turn a function of two
// parameters, a set-returning function whose OUT parameters are its result columns, one of two
// overloads of a name, and a procedure.
QString createRoutineStatement(int r)
{
    switch (r % 4) {
    case 0:
        return QStringLiteral("CREATE FUNCTION r%1(p_id int, p_code varchar) RETURNS int LANGUAGE sql AS 'SELECT p_id'")
            .arg(r);
    case 1:
        return QStringLiteral("CREATE FUNCTION r%1(p_parent int, OUT id int, OUT c3 varchar) RETURNS SETOF record"
                              " LANGUAGE sql AS 'SELECT id, c3 FROM t1 WHERE id > p_parent'")
            .arg(r);
    case 2:
        return QStringLiteral("CREATE FUNCTION o%1(p_value %2) RETURNS SETOF int LANGUAGE sql AS 'SELECT 1'")
            .arg(r - r % 8)
            .arg(r % 8 == 2 ? QStringLiteral("int") : QStringLiteral("text"));
    default:
        return QStringLiteral("CREATE PROCEDURE r%1(p_id int, INOUT p_total numeric) LANGUAGE sql AS 'SELECT p_total'").arg(r);
    }
}

// The number of rows `sql` counts on the connection.
qint64 countOf(ado::Connection &c, const QString &sql)
{
    ado::Recordset count;
    count.open(sql, c, ado::adOpenStatic);
    const qint64 n = count.field(0).toLong();
    count.close();
    return n;
}

// The connection string of a database of the given number of tables and routines on the
// PostgreSQL server, made when missing or incomplete.
QString postgresDatabase(int tables, int columns, int routines)
{
    const QString server = qEnvironmentVariable("KAVO_PG_ODBC");
    const QRegularExpression databaseKey(QStringLiteral("Database=([^;]*)"), QRegularExpression::CaseInsensitiveOption);
    const QString owner = databaseKey.match(server).captured(1);
    QString name = QStringLiteral("%1_extract_%2").arg(owner.isEmpty() ? QStringLiteral("kavo") : owner).arg(tables);
    if (routines > 0)
        name += QStringLiteral("_r%1").arg(routines);
    QString connectionString = server;
    connectionString.replace(databaseKey, QStringLiteral("Database=") + name);
    ado::Connection admin;
    admin.open(server);
    ado::Recordset found;
    found.open(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '") + name + QLatin1Char('\''), admin,
               ado::adOpenStatic);
    const bool exists = !found.eof();
    found.close();
    if (exists) {
        ado::Connection db;
        db.open(connectionString);
        const bool complete =
            countOf(db, QStringLiteral("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
                                       " WHERE n.nspname = 'public' AND c.relkind = 'r'"))
                == tables
            && countOf(db, QStringLiteral("SELECT count(*) FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                                          " WHERE n.nspname = 'public'"))
                   == routines;
        db.close();
        if (complete) {
            admin.close();
            return connectionString;
        }
        admin.execute(QStringLiteral("DROP DATABASE ") + name);
    }
    admin.execute(QStringLiteral("CREATE DATABASE ") + name);
    admin.close();
    ado::Connection db;
    db.open(connectionString);
    fillDatabase(db, tables, columns, QStringLiteral("SERIAL"));
    for (int first = 0; first < routines; first += 100) {
        db.beginTrans();
        for (int r = first; r < routines && r < first + 100; ++r)
            db.execute(createRoutineStatement(r));
        db.commitTrans();
    }
    db.close();
    return connectionString;
}

// The road to the database that the connection string names through its driver as registered:
// 0 that string, 1 a data source of the program's own odbc.ini naming the same (a short name: the
// driver manager takes 32 characters at most), 2 the string with the driver named by its library
// file (empty when the file is not found).
QString roadTo(const QString &named, int road)
{
    const ado::ConnectionString parts(named);
    if (road == 1) {
        OwnDataSource source{QStringLiteral("kb_") + parts.value(QStringLiteral("Database")),
                             {{QStringLiteral("Driver"), parts.value(QStringLiteral("Driver"))},
                              {QStringLiteral("Servername"), parts.value(QStringLiteral("Server"))},
                              {QStringLiteral("Port"), parts.value(QStringLiteral("Port"))},
                              {QStringLiteral("Database"), parts.value(QStringLiteral("Database"))},
                              {QStringLiteral("Username"), parts.value(QStringLiteral("Uid"))}}};
        addOwnDataSource(source);
        return QStringLiteral("DSN=") + source.name + QStringLiteral(";Pwd=") + parts.value(QStringLiteral("Pwd")) + QLatin1Char(';');
    }
    if (road == 2) {
        const QString file = odbcDriverFile(parts.value(QStringLiteral("Driver")));
        if (file.isEmpty())
            return QString();
        ado::ConnectionString byFile(named);
        byFile.set(QStringLiteral("Driver"), file);
        return byFile.toString();
    }
    return named;
}

// The largest the process has been so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One extraction of the database into a new repository per iteration; the statements the server
// received for them, when it counts them.
void extractInto(benchmark::State &state, const QTemporaryDir &dir, const QString &database,
                 PostgresServerLog *log = nullptr)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString repository = dir.filePath(QStringLiteral("KavoTool%1.dat").arg(state.iterations()));
        RepositorySchema::createRepository(repository);
        gInternalConnectionString = RepositorySchema::connectionString(repository);
        UIDataLayer data;
        data.setConnectionString(gInternalConnectionString);
        data.SetNewProject(QStringLiteral("Big"));
        data.SetCurrentProject(QStringLiteral("Big"));
        data.SetConnection(QStringLiteral("Db"), database, QStringLiteral("OLEDB"));
        if (log)
            log->start();
        state.ResumeTiming();

        Extractor extractor;
        if (!extractor.ExtractSchema(repository, QStringLiteral("Big"), QString()))
            state.SkipWithError("the extraction failed");

        state.PauseTiming();
        if (log) {
            const PostgresServerLog::Counts counts = log->counts();
            state.counters["connections"] = counts.connections;
            state.counters["statements"] = counts.statements;
        }
        RepositorySession::closeAll();
        state.ResumeTiming();
    }
}

void ExtractGeneratedDatabase(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir dir;
    const QString database = makeSqliteDatabase(dir.filePath(QStringLiteral("big.db")), tables, 20);
    extractInto(state, dir, database);
    state.counters["tables"] = tables;
    state.counters["peak_MB"] = peakMegabytes();
}

void ExtractPostgresDatabase(benchmark::State &state)
{
    const int tables = int(state.range(0));
    const int routines = int(state.range(1));
    QTemporaryDir dir;
    const QString database = postgresDatabase(tables, 20, routines);
    const QString name = QRegularExpression(QStringLiteral("Database=([^;]*)"), QRegularExpression::CaseInsensitiveOption)
                             .match(database)
                             .captured(1);
    const QString road = roadTo(database, int(state.range(2)));
    if (road.isEmpty()) {
        state.SkipWithError("the driver's library file is not found");
        return;
    }
    PostgresServerLog log(qEnvironmentVariable("KAVO_PG_ODBC"), name);
    extractInto(state, dir, road, log.available() ? &log : nullptr);
    state.counters["tables"] = tables;
    state.counters["routines"] = routines;
    state.counters["peak_MB"] = peakMegabytes();
}

} // namespace

BENCHMARK(ExtractGeneratedDatabase)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (!qEnvironmentVariableIsEmpty("KAVO_PG_ODBC"))
        benchmark::RegisterBenchmark("ExtractPostgresDatabase", ExtractPostgresDatabase)
            ->ArgsProduct({{500, 2000, 5000}, {0}, {0, 1, 2}})
            ->ArgsProduct({{500}, {1000}, {0, 1, 2}})
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
