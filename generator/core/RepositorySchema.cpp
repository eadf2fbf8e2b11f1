// The repository's schema, written in SQLite's dialect: text compares without regard to case,
// yes/no columns are never Null and read back as Boolean, each staging table copies the columns
// of its main table, and the identifying columns of each main table are kept unique.
#include "generator/core/RepositorySchema.h"

#include "generator/core/RepositorySeed.h"
#include "generator/core/RepositorySession.h"
#include "platform/ado/Connection.h"
#include "platform/ado/SqliteConnection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

using Kind = RepositorySchema::Kind;
using Column = RepositorySchema::Column;
using Table = RepositorySchema::Table;

// These shorthands give a column its kind, from which columnDefinition later takes the SQL type,
// the collation and the default.
Column text(const char *name) { return {QString::fromLatin1(name), Kind::Text}; }
Column longText(const char *name) { return {QString::fromLatin1(name), Kind::LongText}; }
Column number(const char *name) { return {QString::fromLatin1(name), Kind::Number}; }
Column yesNo(const char *name) { return {QString::fromLatin1(name), Kind::YesNo}; }
Column dateTime(const char *name) { return {QString::fromLatin1(name), Kind::DateTime}; }

// Returns a list rather than a single column, so that columns of other kinds can be chained after
// it with << and keep their place in the table.
QList<Column> texts(std::initializer_list<const char *> names)
{
    QList<Column> out;
    for (const char *name : names)
        out << text(name);
    return out;
}

// The names must be columns of the same table: they go into its unique index as written, and
// nothing here checks them against the column list.
QStringList keyOf(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out;
}

// Columns shared by the template attribute definition tables after their owner columns.
QList<Column> attributeDefinition()
{
    return {text("AttributeName"), text("Description"), yesNo("Check"), text("List"), yesNo("Required")};
}

// Columns of the extracted column and procedure-parameter types.
QList<Column> typeColumns()
{
    // Shared by tblColumn and tblProcedureParameter, and through them by their staging copies: a
    // column added here appears in four tables, and addMissingColumns adds it to files that exist
    // already.
    return {text("Type"), text("NativeType"), yesNo("Fixed"), yesNo("AllowNull"), yesNo("AutoIncrement"),
            number("DefinedSize"), number("NumericScale"), number("Precision")};
}

// The extracted schema: each of these has a staging copy named tblWork….
QList<Table> extractedTables()
{
    // A table added to this list gets a staging table and a lookup index on that staging table as
    // well. The index takes ProjectName, Connection and TableName, so a table without these
    // columns needs a case of its own in lookupIndexes, as tblHierarchy has.
    QList<Table> out;
    // SpecificName: what the database identifies a routine by where its name alone does not (a
    // PostgreSQL routine's schema, name and argument types); empty for every other object.
    out << Table{QStringLiteral("tblTable"),
                 texts({"ProjectName", "Connection", "TableName", "TableType"})
                     << yesNo("RootObject") << longText("QueryText") << yesNo("Selected") << text("SpecificName"),
                 keyOf({"ProjectName", "Connection", "TableName"})};
    QList<Column> columns = texts({"ProjectName", "Connection", "TableName"});
    columns << number("Sequence") << text("ColumnName") << typeColumns() << yesNo("PrimaryKeyField")
            << text("SQLColumnFullName") << yesNo("Decimal") << yesNo("Orderable");
    out << Table{QStringLiteral("tblColumn"), columns, keyOf({"ProjectName", "Connection", "TableName", "ColumnName"})};
    out << Table{QStringLiteral("tblIndex"),
                 texts({"ProjectName", "Connection", "TableName", "IndexName"})
                     << yesNo("PrimaryKey") << yesNo("Clustered") << yesNo("Unique"),
                 keyOf({"ProjectName", "Connection", "TableName", "IndexName"})};
    // The key ends in Sequence, not in the column's name, so that each position in an index is
    // held once.
    out << Table{QStringLiteral("tblIndexColumn"),
                 texts({"ProjectName", "Connection", "TableName", "IndexName"}) << number("Sequence")
                                                                                 << text("ColumnName"),
                 keyOf({"ProjectName", "Connection", "TableName", "IndexName", "Sequence"})};
    out << Table{QStringLiteral("tblKey"), texts({"ProjectName", "Connection", "TableName", "KeyName", "RelatedTable", "Type"}),
                 keyOf({"ProjectName", "Connection", "TableName", "KeyName"})};
    out << Table{QStringLiteral("tblKeyColumn"),
                 texts({"ProjectName", "Connection", "TableName", "KeyName"})
                     << number("Sequence") << text("ColumnName") << text("RelatedTable") << text("RelatedColumn"),
                 keyOf({"ProjectName", "Connection", "TableName", "KeyName", "Sequence"})};
    // The key leaves out ChildConnection: a parent object has one row for each child object name,
    // whichever connection the child is in.
    out << Table{QStringLiteral("tblHierarchy"),
                 texts({"ProjectName", "ParentConnection", "ParentObject", "ChildConnection", "ChildObject", "KeyFields"}),
                 keyOf({"ProjectName", "ParentConnection", "ParentObject", "ChildObject"})};
    QList<Column> parameters = texts({"ProjectName", "Connection", "TableName"});
    parameters << number("Sequence") << text("ColumnName") << text("ParameterType") << typeColumns();
    out << Table{QStringLiteral("tblProcedureParameter"), parameters,
                 keyOf({"ProjectName", "Connection", "TableName", "ColumnName"})};
    return out;
}

