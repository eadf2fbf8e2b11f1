// The extraction run: connections, the table and procedure passes, and the replacement.
#include "generator/extract/Extractor.h"

#include "generator/core/RepositoryTransaction.h"
#include "generator/core/RoutineSignature.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/UserQuestions.h"
#include "generator/core/modGlobals.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/extract/CatalogRowsets.h"
#include "generator/extract/ProcedureNumber.h"
#include "generator/extract/ProcedurePrompts.h"
#include "generator/extract/ProcedureText.h"
#include "generator/extract/RenamedObjects.h"
#include "generator/extract/RowsetValues.h"
#include "generator/extract/StagingRows.h"
#include "generator/extract/UnheldObjects.h"
#include "generator/extract/modADOCatalogReaders.h"
#include "generator/extract/modADOProcedures.h"
#include "generator/extract/modADOTables.h"
#include "generator/extract/modHierarchy.h"
#include "generator/extract/modKavoExtGeneral.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/UiHelpers.h"

#include <QSet>

namespace {

const QString cancelledText = QStringLiteral("Extraction Cancelled");

// A setting holds "1" to switch its rule on; it is compared as a number.
bool settingIsOn(const QString &value)
{
    double n = 0;
    return Variant::parseNumber(value.trimmed(), n) && n == 1;
}

qint16 percentOf(qint64 done, qint64 count)
{
    return count <= 0 ? 0 : Variant(double(done) / double(count) * 90.0).toInteger();
}

UIDataLayer dataLayerFor(const QString &project)
{
    UIDataLayer data;
    data.setConnectionString(gInternalConnectionString);
    data.setProjectName(project);
    return data;
}

QString failureText(const ComError &e)
{
    return QStringLiteral("The extractor failed to analyse your database.") + vbCrLf + vbCrLf
           + QStringLiteral("Please check that your database is fully operational and that your connection string is "
                            "correct.")
           + vbCrLf + vbCrLf + PasswordInConnectionStringHint + vbCrLf + vbCrLf + vbCrLf
           + QStringLiteral("Error Number: ") + QString::number(e.number()) + vbCrLf
           + QStringLiteral("Error Source: ") + e.source() + vbCrLf + QStringLiteral("Error Description: ")
           + e.description();
}

QString retryText(const QString &procedure)
{
    return QStringLiteral("Kavogen was unable to extract any output fields from the stored procedure: '") + procedure
           + QStringLiteral("' based on the given parameters.") + vbCrLf + vbCrLf
           + QStringLiteral("Possible reasons for the problem are:") + vbCrLf
           + QStringLiteral(" - Only stored procedures that return a SELECT statement can have their output extracted.")
           + vbCrLf + QStringLiteral(" - You entered invalid parameter values.") + vbCrLf + vbCrLf
           + QStringLiteral("Do you want to retry entering the parameters?");
}

Variant restrictionOf(const QString &value)
{
    return value.isEmpty() ? Variant() : Variant(value);
}

// The selected-objects list as (connection, type, name) triples, trimmed; a trailing TAB
// adds no object.
QList<QStringList> selectedObjects(const QString &selectedTables)
{
    QStringList fields = selectedTables.split(QLatin1Char('\t'));
    while (!fields.isEmpty() && fields.size() % 3 != 0 && fields.last().trimmed().isEmpty())
        fields.removeLast();
    if (fields.size() % 3 != 0)
        throw ComError(vbErr::InvalidProcedureCall, QStringLiteral("Extractor"),
                       QStringLiteral("The list of objects to extract is incomplete: each object needs its "
                                      "connection, its type and its name."));
    QList<QStringList> objects;
    QSet<QString> seen;
    for (qsizetype i = 0; i + 2 < fields.size(); i += 3) {
        const QStringList object = {fields[i].trimmed(), fields[i + 1].trimmed(), fields[i + 2].trimmed()};
        // The same object named twice is read once; names that differ in case are other
        // objects, which the run reports when the repository cannot keep both.
        const QString key = object[0].toLower() + QChar(0) + object[2];
        if (!seen.contains(key)) {
            seen.insert(key);
            objects << object;
        }
    }
    return objects;
}

// A name as the repository compares it: its text columns fold ASCII letters only.
QString repositoryKey(const QString &connectionName, const QString &name)
{
    QString key = connectionName + QChar(0) + name;
    for (QChar &c : key)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return key;
}

// Whether the connection reaches its database through the ODBC provider.
bool overOdbc(const ado::Connection &connection)
{
    return ado::providerKindOf(connection.connectionString()) == ado::ProviderKind::Odbc;
}

// Runs the reading of one object: a failure names the object and says why, and the run stops
// there (a cancelled run stays cancelled).
template <typename Read>
void namingFailures(const QString &object, Read read)
{
    try {
        read();
    } catch (const ComError &e) {
        if (e.number() == Extractor::ExtractionCancelled)
            throw;
        throw ComError(e.number(), e.source(),
                       QStringLiteral("'") + object + QStringLiteral("' could not be read: ") + e.description());
    }
}

// The procedures rowset's column of our providers' own that tells a routine among its namesakes.
const QString specificNameField = QStringLiteral("SPECIFIC_NAME");

const QString AnnotationsWithoutObjectText =
    QStringLiteral("What was written about this object (its description, selection, attribute or parameter values) "
                   "has no object any more: the database no longer has it.");

QString nameClashText(const QString &skipped, const QString &kept)
{
    if (skipped == kept)
        return QStringLiteral("'") + skipped
               + QStringLiteral("' was not extracted: the database lists another object under the same name.");
    return QStringLiteral("'") + skipped + QStringLiteral("' was not extracted: its name differs only in case from '")
           + kept + QStringLiteral("', and the repository does not tell such names apart.");
}

// Whether the procedures rowset lists the routine of the identity (or, by name, of an earlier
// form of it); a rowset without identities is taken to list it. Leaves the rowset at its start.
bool listsIdentity(ado::Recordset &procedures, const QString &wanted, bool byName)
{
    bool found = false;
    for (; !found && !procedures.eof(); procedures.moveNext()) {
        if (!procedures.fields().contains(specificNameField))
            return true;
        const QString specific = rowset::text(procedures, specificNameField);
        const QString identity = specific.isEmpty() ? QString()
                                                    : modADO::qualifiedName(rowset::text(procedures, QStringLiteral("PROCEDURE_SCHEMA")),
                                                                            specific);
        found = identity.isEmpty() || identity == wanted || (byName && isEarlierFormOf(wanted, identity));
    }
    if (!procedures.bof() || !procedures.eof())
        procedures.moveFirst();
    return found;
}

// A function left out because a procedure of its name was extracted (the procedures list gives
// the procedure first): the repository holds one object of a name.
QString functionClashText(const QString &name)
{
    return QStringLiteral("'") + name
           + QStringLiteral("' was not extracted as a function: the database has a procedure of the same name, which was "
                            "extracted, and the repository holds one object of a name.");
}

// Whether the procedures rowset's row is a function (its type in OLE DB's numbering).
bool isFunction(const ado::Recordset &procedures)
{
    constexpr int functionType = 3;
    if (!procedures.fields().contains(QStringLiteral("PROCEDURE_TYPE")))
        return false;
    bool number = false;
    const int type = procedures.field(QStringLiteral("PROCEDURE_TYPE")).toString().toInt(&number);
    return number && type == functionType;
}

} // namespace

