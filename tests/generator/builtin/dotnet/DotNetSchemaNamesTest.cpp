// The ASP.NET sites of objects named alike in two PostgreSQL schemas (the tables shop."Items" and
// stock.items, whose names differ only in case, stock.items a child of stock.depots; the views
// shop.summary and stock.summary) and of a
// table whose name holds a full stop (stock."item.archive"): each namesake gets files and page
// classes of its own while every other object keeps its usual ones, the C# of every data access
// method compiles into one assembly, the VB.NET passes the structural check, the links lead to
// each object's own pages, and the namesakes' pages, run with their own code, read the rows of
// their own schema's table.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"
#include "tests/support/TestSeams.h"

#include "generator/core/modGlobals.h"
#include "generator/engine/Generator.h"

#include <QDirIterator>

#include <set>

namespace {

using dotnet::Group;

const QStringList namesakeStatements = {
    "CREATE SCHEMA shop",
    "CREATE SCHEMA stock",
    "CREATE TABLE shop.orders (order_id INTEGER PRIMARY KEY, note VARCHAR(40))",
    "INSERT INTO shop.orders VALUES (1, 'first order')",
    R"(CREATE TABLE shop."Items" ("ItemID" INTEGER PRIMARY KEY, "Name" VARCHAR(40), price MONEY))",
    R"(INSERT INTO shop."Items" VALUES (1, 'shop item', 12.5))",
    "CREATE TABLE stock.depots (depot_id INTEGER PRIMARY KEY, town VARCHAR(40))",
    "INSERT INTO stock.depots VALUES (7, 'Leeds')",
    "CREATE TABLE stock.items (item_id INTEGER PRIMARY KEY, depot_id INTEGER REFERENCES stock.depots(depot_id),"
    " label VARCHAR(40), weight NUMERIC(18,6))",
    "INSERT INTO stock.items VALUES (1, 7, 'stock item', 1.000001), (2, 7, 'stock spare', NULL)",
    R"(CREATE TABLE stock."item.archive" (archive_id INTEGER PRIMARY KEY, note VARCHAR(40)))",
    R"(INSERT INTO stock."item.archive" VALUES (1, 'archived'))",
    R"(CREATE VIEW shop.summary AS SELECT "ItemID", "Name" FROM shop."Items")",
    "CREATE VIEW stock.summary AS SELECT item_id, label FROM stock.items",
};

// One generated site: the group, the data access method and the file prefix.
struct NamesakeSiteRun
{
    Group group;
    const char *method;
    const char *prefix;

    QString key() const { return dotnet::groupPrefix(group) + QString::fromUtf8(method); }
    QString file(const QString &rest) const { return QString::fromUtf8(prefix) + rest; }
    QString code() const { return group == Group::CSharp ? QStringLiteral(".cs") : QStringLiteral(".vb"); }
};

const NamesakeSiteRun namesakeSiteRuns[] = {
    {Group::CSharp, "DataSets", ""},          {Group::CSharp, "Direct SQL", "kv_"}, {Group::CSharp, "COM+", ""},
    {Group::CSharp, "Stored Procedures", "7"}, {Group::VBNet, "DataSets", ""},      {Group::VBNet, "Direct SQL", "kv_"},
    {Group::VBNet, "COM+", ""},               {Group::VBNet, "Stored Procedures", "7"},
};

struct SchemaNamesSites : ExtractedFixture
{
    QMap<QString, QMap<QString, QString>> files; // by run key, then file name
};

// The page a markup or code file's links lead to, with the given ending.
QStringList linkedPages(const QString &text, const QString &ending)
{
    static const QRegularExpression link(QStringLiteral(R"re((?:href=['"]|Redirect\(")([\w.]+)(?:\?|['"]))re"));
    QStringList out;
    for (const auto &m : link.globalMatch(text)) {
        if (m.captured(1).endsWith(ending))
            out << m.captured(1);
    }
    return out;
}

} // namespace