QString stagingName(const QString &mainName)
{
    // Cuts the three letters "tbl" and puts "tblWork" in their place, so tblIndexColumn becomes
    // tblWorkIndexColumn. The main name must begin with "tbl", which is not checked.
    return QStringLiteral("tblWork") + mainName.mid(3);
}

// The list is the one source for creating a repository, adding missing columns and judging a file.
// The order of tables and columns here is the order in which they are created, while a column
// added to an existing file lands at the end of its table, so code should read columns by name and
// not by position.
QList<Table> buildTables()
{
    QList<Table> out;
    // Control and projects.
    out << Table{QStringLiteral("tblControl"), {number("Key"), text("CurrentProject")}, keyOf({"Key"})};
    out << Table{QStringLiteral("tblProject"),
                 QList<Column>{text("ProjectName"), text("ProjectDescription"), dateTime("LastExtractedDateTime"),
                               dateTime("LastGeneratedDateTime")}
                     << texts({"DeploymentDir1", "DeploymentDir2", "DeploymentDir3", "DeploymentDir4"})
                     << number("SelectedDeploymentDir"),
                 keyOf({"ProjectName"})};
    // DBMSName: what the server called itself when the connection was last extracted (empty
    // until then, and again once its string changes); it decides the SQL forms of generated code.
    out << Table{QStringLiteral("tblConnection"),
                 texts({"ProjectName", "Connection", "ConnectionString", "ConnectionType", "DBMSName"}),
                 keyOf({"ProjectName", "Connection"})};
    // Unique by the type's name; the number beside it is not kept unique.
    out << Table{QStringLiteral("tblConnectionType"), {number("ConnectTypeId"), text("ConnectType")}, keyOf({"ConnectType"})};

    // Extracted schema, remembered parameter values and the staging tables.
    const QList<Table> extracted = extractedTables();
    out << extracted;
    // Stands outside the extracted list, so the values a user entered get no staging table.
    out << Table{QStringLiteral("tblProcedureParameterValue"),
                 texts({"ProjectName", "Connection", "TableName", "ColumnName", "UserValue"}) << number("Sequence"),
                 keyOf({"ProjectName", "Connection", "TableName", "ColumnName"})};
    // A staging table takes its main table's columns but an empty key, so no unique index is made
    // for it and it accepts rows that would collide in the main table. Its "tblWork" name is also
    // what lookupIndexes recognises it by.
    for (const Table &main : extracted)
        out << Table{stagingName(main.name), main.columns, {}};

    // Selections.
    out << Table{QStringLiteral("tblSelectedTable"), texts({"ProjectName", "Connection", "TableName"}),
                 keyOf({"ProjectName", "Connection", "TableName"})};
    out << Table{QStringLiteral("tblSelectedTemplate"), texts({"ProjectName", "TemplateFileName"}),
                 keyOf({"ProjectName", "TemplateFileName"})};
    out << Table{QStringLiteral("tblSelectedTemplateTPAK"), texts({"ProjectName", "COMName", "TemplateFileName"}),
                 keyOf({"ProjectName", "COMName", "TemplateFileName"})};
    out << Table{QStringLiteral("tblSelectedTemplateWizard"),
                 texts({"ProjectName", "TemplateFileName", "Connection", "TableName"}),
                 keyOf({"ProjectName", "TemplateFileName", "Connection", "TableName"})};
    out << Table{QStringLiteral("tblSelectedTemplateTPAKWizard"),
                 texts({"ProjectName", "TemplateFileName", "COMName", "Connection", "TableName"}),
                 keyOf({"ProjectName", "TemplateFileName", "COMName", "Connection", "TableName"})};

    // Templates and template packs.
    out << Table{QStringLiteral("tblTemplate"),
                 texts({"TemplateFileName", "TemplateGroup", "TemplateName", "Description", "OutputFileName",
                        "TemplateType", "Dependencies", "AttributeReference", "DeploymentSubDir"})
                     << dateTime("LastModified") << text("ControlField") << yesNo("ModSelected"),
                 keyOf({"TemplateFileName"})};
    out << Table{QStringLiteral("tblTemplateTPAK"),
                 texts({"TemplateFileName", "COMName", "TemplateGroup", "TemplateName", "Description", "OutputFileName",
                        "TemplateType", "Dependencies", "AttributeReference", "DeploymentSubDir", "ControlField"}),
                 keyOf({"TemplateFileName", "COMName"})};

    // Template attribute definitions and values.
    for (const char *level : {"Table", "Column", "Global"}) {
        // The level fills the middle of the name: "Column" gives tblTemplateColumnAttribute. The
        // three tables differ in name alone.
        const QString name = QStringLiteral("tblTemplate%1Attribute").arg(QLatin1String(level));
        out << Table{name, QList<Column>{text("TemplateFileName")} << attributeDefinition(),
                     keyOf({"TemplateFileName", "AttributeName"})};
    }
    for (const char *level : {"Table", "Column", "Global"}) {
        // The same three levels for template packs, where COMName joins the key because two packs
        // may hold a template of the same file name.
        const QString name = QStringLiteral("tblTemplateTPAK%1Attribute").arg(QLatin1String(level));
        out << Table{name, texts({"TemplateFileName", "COMName"}) << attributeDefinition(),
                     keyOf({"TemplateFileName", "COMName", "AttributeName"})};
    }
    out << Table{QStringLiteral("tblTemplateTableAttributeValue"),
                 texts({"TemplateFileName", "ProjectName", "Connection", "TableName", "AttributeName", "Value"}),
                 keyOf({"TemplateFileName", "ProjectName", "Connection", "TableName", "AttributeName"})};
    out << Table{QStringLiteral("tblTemplateColumnAttributeValue"),
                 texts({"TemplateFileName", "ProjectName", "Connection", "TableName", "ColumnName", "AttributeName", "Value"}),
                 keyOf({"TemplateFileName", "ProjectName", "Connection", "TableName", "ColumnName", "AttributeName"})};
    out << Table{QStringLiteral("tblTemplateGlobalAttributeValue"),
                 texts({"ProjectName", "TemplateFileName", "AttributeName", "Value"}),
                 keyOf({"ProjectName", "TemplateFileName", "AttributeName"})};
    out << Table{QStringLiteral("tblTemplateTPAKTableAttributeValue"),
                 texts({"TemplateFileName", "COMName", "ProjectName", "Connection", "TableName", "AttributeName", "Value"}),
                 keyOf({"TemplateFileName", "COMName", "ProjectName", "Connection", "TableName", "AttributeName"})};
    out << Table{QStringLiteral("tblTemplateTPAKColumnAttributeValue"),
                 texts({"TemplateFileName", "COMName", "ProjectName", "Connection", "TableName", "ColumnName",
                        "AttributeName", "Value"}),
                 keyOf({"TemplateFileName", "COMName", "ProjectName", "Connection", "TableName", "ColumnName",
                        "AttributeName"})};
    out << Table{QStringLiteral("tblTemplateTPAKGlobalAttributeValue"),
                 texts({"TemplateFileName", "COMName", "ProjectName", "AttributeName", "Value"}),
                 keyOf({"TemplateFileName", "COMName", "ProjectName", "AttributeName"})};

    // Properties, table and column attributes.
    out << Table{QStringLiteral("tblProperty"),
                 {text("Name"), number("ArrayIndex"), text("Description"), yesNo("Check"), text("List"),
                  yesNo("Required"), yesNo("SystemAttribute")},
                 keyOf({"Name", "ArrayIndex"})};
    // Values are kept per project and per array element, while the definition in tblProperty is
    // shared by all projects and so has no ProjectName.
    out << Table{QStringLiteral("tblPropertyValue"), {text("ProjectName"), text("Name"), number("ArrayIndex"), text("Value")},
                 keyOf({"ProjectName", "Name", "ArrayIndex"})};
    for (const char *level : {"Table", "Column"}) {
        out << Table{QStringLiteral("tbl%1Attribute").arg(QLatin1String(level)),
                     {text("AttributeName"), text("Description"), yesNo("Check"), text("List"), yesNo("Required"),
                      yesNo("SystemAttribute")},
                     keyOf({"AttributeName"})};
    }
    out << Table{QStringLiteral("tblTableAttributeValue"),
                 texts({"ProjectName", "Connection", "TableName", "AttributeName", "Value"}),
                 keyOf({"ProjectName", "Connection", "TableName", "AttributeName"})};
    out << Table{QStringLiteral("tblColumnAttributeValue"),
                 texts({"ProjectName", "Connection", "TableName", "ColumnName", "AttributeName", "Value"}),
                 keyOf({"ProjectName", "Connection", "TableName", "ColumnName", "AttributeName"})};

    // Field types and code mappings.
    out << Table{QStringLiteral("tblFieldType"), {text("FieldType")}, keyOf({"FieldType"})};
    out << Table{QStringLiteral("tblExtColumnAttribute"),
                 {text("AttributeName"), text("Description"), yesNo("Check"), text("List"), yesNo("SystemAttribute")},
                 keyOf({"AttributeName"})};
    out << Table{QStringLiteral("tblExtAttributeMapping"), texts({"AttributeName", "FieldType", "Mapping"}),
                 keyOf({"AttributeName", "FieldType"})};

    // Relationships, validators and lookups.
    out << Table{QStringLiteral("tblRelationship"),
                 texts({"ProjectName", "ParentConnection", "ParentObject", "RelationshipName", "ChildConnection",
                        "ChildObject", "RelationshipType", "Cardinality"})
                     << yesNo("SystemGenerated"),
                 keyOf({"ProjectName", "ParentConnection", "ParentObject", "RelationshipName"})};
    // RelationshipType is part of this key though not of tblRelationship's, so the numbering in
    // Sequence runs separately for each type under one relationship name.
    out << Table{QStringLiteral("tblRelationshipColumn"),
                 texts({"ProjectName", "ParentConnection", "ParentObject", "RelationshipName", "RelationshipType"})
                     << number("Sequence")
                     << texts({"ParentObjectColumn", "LinkOperator", "ChildObjectColumn", "ValidationValue"}),
                 keyOf({"ProjectName", "ParentConnection", "ParentObject", "RelationshipName", "RelationshipType",
                        "Sequence"})};
    out << Table{QStringLiteral("tblValidator"),
                 texts({"ProjectName", "Connection", "TableName", "ValidatorName", "ValidatorErrorText"})
                     << yesNo("SystemGenerated"),
                 keyOf({"ProjectName", "Connection", "TableName", "ValidatorName"})};
    out << Table{QStringLiteral("tblValidatorColumn"),
                 texts({"ProjectName", "Connection", "TableName", "ValidatorName"})
                     << number("Sequence")
                     << texts({"AndOr", "Column", "LinkOperator", "RelatedColumn", "ValidationValue"}),
                 keyOf({"ProjectName", "Connection", "TableName", "ValidatorName", "Sequence"})};
    out << Table{QStringLiteral("tblDropdown"),
                 texts({"ProjectName", "Connection", "TableName", "ColumnName", "LookupDataSource", "RelatedConnection",
                        "RelatedTable", "RelatedColumn", "DisplayColumn", "RelatedParameterColumn",
                        "RelatedParameterValue"}),
                 keyOf({"ProjectName", "Connection", "TableName", "ColumnName"})};
    out << Table{QStringLiteral("tblDropdownList"),
                 texts({"ProjectName", "Connection", "TableName", "ColumnName"})
                     << number("Sequence") << text("ItemKeyValue") << text("ItemDisplayValue"),
                 keyOf({"ProjectName", "Connection", "TableName", "ColumnName", "Sequence"})};

    // Schema errors and reserved words.
    out << Table{QStringLiteral("tblSchemaError"),
                 texts({"ProjectName", "Connection", "TableName", "ErrorType", "ErrorDescription"}) << yesNo("Preserve"),
                 {}};
    // The column compares without case, so the unique key takes "Select" and "SELECT" for the same
    // word and refuses the second.
    out << Table{QStringLiteral("tblSQLReservedWord"), {text("Word")}, keyOf({"Word"})};
    return out;
}

