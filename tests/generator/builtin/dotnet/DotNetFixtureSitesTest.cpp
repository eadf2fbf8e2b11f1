// The ASP.NET sites generated from databases extracted from SQLite, PostgreSQL and MariaDB, each
// with mixed-case names, a view, a procedure or function where the database has them, a table
// and a column whose names hold quotes, an apostrophe, a backslash, "<", "&" and non-ASCII
// letters, key columns named like C# and VB.NET keywords, tables named like keywords or starting
// with a digit, and a table of rentals with dates, times and date-times (with fractions of a
// second, at midnight and NULL); the project's title, a lookup list and a connection string hold
// the same characters, a column's description holds quotes, "<" and "&", and the namespace has a
// blank in it. The sites are made with an empty file prefix, one of digits and one of letters.
// For every data access method the C# group compiles with Mono's compiler, the VB.NET group
// passes the structural check, the SQL both groups build joins only literals and encoded values,
// every page names its code file and a class that file declares, every XML file parses, no name
// or value stands in a page's markup unencoded, the server controls show names and descriptions
// encoded, the rentals' edit page saves dates and times back as they were or as typed, and the
// edit pages write a key or value holding backslashes and quotes as text, also where the database
// or its session reads a backslash inside quotes as an escape character.
#include "tests/generator/builtin/ExtractedFixture.h"
#include "tests/generator/builtin/dotnet/DotNetEditPage.h"
#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetSiteGeneration.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"
#include "tests/generator/builtin/dotnet/VBNetCheck.h"
#include "tests/support/RawRows.h"
#include "tests/support/TestSeams.h"

#include "generator/core/DistinctCodeNames.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/Generator.h"

#include <QDirIterator>

#include <functional>

namespace {

using dotnet::Group;

const QString hostileTable = QString::fromUtf8("Odd \"Q\" 'A' \\ <T> & Zo\xc3\xab");
const QString hostileColumn = QString::fromUtf8("Note \"x\" 'y' \\ <z> & \xc3\xa9");
const QString hostileDescription = QString::fromUtf8("Full \"N\" 'o' \\ <b> & \xc3\xa9");
const QString hostileTitle = QString::fromUtf8("Shop \"Q\" 'A' \\ <T> & Zo\xc3\xab");
const QString hostileConnection = QStringLiteral("Reports 'R' & <Co>");
const QString hostileConnectionString = QString::fromUtf8("Driver=Q;Uid=u;Pwd=p\"w'd\\<&\xc3\xa9");
const QList<std::pair<QString, QString>> hostileItems = {
    {QStringLiteral("12\" pipe"), QStringLiteral("Say \"hi\" & <b>")},
    {QStringLiteral("N'o\\"), QString::fromUtf8("Zo\xc3\xab's <i> & \\")},
};

// The texts of the hostile table's rows, each with its HTML form; a third row holds NULL.
const std::pair<const char *, const char *> hostileRowTexts[] = {
    {"<script>x</script> & \"y\"", "&lt;script&gt;x&lt;/script&gt; &amp; &quot;y&quot;"},
    {"it's <i>a</i> & b", "it&#39;s &lt;i&gt;a&lt;/i&gt; &amp; b"},
};

// The statements that make the fixture; "%1" stands for the owner prefix.
QStringList hostileStatements(FixtureDatabase database)
{
    switch (database) {
    case FixtureDatabase::Sqlite:
        return {
            R"(CREATE TABLE "Customers" ("CustomerID" INTEGER PRIMARY KEY, "FullName" VARCHAR(50) NOT NULL, "Status" VARCHAR(20), "Joined" TIMESTAMP))",
            QString::fromUtf8(R"(CREATE TABLE "Odd ""Q"" 'A' \ <T> & Zoë" ("OddID" INTEGER PRIMARY KEY, "Note ""x"" 'y' \ <z> & é" VARCHAR(40), "CustomerID" INTEGER REFERENCES "Customers"("CustomerID")))"),
            R"(CREATE VIEW "CustomerNames" AS SELECT "CustomerID", "FullName" FROM "Customers")",
            R"(CREATE TABLE "Keywords" ("class" INTEGER NOT NULL, "Date" VARCHAR(10) NOT NULL, "2nd" VARCHAR(10), PRIMARY KEY ("class", "Date")))",
            R"(CREATE TABLE "2019 Sales" ("SaleID" INTEGER PRIMARY KEY, "Region" VARCHAR(20)))",
            R"(CREATE TABLE "class" ("ClassID" INTEGER PRIMARY KEY, "Label" VARCHAR(20)))",
            R"(CREATE TABLE "Date" ("DateID" INTEGER PRIMARY KEY, "Label" VARCHAR(20)))",
            R"(INSERT INTO "Customers" VALUES (1, 'Ann <b>&amp;</b> "Q"', '12" pipe', '2026-01-02 03:04:05'))",
            QString::fromUtf8(R"(INSERT INTO "Odd ""Q"" 'A' \ <T> & Zoë" VALUES (1, '<script>x</script> & "y"', 1), (2, 'it''s <i>a</i> & b', 1), (3, NULL, 1))"),
            R"(CREATE TABLE "Rentals" ("RentalID" INTEGER PRIMARY KEY, "Rented At" DATETIME, "Due On" DATE, "Opens" TIME, "Paid At" DATETIME, "Returned" DATETIME))",
            R"(INSERT INTO "Rentals" VALUES (1, '2005-05-24 22:53:30.123456', '2005-06-01', '09:30:00', '2005-05-24 00:00:00', NULL), (2, '2005-05-25 08:00:00.5', '2005-06-02', '23:59:59', '2005-05-25 00:00:00', '2005-05-31 17:45:10.678'))",
        };
    case FixtureDatabase::Postgres:
        return {
            "CREATE SCHEMA shop",
            R"(CREATE TABLE shop."Customers" ("CustomerID" SERIAL PRIMARY KEY, "FullName" VARCHAR(50) NOT NULL, "Status" VARCHAR(20), "Joined" TIMESTAMP))",
            QString::fromUtf8(R"(CREATE TABLE shop."Odd ""Q"" 'A' \ <T> & Zoë" ("OddID" INTEGER PRIMARY KEY, "Note ""x"" 'y' \ <z> & é" VARCHAR(40), "CustomerID" INTEGER REFERENCES shop."Customers"("CustomerID")))"),
            R"(CREATE VIEW shop."CustomerNames" AS SELECT "CustomerID", "FullName" FROM shop."Customers")",
            R"(CREATE TABLE shop."Keywords" ("class" INTEGER NOT NULL, "Date" VARCHAR(10) NOT NULL, "2nd" VARCHAR(10), PRIMARY KEY ("class", "Date")))",
            R"(CREATE TABLE shop."2019 Sales" ("SaleID" INTEGER PRIMARY KEY, "Region" VARCHAR(20)))",
            R"(CREATE TABLE shop."class" ("ClassID" INTEGER PRIMARY KEY, "Label" VARCHAR(20)))",
            R"(CREATE TABLE shop."Date" ("DateID" INTEGER PRIMARY KEY, "Label" VARCHAR(20)))",
            QString::fromUtf8(R"(CREATE FUNCTION shop."CountOdd"(p_customer INTEGER, OUT p_count INTEGER) AS $$ SELECT COUNT(*)::integer FROM shop."Odd ""Q"" 'A' \ <T> & Zoë" WHERE "CustomerID" = p_customer $$ LANGUAGE sql)"),
            R"(INSERT INTO shop."Customers" VALUES (1, 'Ann <b>&amp;</b> "Q"', '12" pipe', '2026-01-02 03:04:05'))",
            QString::fromUtf8(R"(INSERT INTO shop."Odd ""Q"" 'A' \ <T> & Zoë" VALUES (1, '<script>x</script> & "y"', 1), (2, 'it''s <i>a</i> & b', 1), (3, NULL, 1))"),
            R"(CREATE TABLE shop."Rentals" ("RentalID" INTEGER PRIMARY KEY, "Rented At" TIMESTAMP(6), "Due On" DATE, "Opens" TIME, "Paid At" TIMESTAMP, "Returned" TIMESTAMP(3), "Checked" TIMESTAMPTZ, "Closes" TIME(6), "Memo" VARCHAR))",
            R"(INSERT INTO shop."Rentals" VALUES (1, '2005-05-24 22:53:30.123456', '2005-06-01', '09:30:00', '2005-05-24 00:00:00', NULL, '2024-01-02 03:04:05.678+00', '23:59:59.999999', NULL), (2, '2005-05-25 08:00:00.5', '2005-06-02', '23:59:59', '2005-05-25 00:00:00', '2005-05-31 17:45:10.678', NULL, '12:00:00.5', repeat('m', 300)))",
        };
    case FixtureDatabase::Mariadb:
        return {
            "CREATE TABLE `Customers` (`CustomerID` INT AUTO_INCREMENT PRIMARY KEY, `FullName` VARCHAR(50) NOT NULL, `Status` VARCHAR(20), `Joined` DATETIME)",
            QString::fromUtf8("CREATE TABLE `Odd \"Q\" 'A' \\ <T> & Zoë` (`OddID` INT PRIMARY KEY, `Note \"x\" 'y' \\ <z> & é` VARCHAR(40), `CustomerID` INT REFERENCES `Customers`(`CustomerID`))"),
            "CREATE VIEW `CustomerNames` AS SELECT `CustomerID`, `FullName` FROM `Customers`",
            "CREATE TABLE `Keywords` (`class` INT NOT NULL, `Date` VARCHAR(10) NOT NULL, `2nd` VARCHAR(10), PRIMARY KEY (`class`, `Date`))",
            "CREATE TABLE `2019 Sales` (`SaleID` INT PRIMARY KEY, `Region` VARCHAR(20))",
            "CREATE TABLE `class` (`ClassID` INT PRIMARY KEY, `Label` VARCHAR(20))",
            "CREATE TABLE `Date` (`DateID` INT PRIMARY KEY, `Label` VARCHAR(20))",
            QString::fromUtf8("CREATE PROCEDURE `CountOdd`(IN p_customer INT, OUT p_count INT) SELECT COUNT(*) INTO p_count FROM `Odd \"Q\" 'A' \\ <T> & Zoë` WHERE `CustomerID` = p_customer"),
            R"(INSERT INTO `Customers` VALUES (1, 'Ann <b>&amp;</b> "Q"', '12" pipe', '2026-01-02 03:04:05'))",
            QString::fromUtf8("INSERT INTO `Odd \"Q\" 'A' \\ <T> & Zoë` VALUES (1, '<script>x</script> & \"y\"', 1), (2, 'it''s <i>a</i> & b', 1), (3, NULL, 1)"),
            "CREATE TABLE `Rentals` (`RentalID` INT PRIMARY KEY, `Rented At` DATETIME(6), `Due On` DATE, `Opens` TIME, `Paid At` DATETIME, `Returned` DATETIME(3), `Closes` TIME(6))",
            "INSERT INTO `Rentals` VALUES (1, '2005-05-24 22:53:30.123456', '2005-06-01', '09:30:00', '2005-05-24 00:00:00', NULL, '23:59:59.999999'), (2, '2005-05-25 08:00:00.5', '2005-06-02', '23:59:59', '2005-05-25 00:00:00', '2005-05-31 17:45:10.678', '12:00:00.5')",
        };
    }
    return {};
}

// One generated site: the group, the data access method, the data provider and the file prefix
// it was made with.
struct SiteRun
{
    Group group;
    const char *method;
    const char *client;
    const char *prefix;

