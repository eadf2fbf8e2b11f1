// The repository data-access class: every window and the catalogue loader read and write
// project data through its one instance (gUIDataLayer). Members build SQL by concatenation with
// every literal quote-doubled, run it on the shared repository connection and return record
// sets (read by column name), flags, counts or texts. A change made of several statements runs
// in one transaction. Failures are raised with " UIDataLayer.Member" added to their source.
//
// Members that address one object take its connection as well as its name, so that objects of
// one name in two connections of a project never mix.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "generator/core/SavedQuerySession.h"
#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include "platform/forms/GridRows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>


class UIDataLayer
{
public:
    using Recordset = ado::Recordset;

    // --- Frame ---
    void setProjectName(const QString &name) { m_projectName = name; }
    QString ProjectName() const { return m_projectName; }
    void setConnectionString(const QString &connectionString) { m_connectionString = connectionString; }
    QString ConnectionString() const { return m_connectionString; }

    // --- Projects, connections and objects ---
    Recordset GetProjects();
    Recordset GetProjectDetails();
    bool CheckProjectExists(const QString &ProjectName);
    void SetNewProject(const QString &ProjectName);
    // Makes the stored project of that name current (the name as stored) and remembers it.
    void SetCurrentProject(const QString &ProjectName);
    QString GetCurrentProject();
    // A blank description is stored as Null; a date is stored only when its year is after 1900.
    void SetProjectDetails(const std::optional<QString> &ProjectDescription = std::nullopt,
                           const QDateTime &LastExtractedDateTime = QDateTime(),
                           const QDateTime &LastGeneratedDateTime = QDateTime());
    void SetProjectDeployment(const QString &Folder, int Index);
    void SetProjectDeployment_Selected(int Index);

    Recordset GetConnectionTypes();
    Recordset GetConnectionsForProject();
    Recordset GetConnections();
    Recordset GetConnectionDetails(const QString &Connection);
    bool CheckConnectionExists(const QString &Connection);
    void SetConnection(const QString &Connection, const QString &ConnectionString, const QString &ConnectionType);
    bool IsOracleConnection(const QString &Connection);
    Recordset GetMappedAttributes();

    Recordset GetAllTables();
    bool CheckTableExists(const QString &Connection, const QString &TableName);
    // Fields ProjectName, TableName and Selected (the name when selected, else Null); a
    // non-empty NameFilter keeps the objects whose name contains it.
    Recordset GetTablesForProject(const QString &Connection, const QString &TableType, const QString &NameFilter);
    Recordset GetSelectedTables(const QString &Connection);
    void SetSelectedTable(const QString &Connection, const QString &TableName, bool Selected);
    // The same for many objects of one connection at once (a group of the tables tree), in one
    // transaction: all of them change or none.
    void SetSelectedTables(const QString &Connection, const QStringList &TableNames, bool Selected);
    void SetDeselectAllTables(const QString &Connection);
    void SetSelectAllTables(const QString &Connection);
    qint64 GetSelectedTableCount();
    Recordset GetColumnsForProject(const QString &Connection, const QString &TableName);
    // Every column of the object, with its type's "SQLServerFieldDefinition" mapping in Mapping
    // (Null when the type has none).
    Recordset GetColumns(const QString &Connection, const QString &TableName);
    bool AllowVirtualPrimayKey(const QString &Connection, const QString &TableName);

    // An empty Connection deletes the whole current project; a name deletes that connection.
    void DeleteCurrentProject(const QString &Connection);
    void ClearOldConnection(const QString &Connection);
    // Deletes one object (and its selection) of one connection of the current project.
    void DeleteTable(const QString &TableName, const QString &Connection);

