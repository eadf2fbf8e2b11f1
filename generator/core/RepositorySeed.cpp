// The delivered rows of a new repository. The code mappings describe each field type for the
// generated web applications: its SQL Server definition (with the size macros the schema model
// expands), the Visual Basic, ADO and ADO.NET types, how a page shows it and how it is quoted.
#include "generator/core/RepositorySeed.h"

#include "generator/core/UILogicLayer.h"

#include <QList>

#include <iterator>

namespace {

// One type's delivered mapping, held entirely as text because the mapping rows store text. The
// members after fieldType must stay in the order of mappingDefinitions, since mappingValues and
// statements pair the two by position. A new member needs a value in each row of mappings, an
// entry in mappingValues and one in mappingDefinitions.
struct Mapping
{
    // The key of the row: written once to tblFieldType and repeated in each of the type's mapping
    // rows, but not itself a mapped attribute.
    const char *fieldType;
    const char *sqlServerFieldDefinition;
    const char *vbaVariableType;
    // One of the choices listed for WebDisplayType in mappingDefinitions; nothing here checks
    // that, so a new word has to be added to both.
    const char *webDisplayType;
    const char *adoVariableDefinition;
    // Kept apart from sqlDbType because the two enumerations name types differently: datetime is
    // DBTimeStamp here and DateTime there.
    const char *oleDbType;
    const char *sqlDbType;
    // Text rather than a number because it may be a size macro. Where it is a number it leaves
    // room for the longest value: 11 for int fits -2147483648, sign included.
    const char *maxLength;
    // This and the next two members are "1" or "0" as text, and reach the repository as quoted
    // strings, unlike the True and False that flag writes.
    const char *numericField;
    const char *decimalField;
    // "0" for exactly the types whose webDisplayType is none: binary, image, timestamp and
    // varbinary.
    const char *updateViaString;
};

// One row per type name that extraction (DecodeDBType and its refinements) and the stored-query
// store can write; "????" is the type of a query column whose type has no name.
const Mapping mappings[] = {
    {"bigint", "bigint", "Variant", "text", "adBigInt", "BigInt", "BigInt", "20", "1", "0", "1"},
    {"binary", "binary({$DefinedSize})", "Variant", "none", "adBinary", "Binary", "Binary", "{$CappedDefinedSize}", "0", "0", "0"},
    {"bit", "bit", "Boolean", "checkbox", "adBoolean", "Boolean", "Bit", "1", "1", "0", "1"},
    {"char", "char({$DefinedSize})", "String", "text", "adChar", "Char", "Char", "{$DefinedSize}", "0", "0", "1"},
    {"datetime", "datetime", "Date", "DatePicker", "adDBTimeStamp", "DBTimeStamp", "DateTime", "23", "0", "0", "1"},
    {"decimal", "decimal({$Precision},{$NumericScale})", "Double", "text", "adNumeric", "Decimal", "Decimal", "40", "1", "1", "1"},
    {"float", "float", "Double", "text", "adDouble", "Double", "Float", "24", "1", "1", "1"},
    {"image", "image", "Variant", "none", "adLongVarBinary", "LongVarBinary", "Image", "{$CappedDefinedSize}", "0", "0", "0"},
    {"int", "int", "Long", "text", "adInteger", "Integer", "Int", "11", "1", "0", "1"},
    {"money", "money", "Currency", "text", "adCurrency", "Currency", "Money", "21", "1", "1", "1"},
    {"nchar", "nchar({$DefinedSize})", "String", "text", "adWChar", "WChar", "NChar", "{$DefinedSize}", "0", "0", "1"},
    {"ntext", "ntext", "String", "textarea", "adLongVarWChar", "LongVarWChar", "NText", "{$CappedDefinedSize}", "0", "0", "1"},
    {"numeric", "numeric({$Precision},{$NumericScale})", "Double", "text", "adNumeric", "Numeric", "Decimal", "40", "1", "1", "1"},
    {"nvarchar", "nvarchar({$DefinedSize})", "String", "text", "adVarWChar", "VarWChar", "NVarChar", "{$DefinedSize}", "0", "0", "1"},
    {"real", "real", "Single", "text", "adSingle", "Single", "Real", "15", "1", "1", "1"},
    {"smalldatetime", "smalldatetime", "Date", "DatePicker", "adDBTimeStamp", "DBTimeStamp", "SmallDateTime", "19", "0", "0", "1"},
    {"smallint", "smallint", "Integer", "text", "adSmallInt", "SmallInt", "SmallInt", "6", "1", "0", "1"},
    {"smallmoney", "smallmoney", "Currency", "text", "adCurrency", "Currency", "SmallMoney", "12", "1", "1", "1"},
    {"sql_variant", "sql_variant", "Variant", "text", "adVariant", "Variant", "Variant", "{$CappedDefinedSize}", "0", "0", "1"},
    {"text", "text", "String", "textarea", "adLongVarChar", "LongVarChar", "Text", "{$CappedDefinedSize}", "0", "0", "1"},
    {"timestamp", "timestamp", "Variant", "none", "adBinary", "Binary", "Timestamp", "8", "0", "0", "0"},
    {"tinyint", "tinyint", "Byte", "text", "adUnsignedTinyInt", "UnsignedTinyInt", "TinyInt", "3", "1", "0", "1"},
    {"uniqueidentifier", "uniqueidentifier", "String", "text", "adGUID", "Guid", "UniqueIdentifier", "38", "0", "0", "1"},
    {"varbinary", "varbinary({$DefinedSize})", "Variant", "none", "adVarBinary", "VarBinary", "VarBinary", "{$CappedDefinedSize}", "0", "0", "0"},
    {"varchar", "varchar({$DefinedSize})", "String", "text", "adVarChar", "VarChar", "VarChar", "{$DefinedSize}", "0", "0", "1"},
    {"varnumeric", "numeric({$Precision},{$NumericScale})", "Double", "text", "adVarNumeric", "VarNumeric", "Decimal", "40", "1", "1", "1"},
    {"????", "sql_variant", "Variant", "text", "adVariant", "Variant", "Variant", "{$CappedDefinedSize}", "0", "0", "1"},
};

// Describes an attribute or a property, not a value of it. The four tables of definitions below
// share this shape, and each goes to its own repository table.
struct Definition
{
    const char *name;
    const char *description;
    // Marks a yes/no setting; such entries have no list of choices.
    bool check;
    // The permitted choices, separated by "|" and stored as one string.
    const char *list; // nullptr: free text
    // Written for table attributes, column attributes and properties. The insert for the mapping
    // attributes has no such column, so the value given there has no effect on the repository.
    bool required;
};

// The code-mapping attributes, in the order of the Mapping members after the field type.
const Definition mappingDefinitions[] = {
    {"SQLServerFieldDefinition", "The SQL Server definition of the type, with the size macros {$DefinedSize}, {$Precision} and {$NumericScale}", false, nullptr, false},
    {"VBAVariableType", "The Visual Basic variable type that holds a value of the type", false, nullptr, false},
    {"WebDisplayType", "How a generated web page shows a column of the type", false, "none|text|textarea|checkbox|DatePicker|label", false},
    {"ADOVariableDefinition", "The ADO data-type constant of the type", false, nullptr, false},
    {"OleDbType", "The member of the ADO.NET OleDbType enumeration for the type", false, nullptr, false},
    {"SqlDbType", "The member of the ADO.NET SqlDbType enumeration for the type", false, nullptr, false},
    {"MaxLength", "The width and the maximum number of characters of the text box of a column of the type", false, nullptr, false},
    {"NumericField", "Set for numbers, whose values generated SQL writes without quotes", true, nullptr, false},
    {"DecimalField", "Set for numbers with decimal places", true, nullptr, false},
    {"UpdateViaString", "Set for types whose values the generated code passes and writes as text parameters", true, nullptr, false},
};

// Guards the number of definitions only. mappingValues must return the same number, because
// statements uses the position of each value as an index into mappingDefinitions and an eleventh
// value would read past its end. The order is not checked either: swapping two entries still
// compiles, but files values under the wrong attribute.
static_assert(std::size(mappingDefinitions) == 10, "one definition per mapping column");

// Description appears here and in columnAttributes without a clash, as the two sets go to
// different tables.
const Definition tableAttributes[] = {
    {"Description", "The object's description, used for page headings and captions", false, nullptr, false},
    {"ViewLinkTable", "For a view or query: the table whose view and edit pages its rows link to", false, nullptr, false},
};

const Definition columnAttributes[] = {
    {"Description", "The column's description, used for labels and messages", false, nullptr, false},
    {"VirtualPrimaryKey", "Set on the columns that make up a virtual primary key of a table or view without one", true, nullptr, false},
    {"OracleSequence", "The Oracle sequence that fills the column", false, nullptr, false},
};

const Definition properties[] = {
    {"Author", "The author named in the banner comments of the generated code", false, nullptr, true},
    {"Company", "The company the code is generated for", false, nullptr, false},
    {"DatabaseClient", "The .NET data provider of the generated code: Sql for the SQL Server client, OleDb for OLE DB", false, "Sql|OleDb", true},
    {"FilePrefix", "The prefix of every generated page and web-service file name; may be empty", false, nullptr, false},
    {"LineDelimiter", "The line ends of the generated files: CR LF, or New Line for LF alone", false, "CR LF|New Line", true},
    {"Namespace", "The namespace, assembly and project name of the generated .NET application", false, nullptr, true},
    {"SystemName", "The application's display name, shown in page titles and the header bar", false, nullptr, true},
    {"VBCOMProject", "The name of the Visual Basic project of the generated business-services components", false, nullptr, false},
};

// The order matters: statements numbers the entries from 1, so OLEDB gets id 1 and ODBC id 2.
// Inserting an entry before these would change their ids; a new one belongs at the end.
const char *const connectionTypes[] = {"OLEDB", "ODBC"};

// SQL Server's reserved words, and the ODBC and Jet words that commonly break statements.
const char *const reservedWords[] = {
    "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUTHORIZATION", "BACKUP", "BEGIN", "BETWEEN", "BREAK",
    "BROWSE", "BULK", "BY", "CASCADE", "CASE", "CHECK", "CHECKPOINT", "CLOSE", "CLUSTERED", "COALESCE",
    "COLLATE", "COLUMN", "COMMIT", "COMPUTE", "CONNECTION", "CONSTRAINT", "CONTAINS", "CONTAINSTABLE",
    "CONTINUE", "CONVERT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_USER", "CURSOR", "DATABASE", "DATE", "DAY", "DBCC", "DEALLOCATE", "DECLARE", "DEFAULT", "DELETE",
    "DENY", "DESC", "DISK", "DISTINCT", "DISTRIBUTED", "DOUBLE", "DROP", "DUMP", "ELSE", "END",
    "ERRLVL", "ESCAPE", "EXCEPT", "EXEC", "EXECUTE", "EXISTS", "EXIT", "EXTERNAL", "FETCH", "FILE",
    "FILLFACTOR", "FOR", "FOREIGN", "FREETEXT", "FREETEXTTABLE", "FROM", "FULL", "FUNCTION", "GOTO", "GRANT",
    "GROUP", "HAVING", "HOLDLOCK", "HOUR", "IDENTITY", "IDENTITY_INSERT", "IDENTITYCOL", "IF", "IN", "INDEX",
    "INNER", "INSERT", "INTERSECT", "INTO", "IS", "JOIN", "KEY", "KILL", "LEFT", "LEVEL", "LIKE", "LINENO",
    "LOAD", "MERGE", "MINUTE", "MONTH", "NATIONAL", "NOCHECK", "NONCLUSTERED", "NOT", "NULL", "NULLIF", "OF",
    "OFF", "OFFSETS", "ON", "OPEN", "OPENDATASOURCE", "OPENQUERY", "OPENROWSET", "OPENXML", "OPTION", "OR",
    "ORDER", "OUTER", "OVER", "PASSWORD", "PERCENT", "PIVOT", "PLAN", "PRECISION", "PRIMARY", "PRINT", "PROC",
    "PROCEDURE", "PUBLIC", "RAISERROR", "READ", "READTEXT", "RECONFIGURE", "REFERENCES", "REPLICATION",
    "RESTORE", "RESTRICT", "RETURN", "REVERT", "REVOKE", "RIGHT", "ROLLBACK", "ROWCOUNT", "ROWGUIDCOL", "RULE",
    "SAVE", "SCHEMA", "SECOND", "SECURITYAUDIT", "SELECT", "SESSION_USER", "SET", "SETUSER", "SHUTDOWN",
    "SIZE", "SOME", "STATISTICS", "SYSTEM_USER", "TABLE", "TABLESAMPLE", "TEXTSIZE", "THEN", "TIME",
    "TIMESTAMP", "TO", "TOP", "TRAN", "TRANSACTION", "TRIGGER", "TRUNCATE", "TSEQUAL", "UNION", "UNIQUE",
    "UNPIVOT", "UPDATE", "UPDATETEXT", "USE", "USER", "VALUE", "VALUES", "VARYING", "VIEW", "WAITFOR", "WHEN",
    "WHERE", "WHILE", "WITH", "WRITETEXT", "YEAR", "ZONE",
};

// Turns UTF-8 text into a quoted SQL literal, for example int into 'int'. The quotes are added
// here, so callers pass the bare text.
QString literal(const char *text)
{
    // Null stays unquoted, so that a definition without a list stores a database null and not the
    // word.
    if (!text)
        return QStringLiteral("Null");
    return QLatin1Char('\'') + WorkSQLEncode(QString::fromUtf8(text)) + QLatin1Char('\'');
}

// Gives the unquoted keyword for a yes/no column; passing the result through literal would turn it
// into a string.
QString flag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Builds one INSERT statement. The values must already be SQL text, from literal, flag or a plain
// number, and stand in the order of the names in columns; neither the order nor the count is
// checked.
QString insert(const char *table, const char *columns, const QStringList &values)
{
    // The three-argument form of arg replaces all markers in one pass, so a percent sign followed
    // by a digit inside a value is left alone. Chained calls would treat it as another marker.
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), QLatin1String(columns), values.join(QStringLiteral(", ")));
}