class DotNetSchemaNames : public ExtractedFixtureTest<SchemaNamesSites>
{
protected:
    void make(SchemaNamesSites &made) override
    {
        extractFixture(made, GetParam(), namesakeStatements);
        if (made.connectionString.isEmpty() || !made.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        data.SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("SampleShop"));
        const QString previousOverwriteAsk = gGenOverwriteAsk;
        const QString previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
        for (const NamesakeSiteRun &run : namesakeSiteRuns) {
            const QString folder = made.folder.filePath(QStringLiteral("Site ") + QString::number(made.files.size()));
            const QMap<QString, QString> files =
                generateDotNetSite(made.folder.path(), folder, run.group, QString::fromUtf8(run.method), QStringLiteral("Sql"),
                                   QString::fromUtf8(run.prefix));
            made.files.insert(run.key(), files);
        }
        gGenOverwriteAsk = previousOverwriteAsk;
        gGenRecycle = previousRecycle;
    }

    QMap<QString, QString> files(const NamesakeSiteRun &run) const { return fixture->files.value(run.key()); }
};

// Each namesake's pages and web service are files of their own, named after schema and name,
// with classes of their own; the dotted table's are named after its own name; the other tables
// keep their usual names. The start page links to each object's own list, a list page's links
// and its Add button lead to its own object's pages, and the depot's view page links to the
// pages of stock.items.
TEST_P(DotNetSchemaNames, NamesakesGetFilesClassesAndLinksOfTheirOwn)
{
    static const QRegularExpression directive(
        QStringLiteral(R"re(<%@ (?:Page|WebService) [^%]*Codebehind="([^"]+)" (?:Inherits|Class)="SampleShop\.([^"]+)")re"));
    const QString own[] = {QStringLiteral("shop_Items"), QStringLiteral("stock_items"), QStringLiteral("item_archive"),
                           QStringLiteral("depots"), QStringLiteral("orders")};
    for (const NamesakeSiteRun &run : namesakeSiteRuns) {
        SCOPED_TRACE(run.key().toStdString());
        const QMap<QString, QString> site = files(run);
        for (const QString &name : own) {
            for (const char *page : {"_List.aspx", "_Edit.aspx", "_View.aspx", "_WebAccess.asmx"}) {
                const QString file = run.file(name + QString::fromUtf8(page));
                EXPECT_TRUE(site.contains(file) && site.contains(file + run.code())) << file.toStdString();
            }
        }
        // A view's pages are its list and its web service.
        for (const QString &name : {QStringLiteral("shop_summary"), QStringLiteral("stock_summary")}) {
            for (const char *page : {"_List.aspx", "_WebAccess.asmx"}) {
                const QString file = run.file(name + QString::fromUtf8(page));
                EXPECT_TRUE(site.contains(file) && site.contains(file + run.code())) << file.toStdString();
            }
        }
        for (const char *clash : {"items_List.aspx", "Items_List.aspx", "archive_List.aspx", "summary_List.aspx"}) {
            EXPECT_FALSE(site.contains(run.file(QString::fromUtf8(clash)))) << clash;
        }

        // Every page's class is declared by its own code file and by no other page, also where
        // case is not told apart (VB.NET).
        std::set<QString> classes;
        for (const auto &[name, text] : site.asKeyValueRange()) {
            const auto m = directive.match(text);
            if (!m.hasMatch())
                continue;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(m.captured(1), name + run.code());
            EXPECT_TRUE(classes.insert(m.captured(2).toLower()).second) << m.captured(2).toStdString();
            const QString declaration = run.group == Group::CSharp ? QStringLiteral("public class %1 :").arg(m.captured(2))
                                                                   : QStringLiteral("Public Class %1\r\n").arg(m.captured(2));
            EXPECT_TRUE(site.value(m.captured(1)).contains(declaration)) << declaration.toStdString();
        }
        EXPECT_EQ(classes.size(), std::size(own) * 4 + 2 * 2);

        QStringList index = linkedPages(site.value(QStringLiteral("default.aspx")), QStringLiteral("_List.aspx"));
        QStringList lists = {run.file(QStringLiteral("shop_summary_List.aspx")), run.file(QStringLiteral("stock_summary_List.aspx"))};
        for (const QString &name : own)
            lists << run.file(name + QStringLiteral("_List.aspx"));
        lists.sort();
        index.sort();
        EXPECT_EQ(index, lists);

        for (const QString &name : {QStringLiteral("shop_Items"), QStringLiteral("stock_items")}) {
            SCOPED_TRACE(name.toStdString());
            const QString list = run.file(name + QStringLiteral("_List.aspx"));
            EXPECT_EQ(linkedPages(site.value(list), QStringLiteral(".aspx")),
                      (QStringList{run.file(name + QStringLiteral("_View.aspx")), run.file(name + QStringLiteral("_Edit.aspx"))}));
            EXPECT_EQ(linkedPages(site.value(list + run.code()), QStringLiteral(".aspx")),
                      QStringList{run.file(name + QStringLiteral("_Edit.aspx"))});
        }
        const QStringList depotLinks = linkedPages(site.value(run.file(QStringLiteral("depots_View.aspx"))), QStringLiteral(".aspx"));
        EXPECT_EQ(depotLinks, (QStringList{run.file(QStringLiteral("stock_items_View.aspx")), run.file(QStringLiteral("stock_items_Edit.aspx"))}));
    }
}

