// Mono programs that run generated ASP.NET pages without a web server: the markup harness builds
// a page's web controls from its markup with Mono's own page parser, and the page harness runs a
// page's own code on them against a database over ODBC. Each is compiled together with the
// generated files it runs.
#pragma once

#include "tests/generator/builtin/dotnet/DotNetTools.h"

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace dotnet {

// Fills a data set with a statement's rows over ODBC, the one way every harness reads rows in
// place of the sites' data providers: a table per result set that has columns, named as a data
// adapter names them. The SQLite driver gives a name's length in bytes: a name with letters beyond
// ASCII (№, ℃, 分類) arrives followed by its ending NUL and whatever the driver's buffer held after
// it, which is cut here, so a grid's column bound to the name finds its field.
// A time is read as the sites' providers read it, not as Mono's ODBC reader does (it keeps no
// fraction of a second, reads PostgreSQL's 24:00:00 as a day and cannot read a MariaDB duration
// beyond a day or below zero): from the text the driver gives, as a duration to the tick. Where
// SQLite holds a time column's text that is no time of day ('7:05', 'noon'), the column is read
// as the texts stored, as a provider of SQLite's values gives them.
inline const char *const odbcDataHarness = R"cs(
using System;
using System.Collections;
using System.Data;
using System.Data.Odbc;
using System.Globalization;
using System.Reflection;
using System.Text.RegularExpressions;

public class OdbcData
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

	// A field's value as the driver's text, null for none. It is asked for as text first: the
	// reader keeps the first value it reads of a field.
	static string DriverText(OdbcDataReader reader, int field)
	{
		Type typeMap = typeof(OdbcConnection).Assembly.GetType("System.Data.Odbc.TypeMap", true);
		object text = typeMap.GetMethod("FromOdbcType", All).Invoke(null, new object[] { OdbcType.NVarChar });
		MethodInfo getValue = typeof(OdbcDataReader).GetMethod("GetValue", All, null, new Type[] { typeof(int), typeMap }, null);
		return getValue.Invoke(reader, new object[] { field, text }) as string;
	}

	// A time the driver writes ("-12:30:00", "100:00:00.5", "24:00:00") as a duration; null for
	// a text in any other form.
	static object Duration(string text)
	{
		Match m = Regex.Match(text, @"^(-?)([0-9][0-9]+):([0-9][0-9]):([0-9][0-9])(\.([0-9]{1,7})[0-9]*)?$");
		if (!m.Success)
			return null;
		long ticks = (long.Parse(m.Groups[2].Value) * 3600 + long.Parse(m.Groups[3].Value) * 60 + long.Parse(m.Groups[4].Value)) * TimeSpan.TicksPerSecond;
		if (m.Groups[6].Success)
			ticks += long.Parse(m.Groups[6].Value.PadRight(7, '0'), CultureInfo.InvariantCulture);
		return new TimeSpan(m.Groups[1].Value == "-" ? -ticks : ticks);
	}

	public static DataSet Fill(string connection, string sql)
	{
		DataSet ds = new DataSet();
		using (OdbcConnection conn = new OdbcConnection(connection))
		{
			conn.Open();
			using (OdbcDataReader reader = new OdbcCommand(sql, conn).ExecuteReader())
			{
				do
				{
					if (reader.FieldCount == 0)
						continue;
					DataTable table = new DataTable(ds.Tables.Count == 0 ? "Table" : "Table" + ds.Tables.Count);
					bool[] times = new bool[reader.FieldCount];
					for (int i = 0; i < reader.FieldCount; ++i)
					{
						string name = reader.GetName(i);
						if (name.IndexOf('\0') >= 0)
							name = name.Substring(0, name.IndexOf('\0'));
						string unique = name;
						for (int n = 1; table.Columns.Contains(unique); ++n)
							unique = name + n;
						times[i] = reader.GetFieldType(i) == typeof(TimeSpan);
						table.Columns.Add(unique, reader.GetFieldType(i));
					}
					ArrayList rows = new ArrayList();
					while (reader.Read())
					{
						object[] values = new object[reader.FieldCount];
						for (int i = 0; i < reader.FieldCount; ++i)
							values[i] = times[i] ? (object)DriverText(reader, i) : reader.GetValue(i);
						rows.Add(values);
					}
					for (int i = 0; i < times.Length; ++i)
					{
						if (!times[i])
							continue;
						bool durations = true;
						foreach (object[] values in rows)
							durations = durations && (values[i] == null || Duration((string)values[i]) != null);
						if (!durations)
							table.Columns[i].DataType = typeof(string);
						foreach (object[] values in rows)
							values[i] = values[i] == null ? DBNull.Value : durations ? Duration((string)values[i]) : values[i];
					}
					foreach (object[] values in rows)
						table.Rows.Add(values);
					ds.Tables.Add(table);
				} while (reader.NextResult());
			}
		}
		return ds;
	}
}
)cs";