Extractor::Extractor(QObject *parent) : QObject(parent) {}

Extractor::~Extractor() = default;

void Extractor::setPercentageComplete(qint16 value)
{
    if (value != m_percentage) {
        emit PercentageChanged(value);
        DoEvents();
    }
    m_percentage = value;
}

void Extractor::setCurrentStatus(const QString &status)
{
    if (status != m_status) {
        emit StatusChanged(status);
        DoEvents();
    }
    m_status = status;
}

void Extractor::check()
{
    DoEvents();
    if (m_cancel)
        throw ComError(ExtractionCancelled, QStringLiteral("Extractor"), cancelledText);
}

void Extractor::beginStaging()
{
    if (!m_staging)
        m_staging = std::make_unique<RepositoryTransaction>(gInternalConnectionString);
}

void Extractor::commitStaging()
{
    if (m_staging) {
        m_staging->commit();
        m_staging.reset();
    }
}

bool Extractor::ExtractSchema(const Variant &databasePath, const Variant &projectName, const QString &selectedTables)
{
    m_databasePath = databasePath.toString();
    m_project = projectName.toString();
    try {
        withTrail(QStringLiteral("Extractor.ExtractSchema"), [&] { run(selectedTables); });
        return true;
    } catch (const ComError &e) {
        m_staging.reset();
        if (m_connection.isOpen())
            m_connection.close();
        if (e.number() == ExtractionCancelled)
            throw;
        askUser(failureText(e), vb::Exclamation);
        return false;
    }
}