    QString key() const
    {
        return dotnet::groupPrefix(group) + QString::fromUtf8(method) + QLatin1Char(' ') + QString::fromUtf8(client);
    }
    // A per-object file's name: the prefix, then the rest.
    QString file(const char *rest) const { return QString::fromUtf8(prefix) + QString::fromUtf8(rest); }
};

// An empty prefix (the default) leaves a class name starting with the object's name.
const SiteRun siteRuns[] = {
    {Group::CSharp, "DataSets", "Sql", ""},         {Group::CSharp, "Direct SQL", "Sql", "7"},
    {Group::CSharp, "COM+", "Sql", ""},             {Group::CSharp, "Stored Procedures", "Sql", "kv_"},
    {Group::CSharp, "DataSets", "OleDb", "kv_"},    {Group::VBNet, "DataSets", "Sql", ""},
    {Group::VBNet, "Direct SQL", "Sql", "7"},       {Group::VBNet, "COM+", "Sql", ""},
    {Group::VBNet, "Stored Procedures", "Sql", "kv_"}, {Group::VBNet, "DataSets", "OleDb", "kv_"},
};

struct DotNetSites : ExtractedFixture
{
    QMap<QString, QMap<QString, QString>> files; // by run key, then file name
};

// The view pages of the COM+ site, run with Mono without a web server: the business-services
// stand-in gives each page one record (its values read from "values.txt": class, column, value
// per line), the shared functions' stand-in records the SQL the pages build (its encoders are the
// generated ones), and every label of the page is rendered as HTML.
const char *const viewHarness = R"cs(
using System;
using System.Collections;
using System.Data;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Text;
using System.Web;
using System.Web.UI;
using System.Web.UI.WebControls;

namespace SampleShop
{
	public class KavoSharedFunctions
	{
		public static ArrayList Statements = new ArrayList();
		public static DataSet GetDataSet(string c, string sql) { Statements.Add(sql); DataSet ds = new DataSet(); ds.Tables.Add(); return ds; }
		public static string GetConnectionString(string name) { return name; }
		public static string GetFromDatabase(string c, string t, string f, string v, string r) { Statements.Add("LOOKUP " + t + " " + f + " " + r); return ""; }
		public static string SqlEncode(string s, string c) { return Generated.KavoSharedFunctions.SqlEncode(s, c); }
		public static string SqlNumber(string s) { return Generated.KavoSharedFunctions.SqlNumber(s); }
		public static string HtmlEncode(string s) { return Generated.KavoSharedFunctions.HtmlEncode(s); }
		public static string UrlEncode(string s) { return Generated.KavoSharedFunctions.UrlEncode(s); }
		public static string SafeReturnTo(string a, string h) { return Generated.KavoSharedFunctions.SafeReturnTo(a, h); }
		public static string ShownValue(object v) { return Generated.KavoSharedFunctions.ShownValue(v); }
		public static void ShowCells(DataGrid g, DataGridItem i) { Generated.KavoSharedFunctions.ShowCells(g, i); }
		public static void ShowCells(DataGrid g, DataGridItem i, System.Collections.Generic.IDictionary<string, int> d) { Generated.KavoSharedFunctions.ShowCells(g, i, d); }
		public static System.Collections.Generic.Dictionary<string, int> TimeDigits(string c, string s, DataTable t) { return new System.Collections.Generic.Dictionary<string, int>(); }
	}
}

public class Harness
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

	// The record of a business-services class, from values.txt.
	public static DataSet Record(string className)
	{
		DataSet ds = new DataSet();
		DataTable table = ds.Tables.Add();
		ArrayList values = new ArrayList();
		foreach (string line in File.ReadAllLines("values.txt", Encoding.UTF8))
		{
			string[] parts = line.Split('\t');
			if (parts[0] != className)
				continue;
			table.Columns.Add(parts[1]);
			values.Add(parts[2]);
		}
		table.Rows.Add(values.ToArray());
		return ds;
	}

	public static void Main(string[] args)
	{
		for (int i = 0; i < args.Length; i += 2)
		{
			Type t = typeof(Harness).Assembly.GetType("SampleShop." + args[i], true);
			object page = FormatterServices.GetUninitializedObject(t);
			HttpContext context = new HttpContext(new HttpRequest("page.aspx", "http://shop/page.aspx", ""), new HttpResponse(new StringWriter()));
			typeof(Page).GetField("_context", All).SetValue(page, context);
			typeof(Page).GetField("_request", All).SetValue(page, context.Request);
			foreach (FieldInfo f in t.GetFields(All))
				if (typeof(Control).IsAssignableFrom(f.FieldType))
					f.SetValue(page, Activator.CreateInstance(f.FieldType));
			SampleShop.KavoSharedFunctions.Statements.Clear();
			MethodInfo load = t.GetMethod("LoadForm", All);
			object[] keys = new object[load.GetParameters().Length];
			for (int k = 0; k < keys.Length; ++k)
				keys[k] = args[i + 1];
			load.Invoke(page, keys);
			foreach (string s in SampleShop.KavoSharedFunctions.Statements)
				Console.WriteLine(args[i] + " SQL: " + s);
			foreach (FieldInfo f in t.GetFields(All))
			{
				Label label = f.GetValue(page) as Label;
				if (label == null)
					continue;
				StringWriter html = new StringWriter();
				label.RenderControl(new HtmlTextWriter(html));
				Console.WriteLine(args[i] + " HTML: " + html.ToString().Replace("\r", "").Replace("\n", " "));
			}
		}
	}
}
)cs";



