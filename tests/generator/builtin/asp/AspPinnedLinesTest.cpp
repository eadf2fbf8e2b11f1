// The lines of the generated ASP site that the templates fix, checked on the site generated for
// the fixture project: each expected block is a run of consecutive lines (compared without their indentation) of
// the file one template writes for one object with one data access method; each refused text
// must not appear in that file at all.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

namespace {

// An empty method stands for every data access method.
struct Pinned
{
    // Name of the template, such as Asp_Edit.kvt. page() hands it to renderTable or renderGlobal,
    // so it has to match the object beside it: a template that writes one file for each object
    // needs an object name, and a template that writes one file for the whole site needs an empty
    // one.
    const char *templateFile;
    // Decides in page() which renderer runs: a name goes to renderTable, an empty text to
    // renderGlobal. The name may be that of a table, a view, a saved query or a stored procedure,
    // as Order Lines, Open Lines, Big Orders and GetOrderTotals show in the rows below. It must
    // not be null, because it is turned into a QString and streamed into the failure message.
    const char *object; // empty for a global template
    // Expanded by methodsOf(): "COM+" gives one check, an empty text gives one check for each
    // entry of dataAccessMethods. Leave it empty only for lines that stay the same whichever
    // method is set. A line that depends on how the page loads or saves has to name its method, or
    // the row fails for the other methods. Null is not allowed, since the first character is read
    // without a test.
    const char *method;
    QStringList block;
};

// The counterpart of Pinned, with the same three columns to choose the page but a looser
// comparison: one piece of text is searched in the raw file, indentation and line ends included,
// where Pinned compares whole trimmed lines. A hit inside a longer word or inside a comment of the
// generated page therefore counts too.
struct Refused
{
    // Used as in Pinned. A row is only useful when the template really can write a page for the
    // object, because a page that failed to render is kept as an empty text, in which nothing is
    // found.
    const char *templateFile;
    // Also chooses the renderer, so a row for the home page, Asp_Index.kvt, leaves it empty while
    // the rows for the message pages name an object that the template does not serve.
    const char *object;
    // An empty text refuses the piece under each method in turn. Name a method when another method
    // writes the same text rightly: "DataConn.Open" is refused for COM+ alone, while the
    // RecordSets page is pinned to hold that very call.
    const char *method;
    // A case-sensitive substring, so its length sets how much it catches. Cut short, as in "strSQL
    // = strSQL & strReq", it refuses the statement for each field whose variable starts that way.
    // Cut too short it would also hit lines that belong on the page.
    const char *text;
};

// The edit page has most of the rows that name a method, because both its loading and its saving
// change with it. Two of its pinned statements trim a separator: Left(strSQL, Len(strSQL) - 1)
// takes back the one character added before an unchanged date, and Mid(strSQL, 2) drops the one
// that leads the list of assignments. If the template changes the width of that separator, both
// lines have to change with it.
const char *const E = "Asp_Edit.kvt";
// Rows for the list page leave the method empty, so they must hold whichever method is set. The
// pinned statements cut by fixed offsets: "SELECT *" has 8 characters, so Mid(strSQL, 9) keeps "
// FROM [Order Lines]" and lets a column be put in between; " And " has 5, so Mid(strCriteria, 6)
// removes the first one; ", " has 2, so Mid(strTieBreakSQL, 3) starts at the first column. A
// change to one of these texts needs a change to its offset.
const char *const L = "Asp_List.kvt";
// The view page only reads, so the rows that name a method concern its load step: a statement by
// key, the procedure up_OrderLines_Get or the component's GetOrderLines. The child lists are
// pinned with an empty method, since GetChild_Shipments1 and GetChild_Shipments2 open their own
// connection and build their own statement under each method.
const char *const V = "Asp_View.kvt";
// Its page builds the call piece by piece: "{", then "? = " where a return value is bound, then
// "call ListAll(", the arguments and ")}". That gives a text beginning "{? = call ListAll(". The
// bound parameters are matched to the question marks by position, which is why the return value
// has to be appended before the output parameters.
const char *const SP = "Asp_ExecuteStoredProcedure.kvt";
// The object that most rows use. Its name has a space, so the rows show both forms derived from
// it: without the space in file, procedure and class names (kv_OrderLines_Edit.asp,
// up_OrderLines_Get) and in brackets in SQL ([Order Lines]). Its key has two columns, Order ID and
// Line-No, and the hyphen of the second becomes an underscore in variable and request names
// (strKeyLine_No).
const char *const OL = "Order Lines";

// True when the block stands in the lines as consecutive lines.
bool holdsBlock(const QStringList &lines, const QStringList &block)
{
    // Each place where the first line of the block occurs is tried in turn, because that line may
    // be a common one: a pinned block that starts with "Else" must not fail only because an
    // earlier "Else" is followed by something else. The search goes on at at + 1, not behind the
    // compared lines, so in A, A, B the block A, B is missed at 0 and found at 1. The block must
    // have at least one line, since first() may not be called on an empty list.
    for (qsizetype at = lines.indexOf(block.first()); at >= 0; at = lines.indexOf(block.first(), at + 1)) {
        // mid() returns fewer lines when the list ends too soon, so a block cut off by the end of
        // the file compares unequal and no separate range check is needed. The comparison is exact
        // and case-sensitive for each line, inner blanks included.
        if (lines.mid(at, block.size()) == block)
            return true;
    }
    // Reached when the first line does not occur, which also covers the empty page kept after a
    // failed rendering, or when none of its occurrences is followed by the rest of the block.
    return false;
}

// Only the lines within one block must be adjacent and in order; the rows say nothing about the
// order of the blocks or how often a block occurs. An empty text in a block is a blank line of the
// file and has to match too. Two literals with no comma between them are one long line, so a comma
// lost between two lines joins them into a line that no page holds. Inner blanks count, as the two
// in "cmdLoad.CommandType =  1" show. When a template is changed on purpose, its rows change with
// it.
const Pinned pinned[] = {
    // The frame: opening, banner, no caching, page connection, head and includes.
    {E, OL, "",
     {"<%@ Language=VBScript %>", "<%", "'**************************************************************************",
      "'* Module:  kv_OrderLines_Edit.asp", "'* System:  Shop &amp; Co", "'* Author:  Ann Smith", "'* Date:    14-Dec-2026",
      "'* Purpose: Displays the Order Lines Edit Screen",
      "'**************************************************************************", "Option Explicit"}},
    {E, OL, "",
     {"Response.ExpiresAbsolute=DateAdd(\"yyyy\", -10, Date)", "Response.CacheControl = \"no-cache\"",
      "Response.AddHeader \"Pragma\", \"no-cache\"", "Response.AddHeader \"cache-control\", \"no-store\""}},
    {E, OL, "RecordSets",
     {"Set DataConn = Server.CreateObject(\"ADODB.Connection\")",
      "DataConn.ConnectionTimeout = Application(\"DataConn_ConnectionTimeout\")",
      "DataConn.CommandTimeout = Application(\"DataConn_CommandTimeout\")",
      "DataConn.Open Application(\"Main_ConnectionString\")", "Call UseConnectionSQL(\"Main\")",
      "Call UseSessionSQL(DataConn)", "Set cmdTemp = Server.CreateObject(\"ADODB.Command\")"}},
    {E, OL, "Stored Procedures",
     {"<HTML>", "<HEAD>", "<% 'Declare the ADO constants that the stored procedure parameters use: %>",
      "<!--METADATA NAME=\"Microsoft ActiveX Data Objects 2.5 Library\" TYPE=\"TypeLib\" "
      "UUID=\"{00000205-0000-0010-8000-00AA006D2EA4}\"-->"}},
    {E, OL, "",
     {"<meta NAME=\"GENERATOR\" Content=\"Morvath's KAVO (http://www.morvath.example/kavo)\">",
      "<TITLE>Shop &amp; Co - Edit Order Lines Record</TITLE>",
      "<SCRIPT LANGUAGE=\"JavaScript\" src=\"Kavo_Validation.js\"></SCRIPT>"}},
    {E, OL, "",
     {"<!--#INCLUDE FILE=\"PageFooter.asp\" -->", "</body>", "</html>",
      "<% 'Include the file with all the shared functions used by this page: %>",
      "<!--#INCLUDE FILE=\"Kavo_SharedFunctions.asp\" -->"}},

    // The edit page's declarations, keys, mode and dispatch.
    {E, OL, "", {"Dim DataConn, cmdTemp, strSQL, rstWork, rstLookup, connLookup"}},
    {E, OL, "", {"Dim strReqShipDate, intReqShipDateDay, intReqShipDateMonth, intReqShipDateYear"}},
    {E, OL, "",
     {"strKeyLine_No = \"\" & Request.QueryString(\"Line_No\")", "If IsEmpty(Request.QueryString(\"Line_No\")) Then",
      "strKeyLine_No = \"\" & Request.Form(\"KeyLine_No\")", "End If"}},
    {E, OL, "",
     {"strMode = \"UPDATE\"", "If IsEmpty(Request.QueryString(\"OrderID\")) Then", "strMode = \"ADD\"", "End If",
      "If IsEmpty(Request.QueryString(\"Line_No\")) Then", "strMode = \"ADD\"", "End If", "Else",
      "strMode = Trim(\"\" & Request.Form(\"FormMode\"))"}},
    // The address to return to is kept only when it leads back into the site.
    {E, OL, "",
     {"strReturnTo = SafeReturnTo(Request(\"ReturnTo\"), Request.ServerVariables(\"HTTP_HOST\"))",
      "If strReturnTo = \"\" Then",
      "strReturnTo = SafeReturnTo(Request.ServerVariables(\"HTTP_REFERER\"), Request.ServerVariables(\"HTTP_HOST\"))",
      "End If"}},
    {V, OL, "",
     {"strReturnTo = SafeReturnTo(Request(\"ReturnTo\"), Request.ServerVariables(\"HTTP_HOST\"))",
      "If strReturnTo = \"\" Then",
      "strReturnTo = SafeReturnTo(Request.ServerVariables(\"HTTP_REFERER\"), Request.ServerVariables(\"HTTP_HOST\"))",
      "End If"}},
    {E, OL, "", {"If Request.Form(\"FormAction\") = \"Cancel\" then", "Response.Redirect strReturnTo"}},
    {E, OL, "",
     {"If strPostBack = \"1\" Then", "Call UpdateDatabase", "ElseIf strMode = \"UPDATE\" Then", "Call LoadData", "Else",
      "Call InitData"}},
    {E, OL, "",
     {"strReqOrderDate = \"\"", "intReqOrderDateDay = 0", "intReqOrderDateMonth = 0", "intReqOrderDateYear = 0"}},
    {E, OL, "",
     {"strReqShipDate= DateFieldText(rstLoad(\"Ship Date\").Value, rstLoad(\"Ship Date\").Type)",
      "Call ExtractDateFields(strReqShipDate, intReqShipDateYear, intReqShipDateMonth, intReqShipDateDay)"}},
    {E, OL, "",
     {"intReqShipDateDay = ExtractDatePart(Request.Form(\"ShipDateDay\"))",
      "intReqShipDateMonth = ExtractDatePart(Request.Form(\"ShipDateMonth\"))",
      "intReqShipDateYear = ExtractDatePart(Request.Form(\"ShipDateYear\"))",
      "strReqShipDate= \"\" & BuildDateTime(intReqShipDateYear, intReqShipDateMonth, intReqShipDateDay, "
      "Request.Form(\"ShipDateTime\"))",
      "'The value as it was shown belongs to a stored record: a new one has none, whatever is posted",
      "strWasShipDate = \"\"", "If strFormAction <> \"ADD\" Then",
      "strWasShipDate = \"\" & Request.Form(\"ShipDateWas\")", "If strReqShipDate = \"\" And Not IsDate(strWasShipDate) Then",
      "'A stored value the lists cannot show (a time beyond a day) stays as it is", "strReqShipDate = strWasShipDate",
      "ElseIf strReqShipDate = ShownDateText(strWasShipDate) Then",
      "'The lists posted as they showed a stored text they write in another form (a blank after",
      "'it): unchanged, so the stored value stays as it is", "strReqShipDate = strWasShipDate", "End If", "End If",
      "If blnTimeBoxShipDate And Len(strReqShipDate) = 10 And strReqShipDate <> strWasShipDate Then",
      "'A date-time given without a time of day is midnight, written as a date-time by every data",
      "'access method (a value posted as it was shown is not written at all)",
      "strReqShipDate = strReqShipDate & \" 00:00:00\"", "End If"}},
    // A date posted as it was shown is not written: its stored value stays exactly as it is.
    {E, OL, "", {"strWasShipDate = strReqShipDate"}},
    {E, OL, "RecordSets",
     {"If strFormAction = \"ADD\" Or strReqShipDate <> strWasShipDate Then",
      "rstUpdate(\"Ship Date\") = BlankToNull(strReqShipDate)", "End If"}},
    {E, OL, "Direct SQL",
     {"If strReqShipDate = strWasShipDate Then",
      "'Posted as it was shown: not written, so the stored value stays exactly as it is",
      "strSQL = Left(strSQL, Len(strSQL) - 1)", "ElseIf strReqShipDate = \"\" Then",
      "strSQL = strSQL & \"[Ship Date]=NULL\"", "Else",
      "strSQL = strSQL & \"[Ship Date]='\" & SQLEncode(strReqShipDate) & \"'\"", "End If"}},

    // Reading the record: the statement by key, the procedure, the component.
    {E, OL, "Direct SQL",
     {"strSQL = \"SELECT * FROM [Order Lines]\"", "strSQL = strSQL & \" WHERE \"",
      "strSQL = strSQL & \" [Order ID]= \" & SQLNumber(strKeyOrderID)",
      "strSQL = strSQL & \" AND [Line-No]= \" & SQLNumber(strKeyLine_No)"}},
    {E, OL, "RecordSets", {"rstLoad.Open cmdLoad, , 0, 1", "Set cmdLoad = Nothing"}},
    {E, OL, "Stored Procedures",
     {"cmdLoad.CommandText = \"up_OrderLines_Get\"", "cmdLoad.CommandType = 4", "'Parameter for the 'Order ID' column:",
      "Set prm = Server.CreateObject(\"ADODB.Parameter\")", "prm.Name = \"@OrderID\"", "prm.Type = adInteger",
      "prm.Direction = 1", "prm.Size = 4", "If Len(strKeyOrderID) = 0 Then", "prm.Value = Null", "Else",
      "prm.Value = strKeyOrderID", "End If", "cmdLoad.Parameters.Append prm", "Set prm = Nothing"}},
    {E, OL, "COM+",
     {"Dim objOrderLinesBS", "Set objOrderLinesBS = CreateObject(\"ShopCOM_BS.clsOrderLines_BS\")",
      "If Err.number <> 0 Then", "strError = strError & ErrorTable()", "Exit Sub", "Else",
      "Set rstLoad = objOrderLinesBS.GetOrderLines(Application(\"Main_ConnectionString\"), strKeyOrderID, strKeyLine_No)",
      "Set objOrderLinesBS = Nothing", "End If"}},

    // Saving through a record set.
    // A new row goes into an empty record set, opened by a condition that suits a key of any type;
    // a failure to open it, or to write, shows the database's own message.
    {E, OL, "RecordSets", {"Else", "'No row: an empty record set to add one to, by a condition that suits a key of any type",
                            "strSQL = strSQL & \"1 = 0\"", "End If"}},
    {E, OL, "RecordSets",
     {"rstUpdate.CursorLocation = 3", "rstUpdate.Open cmdUpdate, , 1, 2", "If Err.number <> 0 Then",
      "strError = strError & ErrorTable()", "Set rstUpdate = Nothing", "Set cmdUpdate = Nothing", "Exit Sub", "End If"}},
    // A required text is written as it is, blanks and all; an empty text that allows Null is
    // Null unless the record held an empty text there.
    {E, OL, "RecordSets", {"rstUpdate(\"Product Code\") = Left(strReqProductCode, 20)"}},
    {E, OL, "RecordSets", {"rstUpdate(\"Shipped\") = ProcessBoolean(strReqShipped)"}},
    {E, OL, "RecordSets", {"rstUpdate(\"Unit Price\") = ProcessNumeric(strReqUnitPrice)"}},
    {E, OL, "RecordSets",
     {"If blnReqNotesEmpty Then", "rstUpdate(\"Notes\") = strReqNotes", "Else", "rstUpdate(\"Notes\") = BlankToNull(strReqNotes)",
      "End If"}},
    // A record no longer found is reported; nothing is written and nothing added in its place.
    {E, OL, "RecordSets",
     {"If strFormAction <> \"ADD\" And rstUpdate.BOF And rstUpdate.EOF Then",
      "'No record has the keys any more: nothing is written, and no record is added in its place",
      "strError = strError & RecordMissingText(True)", "blnMissing = True", "rstUpdate.Close"}},
    {E, OL, "RecordSets", {"Case \"DELETE\"", "On Error Resume Next", "rstUpdate.Delete"}},
    {E, OL, "Direct SQL", {"On Error Resume Next", "If Not RecordToChangeFound(strFormAction) Then", "Exit Sub", "End If"}},
    {E, OL, "",
     {"If rstLoad.BOF And rstLoad.EOF Then",
      "'No record has the keys (deleted, or its key changed, since the link was made): the page",
      "'says so and shows no form, so that nothing is saved in its name", "Call InitData", "strMode = \"UPDATE\"",
      "blnMissing = True", "strError = strError & RecordMissingText(False)", "Else"}},

    // Saving through SQL statements: quoted text, checked numbers, a yes/no value as the database reads one.
    {E, OL, "Direct SQL",
     {"strSQL = \"INSERT INTO [Order Lines] (\"", "strSQL = strSQL & \"[Order ID]\"", "strSQL = strSQL & \",[Line-No]\""}},
    {E, OL, "Direct SQL",
     {"strSQL = strSQL & \",[Internal Code]\"", "strSQL = strSQL & \") VALUES (\""}},
    {E, OL, "Direct SQL",
     {"strSQL = strSQL & \",\"", "strSQL = strSQL & SQLNullableBoolean(strReqGift)"}},
    {E, OL, "Direct SQL",
     {"If (\"\" & strReqComment) = \"\" And Not blnReqCommentEmpty Then", "strSQL = strSQL & \"NULL\"", "Else",
      "strSQL = strSQL & \"'\" & SQLEncode(strReqComment) & \"'\"", "End If"}},
    {E, OL, "Direct SQL", {"If strSQL <> \"\" Then", "strSQL = \"UPDATE [Order Lines] SET \" & Mid(strSQL, 2) & \" WHERE \""}},
    {E, OL, "Direct SQL",
     {"If (\"\" & strReqUnitPrice) = \"\" Then", "strSQL = strSQL & \"[Unit Price]=NULL\"", "Else",
      "strSQL = strSQL & \"[Unit Price]=\" & SQLNumber(strReqUnitPrice)", "End If"}},
    {E, OL, "Direct SQL",
     {"strSQL = strSQL & \"[Product Code]='\" & SQLEncode(strReqProductCode) & \"'\""}},
    {E, OL, "Direct SQL", {"strSQL = strSQL & \"Shipped=\" & SQLBoolean(strReqShipped)"}},
    {E, OL, "Direct SQL",
     {"strSQL = \"DELETE FROM [Order Lines] WHERE \"", "strSQL = strSQL & \"[Order ID]= \" & SQLNumber(strKeyOrderID)",
      "strSQL = strSQL & \" AND [Line-No]= \" & SQLNumber(strKeyLine_No)"}},

    // Saving through the four procedures: a changed key deletes under the old key first.
    {E, OL, "Stored Procedures",
     {"If strKeyOrderID <> strReqOrderID or strKeyLine_No <> strReqLine_No Then"}},
    {E, OL, "Stored Procedures", {"cmdUpdate.CommandText = \"up_OrderLines_Add\""}},
    {E, OL, "Stored Procedures", {"cmdUpdate.CommandText = \"up_OrderLines_Update\""}},
    {E, OL, "Stored Procedures", {"prm.Direction = 3", "prm.Value = \"0\""}},
    {E, OL, "Stored Procedures",
     {"prm.Name = \"@ProductCode\"", "prm.Type = adVarChar", "prm.Direction = 1", "prm.Size = 20",
      "prm.Value = strReqProductCode", "cmdUpdate.Parameters.Append prm"}},
    {E, OL, "Stored Procedures",
     {"If Len(strReqComment) = 0 And Not blnReqCommentEmpty Then", "prm.Value = Null", "Else", "prm.Value = strReqComment"}},
    {E, OL, "Stored Procedures",
     {"If Len(strReqQuantity) = 0 Then", "prm.Value = Null", "Else", "prm.Value = strReqQuantity"}},

    // Saving through the business component.
    {E, OL, "COM+",
     {"Call objOrderLinesBS.DeleteOrderLines(Application(\"Main_ConnectionString\"), _", "strReqOrderID, _",
      "strReqLine_No)"}},
    {E, OL, "COM+", {"Call objOrderLinesBS.AddOrderLines(Application(\"Main_ConnectionString\"), _", "strReqOrderID, _"}},

    // Client checks and the form.
    {E, OL, "",
     {"if (!ValidateRequiredField(document.frmEdit.ProductCode, \"Product Code\")) { return false }",
      "if (!ValidateRequiredField(document.frmEdit.Quantity, \"Quantity\")) { return false }",
      "if (!ValidateRequiredField(document.frmEdit.UnitPrice, \"Unit Price\")) { return false }",
      "if (!ValidateNumeric(document.frmEdit.UnitPrice, \"Unit Price\")) { return false }",
      "if (!ValidateNumeric(document.frmEdit.Discount, \"Discount\")) { return false }"}},
    {E, OL, "", {"if (!ValidateInteger(document.frmEdit.PackSize, \"Pack Size\")) { return false }", "return true;"}},
    {E, OL, "",
     {"<form action=\"<%=Request.ServerVariables(\"PATH_INFO\")%>\" method=\"POST\" id=frmEdit name=frmEdit "
      "onSubmit=\"return EditFormValidate()\">",
      "<input type=\"hidden\" name=\"PostBack\" value=\"1\">"}},
    {E, OL, "",
     {"<input type=\"hidden\" name=\"KeyLine_No\" value=\"<%=Server.HTMLEncode(strKeyLine_No)%>\">",
      "<input type=\"hidden\" name=\"Comment\" value=\"<%=Server.HTMLEncode(strReqComment)%>\">",
      "<input type=\"hidden\" name=\"RowId\" value=\"<%=Server.HTMLEncode(strReqRowId)%>\">",
      "<input type=\"hidden\" name=\"InternalCode\" value=\"<%=Server.HTMLEncode(strReqInternalCode)%>\">",
      "<input type=\"hidden\" name=\"DeleteFlag\" id=\"DeleteFlag\" value=\"0\">"}},
    {E, OL, "",
     {"<td valign=\"top\" nowrap height=\"25\"><b>Product Code:<font color=\"red\">*</font></b></td>",
      "<td valign=\"top\" width=\"100%\">",
      "<input type=\"text\" size=\"20\" maxlength=\"20\" name=\"ProductCode\" "
      "value=\"<%=Server.HTMLEncode(strReqProductCode)%>\">"}},
    {E, OL, "",
     {"<td valign=\"top\" nowrap height=\"25\"><b>Comment:</b></td>", "<td valign=\"top\" width=\"100%\">",
      "<%=Server.HTMLEncode(strReqComment)%>"}},
    // A yes/no value that may hold none: three states, and the state shown carried with the form.
    {E, OL, "",
     {"<input type=\"hidden\" name=\"GiftWas\" value=\"<%=strWasGift%>\">", "<SELECT name=\"Gift\">",
      "<option value=\"\"<%=IsSelected(BooleanState(strReqGift), \"\")%>></option>",
      "<option value=\"1\"<%=IsSelected(BooleanState(strReqGift), \"1\")%>>Yes</option>",
      "<option value=\"0\"<%=IsSelected(BooleanState(strReqGift), \"0\")%>>No</option>", "</SELECT>"}},
    {E, OL, "", {"<%=DatePicker(\"OrderDate\", strReqOrderDate,Year(Date()) - 15, Year(Date()) + 15, True)%>"}},
    {E, OL, "",
     {"<input type=\"hidden\" name=\"ShipDateWas\" value=\"<%=Server.HTMLEncode(strWasShipDate)%>\">",
      "<%If blnTimeOnlyShipDate Then%>",
      "<input type=\"text\" size=\"18\" maxlength=\"20\" name=\"ShipDateTime\" "
      "value=\"<%=Server.HTMLEncode(strReqShipDate)%>\"> (hh:mm:ss)",
      "<%Else%>", "<%=DatePicker(\"ShipDate\", strReqShipDate,Year(Date()) - 15, Year(Date()) + 15, False)%>",
      "<%End If%>"}},
    {E, OL, "", {"<TEXTAREA cols=\"60\" name=\"Notes\" rows=\"5\"><%=Server.HTMLEncode(strReqNotes)%></TEXTAREA>"}},
    {E, OL, "", {"&lt;timestamp&gt;"}},
    {E, OL, "",
     {"<SELECT name=\"Status\">", "<option value=\"\"></option>",
      "<option value=\"N\" <%=IsSelected(strReqStatus, \"N\")%>>New</option>",
      "<option value=\"S\" <%=IsSelected(strReqStatus, \"S\")%>>Shipped &amp; paid</option>", "</SELECT>"}},
    {E, OL, "",
     {"connLookup.Open Application(\"Stock_ConnectionString\")", "Set cmdTemp = Server.CreateObject(\"ADODB.Command\")",
      "Set rstLookup = Server.CreateObject(\"ADODB.Recordset\")",
      "cmdTemp.CommandText = \"SELECT * FROM Products WHERE Active <> 0 ORDER BY [Product Name]\"",
      "cmdTemp.CommandType = 1", "Set cmdTemp.ActiveConnection = connLookup", "rstLookup.Open cmdTemp, , 0, 1"}},
    {E, OL, "",
     {"<input type=\"submit\" name=\"FormAction\" value=\"Update\" onclick=\"ButtonAction='Update'\">"}},
    {E, OL, "",
     {"&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input type=\"submit\" name=\"FormAction\" value=\"Delete\" "
      "onclick=\"ButtonAction='Delete'\">"}},

    // Objects the edit and view pages cannot serve get the message page.
    {E, "Open Lines", "",
     {"Response.Write \"<br><br><br><br><center><b>This template only supports generation from database objects that "
      "have at least one primary key or virtual primary key set</b></center>\"",
      "Response.End"}},
    {E, "GetOrderTotals", "",
     {"Response.Write \"<br><br><br><br><center><b>This template does not support generation from stored "
      "procedures</b></center>\"",
      "Response.End"}},
    {V, "Open Lines", "",
     {"Response.Write \"<br><br><br><br><center><b>This template only supports generation from database objects that "
      "have at least one primary key or virtual primary key set</b></center>\"",
      "Response.End"}},
    {L, "GetOrderTotals", "",
     {"Response.Write \"<br><br><br><br><center><b>This template does not support generation from stored "
      "procedures</b></center>\"",
      "Response.End"}},
    {SP, OL, "",
     {"Response.Write \"<br><br><br><br><center><b>This template supports generation from stored procedures "
      "ONLY</b></center>\"",
      "Response.End"}},

    // The list page: request values, the sort column, search conditions, keywords.
    {L, OL, "",
     {"'* Purpose: Displays the Order Lines Listing Screen"}},
    {L, OL, "",
     {"strAddNew = Trim(\"\" & Request(\"AddNew\"))", "strOrderBy = Trim(\"\" & Request(\"grdOrderBy\"))"}},
    {L, OL, "",
     {"Select Case strOrderBy", "Case \"[Order ID]\"", "Case \"[Line-No]\"", "Case \"Product\""}},
    {L, OL, "", {"Case \"[Internal Code]\"", "Case Else", "strOrderBy = \"\"", "End Select"}},
    {L, OL, "", {"If strAddNew <> \"\" Then", "Response.Redirect \"kv_OrderLines_Edit.asp\""}},
    {L, OL, "", {"strReqProductCode = Trim(\"\" & Request(\"ProductCode\"))"}},
    {L, OL, "",
     {"If Trim(strReqQuantity) <> \"\" Then", "If IsNumeric(SearchedNumber(strReqQuantity)) Then",
      "strCriteria = strCriteria & \" And \" & SQLNumberColumn(\"Quantity\") & \" = \" & "
      "SQLNumber(SearchedNumber(strReqQuantity)) 'Exact matching",
      "End If", "End If"}},
    {L, OL, "",
     {"If Trim(strReqProductCode) <> \"\" Then",
      "'strCriteria = strCriteria & \" And [Product Code] = '\" & SQLEncode(strReqProductCode) & \"'\" 'Exact string "
      "matching",
      "strCriteria = strCriteria & \" And \" & SQLSearchColumn(\"[Product Code]\") & \" LIKE '%\" & "
      "SQLEncode(strReqProductCode) & \"%'\" 'Keyword/Partial string",
      "End If"}},
    {L, OL, "",
     {"strCriteria = strCriteria & \" And \" & SQLSearchColumn(\"Notes\") & \" LIKE '%\" & SQLEncode(strReqNotes) & "
      "\"%'\" 'Keyword/Partial string"}},
    {L, OL, "",
     {"ElseIf IsDate(strReqOrderDate) Then",
      "strCriteria = strCriteria & \" And \" & SQLDayCondition(\"[Order Date]\", strReqOrderDate) 'Any time of the day"}},
    {L, OL, "",
     {"strKeywords = Trim(\"\" & Request(\"Keywords\"))", "If strKeywords <> \"\" Then", "strSearch2 = \"\"",
      "aryKeywords = Split(strKeywords,\" \")", "For Each s In aryKeywords", "strBuild = \"\"", "If IsNumeric(SearchedNumber(s)) Then",
      "If strBuild <> \"\" Then", "strBuild = strBuild & \" OR \"", "End If",
      "strBuild = strBuild & SQLNumberColumn(\"[Order ID]\") & \" = \" & SQLNumber(SearchedNumber(s))", "End If"}},
    {L, OL, "",
     {"If strBuild <> \"\" Then", "strBuild = strBuild & \" OR \"", "End If",
      "strBuild = strBuild & SQLSearchColumn(\"[Product Code]\") & \" LIKE '%\" & SQLEncode(s) & \"%'\""}},
    {L, OL, "",
     {"If strSearch2 <> \"\" Then", "strSearch2 = strSearch2 & \" OR \"", "End If",
      "strSearch2 = strSearch2 & \"(\" & strBuild & \")\""}},
    {L, OL, "", {"If strSearch2 <> \"\" Then", "strCriteria = strCriteria & \" AND (\" & strSearch2 & \")\""}},
    {L, OL, "", {"If Len(strCriteria) >= 6 Then strCriteria = Mid(strCriteria, 6)"}},

    // The list page's statement for a table, a view and a saved query.
    {L, OL, "",
     {"strSQL = \"SELECT * FROM [Order Lines]\"",
      "'A date column's stored text too, a time shown as stored (after \"SELECT *\"):",
      "strSQL = \"SELECT *\" & SQLStoredKeyText(\"[Order Date]\", \"KavoStoredTextOrderDate\") & Mid(strSQL, 9)",
      "'A date column's stored text too, a time shown as stored (after \"SELECT *\"):",
      "strSQL = \"SELECT *\" & SQLStoredKeyText(\"[Ship Date]\", \"KavoStoredTextShipDate\") & Mid(strSQL, 9)", "",
      "If strCriteria <> \"\" Then",
      "strSQL = strSQL & \" WHERE \" & strCriteria", "End If", "", "If strOrderBy <> \"\" Then",
      "strSQL = strSQL & \" ORDER BY \" & strOrderBySQL & strTieBreakSQL", "ElseIf strTieBreakSQL <> \"\" Then",
      "strSQL = strSQL & \" ORDER BY \" & Mid(strTieBreakSQL, 3)", "End If"}},
    // Rows the chosen order leaves tied are ordered by the key, or by every column offered for sorting.
    {L, OL, "", {"strTieBreakSQL = \", [Order ID], [Line-No]\""}},
    {L, "Open Lines", "", {"strTieBreakSQL = \"\""}},
    {L, "Open Lines", "",
     {"strSQL = \"SELECT * FROM [Open Lines]\"", "", "If strCriteria <> \"\" Then",
      "strSQL = strSQL & \" WHERE \" & strCriteria", "End If", "", "If strOrderBy <> \"\" Then",
      "strSQL = strSQL & \" ORDER BY \" & strOrderBySQL & strTieBreakSQL", "ElseIf strTieBreakSQL <> \"\" Then",
      "strSQL = strSQL & \" ORDER BY \" & Mid(strTieBreakSQL, 3)", "End If", ""}},
    // A saved query is selected from whole; the search and the order stay outside it, its own order
    // carried over the names of its columns (and so left out inside, where no LIMIT needs it).
    {L, "Big Orders", "",
     {"strSQL = \"SELECT * FROM (SELECT o.[Order ID] AS OrderNo, Sum(o.Quantity) AS Qty FROM [Order Lines] o "
      "WHERE o.Shipped = 1 OR o.Gift = 1 GROUP BY o.[Order ID] HAVING Sum(o.Quantity) > 10) "
      "AS kavo_list\"",
      "", "If strCriteria <> \"\" Then", "strSQL = strSQL & \" WHERE \" & strCriteria", "End If"}},
    {L, "Big Orders", "",
     {"If strOrderBy <> \"\" Then", "strSQL = strSQL & \" ORDER BY \" & strOrderBySQL & strTieBreakSQL", "Else",
      "strSQL = strSQL & \" ORDER BY OrderNo\" & strTieBreakSQL", "End If"}},
    {L, "Big Orders", "",
     {"strCriteria = strCriteria & \" And \" & SQLNumberColumn(\"Qty\") & \" = \" & "
      "SQLNumber(SearchedNumber(strReqQty)) 'Exact matching"}},
    {L, OL, "",
     {"Set rstWork = Server.CreateObject(\"ADODB.Recordset\")", "cmdTemp.CommandType = 1", "cmdTemp.CommandText = strSQL",
      "'Response.Write strSQL"}},

    // The list page's form, headings, rows and grid.
    {L, OL, "", {"<TITLE>Shop &amp; Co - Order Lines List</TITLE>"}},
    {L, OL, "",
     {"<td><input type=\"text\" name=\"Keywords\" size=\"50\" value=\"<%=Server.HTMLEncode(strKeywords)%>\"></td>"}},
    {L, OL, "",
     {"<SELECT name=\"Status\">", "<option value=\"<%=\"\"%>\">&lt;Any&gt;</option>",
      "<option value=\"N\" <%=IsSelected(strReqStatus, \"N\")%>>New</option>"}},
    {L, OL, "",
     {"<SELECT name=\"Gift\">", "<option value=\"<%=\"\"%>\">&lt;Either&gt;</option>",
      "<option value=\"1\" <%=IsSelected(strReqGift,1)%>>Yes</option>",
      "<option value=\"0\" <%=IsSelected(strReqGift,0)%>>No</option>", "</SELECT>"}},
    {L, OL, "",
     {"<%=DatePicker(\"ShipDate\", strReqShipDate, Year(Date()) - 15,Year(Date()) + 15, False)%>"}},
    {L, OL, "",
     {"<SELECT name=\"grdORDERBY\">", "<OPTION value=\"<%=\"\"%>\">&lt;Default&gt;</OPTION>",
      "<OPTION value=\"[Order ID]\" <%=IsSelected(\"[Order ID]\", strOrderBy)%>>Order ID</OPTION>"}},
    {L, OL, "",
     {"<INPUT TYPE=\"Submit\" NAME=\"Search\" VALUE=\"Search\">",
      "<INPUT TYPE=\"Submit\" NAME=\"AddNew\" VALUE=\"Add New\">"}},
    {L, OL, "",
     {"<tr class=\"NormalText\">", "<td valign=\"top\" nowrap><u><b>View</b></u></td>",
      "<td valign=\"top\" nowrap><u><b>Edit</b></u></td>", "<td valign=\"top\" nowrap><u><b>Order ID</b></u></td>"}},
    {L, OL, "",
     {"strKeyOrderID= Server.URLEncode(DateFieldText(rstWork(\"Order ID\").Value, rstWork(\"Order ID\").Type))",
      "strKeyLine_No= Server.URLEncode(DateFieldText(rstWork(\"Line-No\").Value, rstWork(\"Line-No\").Type))"}},
    {L, OL, "",
     {"<td valign=\"top\" width=\"80\"><a href=\"kv_OrderLines_View.asp?OrderID=<%=strKeyOrderID%>&Line_No=<%=strKeyLine_No%>\" "
      "class=\"NormalText\">View</a></td>",
      "<td valign=\"top\" width=\"80\"><a href=\"kv_OrderLines_Edit.asp?OrderID=<%=strKeyOrderID%>&Line_No=<%=strKeyLine_No%>\" "
      "class=\"NormalText\">Edit</a></td>"}},
    {L, OL, "",
     {"<td valign=\"top\"><%=DisplayField(GetFromDatabase(\"Stock\",\"Products\",\"ProductID\",rstWork(\"Product\"),"
      "\"Product Name\"))%></td>"}},
    {L, OL, "",
     {"<td valign=\"top\">", "<% If \"\" & rstWork(\"Status\") = \"N\" Then %>New",
      "<% ElseIf \"\" & rstWork(\"Status\") = \"S\" Then %>Shipped &amp; paid", "<% End If %>", "</td>"}},
    {L, OL, "", {"<td valign=\"top\"><%=DisplayField(ShownValue(rstWork(\"Product Code\").Value, rstWork(\"Product Code\").Type))%></td>"}},
    {L, OL, "", {"<I>No Records found that meet the selection criteria</I>"}},
    {L, OL, "",
     {"<% RowsPerPage = 10 %>",
      "<% 'The paged grid writes the search form, the headings and the rows through the functions above: %>",
      "<!--#INCLUDE FILE=\"Kavo_Grid.asp\" -->"}},

    // The view page.
    {V, OL, "", {"'* Purpose: Displays the Order Lines View Screen"}},
    {V, OL, "", {"Dim strReqProduct", "Dim strCboProduct", "Dim strReqStatus", "Dim strCboStatus"}},
    {V, OL, "", {"strKeyOrderID = \"\" & Request.QueryString(\"OrderID\")"}},
    {V, OL, "RecordSets",
     {"strSQL = \"SELECT * FROM [Order Lines]\"", "strSQL = strSQL & \" WHERE \"",
      "strSQL = strSQL & \" [Order ID]= \" & SQLNumber(strKeyOrderID)",
      "strSQL = strSQL & \" AND [Line-No]= \" & SQLNumber(strKeyLine_No)"}},
    {V, OL, "Direct SQL", {"cmdLoad.CommandType =  1"}},
    {V, OL, "Stored Procedures", {"cmdLoad.CommandText = \"up_OrderLines_Get\"", "cmdLoad.CommandType = 4"}},
    {V, OL, "COM+",
     {"Set rstLoad = objOrderLinesBS.GetOrderLines(Application(\"Main_ConnectionString\"), _", "strKeyOrderID, _",
      "strKeyLine_No)", "Set objOrderLinesBS = Nothing"}},
    {V, OL, "",
     {"strReqProduct = \"\" & ShownValue(rstLoad(\"Product\").Value, rstLoad(\"Product\").Type)", "'Display text of the 'Product' value:",
      "strCboProduct = GetFromDatabase(\"Stock\",\"Products\",\"ProductID\",strReqProduct,\"Product Name\")"}},
    {V, OL, "",
     {"If \"\" & rstLoad(\"Status\") = \"N\" Then", "strCboStatus = \"New\"",
      "ElseIf \"\" & rstLoad(\"Status\") = \"S\" Then", "strCboStatus = \"Shipped & paid\"", "End If"}},
    {V, OL, "",
     {"Function GetChild_Shipments1", "Dim rstChild,conChild,blnPageEscapes",
      "Set conChild = Server.CreateObject(\"ADODB.Connection\")",
      "conChild.ConnectionTimeout = Application(\"DataConn_ConnectionTimeout\")",
      "conChild.CommandTimeout = Application(\"DataConn_CommandTimeout\")",
      "conChild.Open Application(\"Main_ConnectionString\")",
      "'The values are encoded for the child's own connection:", "blnPageEscapes = gblnSQLBackslashEscapes",
      "Call UseConnectionSQL(\"Main\")", "Call UseSessionSQL(conChild)", "strSQL = \"SELECT * FROM Shipments\"",
      "strSQL = strSQL & \" WHERE\""}},
    {V, OL, "",
     {"strSQL = strSQL & \" [Order ID] = \" & SQLNumber(strReqOrderID)", "strSQL = strSQL & \" AND\"",
      "strSQL = strSQL & \" [Line Ref] = '\" & SQLEncode(strReqLine_No) & \"'\""}},
    {V, OL, "",
     {"gblnSQLBackslashEscapes = blnPageEscapes", "Set rstChild = Server.CreateObject(\"ADODB.Recordset\")",
      "cmdTemp.CommandType = 1", "cmdTemp.CommandText = strSQL", "Set cmdTemp.ActiveConnection = conChild",
      "rstChild.Open cmdTemp, , 0, 1", "Set GetChild_Shipments1 = rstChild", "End Function"}},
    {V, OL, "", {"<TITLE>Shop &amp; Co - Order Lines View</TITLE>"}},
    {V, OL, "",
     {"<%=DisplayField(strReqProduct)%>", "<%If strReqProduct <> strCboProduct and strCboProduct <> \"\" Then%>",
      "- <%=DisplayField(strCboProduct)%>", "<%End If%>"}},
    {V, OL, "", {"<h3>Shipments Items:</h3>"}},
    // A second relationship to the same child gets its own function, numbered in name order.
    {V, OL, "",
     {"Function GetChild_Shipments2", "Dim rstChild,conChild,blnPageEscapes",
      "Set conChild = Server.CreateObject(\"ADODB.Connection\")",
      "conChild.ConnectionTimeout = Application(\"DataConn_ConnectionTimeout\")",
      "conChild.CommandTimeout = Application(\"DataConn_CommandTimeout\")",
      "conChild.Open Application(\"Main_ConnectionString\")",
      "'The values are encoded for the child's own connection:", "blnPageEscapes = gblnSQLBackslashEscapes",
      "Call UseConnectionSQL(\"Main\")", "Call UseSessionSQL(conChild)", "strSQL = \"SELECT * FROM Shipments\"",
      "strSQL = strSQL & \" WHERE\"", "", "strSQL = strSQL & \" [Order ID] < \" & SQLNumber(strReqOrderID)"}},
    {V, OL, "", {"Set rstChild = GetChild_Shipments2", "Do until rstChild.EOF"}},
    {V, OL, "", {"Set rstChild = GetChild_Shipments1", "Do until rstChild.EOF"}},
    {V, OL, "",
     {"<td valign=\"top\"><a href=\"kv_Shipments_View.asp?ShipmentID=<%=Server.URLEncode(DateFieldText(rstChild(\"Shipment ID\").Value, rstChild(\"Shipment ID\").Type))%>\" "
      "class=\"NormalText\">View</a></td>",
      "<td valign=\"top\"><a href=\"kv_Shipments_Edit.asp?ShipmentID=<%=Server.URLEncode(DateFieldText(rstChild(\"Shipment ID\").Value, rstChild(\"Shipment ID\").Type))%>\" "
      "class=\"NormalText\">Edit</a></td>",
      "<td><%=Server.HTMLEncode(\"\" & rstChild(\"Shipment ID\"))%>&nbsp;</td>"}},
    {V, OL, "", {"<td colspan=\"2\"><input type=\"submit\" name=\"DataAction1\" value=\"Ok\"></td>"}},

    // The stored-procedure page.
    {SP, "GetOrderTotals", "",
     {"'* Purpose: Allows a user to enter parameters for the 'GetOrderTotals' stored procedure then execute it"}},
    {SP, "GetOrderTotals", "",
     {"Dim strCriteria, strSQL, DataConn, cmdTemp, rstWork, rstLookup,conLookup"}},
    {SP, "GetOrderTotals", "", {"Dim strParamCustomerID", "Dim strParamSince"}},
    {SP, "GetOrderTotals", "", {"strExecute = Trim(\"\" & Request(\"btnExecute\"))"}},
    {SP, "GetOrderTotals", "",
     {"strParamCustomerID = Trim(\"\" & Request(\"CustomerID\"))", "strParamSince = Trim(\"\" & Request(\"Since\"))"}},
    // The procedure is called through the ODBC call escape, with its owner where it has one:
    // input values as texts, output parameters bound.
    {SP, "GetOrderTotals", "", {"strSQL = \"{\"", "strSQL = strSQL & \"call GetOrderTotals(\""}},
    {SP, "GetOrderTotals", "",
     {"If strParamCustomerID = \"\" Then", "strSQL = strSQL & \"NULL\"", "Else",
      "strSQL = strSQL & \"'\" & SQLEncode(strParamCustomerID) & \"'\"", "End If"}},
    {SP, "GetOrderTotals", "",
     {"If strParamSince = \"\" Then", "strSQL = strSQL & \"NULL\"", "Else",
      "strSQL = strSQL & \"'\" & SQLEncode(strParamSince) & \"'\"", "End If"}},
    {SP, "GetOrderTotals", "",
     {"strSQL = strSQL & \"?\"", "cmdTemp.Parameters.Append cmdTemp.CreateParameter(\"@Total\", 202, 2, 4000, Null)"}},
    {SP, "GetOrderTotals", "", {"strSQL = strSQL & \")}\""}},
    {SP, "GetOrderTotals", "", {"<b>@Total:</b> <%=DisplayField(cmdTemp.Parameters(\"@Total\").Value)%><br>"}},
    {SP, "GetOrderTotals", "",
     {"Set rstWork = Server.CreateObject(\"ADODB.Recordset\")", "cmdTemp.CommandType = 1", "cmdTemp.CommandText = strSQL",
      "Set cmdTemp.ActiveConnection = DataConn", "rstWork.Open cmdTemp, , 0, 1"}},
    {SP, "GetOrderTotals", "", {"<TITLE>Shop &amp; Co - GetOrderTotals SP Execute</TITLE>"}},
    // Without input parameters the procedure runs without arguments; its return value is bound
    // first and shown.
    {SP, "ListAll", "",
     {"strSQL = \"{\"", "strSQL = strSQL & \"? = \"",
      "cmdTemp.Parameters.Append cmdTemp.CreateParameter(\"@RETURN_VALUE\", 202, 4, 4000, Null)",
      "strSQL = strSQL & \"call ListAll(\""}},
    {SP, "ListAll", "", {"<b>@RETURN_VALUE:</b> <%=DisplayField(cmdTemp.Parameters(\"@RETURN_VALUE\").Value)%><br>"}},
    {SP, "GetOrderTotals", "", {"<h2>Execute Stored Procedure Example: GetOrderTotals</h2>"}},
    {SP, "GetOrderTotals", "",
     {"<td><b>@CustomerID:</b></td>",
      "<td><input name=\"CustomerID\" size=\"11\" maxlength=\"11\" value=\"<%=Server.HTMLEncode(strParamCustomerID)%>\"></td>"}},
    {SP, "GetOrderTotals", "",
     {"<font size=\"-1\"><i>PLEASE NOTE: This page is designed to execute stored procedures that can return a "
      "recordset</i></font>"}},
    {SP, "GetOrderTotals", "", {"<INPUT TYPE=\"Submit\" NAME=\"btnExecute\" VALUE=\"Execute Stored Procedure\">"}},
    {SP, "GetOrderTotals", "",
     {"<td valign=\"top\" nowrap><u><b>Customer</b></u></td>", "<td valign=\"top\" nowrap><u><b>Total</b></u></td>",
      "</tr>", "<% Do until rstWork.EOF %>"}},
    {SP, "GetOrderTotals", "",
     {"<td valign=\"top\"><%=DisplayField(ShownValue(rstWork(\"Customer\").Value, rstWork(\"Customer\").Type))%></td>"}},

    // The site files.
    {"Asp_Globalasa.kvt", "", "",
     {"Sub Application_OnStart", "'==Visual InterDev Generated - startspan==", "'--Project Data Connection",
      "Application(\"Main_ConnectionString\") = \"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Sales\"",
      "Application(\"Main_SQLBackslashEscapes\") = False",
      "Application(\"Main_SQLSearchesTextForm\") = False",
      "Application(\"Main_SQLQuotesBooleans\") = False",
      "Application(\"Main_SQLKeepsDateText\") = False",
      "Application(\"Stock_ConnectionString\") = \"Provider=SQLOLEDB.1;Data Source=srv;Initial Catalog=Stock\"",
      "Application(\"Stock_SQLBackslashEscapes\") = False",
      "Application(\"Stock_SQLSearchesTextForm\") = False",
      "Application(\"Stock_SQLQuotesBooleans\") = False",
      "Application(\"Stock_SQLKeepsDateText\") = False",
      "Application(\"DataConn_ConnectionTimeout\") = 15", "Application(\"DataConn_CommandTimeout\") = 30",
      "Application(\"DataConn_CursorLocation\") = 3", "'-- Project Data Environment"}},
    {"Asp_Globalasa.kvt", "", "", {"'==Visual InterDev Generated - endspan==", "End Sub", "</SCRIPT>"}},
    {"Asp_Index.kvt", "", "", {"<TITLE>Shop &amp; Co Home Page</TITLE>"}},
    {"Asp_Index.kvt", "", "",
     {"<!--#INCLUDE FILE=\"PageHeader.asp\" -->", "", "<center>", "<H1>Shop &amp; Co</H1>", "",
      "<table border=1 cellpadding=4 cellspacing=0 class=\"NormalText\">", "<tr>",
      "<td><a href=\"kv_BigOrders_List.asp\" class=\"NormalText\"><b>Big Orders Search</b></a></td>", "</tr>", "<tr>",
      "<td><a href=\"kv_OpenLines_List.asp\" class=\"NormalText\"><b>Open Lines Search</b></a></td>", "</tr>", "<tr>",
      "<td><a href=\"kv_OrderLines_List.asp\" class=\"NormalText\"><b>Order Lines Search</b></a></td>", "</tr>", "<tr>",
      "<td><a href=\"kv_Shipments_List.asp\" class=\"NormalText\"><b>Shipments Search</b></a></td>", "</tr>", "<tr>",
      "<td><a href=\"kv_GetOrderTotals_StoredProcedureExecute.asp\" class=\"NormalText\"><b>Execute Stored Procedure: "
      "GetOrderTotals</b></a></td>",
      "</tr>", "<tr>",
      "<td><a href=\"kv_ListAll_StoredProcedureExecute.asp\" class=\"NormalText\"><b>Execute Stored Procedure: "
      "ListAll</b></a></td>",
      "</tr>", "</table>"}},
    {"Asp_PageHeader.kvt", "", "",
     {"<!-- HEADER START -->", "<link rel=\"stylesheet\" type=\"text/css\" href=\"Default.css\">", "</head>"}},
    {"Asp_PageHeader.kvt", "", "", {"<td><h2><font color=\"white\">Shop &amp; Co</font></h2></td>"}},
    {"Asp_PageHeader.kvt", "", "",
     {"<td colspan=\"4\" class=\"Sidebar\">&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<a href=\"default.asp\" "
      "class=\"NormalText\"><b>Home Page</b></a></td>"}},
    {"Asp_PageFooter.kvt", "", "", {"<td colspan=\"100\" class=\"FooterBar\"><center>&nbsp;</center></td>"}},
    {"Asp_Default_css.kvt", "", "", {".NormalText", "{", "font-size: 8pt;", "font-family: Verdana, Arial;", "}"}},
    {"Asp_Default_css.kvt", "", "", {".MenuBar", "{", "font-weight: bold;", "color: black;", "background-color: #339485;"}},
    {"Asp_SharedFunctions.kvt", "", "", {"Function SQLEncode(ByVal pvntInput)", "SQLEncode = Replace(\"\" & pvntInput, \"'\", \"''\")"}},
    {"Asp_SharedFunctions.kvt", "", "", {"Function SQLNumber(ByVal pvntInput)"}},
    {"Asp_SharedFunctions.kvt", "", "", {"DisplayField = Server.HTMLEncode(\"\" & pvntInput)"}},
    {"Asp_Grid.kvt", "", "",
     {"<INPUT TYPE=\"Hidden\" NAME=\"ListAbsolutePage\" VALUE=\"<% = Server.HTMLEncode(\"\" & ListAbsolutePage) %>\">"}},
};

// Many texts are chosen to lie just beside a form that is allowed. The piece "= " followed by the
// quote and "& strKey" is refused, while the pinned line has SQLNumber( between the ampersand and
// strKeyOrderID and so does not match. Keep the quotes and blanks exactly as the template would
// write them: a refused text with a slip in it is never found, and its row then passes without
// testing anything.
const Refused refused[] = {
    // Only the stored-procedure pages declare the type library; the component opens no page connection.
    {E, OL, "RecordSets", "<!--METADATA"},
    {E, OL, "Direct SQL", "<!--METADATA"},
    {E, OL, "COM+", "DataConn.Open"},
    {E, OL, "COM+", "<!--METADATA"},
    {V, OL, "Direct SQL", "<!--METADATA"},
    // A record set writes back only editable columns that are neither automatic nor without a control.
    {E, OL, "RecordSets", "rstUpdate(\"Comment\")"},
    {E, OL, "RecordSets", "rstUpdate(\"Row Id\")"},
    {E, OL, "RecordSets", "rstUpdate(\"Stamp\")"},
    // Statements leave out the automatic column and the column the page cannot show (it would be
    // wiped on every update).
    {E, OL, "Direct SQL", "\",[Row Id]\""},
    {E, OL, "Direct SQL", "Stamp\""},
    {E, OL, "Direct SQL", "Stamp="},
    {E, OL, "Direct SQL", "DELETE FROM Order Lines"},
    // Values from the request never reach SQL as they were posted.
    {E, OL, "Direct SQL", "strSQL = strSQL & strReq"},
    {E, OL, "Direct SQL", "=\" & strReq"},
    {E, OL, "Direct SQL", "= \" & strKey"},
    {V, OL, "RecordSets", "= \" & strKey"},
    {V, OL, "RecordSets", "= \" & strReq"},
    {SP, "GetOrderTotals", "", "& strParamCustomerID &"},
    // Output parameters get no box; columns without a control are not listed.
    {SP, "GetOrderTotals", "", "strParamTotal"},
    {SP, "GetOrderTotals", "", "rstWork(\"Raw\")"},
    {SP, "ListAll", "", "strParam"},
    {SP, "ListAll", "", "<input name="},
    // The text area is not a sort column; a column left out of the search is not searched by keyword.
    {L, OL, "", "Case \"Notes\""},
    {L, OL, "", "strBuild = strBuild & \"Notes"},
    {L, OL, "", "Case \"Stamp\""},
    // Views and saved queries get no Add New button and no link headings.
    {L, "Open Lines", "", "NAME=\"AddNew\""},
    {L, "Big Orders", "", "NAME=\"AddNew\""},
    {L, "Big Orders", "", "<u><b>View</b></u>"},
    // Rows of an object without a key link to no view or edit page: there is no key to pass.
    {L, "Open Lines", "", "kv_OrderLines_View.asp?"},
    {L, "Open Lines", "", "kv_OrderLines_Edit.asp?"},
    // The child column without Display is not listed.
    {V, OL, "", "rstChild(\"Carrier\")"},
    // The message pages hold nothing else.
    {E, "Open Lines", "", "Sub LoadData"},
    {SP, OL, "", "EXECUTE"},
    {"Asp_Index.kvt", "", "", "kv_GetOrderTotals_List.asp"},
};

} // namespace

