// Loads and renders the Table elements of every selected object of a project of N tables with
// 20 columns each (a two-column primary key, one foreign key, a column attribute per column),
// with the built-in table and column scripts running for every table and column, as the
// generation run does. The time must grow linearly with the number of tables.
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/schema/Tables.h"
#include "generator/schema/frmScriptor.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Must stay at 3 or more, since the foreign key of each table names Column 03. It also feeds the
// "columns" counter, so the two cannot drift apart.
constexpr int kColumnsPerTable = 20;

// Works on whatever repository gInternalConnectionString names at the time, so fillRepository sets
// that global before its first call.
void run(const QString &sql)
{
    RepositorySession::execute(gInternalConnectionString, sql);
}

// A fresh repository holding one project with the given number of selected tables.
void fillRepository(const QString &path, int tables)
{
    RepositorySchema::createRepository(path);
    gInternalConnectionString = RepositorySchema::connectionString(path);
    gUIDataLayer = std::make_unique<UIDataLayer>();
    gUIDataLayer->setConnectionString(gInternalConnectionString);
    gUIDataLayer->setProjectName(QStringLiteral("Shop"));
    // One transaction spans all the inserts, 46 for each table (4 for the table and its keys, 40
    // for the columns and their attributes, 2 for the index columns), so 500 tables make 23,000
    // within a single commit.
    RepositoryTransaction transaction(gInternalConnectionString);
    run(QStringLiteral("INSERT INTO tblProject (ProjectName) VALUES ('Shop')"));
    run(QStringLiteral("INSERT INTO tblConnection (ProjectName, Connection, ConnectionString, ConnectionType) "
                       "VALUES ('Shop', 'Main', 'Provider=SQLOLEDB.1;Data Source=srv', 'SQL Server')"));
    for (int t = 0; t < tables; ++t) {
        // Zero-padded to four digits: t = 7 gives "dbo.Table 0007", and t = 0 gives the "dbo.Table
        // 0000" that the foreign keys below spell out literally.
        const QString table = QStringLiteral("dbo.Table %1").arg(t, 4, 10, QLatin1Char('0'));
        const QString values = QStringLiteral("'Shop', 'Main', '%1'").arg(table);
        run(QStringLiteral("INSERT INTO tblTable (ProjectName, Connection, TableName, TableType, RootObject, Selected) "
                           "VALUES (%1, 'TABLE', 1, 1)").arg(values));
        run(QStringLiteral("INSERT INTO tblIndex (ProjectName, Connection, TableName, IndexName, PrimaryKey) "
                           "VALUES (%1, 'PK', 1)").arg(values));
        // Every table refers to the first one, which therefore refers to itself, so the target
        // exists for any count above zero.
        run(QStringLiteral("INSERT INTO tblKey (ProjectName, Connection, TableName, KeyName, RelatedTable, Type) "
                           "VALUES (%1, 'FK', 'dbo.Table 0000', 'Foreign')").arg(values));
        run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, Connection, TableName, KeyName, Sequence, "
                           "ColumnName, RelatedTable, RelatedColumn) VALUES (%1, 'FK', 1, 'Column 03', "
                           "'dbo.Table 0000', 'Column 01')").arg(values));
        for (int c = 1; c <= kColumnsPerTable; ++c) {
            const QString column = QStringLiteral("Column %1").arg(c, 2, 10, QLatin1Char('0'));
            // Chained arg calls fill the lowest marker left, so their order must follow the
            // numbering. For c = 3 the row gets AllowNull 1 and PrimaryKeyField 0.
            run(QStringLiteral("INSERT INTO tblColumn (ProjectName, Connection, TableName, Sequence, ColumnName, "
                               "Type, NativeType, AllowNull, DefinedSize, NumericScale, Precision, PrimaryKeyField) "
                               "VALUES (%1, %2, '%3', 'varchar', 'varchar', %4, 50, 0, 0, %5)")
                    .arg(values)
                    .arg(c)
                    .arg(column)
                    .arg(c % 2)
                    .arg(c <= 2 ? 1 : 0));
            // %2 is used twice, as the column's name and inside its description; the ampersand
            // there is a character that XML text must escape.
            run(QStringLiteral("INSERT INTO tblColumnAttributeValue (ProjectName, Connection, TableName, ColumnName, "
                               "AttributeName, Value) VALUES (%1, '%2', 'Description', 'The %2 & more')")
                    .arg(values, column));
            // The same two columns that carry PrimaryKeyField 1 above make up the PK index, so
            // both conditions must change together.
            if (c <= 2)
                run(QStringLiteral("INSERT INTO tblIndexColumn (ProjectName, Connection, TableName, IndexName, "
                                   "Sequence, ColumnName) VALUES (%1, 'PK', %2, '%3')")
                        .arg(values)
                        .arg(c)
                        .arg(column));
        }
    }
    transaction.commit();
}

// Filling the repository happens before the timed loop; setting up the script host, loading the
// tables and rendering them are all inside it.
void BM_RenderTablesBlock(benchmark::State &state)
{
    QTemporaryDir dir;
    fillRepository(dir.filePath(QStringLiteral("KavoTool.dat")), int(state.range(0)));
    qsizetype size = 0;
    for (auto _ : state) {
        frmScriptor &host = frmScriptor::instance();
        host.ClearScriptFiles();
        host.ResetFromFile();
        Tables tables;
        tables.Load(QStringLiteral("Shop"));
        // The block as the generation run makes it: UTF-8, each table handed on as soon as it is
        // rendered, its room kept for the next one.
        QByteArray block("<Tables>\r\n");
        // Starts again in each iteration, so the MB counter reports one rendering and not a sum.
        size = 0;
        for (const auto &table : tables) {
            table->appendXML(block, QStringLiteral("Shop"));
            block += "\r\n";
            // Counted before the buffer is emptied. The first table's share includes the 10 bytes
            // of the opening tag line, which with no tables would be counted after the loop
            // instead.
            size += block.size();
            benchmark::DoNotOptimize(block.data());
            block.resize(0);
        }
        block += "</Tables>\r\n";
        size += block.size();
        frmScriptor::unload();
        benchmark::DoNotOptimize(block);
    }
    state.SetComplexityN(state.range(0));
    state.counters["columns"] = double(state.range(0) * kColumnsPerTable);
    state.counters["MB"] = double(size) / 1e6;
    // Sessions are closed while the temporary folder still exists, as dir removes it only when the
    // function returns.
    RepositorySession::closeAll();
    gUIDataLayer.reset();
}
// A single iteration per size; the linear fit is made across the three sizes, with the table count
// as N.
BENCHMARK(BM_RenderTablesBlock)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