// A page's markup: everything outside its server blocks.
QString markupOnly(const QString &page)
{
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = page.indexOf(QLatin1String("<%"), from);
        out += page.mid(from, open < 0 ? -1 : open - from);
        if (open < 0)
            return out;
        const qsizetype close = page.indexOf(QLatin1String("%>"), open);
        if (close < 0)
            return out;
        from = close + 2;
    }
}

} // namespace

class DotNetFixtureSites : public ExtractedFixtureTest<DotNetSites>
{
protected:
    static void make(DotNetSites &made, FixtureDatabase database)
    {
        extractFixture(made, database, hostileStatements(database));
        if (made.connectionString.isEmpty() || !made.failure.isEmpty())
            return;
        UIDataLayer &data = *gUIDataLayer;
        const QString table = (database == FixtureDatabase::Postgres ? QStringLiteral("shop.") : QString()) + hostileTable;
        const QString customers = (database == FixtureDatabase::Postgres ? QStringLiteral("shop.") : QString())
                                  + QStringLiteral("Customers");
        if (!made.objects.contains(QStringLiteral("TABLE ") + table)) {
            made.failure = QStringLiteral("not extracted: ") + table + QStringLiteral("; extracted: ") + made.objects.join(", ");
            return;
        }
        data.SetPropertyValue(QStringLiteral("SystemName"), 0, hostileTitle);
        data.SetPropertyValue(QStringLiteral("Author"), 0, hostileTitle);
        data.SetPropertyValue(QStringLiteral("Namespace"), 0, QStringLiteral("Sample Shop"));
        data.SetConnection(hostileConnection, hostileConnectionString, QStringLiteral("ODBC"));
        data.SetDefaultDescription();
        data.SetColumnAttributeValue(QStringLiteral("Main"), customers, QStringLiteral("FullName"), QStringLiteral("Description"),
                                     hostileDescription);
        data.SetDropDown("Main", customers, "Status", "Main", QString(), QString(), QString(), "LIST", QString(), QString(),
                         {{hostileItems[0].first, hostileItems[0].second}, {hostileItems[1].first, hostileItems[1].second}});
        data.SetDropDown("Main", table, "CustomerID", "Main", customers, "CustomerID", "FullName", "TABLE", QString(),
                         QString(), {});

        const QString previousOverwriteAsk = gGenOverwriteAsk;
        const QString previousRecycle = gGenRecycle;
        gGenOverwriteAsk = QStringLiteral("0");
        gGenRecycle = QStringLiteral("0");
        for (const SiteRun &run : siteRuns) {
            const QString folder = made.folder.filePath(QStringLiteral("Site ") + QString::number(made.files.size()));
            const QMap<QString, QString> files =
                generateDotNetSite(made.folder.path(), folder, run.group, QString::fromUtf8(run.method), QString::fromUtf8(run.client),
                                   QString::fromUtf8(run.prefix));
            made.files.insert(run.key(), files);
        }
        gGenOverwriteAsk = previousOverwriteAsk;
        gGenRecycle = previousRecycle;
    }

    void make(DotNetSites &made) override { make(made, GetParam()); }

    QMap<QString, QString> files(const SiteRun &run) const { return fixture->files.value(run.key()); }

    // The ODBC connection string of the fixture database, as the Mono harnesses reach it.
    QString odbcConnection() const
    {
        return GetParam() == FixtureDatabase::Sqlite
                   ? QStringLiteral("Driver={SQLite3};Database=") + fixture->folder.filePath(QStringLiteral("fixture.db"))
                   : fixture->connectionString;
    }

    // The rentals as the database's own client reads them, "a|b|c" per row.
    QStringList storedRentals() const
    {
        switch (GetParam()) {
        case FixtureDatabase::Sqlite:
            return rawSqliteRows(fixture->folder.filePath(QStringLiteral("fixture.db")), QStringLiteral(R"(SELECT * FROM "Rentals" ORDER BY 1)"));
        case FixtureDatabase::Postgres: return rawOdbcRows(odbcConnection(), QStringLiteral(R"(SELECT * FROM shop."Rentals" ORDER BY 1)"));
        case FixtureDatabase::Mariadb: return rawOdbcRows(odbcConnection(), QStringLiteral("SELECT * FROM `Rentals` ORDER BY 1"));
        }
        return {};
    }

    // The run's edit page of the table (the rentals unless named), reaching the fixture database
    // over ODBC with the settings the site's web.config gives its connection.
    using EditPage = dotnet::EditPage;
    EditPage buildEditPage(const SiteRun &run, const QMap<QString, QString> &extra, const char *table = "Rentals") const
    {
        return dotnet::buildEditPage(files(run), run.file(QByteArray(table).append("_Edit.aspx").constData()), odbcConnection(),
                                     GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("`") : QStringLiteral("\\\""),
                                     extra);
    }
    static QStringList runEditPage(const EditPage &page, const char *key, const QStringList &edits)
    {
        return dotnet::runEditPage(page, QString::fromUtf8(key), edits);
    }
    static QStringList runEditPage(const EditPage &page, const QString &keys, const QStringList &edits)
    {
        return dotnet::runEditPage(page, keys, edits);
    }

    // What the markup harness prints for the run's list and view pages of the hostile table and
    // the customers' edit, list and view pages, named "List.aspx", "View.aspx", "Edit.aspx",
    // "CustomersList.aspx".
    QStringList markupLines(const SiteRun &run) const
    {
        const QMap<QString, QString> site = files(run);
        QMap<QString, QString> pages;
        for (const QString &name : site.keys()) {
            if (name.startsWith(run.file("Odd")) && name.endsWith(QLatin1String("_List.aspx")))
                pages.insert(QStringLiteral("List.aspx"), site.value(name));
        }
        pages.insert(QStringLiteral("View.aspx"), site.value(run.file("Customers_View.aspx")));
        pages.insert(QStringLiteral("Edit.aspx"), site.value(run.file("Customers_Edit.aspx")));
        pages.insert(QStringLiteral("CustomersList.aspx"), site.value(run.file("Customers_List.aspx")));
        for (const QString &page : pages.keys()) {
            if (pages.value(page).isEmpty())
                ADD_FAILURE() << "no page for " << page.toStdString();
        }
        QTemporaryDir folder;
        if (!folder.isValid()) {
            ADD_FAILURE() << "no temporary folder";
            return {};
        }
        const QStringList names = pages.keys();
        pages.insert(QStringLiteral("MarkupHarness.cs"), QString::fromUtf8(dotnet::markupHarness));
        dotnet::writeFiles(folder.path(), pages);
        const dotnet::ProcessResult built = dotnet::compileCSharp(folder.path(), {"MarkupHarness.cs", "-r:System.Core.dll"}, "exe", "MarkupHarness.exe");
        if (built.exitCode != 0) {
            ADD_FAILURE() << built.output.toStdString();
            return {};
        }
        const dotnet::ProcessResult ran = dotnet::runTool(QStringLiteral("mono"), QStringList{"MarkupHarness.exe"} + names, folder.path());
        if (ran.exitCode != 0)
            ADD_FAILURE() << ran.output.toStdString();
        return ran.output.split(QLatin1Char('\n'));
    }

};

