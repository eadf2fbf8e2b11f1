// One ODBC connection shared by the ODBC provider and the statements it runs (a record set
// still streaming keeps it open), with what the driver tells about itself.
#pragma once

#include "platform/ado/ConnectionIdentity.h"
#include "platform/ado/OdbcCatalog.h"
#include "platform/ado/OdbcHandle.h"
#include "platform/ado/ValueStore.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace ado {

class OdbcSession
{
public:
    // Takes the open connection and reads what it reaches (identity).
    explicit OdbcSession(OdbcHandle connection);

    const OdbcHandle &connection() const { return m_connection; }
    // A new statement. It carries no timeout attribute: the session's limit is kept by execute.
    OdbcHandle newStatement() const;
    // Runs call (an execution on statement, or a fetch of its rows) under the session's limit on
    // how long a statement may run: where the limit passes, the statement is cancelled and what
    // the program did is raised, with the driver's SQLSTATE. Else call's return code.
    SQLRETURN execute(const OdbcHandle &statement, const std::function<SQLRETURN()> &call) const;
    // SQLExecDirect of sql on statement, under the limit.
    SQLRETURN executeText(const OdbcHandle &statement, const QString &sql) const;
    int timeout() const { return m_timeout; }
    void setTimeout(int seconds) { m_timeout = seconds; }

    // A text the driver reports through SQLGetInfo (cached).
    QString info(SQLUSMALLINT type) const;
    // What the connection reaches, its session setting as the session has it now: read again
    // after a statement ran that may have changed it.
    const ConnectionIdentity &identity() const;
    // The same without reading the session setting again: for the parts that never change
    // (the database, the driver, their names and versions).
    const ConnectionIdentity &knownIdentity() const { return m_identity; }
    // A statement of the user's that may change the session's settings is about to run: they are
    // read again when next asked.
    void sessionSettingsMayChange() { m_sessionSettingRead = false; }
    // Whether knownIdentity() holds the session setting as the session has it now (none has run
    // since it was read that may have changed it).
    bool sessionSettingKnown() const { return m_sessionSettingRead; }
    bool supports(SQLUSMALLINT function) const;
    // The catalog that an unrestricted catalog argument stands for: the connection's current
    // catalog where the database keeps its objects in catalogs and has no schemas (a database
    // per catalog, as MariaDB and MySQL do), so that a connection sees its own database only;
    // else empty text (no restriction).
    QString ownerCatalog() const;
    // The session's current database as the driver keeps it now (MariaDB's USE changes it; its
    // driver follows the server's report of the change, so nothing is run in the session). For
    // other databases the one the connection reports.
    QString currentCatalog() const;
    // The identifier quote, or empty text when the driver has none.
    QString identifierQuote() const;
    // Whether the driver writes the values of output parameters as narrow text whatever the
    // bound buffer's type (MariaDB's driver: an INT 7 arrives as the character "7").
    bool writesNarrowOutputs() const;
    // The database the connection reaches, by the name it reports.
    bool isPostgres() const;
    // MariaDB or MySQL: a function is called by selecting it (there is no call with a return
    // value), and a procedure's output parameters come back as a result of their own.
    bool isMysqlFamily() const;
    // SQLite (through its ODBC driver): a date is kept as the text (or number) it was written as.
    bool isSqlite() const;
    // The first value of the first row of a statement of this layer's own, as text; empty text
    // when it fails or returns no row.
    QString firstValue(const QString &sql) const;
    // The same, nullopt when the statement fails or returns no row.
    std::optional<QString> firstRowValue(const QString &sql) const;
    // Whether the session runs a text of two statements: MariaDB's and MySQL's drivers let the
    // server run them all when the connection's options allow several statements.
    bool runsSeveralStatements() const;
    // Whether the driver describes types and lists the catalog with its default settings and this
    // layer's own, as the driver reports its settings for the connection.
    bool driverTypeSettingsAreDefault() const { return m_defaultTypeSettings; }
    void setDriverTypeSettingsAreDefault(bool value) { m_defaultTypeSettings = value; }
    // The primary-key columns of a table in key order (empty when none or not reported); nullopt
    // when the driver failed to answer.
    std::optional<QStringList> primaryKey(const QString &catalog, const QString &schema, const QString &table) const;

    // Catalog lists read while a transaction runs, kept by their query (keptCatalogQuery): a pass
    // over a whole database asks for the same list (its tables, its relations) more than once, and
    // then gets the first reading, one view of the catalog. Started with a transaction; forgotten
    // when it ends and whenever a statement of the program's own runs. The rows are kept in the
    // compact form of held values (a list of thousands of tables costs a fraction of its rows).
    void keepCatalogReads(bool keep)
    {
        m_keepCatalogReads = keep;
        m_catalogReads.clear();
    }
    bool keptCatalogRead(const QString &sql, CatalogResult &out) const;
    void keepCatalogRead(const QString &sql, const CatalogResult &result) const;

private:
    OdbcHandle m_connection;
    int m_timeout = 30;
    bool m_defaultTypeSettings = false;
    mutable QHash<int, QString> m_info;
    mutable std::optional<QString> m_ownerCatalog;
    mutable ConnectionIdentity m_identity;
    mutable bool m_sessionSettingRead = false;
    struct KeptRead
    {
        QStringList columns;
        std::shared_ptr<ValueStore> values; // row after row
        qsizetype rows = 0;
    };
    bool m_keepCatalogReads = false;
    mutable QHash<QString, KeptRead> m_catalogReads;
};

} // namespace ado