// The procedures a namesake's code calls and the business class it creates are named after owner
// and name, one of each per object; the start page names each namesake with its owner.
TEST_P(DotNetSchemaNames, NamesakesCallProceduresAndBusinessClassesOfTheirOwn)
{
    struct Own
    {
        const char *file, *name;
    };
    const Own namesakes[] = {{"shop_Items", "shop_Items"}, {"stock_items", "stock_items"}};
    for (const NamesakeSiteRun &run : namesakeSiteRuns) {
        SCOPED_TRACE(run.key().toStdString());
        const QMap<QString, QString> site = files(run);
        const QString method = QString::fromUtf8(run.method);
        for (const Own &own : namesakes) {
            SCOPED_TRACE(own.file);
            const QString code = site.value(run.file(QString::fromUtf8(own.file) + QStringLiteral("_Edit.aspx") + run.code()));
            ASSERT_FALSE(code.isEmpty());
            if (method == QLatin1String("Stored Procedures")) {
                for (const char *step : {"_Get\"", "_Add\"", "_Update\"", "_Delete\""})
                    EXPECT_TRUE(code.contains(QStringLiteral("\"up_") + QString::fromUtf8(own.name) + QString::fromUtf8(step))) << step;
            }
            if (method == QLatin1String("COM+")) {
                EXPECT_TRUE(code.contains(QStringLiteral("BusinessServices.") + QString::fromUtf8(own.name))) << code.left(3000).toStdString();
            }
            for (const char *plain : {"\"up_Items_", "\"up_items_", "BusinessServices.Items", "BusinessServices.items"})
                EXPECT_FALSE(code.contains(QString::fromUtf8(plain))) << plain;
        }
        const QString index = site.value(QStringLiteral("default.aspx"));
        for (const char *search : {"<b>shop.Items Search</b>", "<b>stock.items Search</b>", "<b>shop.summary Search</b>",
                                   "<b>stock.summary Search</b>", "<b>depots Search</b>"})
            EXPECT_TRUE(index.contains(QString::fromUtf8(search))) << search;
    }
}

// The C# of every data access method compiles into one assembly, two page classes and two web
// services per namesake beside each other.
TEST_P(DotNetSchemaNames, CSharpCompilesForEveryDataAccessMethod)
{
    for (const NamesakeSiteRun &run : namesakeSiteRuns) {
        if (run.group != Group::CSharp)
            continue;
        SCOPED_TRACE(run.key().toStdString());
        QMap<QString, QString> sources = dotnet::filesEndingWith(files(run), QStringLiteral(".cs"));
        ASSERT_GT(sources.size(), 20);
        sources.insert(QStringLiteral("BusinessServicesStub.cs"), dotnet::businessServicesStub(QStringLiteral("SampleShop"), sources));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        dotnet::writeFiles(folder.path(), sources);
        const dotnet::ProcessResult result = dotnet::compileCSharp(folder.path(), sources.keys(), "library", "SampleShop.dll");
        EXPECT_EQ(result.exitCode, 0) << result.output.left(6000).toStdString();
    }
}

