// One column of a table, view, stored query or procedure, or one procedure parameter, as the
// repository records it. The column scripts see the column being rendered as "CC" and call
// these members by name, so their names are part of the scripts' interface.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "generator/core/GeneratedSql.h"
#include "generator/schema/ColumnDetails.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class Table;
Q_MOC_INCLUDE("generator/schema/Table.h")

class Column : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Table *Parent READ Parent)
    Q_PROPERTY(Variant Connection READ Connection WRITE setConnection)
    Q_PROPERTY(Variant TableName READ TableName WRITE setTableName)
    Q_PROPERTY(Variant Sequence READ Sequence WRITE setSequence)
    Q_PROPERTY(Variant ColumnName READ ColumnName WRITE setColumnName)
    Q_PROPERTY(Variant ParameterType READ ParameterType WRITE setParameterType)
    Q_PROPERTY(Variant ColumnType READ ColumnType WRITE setColumnType)
    Q_PROPERTY(Variant Fixed READ Fixed WRITE setFixed)
    Q_PROPERTY(Variant AllowNull READ AllowNull WRITE setAllowNull)
    Q_PROPERTY(Variant AutoIncrement READ AutoIncrement WRITE setAutoIncrement)
    Q_PROPERTY(Variant DefinedSize READ DefinedSize WRITE setDefinedSize)
    Q_PROPERTY(Variant NumericScale READ NumericScale WRITE setNumericScale)
    Q_PROPERTY(Variant Precision READ Precision WRITE setPrecision)
    Q_PROPERTY(QString CompressedColumnName READ CompressedColumnName)
    Q_PROPERTY(QString SQLEncodedColumnName READ SQLEncodedColumnName)
    Q_PROPERTY(QString FieldDelimiter READ FieldDelimiter)
    Q_PROPERTY(QString SafeColumnName READ SafeColumnName)
    Q_PROPERTY(Variant SQLNonAliasedColumnName READ SQLNonAliasedColumnName)
    Q_PROPERTY(Variant LookupDataSource READ LookupDataSource)
    Q_PROPERTY(Variant LookupRelatedTable READ LookupRelatedTable)
    Q_PROPERTY(Variant LookupSQLEncodedRelatedTable READ LookupSQLEncodedRelatedTable)
    Q_PROPERTY(Variant LookupRelatedColumn READ LookupRelatedColumn)
    Q_PROPERTY(Variant LookupSQLEncodedRelatedColumn READ LookupSQLEncodedRelatedColumn)
    Q_PROPERTY(Variant LookupDisplayColumn READ LookupDisplayColumn)
    Q_PROPERTY(Variant LookupSQLEncodedDisplayColumn READ LookupSQLEncodedDisplayColumn)
    Q_PROPERTY(Variant LookupConnectionName READ LookupConnectionName)
    Q_PROPERTY(Variant LookupConnectionString READ LookupConnectionString)
    Q_PROPERTY(Variant LookupConnectionType READ LookupConnectionType)
    Q_PROPERTY(Variant LookupParameterColumn READ LookupParameterColumn)
    Q_PROPERTY(Variant LookupParameterValue READ LookupParameterValue)
    Q_PROPERTY(QString PKParameterDirection READ PKParameterDirection)
    Q_PROPERTY(QString PKParameterType READ PKParameterType)
    Q_PROPERTY(QString SPSaveParameterDirection READ SPSaveParameterDirection)
    Q_PROPERTY(QString SPSaveParameterType READ SPSaveParameterType)
    Q_PROPERTY(QString SPCSharpSaveParameterType READ SPCSharpSaveParameterType)
    Q_PROPERTY(QString CompressedFiller25 READ CompressedFiller25)