void Extractor::run(const QString &selectedTables)
{
    m_yesToAll = false;
    m_noToAll = false;
    m_stagedNames.clear();
    m_stagedProcedures.clear();
    m_nameClashes.clear();
    m_serverNames.clear();
    m_storedObjects.clear();
    m_staleNames.clear();
    m_listedRoutines.clear();
    const bool selected = !selectedTables.isEmpty();
    const QList<QStringList> objects = selected ? selectedObjects(selectedTables) : QList<QStringList>();

    setCurrentStatus(QStringLiteral("Initializing extractor"));
    LoadSelectedProject();
    beginStaging();
    KavoExtClearAllWorkTables();
    check();

    if (selected) {
        QString lastConnection;
        const qint64 count = objects.size();
        for (qint64 i = 0; i < count; ++i) {
            const QString &connectionName = objects[i][0];
            if (i == 0 || connectionName != lastConnection) {
                openConnection(connectionName, connectionStringOf(connectionName));
                lastConnection = connectionName;
                DoEvents();
            }
            setPercentageComplete(percentOf(i, count));
            DoEvents();
            if (objects[i][1] == QLatin1String("TABLE"))
                ProcessADOTablesOS(m_connection, connectionName, objects[i][2]);
            else
                ProcessADOProceduresOS(m_connection, connectionName, objects[i][2]);
            check();
        }
    } else {
        ado::Recordset connections = dataLayerFor(m_project).GetConnections();
        for (; !connections.eof(); connections.moveNext()) {
            const QString connectionName = rowset::text(connections, QStringLiteral("Connection")).trimmed();
            openConnection(connectionName, rowset::text(connections, QStringLiteral("ConnectionString")));
            DoEvents();
            ProcessADOTablesOS(m_connection, connectionName, QString());
            ProcessADOProceduresOS(m_connection, connectionName, QString());
        }
        connections.close();
    }

    if (m_connection.isOpen())
        m_connection.close();
    // An object the repository cannot hold as read is left out and named; the others go in.
    m_nameClashes << leaveOutObjectsWithClashingMembers(m_project);
    check();
    modHierarchy::CreateHierarchies(m_project);
    check();
    KavoExtFlagPKFields();
    check();
    commitStaging();
    replaceSchema(objects);
}

bool Extractor::stageObject(const QString &connectionName, const QString &qualified, const QString &type,
                            const QString &specificName)
{
    const QString key = repositoryKey(connectionName, qualified);
    const auto staged = m_stagedNames.constFind(key);
    if (staged != m_stagedNames.cend()) {
        m_nameClashes << QStringList{connectionName, qualified, nameClashText(qualified, *staged)};
        return false;
    }
    m_stagedNames.insert(key, qualified);
    StagingRows(QStringLiteral("tblWorkTable"))
        .add({{"ProjectName", m_project},
              {"Connection", connectionName},
              {"TableName", qualified},
              {"TableType", type},
              {"SpecificName", specificName.isEmpty() ? Variant::null() : Variant(specificName)}});
    return true;
}

const StoredObjects &Extractor::storedObjects(const QString &connectionName)
{
    const auto found = m_storedObjects.constFind(connectionName);
    if (found != m_storedObjects.cend())
        return *found;
    return *m_storedObjects.insert(connectionName, StoredObjects(m_project, connectionName));
}

