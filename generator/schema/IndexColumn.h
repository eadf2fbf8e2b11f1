// One column of an index as the repository records it.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

// Carries the values of one index column as Variants, open to C++ code through the accessors and
// to the property system by name. The setters store what they are given without checking or
// converting it, and Load does nothing, so the object holds exactly what was set. Connection,
// TableName and IndexName identify the index, Sequence and ColumnName the column within it.
class IndexColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Variant Connection READ Connection WRITE setConnection)
    Q_PROPERTY(Variant TableName READ TableName WRITE setTableName)
    Q_PROPERTY(Variant IndexName READ IndexName WRITE setIndexName)
    Q_PROPERTY(Variant Sequence READ Sequence WRITE setSequence)
    Q_PROPERTY(Variant ColumnName READ ColumnName WRITE setColumnName)

public:
    Variant Connection() const { return m_connection; }
    void setConnection(const Variant &value) { m_connection = value; }
    Variant TableName() const { return m_tableName; }
    void setTableName(const Variant &value) { m_tableName = value; }
    Variant IndexName() const { return m_indexName; }
    void setIndexName(const Variant &value) { m_indexName = value; }
    Variant Sequence() const { return m_sequence; }
    void setSequence(const Variant &value) { m_sequence = value; }
    Variant ColumnName() const { return m_columnName; }
    void setColumnName(const Variant &value) { m_columnName = value; }

    // Nothing to load beyond the values its collection sets.
    Q_INVOKABLE void Load(const QString &, const Variant &, const Variant &, const Variant &, const Variant &) {}

private:
    Variant m_connection;
    Variant m_tableName;
    Variant m_indexName;
    // A stored value only: setting it does not move the column within a collection.
    Variant m_sequence;
    Variant m_columnName;
};
