// A scripted user database for the provider branches that cannot run here (Jet, SQL Server,
// Oracle): schema rowsets given as rows, commands answered by a test function, transactions
// counted. The rowsets honour the standard restrictions of their kind.
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionData.h"
#include "platform/ado/ProviderConnection.h"
#include "platform/com/ComError.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

struct ScriptedRows
{
    QList<ado::ColumnInfo> columns;
    QList<QList<Variant>> rows;
};

// One row of a schema rowset: column name to value (absent columns are Null).
using SchemaRow = std::map<QString, Variant>;

struct ScriptedDatabase
{
    // Each rowset's rows; a rowset kind without an entry raises 3251 (not supported).
    QHash<int, QList<SchemaRow>> schemas;
    // Answers a command: text, command type and its parameters (as appended).
    std::function<ScriptedRows(const QString &, ado::CommandTypeEnum, const QList<ado::Parameter> &)> onRun;
    QStringList commands;
    int begun = 0, committed = 0, rolledBack = 0;

    void add(ado::SchemaEnum schema, const SchemaRow &row) { schemas[schema].append(row); }
    void supports(ado::SchemaEnum schema) { schemas[schema]; }
};

class ScriptedProvider : public ado::ProviderConnection
{
public:
    explicit ScriptedProvider(std::shared_ptr<ScriptedDatabase> database) : m_db(std::move(database)) {}

    std::unique_ptr<ado::RowSource> run(const QString &text, ado::CommandTypeEnum type,
                                        QList<ado::Parameter> &parameters,
                                        ado::StatementsEnum statements = ado::StatementsEnum::adStatementsAny) override;
    void beginTrans() override { ++m_db->begun; }
    void commitTrans() override { ++m_db->committed; }
    void rollbackTrans() override { ++m_db->rolledBack; }
    std::unique_ptr<ado::RowSource> openSchema(ado::SchemaEnum schema, const QList<Variant> &restrictions) override;
    Variant property(const QString &) const override { return Variant(); }
    QString quoteIdentifier(const QString &name) const override
    {
        return QLatin1Char('[') + QString(name).replace(QLatin1String("]"), QLatin1String("]]")) + QLatin1Char(']');
    }
    void setCommandTimeout(int) override {}
    Variant lastInsertIdentity() override { return Variant::null(); }
    // A database of no known kind, as its empty "DBMS Name" says.
    ado::ConnectionIdentity identity() const override { return {}; }

private:
    std::shared_ptr<ScriptedDatabase> m_db;
};

// An open connection with the given connection string on the scripted database.
ado::Connection scriptedConnection(const QString &connectionString, std::shared_ptr<ScriptedDatabase> database);

// A result column of a command.
ado::ColumnInfo resultColumn(const QString &name, ado::DataTypeEnum type, qint64 definedSize = 0, int precision = 255,
                             int scale = 255);
