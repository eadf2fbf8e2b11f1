// Templates applied over project documents, through the whole path the generation run takes:
// the stylesheet applied, then every output pass. The time must grow linearly with the number
// of documents (a table template) and with the number of tables (a global template).
#include "generator/engine/XSLProcess.h"

#include <benchmark/benchmark.h>

namespace {

// Fixed for every size, so the work grows only with the number of tables. tableElement writes 21
// Column elements per table: these 20 and the key's copy.
constexpr int columnsPerTable = 20;

// The remainders of c spread the columns over the branches of the templates. Column 0 is
// adInteger, not nullable and Hidden. Of 20 columns, 0, 5, 10 and 15 are Hidden, so the
// DisplayLevel test leaves 16; with AllowNull = 'True' added it leaves 8. Size also depends on the
// table: column 8 has 18 in table 0 and 20 in table 2, which moves it from the Else branch to the
// one for Size >= 20.
QString columnElement(int table, int c)
{
    // Each arg() fills the lowest-numbered marker left, wherever it occurs, so one c serves both
    // names and the calls must stay in the order %1 to %5.
    return QStringLiteral("<Column><ColumnName>Column%1</ColumnName><CompressedColumnName>Column%1</CompressedColumnName>"
                          "<ColumnType>%2</ColumnType><Size>%3</Size><AllowNull>%4</AllowNull>"
                          "<Asp_Edit_kvt--a--DisplayLevel>%5</Asp_Edit_kvt--a--DisplayLevel></Column>\r\n")
        .arg(c)
        .arg(c % 3 ? QStringLiteral("adVarChar") : QStringLiteral("adInteger"))
        .arg(10 + c + table % 7)
        .arg(c % 2 ? QStringLiteral("True") : QStringLiteral("False"))
        .arg(c % 5 ? QStringLiteral("Edit") : QStringLiteral("Hidden"));
}

QString tableElement(int table)
{
    QString text = QStringLiteral("<Table>\r\n<TableName>Table%1</TableName>\r\n<SafeTableName>Table%1</SafeTableName>\r\n"
                                  "<TableType>TABLE</TableType>\r\n<Asp_Edit_kvt--a--Title>Edit%1</Asp_Edit_kvt--a--Title>\r\n")
                       .arg(table);
    for (int c = 0; c < columnsPerTable; ++c)
        text += columnElement(table, c);
    // The key is column 0 generated again by the same call, so its copy under PrimaryKey matches
    // the one in the column list.
    return text + QStringLiteral("<PrimaryKey>") + columnElement(table, 0) + QStringLiteral("</PrimaryKey>\r\n</Table>\r\n");
}

// Joined to the documents with + only: passed through arg(), its %26 would count as a place
// marker.
const QString properties = QStringLiteral("<Property>\r\n<FilePrefix>frm</FilePrefix>\r\n<Namespace>Shop%26Co</Namespace>\r\n</Property>\r\n");

// The one table sits directly under Body, while globalDocument wraps its tables in a Tables
// element.
QString tableDocument(int table)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\r\n<Body>\r\n") + properties + tableElement(table) + QStringLiteral("</Body>\r\n");
}

QString globalDocument(int tables)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\r\n<Body>\r\n") + properties + QStringLiteral("<Tables>\r\n");
    for (int t = 0; t < tables; ++t)
        text += tableElement(t);
    return text + QStringLiteral("</Tables>\r\n</Body>\r\n");
}

// An edit page: column loops with conditions, remove tags, choices and blank lines.
const QString tableTemplate = QStringLiteral(
    "<%@ Page Language=\"C#\" %>\r\n"
    "<!-- {$PropertyTag(\"Namespace\")} {$TableTag(\"TableName\")} -->\r\n"
    "\r\n"
    "SELECT {$ForEachColumn}[{$ColumnTag(\"ColumnName\")}], {$RemoveLast(\", \")}{$Next} FROM [{$TableTag(\"TableName\")}]\r\n"
    "WHERE {$ForEachPKColumn}{$ColumnTag(\"ColumnName\")} = @{$ColumnTag(\"ColumnName\")} AND {$RemoveLast(\" AND \")}{$Next}\r\n"
    "\r\n"
    "{$ForEachColumn[Template.DisplayLevel != 'Hidden']}\r\n"
    "  <tr><td>{$ColumnTag(\"ColumnName\")}</td>\r\n"
    "{$If[ColumnType = 'adInteger']}\r\n"
    "    <td><input type=\"number\" name=\"{$ColumnTag(\"CompressedColumnName\")}\" /></td>\r\n"
    "{$ElseIf[Size >= 20]}\r\n"
    "    <td><textarea name=\"{$ColumnTag(\"CompressedColumnName\")}\"></textarea></td>\r\n"
    "{$Else}\r\n"
    "    <td><input type=\"text\" maxlength=\"{$ColumnTag(\"Size\")}\" /></td>\r\n"
    "{$EndIf}\r\n"
    "  </tr>\r\n"
    "{$Next}\r\n"
    "</table> `{$TableTag(\"Template.Title\")}`\r\n");