// Reads pages with Mono's own page parser, as the ASP.NET server reads them before it builds
// their controls, and prints each server control's attributes as the control receives them:
// "file|tag|name|value" per line. Then it builds each page's web controls with those attributes,
// as the page's code does (each attribute that names a property is set; visibility is the page
// code's; a list item's text between its tags is its text as it stands, as the parser leaves it),
// binds each grid to one row holding its bound columns' fields, marks the validators failed, and
// prints the HTML each label, button, list, validator, summary and grid renders:
// "file|id|HTML|html" per line, line breaks removed.
inline const char *const markupHarness = R"cs(
using System;
using System.Collections;
using System.ComponentModel;
using System.Data;
using System.IO;
using System.Linq.Expressions;
using System.Reflection;
using System.Web.UI;
using System.Web.UI.WebControls;

public class MarkupHarness
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Public | BindingFlags.NonPublic;

	// Controls render outside a server form and a request here.
	class HarnessPage : Page
	{
		public HarnessPage() { EnableEventValidation = false; }
		public override void VerifyRenderingInServerForm(Control control) { }
	}

	static string file;
	static HarnessPage page;
	static ArrayList controls;
	static DataGrid grid;
	static ListControl list;
	static ListItem item;

	static void Apply(object target, IDictionary values)
	{
		foreach (DictionaryEntry e in values)
		{
			string name = (string)e.Key;
			if (string.Equals(name, "visible", StringComparison.OrdinalIgnoreCase))
				continue;
			foreach (PropertyInfo p in target.GetType().GetProperties(BindingFlags.Instance | BindingFlags.Public))
			{
				if (!string.Equals(p.Name, name, StringComparison.OrdinalIgnoreCase) || !p.CanWrite)
					continue;
				object value = p.PropertyType == typeof(string) ? e.Value : TypeDescriptor.GetConverter(p.PropertyType).ConvertFromInvariantString((string)e.Value);
				p.SetValue(target, value, null);
				break;
			}
		}
	}

	public static void Text(object location, object text)
	{
		if (item != null)
			item.Text = item.Text + (string)text;
	}

	public static void Tag(object location, object tagType, object id, object attributes)
	{
		item = null;
		if (attributes == null)
			return;
		IDictionary values = (IDictionary)attributes.GetType().GetMethod("GetDictionary", All).Invoke(attributes, new object[] { null });
		if (values == null)
			return;
		foreach (DictionaryEntry e in values)
			Console.WriteLine(file + "|" + id + "|" + e.Key + "|" + e.Value);
		string tag = (string)id;
		if (!tag.StartsWith("asp:", StringComparison.OrdinalIgnoreCase))
			return;
		Type type = typeof(Label).Assembly.GetType("System.Web.UI.WebControls." + tag.Substring(4), false, true);
		if (type == typeof(ListItem))
		{
			item = new ListItem("", "");
			Apply(item, values);
			list.Items.Add(item);
			if (tagType.ToString() != "Tag")
				item = null;
		}
		else if (type != null && typeof(DataGridColumn).IsAssignableFrom(type))
		{
			DataGridColumn column = (DataGridColumn)Activator.CreateInstance(type);
			Apply(column, values);
			grid.Columns.Add(column);
		}
		else if (type != null && typeof(Control).IsAssignableFrom(type))
		{
			Control control = (Control)Activator.CreateInstance(type);
			Apply(control, values);
			page.Controls.Add(control);
			controls.Add(control);
			if (control is DataGrid)
				grid = (DataGrid)control;
			if (control is ListControl)
				list = (ListControl)control;
		}
	}

	static Type parserType;
	static EventInfo tagParsed, textParsed;
	static Delegate handler, textHandler;

	// The handler of a parser event that passes its arguments on to the given method.
	static Delegate Forward(EventInfo parserEvent, string method)
	{
		ParameterInfo[] types = parserEvent.EventHandlerType.GetMethod("Invoke").GetParameters();
		ParameterExpression[] parameters = new ParameterExpression[types.Length];
		Expression[] boxed = new Expression[types.Length];
		for (int i = 0; i < types.Length; ++i)
		{
			parameters[i] = Expression.Parameter(types[i].ParameterType);
			boxed[i] = Expression.Convert(parameters[i], typeof(object));
		}
		return Expression.Lambda(parserEvent.EventHandlerType, Expression.Call(typeof(MarkupHarness).GetMethod(method), boxed), parameters).Compile();
	}

	// The web controls of a page's markup, in their order, built with their attributes; a
	// grid holds its columns.
	public static ArrayList Parse(string name)
	{
		if (parserType == null)
		{
			parserType = typeof(System.Web.HttpContext).Assembly.GetType("System.Web.Compilation.AspParser", true);
			tagParsed = parserType.GetEvent("TagParsed", All);
			textParsed = parserType.GetEvent("TextParsed", All);
			handler = Forward(tagParsed, "Tag");
			textHandler = Forward(textParsed, "Text");
		}
		file = name;
		page = new HarnessPage();
		controls = new ArrayList();
		grid = null;
		object parser = Activator.CreateInstance(parserType, All, null, new object[] { name, new StringReader(File.ReadAllText(name)) }, null);
		tagParsed.GetAddMethod(true).Invoke(parser, new object[] { handler });
		textParsed.GetAddMethod(true).Invoke(parser, new object[] { textHandler });
		parserType.GetMethod("Parse", All, null, Type.EmptyTypes, null).Invoke(parser, null);
		return controls;
	}

	public static void Main(string[] args)
	{
		foreach (string name in args)
		{
			Parse(name);
			foreach (Control control in controls)
			{
				DataGrid g = control as DataGrid;
				if (g != null)
				{
					DataTable rows = new DataTable();
					foreach (DataGridColumn column in g.Columns)
						if (column is BoundColumn)
							rows.Columns.Add(((BoundColumn)column).DataField);
					rows.Rows.Add(new object[rows.Columns.Count]);
					g.DataSource = rows;
					g.DataBind();
				}
				BaseValidator validator = control as BaseValidator;
				if (validator != null)
				{
					validator.IsValid = false;
					page.Validators.Add(validator);
				}
			}
			foreach (Control control in controls)
			{
				if (!(control is Label || control is Button || control is ListControl || control is BaseValidator || control is ValidationSummary || control is DataGrid))
					continue;
				StringWriter html = new StringWriter();
				control.RenderControl(new HtmlTextWriter(html));
				Console.WriteLine(file + "|" + control.ID + "|HTML|" + html.ToString().Replace("\r", "").Replace("\n", ""));
			}
		}
	}
}
)cs";