// Adds a store of rendered pages to the site fixture for the two tests that run through the
// tables. The three tests below them change attributes or selected templates and call renderTable
// or renderGlobal directly, because the store does not know about such changes.
class AspPinnedLines : public AspSiteTest
{
protected:
    // The file of one template for one object (empty for a global template) and method.
    QString page(const QString &templateFile, const QString &object, const QString &method)
    {
        // The bars keep the three parts apart, and an empty object leaves two of them side by
        // side, as in "Asp_Index.kvt||COM+". The key names what page() itself sets and nothing
        // more. A test that changes some other setting between two calls would get the old text
        // back, so such a test has to render for itself.
        const QString key = templateFile + '|' + object + '|' + method;
        // Asks whether the key is there, not whether the text is empty, so a page that failed is
        // not rendered again for each further row that wants it.
        if (!m_pages.contains(key)) {
            // Has to come before the rendering, which takes the method from the project's settings
            // and not from an argument. It runs only for a page not yet stored, so after a call
            // the project may still be set to the method of an earlier page; that does no harm
            // here, because a stored text no longer depends on the setting. An empty method falls
            // back to RecordSets.
            setDataAccessMethod(method.isEmpty() ? QStringLiteral("RecordSets") : method);
            // Rendering reports its errors by throwing ComError. Caught here, an error costs one
            // page and the loop over the table goes on to the remaining rows; let through, it
            // would end the test at the first broken template.
            try {
                // Global templates have no object to pass, so the empty object chooses the
                // renderer that takes the template alone.
                m_pages.insert(key, object.isEmpty() ? renderGlobal(templateFile) : renderTable(templateFile, object));
            } catch (const ComError &e) {
                // ADD_FAILURE marks the test as failed but does not leave the function, so the
                // line that stores the empty page still runs. This mark matters most for the
                // refused texts: an empty page holds none of them, and without it a template that
                // cannot be rendered would pass.
                ADD_FAILURE() << errorText(e).toStdString();
                // The empty text stands for the failed page from here on. The error is reported
                // once for each key, while each pinned block of that page still fails with its own
                // message.
                m_pages.insert(key, QString());
            }
        }
        // Returns a copy that shares its data with the stored text, so asking for the same page in
        // row after row costs little.
        return m_pages.value(key);
    }

