// An edit page of a generated ASP.NET (C#) site run with Mono without a web server against a
// database over ODBC: the page's own code and markup, the site's shared functions and the
// settings its web.config gives connection "Main", compiled with the edit harness.
#pragma once

#include "tests/generator/builtin/dotnet/DotNetPageHarness.h"
#include "tests/generator/builtin/dotnet/DotNetTools.h"

#include <QTemporaryDir>

#include <memory>

namespace dotnet {

// Runs an edit page of a site with its own code and the database, without a web server: the
// page's controls are built from its markup by the markup harness, its loading method reads the
// record of the given key, and every date control and list is printed as "SHOW|field|visible|value"
// (a calendar's selected day as yyyy-MM-dd, a panel's visibility alone, a list's selected value).
// Then the edits are made ("field=text": a text box takes the text, a calendar the day, a list
// selects the item of that value), the page saves the record as
// its Update button does, and "SAVED|result|error text" is printed; where the edits hold "DELETE",
// the page deletes the record as its Delete button does instead, and "DELETED|result|error text"
// is printed. Arguments: the markup file, the class, the key values (separated by tabs), then
// the edits. The business-services stand-in of a COM+ page reads
// its record with the statement in "record.sql" (Record).
inline const char *const editHarness = R"cs(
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

public class EditHarness
{
	const BindingFlags All = BindingFlags.Instance | BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

	public static DataSet Record(string connection)
	{
		return OdbcData.Fill(connection, File.ReadAllText("record.sql"));
	}

	public static void Main(string[] args)
	{
		Type t = typeof(EditHarness).Assembly.GetType("SampleShop." + args[1], true);
		object page = FormatterServices.GetUninitializedObject(t);
		HttpContext context = new HttpContext(new HttpRequest("page.aspx", "http://shop/page.aspx", ""), new HttpResponse(new StringWriter()));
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
		object[] keys = args[2].Split('\t');
		MethodInfo load = t.GetMethod("LoadForm", All);
		load.Invoke(page, keys);
		foreach (FieldInfo f in t.GetFields(All))
		{
			object control = f.GetValue(page);
			if (control is Calendar)
				Console.WriteLine("SHOW|" + f.Name + "|" + ((Calendar)control).Visible + "|" + (((Calendar)control).SelectedDate == DateTime.MinValue ? "" : ((Calendar)control).SelectedDate.ToString("yyyy-MM-dd", System.Globalization.CultureInfo.InvariantCulture)));
			else if (control is Panel)
				Console.WriteLine("SHOW|" + f.Name + "|" + ((Panel)control).Visible + "|");
			else if (control is TextBox && f.Name.StartsWith("tim"))
				Console.WriteLine("SHOW|" + f.Name + "|" + ((TextBox)control).Visible + "|" + ((TextBox)control).Text);
			else if (control is DropDownList)
				Console.WriteLine("SHOW|" + f.Name + "|" + ((DropDownList)control).Visible + "|" + ((DropDownList)control).SelectedValue);
		}
		bool delete = false;
		for (int i = 3; i < args.Length; ++i)
		{
			if (args[i] == "DELETE")
			{
				delete = true;
				continue;
			}
			int equals = args[i].IndexOf('=');
			object control = t.GetField(args[i].Substring(0, equals), All).GetValue(page);
			string text = args[i].Substring(equals + 1);
			if (control is Calendar)
				((Calendar)control).SelectedDate = DateTime.ParseExact(text, "yyyy-MM-dd", System.Globalization.CultureInfo.InvariantCulture);
			else if (control is DropDownList)
			{
				((DropDownList)control).ClearSelection();
				((DropDownList)control).Items.FindByValue(text).Selected = true;
			}
			else
				((TextBox)control).Text = text;
		}
		object saved = t.GetMethod(delete ? "DeleteRecord" : "UpdateRecord", All).Invoke(page, keys);
		Console.WriteLine((delete ? "DELETED|" : "SAVED|") + saved + "|" + ((Label)t.GetField("lblDBErrorMessage", All).GetValue(page)).Text);
	}
}
)cs";

// A compiled edit page: its folder (none when it did not compile) and the page's class.
struct EditPage
{
    std::unique_ptr<QTemporaryDir> folder;
    QString className;
};

