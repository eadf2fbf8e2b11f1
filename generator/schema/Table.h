// One database object of a project connection (table, view, stored procedure or stored query)
// with its columns, keys, indexes, hierarchies and parameters, its name forms and query
// clauses, and its Table element of the project document. The table scripts see the table
// being rendered as "CT" and call these members by name.
//
// Create tables with std::make_shared: the script host keeps the table it last exposed alive.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "generator/core/RoutineSignature.h"
#include "generator/core/GeneratedSql.h"
#include "generator/core/SavedQueryListing.h"
#include "generator/core/SelectClauses.h"
#include "generator/schema/Columns.h"
#include "generator/schema/Hierarchys.h"
#include "generator/schema/Indexs.h"
#include "generator/schema/Keys.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Table : public QObject, public std::enable_shared_from_this<Table>
{
    Q_OBJECT
    Q_PROPERTY(QObject *Columns READ columnsObject)
    Q_PROPERTY(QObject *PKColumns READ pkColumnsObject)
    Q_PROPERTY(QObject *Indexs READ indexsObject)
    Q_PROPERTY(QObject *Keys READ keysObject)
    Q_PROPERTY(QObject *Hierarchys READ hierarchysObject)
    Q_PROPERTY(QObject *ProcedureParameters READ procedureParametersObject)
    Q_PROPERTY(Variant Connection READ Connection WRITE setConnection)
    Q_PROPERTY(QString TableName READ TableName WRITE setTableName)
    Q_PROPERTY(QString QualifiedTableName READ QualifiedTableName)
    Q_PROPERTY(QString TableOwner READ TableOwner)
    Q_PROPERTY(Variant RootObject READ RootObject WRITE setRootObject)
    Q_PROPERTY(Variant QueryText READ QueryText WRITE setQueryText)
    Q_PROPERTY(Variant ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(QString ConnectionString_NoProvider READ ConnectionString_NoProvider)
    Q_PROPERTY(QString ConnectionProviderName READ ConnectionProviderName)
    Q_PROPERTY(Variant ConnectionName READ ConnectionName WRITE setConnectionName)
    Q_PROPERTY(Variant ConnectionType READ ConnectionType WRITE setConnectionType)
    Q_PROPERTY(Variant IsChildTable READ IsChildTable WRITE setIsChildTable)
    Q_PROPERTY(QString CompressedTableName READ CompressedTableName)
    Q_PROPERTY(QString SQLEncodedTableName READ SQLEncodedTableName)
    Q_PROPERTY(QString SQLEncodedQualifiedTableName READ SQLEncodedQualifiedTableName)
    Q_PROPERTY(QString SQLQueryText READ SQLQueryText)
    Q_PROPERTY(QString SQLQuery_Select READ SQLQuery_Select)
    Q_PROPERTY(QString SQLQuery_Where READ SQLQuery_Where)
    Q_PROPERTY(QString SQLQuery_GroupBy READ SQLQuery_GroupBy)
    Q_PROPERTY(QString SQLQuery_Having READ SQLQuery_Having)
    Q_PROPERTY(QString SQLQuery_OrderBy READ SQLQuery_OrderBy)
    Q_PROPERTY(QString SafeTableName READ SafeTableName)
    Q_PROPERTY(Variant TableType READ TableType)
    Q_PROPERTY(QString CompressedFiller25 READ CompressedFiller25)
    Q_PROPERTY(QString CompressedSpacer READ CompressedSpacer)

public:
    // The collections, each created empty on first access.
    ::Columns &Columns();
    ::Columns &PKColumns();
    ::Indexs &Indexs();
    ::Keys &Keys();
    ::Hierarchys &Hierarchys();
    ::Columns &ProcedureParameters();

    Variant Connection() const { return m_connection; }
    void setConnection(const Variant &value) { m_connection = value; }
    // The object name: the stored name after its last "."; writing sets the stored name.
    QString TableName() const;
    void setTableName(const QString &storedName) { m_storedName = storedName; }
    // The stored, possibly owner-qualified, name, and its owner part ("" without one).
    QString QualifiedTableName() const { return m_storedName.toString(); }
    QString TableOwner() const;
    Variant RootObject() const { return m_rootObject; }
    void setRootObject(const Variant &value) { m_rootObject = value; }
    Variant QueryText() const { return m_queryText; }
    void setQueryText(const Variant &value) { m_queryText = value; }
    Variant ConnectionString() const { return m_connectionString; }
    void setConnectionString(const Variant &value) { m_connectionString = value; }
    QString ConnectionString_NoProvider() const;
    QString ConnectionProviderName() const;
    Variant ConnectionName() const { return m_connectionName; }
    void setConnectionName(const Variant &value) { m_connectionName = value; }
    Variant ConnectionType() const { return m_connectionType; }
    void setConnectionType(const Variant &value) { m_connectionType = value; }
    // True on the related tables a relationship block renders: they render no relationships.
    Variant IsChildTable() const { return m_isChildTable; }
    void setIsChildTable(const Variant &value) { m_isChildTable = value; }
    // True makes the element stop after the table-level and attribute lines.
    void setBasicDetails(bool value) { m_basicDetails = value; }

    QString CompressedTableName() const;
    QString SQLEncodedTableName() const;
    // The name quoted for SQL as it stands (the property gives it in the form the scripts read).
    QString sqlEncodedName() const;
    // The whole stored name SQL-encoded as one name (the element encodes owner and name apart).
    QString SQLEncodedQualifiedTableName() const;
    // How the database of the table's connection quotes names and reads texts.
    GeneratedSql generatedSql() const { return GeneratedSql::of(m_dbmsName.toString(), m_connectionString.toString()); }
    // A routine listed under its name and argument types: its own name and those types; none for
    // any other object.
    std::optional<RoutineSignature> callSignature() const;
    // Owner and name each quoted for the connection's database; a routine's own name where it is
    // listed with its argument types.
    QString encodedQualifiedName() const;
    // Gives each procedure parameter the type its argument is cast to in a call (none where the
    // routine is called by its name alone).
    void assignArgumentTypes();
    // The statement of a stored query and its clauses; "" for other objects.
    QString SQLQueryText() const;
    // The saved query's clauses, read as the connection's session reads SQL text.
    // The saved query's clauses from one reading of its text, kept for the next question about it.
    const SelectClauses &savedQueryClauses() const;
    // How the list page lists this saved query, its columns read from the clauses given.
    SavedQueryListing savedQueryListing(const SelectClauses &clauses);
    QString SQLQuery_Select() const;
    QString SQLQuery_Where() const;
    QString SQLQuery_GroupBy() const;
    QString SQLQuery_Having() const;
    QString SQLQuery_OrderBy() const;
    QString SafeTableName() const;
    Variant TableType() const { return m_tableType; }
    QString CompressedFiller25() const;
    QString CompressedSpacer() const;

    // Loads the object's row, its collections, and the default attribute values that every
    // selected template requires of it.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName);
    // The Table element; with NoTableTags (any value) without its start and end lines.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);
    Q_INVOKABLE QString RenderXML(const QString &ProjectName, const Variant &NoTableTags);
    // The Table element appended to a document held as UTF-8 bytes: the UTF-8 of RenderXML.
    void appendXML(QByteArray &out, const QString &ProjectName);
    // The stored value of a table attribute or a template's table attribute; "" when none.
    Q_INVOKABLE QString AttributeValue(const Variant &AttributeName);
    Q_INVOKABLE QString TemplateAttributeValue(const Variant &AttributeName, const Variant &TemplateFileName);

    // The stored name that marks the pseudo-table of global templates.
    static const QString GlobalTableName;

    // One stored table attribute value (template empty) or template table attribute value.
    struct AttributeRow
    {
        QString templateFileName;
        QString attributeName;
        Variant value;
    };
    // The table's attribute values and template attribute values in name order, as loaded;
    // read now for a table that was never loaded.
    QList<AttributeRow> attributeValuesFor(const QString &ProjectName);
    QList<AttributeRow> templateAttributeValuesFor(const QString &ProjectName);
    // False when the load found no relationship with this table as parent (no validator of
    // this table): its element then has no such blocks to read.
    bool mayHaveRelationships() const { return !m_loaded || m_loaded->hasRelationships; }
    bool mayHaveValidators() const { return !m_loaded || m_loaded->hasValidators; }

private:
    QObject *columnsObject() { return &Columns(); }
    QObject *pkColumnsObject() { return &PKColumns(); }
    QObject *indexsObject() { return &Indexs(); }
    QObject *keysObject() { return &Keys(); }
    QObject *hierarchysObject() { return &Hierarchys(); }
    QObject *procedureParametersObject() { return &ProcedureParameters(); }

    void render(QByteArray &out, const QString &ProjectName, bool withTags);
    void appendTableValueLines(QByteArray &out, const QString &ProjectName);
    void appendAttributeLines(QByteArray &out, const QString &ProjectName);
    void appendRelationshipBlocks(QByteArray &out, const QString &ProjectName);
    void appendRelationshipColumnBlocks(QByteArray &out, const QString &ProjectName,
                                        const ado::Recordset &relationship, const QString &type);
    void appendValidatorBlocks(QByteArray &out, const QString &ProjectName);
    // A Column element between "<wrapper>" and "</wrapper>" and a line end, for one column of
    // any object; the column is the script host's current column while it renders.
    void appendSingleColumn(QByteArray &out, const QString &ProjectName, QStringView wrapper,
                            const Variant &connection, const Variant &tableName, const Variant &columnName);
    // This table as the script host's current table (kept alive by the host).
    std::shared_ptr<Table> sharedSelf();

    friend class TableLoader;
    // What a load read besides the collections.
    struct Loaded
    {
        QList<AttributeRow> attributeValues;
        QList<AttributeRow> templateAttributeValues;
        bool hasRelationships = false;
        bool hasValidators = false;
        QString filePrefix; // the project's FilePrefix property
        QString fileName;   // the name its files and classes are named after
    };
    // Reads the rows of this table alone, as Load does.
    void loadRows(const QString &ProjectName, const Variant &Connection, const Variant &TableName);
    static QList<AttributeRow> readAttributeRows(const RepositoryStatement &statement, bool templateValues);
    // The project's FilePrefix property, which starts the class names of the object's pages: as
    // loaded, or read now for a table that was never loaded.
    QString filePrefixFor(const QString &ProjectName) const;
    static QString readFilePrefix(const QString &ProjectName);
    // The name the object's files and classes are named after (DistinctObjectName): as loaded,
    // or read now for a table that was never loaded.
    QString fileNameFor(const QString &ProjectName) const;

    // The column details its collections share, read with the table.
    std::shared_ptr<ColumnDetails> m_columnDetails;
    std::unique_ptr<Loaded> m_loaded;
    std::unique_ptr<::Columns> m_columns;
    std::unique_ptr<::Columns> m_pkColumns;
    std::unique_ptr<::Indexs> m_indexs;
    std::unique_ptr<::Keys> m_keys;
    std::unique_ptr<::Hierarchys> m_hierarchys;
    std::unique_ptr<::Columns> m_procedureParameters;
    Variant m_connection;
    Variant m_storedName;
    Variant m_rootObject;
    Variant m_tableType;
    Variant m_queryText;
    mutable std::optional<SelectClauses> m_savedQueryClauses;
    Variant m_connectionName;
    Variant m_connectionString;
    Variant m_dbmsName; // what the connection's server called itself at the last extraction
    Variant m_connectionType;
    Variant m_isChildTable;
    QString m_projectName;
    bool m_basicDetails = false;
};