    // Every method for an empty method.
    QStringList methodsOf(const char *method) const
    {
        // An empty C string has the terminating zero as its first character, which counts as
        // false. So "Direct SQL" gives a list with that one name, and "" gives the fixture's whole
        // list. A name is not checked against that list: a misspelt one is set as it stands and
        // shows up only through the rows that fail.
        return *method ? QStringList{QString::fromUtf8(method)} : dataAccessMethods;
    }

private:
    // Rendered text by template, object and method, or an empty text where rendering failed.
    // GoogleTest builds a new fixture object for each test, so the store starts empty each time
    // and the two table tests render their pages separately. Within one test it saves much work,
    // as dozens of rows ask for the same edit page.
    QMap<QString, QString> m_pages;
};

// Walks the table of blocks and lets page() render what it needs on the first request. A failed
// row does not stop the others, so one run shows all the lines that a change to a template has
// moved.
TEST_F(AspPinnedLines, GeneratedFilesHoldTheFixedLines)
{
    // By reference, because each row owns a QStringList that need not be copied.
    for (const Pinned &p : pinned) {
        // A row for Order Lines with an empty method is checked once for each data access method.
        // This proves that the line does not depend on the method, and it is also done for the
        // global templates, whose rows leave both object and method empty.
        for (const QString &method : methodsOf(p.method)) {
            // The store keeps the raw text, which the refused texts need, so the lines are split
            // and trimmed again for each row. The blocks are written without indentation, and a
            // template may therefore be indented differently without breaking them.
            const QStringList lines = trimmedLines(page(p.templateFile, p.object, method));
            // The message prints the template, the object, the method actually used and the
            // expected lines, one below the other. The method is taken from the loop and not from
            // the row, because the row's own may be empty and would not tell which page failed.
            EXPECT_TRUE(holdsBlock(lines, p.block))
                << p.templateFile << " " << p.object << " " << method.toStdString() << ":\n  "
                << p.block.join("\n  ").toStdString();
        }
    }
}

