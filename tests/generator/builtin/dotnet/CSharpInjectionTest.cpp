// Hostile request values against the generated C# pages, run with Mono: the edit, view and list
// page classes are compiled with a stand-in for the shared functions that records each SQL
// statement instead of running it (the encoding functions are the generated ones), their methods
// are called with keys, form values, search text and a sort column chosen to break out of the
// statement, and the recorded statements must hold them only quoted, as NULL, or not at all.
#include "tests/generator/builtin/dotnet/DotNetSiteFixture.h"

namespace {

// The shared functions as the pages call them: statements are recorded and the call then fails,
// which ends the page method; the encoders are those the generator wrote.
const char *const recordingSharedFunctions = R"cs(
namespace ShopWeb
{
	using System;
	using System.Data;
	using System.Data.SqlClient;
	using System.Web.UI.WebControls;

	public class Recorded : Exception { public Recorded() : base("recorded") { } }

	public class KavoSharedFunctions
	{
		public static System.Collections.ArrayList Statements = new System.Collections.ArrayList();
		static Exception Record(string sql) { Statements.Add(sql); return new Recorded(); }
		public static SqlDataAdapter GetDataAdapter(string c, string sql) { throw Record(sql); }
		public static DataSet GetDataSet(string c, string sql) { throw Record(sql); }
		public static SqlDataReader GetDataReader(string c, string sql) { throw Record(sql); }
		public static void ExecuteSql(string c, string sql) { throw Record(sql); }
		public static string GetConnectionString(string name) { return name; }
		public static string GetFromDatabase(string c, string t, string f, string v, string r) { return ""; }
		public static void LoadDropdown(string c, ref DropDownList l, string t, string d, string k, string s, string w, bool b, string bt) { }
		public static string SqlEncode(string s, string c) { return Generated.KavoSharedFunctions.SqlEncode(s, c); }
		public static string SqlNumber(string s) { return Generated.KavoSharedFunctions.SqlNumber(s); }
		public static string SqlBoolean(string s) { return Generated.KavoSharedFunctions.SqlBoolean(s); }
		public static string BooleanState(object v) { return Generated.KavoSharedFunctions.BooleanState(v); }
		public static object BooleanValue(string s, Type t) { return Generated.KavoSharedFunctions.BooleanValue(s, t); }
		public static string HtmlEncode(string s) { return Generated.KavoSharedFunctions.HtmlEncode(s); }
		public static string UrlEncode(string s) { return Generated.KavoSharedFunctions.UrlEncode(s); }
		public static string SafeReturnTo(string a, string h) { return Generated.KavoSharedFunctions.SafeReturnTo(a, h); }
		public static string DateFieldKind(IDataRecord r, string f) { return Generated.KavoSharedFunctions.DateFieldKind(r, f); }
		public static string DateFieldKind(DataRow r, string f) { return Generated.KavoSharedFunctions.DateFieldKind(r, f); }
		public static string DateFieldKind(string c, string t, string f) { return "datetime"; }
		public static string DateValueText(object v, string k) { return Generated.KavoSharedFunctions.DateValueText(v, k); }
		public static void ShowDateField(Calendar d, Panel p, TextBox t, object v, string k) { Generated.KavoSharedFunctions.ShowDateField(d, p, t, v, k); }
		public static string DateFieldText(DateTime d, string t) { return Generated.KavoSharedFunctions.DateFieldText(d, t); }
		public static string ShownValue(object v) { return Generated.KavoSharedFunctions.ShownValue(v); }
		public static void ShowCells(DataGrid g, DataGridItem i) { Generated.KavoSharedFunctions.ShowCells(g, i); }
		public static void ShowCells(DataGrid g, DataGridItem i, System.Collections.Generic.IDictionary<string, int> d) { Generated.KavoSharedFunctions.ShowCells(g, i, d); }
		public static System.Collections.Generic.Dictionary<string, int> TimeDigits(string c, string s, DataTable t) { return new System.Collections.Generic.Dictionary<string, int>(); }
		public static string SqlSearchedTime(string c, string t, string s) { return Generated.KavoSharedFunctions.SqlSearchedTime(c, t, s); }
	}
}

public class Harness
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

	// A page object without the web server: its controls are made by hand and the request is the
	// given query string.
	static object Page(string type, string query)
	{
		Type t = typeof(ShopWeb.Recorded).Assembly.GetType("ShopWeb." + type, true);
		object page = FormatterServices.GetUninitializedObject(t);
		HttpContext context = new HttpContext(new HttpRequest("page.aspx", "http://shop/page.aspx", query), new HttpResponse(new StringWriter()));
		typeof(Page).GetField("_context", All).SetValue(page, context);
		typeof(Page).GetField("_request", All).SetValue(page, context.Request);
		foreach (FieldInfo f in t.GetFields(All))
			if (typeof(Control).IsAssignableFrom(f.FieldType))
				f.SetValue(page, Activator.CreateInstance(f.FieldType));
		return page;
	}

	static T Control<T>(object page, string name) { return (T)page.GetType().GetField(name, All).GetValue(page); }

