// The repository data-access class: every window and the catalogue loader read and write
// project data through its one instance (gUIDataLayer). Members build SQL by concatenation with
// every literal quote-doubled, run it on the shared repository connection and return record
// sets (read by column name), flags, counts or texts. A change made of several statements runs
// in one transaction. Failures are raised with " UIDataLayer.Member" added to their source.
//
// Members that address one object take its connection as well as its name, so that objects of
// one name in two connections of a project never mix.
#pragma once

#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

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
    void SetDeselectAllTables(const QString &Connection);
    void SetSelectAllTables(const QString &Connection);
    qint64 GetSelectedTableCount();
    Recordset GetColumnsForProject(const QString &Connection, const QString &TableName);
    // Only the columns whose type has a "SQLServerFieldDefinition" mapping, with it in Mapping.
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

private:
    // The statement runners; each adds " UIDataLayer.<runner>" to a failure's source.
    Recordset GetRecordSet(const QString &sql);
    Recordset GetWritableRecordSet(const QString &sql);
    void ExecuteSQL(const QString &sql);

    // The current project, quote-doubled for a SQL literal.
    QString project() const;
    bool exists(const QString &sql);
    qint64 count(const QString &sql, const QString &field);
    // The text of a field of the first row; empty when there is no row or the value is Null.
    QString firstText(const QString &sql, const QString &field);
    // Adds or updates the row that sql selects: sets the key fields, then valueField to value,
    // or Null when value is blank after trimming.
    void storeValue(const QString &sql, const QList<std::pair<QString, Variant>> &keys, const QString &valueField,
                    const QString &value);
    // Adds the row that sql selects when it is missing; leaves an existing one alone.
    void addOnce(const QString &sql, const QList<std::pair<QString, Variant>> &keys);
    // Adds (Selected) or removes the row that sql selects.
    void setSelection(const QString &sql, const QList<std::pair<QString, Variant>> &keys, bool selected);
    // Writes a template or pack attribute definition found by sql.
    void storeDefinition(const QString &sql, const QList<std::pair<QString, Variant>> &keys, const QString &AttributeName,
                         const QString &Description, const Variant &Check, const QString &List,
                         const Variant &Required);
    void checkAttributeChanged(const QString &definitionTable, const QString &valueTable, const QString &owner,
                               const QString &AttributeName, const Variant &Check, const QString &List);


    QString m_projectName;
    QString m_connectionString;
};

// The texts the class shows.
namespace UIDataLayerText {
inline const QString sameOutputTitle = QStringLiteral("Generate");
QString sameOutputMessage(const QString &group1, const QString &name1, const QString &group2, const QString &name2);
} // namespace UIDataLayerText