// The table of refused texts uses the same store and the same expansion of methods. It checks what
// is left out on purpose, which the pinned blocks cannot show: they are satisfied by a page that
// holds the right lines and wrong ones besides.
TEST_F(AspPinnedLines, GeneratedFilesLeaveOutWhatTheyMustNotHold)
{
    // The order of the rows does not matter, since the key of each page carries its method and no
    // row changes a setting that the key leaves out.
    for (const Refused &r : refused) {
        // QString::contains looks for a substring and minds upper and lower case: "EXECUTE" is
        // refused on the message page for Order Lines, while "Execute" in a title would not be
        // hit. The raw text is searched, so a refused text must stand on one line of the page or
        // contain the line break itself.
        for (const QString &method : methodsOf(r.method))
            EXPECT_FALSE(page(r.templateFile, r.object, method).contains(QString::fromUtf8(r.text)))
                << r.templateFile << " " << r.object << " " << method.toStdString() << ": " << r.text;
    }
}

// Shows that the colour pinned in the table for .MenuBar is a default taken from a template
// attribute and not a fixed part of the style sheet.
TEST_F(AspPinnedLines, StyleSheetTakesAColourSetForTheProject)
{
    // The value has to be set before the style sheet is rendered. It is a global attribute, tied
    // to the template alone, because the site has one style sheet and no object to attach the
    // value to.
    gUIDataLayer->SetTemplateGlobalAttributeValue("Asp_Default_css.kvt", "MenuBarColour", "navy");
    // Rendered directly and not through page(), whose key would not tell this style sheet from the
    // one with the default colour.
    const QStringList lines = trimmedLines(renderGlobal("Asp_Default_css.kvt"));
    // The closing brace is part of the block here, unlike in the pinned row, so the colour must be
    // the last declaration of the rule and no second background-color can follow and override it.
    EXPECT_TRUE(holdsBlock(lines, {".MenuBar", "{", "font-weight: bold;", "color: black;", "background-color: navy;", "}"}));
    // The other backgrounds have to stay as they are. This would fail if the attribute were put
    // into more than the menu bar's rule. contains() on a list compares whole lines, so the
    // semicolon belongs to the expected text.
    for (const char *fixed : {"background-color: darkorange;", "background-color: #461d70;", "background-color: black;"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(fixed))) << fixed;
    // The default must have been replaced, not left standing in another rule. This too compares
    // whole trimmed lines: the colour within a longer line would not be noticed.
    EXPECT_FALSE(lines.contains("background-color: #339485;"));
}

