// The statements the ASP.NET list pages send, generated from SQLite, PostgreSQL and MariaDB: the
// C# list page of a saved query of every shape (UNION, LIMIT, a sub-query, a window function),
// run with Mono with and without a search, sends a statement that returns exactly the query's rows
// the search keeps; the C# and VB.NET list pages of a table without a key and of a view order by
// every listed column, so that their rows, read in two parts with a row changed in between, come
// each exactly once.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/SavedQueryShapes.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"
#include "tests/support/QStringPrinter.h"

namespace {

struct ListSites : ExtractedFixture
{
    QMap<QString, QString> csharp, vbnet; // the files of each group's site, by name
    std::shared_ptr<QTemporaryDir> built;  // the C# list pages compiled with the list harness
    QString buildFailure;
};

// The keyless table and its view, each row alike but for its text; "%1" stands for the owner.
QStringList keylessStatements()
{
    QStringList rows;
    for (int i = 1; i <= 25; ++i)
        rows << QStringLiteral("(1, 'row %1', 0)").arg(i);
    return {"CREATE TABLE %1memo_nokey (n INTEGER, body TEXT, extra INTEGER)",
            QStringLiteral("INSERT INTO %1memo_nokey VALUES ") + rows.join(QStringLiteral(", ")),
            "CREATE VIEW %1memo_view AS SELECT n, body FROM %1memo_nokey"};
}

const QStringList keylessPages = {QStringLiteral("memo_nokey_List"), QStringLiteral("memo_view_List")};

// A keyless view on PostgreSQL led by an interval and an enum, types whose order their text does
// not follow: the list orders by the interval's length, then the enum's declared order.
QStringList orderedTypeStatements(FixtureDatabase database)
{
    if (database != FixtureDatabase::Postgres)
        return {};
    return {"CREATE TYPE %1mood AS ENUM ('low', 'mid', 'high')",
            "CREATE TABLE %1spans (span INTERVAL, mood %1mood, label VARCHAR(10))",
            "INSERT INTO %1spans VALUES ('1 day 05:02:00', 'low', 'a'), ('19:33:00', 'high', 'b'),"
            " ('2 days', 'mid', 'c'), ('2 days', 'low', 'd')",
            "CREATE VIEW %1spans_view AS SELECT span, mood, label FROM %1spans"};
}

const QString orderedTypesPage = QStringLiteral("spans_view_List");
// A saved query over the same rows, without an order of its own: its list orders them alike.
const char *const orderedTypesQuery = "Spans Query";
const QString orderedTypesQueryPage = QStringLiteral("SpansQuery_List");
// The labels of the view's rows in the order the list gives them.
const QStringList orderedTypesLabels = {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("c")};

} // namespace

class DotNetListStatements : public ExtractedFixtureTest<ListSites>
{
protected:
    void make(ListSites &made) override
    {
        extractFixture(made, GetParam(),
                       shapes::statements(GetParam()) + keylessStatements() + orderedTypeStatements(GetParam()));
        if (made.connectionString.isEmpty() || !made.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        shapes::saveAll(data, made.owner, GetParam());
        if (GetParam() == FixtureDatabase::Postgres) {
            data.SetTableQuery(QStringLiteral("Main"), QString::fromUtf8(orderedTypesQuery),
                               QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=SELECT span, mood, label FROM ")
                                   + made.owner + QStringLiteral("spans\r\nEnd SQLData\r\n"));
            data.SetSelectedTable(QStringLiteral("Main"), QString::fromUtf8(orderedTypesQuery), true);
        }
        data.SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("Sample Shop"));
        data.SetDefaultDescription();
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        gGenOverwriteAsk = QStringLiteral("0");
        made.csharp = generateDotNetSite(made.folder.path(), made.folder.filePath(QStringLiteral("C#")), dotnet::Group::CSharp,
                                         QStringLiteral("DataSets"), QStringLiteral("Sql"), QString());
        made.vbnet = generateDotNetSite(made.folder.path(), made.folder.filePath(QStringLiteral("VB")), dotnet::Group::VBNet,
                                        QStringLiteral("DataSets"), QStringLiteral("Sql"), QString());
        gGenOverwriteAsk = previousOverwriteAsk;
        made.built = buildListPages(made);
    }

