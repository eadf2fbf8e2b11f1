// The C# list and stored-procedure pages show a time as the database's own client shows it, and
// the list page's search takes a time for a time column, read by the same rule: on SQLite the
// text as stored ('7:05', 'noon'), on PostgreSQL a time of day and 24:00:00, on MariaDB a duration
// (negative, beyond a day, with fractions). A text that is no time is refused in words naming the
// field. On MariaDB the list writes a time's fraction with its column's declared digits, as the
// mariadb client does. The pages are compiled with Mono and run by the page harnesses; the
// database's client reads every value. The VB.NET twin is checked for structure (no VB.NET compiler here).
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/SavedQueryShapes.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"
#include "tests/support/QStringPrinter.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A table of spans in each database's own forms of a time, and a routine returning them.
QStringList spanStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        // SQLite keeps the text written, trailing zeros of a fraction too, and any text another
        // client wrote.
        return {"CREATE TABLE spans (span_id INT PRIMARY KEY, span TIME, fine TIME)",
                "INSERT INTO spans VALUES (1, '7:05', '07:05:00.250'), (2, '07:05', NULL),"
                " (3, '2024-03-01 07:05:00', '7:05:00.5'), (4, 'noon', '23:59:59.999')"};
    case FixtureDatabase::Postgres:
        return {"CREATE SCHEMA shop", "CREATE TABLE shop.spans (span_id INTEGER PRIMARY KEY, span TIME, fine TIME(3))",
                "INSERT INTO shop.spans VALUES (1, '24:00:00', '00:00:00.001'), (2, '07:05:00', '10:02:14.002'),"
                " (3, '23:59:59', '23:59:59.999'), (4, '00:00:00.5', '00:00:00.5')",
                "CREATE FUNCTION shop.span_times() RETURNS TABLE (span_id integer, span time, fine time(3))"
                " AS 'SELECT span_id, span, fine FROM shop.spans ORDER BY span_id' LANGUAGE sql"};
    case FixtureDatabase::Mariadb:
        // MariaDB's TIME is a duration: negative, beyond a day, to its very ends; its client
        // writes the fraction with the column's digits, none for a TIME (TIME(0)).
        return {"CREATE TABLE spans (span_id INT PRIMARY KEY, span TIME, fine TIME(6), milli TIME(3))",
                "INSERT INTO spans VALUES (1, '-12:30:00', '-00:00:00.000001', '10:02:14.5'),"
                " (2, '100:00:00', '100:00:00.5', '-00:00:00.001'), (3, '838:59:59', '-12:30:00.5', '100:00:00'),"
                " (4, '-838:59:59', NULL, NULL), (5, '07:05:00', '00:00:00', '00:00:00')",
                "CREATE PROCEDURE span_times() SELECT span_id, span, fine, milli FROM spans ORDER BY span_id"};
    }
    return {};
}

struct TimeSite : ExtractedFixture
{
    QMap<QString, QString> csharp, vbnet; // the files of each group's site, by name
    std::shared_ptr<QTemporaryDir> list;  // the list page compiled with the list harness
    QString buildFailure;
};

const QString spansList = QStringLiteral("kv_spans_List");

// The time columns of each database's spans table.
QStringList timeColumns(FixtureDatabase database)
{
    if (database == FixtureDatabase::Mariadb)
        return {QStringLiteral("span"), QStringLiteral("fine"), QStringLiteral("milli")};
    return {QStringLiteral("span"), QStringLiteral("fine")};
}

// A MariaDB time as the client writes it, as the stored-procedure page writes it: the client
// writes a TIME(6)'s fraction with all six digits ("100:00:00.500000"), the procedure page, which
// is not told the result's digits, without its trailing zeros ("100:00:00.5"); the value is the
// same.
QString withoutTrailingZeros(QString time)
{
    static const QRegularExpression fraction(QStringLiteral(R"(^(-?\d\d+:\d\d:\d\d)\.(\d*?)0*$)"));
    const QRegularExpressionMatch m = fraction.match(time);
    if (m.hasMatch())
        time = m.captured(2).isEmpty() ? m.captured(1) : m.captured(1) + QLatin1Char('.') + m.captured(2);
    return time;
}

} // namespace