void Extractor::replaceSchema(const QList<QStringList> &objects)
{
    // From here on the run is not cancelled: the old schema goes and the new one comes in one
    // transaction, with the schema errors of the old one.
    RepositoryTransaction replacement(gInternalConnectionString);
    setCurrentStatus(QStringLiteral("Clearing existing schema"));
    setPercentageComplete(93);
    const ObjectsBefore before = ObjectsBefore::of(m_project);
    KavoGenExecuteSQL({QStringLiteral("DELETE FROM tblSchemaError WHERE ProjectName = ?"), {m_project}});
    for (const QStringList &clash : m_nameClashes)
        KavoGenExecuteSQL({QStringLiteral("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, "
                                          "ErrorType, ErrorDescription, Preserve) VALUES (?, ?, ?, 'Error', ?, False)"),
                           {m_project, clash[0], clash[1], clash[2]}});
    if (objects.isEmpty())
        KavoExtClearProjectFromMainTables(m_project, false, false, false, QString(), QString());
    for (const QStringList &object : objects)
        KavoExtClearProjectFromMainTables(m_project, false, false, false, object[0], object[2]);
    if (!objects.isEmpty()) {
        // A routine read alone may be staged under the name the repository holds it by, which
        // need not be the name it was asked for by.
        QList<std::pair<QString, QString>> staged;
        ado::Recordset work = KavoGenGetRecordSet(
            {QStringLiteral("SELECT [Connection], TableName FROM tblWorkTable WHERE ProjectName = ?"), {m_project}});
        for (; !work.eof(); work.moveNext())
            staged.append({rowset::text(work, QStringLiteral("Connection")), rowset::text(work, QStringLiteral("TableName"))});
        work.close();
        for (const auto &[connectionName, name] : staged)
            KavoExtClearProjectFromMainTables(m_project, false, false, false, connectionName, name);
        clearEarlierFormsOfStagedObjects(m_project, m_listedRoutines);
    }
    renameStagedRoutines();
    DoEvents();

    setCurrentStatus(QStringLiteral("Copying new schema in to database"));
    setPercentageComplete(95);
    KavoExtMergeWorkTables();
    // What the user wrote about an object stored under an earlier build's form of its name goes
    // with it; what was written about an object the database no longer has stays, and is named.
    carryAnnotationsToRenamedObjects(m_project, before);
    for (const QStringList &orphan : annotationsWithoutObject(m_project))
        KavoGenExecuteSQL({QStringLiteral("INSERT INTO tblSchemaError (ProjectName, [Connection], TableName, "
                                          "ErrorType, ErrorDescription, Preserve) VALUES (?, ?, ?, 'Warning', ?, False)"),
                           {m_project, orphan[0], orphan[1], AnnotationsWithoutObjectText}});
    DoEvents();

    setCurrentStatus(QStringLiteral("Clearing all work tables"));
    setPercentageComplete(100);
    KavoExtClearAllWorkTables();
    modHierarchy::CreateRelationships(m_project);
    for (auto it = m_serverNames.cbegin(); it != m_serverNames.cend(); ++it)
        KavoGenExecuteSQL(
            {QStringLiteral("UPDATE tblConnection SET DBMSName = ? WHERE ProjectName = ? AND [Connection] = ?"),
             {it.value(), m_project, it.key()}});
    replacement.commit();
    DoEvents();
}

void Extractor::renameStagedRoutines()
{
    const auto held = [&](const QString &connectionName, const QString &name, const QString &besides) {
        for (const char *table : {"tblTable", "tblWorkTable"}) {
            ado::Recordset found = KavoGenGetRecordSet(
                {QStringLiteral("SELECT 1 FROM %1 WHERE ProjectName = ? AND [Connection] = ? AND TableName = ?"
                                " AND TableName <> ?")
                     .arg(QLatin1String(table)),
                 {m_project, connectionName, name, besides}});
            const bool any = !found.eof();
            found.close();
            if (any)
                return true;
        }
        return false;
    };
    for (const QStringList &stale : m_staleNames) {
        const QString &connectionName = stale[0];
        const QString &storedName = stale[1];
        // The name it is listed under, or its identity where another object holds that name;
        // where both are held it keeps the name it has.
        QString target = stale[2];
        if (held(connectionName, target, storedName))
            target = stale[3];
        if (held(connectionName, target, storedName))
            continue;
        for (const char *table : {"tblWorkTable", "tblWorkColumn", "tblWorkProcedureParameter"})
            KavoGenExecuteSQL({QStringLiteral("UPDATE %1 SET TableName = ? WHERE ProjectName = ? AND [Connection] = ?"
                                              " AND TableName = ?")
                                   .arg(QLatin1String(table)),
                               {target, m_project, connectionName, storedName}});
        moveAnnotations(m_project, connectionName, storedName, target);
    }
}