// Lists the mapped members by position, leaving out fieldType: index 0 belongs to
// SQLServerFieldDefinition and index 9 to UpdateViaString.
QStringList mappingValues(const Mapping &m)
{
    return {QString::fromUtf8(m.sqlServerFieldDefinition), QString::fromUtf8(m.vbaVariableType),
            QString::fromUtf8(m.webDisplayType),           QString::fromUtf8(m.adoVariableDefinition),
            QString::fromUtf8(m.oleDbType),                QString::fromUtf8(m.sqlDbType),
            QString::fromUtf8(m.maxLength),                QString::fromUtf8(m.numericField),
            QString::fromUtf8(m.decimalField),             QString::fromUtf8(m.updateViaString)};
}

} // namespace

// Reads the same array that statements writes from, so the list matches the delivered tblFieldType
// rows in content and order.
QStringList RepositorySeed::fieldTypes()
{
    QStringList out;
    for (const Mapping &m : mappings)
        out << QString::fromUtf8(m.fieldType);
    return out;
}

// Returns the ten names in the order of mappingDefinitions, which is also the order of each type's
// mapping rows.
QStringList RepositorySeed::mappingAttributes()
{
    QStringList out;
    for (const Definition &d : mappingDefinitions)
        out << QString::fromUtf8(d.name);
    return out;
}