// Quotes are needed because some names are SQL keywords, such as Check, Unique and Column. A quote
// inside the name is not doubled: this is for names from the lists in this file, not for names a
// user gives.
QString quoted(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Serves both CREATE TABLE and ALTER TABLE ADD COLUMN, so each definition has to be one that
// SQLite also accepts for a table that already has rows: no NOT NULL without a default, and no
// UNIQUE or PRIMARY KEY.
QString columnDefinition(const Table &table, const Column &column)
{
    QString out = quoted(column.name) + QLatin1Char(' ');
    switch (column.kind) {
    case Kind::Text:
        // SQLite does not enforce the length of 255. The collation belongs to the column, so
        // comparisons and the unique indexes on it ignore the case of ASCII letters: "Orders" and
        // "ORDERS" are one key.
        out += QStringLiteral("VARCHAR(255) COLLATE NOCASE");
        break;
    case Kind::LongText:
        out += QStringLiteral("MEMO COLLATE NOCASE");
        break;
    case Kind::Number:
        // A number may be Null unless it has one of the two defaults below. The second default
        // goes by the column's name alone and would apply in any table that has a column of that
        // name.
        out += QStringLiteral("INTEGER");
        // A property definition added by name alone is the plain property, element 0.
        if (column.name == QLatin1String("ArrayIndex") && table.name == QLatin1String("tblProperty"))
            out += QStringLiteral(" DEFAULT 0");
        else if (column.name == QLatin1String("SelectedDeploymentDir"))
            out += QStringLiteral(" DEFAULT 1");
        break;
    case Kind::YesNo:
        // The default does two things: a row inserted without the value reads as No, and SQLite
        // accepts the column in ALTER TABLE, where NOT NULL without a default is refused.
        out += QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
        break;
    case Kind::DateTime:
        // Has no default, so a date stays Null until one is written, as for a project not yet
        // extracted or generated.
        out += QStringLiteral("DATETIME");
        break;
    }
    return out;
}

// Always throws, so code after a call is not reached. It is for failures that carry no ComError of
// their own.
void raiseCreateError(const QString &description)
{
    throw ComError(vbErr::Unspecified, QStringLiteral("RepositorySchema.createRepository"), description);
}

} // namespace