// The VB.NET of every data access method passes the structural check.
TEST_P(DotNetSchemaNames, VBNetPassesTheStructuralCheck)
{
    for (const NamesakeSiteRun &run : namesakeSiteRuns) {
        if (run.group != Group::VBNet)
            continue;
        SCOPED_TRACE(run.key().toStdString());
        const QMap<QString, QString> code = dotnet::filesEndingWith(files(run), QStringLiteral(".vb"));
        ASSERT_GT(code.size(), 20);
        for (const auto &[name, text] : code.asKeyValueRange()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(vbcheck::blockFault(text), QString());
            EXPECT_EQ(vbcheck::undeclaredNames(text), QStringList());
        }
    }
}

// The list pages of the two namesakes and of the dotted table, compiled into one program with
// their own code, read their rows from their own schema's table, on the DataSets site (through
// the shared functions) and on the COM+ site (through the business services); the depot's view
// page on the COM+ site lists the rows of stock.items as its children.
TEST_P(DotNetSchemaNames, NamesakePagesReadTheirOwnSchemasTables)
{
    struct Page
    {
        const char *name;
        const char *key;
        QStringList shown, notShown;
    };
    const Page pages[] = {
        {"shop_Items_List", "", {"<td>shop item</td>"}, {"stock item", "archived"}},
        {"stock_items_List", "", {"<td>stock item</td>", "<td>stock spare</td>", "<td>1.000001</td>"}, {"shop item", "archived"}},
        {"item_archive_List", "", {"<td>archived</td>"}, {"shop item", "stock item"}},
        {"shop_summary_List", "", {"<td>shop item</td>"}, {"stock item"}},
        {"stock_summary_List", "", {"<td>stock item</td>", "<td>stock spare</td>"}, {"shop item"}},
        {"depots_View", "7", {"<td>stock item</td>", "<td>stock spare</td>"}, {"shop item"}},
    };
    for (const NamesakeSiteRun &run : {namesakeSiteRuns[0], namesakeSiteRuns[2]}) {
        SCOPED_TRACE(run.key().toStdString());
        const bool comPlus = run.key() == QLatin1String("C#_COM+");
        const QMap<QString, QString> site = files(run);
        QMap<QString, QString> sources;
        QStringList arguments = {QStringLiteral("PageHarness.exe"), QStringLiteral("SELECT * FROM stock.depots WHERE depot_id = 7")};
        for (const Page &page : pages) {
            const QString name = QString::fromUtf8(page.name);
            if (name.endsWith(QLatin1String("_View")) && !comPlus)
                continue; // the DataSets view page reads its record with the SQL Server client
            const QString markup = run.file(name + QStringLiteral(".aspx"));
            ASSERT_TRUE(site.contains(markup + QStringLiteral(".cs"))) << markup.toStdString();
            sources.insert(markup, site.value(markup));
            sources.insert(markup + QStringLiteral(".cs"), site.value(markup + QStringLiteral(".cs")));
            arguments << markup << run.file(name) << QString::fromUtf8(page.key);
        }
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const dotnet::ProcessResult built = dotnet::buildHarness(
            folder.path(), dotnet::Harness::Page,
            {sources, site.value(QStringLiteral("KavoSharedFunctions.cs")), fixture->connectionString, true});
        ASSERT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();
        const dotnet::ProcessResult ran = dotnet::runTool(QStringLiteral("mono"), arguments, folder.path());
        ASSERT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();

        const QStringList lines = ran.output.split(QLatin1Char('\n'));
        for (const Page &page : pages) {
            const QString name = QString::fromUtf8(page.name);
            if (name.endsWith(QLatin1String("_View")) && !comPlus)
                continue;
            SCOPED_TRACE(name.toStdString());
            const QStringList grids = lines.filter(run.file(name) + QStringLiteral("|grd"));
            ASSERT_EQ(grids.size(), 1) << ran.output.toStdString();
            for (const QString &text : page.shown) {
                EXPECT_TRUE(grids.first().contains(text)) << text.toStdString() << "\n" << grids.first().toStdString();
            }
            for (const QString &text : page.notShown) {
                EXPECT_FALSE(grids.first().contains(text)) << text.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetSchemaNames, testing::Values(FixtureDatabase::Postgres), fixtureDatabaseName);
