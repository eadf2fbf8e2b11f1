// One index of a table as the repository records it, with its columns.
#pragma once

#include "generator/schema/IndexColumns.h"
#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

#include <memory>

// Holds the recorded values of one index as Variants and owns the collection of its columns. The
// values arrive through the setters, while Load fills only the columns, using the names passed to
// it and not the stored ones, so the caller has to keep the two in agreement. C++ code gets the
// columns by reference and the property system gets them as a QObject pointer, but both paths lead
// to the same object.
class Index : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *IndexColumns READ indexColumnsObject)
    Q_PROPERTY(Variant Connection READ Connection WRITE setConnection)
    Q_PROPERTY(Variant TableName READ TableName WRITE setTableName)
    Q_PROPERTY(Variant IndexName READ IndexName WRITE setIndexName)
    Q_PROPERTY(Variant PrimaryKey READ PrimaryKey WRITE setPrimaryKey)
    Q_PROPERTY(Variant Clustered READ Clustered WRITE setClustered)
    Q_PROPERTY(Variant Unique READ Unique WRITE setUnique)

public:
    // The index's columns, created empty on first use.
    ::IndexColumns &IndexColumns();

    Variant Connection() const { return m_connection; }
    void setConnection(const Variant &value) { m_connection = value; }
    Variant TableName() const { return m_tableName; }
    void setTableName(const Variant &value) { m_tableName = value; }
    Variant IndexName() const { return m_indexName; }
    void setIndexName(const Variant &value) { m_indexName = value; }
    Variant PrimaryKey() const { return m_primaryKey; }
    void setPrimaryKey(const Variant &value) { m_primaryKey = value; }
    Variant Clustered() const { return m_clustered; }
    void setClustered(const Variant &value) { m_clustered = value; }
    Variant Unique() const { return m_unique; }
    void setUnique(const Variant &value) { m_unique = value; }

    // Loads the index's columns.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &IndexName);

private:
    // Reading the property creates the collection if needed, so the pointer is not null. The index
    // keeps ownership, and the pointer is valid only while the index lives.
    QObject *indexColumnsObject() { return &IndexColumns(); }

    // Null until IndexColumns() is first called, so go through that method. The leading "::" is
    // needed because the method of the same name hides the type inside this class.
    std::unique_ptr<::IndexColumns> m_indexColumns;
    Variant m_connection;
    Variant m_tableName;
    Variant m_indexName;
    Variant m_primaryKey;
    Variant m_clustered;
    Variant m_unique;
};