// Turns off one template at a time and counts the links left on the home page. A link to a page
// whose template is not selected would lead to a file that is not generated.
TEST_F(AspPinnedLines, HomePageLinksOnlyThePagesOfSelectedTemplates)
{
    // Only the procedure page is switched off, so the links to the lists have to stay. This comes
    // before the first rendering of the test.
    gUIDataLayer->SetSelectedTemplate("Asp_ExecuteStoredProcedure.kvt", false);
    // Not const, because the same variable takes the second rendering below.
    QString home = renderGlobal("Asp_Index.kvt");
    // Four links: Big Orders, Open Lines, Order Lines and Shipments, the objects that the pinned
    // block of the home page lists. The closing quote in the searched text ties it to the end of
    // an href. An object added to the fixture that gets a list page changes this number.
    EXPECT_EQ(home.count("_List.asp\""), 4);
    // Searched without the file ending, so the text would be found in a link of either procedure.
    EXPECT_FALSE(home.contains("StoredProcedureExecute"));

    // The procedure template is selected again before the list template is taken out, so that the
    // second half tests one change and not two together.
    gUIDataLayer->SetSelectedTemplate("Asp_ExecuteStoredProcedure.kvt", true);
    gUIDataLayer->SetSelectedTemplate("Asp_List.kvt", false);
    // The home page was already rendered once in this test, so forgetSite() stands between the
    // changed selection and the next rendering, as it does after each changed value in the
    // attribute test below. Without it the second rendering could still work from the earlier
    // selection.
    forgetSite();
    home = renderGlobal("Asp_Index.kvt");
    // None of the four objects may keep its search link once the list template is not selected.
    EXPECT_EQ(home.count("_List.asp\""), 0);
    // Two links, for GetOrderTotals and ListAll. Together with the zero above this shows that the
    // two kinds of link follow their own templates: dropping one does not drop the other.
    EXPECT_EQ(home.count("_StoredProcedureExecute.asp\""), 2);
}