const QList<RepositorySchema::Table> &RepositorySchema::tables()
{
    // Built at the first call and kept unchanged until the program ends, so references to the list
    // and the pointers that table() gives stay valid.
    static const QList<Table> all = buildTables();
    return all;
}

const RepositorySchema::Table *RepositorySchema::table(const QString &name)
{
    // Compares without case, as SQLite does for table names. An unknown name gives nullptr, which
    // the caller has to test for.
    for (const Table &t : tables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

namespace {

// A lookup index: its name, its table and its columns as written in the statement.
struct LookupIndex
{
    // The name and the table are held plain, because definedObjects compares them with the file's
    // schema; quotes are added when the statement is written.
    QString name;
    QString table;
    // Already quoted and separated by commas, so it goes into the statement as it is.
    QString columns;
};

// Used both to write the CREATE INDEX statements and to tell which indexes a repository may hold,
// so an index added here is created and accepted alike.
QList<LookupIndex> lookupIndexes()
{
    QList<LookupIndex> out;
    // Staging rows are read by connection and object.
    for (const Table &t : RepositorySchema::tables()) {
        // The main tables need no such index: their unique keys begin with the same project,
        // connection and object columns, which SQLite can use for the same search. Staging tables
        // have no key to serve them.
        if (!t.name.startsWith(QLatin1String("tblWork")))
            continue;
        // tblWorkHierarchy has no Connection or TableName column; its rows are found by the
        // parent's columns instead.
        const QString object = t.name == QLatin1String("tblWorkHierarchy")
            ? QStringLiteral("\"ProjectName\", \"ParentConnection\", \"ParentObject\"")
            : QStringLiteral("\"ProjectName\", \"Connection\", \"TableName\"");
        out << LookupIndex{t.name + QStringLiteral("_Object"), t.name, object};
    }
    // tblSchemaError has no key, as one object may have the same error twice, so this plain index
    // is the one it gets.
    out << LookupIndex{QStringLiteral("tblSchemaError_Object"), QStringLiteral("tblSchemaError"),
                       QStringLiteral("\"ProjectName\", \"Connection\", \"TableName\"")};
    // Template attribute values are read per object and per column while the project document
    // is built; their keys start with the template, so without these every read scans the table.
    out << LookupIndex{QStringLiteral("tblTemplateTableAttributeValue_Object"),
                       QStringLiteral("tblTemplateTableAttributeValue"),
                       QStringLiteral("\"ProjectName\", \"Connection\", \"TableName\"")};
    // One index serves both reads: a search by object uses its first three columns, a search for
    // one column of the object all four.
    out << LookupIndex{QStringLiteral("tblTemplateColumnAttributeValue_Object"),
                       QStringLiteral("tblTemplateColumnAttributeValue"),
                       QStringLiteral("\"ProjectName\", \"Connection\", \"TableName\", \"ColumnName\"")};
    return out;
}

} // namespace

// The text given goes directly before the index name and must bring its own blank: "IF NOT EXISTS
// " gives CREATE INDEX IF NOT EXISTS "tblWorkTable_Object" ON "tblWorkTable" (...), and an empty
// text the plain form.
QStringList RepositorySchema::lookupIndexStatements(const QString &ifNotExists)
{
    QStringList out;
    for (const LookupIndex &index : lookupIndexes())
        out << QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)")
                   .arg(ifNotExists, quoted(index.name), quoted(index.table), index.columns);
    return out;
}

// May be run on a repository any number of times, since an index that exists is passed over.
// SQLite goes by the name alone: an index whose columns change here keeps its old columns in
// existing files unless it also gets a new name. An index on a newly defined column needs
// addMissingColumns to run first.
void RepositorySchema::addMissingIndexes(const QString &connectionString)
{
    ado::Connection connection = RepositorySession::openOwn(connectionString);
    for (const QString &statement : lookupIndexStatements(QStringLiteral("IF NOT EXISTS ")))
        connection.execute(statement);
    connection.close();
}

void RepositorySchema::addMissingColumns(const QString &connectionString)
{
    ado::Connection connection = RepositorySession::openOwn(connectionString);
    // The statements are gathered first and run after every table has been read, so the schema
    // does not change under an open recordset, and a file that lacks nothing is not written to.
    QStringList statements;
    for (const Table &t : tables()) {
        ado::Recordset present;
        present.open(QStringLiteral("PRAGMA table_info(%1)").arg(quoted(t.name)), connection, ado::adOpenStatic,
                     ado::adLockReadOnly);
        // Held in lower case because SQLite takes column names without regard to case: adding
        // "Orderable" beside "orderable" would fail as a duplicate.
        QSet<QString> names;
        for (; !present.eof(); present.moveNext())
            names.insert(present.field(QStringLiteral("name")).toString().toLower());
        present.close();
        for (const Column &c : t.columns) {
            if (!names.contains(c.name.toLower()))
                statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(t.name), columnDefinition(t, c));
        }
    }
    if (!statements.isEmpty()) {
        // SQLite's schema changes take part in transactions, so either all missing columns are
        // added or none.
        connection.beginTrans();
        try {
            for (const QString &statement : statements)
                connection.execute(statement);
            connection.commitTrans();
        } catch (...) {
            // Undoes the columns already added, then passes the error on to the caller unchanged.
            connection.rollbackTrans();
            throw;
        }
    }
    connection.close();
}