// Runs pages of a site with their own code, without a web server: each page's controls
// are built from its markup by the markup harness (a grid with its columns), the page's event
// wiring is made, and its loading method runs with the given key. The statements the page builds
// (through the business-services stand-in and the shared functions' data set) are run over ODBC
// on the connection the page names, which the harness's configuration file gives. Every grid the
// page shows is printed as "class|field|HTML|html". Arguments: the statement of the record the
// business services give, then per page its markup file, class and key value. A stored-procedure
// page runs its procedure with the key value for every argument.
inline const char *const pageHarness = R"cs(
using System;
using System.Collections;
using System.Data;
using System.Data.Odbc;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Web;
using System.Web.UI;
using System.Web.UI.WebControls;

public class PageHarness
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;
	static string recordSql;

	public static DataSet Query(string connection, string sql)
	{
		Console.WriteLine("SQL|" + sql);
		return OdbcData.Fill(connection, sql);
	}

	public static DataSet Record(string connection) { return Query(connection, recordSql); }

	public static void Main(string[] args)
	{
		recordSql = args[0];
		for (int i = 1; i + 3 <= args.Length; i += 3)
		{
			Type t = typeof(PageHarness).Assembly.GetType("SampleShop." + args[i + 1], true);
			object page = FormatterServices.GetUninitializedObject(t);
			HttpContext context = new HttpContext(new HttpRequest("page.aspx", "http://shop/page.aspx", ""), new HttpResponse(new StringWriter()));
			typeof(Page).GetField("_context", All).SetValue(page, context);
			typeof(Page).GetField("_request", All).SetValue(page, context.Request);
			Hashtable parsed = new Hashtable();
			foreach (Control control in MarkupHarness.Parse(args[i]))
				if (control.ID != null)
					parsed[control.ID] = control;
			foreach (FieldInfo f in t.GetFields(All))
			{
				if (!typeof(Control).IsAssignableFrom(f.FieldType))
					continue;
				object control = parsed[f.Name];
				f.SetValue(page, f.FieldType.IsInstanceOfType(control) ? control : Activator.CreateInstance(f.FieldType));
			}
			t.GetMethod("InitializeComponent", All).Invoke(page, null);
			MethodInfo load = t.GetMethod("LoadForm", All);
			if (load == null)
				load = t.GetMethod("LoadData", All);
			if (load == null)
				load = t.GetMethod("ExecuteProcedure", All);
			object[] keys = new object[load.GetParameters().Length];
			for (int k = 0; k < keys.Length; ++k)
				keys[k] = args[i + 2];
			load.Invoke(page, keys);
			foreach (FieldInfo f in t.GetFields(All))
			{
				DataGrid grid = f.GetValue(page) as DataGrid;
				if (grid == null || !grid.Visible)
					continue;
				StringWriter html = new StringWriter();
				grid.RenderControl(new HtmlTextWriter(html));
				Console.WriteLine(args[i + 1] + "|" + f.Name + "|HTML|" + html.ToString().Replace("\r", "").Replace("\n", ""));
			}
		}
	}
}
)cs";