// Each case changes one attribute from the fixture's value, renders the page, looks for texts that
// must be there and texts that must be gone, and puts the value back. Cases are thus independent
// of each other and may be reordered or added freely, as long as the value put back is the right
// one.
TEST_F(AspPinnedLines, TemplateAttributesSteerThePages)
{
    // An attribute value of the object "Order Lines" (of one of its columns when a column is
    // named; a global value when the table is empty), then texts the page must and must not hold.
    struct Case
    {
        // The template that the attribute belongs to. The same attribute name may be set for
        // several templates, so the value has to be stored under the one whose page is examined.
        const char *attributeTemplate;
        // Empty for a global value, which is looked at first: column then has no effect. Otherwise
        // the object on the Main connection to which the value applies.
        const char *table;
        // Empty for a value of the object as a whole. With a column name the value goes to that
        // column alone, as ShowOnList does for Quantity.
        const char *column;
        // Also the key into fixtureValues when the value is put back, so its spelling has to be
        // the same there.
        const char *attribute;
        // Passed on as text, as the attributes are stored: "0" switches a feature off, others take
        // a word such as "View" or "Hidden".
        const char *value;
        // The template that is rendered. In the present cases it equals attributeTemplate; the
        // separate column would let a case show the effect of one template's attribute on the page
        // of another.
        const char *pageTemplate;
        // Substrings of the raw page. They guard against an empty success: with absent texts
        // alone, a page that lost its whole content would pass.
        QStringList present;
        // Substrings that the changed value must remove. A useful one stands on the page under the
        // fixture's value, for otherwise the case proves nothing.
        QStringList absent;
    };
    // Several cases draw the line between hiding and removing. With ShowOnSearch at 0 the box and
    // the keyword condition for Product Code go, yet the page still reads Request("ProductCode").
    // With ShowOnList at 0 Quantity loses its heading, its cells and its sort entry but can still
    // be searched. With DisplayLevel at Hidden the value travels in a hidden input and the record
    // set does not write it. ListLinksTo is tried with three values, since each leaves a different
    // set of links.
    const Case cases[] = {
        {E, OL, "", "AllowDelete", "0", E, {"value=\"Update\"", "value=\"Cancel\""}, {"value=\"Delete\""}},
        {L, OL, "", "ListLinksTo", "View", L, {"<u><b>Select</b></u>", ">View</a>"}, {">Edit</a>", "<u><b>View</b></u>"}},
        {L, OL, "", "ListLinksTo", "Edit", L, {"<u><b>Select</b></u>", ">Edit</a>"}, {">View</a>"}},
        {L, OL, "", "ListLinksTo", "List Only", L, {}, {"<u><b>Select</b></u>", "<u><b>View</b></u>", "</a></td>"}},
        {L, OL, "", "KeyWordSearch", "0", L, {"strCriteria = \"\""}, {"Keywords", "aryKeywords", "strSearch2"}},
        {L, OL, "", "AllowAddNewRecord", "0", L, {"NAME=\"Search\""}, {"NAME=\"AddNew\""}},
        {L, OL, "Product Code", "ShowOnSearch", "0", L, {"Request(\"ProductCode\")"},
         {"<input name=\"ProductCode\"", "SQLSearchColumn(\"[Product Code]\") & \" LIKE '%\" & SQLEncode(s)"}},
        {L, OL, "Quantity", "ShowOnList", "0", L, {"Request(\"Quantity\")"},
         {"rstWork(\"Quantity\")", "Case \"Quantity\"", "<u><b>Quantity</b></u>"}},
        {V, OL, "Comment", "Display", "0", V, {"DisplayField(strReqProductCode)"}, {"strReqComment"}},
        {E, OL, "Product Code", "DisplayLevel", "Hidden", E,
         {"<input type=\"hidden\" name=\"ProductCode\" value=\"<%=Server.HTMLEncode(strReqProductCode)%>\">"},
         {"<b>Product Code:", "rstUpdate(\"Product Code\")"}},
        // A method outside the list: no load path, the page connection, the component's save path.
        {E, "", "", "DataAccessMethod", "Other", E,
         {"DataConn.Open Application(\"Main_ConnectionString\")", "Call objOrderLinesBS.UpdateOrderLines("},
         {"rstLoad.Open", "GetOrderLines(", "up_OrderLines_", "<!--METADATA"}},
    };
    // Used both to set a value and to put it back, so the two calls reach the same level. The
    // level follows from the empty fields: DataAccessMethod with an empty table is stored
    // globally, AllowDelete for Order Lines without a column goes to the object, ShowOnSearch with
    // Product Code goes to the column. The connection is fixed as Main, so a case cannot address
    // an object of the Stock connection.
    const auto store = [](const Case &c, const QString &value) {
        if (!*c.table)
            gUIDataLayer->SetTemplateGlobalAttributeValue(c.attributeTemplate, c.attribute, value);
        else if (!*c.column)
            gUIDataLayer->SetTemplateTableAttributeValue(c.attributeTemplate, "Main", c.table, c.attribute, value);
        else
            gUIDataLayer->SetTemplateColumnAttributeValue(c.attributeTemplate, "Main", c.table, c.column, c.attribute,
                                                          value);
    };
    // The fixture's values, put back after each case.
    const QMap<QString, QString> fixtureValues = {
        {"DataAccessMethod", "RecordSets"}, {"ListLinksTo", "Both"}, {"DisplayLevel", "Editable"}};
    // Set, forget, render, check, put back, in this order. The checks are EXPECT and not ASSERT
    // for a reason: a failed ASSERT would leave the test before the value is put back.
    for (const Case &c : cases) {
        // The checks below print only the text that was searched. The trace adds, for example,
        // "ListLinksTo = Edit" to each failure, and the value is needed in it because that
        // attribute has three cases.
        SCOPED_TRACE(std::string(c.attribute) + " = " + c.value);
        store(c, c.value);
        // Comes after the new value is stored and before the page is rendered, so that the page is
        // built with this value and not with what the previous case left behind.
        forgetSite();
        // Goes past page(), whose key does not name the changed attribute and would return the
        // first page rendered for all later cases. The object is Order Lines even where the
        // attribute is global.
        const QString text = renderTable(c.pageTemplate, OL);
        // An empty list is allowed and checks nothing, as in the case "List Only", which rests on
        // its absent texts alone.
        for (const QString &t : c.present)
            EXPECT_TRUE(text.contains(t)) << t.toStdString();
        // The whole page is searched, so for KeyWordSearch at 0 the word "Keywords" may not be
        // left even in a comment or a variable name.
        for (const QString &t : c.absent)
            EXPECT_FALSE(text.contains(t)) << t.toStdString();
        // Falls back to "1", the fixture's value for the on/off attributes tried here, so only
        // attributes with another value need an entry in fixtureValues. The map knows the
        // attribute and not the column: a case for a column whose fixture value differs from the
        // usual one, such as a column without Display, would be put back wrongly. No forgetSite()
        // is needed here, since the next case calls it before it renders.
        store(c, fixtureValues.value(c.attribute, "1"));
    }
}