// Only builds the statements; running them, and the transaction around them, is left to the
// caller. Field types and mapping attributes come before the mapping rows that name both, so keep
// that order when adding rows.
QStringList RepositorySeed::statements()
{
    QStringList out;
    // Incremented before use, so the first id is 1.
    int id = 0;
    for (const char *type : connectionTypes)
        out << insert("tblConnectionType", "ConnectTypeId, ConnectType", {QString::number(++id), literal(type)});
    for (const Mapping &m : mappings)
        out << insert("tblFieldType", "FieldType", {literal(m.fieldType)});
    // Check is bracketed in the column list because it is an SQL reserved word. SystemAttribute is
    // True for each attribute and property delivered here.
    for (const Definition &d : mappingDefinitions)
        out << insert("tblExtColumnAttribute", "AttributeName, Description, [Check], List, SystemAttribute",
                      {literal(d.name), literal(d.description), flag(d.check), literal(d.list), flag(true)});
    // Writes one row per type and attribute: 27 types with 10 attributes give 270 rows. For int,
    // index 0 yields ('SQLServerFieldDefinition', 'int', 'int') and index 6 yields ('MaxLength',
    // 'int', '11').
    for (const Mapping &m : mappings) {
        const QStringList values = mappingValues(m);
        // The byte array made from each value is a temporary that lives until the end of the whole
        // statement, so the pointer handed to literal stays valid during the call. That pointer is
        // never null, so a mapping is always written as a quoted string and not as Null.
        for (int i = 0; i < values.size(); ++i)
            out << insert("tblExtAttributeMapping", "AttributeName, FieldType, Mapping",
                          {literal(mappingDefinitions[i].name), literal(m.fieldType),
                           literal(values.at(i).toUtf8().constData())});
    }
    for (const Definition &d : tableAttributes)
        out << insert("tblTableAttribute", "AttributeName, Description, [Check], List, [Required], SystemAttribute",
                      {literal(d.name), literal(d.description), flag(d.check), literal(d.list), flag(d.required),
                       flag(true)});
    for (const Definition &d : columnAttributes)
        out << insert("tblColumnAttribute", "AttributeName, Description, [Check], List, [Required], SystemAttribute",
                      {literal(d.name), literal(d.description), flag(d.check), literal(d.list), flag(d.required),
                       flag(true)});
    // Each property is defined with ArrayIndex 0, given as a bare number. The row carries the
    // definition only; no value for the property is set, not even for a required one.
    for (const Definition &d : properties)
        out << insert("tblProperty", "[Name], ArrayIndex, Description, [Check], List, [Required], SystemAttribute",
                      {literal(d.name), QStringLiteral("0"), literal(d.description), flag(d.check), literal(d.list),
                       flag(d.required), flag(true)});
    for (const char *word : reservedWords)
        out << insert("tblSQLReservedWord", "Word", {literal(word)});
    return out;
}
