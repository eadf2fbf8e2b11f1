// Writing the SQL text of a query of 30 tables joined in a chain, with 200 grid rows that
// carry aliases, criteria, grouping and sorting, in each dialect; and reading that text back into
// the model, at that size and at two, four and eight times it, to show the time grows with the text.
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"

#include <benchmark/benchmark.h>

namespace {

void buildModel(dvDelvane &d, int tables, int rows)
{
    std::vector<dvEntity *> entities;
    for (int t = 0; t < tables; ++t) {
        dvEntity *e = d.AddTable(QStringLiteral("Table%1").arg(t));
        e->Items()->Add(Variant("*"), Variant("*"));
        e->Items()->Add(Variant("ID"), Variant("ID"));
        e->Items()->Add(Variant("ParentID"), Variant("ParentID"));
        for (int c = 0; c < 10; ++c)
            e->Items()->Add(Variant(QStringLiteral("Column %1").arg(c)), Variant(QStringLiteral("Column %1").arg(c)));
        entities.push_back(e);
    }
    for (int t = 1; t < tables; ++t) {
        dvRelationship *r = entities[static_cast<std::size_t>(t)]->Relationships()->Add(entities[static_cast<std::size_t>(t - 1)]);
        r->setItemData(Variant(t % 3));
        r->setSourceItemIndex(Variant("ParentID"));
        r->setTargetItemIndex(Variant("ID"));
    }
    QueryGrid *g = d.Grid();
    g->ClearRows();
    for (int i = 0; i < rows; ++i) {
        const int r = g->AddRow();
        g->setValue(r, Variant("column"), Variant(QStringLiteral("Column %1").arg(i % 10)));
        g->setValue(r, Variant("table"), Variant(QStringLiteral("Table%1").arg(i % tables)));
        g->setValue(r, Variant("output"), Variant(true));
        g->setValue(r, Variant("alias"), Variant(QStringLiteral("Alias%1").arg(i)));
        if (i % 7 == 0)
            g->setValue(r, Variant("criteria"), Variant(QStringLiteral("> %1").arg(i)));
        if (i % 11 == 0)
            g->setValue(r, Variant("or1"), Variant(QStringLiteral("= 'x%1'").arg(i)));
        if (i % 13 == 0) {
            g->setValue(r, Variant("sort_type"), Variant("Descending"));
            g->setValue(r, Variant("sort_order"), Variant(i / 13 + 1));
        }
        if (i % 5 == 0) {
            g->setValue(r, Variant("group_by"), Variant("Sum"));
            g->setTagVariant(r, Variant("group_by"), Variant("SUM"));
        } else {
            g->setValue(r, Variant("group_by"), Variant("Group By"));
            g->setTagVariant(r, Variant("group_by"), Variant("GROUP BY"));
        }
    }
}

void WriteSql(benchmark::State &state)
{
    dvDelvane d;
    buildModel(d, 30, 200);
    d.Sql()->SQLSyntax = static_cast<int>(state.range(0));
    SqlWriter writer(&d);
    qsizetype size = 0;
    for (auto _ : state) {
        const QString sql = writer.BuildSQLStatement();
        size = sql.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(size);
}
BENCHMARK(WriteSql)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Reads the statement of a model scale times the standard size (30 tables, 200 output columns)
// into a designer whose tables get their columns when added, as a connected designer's do.
void ParseSql(benchmark::State &state)
{
    const int scale = static_cast<int>(state.range(0));
    QString sql;
    {
        dvDelvane source;
        buildModel(source, 30 * scale, 200 * scale);
        source.Sql()->SQLSyntax = SQLSyntaxMSSQL;
        sql = SqlWriter(&source).BuildSQLStatement();
    }
    dvDelvane d;
    QObject::connect(d.Entities(), &dvEntities::EntityAdd, &d, [&d](QString &key) {
        dvEntity *e = d.Entities()->Item(Variant(key));
        e->Items()->Add(Variant("*"), Variant("*"));
        e->Items()->Add(Variant("ID"), Variant("ID"));
        e->Items()->Add(Variant("ParentID"), Variant("ParentID"));
        for (int c = 0; c < 10; ++c)
            e->Items()->Add(Variant(QStringLiteral("Column %1").arg(c)), Variant(QStringLiteral("Column %1").arg(c)));
    });
    for (auto _ : state) {
        dvCriteriaParser parser(&d);
        parser.ParseSelectStatement(sql);
    }
    state.counters["chars"] = static_cast<double>(sql.size());
    state.counters["rows"] = static_cast<double>(d.Grid()->RowCount());
    state.SetComplexityN(sql.size());
}
BENCHMARK(ParseSql)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