    // --- Templates, template packs and their selection ---
    Recordset GetTemplates();
    Recordset GetTemplatesWithAttributes();
    Recordset GetSelectedTemplates();
    Recordset GetSelectedTemplatesWithGlobalAttributes();
    Variant GetTemplate_LastModified(const QString &TemplateFileName);
    QString GetTemplateDescription(const QString &TemplateFileName);
    qint64 CountTemplates();
    void SetTemplate(const QString &TemplateFileName, const QString &TemplateGroup, const QString &TemplateName,
                     const QString &Description, const QString &OutputFileName, const QString &TemplateType,
                     const QString &Dependencies, const QString &AttributeReference, const QString &DeploymentSubDir,
                     const QDateTime &LastModified);
    void SetSelectedTemplate(const QString &TemplateFileName, bool Selected);
    void SetSelectAllTemplates();
    void SetDeselectAllTemplates();
    qint64 GetSelectedTemplateCount();
    qint64 GetSelectedTableTemplateCount();
    // True when two selected templates write the same output file (name and subfolder); it then
    // shows, through the message seam, which two.
    bool SameOutputFileError();
    void ClearTemplates();
    void ClearTemplate(const QString &TemplateFileName);
    // Deletes every template whose file name is not in NameList ("a.kvt|b.kvt"); an empty list
    // deletes nothing.
    void ClearTemplatesFromNameList(const QString &NameList);

    // Raises an error for a pack template that exists already.
    void SetTPak(const QString &COMName, const QString &TemplateFileName, const QString &TemplateGroup,
                 const QString &TemplateName, const QString &Description, const QString &OutputFileName,
                 const QString &TemplateType, const QString &Dependencies, const QString &AttributeReference,
                 const QString &DeploymentSubDir);
    Recordset GetTPAKDetails();
    Recordset GetSelectedTPAKS();
    Recordset GetTPAKDetailsWithAttributes();
    QString GetTPAKDescription(const QString &TemplateFileName, const QString &COMName);
    void SetSelectedTemplateTPAK(const QString &TemplateFileName, const QString &COMName, bool Selected);
    void ClearTPakTable();
    void ClearSelectedTPAKTemplates();

    void SetSelectedTemplateWizard(const QString &TemplateFileName, const QString &Connection, const QString &TableName);
    void SetSelectedTPAKWizard(const QString &TemplateFileName, const QString &COMName, const QString &Connection,
                               const QString &TableName);
    bool CheckSelectedTemplateWizard(const QString &TemplateFileName, const QString &Connection,
                                     const QString &TableName);
    bool CheckSelectedTPAKWizard(const QString &TemplateFileName, const QString &COMName, const QString &Connection,
                                 const QString &TableName);

    // --- Template and template-pack attributes ---
    // Check and Required are flags ("True"/"False" texts or Booleans); an empty List is Null.
    void SetTemplateColumnAttribute(const QString &TemplateFileName, const QString &AttributeName,
                                    const QString &Description, const Variant &Check, const QString &List,
                                    const Variant &Required);
    // With Global given (whatever its value) the definition is a global attribute.
    void SetTemplateTableAttribute(const QString &TemplateFileName, const QString &AttributeName,
                                   const QString &Description, const Variant &Check, const QString &List,
                                   const Variant &Required, const std::optional<Variant> &Global = std::nullopt);
    // Drops the attribute's values in every project when the stored definition's check flag or
    // list differs from the given one. Level "COLUMN", "TABLE" or anything else for global.
    void CheckTemplateAttributeChanged(const QString &TemplateFileName, const QString &AttributeName,
                                       const QString &Description, const Variant &Check, const QString &List,
                                       const Variant &Required, const QString &Level);
    Recordset GetTemplateGlobalAttributes(const QString &TemplateFileName);
    Recordset GetTemplateTableAttributes(const QString &Connection, const QString &TableName,
                                         const QString &TemplateFileName);
    Recordset GetTemplateColumnAttributes(const QString &TemplateFileName);
    Recordset GetTemplateColumnAttributeDetails(const QString &TemplateFileName, const QString &AttributeName);
    Recordset GetTemplateColumnAttributeWithColumns(const QString &Connection, const QString &TableName,
                                                    const QString &TemplateFileName, const QString &AttributeName);
    qint64 CountTableAttributes(const QString &TemplateFileName, const std::optional<QString> &COMName = std::nullopt);
    qint64 CountColumnAttributes(const QString &TemplateFileName, const std::optional<QString> &COMName = std::nullopt);
    // A value blank after trimming is stored as Null.
    void SetTemplateGlobalAttributeValue(const QString &TemplateFileName, const QString &AttributeName,
                                         const QString &Value);
    void SetTemplateTableAttributeValue(const QString &TemplateFileName, const QString &Connection,
                                        const QString &TableName, const QString &AttributeName, const QString &Value);
    void SetTemplateColumnAttributeValue(const QString &TemplateFileName, const QString &Connection,
                                         const QString &TableName, const QString &ColumnName,
                                         const QString &AttributeName, const QString &Value);