public:
    // The table the column belongs to (not owned).
    Table *Parent() const;
    void setParentTable(Table *table);

    Variant Connection() const { return m_connection; }
    void setConnection(const Variant &value) { m_connection = value; }
    Variant TableName() const { return m_tableName; }
    void setTableName(const Variant &value) { m_tableName = value; }
    Variant Sequence() const { return m_sequence; }
    void setSequence(const Variant &value) { m_sequence = value; }
    Variant ColumnName() const { return m_columnName; }
    void setColumnName(const Variant &value) { m_columnName = value; }
    Variant ParameterType() const { return m_parameterType; }
    void setParameterType(const Variant &value) { m_parameterType = value; }
    Variant ColumnType() const { return m_columnType; }
    void setColumnType(const Variant &value) { m_columnType = value; }
    Variant Fixed() const { return m_fixed; }
    void setFixed(const Variant &value) { m_fixed = value; }
    Variant AllowNull() const { return m_allowNull; }
    void setAllowNull(const Variant &value) { m_allowNull = value; }
    Variant AutoIncrement() const { return m_autoIncrement; }
    void setAutoIncrement(const Variant &value) { m_autoIncrement = value; }
    Variant DefinedSize() const { return m_definedSize; }
    void setDefinedSize(const Variant &value) { m_definedSize = value; }
    Variant NumericScale() const { return m_numericScale; }
    void setNumericScale(const Variant &value) { m_numericScale = value; }
    Variant Precision() const { return m_precision; }
    void setPrecision(const Variant &value) { m_precision = value; }
    // Written only; the element and the parameter forms read it.
    void setPrimaryKeyField(const Variant &value) { m_primaryKeyField = value; }
    // Written only; read back as SQLNonAliasedColumnName.
    void setSQLColumnFullName(const Variant &value) { m_sqlColumnFullName = value; }
    // True leaves the list of lookup items out of the element.
    void setblnDontLoadLookupList(const Variant &value) { m_dontLoadLookupList = value.toBool(); }

    QString CompressedColumnName() const;
    // The name the column's identifiers in generated code are made of: its spelled form for a
    // name outside ASCII, else its name, spelled only where another column of its object
    // (another parameter of its procedure) would meet it (DistinctCodeNames).
    QString codeName() const;
    QString SQLEncodedColumnName() const;
    // The name quoted for SQL as it stands (the property gives it in the form the scripts read).
    QString sqlEncodedName() const;
    // How the database of the column's table quotes names: the table's, or for a column loaded
    // alone the one set for it (brackets unless set).
    GeneratedSql generatedSql() const;
    void setGeneratedSql(const GeneratedSql &dialect) { m_dialect = dialect; }
    // A procedure parameter's type in SQL, which a call casts its argument to; "" for none.
    void setSQLArgumentType(const QString &type) { m_sqlArgumentType = type; }
    QString FieldDelimiter() const;
    QString SafeColumnName() const;
    Variant SQLNonAliasedColumnName() const { return m_sqlColumnFullName; }
    // Whether the database orders the column by its own type (false: by its text form).
    bool orderable() const { return m_orderable.toBool(); }

    Variant LookupDataSource() const { return lookupValues().dataSource; }
    Variant LookupRelatedTable() const { return lookupValues().relatedTable; }
    Variant LookupSQLEncodedRelatedTable() const { return lookupValues().sqlEncodedRelatedTable; }
    Variant LookupRelatedColumn() const { return lookupValues().relatedColumn; }
    Variant LookupSQLEncodedRelatedColumn() const { return lookupValues().sqlEncodedRelatedColumn; }
    Variant LookupDisplayColumn() const { return lookupValues().displayColumn; }
    Variant LookupSQLEncodedDisplayColumn() const { return lookupValues().sqlEncodedDisplayColumn; }
    Variant LookupConnectionName() const { return lookupValues().connectionName; }
    Variant LookupConnectionString() const { return lookupValues().connectionString; }
    Variant LookupConnectionType() const { return lookupValues().connectionType; }
    Variant LookupParameterColumn() const { return lookupValues().parameterColumn; }
    Variant LookupParameterValue() const { return lookupValues().parameterValue; }

    // The parameter forms of generated procedure calls; the grave accent becomes a blank in the
    // output, so "In" with it is as wide as "Out". A value that is no truth value raises.
    QString PKParameterDirection() const;
    QString PKParameterType() const;
    QString SPSaveParameterDirection() const;
    QString SPSaveParameterType() const;
    QString SPCSharpSaveParameterType() const;
    QString CompressedFiller25() const;

    // Sets the values from a tblColumn or tblProcedureParameter row (ParameterType only for a
    // parameter, else the empty text); Parent, lookup and project stay as they are.
    void setValuesFromRow(const ado::Recordset &row, bool parameter);

    // The details of the column's object, read once for all its columns (set by the collection).
    void setDetails(std::shared_ptr<ColumnDetails> details) { m_details = std::move(details); }

    // Called by the collection after it has set the values: loads the lookup definition.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &Sequence);
    // Loads one column of any object of the project into this column.
    Q_INVOKABLE void LoadSingleCol(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                                   const Variant &ColumnName);
    // The Column element; with a second argument (any value) without its start and end lines.
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);
    Q_INVOKABLE QString RenderXML(const QString &ProjectName, const Variant &NoColumnTags);
    // The Column element appended to a document held as UTF-8 bytes: the UTF-8 of RenderXML.
    void appendXML(QByteArray &out, const QString &ProjectName);
    // The code mapping of the column's type for the attribute, its value macros expanded.
    Q_INVOKABLE QString MappedFieldAttribute(const Variant &AttributeName);
    // The stored value of a column attribute or a template's column attribute, unexpanded.
    Q_INVOKABLE QString AttributeValue(const Variant &AttributeName);
    Q_INVOKABLE QString TemplateAttributeValue(const Variant &AttributeName, const Variant &TemplateFileName);

    // The element's message for a macro that names no property.
    static const QString InvalidMacroText;

