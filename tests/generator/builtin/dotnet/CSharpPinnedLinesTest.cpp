// Lines of the C# group's files that must come out exactly so for the fixture project: the
// stored-procedure parameter names per provider, the list page's ORDER BY and paging, the view
// page's banner, the edit page's validators, the style sheet and its colour settings, the
// application file and the connection settings per data provider.
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"

namespace {

// One expectation: a generated file and a line that must stand in it. Neither the line's position
// nor how often it occurs is part of it.
struct PinnedLine
{
    const char *file;
    const char *line; // compared with the file's lines without their leading and trailing blanks
};

// Compares whole lines, so a pinned line fails as soon as the generated one gains or loses a
// character inside it, while indentation is free to change. A file that was not generated ends the
// helper at once, leaving the remaining cases unchecked, though the calling test goes on.
void expectLines(const QMap<QString, QString> &files, std::initializer_list<PinnedLine> cases)
{
    for (const PinnedLine &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.line);
        const QString name = QString::fromUtf8(c.file);
        ASSERT_TRUE(files.contains(name));
        const QStringList lines = DotNetSiteTest::trimmedLines(files.value(name));
        // The failure message filters by the first 12 characters. For a pinned ORDER BY line that
        // is strSQL += and an opening quote, so the other clauses the page appends are listed too;
        // a line shorter than 12 characters is used whole.
        const QString line = QString::fromUtf8(c.line);
        // On a mismatch the lines that begin alike show what came out instead.
        EXPECT_TRUE(lines.contains(line)) << lines.filter(line.left(12)).join(QLatin1Char('\n')).toStdString();
    }
}

} // namespace

