// Shared functions of the designer library: how a table or column reference is written into
// SQL, the quoting tests it needs, and the language texts of the library's windows.
#pragma once

#include "platform/com/Variant.h"

#include <QString>

class dvDelvane;
class dvStringCollection;

// The reference to a column, an alias or a table as the SQL text writes it: the owner split off,
// reserved words in square brackets (in the connection's quote characters outside the SQL Server,
// Oracle and Access dialects), awkward names and every name the database would not read bare
// between the provider's quote characters and, in the FROM clause, an aliased table after its
// database name. includeTable Empty: true when columnName is empty. Raises 91 without a designer.
QString FormatColumnReference(const dvDelvane *designer, const QString &tableName, const Variant &includeTable,
                              const QString &columnName, bool fromClause, bool forceQuote);

// The name between the quote characters with every closing quote inside it doubled, so that a
// name can never end its quotes early; a double quote stands in for a missing quote character.
QString QuoteName(const QString &name, const QString &prefix, const QString &suffix);

// A table's name as the designer keeps it (the name a table is added by and saved under, an
// entry of the add-tables list): the owner, the provider's schema separator and the table. A part
// that holds the separator or starts with a quote character is written between the provider's
// quote characters, so "dot.ted" stays one name and never reads as table "ted" of owner "dot".
QString QualifiedTableName(const dvDelvane *designer, const QString &owner, const QString &table);

// The parts of such a name: split at the schema separator outside quoted parts, each quoted part
// without its quotes. A name without a separator literal is one part.
QStringList TableNameParts(const dvDelvane *designer, const QString &name);
// True when two such names name the same table: the table without quotes and without regard to
// case, the schema compared only where both names give one.
bool SameTableName(const dvDelvane *designer, const QString &a, const QString &b);
// The name a table of the query is known by in the statement: its caption where that is an alias
// (a caption other than the table's name, written after it), else the last part of the name, as
// "public.genre" is known as "genre". No two tables of one statement may be known by one name.
QString ExposedTableName(const dvDelvane *designer, const QString &caption, const QString &tableName);

// An unquoted name as the connected database reads it: PostgreSQL folds its letters A to Z to lower
// case (and no others); elsewhere the name stands as typed.
QString BareNameAsRead(const dvDelvane *designer, const QString &name);

// True when the connected database reads the name written without quotes as this very name: a
// letter or "_" first, then letters, digits and "_" only and, for a name in the database's own
// spelling (a table or column of its catalog), no letter that the database folds (PostgreSQL
// reads unquoted names in lower case). A name the user gave (an alias) means what the database
// makes of it, so only its characters count: bare there and bare in a typed expression agree.
// Never a word the connected database reads otherwise bare (dvDelvane::readsBareAsName).
bool NameStandsBare(const dvDelvane *designer, const QString &name, bool databaseSpelling = true);

// True for a table name that is a word the connected database reads bare in FROM as rows of a
// value of its own (PostgreSQL's CURRENT_DATE, USER) while no table of the connection has that
// name: such a "table" is written bare, as quoted it would name a table that does not exist.
bool IsBareRowFunction(const dvDelvane *designer, const QString &name);

// True for a word that shapes a SELECT statement (SELECT, FROM, JOIN, LEFT, ON, NULL, AND ...):
// the statement reader never takes it for a name, so a name spelled like one is written quoted.
bool IsStatementWord(const QString &word);

// True when text contains any of the collection's texts (case-sensitive); false for empty text.
bool ContainsAnyItem(const dvStringCollection &items, const QString &text);

// The built-in English text of a language number; empty for numbers without one.
QString GetDefaultLanguageString(int id);

// Replaces every "#n#" marker by the designer's text of n (the built-in text without a designer).
// Inserted texts are not scanned again, so a text holding "#" can never loop.
QString TranslateCaption(const QString &text, const dvDelvane *designer);