class DotNetTimeLists : public ExtractedFixtureTest<TimeSite>
{
protected:
    void make(TimeSite &site) override
    {
        extractFixture(site, GetParam(), spanStatements(GetParam()));
        if (site.connectionString.isEmpty() || !site.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        data.SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("SampleShop"));
        data.SetDefaultDescription();
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        site.csharp = generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("C#")), dotnet::Group::CSharp,
                                         QStringLiteral("DataSets"), QStringLiteral("Sql"), QStringLiteral("kv_"));
        site.vbnet = generateDotNetSite(site.folder.path(), site.folder.filePath(QStringLiteral("VB")), dotnet::Group::VBNet,
                                        QStringLiteral("DataSets"), QStringLiteral("Sql"), QStringLiteral("kv_"));
        gGenOverwriteAsk = previousOverwriteAsk;

        dotnet::HarnessSite harness{{}, dotnet::odbcClient(site.csharp.value(QStringLiteral("KavoSharedFunctions.cs"))), odbc(site)};
        harness.pages.insert(spansList + QStringLiteral(".aspx"), site.csharp.value(spansList + QStringLiteral(".aspx")));
        harness.pages.insert(spansList + QStringLiteral(".aspx.cs"), dotnet::odbcClient(site.csharp.value(spansList + QStringLiteral(".aspx.cs"))));
        auto folder = std::make_shared<QTemporaryDir>();
        const dotnet::ProcessResult built = dotnet::buildHarness(folder->path(), dotnet::Harness::List, harness);
        if (built.exitCode == 0)
            site.list = folder;
        else
            site.buildFailure = built.output.left(6000);
    }

    // The site's connection as the pages reach it over ODBC.
    QString odbc(const TimeSite &site) const
    {
        return GetParam() == FixtureDatabase::Sqlite
                   ? QStringLiteral("Driver={SQLite3};Database=") + site.folder.filePath(QStringLiteral("fixture.db"))
                   : site.connectionString;
    }

    struct Listed
    {
        QMap<QString, QStringList> rows; // the times of each row the grid lists, by key
        QString refusal;                 // the search's words of refusal, or empty
        QString output;
    };

    // The list page run with the search typed into one time box (none for an empty box name).
    Listed search(const QString &box, const QString &typed) const
    {
        QStringList edits;
        if (!box.isEmpty())
            edits << QStringLiteral("txt") + box + QLatin1Char('=') + typed;
        const dotnet::ProcessResult ran = dotnet::runTool(
            QStringLiteral("mono"), QStringList{"ListHarness.exe", spansList + QStringLiteral(".aspx"), spansList, QString()} + edits,
            fixture->list->path());
        EXPECT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
        Listed out;
        out.output = ran.output;
        for (const QString &line : ran.output.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("GRID|"))) {
                const QStringList rows = dotnet::gridRows(line);
                const qsizetype times = timeColumns(GetParam()).size();
                for (qsizetype i = 1; i < rows.size(); ++i) {
                    // The last cells: the key and each time column.
                    const QStringList cells = rows[i].split(QLatin1Char('|'));
                    if (cells.size() > times)
                        out.rows.insert(cells[cells.size() - times - 1], cells.mid(cells.size() - times));
                }
            } else if (line.startsWith(QLatin1String("LABEL|lblSearchErrors|"))) {
                out.refusal = line.section(QLatin1Char('|'), 2);
            }
        }
        return out;
    }

    // The spans as the database's client writes them, by key ("" for none); with their fractions
    // cut of trailing zeros where asked.
    enum class Fractions { AsWritten, WithoutTrailingZeros };
    QMap<QString, QStringList> clientSpans(Fractions fractions) const
    {
        QMap<QString, QStringList> out;
        for (const QString &row :
             shapes::clientRows(GetParam(), *fixture,
                                QStringLiteral("SELECT span_id, %1 FROM %2spans ORDER BY span_id")
                                    .arg(timeColumns(GetParam()).join(QLatin1String(", ")), fixture->owner))) {
            QStringList cells = row.split(QLatin1Char('|'));
            for (QString &cell : cells) {
                if (cell == QLatin1String("<null>"))
                    cell.clear();
                else if (fractions == Fractions::WithoutTrailingZeros)
                    cell = withoutTrailingZeros(cell);
            }
            out.insert(cells.value(0), cells.mid(1));
        }
        return out;
    }
};

