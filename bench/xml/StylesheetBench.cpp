// A global template over a project document: every column of every table, five values read per
// column (three of the column, one of its table through "..", one project property from the root)
// and one test per column. The time must grow linearly with the number of tables.
#include "platform/xml/Stylesheet.h"

#include <benchmark/benchmark.h>

namespace {

// Used by both the document builder and the columns counter, so the two agree: 1,000 tables report
// 20,000 columns.
constexpr int kColumnsPerTable = 20;

// Values depend on the column index alone, so every table has the same columns: Size runs from 10
// to 29 and AllowNull is True for odd indexes. Only the table count changes the amount of work.
QString projectDocument(int tables)
{
    QString text = "<Project><Property><FilePrefix>frm</FilePrefix><ProjectName>Shop</ProjectName></Property>"
                   "<Body><Tables>";
    for (int t = 0; t < tables; ++t) {
        text += QStringLiteral("<Table><TableName>Table%1</TableName><TableType>TABLE</TableType>").arg(t);
        for (int c = 0; c < kColumnsPerTable; ++c)
            text += QStringLiteral("<Column><ColumnName>Column%1</ColumnName><ColumnType>adVarChar</ColumnType>"
                                   "<Size>%2</Size><AllowNull>%3</AllowNull>"
                                   "<Asp_Edit_kvt--a--DisplayLevel>Edit</Asp_Edit_kvt--a--DisplayLevel></Column>")
                        .arg(c)
                        .arg(10 + c)
                        .arg(c % 2 ? "True" : "False");
        text += "</Table>";
    }
    return text + "</Tables></Body></Project>";
}

// The test needs AllowNull True and Size of at least 12. Column1 fails with Size 11 and Column3
// passes with 13, so 9 of each table's 20 columns take the when branch and 11 the otherwise
// branch. The FilePrefix path starts at the root for every column, so a search of the whole
// document each time would show up as faster than linear growth.
const char *const kStylesheet =
    "<?xml version=\"1.0\"?>\r\n<xsl:stylesheet xmlns:xsl=\"http://www.w3.org/TR/WD-xsl\" result-ns=\"\">\r\n"
    "<xsl:template match=\"/\">{$TempTag00001}<xsl:for-each select=\"//Body/Tables/Table\">{$TempTag00002}"
    "<xsl:for-each select=\"Column\">{$TempTag00003}"
    "<xsl:value-of select=\"//Property/FilePrefix\" />{$TempTag00004}"
    "<xsl:value-of select=\"../TableName\" />{$TempTag00005}"
    "<xsl:value-of select=\"ColumnName\" />{$TempTag00006}"
    "<xsl:value-of select=\"ColumnType\" />{$TempTag00007}"
    "<xsl:value-of select=\"Asp_Edit_kvt--a--DisplayLevel\" />{$TempTag00008}"
    "<xsl:choose><xsl:when test=\".[AllowNull[.='True'] and Size[.&gt;=12]]\" >{$TempTag00009}</xsl:when>"
    "<xsl:otherwise>{$TempTag00010}</xsl:otherwise></xsl:choose>"
    "</xsl:for-each>{$TempTag00011}</xsl:for-each>{$TempTag00012}</xsl:template>\r\n</xsl:stylesheet>";

// Parsing and compiling are done once before the loop; only transform is timed.
void BM_TransformProjectDocument(benchmark::State &state)
{
    xml::Document source;
    source.loadXml(projectDocument(int(state.range(0))));
    xml::Document stylesheetDocument;
    stylesheetDocument.loadXml(QString::fromLatin1(kStylesheet));
    const xml::Stylesheet stylesheet(stylesheetDocument);
    for (auto _ : state)
        benchmark::DoNotOptimize(stylesheet.transform(source));
    // N is the number of tables. With a fixed 20 columns in each, linear in tables is also linear
    // in columns.
    state.SetComplexityN(state.range(0));
    state.counters["columns"] = double(state.range(0) * kColumnsPerTable);
}
// Each size doubles the one before, so linear growth about doubles the time. The fit is reported
// with its error; it does not fail the run.
BENCHMARK(BM_TransformProjectDocument)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Parsing the document text and compiling the stylesheet, which the engine does once per file.
void BM_LoadProjectDocument(benchmark::State &state)
{
    const QString text = projectDocument(int(state.range(0)));
    // The document is created and destroyed inside the loop, so both count along with the parsing.
    for (auto _ : state) {
        xml::Document source;
        benchmark::DoNotOptimize(source.loadXml(text));
    }
}
BENCHMARK(BM_LoadProjectDocument)->Arg(500)->Unit(benchmark::kMillisecond);

// Each pass parses the stylesheet text again before compiling it, so the result covers both steps.
void BM_CompileStylesheet(benchmark::State &state)
{
    for (auto _ : state) {
        xml::Document doc;
        doc.loadXml(QString::fromLatin1(kStylesheet));
        benchmark::DoNotOptimize(xml::Stylesheet(doc));
    }
}
BENCHMARK(BM_CompileStylesheet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