// The fixture holds what the sites have to cope with: the hostile table, a view and, where the
// database has them, a procedure or function, each with a page of its own.
TEST_P(DotNetFixtureSites, EveryObjectKindIsExtractedAndGetsItsPages)
{
    const QString owner = GetParam() == FixtureDatabase::Postgres ? QStringLiteral("shop.") : QString();
    QStringList expected = {QStringLiteral("TABLE ") + owner + QStringLiteral("Customers"), QStringLiteral("TABLE ") + owner + hostileTable,
                            QStringLiteral("VIEW ") + owner + QStringLiteral("CustomerNames")};
    for (const char *table : {"2019 Sales", "class", "Date"})
        expected << QStringLiteral("TABLE ") + owner + QString::fromUtf8(table);
    if (GetParam() != FixtureDatabase::Sqlite)
        expected << QStringLiteral("PROCEDURE ") + owner + QStringLiteral("CountOdd");
    for (const QString &object : expected) {
        EXPECT_TRUE(fixture->objects.contains(object)) << object.toStdString() << " in " << fixture->objects.join(", ").toStdString();
    }
    for (const SiteRun &run : siteRuns) {
        SCOPED_TRACE(run.key().toStdString());
        const QMap<QString, QString> site = files(run);
        const QString code = run.group == Group::CSharp ? QStringLiteral(".cs") : QStringLiteral(".vb");
        // The hostile table's name holds a letter outside ASCII: its files are named after its spelled name.
        for (const QString &page : {QStringLiteral("Customers_Edit.aspx"), QStringLiteral("CustomerNames_List.aspx"),
                                    SpelledCodeName(hostileTable) + QStringLiteral("_View.aspx"), QStringLiteral("2019Sales_List.aspx"),
                                    QStringLiteral("class_Edit.aspx"), QStringLiteral("Date_WebAccess.asmx")}) {
            const QString file = QString::fromUtf8(run.prefix) + page + code;
            EXPECT_TRUE(site.contains(file)) << file.toStdString() << " in " << QStringList(site.keys()).join(' ').toStdString();
        }
        if (GetParam() != FixtureDatabase::Sqlite) {
            EXPECT_TRUE(site.contains(run.file("CountOdd_ExecuteStoredProc.aspx") + code));
        }
    }
}

TEST_P(DotNetFixtureSites, CSharpCompilesForEveryDataAccessMethod)
{
    for (const SiteRun &run : siteRuns) {
        if (run.group != Group::CSharp)
            continue;
        SCOPED_TRACE(run.key().toStdString());
        QMap<QString, QString> sources = dotnet::filesEndingWith(files(run), QStringLiteral(".cs"));
        ASSERT_GT(sources.size(), 10);
        sources.insert(QStringLiteral("BusinessServicesStub.cs"), dotnet::businessServicesStub(QStringLiteral("SampleShop"), sources));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        dotnet::writeFiles(folder.path(), sources);
        const dotnet::ProcessResult result = dotnet::compileCSharp(folder.path(), sources.keys(), "library", "SampleShop.dll");
        EXPECT_EQ(result.exitCode, 0) << result.output.left(6000).toStdString();
        // Key columns named like keywords are parameters under their identifier forms.
        EXPECT_TRUE(sources.value(run.file("Keywords_Edit.aspx.cs")).contains(QLatin1String("string @class, string Date)")));
        // Every statement that builds SQL joins only literals, encoded values and its own parts.
        for (const auto &[name, text] : sources.asKeyValueRange()) {
            if (!name.startsWith(QLatin1String("KavoSharedFunctions"))) {
                EXPECT_EQ(vbcheck::unencodedSqlPieces(text, vbcheck::Language::CSharp), QStringList()) << name.toStdString();
            }
        }
    }
}