// The list shows every time as the client shows it (on MariaDB a TIME(6)'s "100:00:00.500000", a
// TIME(3)'s "10:02:14.500", a TIME's "07:05:00"), and typing what it shows into the column's box
// finds that row again.
TEST_P(DotNetTimeLists, CSharpListShowsEveryTimeAsTheClientDoesAndFindsIt)
{
    ASSERT_TRUE(fixture->list) << fixture->buildFailure.toStdString();
    const QMap<QString, QStringList> client = clientSpans(Fractions::AsWritten);
    ASSERT_EQ(client.size(), GetParam() == FixtureDatabase::Mariadb ? 5 : 4);
    const Listed all = search(QString(), QString());
    EXPECT_EQ(all.rows, client) << all.output.right(4000).toStdString();
    for (const char *wrong : {"1899", " AM", " PM", "1.00:00:00", "4.04:00:00"})
        EXPECT_FALSE(all.output.contains(QString::fromUtf8(wrong))) << wrong;
    int searched = 0;
    for (auto row = all.rows.begin(); row != all.rows.end(); ++row) {
        const QStringList columns = timeColumns(GetParam());
        for (qsizetype column = 0; column < columns.size(); ++column) {
            const QString time = row.value().value(column);
            if (time.isEmpty())
                continue;
            SCOPED_TRACE(time.toStdString());
            const Listed found = search(columns[column], time);
            EXPECT_TRUE(found.rows.contains(row.key())) << found.output.right(4000).toStdString();
            EXPECT_EQ(found.refusal, QString());
            ++searched;
        }
    }
    EXPECT_GE(searched, all.rows.size());
}

// The times each database shows, searched: a whole second finds every moment of that second as
// the client shows it (below zero too), a fraction that very time, a text as SQLite stores it; a
// text that is no time on that database is refused in words naming the field, and lists nothing.
TEST_P(DotNetTimeLists, CSharpSpanSearchFindsWhatTheDatabaseHolds)
{
    ASSERT_TRUE(fixture->list) << fixture->buildFailure.toStdString();
    struct Case
    {
        const char *box;
        const char *typed;
        QStringList keys;
    };
    QList<Case> cases;
    QStringList refused = {"noon", "1000:00:00", "839:00:00", "12:60"};
    switch (GetParam()) {
    case FixtureDatabase::Mariadb:
        cases = {{"span", "-12:30:00", {"1"}},          {"span", "100:00:00", {"2"}},       {"span", "838:59:59", {"3"}},
                 {"span", "-838:59:59", {"4"}},         {"span", "7:05", {"5"}},            {"span", "-00:00:00", {}},
                 {"fine", "-00:00:00.000001", {"1"}},   {"fine", "-00:00:00", {"1"}},       {"fine", "00:00:00", {"5"}},
                 {"fine", "100:00:00", {"2"}},          {"fine", "100:00:00.500000", {"2"}}, {"fine", "-12:30:00", {"3"}},
                 {"fine", "-12:30:00.5", {"3"}},        {"fine", "-12:30:01", {}},          {"milli", "10:02:14.5", {"1"}},
                 {"milli", "10:02:14", {"1"}},          {"milli", "-00:00:00.001", {"2"}},  {"milli", "100:00:00.000", {"3"}}};
        break;
    case FixtureDatabase::Postgres:
        cases = {{"span", "24:00:00", {"1"}},    {"span", "24:00", {"1"}},         {"span", "7:05", {"2"}},
                 {"span", "23:59:59", {"3"}},    {"span", "00:00:00", {"4"}},      {"fine", "00:00:00.001", {"1"}},
                 {"fine", "00:00:00", {"1", "4"}}, {"fine", "10:02:14.002", {"2"}}, {"fine", "23:59:59.999", {"3"}}};
        refused << "-12:30:00" << "100:00:00";
        break;
    case FixtureDatabase::Sqlite:
        cases = {{"span", "7:05", {"1", "2", "3"}}, {"span", "07:05:00", {"2", "3"}}, {"span", "noon", {"4"}},
                 {"span", "7:06", {}},              {"fine", "07:05:00.25", {"1"}},   {"fine", "07:05:00", {"1"}},
                 {"fine", "7:05:00.5", {"3"}},      {"fine", "23:59:59.999", {"4"}}};
        refused.clear(); // any text may be stored as it is
        break;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        const Listed found = search(QString::fromUtf8(c.box), QString::fromUtf8(c.typed));
        EXPECT_EQ(found.rows.keys(), c.keys) << found.output.right(4000).toStdString();
        EXPECT_EQ(found.refusal, QString());
    }
    for (const QString &typed : refused) {
        SCOPED_TRACE(typed.toStdString());
        const Listed found = search(QStringLiteral("span"), typed);
        EXPECT_TRUE(found.rows.isEmpty()) << found.output.right(4000).toStdString();
        EXPECT_TRUE(found.refusal.contains(QStringLiteral("span: This field must be a time (hh:mm:ss)")))
            << found.output.right(4000).toStdString();
    }
}