// The statements stand in the order they must run: each table before its unique index, and the
// tables before the lookup indexes and the view that reads tblIndex. For tblConnection the key
// gives CREATE UNIQUE INDEX "tblConnection_Key" ON "tblConnection" ("ProjectName", "Connection").
QStringList RepositorySchema::creationStatements()
{
    QStringList out;
    for (const Table &t : tables()) {
        QStringList columns;
        for (const Column &c : t.columns)
            columns << columnDefinition(t, c);
        out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), columns.join(QStringLiteral(", ")));
        // Staging tables and tblSchemaError have no key; without this test their statement would
        // have an empty column list, which SQLite refuses.
        if (!t.key.isEmpty()) {
            QStringList key;
            for (const QString &k : t.key)
                key << quoted(k);
            // SQLite counts Nulls as different from each other in a unique index, so the key holds
            // among rows whose key columns are all filled. The suffix "_Key" is repeated in
            // definedObjects and has to change there too.
            out << QStringLiteral("CREATE UNIQUE INDEX %1 ON %2 (%3)")
                       .arg(quoted(t.name + QStringLiteral("_Key")), quoted(t.name), key.join(QStringLiteral(", ")));
        }
    }
    // A new database holds no index yet, so the plain form is used and a name defined twice raises
    // an error instead of passing unseen.
    out << lookupIndexStatements(QString());
    // One row per primary-key index; a table without one has no row here.
    out << QStringLiteral("CREATE VIEW %1 AS SELECT DISTINCT tblIndex.ProjectName AS ProjectName, "
                          "tblIndex.[Connection] AS [Connection], tblIndex.TableName AS TableName, "
                          "tblIndex.PrimaryKey AS PrimaryKey FROM tblIndex WHERE tblIndex.PrimaryKey = True")
               .arg(primaryKeysViewName());
    return out;
}