void Extractor::LoadSelectedProject()
{
    withTrail(QStringLiteral("Extractor.LoadSelectedProject"), [&] {
        ado::Recordset project
            = KavoGenGetRecordSet({QStringLiteral("SELECT * From tblProject Where ProjectName = ?"), {m_project}});
        if (!project.eof())
            m_projectDescription = rowset::text(project, QStringLiteral("ProjectDescription"));
        project.close();
    });
}

QString Extractor::connectionStringOf(const QString &connectionName)
{
    ado::Recordset details = dataLayerFor(m_project).GetConnectionDetails(connectionName);
    if (details.eof()) {
        details.close();
        throw ComError(vbErr::InvalidProcedureCall, QStringLiteral("Extractor"),
                       QStringLiteral("The project '") + m_project + QStringLiteral("' has no connection named '")
                           + connectionName + QStringLiteral("'."));
    }
    const QString connectionString = rowset::text(details, QStringLiteral("ConnectionString"));
    details.close();
    return connectionString;
}

void Extractor::openConnection(const QString &connectionName, const QString &connectionString)
{
    if (m_connection.isOpen())
        m_connection.close();
    m_connection.setConnectionString(connectionString);
    m_connection.setConnectionTimeout(10);
    m_connection.open(QString(), QString(), QString());
    // The server tells which database the string reaches, whatever words the string uses (a
    // data source name, a driver named by its file); a provider that cannot tell leaves the
    // string to tell it.
    QString serverName;
    try {
        serverName = m_connection.property(QStringLiteral("DBMS Name")).toString();
    } catch (const ComError &) {
        // The connection string tells which database it reaches instead (see above).
    }
    m_serverNames.insert(connectionName, serverName);
}

