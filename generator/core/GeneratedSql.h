// How generated code writes SQL for a connection's database, decided when the code is generated
// from what the server called itself when the connection was extracted: the characters that quote
// a name, whether a backslash inside a quoted text is an escape character, and the other ways of
// that database the generated statements follow.
#pragma once

#include "platform/ado/SourceText.h"
#include "platform/com/Variant.h"

#include <QChar>
#include <QString>

struct GeneratedSql
{
    QChar nameOpen = QLatin1Char('[');
    QChar nameClose = QLatin1Char(']');
    bool backslashEscapes = false; // MariaDB and MySQL read "\'" inside a text as a quote
    // SQLite takes brackets but no "]" inside them: a name holding one is double-quoted there.
    bool bracketsHoldNoClose = false;
    // PostgreSQL takes LIKE on text alone, and its drivers report enums, arrays, booleans and
    // types it cannot order (json, xml, a point) as character columns and money as a number it
    // cannot compare with one: a text search or sort there uses a column's text form, and an
    // exact number search its numeric form.
    bool searchesTextForm = false;
    // PostgreSQL takes no number for a yes/no value: a yes/no value in SQL is a quoted 1 or 0
    // there, which it reads as a Boolean (every other database takes the plain number).
    bool quotesBooleans = false;
    // SQLite keeps a date-time as the text it was written in ("T" or blank, with or without a
    // fraction) and compares it as text: a date key is carried as its stored text there.
    bool keepsDateText = false;
    // PostgreSQL's routines that share a name (or whose name holds "(") are listed under their
    // name followed by their argument types, which the database does not know them by: they are
    // called by their own name with each argument cast to its type.
    bool listsOverloadArguments = false;
    // SQLite merges a derived table with a LIMIT but no OFFSET into the statement around it, so
    // that an outer order picks which rows the LIMIT keeps: such a LIMIT is given "OFFSET 0",
    // which SQLite never merges.
    bool mergesLimitedDerivedTables = false;
    // SQLite and MariaDB read a name in an ORDER BY expression that no column of the query's tables
    // has as the output name the select list gives (which the select list itself does not read).
    bool ordersByOutputNamesInExpressions = false;
    // MariaDB and MySQL run a stored procedure by CALL name(arguments); EXECUTE runs a prepared
    // statement there.
    bool callsProcedures = false;
    // PostgreSQL runs a function that returns rows by selecting from it, SELECT * FROM
    // name(arguments); EXECUTE runs a prepared statement there.
    bool selectsFromRoutines = false;
    // How the database reads quoted literals, quoted names and comments in a statement's text
    // (any database not named reads them by the standard rules, as SQLite does).
    ado::SqlDialect textReading = ado::SqlDialect::SQLite;

    // Brackets where the database takes them (SQL Server, Access, SQLite, and any other), double
    // quotes for PostgreSQL, back quotes and backslash escapes for MariaDB and MySQL. The database
    // is the one the server named (its "DBMS Name") when the connection was extracted; a
    // connection not extracted since it was set (dbmsName empty) is told by the provider or ODBC
    // driver its string names, which a data source name or a driver's file does not tell.
    static GeneratedSql of(const QString &dbmsName, const QString &connectionString);

    // The name quoted for SQL: in brackets when SQL needs it (a blank, a reserved word, a
    // character no identifier holds), always quoted where the database folds the case of
    // unquoted names or does not take brackets. A closing quote inside the name is doubled.
    QString encodeName(const Variant &name) const;
    // An owner-qualified stored name ("owner.object") with each part quoted.
    QString encodeQualifiedName(const QString &storedName) const;

private:
    static GeneratedSql read(const QString &dbmsName, const QString &connectionString);
};
