// What the columns of one object carry besides their own row - attribute values, template
// attribute values, lookups and the code mappings of their types - grouped by column in memory.
// A table's load fills it from statements that read these for all the objects it loads at once
// and hands it to its column collections, so rendering a table costs no statement per column.
// Details made on their own read each kind for their object when first asked. Names are matched
// as the repository matches them: ASCII letters without case.
#pragma once

#include "generator/core/RepositoryStatement.h"
#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class TableLoadScope;

namespace ado {
class Recordset;
}

class ColumnDetails
{
public:
    ColumnDetails(const QString &projectName, const Variant &connection, const Variant &tableName);

    // One row of a column's attribute values (template empty), template attribute values or the
    // code mappings of a type, in the order the element lists them (by attribute name).
    struct Value
    {
        QString attributeName;
        QString templateFileName;
        QString value;
    };
    // A column's lookup row, Null texts where the repository has Null.
    struct LookupRow
    {
        Variant dataSource;
        Variant relatedTable;
        Variant relatedColumn;
        Variant displayColumn;
        Variant relatedParameterColumn;
        Variant relatedParameterValue;
        Variant connectionName;
        Variant connectionString;
        Variant connectionType;
        Variant dbmsName; // what the look-up connection's server called itself (tblConnection.DBMSName)

        // The lookup row at the current position of rows read from tblDropdown joined to
        // tblConnection (the field names both reads select).
        static LookupRow fromCurrentRow(const ado::Recordset &rows);
    };

    // The code mappings of every field type, keyed by the type as the repository compares it.
    using Mappings = QHash<QString, QList<Value>>;

    // Two names equal as the repository compares them.
    static bool sameName(const QString &a, const QString &b);

    // The statements that read each kind for the objects of a scope, with the columns
    // [Connection] and TableName naming each row's object, and each object's rows in order.
    static RepositoryStatement attributeValuesSql(const TableLoadScope &scope);
    static RepositoryStatement templateAttributeValuesSql(const TableLoadScope &scope);
    static RepositoryStatement lookupsSql(const TableLoadScope &scope);
    // Every code mapping of the repository, read with one statement.
    static std::shared_ptr<const Mappings> readMappings();

    // Rows of the statements above, taken at the recordset's current row.
    void addAttributeValueRow(const ado::Recordset &rows);
    void addTemplateAttributeValueRow(const ado::Recordset &rows);
    void addLookupRow(const ado::Recordset &rows);
    // Marks every kind as read (with the rows added so far) and shares the code mappings.
    void setLoaded(std::shared_ptr<const Mappings> mappings);

    // True when these are the details of this object of this project (its name forms as the
    // repository compares them).
    bool covers(const QString &projectName, const Variant &connection, const Variant &tableName) const;

    const QList<Value> &attributeValues(const QString &columnName);
    const QList<Value> &templateAttributeValues(const QString &columnName);
    // The lookup of the column, or nothing when it has none.
    std::optional<LookupRow> lookup(const QString &columnName);
    // The code mappings of a field type (an empty list for a type without any).
    const QList<Value> *mappings(const QString &fieldType);

private:
    // Reads one statement's rows into the details and marks them loaded.
    void loadRows(bool &loaded, const RepositoryStatement &statement, void (ColumnDetails::*addRow)(const ado::Recordset &));
    void loadAttributeValues();
    void loadTemplateAttributeValues();
    void loadLookups();
    void loadMappings();
    TableLoadScope scope() const;

    QString m_projectName;
    Variant m_connection;
    Variant m_tableName;
    bool m_attributesLoaded = false;
    bool m_templateAttributesLoaded = false;
    bool m_lookupsLoaded = false;
    bool m_mappingsLoaded = false;
    QHash<QString, QList<Value>> m_attributeValues;
    QHash<QString, QList<Value>> m_templateAttributeValues;
    QHash<QString, LookupRow> m_lookups;
    std::shared_ptr<const Mappings> m_mappings;
};
