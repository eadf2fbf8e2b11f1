// One primary, foreign or unique key of a table as the repository records it, with its columns;
// a foreign key renders its ForeignKey block of the project document.
#pragma once

#include "generator/schema/KeyColumns.h"
#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

#include <memory>

class Key : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *KeyColumns READ keyColumnsObject)
    Q_PROPERTY(Variant Connection READ Connection WRITE setConnection)
    Q_PROPERTY(Variant TableName READ TableName WRITE setTableName)
    Q_PROPERTY(Variant KeyName READ KeyName WRITE setKeyName)
    Q_PROPERTY(Variant RelatedTable READ RelatedTable WRITE setRelatedTable)
    Q_PROPERTY(Variant KeyType READ KeyType WRITE setKeyType)

public:
    // The key's columns, created empty on first use.
    ::KeyColumns &KeyColumns();

    Variant Connection() const { return m_connection; }
    void setConnection(const Variant &value) { m_connection = value; }
    Variant TableName() const { return m_tableName; }
    void setTableName(const Variant &value) { m_tableName = value; }
    Variant KeyName() const { return m_keyName; }
    void setKeyName(const Variant &value) { m_keyName = value; }
    Variant RelatedTable() const { return m_relatedTable; }
    void setRelatedTable(const Variant &value) { m_relatedTable = value; }
    Variant KeyType() const { return m_keyType; }
    void setKeyType(const Variant &value) { m_keyType = value; }

    // Loads the key's columns.
    Q_INVOKABLE void Load(const QString &ProjectName, const Variant &Connection, const Variant &TableName,
                          const Variant &KeyName);
    Q_INVOKABLE QString RenderXML(const QString &ProjectName);

private:
    QObject *keyColumnsObject() { return &KeyColumns(); }

    std::unique_ptr<::KeyColumns> m_keyColumns;
    Variant m_connection;
    Variant m_tableName;
    Variant m_keyName;
    Variant m_relatedTable;
    Variant m_keyType;
};