// Only the group is chosen here; provider, data access method and colours are the fixture's own,
// so these lines also pin what comes out when nothing is set. The tests after this one change one
// of those settings each.
TEST_F(DotNetSiteTest, CSharpPagesHoldTheirPinnedLines)
{
    selectGroup(Group::CSharp);
    // Names appear in two forms: SQL text, DataField and SortExpression keep the column's name, as
    // in Line-No, while control ids and query string keys use a form fit for an identifier,
    // Line_No. The whole-number pattern takes 1 to 11 digits, so 12 digits or a minus sign fail;
    // the decimal pattern takes 12.5 and .5 but not 1.2.3.
    expectLines(site(), {
        // The list page sorts a table by its key and pages through the rows.
        {"kv_OrderLines_List.aspx.cs", R"(strSQL += " ORDER BY [Order ID], [Line-No]";)"},
        {"kv_OrderLines_List.aspx.cs", R"(strSQL = "SELECT * FROM [Order Lines]";)"},
        {"kv_OrderLines_List.aspx.cs", "grdResults.CurrentPageIndex = e.NewPageIndex;"},
        {"kv_OrderLines_List.aspx.cs", "grdResults.CurrentPageIndex = 0;"},
        {"kv_OrderLines_List.aspx.cs", R"(txtSortOrder.Text += " DESC";)"},
        {"kv_BigOrders_List.aspx.cs", R"(strSQL += " ORDER BY o.[Order ID]";)"},
        {"kv_BigOrders_List.aspx.cs", R"(strSQL = "SELECT o.[Order ID] AS OrderNo, Sum(o.Quantity) AS Qty FROM [Order Lines] o";)"},
        {"kv_BigOrders_List.aspx.cs", R"(strSQL += " WHERE o.Shipped = 1 OR o.Gift = 1";)"},
        {"kv_OrderLines_List.aspx",
         R"(<asp:datagrid id="grdResults" runat="server" AllowPaging="true" AutoGenerateColumns="false" PagerStyle-Mode="NumericPages" borderwidth="0px" cellpadding="3" cellspacing="0" AllowSorting="true" Width="100%">)"},
        {"kv_OrderLines_List.aspx",
         R"(<asp:BoundColumn HeaderText="Product Code" SortExpression="Product Code" DataField="Product Code"></asp:BoundColumn>)"},
        {"kv_OrderLines_List.aspx",
         R"(<ItemTemplate><a href='kv_OrderLines_View.aspx?OrderID=<%# ShopWeb.KavoSharedFunctions.UrlEncode((DataBinder.Eval(Container.DataItem,"Order ID")).ToString()) %>&Line_No=<%# ShopWeb.KavoSharedFunctions.UrlEncode((DataBinder.Eval(Container.DataItem,"Line-No")).ToString()) %>' class="GridItemLink"><b>View</b></a></ItemTemplate>)"},
        // The view page's banner.
        {"kv_OrderLines_View.aspx.cs", "/**************************************************************************"},
        {"kv_OrderLines_View.aspx.cs", "'*  Class:      kv_OrderLines_View.cs"},
        {"kv_OrderLines_View.aspx.cs", "'*  System:    Shop & Co"},
        {"kv_OrderLines_View.aspx.cs", "'*  Author:     Ann Smith"},
        {"kv_OrderLines_View.aspx.cs", "'*  Purpose:    WebForm to display data for a specific row in a specific database table."},
        {"kv_OrderLines_View.aspx.cs", "'**************************************************************************/"},
        // The edit page's validators: required, whole number up to the column's width, decimal.
        {"kv_OrderLines_Edit.aspx",
         R"(<br><asp:RequiredFieldValidator id="valRFProductCode" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="txtProductCode" ErrorMessage="'Product Code' can't be Blank"></asp:RequiredFieldValidator>)"},
        {"kv_OrderLines_Edit.aspx",
         R"(<br><asp:RegularExpressionValidator id="valREQuantity" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="txtQuantity" ErrorMessage="The 'Quantity' field must be a integer" ValidationExpression="\d{1,11}"></asp:RegularExpressionValidator>)"},
        {"kv_OrderLines_Edit.aspx",
         R"(<br><asp:RegularExpressionValidator id="valREUnitPrice" runat="server" CssClass="errorMessage" Display="Dynamic" ControlToValidate="txtUnitPrice" ErrorMessage="The 'Unit Price' field must be a number" ValidationExpression="\d*\.?\d*"></asp:RegularExpressionValidator>)"},
        {"kv_OrderLines_Edit.aspx", R"(<asp:TextBox id="txtInternalCode" runat="server" visible="false"></asp:TextBox>)"},
        {"kv_OrderLines_Edit.aspx", R"(<asp:TextBox id="txtKeyLine_No" runat="server" visible="false"></asp:TextBox>)"},
        // Notice pages for the objects a page cannot serve.
        {"kv_OpenLines_Edit.aspx", "This template does not support generation from stored procedures"},
        {"kv_BigOrders_View.aspx",
         "This template only supports generation from database objects that have at least one primary key or virtual primary key set"},
        {"kv_GetOrderTotals_List.aspx", "This template does not support generation from stored procedures"},
        {"kv_OrderLines_ExecuteStoredProc.aspx", "This template only supports generation from stored procedures"},
        // The application file and the connection settings (SQL Server client: no provider part).
        {"Global.asax", R"(<%@ Application Codebehind="Global.asax.cs" Inherits="ShopWeb.Global" %>)"},
        {"web.config", R"(<add key="Main_ConnectionString" value="Data Source=srv;Initial Catalog=Sales" />)"},
        {"web.config", R"(<add key="Stock_ConnectionString" value="Data Source=srv;Initial Catalog=Stock" />)"},
        {"Default.css", ".NormalText"},
        {"Default.css", "font-family: Verdana, Arial;"},
        {"Default.css", "background-color: #461d70;"},
        {"Default.css", "background-color: darkorange;"},
        {"default.aspx",
         R"(<tr><td><a class="NormalText" href="kv_GetOrderTotals_ExecuteStoredProc.aspx"><b>Execute Stored Proc: GetOrderTotals</b></a></td></tr>)"},
    });
}

// Two settings act on the same line: the client decides the parameter class and type enumeration,
// and the provider named in the connection string decides the prefix. The last two cases share the
// OleDb client yet expect p_OrderID and OrderID, so the prefix cannot be taken from the client
// alone.
TEST_F(DotNetSiteTest, CSharpStoredProcedureParametersTakeTheProvidersPrefix)
{
    selectGroup(Group::CSharp);
    useDataAccessMethod(QStringLiteral("Stored Procedures"));
    struct Case
    {
        // The parameter line is compared as a whole trimmed line, for the key column Order ID.
        const char *connectionString, *client, *parameterLine;
    };
    const Case cases[] = {
        {"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales", "Sql",
         R"(cmd.Parameters.Add(new SqlParameter("@OrderID", SqlDbType.Int));)"},
        {"Provider=MSDAORA.1;Data Source=ora", "OleDb", R"(cmd.Parameters.Add(new OleDbParameter("p_OrderID", OleDbType.Integer));)"},
        {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=shop.mdb", "OleDb",
         R"(cmd.Parameters.Add(new OleDbParameter("OrderID", OleDbType.Integer));)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connectionString);
        // Rewrites the Main connection in the repository before the pages are generated, since the
        // provider is read from there. Each pass overwrites the string of the one before, so the
        // cases do not depend on their order.
        run(QStringLiteral("UPDATE tblConnection SET ConnectionString = ") + sqlText(QString::fromUtf8(c.connectionString))
            + QStringLiteral(" WHERE Connection = 'Main'"));
        setDatabaseClient(QString::fromUtf8(c.client));
        // Both pages look a record up by its key, so both must name the parameter alike.
        for (const char *file : {"kv_OrderLines_Edit.aspx.cs", "kv_OrderLines_View.aspx.cs"}) {
            SCOPED_TRACE(file);
            EXPECT_TRUE(trimmedLines(generatedFile(QString::fromUtf8(file))).contains(QString::fromUtf8(c.parameterLine)));
        }
    }
}

TEST_F(DotNetSiteTest, CSharpStyleSheetTakesTheColourSettings)
{
    selectGroup(Group::CSharp);
    // The settings are stored under the template's file name and must be in place before the style
    // sheet is rendered.
    gUIDataLayer->SetTemplateGlobalAttributeValue("C#_Default_css.kvt", "HeaderBarColour", "navy");
    gUIDataLayer->SetTemplateGlobalAttributeValue("C#_Default_css.kvt", "NormalTextFont", "Tahoma");
    const QString css = renderGlobal(QStringLiteral("C#_Default_css.kvt"));
    // The line end is part of the search, so a selector that merely begins with .HeaderBar is
    // passed over. It is spelled as carriage return and line feed because the text is compared
    // here without trimming.
    const int header = css.indexOf(QLatin1String(".HeaderBar\r\n"));
    // Without a match the position would be -1 and the cut below would start from a meaningless
    // place.
    ASSERT_GE(header, 0);
    // Cuts the rule from its selector through the first closing brace; the added 1 takes in the
    // brace itself. For the expected text the brace lies 57 characters after the dot, so 58 are
    // taken. Comparing the whole rule also shows that the white text colour is unaffected by the
    // setting.
    EXPECT_EQ(css.mid(header, css.indexOf(QLatin1Char('}'), header) - header + 1),
              QStringLiteral(".HeaderBar\r\n{\r\n color: white;\r\n background-color: navy;\r\n}"));
    EXPECT_TRUE(css.contains(QLatin1String(".NormalText\r\n{\r\n font-size: 8pt;\r\n font-family: Tahoma;\r\n}")));
    // The others keep their built-in colours.
    EXPECT_TRUE(css.contains(QLatin1String(" background-color: darkorange;")));
    EXPECT_TRUE(css.contains(QLatin1String(" background-color: #339485;")));
}

// The counterpart of the web.config lines pinned above, where the SQL Server client gets the same
// strings without Provider=SQLOLEDB.1. An OleDb connection needs that part to find its driver,
// whereas SqlConnection rejects the keyword.
TEST_F(DotNetSiteTest, CSharpConnectionSettingsKeepTheProviderOnlyForOleDb)
{
    selectGroup(Group::CSharp);
    setDatabaseClient(QStringLiteral("OleDb"));
    const QStringList lines = trimmedLines(renderGlobal(QStringLiteral("C#_Webconfig.kvt")));
    // Both connections are checked, so the provider has to be kept for each one and not just for
    // Main.
    EXPECT_TRUE(lines.contains(
        R"(<add key="Main_ConnectionString" value="Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales" />)"));
    EXPECT_TRUE(lines.contains(
        R"(<add key="Stock_ConnectionString" value="Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Stock" />)"));
}