// Creating and checking a repository both take their string from here, so they open the file in
// the same way.
QString RepositorySchema::connectionString(const QString &path)
{
    // Written by the parser's own writer, so that a path holding ";" or braces stays one value.
    ado::ConnectionString text;
    text.set(QStringLiteral("Provider"), QStringLiteral("SQLite"));
    text.set(QStringLiteral("Data Source"), path);
    return text.toString();
}

// Makes the file, then its schema and first rows in one transaction. The result is a complete
// repository or an error raised to the caller; on a ComError or a standard exception the new file
// is removed, so the same path can be tried again.
void RepositorySchema::createRepository(const QString &path)
{
    // This test stands outside the try block on purpose: the handlers below delete the file at
    // this path, and an error raised inside would make them delete the file that was already
    // there.
    if (QFileInfo::exists(path))
        raiseCreateError(QStringLiteral("A file named \"%1\" exists already; a repository is never overwritten").arg(path));
    try {
        ado::createSqliteDatabase(path);
        ado::Connection connection = RepositorySession::openOwn(connectionString(path));
        try {
            // One transaction for all statements spares SQLite a separate commit to disk for each
            // of them.
            connection.beginTrans();
            // The schema comes before the seed, whose rows need the tables.
            for (const QString &statement : creationStatements())
                connection.execute(statement);
            for (const QString &statement : RepositorySeed::statements())
                connection.execute(statement);
            connection.commitTrans();
        } catch (...) {
            // Closed before the outer handlers remove the file, because Windows does not delete a
            // file that SQLite still holds open. A rollback would gain nothing, as the whole file
            // goes.
            connection.close();
            throw;
        }
        connection.close();
    } catch (ComError &error) {
        // The error keeps its own number and description; the source gains this method's name, and
        // the same exception goes on to the caller.
        QFile::remove(path);
        error.appendSource(QStringLiteral("RepositorySchema.createRepository"));
        throw;
    } catch (const std::exception &error) {
        // Other standard exceptions are turned into a ComError, so the caller meets the same kind
        // of error as for a failed statement.
        QFile::remove(path);
        raiseCreateError(QString::fromUtf8(error.what()));
    }
}