// Runs a list page's own code without a web server: its controls are built from its markup, the
// request carries the query string given, the text boxes take the edits ("field=text"), its
// LoadData builds the statement (run over ODBC by the shared functions' data set) and binds the
// grid, which is printed as "GRID|html", then each label it shows as "LABEL|field|html". Arguments:
// markup file, class, query string, edits.
inline const char *const listHarness = R"cs(
using System;
using System.Collections;
using System.Data;
using System.Data.Odbc;
using System.IO;
using System.Reflection;
using System.Runtime.Serialization;
using System.Web;
using System.Web.UI;
using System.Web.UI.WebControls;

public class ListHarness
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

	public static DataSet Query(string connection, string sql)
	{
		Console.WriteLine("SQL|" + sql);
		return OdbcData.Fill(connection, sql);
	}

	public static void Main(string[] args)
	{
		Type t = typeof(ListHarness).Assembly.GetType("SampleShop." + args[1], true);
		object page = FormatterServices.GetUninitializedObject(t);
		HttpContext context = new HttpContext(new HttpRequest("page.aspx", "http://shop/page.aspx", args[2]), new HttpResponse(new StringWriter()));
		typeof(Page).GetField("_context", All).SetValue(page, context);
		typeof(Page).GetField("_request", All).SetValue(page, context.Request);
		Hashtable parsed = new Hashtable();
		foreach (Control control in MarkupHarness.Parse(args[0]))
			if (control.ID != null)
				parsed[control.ID] = control;
		foreach (FieldInfo f in t.GetFields(All))
		{
			if (!typeof(Control).IsAssignableFrom(f.FieldType))
				continue;
			object control = parsed[f.Name];
			f.SetValue(page, f.FieldType.IsInstanceOfType(control) ? control : Activator.CreateInstance(f.FieldType));
		}
		t.GetMethod("InitializeComponent", All).Invoke(page, null);
		for (int i = 3; i < args.Length; ++i)
		{
			int equals = args[i].IndexOf('=');
			((TextBox)t.GetField(args[i].Substring(0, equals), All).GetValue(page)).Text = args[i].Substring(equals + 1);
		}
		t.GetMethod("LoadData", All).Invoke(page, null);
		DataGrid grid = (DataGrid)t.GetField("grdResults", All).GetValue(page);
		StringWriter html = new StringWriter();
		if (grid.Visible)
			grid.RenderControl(new HtmlTextWriter(html));
		Console.WriteLine("GRID|" + html.ToString().Replace("\r", "").Replace("\n", ""));
		foreach (FieldInfo f in t.GetFields(All))
		{
			Label label = f.GetValue(page) as Label;
			if (label == null || !label.Visible)
				continue;
			StringWriter text = new StringWriter();
			label.RenderControl(new HtmlTextWriter(text));
			Console.WriteLine("LABEL|" + f.Name + "|" + text.ToString().Replace("\r", "").Replace("\n", ""));
		}
	}
}
)cs";