    Recordset GetTPAKColumnAttributes(const QString &TemplateFileName, const QString &COMName);
    Recordset GetTPAKColumnAttributeDetails(const QString &TemplateFileName, const QString &COMName,
                                            const QString &AttributeName);
    Recordset GetTPAKColumnAttributeWithColumns(const QString &Connection, const QString &TableName,
                                                const QString &TemplateFileName, const QString &COMName,
                                                const QString &AttributeName);
    Recordset GetTPAKColumnAttributeValues(const QString &Connection, const QString &TableName,
                                           const QString &AttributeName, const QString &TemplateFileName,
                                           const QString &COMName);
    void SetTPAKColumnAttribute(const QString &TemplateFileName, const QString &COMName, const QString &AttributeName,
                                const QString &Description, const Variant &Check, const QString &List,
                                const Variant &Required);
    void SetTPAKTableAttribute(const QString &TemplateFileName, const QString &COMName, const QString &AttributeName,
                               const QString &Description, const Variant &Check, const QString &List,
                               const Variant &Required);
    Recordset GetTPAKTableAttributes(const QString &Connection, const QString &TableName,
                                     const QString &TemplateFileName, const QString &COMName);
    void SetTPAKTableAttributeValue(const QString &TemplateFileName, const QString &COMName, const QString &Connection,
                                    const QString &TableName, const QString &AttributeName, const QString &Value);
    void SetTPAKColumnAttributeValue(const QString &TemplateFileName, const QString &COMName,
                                     const QString &Connection, const QString &TableName, const QString &ColumnName,
                                     const QString &AttributeName, const QString &Value);
    void CheckTPAKAttributeChanged(const QString &TemplateFileName, const QString &COMName,
                                   const QString &AttributeName, const QString &Description, const Variant &Check,
                                   const QString &List, const Variant &Required, const QString &Level);

    // --- Schema errors, counts and clean-up ---
    void ClearErrorCounts(bool All);
    void LoadErrors();
    void LoadError_Save(const QString &Connection, const QString &TableName);
    void LoadErrors_SelectedOnly();
    // "2 Error(s)" and CR LF per error type; empty when there are none.
    QString CheckErrorCounts();
    Recordset GetSchemaErrors();
    qint64 GetErrorCount();
    qint64 GetErrorCount_SelectedOnly();
    // Removes rows whose template, object or definition is gone.
    void SyncInternalDatabase();