// A data-access class per table with nested loops and remove tags.
const QString globalTemplate = QStringLiteral(
    "namespace {$PropertyTag(\"Namespace\")}\r\n{\r\n"
    "{$ForEachTable}\r\n"
    "  public class {$PropertyTag(\"FilePrefix\")}{$TableTag(\"SafeTableName\")} // {$TableTag(\"Template.Title\")}\r\n  {\r\n"
    "    // ({$ForEachColumn}{$ColumnTag(\"ColumnName\")}, {$RemoveLast(\", \")}{$Next})\r\n"
    "{$ForEachColumn[AllowNull = 'True' and Template.DisplayLevel != 'Hidden']}\r\n"
    "    public {$If[ColumnType = 'adInteger']}int{$Else}string{$EndIf} {$ColumnTag(\"ColumnName\")};\r\n"
    "{$Next}\r\n"
    "  }\r\n"
    "\r\n"
    "{$Next}\r\n}\r\n");

// Both types of template get the same file name and name, so the callers differ only in type and
// text.
void compile(XSLProcess &process, const QString &type, const QString &templateText)
{
    process.setTemplateFileName(QStringLiteral("Asp_Edit.kvt"));
    process.setTemplateType(type);
    process.setTemplateName(QStringLiteral("Benchmark"));
    process.compileTemplateText(templateText);
}

// One table template compiled once and applied to each table's document.
void BM_TableTemplateOverTableDocuments(benchmark::State &state)
{
    QStringList documents;
    // Built before the timed loop, so that putting the documents together is not measured.
    for (int t = 0; t < state.range(0); ++t)
        documents.append(tableDocument(t));
    XSLProcess process;
    compile(process, QStringLiteral("TABLE"), tableTemplate);
    qint64 bytes = 0;
    for (auto _ : state) {
        // One iteration covers the whole list, so its time belongs to the document count given to
        // SetComplexityN.
        for (const QString &document : documents) {
            process.setXMLSourceText(document);
            bytes += process.ApplyXSLStyleSheet().size();
        }
    }
    state.SetComplexityN(state.range(0));
    // The sum runs over all iterations; dividing by their number gives the output of one pass,
    // however often the loop ran.
    state.counters["outputMB"] = double(bytes) / double(state.iterations()) / 1e6;
}
// The sizes double, so linear growth shows as a doubled time at each step.
BENCHMARK(BM_TableTemplateOverTableDocuments)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One global template compiled and applied to the whole project document.
void BM_GlobalTemplateOverProjectDocument(benchmark::State &state)
{
    const QString document = globalDocument(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        // A new process on each pass keeps nothing from the pass before, and its construction,
        // compiling and source text all count in the time.
        XSLProcess process;
        compile(process, QStringLiteral("GLOBAL"), globalTemplate);
        process.setXMLSourceText(document);
        bytes += process.ApplyXSLStyleSheet().size();
    }
    state.SetComplexityN(state.range(0));
    state.counters["outputMB"] = double(bytes) / double(state.iterations()) / 1e6;
}
BENCHMARK(BM_GlobalTemplateOverProjectDocument)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// The same without parsing the document (the XML layer's share): compiling, the transform and
// the output passes.
void BM_GlobalTemplateOverParsedDocument(benchmark::State &state)
{
    XSLProcess process;
    // Set once, outside the timing. The loop compiles again on the same process and relies on it
    // still holding this source.
    process.setXMLSourceText(globalDocument(int(state.range(0))));
    qint64 bytes = 0;
    for (auto _ : state) {
        compile(process, QStringLiteral("GLOBAL"), globalTemplate);
        bytes += process.ApplyXSLStyleSheet().size();
    }
    state.SetComplexityN(state.range(0));
    state.counters["outputMB"] = double(bytes) / double(state.iterations()) / 1e6;
}
// The same sizes as BM_GlobalTemplateOverProjectDocument, so the two can be compared table count
// by table count.
BENCHMARK(BM_GlobalTemplateOverParsedDocument)->Arg(125)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