	// Calls a page method and prints the statements it produced, one line each.
	static object Run(string label, object target, string method, params object[] args)
	{
		ShopWeb.KavoSharedFunctions.Statements.Clear();
		object result = null;
		Type type = target as Type;
		try { result = (type != null ? type : target.GetType()).GetMethod(method, All).Invoke(type != null ? null : target, args); }
		catch (TargetInvocationException e) { if (!(e.InnerException is ShopWeb.Recorded)) throw; }
		foreach (string s in ShopWeb.KavoSharedFunctions.Statements)
			Console.WriteLine(label + ": " + s);
		return result;
	}

	public static void Main()
	{
		const string key = "1 OR 1=1";
		const string text = "x' OR 'a'='a";

		object edit = Page("kv_OrderLines_Edit", "");
		Run("EditLoad", edit, "LoadForm", key, "2; DROP TABLE t");
		Control<TextBox>(edit, "txtAddNewRecord").Text = "false";
		Control<TextBox>(edit, "txtProductCode").Text = text;
		Control<TextBox>(edit, "txtQuantity").Text = "1; DROP TABLE t";
		Control<Calendar>(edit, "dteShipDate").SelectedDate = new DateTime(2024, 1, 2);
		Control<TextBox>(edit, "timShipDate").Text = text;
		Run("EditUpdate", edit, "UpdateRecord", key, "2");
		Control<TextBox>(edit, "txtAddNewRecord").Text = "true";
		Run("EditInsert", edit, "UpdateRecord", key, "2");
		Run("EditDelete", edit, "DeleteRecord", key, "2");

		object view = Page("kv_OrderLines_View", "");
		Run("ViewLoad", view, "LoadForm", key, "2");
		Run("ViewChild", view, "LoadChildGrid_Shipments1", key, text);

		object list = Page("kv_OrderLines_List", "txtKeywordSearch=" + HttpUtility.UrlEncode(text));
		Control<TextBox>(list, "txtProductCode").Text = text;
		Control<TextBox>(list, "txtQuantity").Text = "5 OR 1=1";
		DropDownList product = Control<DropDownList>(list, "cboProduct");
		product.Items.Add(new ListItem("any", key));
		product.SelectedIndex = 0;
		Run("ListLoad", list, "LoadData");

		TextBox sortOrder = Control<TextBox>(list, "txtSortOrder");
		foreach (string column in new string[] { "[Order ID]; DROP TABLE t", "Product Code" })
		{
			DataGridCommandEventArgs command = new DataGridCommandEventArgs(null, null, new CommandEventArgs("Sort", column));
			Run("ListSortCommand", list, "grdResults_OnSortCommand", null, new DataGridSortCommandEventArgs(null, command));
			Console.WriteLine("ListSortOrder: " + sortOrder.Text);
		}
		foreach (string order in new string[] { "Product Code DESC", "Product Code] DESC, [Order ID", "Nothing Listed" })
			Console.WriteLine("ListSortClause: " + Run("", list.GetType(), "SortClause", order));
	}
}
)cs";

// C# allows using directives only ahead of the first namespace or type, so these are kept apart
// and joined in front of the harness text, which opens with a namespace. The Harness class stands
// outside that namespace and does not see the directives inside it; its reflection, web and
// serialization names resolve through this list.
const char *const harnessUsings = "using System; using System.IO; using System.Reflection; using System.Web; using System.Web.UI;\n"
                                  "using System.Web.UI.WebControls; using System.Runtime.Serialization;\n";

} // namespace