// The edit page `page` of the site's files, compiled with the edit harness (and the extra files)
// into a folder of its own, reaching the database through `connectionString` over ODBC with the
// settings the site's web.config gives connection "Main"; the ODBC command builder quotes names
// with `nameQuote` (as C# text), as the builders of the SQL Server client and OLE DB quote them
// as the database does. No folder when it does not compile, which the call reports.
inline EditPage buildEditPage(const QMap<QString, QString> &site, const QString &page, const QString &connectionString,
                              const QString &nameQuote, const QMap<QString, QString> &extra = {})
{
    static const QRegularExpression inherits(QStringLiteral(R"re(Inherits="SampleShop\.(\w+)")re"));
    EditPage made;
    made.className = inherits.match(site.value(page)).captured(1);
    if (made.className.isEmpty() || !site.contains(page + QStringLiteral(".cs"))) {
        ADD_FAILURE() << "no edit page " << page.toStdString() << " in " << QStringList(site.keys()).join(' ').toStdString();
        return {};
    }
    QMap<QString, QString> sources = extra;
    sources.insert(QStringLiteral("Edit.aspx"), site.value(page));
    sources.insert(QStringLiteral("Edit.aspx.cs"),
                   odbcClient(site.value(page + QStringLiteral(".cs")))
                       .replace(QLatin1String("cmdB = new OdbcCommandBuilder(da);"),
                                QStringLiteral("cmdB = new OdbcCommandBuilder(da); cmdB.QuotePrefix = \"%1\"; cmdB.QuoteSuffix = \"%1\";").arg(nameQuote)));
    sources.insert(QStringLiteral("KavoSharedFunctions.cs"), odbcClient(site.value(QStringLiteral("KavoSharedFunctions.cs"))));
    sources.insert(QStringLiteral("MarkupHarness.cs"), QString::fromUtf8(markupHarness));
    sources.insert(QStringLiteral("EditHarness.cs"), QString::fromUtf8(editHarness));
    sources.insert(QStringLiteral("OdbcData.cs"), QString::fromUtf8(odbcDataHarness));
    static const QRegularExpression settings(QStringLiteral(R"re(<add key="Main_(?!ConnectionString")[^>]*>)re"));
    QString siteSettings;
    for (const auto &m : settings.globalMatch(site.value(QStringLiteral("web.config"))))
        siteSettings += m.captured();
    if (!siteSettings.contains(QLatin1String("Main_SQLBackslashEscapes")))
        ADD_FAILURE() << "the site's web.config does not tell how the connection reads backslashes";
    sources.insert(QStringLiteral("EditHarness.exe.config"),
                   QStringLiteral("<configuration><appSettings><add key=\"Main_ConnectionString\" value=\"%1\"/>%2</appSettings></configuration>")
                       .arg(connectionString.toHtmlEscaped(), siteSettings));
    made.folder = std::make_unique<QTemporaryDir>();
    writeFiles(made.folder->path(), sources);
    QStringList compiled = filesEndingWith(sources, QStringLiteral(".cs")).keys();
    compiled << QStringLiteral("-r:System.Core.dll") << QStringLiteral("-main:EditHarness");
    const ProcessResult built = compileCSharp(made.folder->path(), compiled, "exe", "EditHarness.exe");
    if (built.exitCode != 0) {
        ADD_FAILURE() << built.output.left(6000).toStdString();
        return {};
    }
    return made;
}

// Runs the edit page on the record of the keys (separated by tabs) with the edits: what the page
// shows and how its save ends ("SHOW|...", "SAVED|...", "DELETED|...") and what a
// business-services stand-in printed ("UPDATE|...").
inline QStringList runEditPage(const EditPage &page, const QString &keys, const QStringList &edits)
{
    const ProcessResult ran =
        runTool(QStringLiteral("mono"), QStringList{"EditHarness.exe", "Edit.aspx", page.className, keys} + edits, page.folder->path());
    EXPECT_EQ(ran.exitCode, 0) << ran.output.right(6000).toStdString();
    static const QRegularExpression reported(QStringLiteral("^(SHOW|SAVED|DELETED|UPDATE)\\|"));
    return ran.output.split(QLatin1Char('\n')).filter(reported);
}

} // namespace dotnet