void Extractor::ProcessADOTablesOS(ado::Connection &connection, const QString &connectionName,
                                   const QString &objectName)
{
    withTrail(QStringLiteral("Extractor.ProcessADOTablesOS"), [&] {
        const bool allObjects = objectName.isEmpty();
        const QString owner = allObjects ? QString() : GetOwnerName(objectName);
        const QString name = allObjects ? QString() : GetObjectName(objectName);
        ado::Recordset tables = connection.openSchema(
            ado::adSchemaTables, owner.isEmpty() && name.isEmpty()
                                     ? QList<Variant>()
                                     : QList<Variant>{Variant(), restrictionOf(owner), Variant(name)});
        check();
        const qint64 count = allObjects ? tables.recordCount() : 0;
        check();
        const bool oracle = ado::providerKindOf(connection.connectionString()) == ado::ProviderKind::OracleMsdaora;
        // The pass only reads: one read transaction gives it one consistent view of the
        // database and spares the database a lock per catalog query. A provider without
        // transactions reads without one.
        struct ReadTransaction
        {
            ado::Connection &connection;
            bool open = false;
            ~ReadTransaction()
            {
                try {
                    if (open)
                        connection.rollbackTrans();
                } catch (const ComError &) {
                    // Nothing was written; the session ends with the connection.
                }
            }
        } reading{connection};
        try {
            connection.beginTrans();
            reading.open = true;
        } catch (const ComError &) {
            // A provider without transactions reads each rowset on its own; the extraction only reads.
        }
        // A server answers each catalog rowset of a whole connection in one go; the native
        // SQLite provider reads a table's rows as cheaply alone.
        // The run emptied the staging tables: it alone stages rows for the tables it reads.
        CatalogRowsets catalog(connection, allObjects && overOdbc(connection), true);
        if (allObjects) {
            QList<std::pair<QString, QString>> expected;
            for (; !tables.eof(); tables.moveNext())
                expected.append({rowset::text(tables, QStringLiteral("TABLE_SCHEMA")),
                                 rowset::text(tables, QStringLiteral("TABLE_NAME"))});
            if (!expected.isEmpty())
                tables.moveFirst();
            catalog.expectTables(expected);
        }
        qint64 k = 0;
        for (; !tables.eof(); tables.moveNext()) {
            ++k;
            const QString schema = rowset::text(tables, QStringLiteral("TABLE_SCHEMA"));
            const QString table = rowset::text(tables, QStringLiteral("TABLE_NAME"));
            const QString type = rowset::text(tables, QStringLiteral("TABLE_TYPE"));
            const QString qualified = modADO::qualifiedName(schema, table);
            setCurrentStatus(QStringLiteral("Processing '") + qualified + QStringLiteral("' ") + type.toLower());
            if (allObjects)
                setPercentageComplete(percentOf(k, count));
            if (type != QLatin1String("TABLE") && type != QLatin1String("VIEW"))
                continue;
            if (schema == QLatin1String("MDSYS")
                || (schema == QLatin1String("SCOTT") && table.startsWith(QLatin1String("SM"))))
                continue;
            if (!stageObject(connectionName, qualified, type))
                continue;
            namingFailures(qualified, [&] {
                modADO::ProcessColumnOS(catalog, m_project, connectionName, schema, table);
                modADO::ProcessPrimaryKeyColumnsOS(catalog, m_project, connectionName, schema, table);
                modADO::ProcessForeignKeyColumnsOS(catalog, m_project, connectionName, schema, table);
                if (!modADO::ProcessIndexColumnsOS(catalog, m_project, connectionName, schema, table)) {
                    modADO::ProcessPrimaryKeyIndexColumnsOS(catalog, m_project, connectionName, schema, table);
                    CreateVirtualPK(m_databasePath, m_project, connectionName, qualified, true);
                }
            });
            check();
            if (oracle)
                CreateOracleSequence(m_databasePath, m_project, connectionName, qualified, true);
            check();
        }
    });
}

void Extractor::ProcessADOTables(ado::Connection &connection, const QString &projectName)
{
    m_project = projectName;
    withTrail(QStringLiteral("Extractor.ProcessADOTables"), [&] {
        ado::Catalog catalog(connection);
        const QList<ado::CatalogTable> tables = catalog.tables();
        const qint64 count = tables.size();
        qint64 k = 0;
        for (const ado::CatalogTable &table : tables) {
            ++k;
            setCurrentStatus(QStringLiteral("Processing '") + table.name + QStringLiteral("' table........"));
            setPercentageComplete(percentOf(k, count));
            if (table.type != QLatin1String("TABLE") && table.type != QLatin1String("VIEW"))
                continue;
            KavoGenExecuteSQL(
                {QStringLiteral("INSERT INTO tblWorkTable (ProjectName, TableName, TableType) Values (?, ?, ?)"),
                 {m_project, table.name, table.type}});
            modADO::ProcessIndex(m_project, catalog, table);
            modADO::ProcessKey(m_project, catalog, table);
            modADO::ProcessColumn(connection, m_project, catalog, table);
            modADO::FixFieldDefinitions(connection, m_project, table.name, table.schema);
        }
    });
}