    // --- Property, attribute and code-mapping definitions ---
    // Kind "PROPERTY", "COLUMN", "TABLE" or "CODEMAP"; any other kind raises error 1.
    Recordset GetAttribute(const QString &AttributeName, const QString &AttributeType);
    bool CheckAttributeExists(const QString &AttributeName, const QString &AttributeType);
    // Deletes the definition with its values in every project.
    void ClearAttribute(const QString &AttributeName, const QString &AttributeType);
    // Without OldAttributeName a new definition; with it the saved one, renamed (values too, in
    // every project) when the names differ. A blank description or list is stored as Null.
    void SetAttribute_Property(const QString &AttributeName, const QString &Description, bool Check,
                               const QString &List, bool Required,
                               const std::optional<QString> &OldAttributeName = std::nullopt);
    void SetAttribute_Table(const QString &AttributeName, const QString &Description, bool Check, const QString &List,
                            bool Required, const std::optional<QString> &OldAttributeName = std::nullopt);
    void SetAttribute_Column(const QString &AttributeName, const QString &Description, bool Check, const QString &List,
                             bool Required, const std::optional<QString> &OldAttributeName = std::nullopt);
    void SetAttribute_CodeMap(const QString &AttributeName, const QString &Description, bool Check,
                              const QString &List, const std::optional<QString> &OldAttributeName = std::nullopt);
    // Kind "COLUMN" (Level "COLUMN" or the table level), "TEMPLATE", "TPAK", "PROPERTY" or
    // "GLOBALTEMPLATE"; the empty text for any other kind or no definition.
    QString GetAttributeDescription(const QString &AttributeName, const QString &AttributeType, const QString &Level,
                                    const QString &TemplateFileName = QString(), const QString &COMName = QString());
    QString GetPropertyDescription(const QString &Name);
    Recordset GetAttribute_Property(const QString &Name);
    bool GetAttribute_Property_SystemGenerated(const QString &Name);
    bool CheckPropertyExists(const QString &Name);
    Recordset GetColumnAttributes();
    Recordset GetAttributes_Column();
    Recordset GetAttributes_Table();
    Recordset GetColumnAttributeDetails(const QString &AttributeName);
    Recordset GetFieldTypes();
    QString GetMappingDescription(const QString &AttributeName);
    bool GetAttribute_CodeMap_Check(const QString &AttributeName);
    bool GetAttribute_CodeMap_SystemGenerated(const QString &AttributeName);
    QString GetAttribute_CodeMap_List(const QString &AttributeName);
    bool CheckCodeMappingExists(const QString &AttributeName);
    void SetCodeMapping(const QString &AttributeName, const QString &Description,
                        const std::optional<QString> &OldAttributeName = std::nullopt);

    // --- Default values and descriptions ---
    void SetDefaultAttributesForTable(const QString &Connection, const QString &TableName);
    void SetDefaultAttributesForTemplate(const QString &TemplateFileName,
                                         const std::optional<QString> &COMName = std::nullopt);
    // Adds the missing values of the template's required table attributes and of its required
    // or flag column attributes for one object, then does the same for the templates its
    // AttributeReference leads to (each once). Existing values are never changed.
    void SetDefaultAttributes(const QString &TemplateFileName, const QString &Connection, const QString &TableName,
                              const std::optional<QString> &COMName = std::nullopt);
    // The same for every object a query lists (columns [Connection] and TableName, each object
    // once), with a fixed number of statements however many objects there are.
    void SetDefaultAttributesForObjects(const QString &TemplateFileName, const RepositoryStatement &Objects,
                                        const std::optional<QString> &COMName = std::nullopt);
    void SetDefaultAttributesForObjects(const QString &TemplateFileName, const QString &ObjectsSql,
                                        const std::optional<QString> &COMName = std::nullopt)
    {
        SetDefaultAttributesForObjects(TemplateFileName, RepositoryStatement{ObjectsSql, {}}, COMName);
    }
    void SetDefaultGlobalTemplateAttributes(const QString &TemplateFileName,
                                            const std::optional<QString> &COMName = std::nullopt);
    // Values of the required properties of a new project: Author and Company from the INI file
    // "Kavotool.ini" beside the program (section REG), any other the project's name.
    void SetDefaultProperties();
    // A "Description" value for every object and column of the project that has no value yet.
    void SetDefaultDescription();
    void SetDefaultDescription_Query(const QString &Connection, const QString &QueryName);
    void SetAttributeErrors(const QString &TemplateFileName, const std::optional<QString> &COMName = std::nullopt);
    // Where SetDefaultProperties looks for "Kavotool.ini"; the program's folder unless set.
    void setProgramFolder(const QString &folder) { m_programFolder = folder; }