bool RepositorySchema::isRepository(const QString &path)
{
    // Runs the whole check, integrity included, at the default depth and drops the reason. A
    // caller that wants to show why should call whyNotRepository once instead of both.
    return whyNotRepository(path).isEmpty();
}

namespace {

// What SQLite's integrity check finds wrong with the open database: empty text when nothing.
// A page too broken for the check to read raises SQLite's own error ("database disk image is
// malformed").
QString integrityProblems(ado::Connection &connection, RepositorySchema::IntegrityCheck depth)
{
    ado::Recordset check;
    // The 20 limits how many problems are reported. The quick check leaves out comparing the
    // indexes' content with their tables, which makes it much faster on a large file but blind to
    // an index that disagrees with its table.
    check.open(depth == RepositorySchema::IntegrityCheck::Full ? QStringLiteral("PRAGMA integrity_check(20)")
                                                               : QStringLiteral("PRAGMA quick_check(20)"),
               connection, ado::adOpenStatic, ado::adLockReadOnly);
    QStringList problems;
    for (; !check.eof(); check.moveNext())
        problems << check.field(0).toString();
    check.close();
    // A sound database answers a single row, "ok". Otherwise each row is one problem, and two rows
    // "a" and "b" come back as "a; b".
    return problems == QStringList{QStringLiteral("ok")} ? QString() : problems.join(QStringLiteral("; "));
}

} // namespace

