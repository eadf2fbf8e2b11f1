// Repository record sets and statements for the schema model, the engine, the extraction and
// the query windows, and the name forms they share (SQL, XML, display and compressed names).
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QString>

// A record set on the repository (gInternalConnectionString), read in full and updatable for
// one-table statements; each call yields to the message loop once. A statement's values are
// bound to its markers, never pasted into its text.
ado::Recordset KavoGenGetRecordSet(const QString &sql);
ado::Recordset KavoGenGetRecordSet(const RepositoryStatement &statement);
// Runs an INSERT, UPDATE or DELETE on the repository; yields once.
void KavoGenExecuteSQL(const QString &sql);
void KavoGenExecuteSQL(const RepositoryStatement &statement);

QString SQLEncodeName(const Variant &name);        // the name, bracketed when SQL needs it
bool KavoGenIsSQLReservedWord(const QString &word); // a word of tblSQLReservedWord, any case
QString KavoGenDeleteSpaces(const QString &name);  // blanks removed, "-" to "_"
// The name as generated code uses it in identifiers: a procedure parameter's leading "@" and
// blanks removed, every other character
// that is no ASCII letter, digit or "_" made "_". A database's names are outside text, so no
// name can put its own code into a generated identifier.
QString CompressedName(const QString &name);
// The compressed name with "_" before it when it starts with a digit: empty, or text that can
// begin an identifier (a class name made of a prefix the user typed and an object's name).
QString IdentifierStartName(const QString &name);
// A name as a .NET namespace: each part between dots as IdentifierStartName gives it ("__" for an
// empty part or a lone "_", "_" before a keyword), so whatever the user typed ("Sample Shop",
// "2nd.Site", "Class") is a valid namespace in C# and VB.NET.
QString NamespaceName(const QString &name);
// The start of a class name made of a prefix the user typed and an object's name: the prefix as
// IdentifierStartName gives it, then the compressed name, with "_" before the whole when it
// would start with a digit (an empty prefix and "2019 Sales"). Callers add a suffix ("_List").
QString ClassNameStart(const QString &prefix, const QString &name);
// The name as a C# or a VB.NET identifier of its own (a parameter, a local, a class named after
// a table): IdentifierStartName, with "@" before a C# keyword and a VB.NET keyword (any case) in
// brackets; never empty, and never the lone "_" VB.NET reads as a line continuation.
QString CSharpIdentifierName(const QString &name);
QString VBIdentifierName(const QString &name);
QString KavoGenGetFileContents(const QString &path);
QString ProperCaseName(const Variant &value);      // customer_id -> Customer_Id
QString MakeXMLName(const QString &name);          // an element-name form of the name