TEST_F(DotNetSiteTest, CSharpPagesKeepHostileRequestValuesOutOfTheirSql)
{
    selectGroup(Group::CSharp);
    useDataAccessMethod(QStringLiteral("Direct SQL"));
    // Sources and executable live in this folder, which is removed when the object goes out of
    // scope, so it must outlast both the compile and the Mono run.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QMap<QString, QString> files = site();
    QMap<QString, QString> sources;
    // These are the page classes that the harness creates by name. A name absent from the map
    // would give an empty source that still compiles; the run would then stop at the type lookup,
    // which throws for an unknown class, and show up as a non-zero exit code.
    for (const char *name : {"kv_OrderLines_Edit.aspx.cs", "kv_OrderLines_View.aspx.cs", "kv_OrderLines_List.aspx.cs"})
        sources.insert(QString::fromUtf8(name), files.value(QString::fromUtf8(name)));
    // The generated encoders, under a namespace of their own beside the recording stand-in.
    sources.insert(QStringLiteral("Generated.cs"),
                   QString(files.value(QStringLiteral("KavoSharedFunctions.cs"))).replace("namespace ShopWeb", "namespace Generated"));
    // The directives must come first in the joined text, or the file does not compile.
    sources.insert(QStringLiteral("Harness.cs"), QString::fromUtf8(harnessUsings) + QString::fromUtf8(recordingSharedFunctions));
    writeFiles(folder.path(), sources);
    // Everything goes into one assembly because the harness looks the page classes up in the
    // assembly that holds the Recorded exception. It is built as an executable since the Harness
    // class supplies Main.
    const ProcessResult compiled = compileCSharp(folder.path(), sources.keys(), "exe", "Harness.exe");
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output.toStdString();
    const ProcessResult ran = runTool(QStringLiteral("mono"), {"Harness.exe"}, folder.path());
    // Run swallows only the Recorded exception and rethrows whatever else a page method throws, so
    // an unrelated failure, such as a null control or a method that no longer exists, ends Mono
    // with an error here instead of passing for a missing statement.
    ASSERT_EQ(ran.exitCode, 0) << ran.output.toStdString();
    // A refused sort column still leaves its label on the line, so skipping empty parts does not
    // lose it.
    const QStringList lines = ran.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    struct Case
    {
        // The label is what the harness prints before the colon, and several lines may share one.
        // The fragment is a part of the statement, not the whole of it; an empty fragment asks for
        // a line with nothing after the label.
        const char *label, *fragment;
    };
    // The values come from the harness's Main. LoadForm on the edit page gets the keys 1 OR 1=1
    // and 2; DROP TABLE t, so both become NULL, while UpdateRecord gets the same first key with a
    // plain 2, which stays 2. The text x' OR 'a'='a comes out as 'x'' OR ''a''=''a', one literal
    // from end to end. The product list's selected value is the first key again, hence Product =
    // NULL.
    const Case expected[] = {
        // Number keys that are no number become NULL; text is quoted with its apostrophes doubled.
        {"EditLoad", "SELECT * FROM [Order Lines] WHERE [Order ID] = NULL AND [Line-No] = NULL"},
        {"EditUpdate", "[Product Code]='x'' OR ''a''=''a'"},
        {"EditUpdate", ",Quantity=NULL,"},
        {"EditUpdate", " WHERE [Order ID]= NULL AND [Line-No]= 2"},
        // A time of day that is no time stays a quoted text after the day.
        {"EditUpdate", "[Ship Date]='2024-01-02 x'' OR ''a''=''a'"},
        {"EditInsert", ",'x'' OR ''a''=''a',"},
        {"EditDelete", "DELETE FROM [Order Lines] WHERE  [Order ID] = NULL AND [Line-No] = 2"},
        {"ViewLoad", "SELECT * FROM [Order Lines] WHERE [Order ID] = NULL AND [Line-No] = 2"},
        {"ViewChild", "SELECT * FROM Shipments WHERE [Order ID] = NULL AND [Line Ref] = 'x'' OR ''a''=''a'"},
        {"ListLoad", "[Product Code] LIKE '%x'' OR ''a''=''a%'"},
        {"ListLoad", "LIKE '%x''%'"},
        {"ListLoad", " And Product = NULL And "},
        // A sort column the grid does not list is refused; a listed one is bracketed.
        {"ListSortOrder", ""},
        {"ListSortOrder", "Product Code"},
        {"ListSortClause", "[Product Code] DESC"},
    };
    for (const Case &c : expected) {
        SCOPED_TRACE(std::string(c.label) + ": " + c.fragment);
        // The colon and blank belong to the prefix so that a label matches only itself and not a
        // longer one that starts with it.
        const QString prefix = QString::fromUtf8(c.label) + QStringLiteral(": ");
        // Anchored at the line's start and escaped, so a label's text inside a recorded statement
        // does not count as a label.
        const QStringList found = lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix)));
        // No line at all means the method recorded nothing, which is a different failure from a
        // wrong statement, so the whole output is shown. It also ends the test before the checks
        // after the loop.
        ASSERT_FALSE(found.isEmpty()) << ran.output.toStdString();
        const QString fragment = QString::fromUtf8(c.fragment);
        // The empty fragment needs a branch of its own, because every string contains the empty
        // string and the check would pass for whatever sort order was printed. The other fragments
        // are searched in all lines of the label joined together, so it is enough that one of them
        // holds the fragment.
        EXPECT_TRUE(fragment.isEmpty() ? found.contains(prefix.trimmed()) || found.contains(prefix)
                                       : found.join(QLatin1Char('\n')).contains(fragment))
            << found.join(QLatin1Char('\n')).toStdString();
    }
    // The hostile numbers never reach a statement (the quantity search is no number and is left
    // out), and the text never stands unquoted.
    for (const char *hostile : {"1 OR 1=1", "DROP TABLE", "x' OR"}) {
        // This looks through all lines, whatever their label. A correctly quoted text does not
        // trip it: in x'' OR the second apostrophe stands between x' and the blank, so x' OR is
        // not found. DROP TABLE stands for the second key, the quantity and the sort column alike.
        EXPECT_TRUE(lines.filter(QString::fromUtf8(hostile)).isEmpty()) << hostile;
    }
    // Three sort orders are tried and only Product Code DESC may give a bracketed clause. The
    // second, Product Code] DESC, [Order ID, is shaped so that merely putting brackets round it
    // would read as two proper columns; such a clause would also start with a bracket and raise
    // the count to 2.
    EXPECT_EQ(lines.filter(QStringLiteral("ListSortClause: [")).size(), 1);
}
