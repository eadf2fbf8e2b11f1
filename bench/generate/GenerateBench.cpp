// Whole generation runs: a project of N tables with 15 columns each (a two-column primary key,
// a foreign key to the first table, text, number, date and yes/no columns) generated through
// the twelve classic ASP templates (4 files per table and 8 for the site) or the twenty-two
// ASP.NET C# templates (10 files per table and 12 for the site), written to a temporary folder.
// The time must grow linearly with the number of tables (the ASP group up to 800), and the C#
// group's run of 200 tables must stay within twice the ASP group's. The CPU time per table must
// stay flat up to 5,000 tables in both groups (the ASP group up to 50,000), and the memory
// bounded by one table's work and the output rather than the project: the tables load in
// batches, the project document's text goes to a temporary file as it is rendered, its parsed
// tree keeps of the objects only what the global templates read, the planned files wait in a
// temporary file, and each table's files are made from that table alone. The counters
// show files per second, CPU milliseconds per table (the run's threads together), the peak
// memory of the process (the largest so far: run one size per process to read a size's own peak,
// e.g. --benchmark_filter=BM_GenerateAspSite/2000/) and the most the run's temporary files took
// in the temporary folder at once (sampled from a process of its own). KAVO_BENCH_FOLDER, where
// set, holds the repository and the output instead of the temporary folder, so that the
// temporary folder can be made small.
#include "generator/builtin/LoadBuiltInTemplates.h"
#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kColumnsPerTable = 15;
const char *const kColumnTypes[] = {"varchar", "int", "datetime", "bit", "decimal", "nvarchar", "money"};

void run(const QString &sql)
{
    RepositorySession::execute(gInternalConnectionString, sql);
}