void Extractor::ProcessADOProceduresOS(ado::Connection &connection, const QString &connectionName,
                                       const QString &objectName)
{
    try {
        withTrail(QStringLiteral("Extractor.ProcessADOProceduresOS"), [&] {
            const bool allObjects = objectName.isEmpty();
            const QString owner = allObjects ? QString() : GetOwnerName(objectName);
            const StoredObjects &stored = storedObjects(connectionName);
            // A routine read alone is looked for by what the database identifies it by, among the
            // routines of its owner: its listed name changes as namesakes come and go. That is
            // the identity stored with it, or else the one its stored name tells (the name of an
            // overload), which an earlier build may have written in an earlier form.
            QString wanted;
            bool wantedByName = false;
            if (!allObjects) {
                wanted = stored.identityOf(objectName);
                if (wanted.isEmpty() && listedRoutineSignature(GetObjectName(objectName))) {
                    wanted = objectName;
                    wantedByName = true;
                }
            }
            const QString name = allObjects || !wanted.isEmpty() ? QString() : withoutProcedureNumber(GetObjectName(objectName));
            ado::Recordset procedures;
            // A plain name stored without an identity that the database no longer lists stood
            // for the lone routine of that name: it is looked for among the routines of that name.
            bool wantedByOwnName = false;
            QString wantedOwnName = GetObjectName(objectName);
            try {
                procedures = connection.openSchema(
                    ado::adSchemaProcedures, owner.isEmpty() && name.isEmpty()
                                                 ? QList<Variant>()
                                                 : QList<Variant>{Variant(), restrictionOf(owner), restrictionOf(name)});
                if (!allObjects && wanted.isEmpty() && procedures.eof()) {
                    procedures = connection.openSchema(ado::adSchemaProcedures,
                                                       QList<Variant>{Variant(), restrictionOf(owner), Variant()});
                    wantedByOwnName = true;
                }
            } catch (const ComError &e) {
                // A database that knows no stored procedures has none to extract.
                if (e.number() == 3251)
                    return;
                throw;
            }
            check();
            // A routine dropped and made again with other arguments has another identity: when
            // the database lists none of the one wanted, the routines of its own name stand for it
            // (a whole extraction would find them too), so that reading it alone never leaves the
            // repository without what the database has.
            if (!wanted.isEmpty() && !listsIdentity(procedures, wanted, wantedByName)) {
                const std::optional<RoutineSignature> signature = listedRoutineSignature(GetObjectName(wanted));
                wantedOwnName = signature ? signature->ownName : withoutProcedureNumber(GetObjectName(objectName));
                wanted.clear();
                wantedByOwnName = true;
            }
            const qint64 count = allObjects ? procedures.recordCount() : 0;
            check();
            // Over a whole connection every procedure's parameters and declared columns are read
            // at once, as the tables' rows are.
            CatalogRowsets catalog(connection, allObjects && overOdbc(connection));
            qint64 k = 0;
            for (; !procedures.eof(); procedures.moveNext()) {
                ++k;
                const QString schema = rowset::text(procedures, QStringLiteral("PROCEDURE_SCHEMA"));
                const QString procedure = rowset::text(procedures, QStringLiteral("PROCEDURE_NAME"));
                const QString qualified = modADO::qualifiedName(schema, withoutProcedureNumber(procedure));
                const QString specific = procedures.fields().contains(specificNameField)
                                             ? rowset::text(procedures, specificNameField)
                                             : QString();
                const QString identity = specific.isEmpty() ? QString() : modADO::qualifiedName(schema, specific);
                m_listedRoutines.insert(objectKey(connectionName, qualified));
                if (!identity.isEmpty())
                    m_listedRoutines.insert(objectKey(connectionName, identity));
                if (!wanted.isEmpty()
                    && (identity.isEmpty() ? repositoryFolded(qualified) != repositoryFolded(objectName)
                                           : identity != wanted && !(wantedByName && isEarlierFormOf(wanted, identity))))
                    continue;
                if (wantedByOwnName
                    && (specific.isEmpty()
                        || listedRoutineSignature(specific).value_or(RoutineSignature()).ownName != wantedOwnName))
                    continue;
                QString definition = rowset::text(procedures, QStringLiteral("PROCEDURE_DEFINITION"));
                if (definition.isEmpty())
                    definition = ProcedureText::CheckProcedureText(connection, procedure);
                // The routine keeps the name the repository holds it by; a new one takes the name
                // it is listed under, or its identity where an object of another identity holds that.
                QString stagedName = qualified;
                if (!identity.isEmpty()) {
                    const QString storedName = stored.nameOf(identity, qualified);
                    if (!storedName.isEmpty() && repositoryFolded(storedName) != repositoryFolded(qualified)) {
                        stagedName = storedName;
                        if (storedName != identity)
                            m_staleNames << QStringList{connectionName, storedName, qualified, identity};
                    } else if (storedName.isEmpty() && stored.heldByAnother(qualified, identity)) {
                        stagedName = identity;
                    }
                }
                setCurrentStatus(QStringLiteral("Processing '") + stagedName + QStringLiteral("' Procedure"));
                if (allObjects)
                    setPercentageComplete(percentOf(k, count));
                const bool skipped = procedure.startsWith(QLatin1String("~sq"))
                                     || (schema == QLatin1String("dbo") && procedure.startsWith(QLatin1String("dt_")));
                const bool staged = !skipped && stageObject(connectionName, stagedName, QStringLiteral("PROCEDURE"), identity);
                const QString stagedKey = repositoryKey(connectionName, stagedName);
                if (staged && !isFunction(procedures))
                    m_stagedProcedures.insert(stagedKey);
                else if (!skipped && !staged && isFunction(procedures) && m_stagedProcedures.contains(stagedKey)
                         && !m_nameClashes.isEmpty())
                    m_nameClashes.last()[2] = functionClashText(stagedName);
                if (staged) {
                    bool goOn = true;
                    namingFailures(stagedName, [&] {
                        modADO::ProcessProcedureParameterOS(catalog, m_project, connectionName, schema, procedure,
                                                            stagedName);
                        goOn = extractProcedureColumns(catalog, connectionName, stagedName, qualified, definition);
                    });
                    if (!goOn)
                        return;
                }
                check();
            }
        });
    } catch (const ComError &e) {
        if (e.number() != vbErr::Unspecified)
            throw;
    }
}