    // Every list page of the C# site compiled once with the list harness, reaching the fixture
    // database over ODBC; the folder is null when they do not compile (the failure is kept).
    std::shared_ptr<QTemporaryDir> buildListPages(ListSites &made) const
    {
        QMap<QString, QString> sources;
        QStringList pages = keylessPages;
        for (const shapes::Shape &shape : shapes::all)
            pages << shape.pageName() + QStringLiteral("_List");
        if (GetParam() == FixtureDatabase::Postgres)
            pages << orderedTypesPage << orderedTypesQueryPage;
        for (const QString &page : pages) {
            const QString markup = made.csharp.value(page + QStringLiteral(".aspx"));
            if (markup.isEmpty()) {
                made.buildFailure = QStringLiteral("no ") + page + QStringLiteral(" in ") + QStringList(made.csharp.keys()).join(' ');
                return nullptr;
            }
            sources.insert(page + QStringLiteral(".aspx"), markup);
            sources.insert(page + QStringLiteral(".aspx.cs"), dotnet::odbcClient(made.csharp.value(page + QStringLiteral(".aspx.cs"))));
        }
        const QString odbc = GetParam() == FixtureDatabase::Sqlite
                                 ? QStringLiteral("Driver={SQLite3};Database=") + made.folder.filePath(QStringLiteral("fixture.db"))
                                 : made.connectionString;
        auto folder = std::make_shared<QTemporaryDir>();
        const dotnet::ProcessResult built = dotnet::buildHarness(
            folder->path(), dotnet::Harness::List,
            {sources, dotnet::odbcClient(made.csharp.value(QStringLiteral("KavoSharedFunctions.cs"))), odbc});
        if (built.exitCode != 0) {
            made.buildFailure = built.output.left(6000);
            return nullptr;
        }
        return folder;
    }

    // The statement the C# list page sends with the search given (a query string and text-box
    // edits), as the harness printed it: it may span lines, and ends where the harness prints the grid.
    QString sentStatement(const QString &page, const QString &queryString, const QStringList &edits) const
    {
        const dotnet::ProcessResult ran =
            dotnet::runTool(QStringLiteral("mono"),
                            QStringList{"ListHarness.exe", page + QStringLiteral(".aspx"), page, queryString} + edits,
                            fixture->built->path());
        EXPECT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
        const qsizetype start = ran.output.lastIndexOf(QLatin1String("SQL|"));
        const qsizetype end = ran.output.indexOf(QLatin1String("\nGRID|"), start);
        EXPECT_TRUE(start >= 0 && end > start) << ran.output.right(3000).toStdString();
        return start < 0 || end < 0 ? QString() : ran.output.mid(start + 4, end - start - 4).trimmed();
    }

    // The statement, read in two parts (its first ten rows, then the rest) with the first row's
    // other column changed in between: the texts of its rows, sorted.
    QStringList readAcrossAChange(const QString &sql) const
    {
        const QStringList first = shapes::clientRows(GetParam(), *fixture, sql).mid(0, 10);
        {
            ado::Connection db;
            db.open(fixture->connectionString);
            db.execute(QStringLiteral("UPDATE %1memo_nokey SET extra = extra + 1 WHERE body = 'row 1'").arg(fixture->owner));
        }
        QStringList out;
        for (const QString &row : first + shapes::clientRows(GetParam(), *fixture, sql).mid(10))
            out << row.section(QLatin1Char('|'), 1, 1);
        out.sort();
        return out;
    }

    static QStringList everyRow()
    {
        QStringList out;
        for (int i = 1; i <= 25; ++i)
            out << QStringLiteral("row %1").arg(i);
        out.sort();
        return out;
    }
};

TEST_P(DotNetListStatements, CSharpSavedQueryListsSendTheQuerysRowsThatMeetTheSearch)
{
    ASSERT_TRUE(fixture->built) << fixture->buildFailure.toStdString();
    for (const shapes::Shape &shape : shapes::all) {
        SCOPED_TRACE(shape.name);
        const QStringList rows = shapes::clientRows(GetParam(), *fixture, shape.text(fixture->owner, GetParam()));
        ASSERT_FALSE(rows.isEmpty());
        for (const shapes::Search &search : shapes::searchesOf(shape)) {
            SCOPED_TRACE(search.label);
            const bool keyword = !search.text.isEmpty() && search.field.isEmpty();
            const QStringList edits = search.field.isEmpty() ? QStringList()
                                                             : QStringList{QStringLiteral("txt") + search.field + QLatin1Char('=') + search.text};
            const QString sql = sentStatement(shape.pageName() + QStringLiteral("_List"),
                                              keyword ? QStringLiteral("txtKeywordSearch=") + search.text : QString(), edits);
            const QStringList expected = shapes::keptRows(rows, search);
            // The page shows the query's own columns; a hidden column that carries its order
            // comes after them.
            const qsizetype columns = rows.first().count(QLatin1Char('|')) + 1;
            QStringList sent;
            for (const QString &row : shapes::clientRows(GetParam(), *fixture, sql))
                sent << row.section(QLatin1Char('|'), 0, int(columns) - 1);
            if (shape.ordered && search.text.isEmpty()) {
                EXPECT_EQ(sent, expected) << sql.toStdString();
            }
            sent.sort();
            QStringList sorted = expected;
            sorted.sort();
            EXPECT_EQ(sent, sorted) << sql.toStdString();
        }
    }
}

