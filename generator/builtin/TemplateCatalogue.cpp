// The catalogue of the built-in templates. The texts are the system's own, spelling included:
// they are stored in users' repositories and shown in the template lists.
#include "generator/builtin/TemplateCatalogue.h"

namespace builtin {

namespace {

// The group name is repeated in each record rather than held once in a parent, so records belong
// together only by carrying exactly the same text. The three groups hold 12, 22 and 22 records.
const QString groupAsp = QStringLiteral("Microsoft Web - Active Server Pages (ASP)");
const QString groupCs = QStringLiteral("Microsoft Web - ASP.NET (C#)");
const QString groupVb = QStringLiteral("Microsoft Web - ASP.NET (VB.NET)");

// The template types are in capitals, while the levels passed to attribute() are written "Global",
// "Table" and "Column". The loader compares levels in that mixed spelling, case included, so the
// two sets of words cannot be exchanged.
const QString global = QStringLiteral("GLOBAL");
const QString table = QStringLiteral("TABLE");

// The output name of a per-table file starts with the project's file prefix and the table.
QString perTable(const char *suffix)
{
    // The tags are stored as they stand and are not filled in here: perTable("_Edit.asp") gives
    // {$PropertyTag("FilePrefix")}{$TableTag("SafeTableName")}_Edit.asp. The suffix is read as
    // Latin-1, so keep it to plain ASCII.
    return QStringLiteral("{$PropertyTag(\"FilePrefix\")}{$TableTag(\"SafeTableName\")}") + QLatin1String(suffix);
}

// Names a file of which a project has one, after its namespace: perNamespace(".csproj") gives
// {$PropertyTag("SafeNamespace")}.csproj. No table tag is in it, so it belongs with records of the
// global type; with a per-table record every table would get the same name.
QString perNamespace(const char *suffix)
{
    return QStringLiteral("{$PropertyTag(\"SafeNamespace\")}") + QLatin1String(suffix);
}

// Check and required are the words "True" and "False" as text, not booleans, and stand next to
// each other, so swapping them compiles without a warning. In this catalogue an attribute with
// check "True" has no list; one with a list has check "False" and required "True".
AttributeRecord attribute(const char *name, const char *level, const char *check, const char *required,
                          const char *description, const char *list = "")
{
    // The record's fields come in another order than the parameters: description moves up to
    // second place and level goes last. For DisplayLevel the values land as name, question,
    // "False", "Editable|Display Only|Hidden", "True", "Column". As all six are strings, a slip in
    // the order would go unnoticed by the compiler.
    return {QString::fromUtf8(name), QString::fromUtf8(description), QString::fromUtf8(check),
            QString::fromUtf8(list), QString::fromUtf8(required), QString::fromUtf8(level)};
}

// Attributes that several templates declare, identical but for the list where one is given.
const AttributeRecord footerBarColour = attribute("FooterBarColour", "Global", "False", "False",
    "The colour of the horizontal bar that appears at the bottom of the website page header.");
// The style sheet attributes are neither checks nor required and have no list, which leaves their
// value open and allows it to be missing.
const AttributeRecord headerBarColour = attribute("HeaderBarColour", "Global", "False", "False",
    "The colour of the horizontal bar that appears at the top of the web site page header.");
const AttributeRecord menuBarColour = attribute("MenuBarColour", "Global", "False", "False",
    "The colour of the small horizontal bar that appears on the bellow the header bar at the top section of the web "
    "site page header.");
const AttributeRecord normalTextFont = attribute("NormalTextFont", "Global", "False", "False",
    "The name of the font to be used to display most of the text in the website.");
const AttributeRecord sideBarColour = attribute("SideBarColour", "Global", "False", "False",
    "The colour of the vertical column that appears on the left hand side of the website page header.");
// The choices are parted by a bar, so this list has three: Editable, Display Only and Hidden. A
// space belongs to the choice, and a bar cannot be part of one.
const AttributeRecord displayLevel = attribute("DisplayLevel", "Column", "False", "True",
    "How would you like each column to be accessible on the page?", "Editable|Display Only|Hidden");
// A yes-or-no question about the table as a whole: check is "True" and no list is given. The
// column questions below have the same form but are asked at the "Column" level.
const AttributeRecord allowDelete = attribute("AllowDelete", "Table", "True", "True",
    "Do you want to allow users to delete record from this webpage?");
const AttributeRecord showOnList = attribute("ShowOnList", "Column", "True", "True",
    "Which columns would you like displayed on the record listing grid?");
const AttributeRecord showOnSearch = attribute("ShowOnSearch", "Column", "True", "True",
    "Which columns would you like to be able to search on?");
const AttributeRecord allowAddNewRecord = attribute("AllowAddNewRecord", "Table", "True", "True",
    "Can the user add a new record from this screen?");
const AttributeRecord keyWordSearch = attribute("KeyWordSearch", "Table", "True", "True",
    "Do you want to allow a singe keyword search across all fields in the table?");
const AttributeRecord display = attribute("Display", "Column", "True", "True",
    "Which columns would you like displayed on screen?");
// This and the four records after it differ only in the method they ask about. They are separate
// attributes, so each method of the web service can be switched on or off by itself for a table.
const AttributeRecord addMethodAvailable = attribute("AddMethodAvailable", "Table", "True", "True",
    "Is the Add method available from the web service?");
const AttributeRecord deleteMethodAvailable = attribute("DeleteMethodAvailable", "Table", "True", "True",
    "Is the Delete method available from the web service?");
const AttributeRecord getFromSQLMethodAvailable = attribute("GetFromSQLMethodAvailable", "Table", "True", "True",
    "Is the GetFromSQL method available from the web service?");
const AttributeRecord getMethodAvailable = attribute("GetMethodAvailable", "Table", "True", "True",
    "Is the Get method available from the web service?");
const AttributeRecord updateMethodAvailable = attribute("UpdateMethodAvailable", "Table", "True", "True",
    "Is the Update method available from the web service?");

// A function rather than a shared constant because the last choice differs: "List Only" for the
// ASP pages, "Display Only" for the .NET ones. Name, level and question are the same for both.
AttributeRecord listLinksTo(const char *list)
{
    return attribute("ListLinksTo", "Table", "False", "True",
                     "Will the list link to an updateable page or a view only page or both?", list);
}

// Asked at the global level although the templates that declare it are per-table ones: an
// attribute's level is independent of its template's type. Asp_Edit.kvt, for one, is of type TABLE
// and has attributes at the column, table and global levels.
AttributeRecord dataAccessMethod(const char *list)
{
    return attribute("DataAccessMethod", "Global", "False", "True",
                     "Which method do you wish to use to communicate with the database?", list);
}

// Used by the style sheet record of each of the three groups. These are the only records of the
// global type that declare attributes.
QList<AttributeRecord> styleSheetAttributes()
{
    return {footerBarColour, headerBarColour, menuBarColour, normalTextFont, sideBarColour};
}

// The access methods come from the caller, as the ASP pages offer RecordSets where the .NET ones
// offer DataSets. The order of the list is the order in which the attributes are stored in the
// record.
QList<AttributeRecord> editAttributes(const char *accessMethods)
{
    return {displayLevel, allowDelete, dataAccessMethod(accessMethods)};
}

// Asks for Display, a yes or no for each column, where the edit pages ask for the three-way
// DisplayLevel; the two names are separate attributes and a template text must read the one its
// record declares.
QList<AttributeRecord> viewAttributes(const char *accessMethods)
{
    return {display, dataAccessMethod(accessMethods)};
}

// Gives five attributes and leaves out the access method, since the list pages have choices of
// their own for it; buildRecords() appends that as the sixth. A caller that uses the result
// directly has only the five.
QList<AttributeRecord> listAttributes(const char *links)
{
    return {showOnList, showOnSearch, allowAddNewRecord, keyWordSearch, listLinksTo(links)};
}

// Offers two access methods, without the data set and COM+ choices of the edit and view pages.
// Both .NET groups use this same list, so a change here reaches the C# and the VB.NET web service
// alike.
QList<AttributeRecord> webServiceAttributes()
{
    return {addMethodAvailable, deleteMethodAvailable, getFromSQLMethodAvailable, getMethodAvailable,
            updateMethodAvailable, dataAccessMethod("Direct SQL|Stored Procedures")};
}

// Four choices each, shared by the edit and view records. Only the first differs between the ASP
// and .NET lists, so a template text that tests for it must use the word of its own group.
const char *const aspAccessMethods = "RecordSets|Direct SQL|COM+|Stored Procedures";
const char *const dotNetAccessMethods = "DataSets|Direct SQL|COM+|Stored Procedures";
// The link choices of the list pages. They are plain character constants, set before any code
// runs, so the helpers above can take them at any time.
const char *const aspLinks = "Both|View|Edit|List Only";
const char *const dotNetLinks = "Both|View|Edit|Display Only";

// The attributes come before the reference, so a record that has only a reference must pass {} to
// reach the last parameter. A record here has attributes of its own, or a reference, or neither,
// but not both.
TemplateRecord record(const char *fileName, const QString &group, const char *name, const char *description,
                      const QString &output, const QString &type, QList<AttributeRecord> attributes = {},
                      const char *reference = "")
{
    // In the record the reference stands before the attributes, the reverse of the parameters. The
    // attribute list is the function's own copy, so moving it out leaves the caller's list whole;
    // that matters for dotNetList, which is passed twice.
    return {QString::fromUtf8(fileName), group, QString::fromUtf8(name), QString::fromUtf8(description), output,
            type, QString::fromUtf8(reference), std::move(attributes)};
}

// Turns a fixed output name into a QString, as record() takes its output ready made from text(),
// perTable() or perNamespace(). Every record that uses it is of the global type, for there is no
// table in the name to tell two files apart.
QString text(const char *value)
{
    return QString::fromUtf8(value);
}

// Builds the whole catalogue in its lasting order. The template file name is the key that
// references use: each reference names a record in this list, so renaming a template means
// changing its references too. File names are unique across the list, while output names are
// unique only within a group: all three groups write a Default.css.
QList<TemplateRecord> buildRecords()
{
    // Completed before the records are built, because record() copies the list it is given and
    // would not see a later append. The result is six attributes, with DataAccessMethod last.
    auto aspList = listAttributes(aspLinks);
    // The slash is part of the first choice, so there are two here, "Records Sets/Direct SQL" and
    // "COM+", against four on the edit and view pages. A template text for a list page cannot test
    // for the choices of those pages, COM+ aside.
    aspList.append(dataAccessMethod("Records Sets/Direct SQL|COM+"));
    auto dotNetList = listAttributes(dotNetLinks);
    // Also two choices, and the first is written without a space in "DirectSQL", unlike the lists
    // above. A comparison in a template text has to follow this spelling exactly.
    dotNetList.append(dataAccessMethod("DataSets/DirectSQL|COM+"));

    // Shared by both C# edit records and the VB.NET code behind. The VB.NET page itself has its
    // own text, ending in a full stop, so a change here does not reach it.
    const char *editDescription =
        "A page that allows adding or modifying of any single record in the selected table";
    const char *procDescription =
        "An example webform that will accept parameters for a stored procedure then execute it and return their "
        "values.";
    // The page and its code behind have separate descriptions, since the two records of a pair
    // would otherwise differ only in the ending of their names. Both .NET groups use the pair.
    const char *listDescription =
        "The aspx interface display layer for a paged grid of all records in the selected table based on any search "
        "criteria specified by the user";
    const char *listCBDescription =
        "The code behind for a paged grid of all records in the selected table based on any search criteria "
        "specified by the user";
    // One text for four records, the page and the code behind in both .NET groups. The ASP view
    // page has its own, with a remark about views.
    const char *viewDescription = "A noneditable page that displays all the data for a specific record in a table";
    const char *serviceDescription =
        "A webservice that contains methods for updating, inserting, deleting and getting records from a single "
        "table in the database.";

    // The numbers in the comments below count from 1, as the loader does, while the QList counts
    // from 0: record 13, the first C# one, is at index 12, and the last, 56, at index 55. A record
    // put in the middle moves all later ones, so those ranges must be changed with it. A code
    // behind declares no attributes and instead refers to a page: C#_EditCB.kvt has {} and
    // "C#_Edit.kvt", so the questions are written down once.
    return {
        // 1 to 12: classic ASP
        record("Asp_Default_css.kvt", groupAsp, "Include - Default Style Sheet",
               "Cascading Style Sheet for the Website", text("Default.css"), global, styleSheetAttributes()),
        record("Asp_Edit.kvt", groupAsp, "Maintenance - Edit Record Webpage",
               "A page that allows adding or modifying of any single record in the selected table (Does not support "
               "VIEWS)",
               perTable("_Edit.asp"), table, editAttributes(aspAccessMethods)),
        record("Asp_ExecuteStoredProcedure.kvt", groupAsp, "Maintenance - Stored Procedure Execute Webpage",
               "Allows a user to enter any paremters for a stored procedure the execute it.",
               perTable("_StoredProcedureExecute.asp"), table, listAttributes(aspLinks)),
        record("Asp_Globalasa.kvt", groupAsp, "Configuration - Global.asa file",
               "The Global.asa settings file for a website", text("global.asa"), global),
        record("Asp_Grid.kvt", groupAsp, "Include - Paged Listing Grid",
               "Include file to setup a paged grid for listing records", text("Kavo_Grid.asp"), global),
        record("Asp_Index.kvt", groupAsp, "Configuration - Index File Listing Page",
               "Default.asp page giving links to all ASP listing pages being generated", text("default.asp"), global),
        record("Asp_List.kvt", groupAsp, "Maintenance - List Records Webpage (Searchable/Paged)",
               "Displays a paged grid of all records in the selected table based on any search criteria specified by "
               "the user",
               perTable("_List.asp"), table, aspList),
        record("Asp_PageFooter.kvt", groupAsp, "Include - PageFooter HTML Layout", "PageFooter HTML Layout",
               text("PageFooter.asp"), global),
        record("Asp_PageHeader.kvt", groupAsp, "Include - PageHeader HTML Layout", "PageHeader HTML Layout",
               text("PageHeader.asp"), global),
        record("Asp_SharedFunctions.kvt", groupAsp, "Include - VBScript Shared Functions",
               "VBScript Shared Functions", text("Kavo_SharedFunctions.asp"), global),
        record("Asp_ValidationJS.kvt", groupAsp, "Include - Validation JScript", "Validation Javascript Include File",
               text("Kavo_Validation.js"), global),
        record("Asp_View.kvt", groupAsp, "Maintenance - View Record Webpage",
               "A noneditable page that displays all the data for a specific record in a table  (Does not support "
               "VIEWS)",
               perTable("_View.asp"), table, viewAttributes(aspAccessMethods)),

        // 13 to 34: ASP.NET in C#
        record("C#_Default_css.kvt", groupCs, "Include - Default Style Sheet", "Cascading Style Sheet for the Website",
               text("Default.css"), global, styleSheetAttributes()),
        record("C#_Edit.kvt", groupCs, "Maintenance - Edit Record WebForm (.aspx)", editDescription,
               perTable("_Edit.aspx"), table, editAttributes(dotNetAccessMethods)),
        record("C#_EditCB.kvt", groupCs, "Maintenance - Edit Record WebForm (.cs)", editDescription,
               perTable("_Edit.aspx.cs"), table, {}, "C#_Edit.kvt"),
        record("C#_ExecuteStoredProc.kvt", groupCs, "Maintenance - Execute Stored Proc WebForm (.aspx)",
               procDescription, perTable("_ExecuteStoredProc.aspx"), table),
        record("C#_ExecuteStoredProcCB.kvt", groupCs, "Maintenance - Execute Stored Proc WebForm (.cs)",
               procDescription, perTable("_ExecuteStoredProc.aspx.cs"), table, {}, "C#_View.kvt"),
        record("C#_Index.kvt", groupCs, "Configuration - Index File Listing Page",
               "Default.aspx page giving links to all web pages being generated", text("default.aspx"), global),
        record("C#_List.kvt", groupCs, "Maintenance - List Records WebForm Searchable Paged (.aspx)", listDescription,
               perTable("_List.aspx"), table, dotNetList),
        record("C#_ListCB.kvt", groupCs, "Maintenance - List Records WebForm Searchable Paged (.cs)",
               listCBDescription, perTable("_List.aspx.cs"), table, {}, "C#_List.kvt"),
        record("C#_PageFooter.kvt", groupCs, "User Control - PageFooter HTML Layout", "PageFooter HTML Layout",
               text("PageFooter.ascx"), global),
        record("C#_PageHeader.kvt", groupCs, "User Control - PageHeader HTML Layout", "PageHeader HTML Layout",
               text("PageHeader.ascx"), global),
        record("C#_SharedFunctions.kvt", groupCs, "Include - C# Shared Functions", "C# Shared Functions",
               text("KavoSharedFunctions.cs"), global),
        record("C#_View.kvt", groupCs, "Maintenance - View Record WebForm (.aspx)", viewDescription,
               perTable("_View.aspx"), table, viewAttributes(dotNetAccessMethods)),
        record("C#_ViewCB.kvt", groupCs, "Maintenance - View Record WebForm (.cs)", viewDescription,
               perTable("_View.aspx.cs"), table, {}, "C#_View.kvt"),
        record("C#_Web_assemblyinfo.kvt", groupCs, "Project File - Assembly Info (AssemblyInfo.cs)",
               "The resource assembly information file for a Visual Studio.NET C# web application project",
               text("AssemblyInfo.cs"), global),
        record("C#_Web_csproj.kvt", groupCs, "Project File - File/Reference Listing (.csproj)",
               "The project file for a VisualStudio.NET C# web application project", perNamespace(".csproj"), global),
        record("C#_Web_csprojwebinfo.kvt", groupCs, "Project File - Webinfo (.csproj.webinfo)",
               "The .csproj.webinfo file for a Visual Studio.NET web application project",
               perNamespace(".csproj.webinfo"), global),
        record("C#_Web_global.kvt", groupCs, "Project File - Global Web File (Global.asax)",
               "The asax file for the global web resource file in a Visual Studio.NET web application project",
               text("Global.asax"), global),
        record("C#_Web_globalCB.kvt", groupCs, "Project File - Global Web File (Global.asax.cs)",
               "The code behind file (C#) for the global web resource file in a Visual Studio.NET web application "
               "project",
               text("Global.asax.cs"), global),
        record("C#_Web_vsdisco.kvt", groupCs, "Project File - Dynamic Discovery File (.vsdisco)",
               "The dynamic discovery project file for a Visual Studio.NET web application project.",
               perNamespace(".vsdisco"), global),
        record("C#_Webconfig.kvt", groupCs, "Configuration - web.config file",
               "The Web.config XML settings file for a Microsoft.NET website", text("web.config"), global),
        record("C#_WebService.kvt", groupCs, "Web Service - Single Table Database Access (.asmx)", serviceDescription,
               perTable("_WebAccess.asmx"), table, webServiceAttributes()),
        record("C#_WebServiceCB.kvt", groupCs, "Web Service - Single Table Database Access (.cs)",
               serviceDescription, perTable("_WebAccess.asmx.cs"), table, {}, "C#_WebService.kvt"),

        // 35 to 56: ASP.NET in VB.NET
        record("VB.NET_Default_css.kvt", groupVb, "Include - Default Style Sheet",
               "Cascading Style Sheet for the Website", text("Default.css"), global, styleSheetAttributes()),
        record("VB.NET_Edit.kvt", groupVb, "Maintenance - Edit Record WebForm (.aspx)",
               "A page that allows adding or modifying of any single record in the selected table.",
               perTable("_Edit.aspx"), table, editAttributes(dotNetAccessMethods)),
        record("VB.NET_EditCB.kvt", groupVb, "Maintenance - Edit Record WebForm (.vb)", editDescription,
               perTable("_Edit.aspx.vb"), table, {}, "VB.NET_Edit.kvt"),
        record("VB.NET_ExecuteStoredProc.kvt", groupVb, "Maintenance - Execute Stored Proc WebForm (.aspx)",
               procDescription, perTable("_ExecuteStoredProc.aspx"), table),
        // The VB.NET code behind of the procedure page reads the C# view page's attributes, as shipped.
        record("VB.NET_ExecuteStoredProcCB.kvt", groupVb, "Maintenance - Execute Stored Proc WebForm (.vb)",
               procDescription, perTable("_ExecuteStoredProc.aspx.vb"), table, {}, "C#_View.kvt"),
        record("VB.NET_Index.kvt", groupVb, "Configuration - Index File Listing Page",
               "Default.aspx page giving links to all web pages being generated", text("default.aspx"), global),
        record("VB.NET_List.kvt", groupVb, "Maintenance - List Records WebForm Searchable Paged (.aspx)",
               listDescription, perTable("_List.aspx"), table, dotNetList),
        record("VB.NET_ListCB.kvt", groupVb, "Maintenance - List Records WebForm Searchable Paged (.vb)",
               listCBDescription, perTable("_List.aspx.vb"), table, {}, "VB.NET_List.kvt"),
        record("VB.NET_PageFooter.kvt", groupVb, "User Control - PageFooter HTML Layout", "PageFooter HTML Layout",
               text("PageFooter.ascx"), global),
        record("VB.NET_PageHeader.kvt", groupVb, "User Control - PageHeader HTML Layout", "PageHeader HTML Layout",
               text("PageHeader.ascx"), global),
        record("VB.NET_SharedFunctions.kvt", groupVb, "Include - VB.NET Shared Functions", "VB.NET Shared Functions",
               text("KavoSharedFunctions.vb"), global),
        record("VB.NET_View.kvt", groupVb, "Maintenance - View Record WebForm (.aspx)", viewDescription,
               perTable("_View.aspx"), table, viewAttributes(dotNetAccessMethods)),
        record("VB.NET_ViewCB.kvt", groupVb, "Maintenance - View Record WebForm (.vb)", viewDescription,
               perTable("_View.aspx.vb"), table, {}, "VB.NET_View.kvt"),
        record("VB.NET_Web_assemblyinfo.kvt", groupVb, "Project File - Assembly Info (AssemblyInfo.vb)",
               "The resource assembly information file for a Visual Studio.NET  web application project",
               text("AssemblyInfo.vb"), global),
        record("VB.NET_Web_global.kvt", groupVb, "Project File - Global Web File (Global.asax)",
               "The asax file for the global web resource file in a Visual Studio.NET web application project",
               text("Global.asax"), global),
        record("VB.NET_Web_globalCB.kvt", groupVb, "Project File - Global Web File (Global.asax.vb)",
               "The code behind file (VB) for the global web resource file in a Visual Studio.NET web application "
               "project",
               text("Global.asax.vb"), global),
        record("VB.NET_Web_vbproj.kvt", groupVb, "Project File - File/Reference Listing (.vbproj)",
               "The project file for a VisualStudio.NET web application project", perNamespace(".vbproj"), global),
        record("VB.NET_Web_vbprojwebinfo.kvt", groupVb, "Project File - Webinfo (.vbproj.webinfo)",
               "The .vbproj.webinfo file for a Visual Studio.NET web application project",
               perNamespace(".vbproj.webinfo"), global),
        record("VB.NET_Web_vsdisco.kvt", groupVb, "Project File - Dynamic Discovery File (.vsdisco)",
               "The dynamic discovery project file for a Visual Studio.NET web application project.",
               perNamespace(".vsdisco"), global),
        record("VB.NET_Webconfig.kvt", groupVb, "Configuration - web.config file",
               "The Web.config XML settings file for a Microsoft.NET website", text("web.config"), global),
        record("VB.NET_WebService.kvt", groupVb, "Web Service - Single Table Database Access (.asmx)",
               serviceDescription, perTable("_WebAccess.asmx"), table, webServiceAttributes()),
        record("VB.NET_WebServiceCB.kvt", groupVb, "Web Service - Single Table Database Access (.vb)",
               serviceDescription, perTable("_WebAccess.asmx.vb"), table, {}, "VB.NET_WebService.kvt"),
    };
}

} // namespace

// Gives every caller the same read-only list by reference, which stays good until the program's
// statics are destroyed. Take a copy to sort or filter it, as the order is what the numbering
// rests on.
const QList<TemplateRecord> &templateRecords()
{
    // Built at the first call and once only, even when several threads arrive together. The
    // records copy the group, type and attribute constants of this file, so the first call must
    // come after those are set up: not from the constructor of a global object in another source
    // file, where the order is not fixed.
    static const QList<TemplateRecord> records = buildRecords();
    return records;
}

} // namespace builtin