bool Extractor::extractProcedureColumns(CatalogRowsets &catalog, const QString &connectionName,
                                        const QString &stagedName, const QString &listedName, QString definition)
{
    // What the user stored about the procedure is under the name it is staged under.
    const QString &procedureName = stagedName;
    ado::Connection &connection = catalog.connection();
    UIDataLayer data = dataLayerFor(m_project);
    if (settingIsOn(gStoredProcNoUpdate) && (definition == QLatin1String("WARNING") || definition.isEmpty()))
        definition = QStringLiteral("NOGO");
    if (settingIsOn(gStoredProcNoAsk) && !data.CheckMissingParameterValues(connectionName, procedureName))
        definition = QStringLiteral("NOGO");
    if (definition == QLatin1String("NOGO") || !settingIsOn(gExtractStoredProcs)) {
        // Not run: the columns its catalog entry declares are all that is known of its result.
        modADO::ProcessDeclaredProcedureColumnsOS(catalog, m_project, connectionName, GetOwnerName(listedName),
                                                  GetObjectName(listedName), stagedName);
        return true;
    }

    // The user's answers and the values the user stores must outlive whatever comes later.
    commitStaging();
    // The user is asked and enters values with the plain arrow; the run's busy pointer comes
    // back when the procedure is done.
    const WaitCursor arrow(Qt::ArrowCursor);
    bool runIt = false;
    if (m_yesToAll) {
        runIt = true;
    } else if (!m_noToAll) {
        DoEvents();
        const StoredProcedureAnswer answer = procedurePrompts().askToRun(procedureName);
        if (answer.ReturnCode == vb::Cancel) {
            beginStaging();
            return false;
        }
        if (answer.ReturnCode == vb::Yes && answer.ApplyToAll)
            m_yesToAll = true;
        if (answer.ReturnCode == vb::No && answer.ApplyToAll)
            m_noToAll = true;
        runIt = answer.ReturnCode == vb::Yes;
    }
    if (runIt) {
        for (;;) {
            if (procedurePrompts().enterParameters(connectionName, procedureName,
                                                   definition == QLatin1String("WARNING")))
                break;
            if (modADO::ProcessProcedureColumnsOS(connection, m_project, connectionName, procedureName, listedName))
                break;
            if (askUser(retryText(procedureName), vb::YesNo | vb::Question) != vb::Yes)
                break;
        }
    } else {
        data.SetExistingProcedureReturnColumns(connectionName, procedureName);
    }
    beginStaging();
    return true;
}