TEST_P(DotNetListStatements, CSharpKeylessListsListEveryRowOnceAcrossAChange)
{
    ASSERT_TRUE(fixture->built) << fixture->buildFailure.toStdString();
    for (const QString &page : keylessPages) {
        SCOPED_TRACE(page.toStdString());
        const QString sql = sentStatement(page, QString(), {});
        EXPECT_EQ(readAcrossAChange(sql), everyRow()) << sql.toStdString();
    }
}

// The VB.NET pages pass the structural check; their statement, put together from the code's own
// texts, lists every row once across a change as the C# one does.
TEST_P(DotNetListStatements, VBNetKeylessListsListEveryRowOnceAcrossAChange)
{
    static const QRegularExpression select(QStringLiteral(R"x(Dim strSQL as string = "((?:[^"]|"")*)")x"));
    static const QRegularExpression tieBreak(QStringLiteral(R"x(Dim strTieBreak As String = "((?:[^"]|"")*)")x"));
    for (const QString &page : keylessPages) {
        SCOPED_TRACE(page.toStdString());
        const QString code = fixture->vbnet.value(page + QStringLiteral(".aspx.vb"));
        ASSERT_FALSE(code.isEmpty()) << QStringList(fixture->vbnet.keys()).join(' ').toStdString();
        EXPECT_EQ(vbcheck::blockFault(code), QString());
        EXPECT_EQ(vbcheck::undeclaredNames(code), QStringList());
        const QRegularExpressionMatch selected = select.match(code), tied = tieBreak.match(code);
        ASSERT_TRUE(selected.hasMatch() && tied.hasMatch()) << code.toStdString();
        EXPECT_TRUE(code.contains(QLatin1String(R"(If strTieBreak <> "" Then strSQL += " ORDER BY " + strTieBreak.Substring(2))")));
        QString sql = selected.captured(1) + QStringLiteral(" ORDER BY ") + tied.captured(1).mid(2);
        sql.replace(QLatin1String("\"\""), QLatin1String("\""));
        EXPECT_EQ(readAcrossAChange(sql), everyRow()) << sql.toStdString();
    }
}

// The keyless lists of C# and VB.NET, of a view and of a saved query, order an interval and an enum
// by the database's own order of their types, not by their text ("19:33:00" before "1 day 05:02:00";
// "low" before "mid").
TEST_P(DotNetListStatements, KeylessListsOrderATypeWithAnOrderByIt)
{
    if (GetParam() != FixtureDatabase::Postgres)
        GTEST_SKIP() << "the fixture's interval and enum are PostgreSQL's";
    ASSERT_TRUE(fixture->built) << fixture->buildFailure.toStdString();
    const auto labels = [this](const QString &sql) {
        QStringList out;
        for (const QString &row : shapes::clientRows(GetParam(), *fixture, sql))
            out << row.section(QLatin1Char('|'), 2, 2);
        return out;
    };
    static const QRegularExpression select(QStringLiteral(R"x(Dim strSQL as string = "((?:[^"]|"")*)")x"));
    static const QRegularExpression tieBreak(QStringLiteral(R"x(Dim strTieBreak As String = "((?:[^"]|"")*)")x"));
    for (const QString &page : {orderedTypesPage, orderedTypesQueryPage}) {
        SCOPED_TRACE(page.toStdString());
        const QString csharp = sentStatement(page, QString(), {});
        EXPECT_EQ(labels(csharp), orderedTypesLabels) << csharp.toStdString();

        const QString code = fixture->vbnet.value(page + QStringLiteral(".aspx.vb"));
        const QRegularExpressionMatch selected = select.match(code), tied = tieBreak.match(code);
        ASSERT_TRUE(selected.hasMatch() && tied.hasMatch()) << code.toStdString();
        QString vbnet = selected.captured(1) + QStringLiteral(" ORDER BY ") + tied.captured(1).mid(2);
        vbnet.replace(QLatin1String("\"\""), QLatin1String("\""));
        EXPECT_EQ(labels(vbnet), orderedTypesLabels) << vbnet.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetListStatements,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