// The rows of a grid a harness printed, "a|b" each, the heading row first, cells decoded (the
// blank a NULL gives as the empty text).
inline QStringList gridRows(const QString &html)
{
    static const QRegularExpression row(QStringLiteral(R"(<tr[^>]*>(.*?)</tr>)"));
    static const QRegularExpression cell(QStringLiteral(R"(<td[^>]*>(.*?)</td>)"));
    QStringList out;
    for (auto rows = row.globalMatch(html); rows.hasNext();) {
        QStringList cells;
        for (auto it = cell.globalMatch(rows.next().captured(1)); it.hasNext();) {
            QString value = it.next().captured(1);
            value.replace(QLatin1String("&nbsp;"), QString()).replace(QLatin1String("&lt;"), QLatin1String("<"));
            value.replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&amp;"), QLatin1String("&"));
            cells << value;
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The programs that run generated pages: the page harness (pages of any kind, with a key) and the
// list harness (one list page with a search).
enum class Harness { Page, List };

inline QString harnessName(Harness harness)
{
    return harness == Harness::Page ? QStringLiteral("PageHarness") : QStringLiteral("ListHarness");
}

// What a harness program is built with: the generated pages it runs and the site's shared
// functions, as the test has them read (made to reach the database over ODBC or not), and the
// ODBC connection string the site's configuration gives for the "Main" connection.
struct HarnessSite
{
    QMap<QString, QString> pages; // each page's markup and code, by file name
    QString sharedFunctions;
    QString connection;
    // Whether the COM+ pages' business services are stood in for, their rows read by the harness.
    bool businessServices = false;
};

// Writes the site's pages into folder with the harness and compiles them into "<harness>.exe": the
// shared functions' data set (and the stand-in business services' rows) is read by the harness,
// which prints each statement run. Returns the compiler's result; a site whose shared functions
// have no data set to read fails without a compile.
inline ProcessResult buildHarness(const QString &folder, Harness harness, const HarnessSite &site)
{
    static const QRegularExpression getDataSet(
        QStringLiteral(R"((public static DataSet GetDataSet\(string ConnectionString, string SqlString\)\s*\{))"));
    const QString name = harnessName(harness);
    if (!site.sharedFunctions.contains(getDataSet))
        return {-1, QStringLiteral("the shared functions have no GetDataSet")};
    QMap<QString, QString> sources = site.pages;
    sources.insert(QStringLiteral("KavoSharedFunctions.cs"),
                   QString(site.sharedFunctions).replace(getDataSet, QStringLiteral("\\1 return %1.Query(ConnectionString, SqlString);").arg(name)));
    if (site.businessServices) {
        QString stub = businessServicesStub(QStringLiteral("SampleShop"), sources);
        stub.replace(QLatin1String("public DataSet GetFromSQL(string c, string sql) { return new DataSet(); }"),
                     QLatin1String("public DataSet GetFromSQL(string c, string sql) { return PageHarness.Query(c, sql); }"));
        stub.replace(QLatin1String("public DataSet GetRecord(string c, params string[] keys) { return new DataSet(); }"),
                     QLatin1String("public DataSet GetRecord(string c, params string[] keys) { return PageHarness.Record(c); }"));
        sources.insert(QStringLiteral("BusinessServicesStub.cs"), stub);
    }
    sources.insert(QStringLiteral("MarkupHarness.cs"), QString::fromUtf8(markupHarness));
    sources.insert(name + QStringLiteral(".cs"), QString::fromUtf8(harness == Harness::Page ? pageHarness : listHarness));
    sources.insert(QStringLiteral("OdbcData.cs"), QString::fromUtf8(odbcDataHarness));
    sources.insert(name + QStringLiteral(".exe.config"),
                   QStringLiteral("<configuration><appSettings><add key=\"Main_ConnectionString\" value=\"%1\"/></appSettings></configuration>")
                       .arg(site.connection.toHtmlEscaped()));
    writeFiles(folder, sources);
    QStringList compiled = filesEndingWith(sources, QStringLiteral(".cs")).keys();
    compiled << QStringLiteral("-r:System.Core.dll") << QStringLiteral("-main:") + name;
    return compileCSharp(folder, compiled, "exe", name + QStringLiteral(".exe"));
}

} // namespace dotnet