    // --- Relationships, validators and lookups ---
    Recordset GetRelationships(const QString &ParentConnection, const QString &ParentObject);
    Recordset GetRelationship(const QString &ParentConnection, const QString &ParentObject,
                              const QString &RelationshipName);
    Recordset GetRelationshipColumns(const QString &ParentConnection, const QString &ParentObject,
                                     const QString &RelationshipName);
    Recordset GetValidators(const QString &Connection, const QString &TableName);
    Recordset GetValidator(const QString &Connection, const QString &TableName, const QString &ValidatorName);
    Recordset GetValidatorColumns(const QString &Connection, const QString &TableName, const QString &ValidatorName);
    Recordset GetDropdowns(const QString &Connection, const QString &TableName);
    Recordset GetDropdownForColumn(const QString &Connection, const QString &TableName, const QString &ColumnName);
    Recordset GetDropdownLists(const QString &Connection, const QString &TableName, const QString &ColumnName);
    // Stores the relationship and replaces its rows: link rows (parent column, operator, child
    // column) and output rows (parent column, child column); rows with an empty first cell are
    // skipped, the others numbered 1, 2 … per kind.
    void SetRelationship(const QString &ParentConnection, const QString &ParentObject, const QString &RelationshipName,
                         const QString &ChildConnection, const QString &ChildObject, const QString &RelationshipType,
                         const QString &Cardinality, bool SystemGenerated, const GridRows &LinkRows,
                         const GridRows &OutputRows);
    // Condition rows: and/or, column, operator, related column or value; ColumnList is the
    // object's column names joined by tabs.
    void SetValidator(const QString &Connection, const QString &TableName, const QString &ValidatorName,
                      const QString &ValidatorErrorText, bool SystemGenerated, const GridRows &ConditionRows,
                      const QString &ColumnList);
    // List rows: key, display value.
    void SetDropDown(const QString &Connection, const QString &TableName, const QString &ColumnName,
                     const QString &RelatedConnection, const QString &RelatedTable, const QString &RelatedColumn,
                     const QString &DisplayColumn, const QString &LookupDataSource,
                     const QString &RelatedParameterColumn, const QString &RelatedParameterValue,
                     const GridRows &ListRows);
    // With the flag the header row goes too; without it only the detail rows.
    void DeleteRelationship(const QString &ParentConnection, const QString &ParentObject,
                            const QString &RelationshipName, bool DeleteParent);
    void DeleteValidator(const QString &Connection, const QString &TableName, const QString &ValidatorName,
                         bool DeleteHeader);
    void ClearDropDown(const QString &Connection, const QString &TableName, const QString &ColumnName,
                       bool DeleteHeader);

    // --- Stored-procedure parameters ---
    Recordset GetProcedureParameters(const QString &Connection, const QString &ProcedureName);
    // The staged input parameters with the values remembered for them (UserValue).
    Recordset GetParametersOfProcedure(const QString &Connection, const QString &ProcedureName);
    void SetParameterUserValue(const QString &Connection, const QString &ProcedureName, const QString &ParameterName,
                               const QString &UserValue);
    void SetExistingProcedureReturnColumns(const QString &Connection, const QString &ProcedureName);
    // True when a staged input parameter has no remembered value.
    bool CheckMissingParameterValues(const QString &Connection, const QString &ProcedureName);

    // --- Property, attribute and code-mapping values ---
    Recordset GetPropertiesForProject();
    QString GetPropertyValue(const QString &Name, qint16 ArrayIndex);
    void SetPropertyValue(const QString &Name, qint16 ArrayIndex, const QString &Value);
    // "  - Name" and CR LF for each required property without a value; empty when none lacks one.
    QString CheckMissingProperties();
    Recordset GetTableAttributes(const QString &Connection, const QString &TableName);
    Recordset GetColumnAttributeValues(const QString &Connection, const QString &TableName,
                                       const QString &AttributeName);
    void SetTableAttributeValue(const QString &Connection, const QString &TableName, const QString &AttributeName,
                                const QString &Value);
    void SetColumnAttributeValue(const QString &Connection, const QString &TableName, const QString &ColumnName,
                                 const QString &AttributeName, const QString &Value);
    Recordset GetTableAttributeValues(const QString &Connection, const QString &TableName);
    Recordset GetFieldTypesForAttribute(const QString &AttributeName);
    void SetCodeMappingValue(const QString &AttributeName, const QString &FieldType, const QString &Mapping);
    Recordset GetAttributesForProject();
    void GetDefaultDescription() {}

