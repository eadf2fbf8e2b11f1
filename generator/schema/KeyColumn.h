// One column of a key, with the matching column of the related table, as the repository
// records it; renders its KeyColumn block of the project document.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

// Holds the values of one key column as Variants and offers them to scripts as Qt properties.
// KeyColumnRows::read fills it through the setters, and RenderXML then reads the fields directly.
// The setters store what they are given without checking it or adjusting another field, so code
// that changes a table or column name must keep the two sides of the pair consistent itself.
class KeyColumn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Variant Connection READ Connection WRITE setConnection)
    Q_PROPERTY(Variant TableName READ TableName WRITE setTableName)
    Q_PROPERTY(Variant KeyName READ KeyName WRITE setKeyName)
    Q_PROPERTY(Variant Sequence READ Sequence WRITE setSequence)
    Q_PROPERTY(Variant ColumnName READ ColumnName WRITE setColumnName)
    Q_PROPERTY(Variant RelatedTable READ RelatedTable WRITE setRelatedTable)
    Q_PROPERTY(Variant RelatedColumn READ RelatedColumn WRITE setRelatedColumn)

public:
    Variant Connection() const { return m_connection; }
    void setConnection(const Variant &value) { m_connection = value; }
    Variant TableName() const { return m_tableName; }
    void setTableName(const Variant &value) { m_tableName = value; }
    Variant KeyName() const { return m_keyName; }
    void setKeyName(const Variant &value) { m_keyName = value; }
    Variant Sequence() const { return m_sequence; }
    void setSequence(const Variant &value) { m_sequence = value; }
    Variant ColumnName() const { return m_columnName; }
    void setColumnName(const Variant &value) { m_columnName = value; }
    Variant RelatedTable() const { return m_relatedTable; }
    void setRelatedTable(const Variant &value) { m_relatedTable = value; }
    Variant RelatedColumn() const { return m_relatedColumn; }
    void setRelatedColumn(const Variant &value) { m_relatedColumn = value; }

    // Nothing to load beyond the values its collection sets.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &KeyName, const Variant &Sequence);
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

private:
    // Serves both sides of the pair: RenderXML passes it along when looking up the column and the
    // related column.
    Variant m_connection;
    Variant m_tableName;
    // Not part of the rendered KeyColumn block; the enclosing ForeignKey block gives the key's
    // name.
    Variant m_keyName;
    Variant m_sequence;
    Variant m_columnName;
    // Used in rendering just to look up the related column's code name; the block does not state
    // the related table.
    Variant m_relatedTable;
    Variant m_relatedColumn;
};