private:
    // The twelve lookup values: Empty before the first load, texts after it.
    struct Lookup
    {
        Variant dataSource;
        Variant relatedTable;
        Variant sqlEncodedRelatedTable;
        Variant relatedColumn;
        Variant sqlEncodedRelatedColumn;
        Variant displayColumn;
        Variant sqlEncodedDisplayColumn;
        Variant connectionName;
        Variant connectionString;
        Variant connectionType;
        Variant parameterColumn;
        Variant parameterValue;
    };

    // The lookup definition of this column from the repository: every value an empty text when
    // it has none.
    Lookup readLookup(const QString &ProjectName) const;
    // The same, shared: every column without a lookup shares one set of empty texts.
    std::shared_ptr<const Lookup> lookupOf(const QString &ProjectName) const;
    // The loaded lookup values (all Empty before the first load).
    const Lookup &lookupValues() const;
    // The object's details when they cover this column in this project, else null.
    ColumnDetails *detailsFor(const QString &ProjectName) const;
    // The code-mapping runs of the column's type, read on their own.
    void appendMappingRuns(QByteArray &out, const QString &ProjectName);
    // The element runs of attribute rows already read.
    void appendValueRuns(QByteArray &out, const QString &ProjectName, const QList<ColumnDetails::Value> &rows,
                         bool templateAttributes);
    void LoadLookup(const QString &ProjectName);
    void render(QByteArray &out, const QString &ProjectName, bool withTags);
    void appendLookupXML(QByteArray &out, const QString &ProjectName);
    QString ExpandValueMacros(const QString &ProjectName, const QString &value);
    QString ExpandColumnMacro(const QString &ProjectName, const QString &token);
    // The first value-macro token of text ("{$" up to the next "}"), or an empty text.
    static QString FindMacroToken(const QString &text);
    // One element per row of sql, named by the row's AttributeName (after the template file's
    // element-name form for template attributes), its valueField expanded and encoded.
    void appendAttributeRuns(QByteArray &out, const QString &ProjectName, const RepositoryStatement &statement,
                             const QString &valueField, bool templateAttributes);

    QPointer<Table> m_parent;
    GeneratedSql m_dialect;
    QString m_sqlArgumentType;
    std::shared_ptr<ColumnDetails> m_details;
    Variant m_connection;
    Variant m_tableName;
    Variant m_sequence;
    Variant m_columnName;
    Variant m_parameterType;
    Variant m_columnType;
    Variant m_fixed;
    Variant m_allowNull;
    Variant m_autoIncrement;
    Variant m_definedSize;
    Variant m_numericScale;
    Variant m_precision;
    Variant m_primaryKeyField;
    Variant m_sqlColumnFullName;
    // Whether the database orders the column's type as it is, so a list need not sort its text form.
    Variant m_orderable;
    std::shared_ptr<const Lookup> m_lookup;
    QString m_projectName;
    bool m_dontLoadLookupList = false;
};