// The VB.NET group passes the structural check for every data access method, and every
// statement that builds SQL joins only literals (names quoted for the database inside them),
// encoded values and its own parts; a value or name planted into a statement as it is, beside
// the quoted names, is found.
TEST_P(DotNetFixtureSites, VBNetPassesTheStructuralCheck)
{
    for (const SiteRun &run : siteRuns) {
        if (run.group != Group::VBNet)
            continue;
        SCOPED_TRACE(run.key().toStdString());
        const QMap<QString, QString> code = dotnet::filesEndingWith(files(run), QStringLiteral(".vb"));
        ASSERT_GT(code.size(), 10);
        int statements = 0;
        for (const auto &[name, text] : code.asKeyValueRange()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(vbcheck::blockFault(text), QString());
            EXPECT_EQ(vbcheck::undeclaredNames(text), QStringList());
            // The shared functions build SQL from the names and clauses their callers pass.
            if (!name.startsWith(QLatin1String("KavoSharedFunctions"))) {
                EXPECT_EQ(vbcheck::unencodedSqlPieces(text, vbcheck::Language::VisualBasic), QStringList());
                statements += text.count(QLatin1String("strSQL +="));
            }
        }
        EXPECT_GT(statements, 50);
        EXPECT_TRUE(code.value(run.file("Keywords_Edit.aspx.vb")).contains(QLatin1String("ByVal [class] as string, ByVal [Date] as string)")));
    }

    // The edit page's first statement on the hostile table, as generated, passes; with the key
    // value or the table's name planted as it comes, it is found.
    const SiteRun run = siteRuns[6];
    ASSERT_EQ(run.key(), QStringLiteral("VB.NET_Direct SQL Sql"));
    QString edit;
    for (const auto &[name, text] : files(run).asKeyValueRange()) {
        if (name.startsWith(run.file("Odd")) && name.endsWith(QLatin1String("_Edit.aspx.vb")))
            edit = text;
    }
    static const QRegularExpression select(QStringLiteral(R"(Dim strSQL as string = "SELECT \* FROM [^\r]*)"));
    const QString statement = select.match(edit).captured(0);
    ASSERT_FALSE(statement.isEmpty()) << edit.left(4000).toStdString();
    if (GetParam() == FixtureDatabase::Postgres) {
        EXPECT_TRUE(statement.contains(QLatin1String(R"(""shop"".""Odd """"Q"""" 'A' \ <T> & Zo)"))) << statement.toStdString();
    }
    EXPECT_EQ(vbcheck::unencodedSqlPieces(statement, vbcheck::Language::VisualBasic), QStringList());
    const QString planted[] = {
        statement + QStringLiteral(" + Request(\"OddID\")"),
        QString(statement).replace(QLatin1String("= \"SELECT * FROM "), QLatin1String("= \"SELECT * FROM \" + strTableName + \" ")),
    };
    for (const QString &line : planted) {
        EXPECT_EQ(vbcheck::unencodedSqlPieces(line, vbcheck::Language::VisualBasic), QStringList{line.trimmed()});
    }
}

// Every page's directive names the code file the generator wrote for it and a class that file
// declares, under a valid name whatever the prefix and the object's name (a digit first, a
// keyword, an empty prefix); file names keep the name as it is.
TEST_P(DotNetFixtureSites, EveryPageNamesItsCodeFileAndAClassItDeclares)
{
    static const QRegularExpression directive(
        QStringLiteral(R"re(<%@ (?:Page|WebService|Application) [^%]*Codebehind="([^"]+)" (?:Inherits|Class)="SampleShop\.([^"]+)")re"));
    static const QRegularExpression identifier(QStringLiteral(R"(^(?!\d)\w+$)"));
    for (const SiteRun &run : siteRuns) {
        SCOPED_TRACE(run.key().toStdString());
        const QMap<QString, QString> site = files(run);
        int pages = 0;
        for (const auto &[name, text] : site.asKeyValueRange()) {
            const auto m = directive.match(text);
            if (!m.hasMatch())
                continue;
            SCOPED_TRACE(name.toStdString());
            ++pages;
            EXPECT_EQ(m.captured(1), name + (run.group == Group::CSharp ? QStringLiteral(".cs") : QStringLiteral(".vb")));
            const QString className = m.captured(2);
            EXPECT_TRUE(identifier.match(className).hasMatch()) << className.toStdString();
            const QString code = site.value(m.captured(1));
            const QString declaration = run.group == Group::CSharp ? QStringLiteral("public class %1 :").arg(className)
                                        : className == QLatin1String("Global") ? QStringLiteral("Public Class [Global]")
                                                                               : QStringLiteral("Public Class %1\r\n").arg(className);
            EXPECT_TRUE(code.contains(declaration)) << declaration.toStdString();
        }
        // The edit, list, view and web-service pages of the six tables at least, and Global.
        EXPECT_GE(pages, 6 * 4 + 1);
        for (const char *page : {"2019Sales_List.aspx", "2019Sales_WebAccess.asmx"}) {
            EXPECT_TRUE(site.contains(run.file(page))) << page;
        }
    }
}

// Every XML file parses, and the configuration gives back the connection string as it is.
TEST_P(DotNetFixtureSites, EveryXmlFileParses)
{
    for (const SiteRun &run : siteRuns) {
        SCOPED_TRACE(run.key().toStdString());
        int checked = 0;
        for (const auto &[name, text] : files(run).asKeyValueRange()) {
            if (!name.endsWith(QLatin1String(".config")) && !name.endsWith(QLatin1String("proj"))
                && !name.endsWith(QLatin1String(".webinfo")) && !name.endsWith(QLatin1String(".vsdisco")))
                continue;
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(dotnet::xmlError(text), QString());
            ++checked;
        }
        EXPECT_EQ(checked, 4);
        xml::Document config;
        config.loadUtf8(files(run).value(QStringLiteral("web.config")).toUtf8());
        EXPECT_EQ(config.selectSingleNode(QStringLiteral("//add[@key=\"") + hostileConnection + QStringLiteral("_ConnectionString\"]/@value")).text(),
                  hostileConnectionString);
        const QString project = run.group == Group::CSharp ? QStringLiteral("SampleShop.csproj") : QStringLiteral("SampleShop.vbproj");
        EXPECT_TRUE(files(run).contains(project));
    }
}

// No name, title or lookup value stands in a page's markup as it is; the title is there encoded.
TEST_P(DotNetFixtureSites, NamesAndValuesStayEncodedInMarkup)
{
    const QStringList hostile = {hostileTable, hostileColumn, hostileDescription, hostileTitle, hostileItems[0].first, hostileItems[0].second,
                                 hostileItems[1].first, hostileItems[1].second};
    for (const SiteRun &run : siteRuns) {
        SCOPED_TRACE(run.key().toStdString());
        int titles = 0;
        for (const auto &[name, text] : files(run).asKeyValueRange()) {
            if (!name.endsWith(QLatin1String(".aspx")) && !name.endsWith(QLatin1String(".ascx")) && !name.endsWith(QLatin1String(".asmx")))
                continue;
            SCOPED_TRACE(name.toStdString());
            const QString markup = markupOnly(text);
            for (const QString &value : hostile) {
                EXPECT_FALSE(markup.contains(value)) << value.toStdString();
            }
            titles += markup.count(QString::fromUtf8("<title>Shop &quot;Q&quot; &#39;A&#39; &#92; &lt;T&gt; &amp; Zo\xc3\xab"));
        }
        EXPECT_GT(titles, 5);
    }
}

// The server reads the grids' column attributes back to the real names: a column whose name
// holds quotes, "<" and "&" is bound and sorted by its own name, although the markup holds it
// encoded.
TEST_P(DotNetFixtureSites, GridColumnsBindTheRealColumnNames)
{
    for (const SiteRun &run : {siteRuns[0], siteRuns[5]}) {
        SCOPED_TRACE(run.key().toStdString());
        const QStringList lines = markupLines(run);
        for (const char *page : {"List.aspx", "View.aspx"}) {
            for (const char *attribute : {"DataField", "SortExpression"}) {
                SCOPED_TRACE(std::string(page) + " " + attribute);
                const QString line = QStringLiteral("%1|asp:BoundColumn|%2|%3").arg(QString::fromUtf8(page), QString::fromUtf8(attribute), hostileColumn);
                EXPECT_TRUE(lines.contains(line)) << lines.join('\n').toStdString();
            }
        }
    }
}

// The texts server controls show as they are (the empty-grid label, a grid's column headers, a
// validator's message and the validation summary) come out of the page's controls HTML-encoded
// once, although the page parser decodes the attributes that hold them; a button and a list,
// which encode their captions and items themselves, show them once encoded too.
TEST_P(DotNetFixtureSites, ServerControlsShowNamesEncoded)
{
    const QString table = QString::fromUtf8("Odd &quot;Q&quot; &#39;A&#39; &#92; &lt;T&gt; &amp; Zo\xc3\xab");
    const QString column = QString::fromUtf8("Note &quot;x&quot; &#39;y&#39; &#92; &lt;z&gt; &amp; \xc3\xa9");
    const QString description = QString::fromUtf8("Full &quot;N&quot; &#39;o&#39; &#92; &lt;b&gt; &amp; \xc3\xa9");
    for (const SiteRun &run : {siteRuns[0], siteRuns[5]}) {
        SCOPED_TRACE(run.key().toStdString());
        const QStringList html = markupLines(run).filter(QStringLiteral("|HTML|"));
        const auto rendered = [&](const char *page, const QString &idStart) {
            return html.filter(QString::fromUtf8(page) + QLatin1Char('|') + idStart);
        };
        struct Shown
        {
            const char *page;
            QString idStart, text;
        };
        const Shown shown[] = {
            {"View.aspx", QStringLiteral("lblEmptyGrid_"), QStringLiteral(">There are no %1 items for this record</span>").arg(table)},
            // A header cell, or the sort link in it.
            {"View.aspx", QStringLiteral("grd"), QStringLiteral(">%1</").arg(column)},
            {"List.aspx", QStringLiteral("grd"), QStringLiteral(">%1</a></td>").arg(column)},
            {"CustomersList.aspx", QStringLiteral("grd"), QStringLiteral(">%1</a></td>").arg(description)},
            {"Edit.aspx", QStringLiteral("valRFFullName|"), QStringLiteral(">'%1' can't be Blank</span>").arg(description)},
            {"Edit.aspx", QStringLiteral("valSummary|"), QStringLiteral("<li>'%1' can't be Blank</li>").arg(description)},
            {"List.aspx", QStringLiteral("btnAdd|"), QStringLiteral("value=\"Add New Odd &quot;Q&quot; &#39;A&#39;")},
            // A list encodes its items' values and texts itself.
            {"Edit.aspx", QStringLiteral("cboStatus|"), QStringLiteral("<option value=\"12&quot; pipe\">Say &quot;hi&quot; &amp; &lt;b&gt;</option>")},
            {"CustomersList.aspx", QStringLiteral("cboStatus|"), QStringLiteral("<option value=\"12&quot; pipe\">Say &quot;hi&quot; &amp; &lt;b&gt;</option>")},
        };
        for (const Shown &s : shown) {
            SCOPED_TRACE(std::string(s.page) + " " + s.idStart.toStdString());
            const QStringList lines = rendered(s.page, s.idStart);
            ASSERT_FALSE(lines.isEmpty()) << html.join('\n').toStdString();
            EXPECT_FALSE(lines.filter(s.text).isEmpty()) << lines.join('\n').toStdString();
        }
        // Nothing shows a name as it is, nor encoded twice.
        for (const QString &line : html) {
            for (const QString &raw : {hostileTable, hostileColumn, hostileDescription, hostileItems[0].first, hostileItems[0].second,
                                       hostileItems[1].first, hostileItems[1].second})
                EXPECT_FALSE(line.contains(raw)) << line.toStdString();
            EXPECT_FALSE(line.contains(QLatin1String("&amp;amp;")) || line.contains(QLatin1String("&amp;lt;"))
                         || line.contains(QLatin1String("&amp;quot;")) || line.contains(QLatin1String("&amp;#")))
                << line.toStdString();
        }
    }
}

// The view pages run: a hostile name's value and a lookup's display value come back in the HTML
// encoded, never as they are, and the SQL of the child rows names the table in the database's
// own quoting.
TEST_P(DotNetFixtureSites, ViewPagesShowHostileValuesEncoded)
{
    const SiteRun run = siteRuns[2];
    ASSERT_EQ(run.key(), QStringLiteral("C#_COM+ Sql"));
    const QMap<QString, QString> site = files(run);
    const QString hostileValue = QStringLiteral("<script>alert('x')</script> & \"q\"");
    QString oddClass;
    for (const QString &name : site.keys()) {
        if (name.startsWith(run.file("Odd")) && name.endsWith(QLatin1String("_View.aspx.cs")))
            oddClass = name.chopped(QStringLiteral(".aspx.cs").size());
    }
    ASSERT_FALSE(oddClass.isEmpty());
    const QString customersClass = run.file("Customers_View");
    ASSERT_TRUE(site.contains(customersClass + QStringLiteral(".aspx.cs")));

    QMap<QString, QString> sources;
    for (const QString &page : {oddClass, customersClass}) {
        sources.insert(page + QStringLiteral(".aspx.cs"), site.value(page + QStringLiteral(".aspx.cs")));
        ASSERT_TRUE(site.value(page + QStringLiteral(".aspx.cs")).contains(QLatin1String("protected void LoadForm(")))
            << site.value(page + QStringLiteral(".aspx.cs")).left(3000).toStdString();
    }
    sources.insert(QStringLiteral("Generated.cs"), QString(site.value(QStringLiteral("KavoSharedFunctions.cs")))
                                                       .replace(QLatin1String("namespace SampleShop"), QLatin1String("namespace Generated")));
    // The business-services stand-in: every record comes from values.txt.
    QString stub = dotnet::businessServicesStub(QStringLiteral("SampleShop"), sources);
    stub.replace(QLatin1String("public DataSet GetRecord(string c, params string[] keys) { return new DataSet(); }"),
                 QLatin1String("public DataSet GetRecord(string c, params string[] keys) { return Harness.Record(GetType().Name); }"));
    sources.insert(QStringLiteral("BusinessServicesStub.cs"), stub);
    sources.insert(QStringLiteral("Harness.cs"), QString::fromUtf8(viewHarness));
    const QString oddBusinessClass = SpelledCodeName(hostileTable);
    const QString values = oddBusinessClass + QStringLiteral("\tOddID\t1\n") + oddBusinessClass + QLatin1Char('\t') + hostileColumn
                           + QLatin1Char('\t') + hostileValue + QLatin1Char('\n') + oddBusinessClass + QStringLiteral("\tCustomerID\t1\n")
                           + QStringLiteral("Customers\tCustomerID\t1\nCustomers\tFullName\t") + hostileValue
                           + QStringLiteral("\nCustomers\tStatus\t") + hostileItems[0].first + QStringLiteral("\nCustomers\tJoined\t2026-01-02\n");
    sources.insert(QStringLiteral("values.txt"), values);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    dotnet::writeFiles(folder.path(), sources);
    QStringList compiled = sources.keys();
    compiled.removeAll(QStringLiteral("values.txt"));
    const dotnet::ProcessResult built = dotnet::compileCSharp(folder.path(), compiled, "exe", "Harness.exe");
    ASSERT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();
    const dotnet::ProcessResult ran =
        dotnet::runTool(QStringLiteral("mono"), {"Harness.exe", oddClass, "1", customersClass, "1"}, folder.path());
    ASSERT_EQ(ran.exitCode, 0) << ran.output.left(6000).toStdString();

    const QString encodedValue = QStringLiteral("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;q&quot;");
    const QString out = ran.output;
    EXPECT_FALSE(out.contains(hostileValue)) << out.toStdString();
    EXPECT_FALSE(out.contains(hostileItems[0].second)) << out.toStdString();
    const QStringList oddHtml = out.split(QLatin1Char('\n')).filter(oddClass + QStringLiteral(" HTML: "));
    const QStringList customersHtml = out.split(QLatin1Char('\n')).filter(customersClass + QStringLiteral(" HTML: "));
    EXPECT_FALSE(oddHtml.filter(encodedValue).isEmpty()) << out.toStdString();
    EXPECT_FALSE(customersHtml.filter(encodedValue).isEmpty()) << out.toStdString();
    // The list value's display text, shown beside the stored value.
    EXPECT_FALSE(customersHtml.filter(QStringLiteral("12&quot; pipe - Say &quot;hi&quot; &amp; &lt;b&gt;")).isEmpty())
        << out.toStdString();

    // The customers' child rows are read from the hostile table, named as the database quotes it,
    // by the link column, quoted so too.
    const QString quoted = GetParam() == FixtureDatabase::Mariadb  ? QLatin1Char('`') + hostileTable + QLatin1Char('`')
                           : GetParam() == FixtureDatabase::Sqlite ? QLatin1Char('[') + hostileTable + QLatin1Char(']')
                                                                   : QLatin1Char('"') + QString(hostileTable).replace(QLatin1String("\""), QLatin1String("\"\""))
                                                                         + QLatin1Char('"');
    const QStringList childSql = out.split(QLatin1Char('\n')).filter(customersClass + QStringLiteral(" SQL: SELECT"));
    ASSERT_FALSE(childSql.isEmpty()) << out.toStdString();
    const QString link = GetParam() == FixtureDatabase::Mariadb    ? QStringLiteral("`CustomerID`")
                         : GetParam() == FixtureDatabase::Postgres ? QStringLiteral("\"CustomerID\"")
                                                                   : QStringLiteral("CustomerID");
    EXPECT_TRUE(childSql.first().contains(quoted + QStringLiteral(" WHERE ") + link + QStringLiteral(" = 1")))
        << childSql.first().toStdString();
}

// The hostile table's list page and the customers' view page run with their own code and the
// rows their SQL reads from the database: in the list grid and in the view page's grid of the
// customer's child rows every text comes back HTML-encoded exactly once, never as it is and
// never encoded twice, and a NULL shows as an empty cell.
TEST_P(DotNetFixtureSites, GridsShowRowValuesEncodedOnce)
{
    const SiteRun run = siteRuns[2];
    ASSERT_EQ(run.key(), QStringLiteral("C#_COM+ Sql"));
    const QMap<QString, QString> site = files(run);
    QString listPage;
    for (const QString &name : site.keys()) {
        if (name.startsWith(run.file("Odd")) && name.endsWith(QLatin1String("_List.aspx")))
            listPage = name;
    }
    const QString viewPage = run.file("Customers_View.aspx");
    ASSERT_FALSE(listPage.isEmpty());
    QMap<QString, QString> sources;
    for (const QString &page : {listPage, viewPage}) {
        ASSERT_TRUE(site.contains(page + QStringLiteral(".cs"))) << page.toStdString();
        sources.insert(page, site.value(page));
        sources.insert(page + QStringLiteral(".cs"), site.value(page + QStringLiteral(".cs")));
    }
    // The pages' connection, as the site's configuration gives it, is the fixture database's; the
    // shared functions are as generated, their data set read by the harness.
    const QString odbc = GetParam() == FixtureDatabase::Sqlite
                             ? QStringLiteral("Driver={SQLite3};Database=") + fixture->folder.filePath(QStringLiteral("fixture.db"))
                             : fixture->connectionString;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const dotnet::ProcessResult built = dotnet::buildHarness(
        folder.path(), dotnet::Harness::Page, {sources, site.value(QStringLiteral("KavoSharedFunctions.cs")), odbc, true});
    ASSERT_EQ(built.exitCode, 0) << built.output.left(6000).toStdString();

    const QString customers = GetParam() == FixtureDatabase::Postgres ? QStringLiteral(R"(SELECT * FROM shop."Customers")")
                                                                       : QStringLiteral("SELECT * FROM Customers");
    const auto className = [](const QString &page) { return page.chopped(QStringLiteral(".aspx").size()); };
    const dotnet::ProcessResult ran = dotnet::runTool(
        QStringLiteral("mono"), {"PageHarness.exe", customers, listPage, className(listPage), "", viewPage, className(viewPage), "1"},
        folder.path());
    ASSERT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();

    const QStringList lines = ran.output.split(QLatin1Char('\n'));
    const QStringList grids[] = {lines.filter(className(listPage) + QStringLiteral("|grdResults|HTML|")),
                                 lines.filter(className(viewPage) + QStringLiteral("|grd"))};
    for (const QStringList &grid : grids) {
        ASSERT_EQ(grid.size(), 1) << ran.output.toStdString();
        const QString &html = grid.first();
        SCOPED_TRACE(html.toStdString());
        for (const auto &[text, encoded] : hostileRowTexts) {
            EXPECT_TRUE(html.contains(QStringLiteral(">%1</td>").arg(QString::fromUtf8(encoded)))) << encoded;
            EXPECT_FALSE(html.contains(QString::fromUtf8(text))) << text;
        }
        for (const char *twice : {"&amp;amp;", "&amp;lt;", "&amp;gt;", "&amp;quot;", "&amp;#"}) {
            EXPECT_FALSE(html.contains(QLatin1String(twice))) << twice;
        }
        // The NULL of the third row, after its key.
        EXPECT_TRUE(html.contains(QLatin1String("<td>3</td><td>&nbsp;</td>")));
    }
}

// The rentals' edit page runs with its own code on the fixture database, on the Direct SQL site
// (which writes the values into its statement) and on the DataSets site (which hands them to a
// data row). The ODBC provider of the test's Mono binds date-times to the millisecond only, so
// the DataSets site edits the row whose fractions stop there, and only on the servers: SQLite's
// driver writes the bound date-times of the adapter's row check as texts of its own form
// ("08:00:00.500"), which the stored texts ("08:00:00.5") do not equal. The page's date controls
// show each value as its column holds it (a date-time's day and its time of day with the
// fraction of a second, a date's day alone, a time's time of day alone, nothing for NULL); an
// unchanged save leaves every stored value as it was, as the database's own client reads it; a
// time of day and a day typed in are stored as typed, and nothing else changes; typing the old
// values back stores the row as it was. On the servers a time(6) column holds microseconds that
// the provider does not read (a date saved as it was shown is not written), and on PostgreSQL a
// varchar without a length holds a text longer than the provider reports its columns to hold
// (the DataSets page leaves the constraints to the database).
TEST_P(DotNetFixtureSites, EditPagesSaveDatesAndTimesAsTheyWereOrAsTyped)
{
    struct Case
    {
        SiteRun run;
        const char *key;
        QStringList shown; // "field|visible|value" after loading
        // The stored text after the edit: on SQLite and PostgreSQL, and on MariaDB.
        const char *editedRentedAt, *editedRentedAtMariadb;
        QStringList typedBack; // the edits that give the row its old values
        bool onSqlite;
    };
    const Case cases[] = {
        {siteRuns[1], "1",
         {"dteRentedAt|True|2005-05-24", "pnlRentedAt|True|", "timRentedAt|True|22:53:30.123456", "dteDueOn|True|2005-06-01",
          "pnlDueOn|False|", "dteOpens|False|", "pnlOpens|True|", "timOpens|True|09:30:00", "dtePaidAt|True|2005-05-24",
          "timPaidAt|True|00:00:00", "dteReturned|True|", "pnlReturned|True|", "timReturned|True|"},
         "2005-05-24 07:08:09.5", "2005-05-24 07:08:09.500000", {"timRentedAt=22:53:30.123456", "dteDueOn=2005-06-01"}, true},
        {siteRuns[0], "2",
         {"dteRentedAt|True|2005-05-25", "timRentedAt|True|08:00:00.5", "pnlDueOn|False|", "timOpens|True|23:59:59",
          "dteReturned|True|2005-05-31", "timReturned|True|17:45:10.678"},
         "2005-05-25 07:08:09.5", "2005-05-25 07:08:09.500000", {"timRentedAt=08:00:00.5", "dteDueOn=2005-06-02"}, false},
    };
    ASSERT_EQ(cases[0].run.key(), QStringLiteral("C#_Direct SQL Sql"));
    ASSERT_EQ(cases[1].run.key(), QStringLiteral("C#_DataSets Sql"));
    for (const Case &c : cases) {
        if (GetParam() == FixtureDatabase::Sqlite && !c.onSqlite)
            continue;
        SCOPED_TRACE(c.run.key().toStdString());
        const EditPage page = buildEditPage(c.run, {});
        ASSERT_TRUE(page.folder) << "the edit page does not compile";
        const QStringList before = storedRentals();
        ASSERT_EQ(before.size(), 2) << before.join('\n').toStdString();
        const int row = QString::fromUtf8(c.key).toInt() - 1;

        const QStringList unchanged = runEditPage(page, c.key, {});
        for (const QString &line : c.shown) {
            EXPECT_TRUE(unchanged.contains(QStringLiteral("SHOW|") + line)) << line.toStdString() << "\n"
                                                                            << unchanged.join('\n').toStdString();
        }
        EXPECT_TRUE(unchanged.contains(QStringLiteral("SAVED|True|"))) << unchanged.join('\n').toStdString();
        EXPECT_EQ(storedRentals(), before);

        // A time of day typed without its leading zero and with a tenth of a second, and another day.
        const QStringList edited = runEditPage(page, c.key, {QStringLiteral("timRentedAt=7:08:09.5"), QStringLiteral("dteDueOn=2005-06-03")});
        EXPECT_TRUE(edited.contains(QStringLiteral("SAVED|True|"))) << edited.join('\n').toStdString();
        QStringList expected = before;
        QStringList cells = before.at(row).split(QLatin1Char('|'));
        cells[1] = QString::fromUtf8(GetParam() == FixtureDatabase::Mariadb ? c.editedRentedAtMariadb : c.editedRentedAt);
        cells[2] = QStringLiteral("2005-06-03");
        expected[row] = cells.join(QLatin1Char('|'));
        EXPECT_EQ(storedRentals(), expected);

        const QStringList typedBack = runEditPage(page, c.key, c.typedBack);
        EXPECT_TRUE(typedBack.contains(QStringLiteral("SAVED|True|"))) << typedBack.join('\n').toStdString();
        EXPECT_EQ(storedRentals(), before);
    }
}

// A new rental on the Direct SQL site: each date control offers what its column holds, as for a
// stored rental (the time column a time box alone, never a calendar; the date column a calendar
// alone); the typed time, the picked day and the date-time are stored as given. SQLite numbers a
// new rental itself, so the servers alone are asked for the key typed.
TEST_P(DotNetFixtureSites, NewRecordTakesATimeColumnsTimeOfDayAlone)
{
    if (GetParam() == FixtureDatabase::Sqlite)
        GTEST_SKIP() << "SQLite numbers a new rental itself";
    const SiteRun run = siteRuns[1];
    ASSERT_EQ(run.key(), QStringLiteral("C#_Direct SQL Sql"));
    const EditPage page = buildEditPage(run, {});
    ASSERT_TRUE(page.folder) << "the edit page does not compile";
    const QStringList before = storedRentals();
    const QStringList lines = runEditPage(page, "9",
                                          {QStringLiteral("txtRentalID=9"), QStringLiteral("timOpens=11:22:33"),
                                           QStringLiteral("dteDueOn=2005-06-03"), QStringLiteral("dteRentedAt=2005-05-26"),
                                           QStringLiteral("timRentedAt=07:08:09")});
    for (const char *line : {"SHOW|dteOpens|False|", "SHOW|pnlOpens|True|", "SHOW|dteDueOn|True|", "SHOW|pnlDueOn|False|",
                             "SHOW|dteRentedAt|True|", "SHOW|pnlRentedAt|True|", "SAVED|True|"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << lines.join('\n').toStdString();
    }
    const QStringList after = storedRentals();
    ASSERT_EQ(after.size(), before.size() + 1) << after.join('\n').toStdString();
    const QStringList cells = after.last().split(QLatin1Char('|'));
    EXPECT_EQ(cells.mid(0, 4).join(QLatin1Char('|')),
              GetParam() == FixtureDatabase::Mariadb ? QStringLiteral("9|2005-05-26 07:08:09.000000|2005-06-03|11:22:33")
                                                     : QStringLiteral("9|2005-05-26 07:08:09|2005-06-03|11:22:33"));
    ado::Connection db;
    db.open(fixture->connectionString);
    db.execute(GetParam() == FixtureDatabase::Postgres ? QStringLiteral(R"(DELETE FROM shop."Rentals" WHERE "RentalID" = 9)")
                                                       : QStringLiteral("DELETE FROM `Rentals` WHERE RentalID = 9"));
    ASSERT_EQ(storedRentals(), before);
}

// The COM+ site's edit page gets its record from the business services, as a data set that
// carries no database types: it shows a time column's time of day alone and every other date
// column with its day and time of day, and hands the business services each value in the form
// the page writes (year-month-day and the time of day with its fraction), NULL as an empty text.
TEST_P(DotNetFixtureSites, ComPlusEditPagePassesDatesAndTimesAsTheyWere)
{
    const SiteRun run = siteRuns[2];
    ASSERT_EQ(run.key(), QStringLiteral("C#_COM+ Sql"));
    const QString page = run.file("Rentals_Edit.aspx.cs");
    const QString code = files(run).value(page);
    ASSERT_FALSE(code.isEmpty());
    // The stand-in reads the record with the statement of record.sql and prints what Update gets.
    QString stub = dotnet::businessServicesStub(QStringLiteral("SampleShop"), {{page, code}});
    stub.replace(QLatin1String("public DataSet GetRecord(string c, params string[] keys) { return new DataSet(); }"),
                 QLatin1String("public DataSet GetRecord(string c, params string[] keys) { return EditHarness.Record(c); }"));
    static const QRegularExpression update(QStringLiteral(R"(public void Update\(string c, ([^)]*)\) \{ \})"));
    const auto found = update.match(stub);
    ASSERT_TRUE(found.hasMatch()) << stub.toStdString();
    const QString arguments = QString(found.captured(1)).remove(QStringLiteral("string "));
    stub.replace(found.capturedStart(), found.capturedLength(),
                 QStringLiteral("public void Update(string c, %1) { System.Console.WriteLine(\"UPDATE|\" + string.Join(\"|\", new string[] { %2 })); }")
                     .arg(found.captured(1), arguments));
    const QString record = GetParam() == FixtureDatabase::Postgres ? QStringLiteral(R"(SELECT * FROM shop."Rentals" WHERE "RentalID" = 1)")
                                                                    : QStringLiteral("SELECT * FROM Rentals WHERE RentalID = 1");
    const EditPage edit = buildEditPage(run, {{QStringLiteral("BusinessServicesStub.cs"), stub}, {QStringLiteral("record.sql"), record}});
    ASSERT_TRUE(edit.folder) << "the edit page does not compile";
    const QStringList before = storedRentals();

    const QStringList lines = runEditPage(edit, "1", {});
    for (const char *line : {"SHOW|timRentedAt|True|22:53:30.123456", "SHOW|dteDueOn|True|2005-06-01", "SHOW|timDueOn|True|00:00:00",
                             "SHOW|dteOpens|False|", "SHOW|timOpens|True|09:30:00", "SHOW|timReturned|True|", "SAVED|True|"}) {
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << lines.join('\n').toStdString();
    }
    const QStringList updates = lines.filter(QRegularExpression(QStringLiteral("^UPDATE\\|")));
    ASSERT_EQ(updates.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(updates.first().startsWith(
        QLatin1String("UPDATE|1|2005-05-24 22:53:30.123456|2005-06-01 00:00:00|09:30:00|2005-05-24 00:00:00|")))
        << updates.first().toStdString();
    EXPECT_EQ(storedRentals(), before);
}

// A key or a value holding a backslash and a quote is written as a text of that very value, also
// where the database reads a backslash inside quotes as an escape character (MariaDB, which the
// site's web.config tells, and PostgreSQL here, whose sessions have standard_conforming_strings
// off, which the page asks the session): a forged key deletes and changes nothing, a row keyed by
// such a text is deleted from its key alone, and a value is stored byte for byte and kept by an
// unchanged save. The rows are read through the database's own driver.
TEST_P(DotNetFixtureSites, EditPagesWriteBackslashesAndQuotesAsTextWhateverTheSessionReads)
{
    const FixtureDatabase database = GetParam();
    const QString connection = odbcConnection();
    const auto table = [&](const char *name) {
        return database == FixtureDatabase::Postgres  ? QStringLiteral("shop.\"%1\"").arg(QLatin1String(name))
               : database == FixtureDatabase::Mariadb ? QStringLiteral("`%1`").arg(QLatin1String(name))
                                                      : QStringLiteral("\"%1\"").arg(QLatin1String(name));
    };
    // Statements whose effect the test reads back (a DELETE of no rows reports no data).
    const auto run = [&](const QString &sql) { rawOdbcRows(connection, sql); };
    const auto stored = [&](const char *name) {
        return rawOdbcRows(connection, QStringLiteral("SELECT * FROM ") + table(name) + QStringLiteral(" ORDER BY 1, 2"));
    };
    // The key k\'1 as each database reads a literal of it.
    const QString backslashKey = database == FixtureDatabase::Postgres  ? QStringLiteral(R"(E'k\\''1')")
                                 : database == FixtureDatabase::Mariadb ? QStringLiteral(R"('k\\''1')")
                                                                        : QStringLiteral(R"('k\''1')");
    // The database's sessions read backslashes as escapes until the test ends.
    struct SessionSetting
    {
        std::function<void(const QString &)> run;
        bool changed = false;
        ~SessionSetting()
        {
            if (changed)
                run(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I RESET standard_conforming_strings', current_database()); END $$"));
        }
    } setting{run};
    if (database == FixtureDatabase::Postgres) {
        run(QStringLiteral("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET standard_conforming_strings = off', current_database()); END $$"));
        setting.changed = true;
        ASSERT_EQ(rawOdbcRows(connection, QStringLiteral("SELECT current_setting('standard_conforming_strings')")), QStringList{"off"});
    }
    const QString forgedKey = QStringLiteral("1\t\\' OR 1=1 --");
    const QString name = QStringLiteral(R"(C:\dir\ 'x' \' OR 1=1 --)");
    for (const SiteRun &site : {siteRuns[0], siteRuns[1]}) {
        SCOPED_TRACE(site.key().toStdString());
        run(QStringLiteral("DELETE FROM ") + table("Keywords"));
        run(QStringLiteral("INSERT INTO ") + table("Keywords") + QStringLiteral(" VALUES (1, 'a', 'plain'), (1, ") + backslashKey
            + QStringLiteral(", NULL), (2, 'b', NULL)"));
        QStringList keywords = stored("Keywords");
        ASSERT_EQ(keywords, (QStringList{"1|a|plain", "1|k\\'1|<null>", "2|b|<null>"}));
        const EditPage keywordsPage = buildEditPage(site, {}, "Keywords");
        ASSERT_TRUE(keywordsPage.folder) << "the edit page does not compile";

        runEditPage(keywordsPage, forgedKey, {QStringLiteral("DELETE")});
        EXPECT_EQ(stored("Keywords"), keywords);
        runEditPage(keywordsPage, forgedKey, {QStringLiteral("txt2nd=x")});
        EXPECT_EQ(stored("Keywords"), keywords);
        const QStringList deleted = runEditPage(keywordsPage, QStringLiteral("1\tk\\'1"), {QStringLiteral("DELETE")});
        EXPECT_TRUE(deleted.contains(QStringLiteral("DELETED|True|"))) << deleted.join('\n').toStdString();
        keywords.removeAt(1);
        EXPECT_EQ(stored("Keywords"), keywords);

        const QStringList customers = stored("Customers");
        ASSERT_EQ(customers.size(), 1) << customers.join('\n').toStdString();
        const EditPage customersPage = buildEditPage(site, {}, "Customers");
        ASSERT_TRUE(customersPage.folder) << "the edit page does not compile";
        const QStringList saved = runEditPage(customersPage, "1", {QStringLiteral("txtFullName=") + name});
        EXPECT_TRUE(saved.contains(QStringLiteral("SAVED|True|"))) << saved.join('\n').toStdString();
        QStringList cells = customers.first().split(QLatin1Char('|'));
        const QString oldName = cells[1];
        cells[1] = name;
        EXPECT_EQ(stored("Customers"), QStringList{cells.join(QLatin1Char('|'))});
        const QStringList unchanged = runEditPage(customersPage, "1", {});
        EXPECT_TRUE(unchanged.contains(QStringLiteral("SAVED|True|"))) << unchanged.join('\n').toStdString();
        EXPECT_EQ(stored("Customers"), QStringList{cells.join(QLatin1Char('|'))});
        const QStringList back = runEditPage(customersPage, "1", {QStringLiteral("txtFullName=") + oldName});
        EXPECT_TRUE(back.contains(QStringLiteral("SAVED|True|"))) << back.join('\n').toStdString();
        ASSERT_EQ(stored("Customers"), customers);
    }
    run(QStringLiteral("DELETE FROM ") + table("Keywords"));
}

INSTANTIATE_TEST_SUITE_P(Databases, DotNetFixtureSites,
                         testing::Values(FixtureDatabase::Sqlite, FixtureDatabase::Postgres, FixtureDatabase::Mariadb),
                         fixtureDatabaseName);