namespace {

// An object of a SQLite file's schema as sqlite_schema lists it.
struct SchemaObject
{
    QString type; // table, index, view or trigger
    QString name;
    QString table; // the table an index or trigger belongs to; a table's or view's own name
    // The CREATE statement as SQLite stores it. Only its opening words are used, to tell a virtual
    // table, which is listed with the type "table" like any other.
    QString sql;
};

QList<SchemaObject> schemaObjects(ado::Connection &connection)
{
    ado::Recordset rows;
    // The fields are read by position below, so this column order has to match the order of
    // SchemaObject's members.
    rows.open(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema"), connection, ado::adOpenStatic,
              ado::adLockReadOnly);
    QList<SchemaObject> out;
    for (; !rows.eof(); rows.moveNext())
        out << SchemaObject{rows.field(0).toString(), rows.field(1).toString(), rows.field(2).toString(),
                            rows.field(3).toString()};
    rows.close();
    return out;
}

// The objects the repository defines, by lower-case name: what each is and the table it belongs to.
QHash<QString, SchemaObject> definedObjects()
{
    // Built from the same lists as creationStatements, so a new table or lookup index is accepted
    // without a change here. An object of another sort, such as a second view, has to be added by
    // hand; otherwise a repository just created would be refused as holding something foreign.
    QHash<QString, SchemaObject> out;
    auto add = [&](const QString &type, const QString &name, const QString &table) {
        // The statement text is left empty because definitions are matched by name, type and
        // table, not by their SQL.
        out.insert(name.toLower(), SchemaObject{type, name, table, QString()});
    };
    for (const Table &t : RepositorySchema::tables()) {
        add(QStringLiteral("table"), t.name, t.name);
        // The same test and the same suffix as in creationStatements: a table without a key has no
        // such index.
        if (!t.key.isEmpty())
            add(QStringLiteral("index"), t.name + QStringLiteral("_Key"), t.name);
    }
    for (const LookupIndex &index : lookupIndexes())
        add(QStringLiteral("index"), index.name, index.table);
    // SQLite lists a view's own name as its table, so the name is given twice.
    add(QStringLiteral("view"), RepositorySchema::primaryKeysViewName(), RepositorySchema::primaryKeysViewName());
    return out;
}

// Objects SQLite makes itself: the indexes behind UNIQUE constraints, the statistics ANALYZE
// keeps and the counters of AUTOINCREMENT keys. None of them runs anything.
bool madeBySqlite(const SchemaObject &object)
{
    // SQLite reserves names beginning with "sqlite_" for itself. The type is tested along with the
    // name, so a view or trigger does not pass here under one of these names.
    const QString name = object.name.toLower();
    if (object.type == QLatin1String("index"))
        return name.startsWith(QLatin1String("sqlite_autoindex_"));
    return object.type == QLatin1String("table")
           && (name == QLatin1String("sqlite_sequence") || name == QLatin1String("sqlite_stat1")
               || name == QLatin1String("sqlite_stat4"));
}

QString describe(const SchemaObject &object)
{
    // Gives, for example, the trigger "audit" on tblTable. Tables and views get no "on" part,
    // since the table listed for them is their own name.
    QString out = QStringLiteral("the ") + object.type + QStringLiteral(" \"") + object.name + QLatin1Char('"');
    if ((object.type == QLatin1String("index") || object.type == QLatin1String("trigger"))
        && !object.table.isEmpty())
        out += QStringLiteral(" on ") + object.table;
    return out;
}

// Why the schema is not the repository's: a table or the view missing or standing in for the
// other, or an object the repository does not define. A trigger would run with the program's
// next write and a view or virtual table in a table's place would take its rows elsewhere, so
// such a file is refused before anything is run on it.
QString schemaProblems(const QList<SchemaObject> &objects)
{
    // The pointers lead into the caller's list, which stays unchanged while they are used. Keys
    // are in lower case because SQLite compares object names without case.
    QHash<QString, const SchemaObject *> present;
    for (const SchemaObject &object : objects)
        present.insert(object.name.toLower(), &object);
    auto standIn = [](const SchemaObject &found, const QString &kind) {
        return QStringLiteral("In the database %1 is a %2, not a %3.").arg(found.name, found.type, kind);
    };
    for (const Table &t : RepositorySchema::tables()) {
        // A name that is not there gives nullptr, the default value of a pointer in the hash.
        const SchemaObject *found = present.value(t.name.toLower());
        if (!found)
            return QStringLiteral("The database has no table ") + t.name + QLatin1Char('.');
        if (found->type != QLatin1String("table"))
            return standIn(*found, QStringLiteral("table"));
        // The type alone does not show this, so the stored statement is read.
        if (found->sql.trimmed().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            return QStringLiteral("In the database %1 is a virtual table, not a table.").arg(found->name);
    }
    const QString view = RepositorySchema::primaryKeysViewName();
    const SchemaObject *found = present.value(view.toLower());
    if (!found)
        return QStringLiteral("The database has no view ") + view + QLatin1Char('.');
    if (found->type != QLatin1String("view"))
        return standIn(*found, QStringLiteral("view"));

    // The first pass asked whether everything required is there; this one asks whether there is
    // anything more. A missing index or column is not reported by either, since addMissingIndexes
    // and addMissingColumns can supply it.
    const QHash<QString, SchemaObject> defined = definedObjects();
    for (const SchemaObject &object : objects) {
        if (madeBySqlite(object))
            continue;
        // Name, type and table must all agree: an index named tblTable_Key that belongs to
        // tblColumn is refused like an unknown one.
        const auto it = defined.constFind(object.name.toLower());
        if (it == defined.constEnd() || it->type != object.type
            || it->table.compare(object.table, Qt::CaseInsensitive) != 0)
            return QStringLiteral("The database holds %1, which is no part of the repository.").arg(describe(object));
    }
    return QString();
}

} // namespace

// An empty text means that the file is a repository; any other text is the reason it is not,
// worded for display. Database errors come back as such a reason too and are not raised. The order
// is fixed: the file, its integrity, then its schema, as the list of objects can be relied on once
// the pages holding it have been checked.
QString RepositorySchema::whyNotRepository(const QString &path, IntegrityCheck check)
{
    // Tested before opening, because SQLite by default makes a new, empty database where no file
    // exists. A folder is refused here as well.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("The file does not exist or is not a regular file.");
    try {
        ado::Connection connection = RepositorySession::openOwn(connectionString(path));
        // A damaged file is refused before anything is written to it: a write into a broken
        // table or index spreads the damage and loses rows for good.
        const QString damage = integrityProblems(connection, check);
        if (!damage.isEmpty())
            return DamagedRepositoryReason + damage;
        // The objects are copied into a list, so the connection can be closed before they are
        // judged.
        const QList<SchemaObject> objects = schemaObjects(connection);
        connection.close();
        return schemaProblems(objects);
    } catch (const ComError &e) {
        // An empty description must not be returned as it is: callers, isRepository among them,
        // would read it as "this is a repository".
        return e.description().isEmpty() ? QStringLiteral("The database could not be read.") : e.description();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}