// A fresh repository holding the built-in templates and one project "Shop" with the given
// number of selected tables and every template of one group selected (by the prefix of their
// file names), deploying to folder.
void fillRepository(const QString &path, int tables, const QString &folder, const QString &templatePrefix)
{
    RepositorySchema::createRepository(path);
    gInternalConnectionString = RepositorySchema::connectionString(path);
    gUIDataLayer = std::make_unique<UIDataLayer>();
    gUIDataLayer->setConnectionString(gInternalConnectionString);
    gUIDataLayer->setProjectName(QStringLiteral("Shop"));
    LoadBuiltInTemplates();

    RepositoryTransaction transaction(gInternalConnectionString);
    run(QStringLiteral("INSERT INTO tblProject (ProjectName, SelectedDeploymentDir, DeploymentDir1) VALUES ('Shop', 1, '%1')")
            .arg(folder));
    run(QStringLiteral("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Shop', 'FilePrefix', 0, 'kv')"));
    // The database itself is not made: the name its extraction recorded tells what it is.
    run(QStringLiteral("INSERT INTO tblConnection (ProjectName, Connection, ConnectionString, ConnectionType, DBMSName) "
                       "VALUES ('Shop', 'Main', 'Provider=SQLite;Data Source=shop.db', 'SQLITE', 'SQLite')"));
    run(QStringLiteral("INSERT INTO tblPropertyValue (ProjectName, Name, ArrayIndex, Value) VALUES ('Shop', 'Namespace', 0, 'Shop')"));
    run(QStringLiteral("INSERT INTO tblSelectedTemplate (ProjectName, TemplateFileName) SELECT 'Shop', TemplateFileName "
                       "FROM tblTemplate WHERE substr(TemplateFileName, 1, %1) = '%2'")
            .arg(templatePrefix.size())
            .arg(templatePrefix));
    for (int t = 0; t < tables; ++t) {
        const QString table = QStringLiteral("Table%1").arg(t, 4, 10, QLatin1Char('0'));
        const QString values = QStringLiteral("'Shop', 'Main', '%1'").arg(table);
        run(QStringLiteral("INSERT INTO tblTable (ProjectName, Connection, TableName, TableType, RootObject, Selected) "
                           "VALUES (%1, 'TABLE', 1, 1)").arg(values));
        run(QStringLiteral("INSERT INTO tblSelectedTable (ProjectName, Connection, TableName) VALUES (%1)").arg(values));
        run(QStringLiteral("INSERT INTO tblIndex (ProjectName, Connection, TableName, IndexName, PrimaryKey) "
                           "VALUES (%1, 'PK', 1)").arg(values));
        run(QStringLiteral("INSERT INTO tblKey (ProjectName, Connection, TableName, KeyName, RelatedTable, Type) "
                           "VALUES (%1, 'FK', 'Table0000', 'Foreign')").arg(values));
        run(QStringLiteral("INSERT INTO tblKeyColumn (ProjectName, Connection, TableName, KeyName, Sequence, "
                           "ColumnName, RelatedTable, RelatedColumn) VALUES (%1, 'FK', 1, 'Column03', "
                           "'Table0000', 'Column01')").arg(values));
        for (int c = 1; c <= kColumnsPerTable; ++c) {
            const QString column = QStringLiteral("Column%1").arg(c, 2, 10, QLatin1Char('0'));
            const QString type = c <= 3 ? QStringLiteral("int") : QString::fromLatin1(kColumnTypes[c % 7]);
            run(QStringLiteral("INSERT INTO tblColumn (ProjectName, Connection, TableName, Sequence, ColumnName, "
                               "Type, NativeType, AllowNull, DefinedSize, NumericScale, Precision, PrimaryKeyField) "
                               "VALUES (%1, %2, '%3', '%4', '%4', %5, 50, 2, 10, %6)")
                    .arg(values)
                    .arg(c)
                    .arg(column, type)
                    .arg(c > 3 && c % 2 ? 1 : 0)
                    .arg(c <= 2 ? 1 : 0));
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

// User and system time of all the process's threads (the document is parsed on a worker).
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The files in folder, counted one by one: a list of them would add its own memory, growing
// with the tables, to the peak the run is measured by.
qsizetype countFiles(const QString &folder)
{
    qsizetype count = 0;
    for (QDirIterator it(folder, QDir::Files); it.hasNext(); it.next())
        ++count;
    return count;
}

double peakMemoryMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The switch that makes the program the sampler below rather than the benchmark.
constexpr char kSamplerSwitch[] = "--sample-temporary-files-of";

// The sampler's own loop: every 50 ms it adds up the room the files of process `pid` without a
// name (the run names none) take on the file system `device`, until its standard input ends;
// then it writes the most it saw, in bytes, to its standard output.
int sampleTemporaryFiles(const char *pid, const char *device)
{
    const QByteArray fds = QByteArray("/proc/") + pid + "/fd";
    const auto folderDevice = dev_t(std::strtoull(device, nullptr, 10));
    qint64 peak = 0;
    for (;;) {
        qint64 bytes = 0;
        if (DIR *dir = ::opendir(fds.constData())) {
            while (const dirent *entry = ::readdir(dir)) {
                struct stat file {};
                if (::fstatat(::dirfd(dir), entry->d_name, &file, 0) == 0 && S_ISREG(file.st_mode)
                    && file.st_dev == folderDevice && file.st_nlink == 0)
                    bytes += qint64(file.st_blocks) * 512;
            }
            ::closedir(dir);
        }
        peak = std::max(peak, bytes);
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, 50) != 0)
            break;
    }
    std::printf("%lld\n", static_cast<long long>(peak));
    return 0;
}

// Samples the room the process's temporary files take in the temporary folder and keeps the
// most. The sampling runs in a process of its own (this program, started with kSamplerSwitch),
// so that it adds no thread, stack or memory to the run whose peak memory is measured.
class TemporaryFolderPeak
{
public:
    TemporaryFolderPeak()
    {
        struct stat folder {};
        if (::stat(QFile::encodeName(QDir::tempPath()).constData(), &folder) != 0)
            return;
        int toSampler[2];
        int fromSampler[2];
        if (::pipe2(toSampler, O_CLOEXEC) != 0)
            return;
        if (::pipe2(fromSampler, O_CLOEXEC) != 0) {
            ::close(toSampler[0]);
            ::close(toSampler[1]);
            return;
        }
        const QByteArray pid = QByteArray::number(qint64(::getpid()));
        const QByteArray device = QByteArray::number(quint64(folder.st_dev));
        char program[] = "bench_generate";
        char *const argv[] = {program, const_cast<char *>(kSamplerSwitch), const_cast<char *>(pid.constData()),
                              const_cast<char *>(device.constData()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toSampler[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromSampler[1], STDOUT_FILENO);
        if (posix_spawn(&m_sampler, "/proc/self/exe", &actions, nullptr, argv, environ) == 0) {
            m_toSampler = toSampler[1];
            m_fromSampler = fromSampler[0];
        } else {
            m_sampler = 0;
            ::close(toSampler[1]);
            ::close(fromSampler[0]);
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(toSampler[0]);
        ::close(fromSampler[1]);
    }
    ~TemporaryFolderPeak() { stopAndTakeMB(); }
    TemporaryFolderPeak(const TemporaryFolderPeak &) = delete;
    TemporaryFolderPeak &operator=(const TemporaryFolderPeak &) = delete;
    double stopAndTakeMB()
    {
        if (m_sampler <= 0)
            return m_peakMB;
        // The sampler stops when its input ends, and answers.
        ::close(m_toSampler);
        QByteArray answer;
        char buffer[64];
        for (ssize_t read; (read = ::read(m_fromSampler, buffer, sizeof buffer)) != 0;) {
            if (read > 0)
                answer.append(buffer, read);
            else if (errno != EINTR)
                break;
        }
        ::close(m_fromSampler);
        while (::waitpid(m_sampler, nullptr, 0) < 0 && errno == EINTR) {
        }
        m_sampler = 0;
        m_peakMB = answer.trimmed().toDouble() / 1e6;
        return m_peakMB;
    }

private:
    pid_t m_sampler = 0;
    int m_toSampler = -1;
    int m_fromSampler = -1;
    double m_peakMB = 0;
};

void generateSite(benchmark::State &state, const QString &templatePrefix)
{
    const int tables = int(state.range(0));
    const QString work = qEnvironmentVariable("KAVO_BENCH_FOLDER", QDir::tempPath());
    QTemporaryDir dir(work + QStringLiteral("/generate-XXXXXX"));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    fillRepository(dir.filePath(QStringLiteral("KavoTool.dat")), tables, out, templatePrefix);
    gGenOverwriteAsk = QStringLiteral("0");
    gGenRecycle = QStringLiteral("0");
    qsizetype files = 0;
    const double cpuBefore = processCpuSeconds();
    TemporaryFolderPeak temporaryPeak;
    for (auto _ : state) {
        Generator generator;
        generator.Generate(dir.path(), out, QStringLiteral("Shop"));
        state.PauseTiming();
        files = countFiles(out);
        state.ResumeTiming();
    }
    // The repository is filled before the timing starts; the count of the output is left in
    // (it is small beside a run).
    state.counters["cpu_ms_per_table"] = (processCpuSeconds() - cpuBefore) * 1e3 / tables / double(state.iterations());
    state.SetComplexityN(tables);
    state.counters["files"] = double(files);
    state.counters["files_per_s"] = benchmark::Counter(double(files), benchmark::Counter::kIsRate);
    state.counters["peak_MB"] = peakMemoryMB();
    state.counters["tmpdir_peak_MB"] = temporaryPeak.stopAndTakeMB();
    RepositorySession::closeAll();
    gUIDataLayer.reset();
}

void BM_GenerateAspSite(benchmark::State &state)
{
    generateSite(state, QStringLiteral("Asp_"));
}
BENCHMARK(BM_GenerateAspSite)->Arg(50)->Arg(100)->Arg(200)->Arg(800)->Arg(2000)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Complexity(benchmark::oN)->UseRealTime();

void BM_GenerateCSharpSite(benchmark::State &state)
{
    generateSite(state, QStringLiteral("C#_"));
}
BENCHMARK(BM_GenerateCSharpSite)->Arg(50)->Arg(100)->Arg(200)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Complexity(benchmark::oN)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], kSamplerSwitch) == 0)
        return sampleTemporaryFiles(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