// The stored-procedure page runs its routine as the database runs one and lists the times it
// returns as the client shows them: a PostgreSQL time(3) with its milliseconds and 24:00:00;
// MariaDB durations below zero and beyond a day. The VB.NET page builds the same statement.
TEST_P(DotNetTimeLists, CSharpProcedurePageShowsTimesAsTheClientDoes)
{
    if (GetParam() == FixtureDatabase::Sqlite)
        GTEST_SKIP() << "SQLite has no stored routines";
    static const QRegularExpression pageClass(QStringLiteral(R"(public class (\w+) : System\.Web\.UI\.Page)"));
    const QString page = QStringLiteral("kv_span_times_ExecuteStoredProc.aspx");
    ASSERT_TRUE(fixture->csharp.contains(page)) << QStringList(fixture->csharp.keys()).join(' ').toStdString();
    const QString code = fixture->csharp.value(page + QStringLiteral(".cs"));
    dotnet::HarnessSite harness{{{page, fixture->csharp.value(page)}, {page + QStringLiteral(".cs"), code}},
                                dotnet::odbcClient(fixture->csharp.value(QStringLiteral("KavoSharedFunctions.cs"))),
                                fixture->connectionString};
    QTemporaryDir folder;
    const dotnet::ProcessResult built = dotnet::buildHarness(folder.path(), dotnet::Harness::Page, harness);
    ASSERT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();
    const dotnet::ProcessResult ran = dotnet::runTool(
        QStringLiteral("mono"), {"PageHarness.exe", "SELECT 1", page, pageClass.match(code).captured(1), ""}, folder.path());
    ASSERT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
    // PostgreSQL runs a function by selecting from it, MariaDB a procedure by CALL.
    EXPECT_TRUE(ran.output.split(QLatin1Char('\n')).contains(GetParam() == FixtureDatabase::Postgres
                                                                 ? QStringLiteral(R"(SQL|SELECT * FROM "shop"."span_times"())")
                                                                 : QStringLiteral("SQL|CALL `span_times`()")))
        << ran.output.toStdString();
    const QStringList grids = ran.output.split(QLatin1Char('\n')).filter(QStringLiteral("|HTML|<table"));
    ASSERT_EQ(grids.size(), 1) << ran.output.toStdString();

    QStringList expected = {QStringLiteral("span_id|") + timeColumns(GetParam()).join(QLatin1Char('|'))};
    const QMap<QString, QStringList> client =
        clientSpans(GetParam() == FixtureDatabase::Mariadb ? Fractions::WithoutTrailingZeros : Fractions::AsWritten);
    for (auto row = client.begin(); row != client.end(); ++row)
        expected << row.key() + QLatin1Char('|') + row.value().join(QLatin1Char('|'));
    EXPECT_EQ(dotnet::gridRows(grids.first()), expected) << grids.first().toStdString();

    const QString vbnet = fixture->vbnet.value(page + QStringLiteral(".vb"));
    EXPECT_EQ(vbcheck::blockFault(vbnet), QString());
    EXPECT_EQ(vbcheck::undeclaredNames(vbnet), QStringList());
    EXPECT_EQ(vbcheck::unencodedSqlPieces(vbnet, vbcheck::Language::VisualBasic), QStringList());
    EXPECT_TRUE(vbnet.contains(GetParam() == FixtureDatabase::Postgres
                                   ? QStringLiteral(R"(Dim strSQL as string = "SELECT * FROM ""shop"".""span_times""(")")
                                   : QStringLiteral(R"(Dim strSQL as string = "CALL `span_times`(")")))
        << vbnet.toStdString();
    EXPECT_TRUE(vbnet.contains(QLatin1String("KavoSharedFunctions.ShowCells(CType(sender, DataGrid), e.Item)")));
}

// The VB.NET list page and shared functions, which cannot be compiled here, pass the structural
// check, and search a time column through the same shared function as the C# page.
TEST_P(DotNetTimeLists, VBNetListSearchesATimeColumnByTheSharedRule)
{
    const QString list = fixture->vbnet.value(spansList + QStringLiteral(".aspx.vb"));
    const QString shared = fixture->vbnet.value(QStringLiteral("KavoSharedFunctions.vb"));
    ASSERT_FALSE(list.isEmpty() || shared.isEmpty()) << QStringList(fixture->vbnet.keys()).join(' ').toStdString();
    for (const QString &code : {list, shared}) {
        EXPECT_EQ(vbcheck::blockFault(code), QString());
        EXPECT_EQ(vbcheck::undeclaredNames(code), QStringList());
    }
    EXPECT_EQ(vbcheck::unencodedSqlPieces(list, vbcheck::Language::VisualBasic), QStringList());
    for (const char *column : {"span", "fine"}) {
        SCOPED_TRACE(column);
        EXPECT_TRUE(list.contains(QRegularExpression(
            QStringLiteral(R"(Dim strTimeCondition As String = KavoSharedFunctions\.SqlSearchedTime\("[^\r\n]*%1[^\r\n]*", txt%1\.Text, )")
                .arg(QString::fromUtf8(column)))))
            << list.toStdString();
        EXPECT_TRUE(list.contains(QStringLiteral("valRE%1.Enabled = False").arg(QString::fromUtf8(column))));
        EXPECT_TRUE(list.contains(QStringLiteral("KavoSharedFunctions.HtmlEncode(\"%1\") + \": This field must be a time (hh:mm:ss)<br>\"")
                                      .arg(QString::fromUtf8(column))));
    }
    EXPECT_TRUE(list.contains(QLatin1String("KavoSharedFunctions.ShowCells(grdResults, e.Item, dctTimeDigits)")));
    EXPECT_TRUE(list.contains(QLatin1String(R"(dctTimeDigits = KavoSharedFunctions.TimeDigits(KavoSharedFunctions.GetConnectionString()")));
    for (const char *function : {"Function ShownValue(", "Sub ShowCells(", "Function TimeRule(", "Function SqlSearchedTime(",
                                 "Function TimeText(", "Function DurationText(", "Function SqlTimeCondition(", "Function TimeDigits(",
                                 "Function SqlDurationCondition("})
        EXPECT_TRUE(shared.contains(QString::fromUtf8(function))) << function;
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetTimeLists,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
