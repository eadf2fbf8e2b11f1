// What the columns of one object carry besides their own row - attribute values, template
// attribute values, lookups and the code mappings of their types - read with one statement per
// kind for the whole object and grouped by column in memory. A table's load hands one to its
// column collections, so rendering a table costs a fixed number of statements, not several per
// column. Names are matched as the repository matches them: ASCII letters without case.
#pragma once

#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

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

        // The lookup row at the current position of rows read from tblDropdown joined to
        // tblConnection (the field names both reads select).
        static LookupRow fromCurrentRow(const ado::Recordset &rows);
    };

    // Two names equal as the repository compares them.
    static bool sameName(const QString &a, const QString &b);

    // True when these are the details of this object of this project (its name forms as the
    // repository compares them).
    bool covers(const QString &projectName, const Variant &connection, const Variant &tableName) const;
    // True when these were made for exactly these names.
    bool isLoadedFor(const QString &projectName, const Variant &connection, const Variant &tableName) const;

    // Reads everything again on next use: each rendering of an object sees the repository as it is.
    void forget();

    const QList<Value> &attributeValues(const QString &columnName);
    const QList<Value> &templateAttributeValues(const QString &columnName);
    // The lookup of the column, or nothing when it has none.
    std::optional<LookupRow> lookup(const QString &columnName);
    // The code mappings of a field type used by the object's columns or parameters; nothing
    // for another type (the caller reads that one on its own).
    const QList<Value> *mappings(const QString &fieldType);

private:
    void loadAttributeValues();
    void loadTemplateAttributeValues();
    void loadLookups();
    void loadMappings();
    QString objectWhere(const QString &table) const;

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
    QHash<QString, QList<Value>> m_mappings;
};
