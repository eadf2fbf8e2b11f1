// The ASP.NET list pages of saved queries whose WHERE or HAVING holds OR, generated from databases
// extracted from SQLite, PostgreSQL and MariaDB: the C# page runs with Mono on the database and
// lists only the rows that meet both the saved query and the search (a field search and a keyword
// search); the VB.NET page passes the structural check and searches outside the query alike.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"

namespace {

struct SavedQuerySites : ExtractedFixture
{
    QMap<QString, QString> csharp, vbnet; // the files of each group's site, by name
};

} // namespace

class DotNetSavedQueries : public ExtractedFixtureTest<SavedQuerySites>
{
protected:
    void make(SavedQuerySites &made) override
    {
        const QString customers = GetParam() == FixtureDatabase::Postgres ? QStringLiteral("shop.customers") : QStringLiteral("customers");
        QStringList statements;
        if (GetParam() == FixtureDatabase::Postgres)
            statements << QStringLiteral("CREATE SCHEMA shop");
        statements << QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, name VARCHAR(20), city VARCHAR(20))").arg(customers)
                   << QStringLiteral("INSERT INTO %1 VALUES (1, 'Ann', 'Rome'), (2, 'Bob', 'Rome'), (3, 'Cy', 'Oslo'), (4, 'Di', 'Paris')")
                          .arg(customers);
        extractFixture(made, GetParam(), statements);
        if (made.connectionString.isEmpty() || !made.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        const std::pair<const char *, QString> queries[] = {
            {"City Counts", QStringLiteral("SELECT city, COUNT(*) AS n FROM %1 GROUP BY city HAVING COUNT(*) > 1 OR city = 'Oslo'").arg(customers)},
            {"North Or South", QStringLiteral("SELECT name, city FROM %1 WHERE city = 'Rome' OR city = 'Oslo'").arg(customers)},
            // Clause keywords inside literals and quoted names (PostgreSQL takes no alias in single
            // quotes; the grid binds a column by its name trimmed, so the alias has no outer blank).
            {"Literal Where", QStringLiteral("SELECT name, city FROM %1 WHERE city <> 'x GROUP BY y' AND name <> 'Di'").arg(customers)},
            {"Literal Group", QStringLiteral("SELECT city, COUNT(*) AS n FROM %1 GROUP BY city, COALESCE(city, ' HAVING ')"
                                             " HAVING COUNT(*) > 1 OR city = 'Oslo'")
                                  .arg(customers)},
            {"Literal Select", QStringLiteral("SELECT name AS %1, city FROM %2 WHERE city = 'Rome'")
                                   .arg(GetParam() == FixtureDatabase::Postgres ? QStringLiteral("\"who WHERE known\"")
                                                                                : QStringLiteral("'who WHERE known'"),
                                        customers)},
        };
        for (const auto &[name, statement] : queries) {
            data.SetTableQuery(QStringLiteral("Main"), QString::fromUtf8(name),
                               QStringLiteral("[Query]\r\nBegin SQLData\r\nSQLStatement=") + statement + QStringLiteral("\r\nEnd SQLData\r\n"));
            data.SetSelectedTable(QStringLiteral("Main"), QString::fromUtf8(name), true);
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
    }

    // The list page of the C# site compiled with the list harness into the folder, reaching the
    // fixture database over ODBC; false when it does not compile, which the call reports.
    bool buildListPage(const QTemporaryDir &folder, const QString &page) const
    {
        const QMap<QString, QString> &site = fixture->csharp;
        if (!site.contains(page + QStringLiteral(".cs"))) {
            ADD_FAILURE() << "no " << page.toStdString() << " in " << QStringList(site.keys()).join(' ').toStdString();
            return false;
        }
        QMap<QString, QString> pages;
        pages.insert(QStringLiteral("List.aspx"), site.value(page));
        pages.insert(QStringLiteral("List.aspx.cs"), dotnet::odbcClient(site.value(page + QStringLiteral(".cs"))));
        const QString odbc = GetParam() == FixtureDatabase::Sqlite
                                 ? QStringLiteral("Driver={SQLite3};Database=") + fixture->folder.filePath(QStringLiteral("fixture.db"))
                                 : fixture->connectionString;
        const dotnet::ProcessResult built = dotnet::buildHarness(
            folder.path(), dotnet::Harness::List, {pages, dotnet::odbcClient(site.value(QStringLiteral("KavoSharedFunctions.cs"))), odbc});
        EXPECT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();
        return built.exitCode == 0;
    }

    // The labels the grid lists (of those given), sorted: the saved queries set no order.
    static QStringList listed(const QString &output, const QStringList &labels)
    {
        const QString grid = output.section(QStringLiteral("GRID|"), 1);
        QStringList out;
        for (const QString &label : labels) {
            if (grid.contains(QStringLiteral(">") + label + QStringLiteral("</td>")))
                out << label;
        }
        out.sort();
        return out;
    }
};

// The C# list pages run on the database: the saved query's WHERE or HAVING with OR, narrowed by a
// field or keyword search, lists exactly the rows meeting both.
TEST_P(DotNetSavedQueries, CSharpListPagesListOnlyTheRowsMeetingQueryAndSearch)
{
    struct Search
    {
        const char *page;
        const char *queryString;
        QStringList edits;
        QStringList listed;
    };
    const QStringList labels = {"Rome", "Oslo", "Paris", "Ann", "Bob", "Cy", "Di"};
    const Search searches[] = {
        {"CityCounts_List.aspx", "", {}, {"Oslo", "Rome"}},
        {"CityCounts_List.aspx", "", {"txtcity=x"}, {}},
        {"CityCounts_List.aspx", "", {"txtcity=sl"}, {"Oslo"}},
        {"CityCounts_List.aspx", "txtKeywordSearch=Rom", {}, {"Rome"}},
        {"CityCounts_List.aspx", "txtKeywordSearch=x", {}, {}},
        {"NorthOrSouth_List.aspx", "", {}, {"Ann", "Bob", "Cy", "Oslo", "Rome"}},
        {"NorthOrSouth_List.aspx", "", {"txtname=Cy"}, {"Cy", "Oslo"}},
        {"NorthOrSouth_List.aspx", "", {"txtname=Di"}, {}},
        {"NorthOrSouth_List.aspx", "txtKeywordSearch=Bob", {}, {"Bob", "Rome"}},
        // Clause keywords inside a literal or a quoted name of the WHERE, GROUP BY or select list.
        {"LiteralWhere_List.aspx", "", {}, {"Ann", "Bob", "Cy", "Oslo", "Rome"}},
        {"LiteralGroup_List.aspx", "", {}, {"Oslo", "Rome"}},
        {"LiteralSelect_List.aspx", "", {}, {"Ann", "Bob", "Rome"}},
    };
    QMap<QString, std::shared_ptr<QTemporaryDir>> built;
    for (const Search &search : searches) {
        SCOPED_TRACE(std::string(search.page) + " " + search.queryString + " " + search.edits.join(' ').toStdString());
        const QString page = QString::fromUtf8(search.page);
        if (!built.contains(page)) {
            auto folder = std::make_shared<QTemporaryDir>();
            ASSERT_TRUE(buildListPage(*folder, page));
            built.insert(page, folder);
        }
        const dotnet::ProcessResult ran =
            dotnet::runTool(QStringLiteral("mono"),
                            QStringList{"ListHarness.exe", "List.aspx", page.chopped(5), QString::fromUtf8(search.queryString)} + search.edits,
                            built.value(page)->path());
        ASSERT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
        EXPECT_EQ(listed(ran.output, labels), search.listed) << ran.output.right(3000).toStdString();
    }
}

// The VB.NET list pages pass the structural check, select from the saved query whole and put the
// search outside it, as the C# pages do.
TEST_P(DotNetSavedQueries, VBNetListPagesSearchOutsideTheWholeQuery)
{
    const QString counts = fixture->vbnet.value(QStringLiteral("CityCounts_List.aspx.vb"));
    const QString northSouth = fixture->vbnet.value(QStringLiteral("NorthOrSouth_List.aspx.vb"));
    const QString customers = GetParam() == FixtureDatabase::Postgres ? QStringLiteral("shop.customers") : QStringLiteral("customers");
    for (const QString &code : {counts, northSouth}) {
        ASSERT_FALSE(code.isEmpty()) << QStringList(fixture->vbnet.keys()).join(' ').toStdString();
        EXPECT_EQ(vbcheck::blockFault(code), QString());
        EXPECT_EQ(vbcheck::undeclaredNames(code), QStringList());
        EXPECT_EQ(vbcheck::unencodedSqlPieces(code, vbcheck::Language::VisualBasic), QStringList());
        EXPECT_TRUE(code.contains(QLatin1String(R"x(If strCriteria.Trim() <> "" Then strSQL += " WHERE " + strClause)x")));
    }
    EXPECT_TRUE(counts.contains(QStringLiteral(R"x(Dim strSQL as string = "SELECT * FROM (SELECT city, COUNT(*) AS n FROM %1 GROUP BY city HAVING COUNT(*) > 1 OR city = 'Oslo') AS kavo_list")x")
                                    .arg(customers)))
        << counts.toStdString();
    EXPECT_TRUE(northSouth.contains(QStringLiteral(R"x(Dim strSQL as string = "SELECT * FROM (SELECT name, city FROM %1 WHERE city = 'Rome' OR city = 'Oslo') AS kavo_list")x")
                                        .arg(customers)))
        << northSouth.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetSavedQueries,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
