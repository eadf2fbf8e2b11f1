// An open session with a database, chosen by the Provider= keyword of the connection
// string: statements, transactions, schema rowsets and the provider's properties.
#pragma once

#include "platform/ado/AdoEnums.h"
#include "platform/ado/ConnectionIdentity.h"
#include "platform/com/Variant.h"

#include <QList>
#include <QString>

#include <memory>

namespace ado {

class Recordset;
class ProviderConnection;
struct ConnectionData;

// A cheap-to-copy handle: copies share one session, as object references do.
class Connection
{
public:
    Connection();

    // Opens the session. Keywords are case-insensitive; "Provider=SQLite;Data Source=FILE" opens
    // a SQLite file, any other string (optionally after "Provider=MSDASQL;") goes to ODBC.
    // userId and password, when given, are added to the string for the provider.
    void open(const QString &connectionString = QString(), const QString &userId = QString(),
              const QString &password = QString());
    void close();
    ObjectStateEnum state() const;
    bool isOpen() const { return state() == adStateOpen; }

    QString connectionString() const;
    void setConnectionString(const QString &connectionString);
    int connectionTimeout() const;   // seconds; 15 by default
    void setConnectionTimeout(int seconds);
    int commandTimeout() const;      // seconds, 0 = no limit; 30 by default
    void setCommandTimeout(int seconds);

    // Runs a statement (or several separated by ";", unless only one is allowed) and returns the
    // rows it changed, or -1 when it is not one that changes rows (DDL, SELECT).
    qint64 execute(const QString &sql, StatementsEnum statements = StatementsEnum::adStatementsAny);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    // An OLE DB schema rowset with its standard columns; an Empty restriction does not restrict.
    Recordset openSchema(SchemaEnum schema, const QList<Variant> &restrictions = {});

    // The dynamic properties: "DBMS Name", "DBMS Version", "Current Catalog", "Data Source",
    // "Provider Name", and the provider's literals. Unknown names raise 3265.
    Variant property(const QString &name) const;
    // Sets a dynamic property the caller may set before opening ("Prompt" and the like);
    // the providers here never prompt, so such settings are kept and read back only.
    void setProperty(const QString &name, const Variant &value);

    // What the open connection reaches (the database, the driver, their versions) and how its
    // session reads a text now; raises 3704 when the connection is closed.
    ConnectionIdentity identity() const;

    // Whether the database reads `word` (letters, digits and "_") written without quotes as the
    // name of that spelling, as the database answers itself (BareNames): false for a word it
    // reserves or reads as a value of its own. Raises 3704 when the connection is closed.
    bool readsBareAsName(const QString &word) const;
    // Whether the database reads `word` written bare as the whole FROM clause as rows (a table of
    // that name, or PostgreSQL's CURRENT_DATE and USER), as the database answers itself
    // (BareNames). Raises 3704 when the connection is closed.
    bool readsBareAsRowSource(const QString &word) const;

    // The open provider session; raises 3704 when the connection is closed.
    ProviderConnection &provider() const;
    std::shared_ptr<ConnectionData> data() const { return m_data; }

private:
    std::shared_ptr<ConnectionData> m_data;
};

} // namespace ado