    // --- Stored queries ---
    // The saved-query text of a stored query of the connection; "" when there is none.
    QString GetTableQuery(const QString &Connection, const QString &TableName);
    // True when the statement's result has a field without a name or two fields of one name
    // (compared exactly). A blank statement gives False without connecting.
    bool CheckHasDuplicates(const QString &Connection, const QString &QueryText);
    // Stores a saved-query text as a "QUERY" object of the connection, then replaces the query's
    // column rows with the fields of its statement's result (all or, on failure, none) and
    // redisplays the main window's tables page. A text without a statement keeps the old rows.
    void SetTableQuery(const QString &Connection, const QString &TableName, const QString &QueryText);
    // The two members above check the statement in a session of the program's own that is kept
    // for the next check; a query window that closes lets it go here.
    void closeSavedQuerySession() { m_savedQuerySession.close(); }

private:
    // The statement runners; each adds " UIDataLayer.<runner>" to a failure's source.
    Recordset GetRecordSet(const QString &sql);
    Recordset GetWritableRecordSet(const QString &sql);
    void ExecuteSQL(const QString &sql);
    void ExecuteSQL(const RepositoryStatement &statement);
    // The fields of a statement's result on the connection's own database; the statement runs
    // in a transaction that is always rolled back, so it changes nothing there.
    QList<ado::ColumnInfo> describeQuery(const QString &Connection, const QString &statement);
    // Writes a stored query's text into its tblTable row, adding the row when there is none;
    // objectFilter holds the connection and name terms of the row's filter.
    void storeQueryText(const QString &Connection, const QString &TableName, const QString &QueryText,
                        const QString &objectFilter);

    using Fields = QList<std::pair<QString, Variant>>;
    // Sets the fields of the row being added or changed.
    static void setFields(Recordset &records, const Fields &fields);

    // The current project, quote-doubled for a SQL literal.
    QString project() const;
    bool exists(const QString &sql);
    qint64 count(const QString &sql, const QString &field);
    // The text of a field of the first row; empty when there is no row or the value is Null.
    QString firstText(const QString &sql, const QString &field);
    // Adds or updates the row that sql selects: sets the key fields, then valueField to value,
    // or Null when value is blank after trimming.
    void storeValue(const QString &sql, const Fields &keys, const QString &valueField,
                    const QString &value);
    // Adds the row that sql selects when it is missing; leaves an existing one alone.
    void addOnce(const QString &sql, const Fields &keys);
    // Adds (Selected) or removes the row that sql selects.
    void setSelection(const QString &sql, const Fields &keys, bool selected);
    // Adds or updates the definition of a template attribute in definitionTable (with COMName:
    // of a pack template).
    void storeDefinition(const QString &definitionTable, const QString &TemplateFileName,
                         const std::optional<QString> &COMName, const QString &AttributeName,
                         const QString &Description, const Variant &Check, const QString &List,
                         const Variant &Required);
    void checkAttributeChanged(const QString &definitionTable, const QString &valueTable, const QString &owner,
                               const QString &AttributeName, const Variant &Check, const QString &List);

    void setDefaultAttributes(const QString &TemplateFileName, const RepositoryStatement &Objects,
                              const std::optional<QString> &COMName, QStringList &visited);
    void writeDefinition(const QString &table, const QString &nameColumn, const QString &valueTable,
                         const QString &AttributeName, const QString &Description, bool Check, const QString &List,
                         const std::optional<bool> &Required, const std::optional<QString> &OldAttributeName);

    QString m_projectName;
    QString m_connectionString;
    QString m_programFolder;
    SavedQuerySession m_savedQuerySession;
};

// The texts the class shows.
namespace UIDataLayerText {
inline const QString sameOutputTitle = QStringLiteral("Generate");
// One set of templates writing the same file: each template's group and name.
using OutputClash = QList<std::pair<QString, QString>>;
// Every set, a blank line between two sets.
QString sameOutputMessage(const QList<OutputClash> &clashes);
} // namespace UIDataLayerText
