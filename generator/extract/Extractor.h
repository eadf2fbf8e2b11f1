// Reads the schema behind a project's database connections into the repository: stages
// every object's columns, indexes, keys and procedure parameters (and, when the settings and
// the user allow, a procedure's result columns), derives hierarchies and primary-key flags,
// then replaces the connection's schema rows in one transaction (what the user wrote about an
// object stored under an earlier form of its name going with the object) and rebuilds the
// system-generated relationships. Also keeps virtual primary keys and sequence columns in
// step with the column attributes, and removes an object's or a project's schema.
//
// Progress and status are raised as the signals PercentageChanged and StatusChanged, each
// only when the value changes, followed by one yield to the message loop; Cancel stops the
// run at its next check point (before the replacement begins), raising the error
// ExtractionCancelled. ExtractSchema clears the project's schema errors together with the
// replacement, so a cancelled or failed run leaves them as they were: callers do not clear
// them beforehand.
#pragma once

#include "generator/extract/StoredObjects.h"
#include "platform/ado/Connection.h"
#include "platform/com/Variant.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class CatalogRowsets;
class RepositoryTransaction;

// Part of the messages of a failed extraction: where the password of a database that asks for
// one has to be.
inline const QString PasswordInConnectionStringHint = QStringLiteral(
    "(If your database asks for a password, the connection string must hold it: open the connection under "
    "Connections, press Change Connection String... and enter the user and password.)");

class Extractor : public QObject
{
    Q_OBJECT

public:
    static constexpr long ExtractionCancelled = -2147220480;

    explicit Extractor(QObject *parent = nullptr);
    ~Extractor() override;

    QString Project() const { return m_project; }
    QString ProjectDescription() const { return m_projectDescription; }
    void setPercentageComplete(qint16 value);
    qint16 PercentageComplete() const { return m_percentage; }
    void setCurrentStatus(const QString &status);
    QString CurrentStatus() const { return m_status; }
    QString ErrorDescription() const { return QString(); }

    // Removes the project's schema (stored queries excepted), its attribute values, lookups
    // and project row.
    void DeleteProject(const Variant &projectName);
    // Extracts the objects of selectedTables (TAB-separated connection, type, name triples;
    // empty: every object of every connection of the project). True when the run reached its
    // end; false when it failed and the failure message was shown. A cancelled run raises
    // ExtractionCancelled and leaves the repository's schema as it was.
    bool ExtractSchema(const Variant &databasePath, const Variant &projectName, const QString &selectedTables);
    // Rebuilds the table's "_KAVO_VIRTUAL_PK" index from its columns whose attribute
    // VirtualPrimaryKey is "1" (in the staging tables when fromExtraction is true).
    void CreateVirtualPK(const Variant &databasePath, const Variant &projectName, const QString &connectionName,
                         const Variant &tableName, const Variant &fromExtraction = Variant());
    // Marks as auto-increment exactly the table's columns whose attribute OracleSequence is
    // not empty (in the staging tables when fromExtraction is true).
    void CreateOracleSequence(const Variant &databasePath, const Variant &projectName, const QString &connectionName,
                              const Variant &tableName, const Variant &fromExtraction = Variant());
    // Removes one object's schema rows, the hierarchies it is the parent of and its table
    // selections, in the given connection (in every connection when connectionName is empty).
    void ClearTableSchema(const Variant &databasePath, const Variant &projectName, const QString &connectionName,
                          const Variant &tableName);
    // Replaces the project's rows with those of another repository file.
    void ImportAllTables(const Variant &first, const Variant &otherDatabasePath, const Variant &projectName);
    void Cancel() { m_cancel = true; }
    // The older catalog-based table pass, outside ExtractSchema: stages every table and view of
    // the open connection's catalog for the project, without a connection name, through the
    // catalog readers (indexes, keys, columns, then the column corrections).
    void ProcessADOTables(ado::Connection &connection, const QString &projectName);

signals:
    void StatusChanged(const QString &status);
    void PercentageChanged(qint16 percentage);

private:
    void run(const QString &selectedTables);
    void LoadSelectedProject();
    // Opens the named connection and notes what its server calls itself.
    void openConnection(const QString &connectionName, const QString &connectionString);
    QString connectionStringOf(const QString &connectionName);
    void ProcessADOTablesOS(ado::Connection &connection, const QString &connectionName, const QString &objectName);
    void ProcessADOProceduresOS(ado::Connection &connection, const QString &connectionName,
                                const QString &objectName);
    // Decides whether the staged procedure is run and stages its result columns (or keeps
    // the ones stored); false when the user cancelled the procedures of this connection.
    // The procedure is staged under stagedName and called as the database lists it (listedName).
    bool extractProcedureColumns(CatalogRowsets &catalog, const QString &connectionName, const QString &stagedName,
                                 const QString &listedName, QString definition);
    // Stages the object's tblWorkTable row, with the identity the database knows a routine by
    // where its name does not tell it; false (and the clash noted as a schema error for the end
    // of the run) when the connection already staged an object whose name differs only in case,
    // which the repository cannot tell apart.
    bool stageObject(const QString &connectionName, const QString &qualified, const QString &type,
                     const QString &specificName = QString());
    // The objects the repository holds for the connection, read once per connection and run.
    const StoredObjects &storedObjects(const QString &connectionName);
    // Gives the routines staged under a stored name that no longer calls them (a lone routine's
    // plain name once it has namesakes) the name they are listed under, with everything the
    // user wrote about them.
    void renameStagedRoutines();
    void replaceSchema(const QList<QStringList> &objects);
    void check();
    // Staging writes are batched in one repository transaction, committed before any question
    // to the user so that the values the user stores are kept whatever happens later.
    void beginStaging();
    void commitStaging();

    QString m_project;
    QString m_projectDescription;
    QString m_databasePath;
    qint16 m_percentage = 0;
    QString m_status;
    bool m_cancel = false;
    bool m_yesToAll = false;
    bool m_noToAll = false;
    ado::Connection m_connection;
    std::unique_ptr<RepositoryTransaction> m_staging;
    // Names staged in this run (connection and object, compared as the repository does) and
    // the schema errors of the objects skipped because of them.
    QHash<QString, QString> m_stagedNames;
    QList<QStringList> m_nameClashes;
    // The procedures staged (not functions), by repository key: a function of such a name is
    // named as left out for it.
    QSet<QString> m_stagedProcedures;
    QHash<QString, StoredObjects> m_storedObjects;
    // Routines staged under the name the repository holds them by where that name no longer
    // calls them: connection, stored name, listed name, identity.
    QList<QStringList> m_staleNames;
    // The routines the database listed in this run, by connection and name (objectKey), under
    // their listed names and their identities.
    QSet<QString> m_listedRoutines;
    // What the server of each connection read in this run called itself ("DBMS Name"), kept
    // with the connection when the new schema comes in.
    QHash<QString, QString> m_serverNames;
};
