// Lines of the two ASP.NET groups' files that must come out exactly so for the fixture project,
// from one table of cases: the list page's ORDER BY and paging, the view page's banner, the edit
// page's validators, the notice pages, the application file and the connection settings, the
// style sheet and its colour settings, and the stored-procedure parameter names per provider. A
// case names its file with "{cb}" for the code-behind extension and gives the VB.NET line where
// it differs; then the differences the VB.NET group has of its own.
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"

namespace {

struct PinnedLine
{
    const char *file;
    const char *cs;
    const char *vb = nullptr; // the VB.NET line where it differs from the C# line
};

const PinnedLine pinnedLines[] = {
    // The list page sorts a table by its key and pages through the rows.
    {"kv_OrderLines_List.aspx{cb}", R"(strSQL += " ORDER BY [Order ID], [Line-No]";)",
     R"(strSQL += " ORDER BY [Order ID], [Line-No]")"},
    {"kv_OrderLines_List.aspx{cb}", R"(string strSQL = "SELECT * FROM [Order Lines]";)",
     R"(Dim strSQL as string = "SELECT * FROM [Order Lines]")"},
    {"kv_OrderLines_List.aspx{cb}", "grdResults.CurrentPageIndex = e.NewPageIndex;", "grdResults.CurrentPageIndex = e.NewPageIndex"},
    {"kv_OrderLines_List.aspx{cb}", "grdResults.CurrentPageIndex = 0;", "grdResults.CurrentPageIndex = 0"},
    {"kv_OrderLines_List.aspx{cb}", R"(txtSortOrder.Text += " DESC";)", R"(txtSortOrder.Text += " DESC")"},
    // A saved query is selected from whole; the search and the order stay outside it, its own order
    // carried over the names of its columns (and so left out inside, where no LIMIT needs it).
    {"kv_BigOrders_List.aspx{cb}", R"(strSQL += " ORDER BY OrderNo" + strTieBreak;)",
     R"(strSQL += " ORDER BY OrderNo" + strTieBreak)"},
    {"kv_BigOrders_List.aspx{cb}", R"(string strSQL = "SELECT * FROM (SELECT o.[Order ID] AS OrderNo, Sum(o.Quantity) AS Qty FROM [Order Lines] o WHERE o.Shipped = 1 OR o.Gift = 1 GROUP BY o.[Order ID] HAVING Sum(o.Quantity) > 10) AS kavo_list";)",
     R"(Dim strSQL as string = "SELECT * FROM (SELECT o.[Order ID] AS OrderNo, Sum(o.Quantity) AS Qty FROM [Order Lines] o WHERE o.Shipped = 1 OR o.Gift = 1 GROUP BY o.[Order ID] HAVING Sum(o.Quantity) > 10) AS kavo_list")"},
    {"kv_BigOrders_List.aspx{cb}", R"x(strSQL += " WHERE " + strClause;)x",
     R"x(If strCriteria.Trim() <> "" Then strSQL += " WHERE " + strClause)x"},
    // A view lists in the order of every listed column.
    {"kv_OpenLines_List.aspx{cb}", R"(string strTieBreak = ", [Order ID], [Line-No], [Product Code]";)",
     R"(Dim strTieBreak As String = ", [Order ID], [Line-No], [Product Code]")"},
    {"kv_OrderLines_List.aspx",
     R"(<asp:datagrid id="grdResults" runat="server" AllowPaging="true" AutoGenerateColumns="false" PagerStyle-Mode="NumericPages" borderwidth="0px" cellpadding="3" cellspacing="0" AllowSorting="true" Width="100%">)"},
    {"kv_OrderLines_List.aspx",
     R"(<asp:BoundColumn HeaderText="Product Code" SortExpression="Product Code" DataField="Product Code"></asp:BoundColumn>)"},
    {"kv_OrderLines_List.aspx",
     R"(<ItemTemplate><a href='kv_OrderLines_View.aspx?OrderID=<%# ShopWeb.KavoSharedFunctions.UrlEncode((DataBinder.Eval(Container.DataItem,"Order ID")).ToString()) %>&Line_No=<%# ShopWeb.KavoSharedFunctions.UrlEncode((DataBinder.Eval(Container.DataItem,"Line-No")).ToString()) %>' class="GridItemLink"><b>View</b></a></ItemTemplate>)"},
    // The view page's banner.
    {"kv_OrderLines_View.aspx{cb}", "/**************************************************************************",
     "'**************************************************************************"},
    {"kv_OrderLines_View.aspx{cb}", "'*  Class:      kv_OrderLines_View.cs", "'*  Class:      kv_OrderLines_View.vb"},
    {"kv_OrderLines_View.aspx{cb}", "'*  System:    Shop &amp; Co", "'*  System:     Shop &amp; Co"},
    {"kv_OrderLines_View.aspx{cb}", "'*  Author:     Ann Smith"},
    {"kv_OrderLines_View.aspx{cb}", "'*  Purpose:    WebForm to display data for a specific row in a specific database table."},
    {"kv_OrderLines_View.aspx{cb}", "'**************************************************************************/",
     "'**************************************************************************"},
    // The edit page's validators: required, whole number up to the column's width, decimal.
    {"kv_OrderLines_Edit.aspx",
     R"(<br><asp:RequiredFieldValidator id="valRFProductCode" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="txtProductCode" ErrorMessage="'Product Code' can't be Blank"></asp:RequiredFieldValidator>)"},
    {"kv_OrderLines_Edit.aspx",
     R"(<br><asp:RegularExpressionValidator id="valREQuantity" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="txtQuantity" ErrorMessage="The 'Quantity' field must be a integer" ValidationExpression="\d{1,11}"></asp:RegularExpressionValidator>)"},
    {"kv_OrderLines_Edit.aspx",
     R"(<br><asp:RegularExpressionValidator id="valREUnitPrice" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="txtUnitPrice" ErrorMessage="The 'Unit Price' field must be a number" ValidationExpression="\d*\.?\d*"></asp:RegularExpressionValidator>)"},
    // A date column's calendar has a time box beside it, in a panel the code hides for a column of
    // days alone, with a validator of the time of day; the value written joins the two.
    {"kv_OrderLines_Edit.aspx",
     R"(<asp:Panel id="pnlShipDate" runat="server" CssClass="NormalText">Time of day (hh:mm:ss or hh:mm:ss.fff): <asp:TextBox id="timShipDate" runat="server" Columns="16" MaxLength="16"></asp:TextBox>)"},
    {"kv_OrderLines_Edit.aspx",
     R"(<br><asp:RegularExpressionValidator id="valRTShipDate" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="timShipDate" ErrorMessage="The 'Ship Date' time of day must have the following syntax: hh:mm:ss" ValidationExpression="\s*([01]?\d|2[0-3]):[0-5]\d(:[0-5]\d(\.\d{1,7})?)?\s*"></asp:RegularExpressionValidator></asp:Panel>)"},
    {"kv_OrderLines_Edit.aspx{cb}", "strReqShipDate = KavoSharedFunctions.DateFieldText(dteShipDate.SelectedDate, timShipDate.Text);",
     "strReqShipDate = KavoSharedFunctions.DateFieldText(dteShipDate.SelectedDate, timShipDate.Text)"},
    {"kv_OrderLines_Edit.aspx", R"(<asp:TextBox id="txtInternalCode" runat="server" visible="false"></asp:TextBox>)"},
    {"kv_OrderLines_Edit.aspx", R"(<asp:TextBox id="txtKeyLine_No" runat="server" visible="false"></asp:TextBox>)"},
    // Notice pages for the objects a page cannot serve.
    {"kv_OpenLines_Edit.aspx", "This template does not support generation from stored procedures"},
    {"kv_BigOrders_View.aspx",
     "This template only supports generation from database objects that have at least one primary key or virtual primary key set"},
    {"kv_GetOrderTotals_List.aspx", "This template does not support generation from stored procedures"},
    {"kv_OrderLines_ExecuteStoredProc.aspx", "This template only supports generation from stored procedures"},
    // The application file and the connection settings (SQL Server client: no provider part).
    {"Global.asax", R"(<%@ Application Codebehind="Global.asax.cs" Inherits="ShopWeb.Global" %>)",
     R"(<%@ Application Codebehind="Global.asax.vb" Inherits="ShopWeb.Global" %>)"},
    {"web.config", R"(<add key="Main_ConnectionString" value="Data Source=srv;Initial Catalog=Sales" />)"},
    {"web.config", R"(<add key="Stock_ConnectionString" value="Data Source=srv;Initial Catalog=Stock" />)"},
    {"Default.css", ".NormalText"},
    {"Default.css", "font-family: Verdana, Arial;"},
    {"Default.css", "background-color: #461d70;"},
    {"Default.css", "background-color: darkorange;"},
    {"default.aspx",
     R"(<tr><td><a class="NormalText" href="kv_GetOrderTotals_ExecuteStoredProc.aspx"><b>Execute Stored Proc: GetOrderTotals</b></a></td></tr>)"},
};

void expectLines(DotNetSiteTest::Group group, const QMap<QString, QString> &files, const PinnedLine *begin,
                 const PinnedLine *end)
{
    const bool cs = group == DotNetSiteTest::Group::CSharp;
    for (const PinnedLine *c = begin; c != end; ++c) {
        const QString name = QString::fromUtf8(c->file).replace(QLatin1String("{cb}"), cs ? ".cs" : ".vb");
        const QString line = QString::fromUtf8(cs || !c->vb ? c->cs : c->vb);
        SCOPED_TRACE((name + ": " + line).toStdString());
        ASSERT_TRUE(files.contains(name));
        const QStringList lines = DotNetSiteTest::trimmedLines(files.value(name));
        // On a mismatch the lines that begin alike show what came out instead.
        EXPECT_TRUE(lines.contains(line)) << lines.filter(line.left(12)).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

TEST_F(DotNetSiteTest, PagesHoldTheirPinnedLines)
{
    for (Group group : {Group::CSharp, Group::VBNet}) {
        SCOPED_TRACE(group == Group::CSharp ? "C#" : "VB.NET");
        selectGroup(group);
        expectLines(group, site(), std::begin(pinnedLines), std::end(pinnedLines));
    }
}

TEST_F(DotNetSiteTest, TextBoxesOfColumnsWithoutALengthTakeNoWidth)
{
    // A column whose length the database does not limit (PostgreSQL's text, json, arrays) has no
    // size: its text boxes name no width, which the page parser could not read as a number.
    run(QStringLiteral("UPDATE tblColumn SET DefinedSize = NULL WHERE ColumnName = 'Product Code'"));
    const PinnedLine lines[] = {
        {"kv_OrderLines_Edit.aspx", R"(<asp:TextBox id="txtProductCode" runat="server"></asp:TextBox>)"},
        {"kv_OrderLines_List.aspx", R"(<asp:TextBox id="txtProductCode" runat="server"></asp:TextBox>)"},
    };
    for (Group group : {Group::CSharp, Group::VBNet}) {
        SCOPED_TRACE(group == Group::CSharp ? "C#" : "VB.NET");
        selectGroup(group);
        forgetSite();
        const QMap<QString, QString> files = site();
        expectLines(group, files, std::begin(lines), std::end(lines));
        for (const char *page : {"kv_OrderLines_Edit.aspx", "kv_OrderLines_List.aspx"}) {
            for (const char *empty : {"Columns=\"\"", "MaxLength=\"\""})
                EXPECT_FALSE(files.value(QString::fromUtf8(page)).contains(QLatin1String(empty), Qt::CaseInsensitive))
                    << page << " writes " << empty;
        }
    }
}

TEST_F(DotNetSiteTest, VBNetFilesDifferFromTheirTwinsAsTheirLanguageAsks)
{
    selectGroup(Group::VBNet);
    const PinnedLine differences[] = {
        {"kv_OrderLines_Edit.aspx",
         R"(<%@ Page Language="vb" AutoEventWireup="false" Codebehind="kv_OrderLines_Edit.aspx.vb" Inherits="ShopWeb.kv_OrderLines_Edit"%>)"},
        {"kv_OrderLines_Edit.aspx", R"(<meta name="CODE_LANGUAGE" content="Visual Basic 7.0">)"},
        {"kv_OrderLines_Edit.aspx.vb", "Option Explicit On"},
        {"kv_OrderLines_Edit.aspx.vb", "Option Strict On"},
        {"kv_OrderLines_Edit.aspx.vb", "Imports System.Data.SqlClient"},
        {"kv_OrderLines_Edit.aspx.vb", "Inherits System.Web.UI.Page"},
        // Handlers are bound by Handles clauses.
        {"kv_OrderLines_Edit.aspx.vb",
         "Private Sub Page_Load(ByVal sender As System.Object, ByVal e As System.EventArgs) Handles MyBase.Load"},
        {"kv_OrderLines_Edit.aspx.vb",
         "Private Sub btnUpdate_Click(ByVal sender As System.Object, ByVal e As System.EventArgs) Handles btnUpdate.Click"},
        {"kv_OrderLines_Edit.aspx.vb",
         "Private Sub btnDelete_Click(ByVal sender As System.Object, ByVal e As System.EventArgs) Handles btnDelete.Click"},
        {"kv_OrderLines_List.aspx.vb",
         "Private Sub grdResults_OnSortCommand(ByVal sender As System.Object, ByVal e As System.Web.UI.WebControls.DataGridSortCommandEventArgs) Handles grdResults.SortCommand"},
        {"kv_OrderLines_Edit.aspx.vb", R"(If Request("OrderID") <> Nothing and Request("Line_No") <> Nothing Then)"},
        {"kv_OrderLines_Edit.aspx.vb", "<System.Diagnostics.DebuggerStepThrough()> Private Sub InitializeComponent()"},
        // The view page's banner begins after two empty lines.
        {"kv_OrderLines_View.aspx.vb", "Private Sub btnOk_Click(ByVal sender As System.Object, ByVal e As System.EventArgs) Handles btnOk.Click"},
        // The application class: the designer region's constructor and seven commented handlers.
        {"Global.asax.vb", "Public Class [Global]"},
        {"Global.asax.vb", "Inherits System.Web.HttpApplication"},
        {"Global.asax.vb", "components = New System.ComponentModel.Container()"},
        {"Global.asax.vb", "Sub Application_AuthenticateRequest(ByVal sender As Object, ByVal e As EventArgs)"},
        {"Global.asax.vb", "' Fires upon attempting to authenticate the use"},
        // The project file's VB.NET elements.
        {"ShopWeb.vbproj", "<VisualBasic"},
        {"ShopWeb.vbproj", R"(OptionStrict = "Off")"},
        {"ShopWeb.vbproj", R"(AssemblyOriginatorKeyMode = "None")"},
        {"ShopWeb.vbproj", R"(<Import Namespace = "Microsoft.VisualBasic" />)"},
        {"ShopWeb.vbproj", R"(RelPath = "kv_OrderLines_Edit.aspx.vb")"},
        {"ShopWeb.vbproj.webinfo", R"(<Web URLPath = "http://localhost/ShopWeb/ShopWeb.vbproj" />)"},
        {"AssemblyInfo.vb", R"(<assembly: AssemblyVersion("1.0.*")>)"},
    };
    const QMap<QString, QString> files = site();
    expectLines(Group::VBNet, files, std::begin(differences), std::end(differences));
    EXPECT_TRUE(files.value(QStringLiteral("kv_OrderLines_View.aspx.vb")).startsWith(QLatin1String("\r\n\r\n'****")));
    EXPECT_FALSE(files.value(QStringLiteral("Global.asax.vb")).contains(QLatin1String("Application_EndRequest")));
    EXPECT_TRUE(files.value(QStringLiteral("ShopWeb.vbproj")).contains(QLatin1String("</VisualBasic>")));
    EXPECT_FALSE(files.value(QStringLiteral("ShopWeb.vbproj")).contains(QLatin1String("AllowUnsafeBlocks")));
}

TEST_F(DotNetSiteTest, StoredProcedureParametersTakeTheProvidersPrefix)
{
    struct Case
    {
        const char *connectionString, *client, *cs, *vb;
    };
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales", "Sql",
         R"(cmd.Parameters.Add(new SqlParameter("@OrderID", SqlDbType.Int));)",
         R"(cmd.Parameters.Add(new SqlParameter("@OrderID", SqlDbType.Int)))"},
        {"Provider=MSDAORA.1;Data Source=ora", "OleDb", R"(cmd.Parameters.Add(new OleDbParameter("p_OrderID", OleDbType.Integer));)",
         R"(cmd.Parameters.Add(new OleDbParameter("p_OrderID", OleDbType.Integer)))"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=shop.mdb", "OleDb",
         R"(cmd.Parameters.Add(new OleDbParameter("OrderID", OleDbType.Integer));)",
         R"(cmd.Parameters.Add(new OleDbParameter("OrderID", OleDbType.Integer)))"},
    };
    for (Group group : {Group::CSharp, Group::VBNet}) {
        const bool cs = group == Group::CSharp;
        selectGroup(group);
        useDataAccessMethod(QStringLiteral("Stored Procedures"));
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(cs ? "C# " : "VB.NET ") + c.connectionString);
            run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ") + sqlText(QString::fromUtf8(c.connectionString))
                + QStringLiteral(" WHERE Connection = 'Main'"));
            setDatabaseClient(QString::fromUtf8(c.client));
            for (const char *file : {"kv_OrderLines_Edit.aspx", "kv_OrderLines_View.aspx"}) {
                SCOPED_TRACE(file);
                const QString name = QString::fromUtf8(file) + (cs ? ".cs" : ".vb");
                EXPECT_TRUE(trimmedLines(generatedFile(name)).contains(QString::fromUtf8(cs ? c.cs : c.vb)));
            }
        }
    }
}

