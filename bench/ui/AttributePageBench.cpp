// Time to open a column attribute page of 2,000 rows (an object with 2,000 columns) in the main
// window: with a drop-down value cell and with a check-box one. The target is under one second.
#include "bench/ui/BenchRepository.h"
#include "generator/ui/frmNew.h"
#include "platform/ado/Connection.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// Fills a temporary repository through its own database connection, commits and closes it, then
// builds one window and times repeated displays of a single attribute's page in it. The benchmark
// argument picks the attribute: 0 takes the one with a value list, 1 the check-box one. Filling
// and window construction happen before the loop, so they stay out of the measured time.
static void OpenLargeAttributePage(benchmark::State &state)
{
    QTemporaryDir dir;
    openBenchRepository(dir, QStringLiteral("Wide"));
    ado::Connection db;
    db.open(gInternalConnectionString);
    db.beginTrans();
    db.execute(QStringLiteral("INSERT INTO tblTable (ProjectName, [Connection], TableName, TableType, RootObject, "
                              "Selected) VALUES ('Wide', 'Shop', 'Wide', 'TABLE', 0, 0)"));
    db.execute(QStringLiteral("INSERT INTO tblColumnAttribute (AttributeName, Description, [Check], List, [Required], "
                              "SystemAttribute) VALUES ('Widget', 'How a form shows it', False, "
                              "'Text|Number|Date|Memo|Hidden', False, False), ('Shown', NULL, True, NULL, False, "
                              "False)"));
    for (int c = 1; c <= 2000; ++c) {
        // Padding to four digits makes name order equal sequence order: 7 gives Column0007 and
        // 2000 gives Column2000.
        const QString column = QStringLiteral("Column%1").arg(c, 4, 10, QLatin1Char('0'));
        db.execute("INSERT INTO tblColumn (ProjectName, [Connection], TableName, ColumnName, Sequence, Type) VALUES "
                   "('Wide', 'Shop', 'Wide', '" + column + "', " + QString::number(c) + ", 'int')");
        // Even-numbered columns get a stored Widget value, so that page mixes 1,000 filled rows
        // with 1,000 that have none. Shown has no stored values.
        if (c % 2 == 0)
            db.execute("INSERT INTO tblColumnAttributeValue (ProjectName, [Connection], TableName, ColumnName, "
                       "AttributeName, Value) VALUES ('Wide', 'Shop', 'Wide', '" + column + "', 'Widget', 'Date')");
    }
    db.commitTrans();
    db.close();
    frmNew window;
    window.gstrProjectName = QStringLiteral("Wide");
    const QString attribute = state.range(0) == 0 ? QStringLiteral("Widget") : QStringLiteral("Shown");
    for (auto _ : state)
        window.PageDisplay_AttributesGlobal(QStringLiteral("Shop"), QStringLiteral("Wide"), attribute);
    if (window.spdAttr->maxRows() != 2000)
        state.SkipWithError("the page does not hold 2,000 rows");
    // The data layer is global and would outlive this function, so it goes before dir removes the
    // folder holding its database.
    gUIDataLayer.reset();
}
BENCHMARK(OpenLargeAttributePage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
