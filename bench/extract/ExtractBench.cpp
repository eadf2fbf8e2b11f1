// Extracts a generated SQLite database of 500 tables with 20 columns each, a secondary index
// per table and a foreign key from each table to the one before it, into a fresh repository.
// The whole run must stay well under 30 seconds.
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/extract/Extractor.h"
#include "platform/ado/Connection.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString makeDatabase(const QString &path, int tables, int columns)
{
    ado::Connection c;
    c.open(QStringLiteral("Provider=SQLite;Data Source=") + path);
    c.beginTrans();
    for (int t = 1; t <= tables; ++t) {
        QString sql = QStringLiteral("CREATE TABLE t%1 (id INTEGER PRIMARY KEY").arg(t);
        for (int k = 2; k <= columns; ++k)
            sql += k == 2 && t > 1 ? QStringLiteral(", parent_id INTEGER REFERENCES t%1(id)").arg(t - 1)
                                   : QStringLiteral(", c%1 VARCHAR(%2)").arg(k).arg(10 + k);
        c.execute(sql + QLatin1Char(')'));
        c.execute(QStringLiteral("CREATE INDEX ix_t%1 ON t%1 (c3, c4)").arg(t));
    }
    c.commitTrans();
    c.close();
    return QStringLiteral("Provider=SQLite;Data Source=") + path;
}

void ExtractGeneratedDatabase(benchmark::State &state)
{
    const int tables = int(state.range(0));
    QTemporaryDir dir;
    const QString database = makeDatabase(dir.filePath(QStringLiteral("big.db")), tables, 20);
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
        state.ResumeTiming();

        Extractor extractor;
        if (!extractor.ExtractSchema(repository, QStringLiteral("Big"), QString()))
            state.SkipWithError("the extraction failed");

        state.PauseTiming();
        RepositorySession::closeAll();
        state.ResumeTiming();
    }
    state.counters["tables"] = tables;
}

} // namespace

BENCHMARK(ExtractGeneratedDatabase)->Arg(100)->Arg(250)->Arg(500)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