TEST_F(DotNetSiteTest, StyleSheetTakesTheColourSettingsOfItsOwnGroup)
{
    selectGroup(Group::CSharp);
    gUIDataLayer->SetTemplateGlobalAttributeValue("C#_Default_css.kvt", "HeaderBarColour", "navy");
    gUIDataLayer->SetTemplateGlobalAttributeValue("C#_Default_css.kvt", "NormalTextFont", "Tahoma");
    const QString css = renderGlobal(QStringLiteral("C#_Default_css.kvt"));
    const int header = css.indexOf(QLatin1String(".HeaderBar\r\n"));
    ASSERT_GE(header, 0);
    EXPECT_EQ(css.mid(header, css.indexOf(QLatin1Char('}'), header) - header + 1),
              QStringLiteral(".HeaderBar\r\n{\r\n color: white;\r\n background-color: navy;\r\n}"));
    EXPECT_TRUE(css.contains(QLatin1String(".NormalText\r\n{\r\n font-size: 8pt;\r\n font-family: Tahoma;\r\n}")));
    // The others keep their built-in colours, and the VB.NET sheet keeps its own settings.
    EXPECT_TRUE(css.contains(QLatin1String(" background-color: darkorange;")));
    EXPECT_TRUE(css.contains(QLatin1String(" background-color: #339485;")));
    selectGroup(Group::VBNet);
    forgetSite();
    const QString vb = renderGlobal(QStringLiteral("VB.NET_Default_css.kvt"));
    EXPECT_TRUE(vb.contains(QLatin1String(" background-color: #461d70;")));
    EXPECT_FALSE(vb.contains(QLatin1String("navy")));
}

TEST_F(DotNetSiteTest, ConnectionSettingsKeepTheProviderOnlyForOleDb)
{
    selectGroup(Group::CSharp);
    setDatabaseClient(QStringLiteral("OleDb"));
    const QStringList lines = trimmedLines(renderGlobal(QStringLiteral("C#_Webconfig.kvt")));
    EXPECT_TRUE(lines.contains(
        R"(<add key="Main_ConnectionString" value="Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales" />)"));
    EXPECT_TRUE(lines.contains(
        R"(<add key="Stock_ConnectionString" value="Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Stock" />)"));
}
