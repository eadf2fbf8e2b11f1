// The C# files of the ASP.NET group, generated for the fixture project, compile with Mono's C#
// compiler into one assembly for every data access method and both data providers, against a
// small stand-in for the business-services classes that no template generates; and every markup
// page names a code-behind file and class that exist and controls the class declares.
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"

namespace {

// The business-services classes the COM+ access method calls, with the members and argument
// lists the pages use for the fixture's objects.
const char *const businessServicesStub = R"(
namespace ShopWeb.BusinessServices
{
	using System.Data;

	public class Base
	{
		public DataSet GetFromSQL(string ConnectionString, string SqlString) { return new DataSet(); }
		public DataSet GetRecord(string ConnectionString, params string[] Keys) { return new DataSet(); }
		public void Delete(string ConnectionString, params string[] Keys) { }
	}

	public class OrderLines : Base
	{
		public void Add(string c, string OrderID, string Line_No, string Product, string Status, string ProductCode,
			string Comment, string Quantity, string PackSize, string UnitPrice, string Discount, string Shipped,
			string Gift, string OrderDate, string ShipDate, string Notes, out string RowId, string InternalCode) { RowId = "1"; }
		public void Update(string c, string OrderID, string Line_No, string Product, string Status, string ProductCode,
			string Comment, string Quantity, string PackSize, string UnitPrice, string Discount, string Shipped,
			string Gift, string OrderDate, string ShipDate, string Notes, string RowId, string InternalCode) { }
	}

	public class Shipments : Base
	{
		public void Add(string c, string ShipmentID, string OrderID, string LineRef, string Carrier) { }
		public void Update(string c, string ShipmentID, string OrderID, string LineRef, string Carrier) { }
	}

	public class OpenLines : Base { }
	public class BigOrders : Base { }
}
)";

// The page class a code-behind file declares.
QString declaredClass(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral(R"(public class (\w+) : System\.Web\.UI\.Page)"));
    return pattern.match(code).captured(1);
}

} // namespace

TEST_F(DotNetSiteTest, CSharpFilesCompileForEveryDataAccessMethodAndProvider)
{
    selectGroup(Group::CSharp);
    const std::pair<const char *, const char *> runs[] = {
        {"Sql", "DataSets"}, {"Sql", "Direct SQL"}, {"Sql", "COM+"}, {"Sql", "Stored Procedures"},
        {"OleDb", "DataSets"}, {"OleDb", "Stored Procedures"},
    };
    for (const auto &[client, method] : runs) {
        SCOPED_TRACE(std::string(client) + " " + method);
        setDatabaseClient(QString::fromUtf8(client));
        useDataAccessMethod(QString::fromUtf8(method));
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QMap<QString, QString> sources = filesEndingWith(QStringLiteral(".cs"));
        ASSERT_FALSE(sources.isEmpty());
        sources.insert(QStringLiteral("BusinessServicesStub.cs"), QString::fromUtf8(businessServicesStub));
        writeFiles(folder.path(), sources);
        const ProcessResult result = compileCSharp(folder.path(), sources.keys(), "library", "ShopWeb.dll");
        EXPECT_EQ(result.exitCode, 0) << result.output.toStdString();
    }
}

TEST_F(DotNetSiteTest, CSharpMarkupPagesNameTheirCodeBehindAndItsControls)
{
    selectGroup(Group::CSharp);
    static const QRegularExpression directive(
        QStringLiteral(R"re(<%@ Page Language="c#" AutoEventWireup="false" Codebehind="([^"]+)" Inherits="ShopWeb\.(\w+)"%>)re"));
    static const QRegularExpression control(QStringLiteral(R"re(<[\w:]+ id="(\w+)" runat="server")re"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression field(QStringLiteral(R"(protected System\.Web\.UI\.WebControls\.\w+ (\w+);)"));
    int pages = 0;
    const QMap<QString, QString> files = site();
    for (const auto &[name, markup] : filesEndingWith(QStringLiteral(".aspx")).asKeyValueRange()) {
        SCOPED_TRACE(name.toStdString());
        const auto page = directive.match(markup);
        if (!page.hasMatch()) {
            // Objects a page does not support get a plain notice page without code; the start
            // page has no code of its own.
            if (name != QLatin1String("default.aspx")) {
                EXPECT_FALSE(markup.contains(QLatin1String("runat=")));
            }
            continue;
        }
        ++pages;
        ASSERT_TRUE(files.contains(page.captured(1))) << page.captured(1).toStdString();
        const QString code = files.value(page.captured(1));
        EXPECT_EQ(page.captured(1), name + QStringLiteral(".cs"));
        EXPECT_EQ(declaredClass(code), page.captured(2));
        EXPECT_EQ(page.captured(2) + QStringLiteral(".aspx"), name);

        QStringList controls;
        for (const auto &m : control.globalMatch(markup))
            controls << m.captured(1);
        // Every control the class declares and uses is on the page; every control of the page but
        // the form and the two user controls is declared.
        QStringList fields;
        for (const auto &m : field.globalMatch(code)) {
            fields << m.captured(1);
            if (code.count(QRegularExpression(QStringLiteral("\\b%1\\b").arg(m.captured(1)))) > 1) {
                EXPECT_TRUE(controls.contains(m.captured(1))) << m.captured(1).toStdString();
            }
        }
        for (const QString &id : controls) {
            if (id != QLatin1String("frmServer") && id != QLatin1String("PageHeader1") && id != QLatin1String("PageFooter1")) {
                EXPECT_TRUE(fields.contains(id)) << id.toStdString();
            }
        }
    }
    // List pages for the two tables, the view and the query; edit and view pages for the two
    // tables; stored-procedure pages for the two procedures.
    EXPECT_EQ(pages, 10);
}
