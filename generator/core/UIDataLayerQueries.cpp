// Stored queries: the designer's saved-query text kept as a "QUERY" object of a connection, and
// the query's column rows taken from the fields of its statement's result on the user's database.
#include "generator/core/UIDataLayer.h"

#include "generator/core/DecodeDBType.h"
#include "generator/core/MainWindowServices.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/SavedQueryColumns.h"
#include "generator/core/SavedQueryLockWait.h"
#include "generator/core/SelectClauses.h"
#include "generator/core/SessionReadings.h"
#include "generator/core/GeneratedSql.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/StatementDescription.h"
#include "platform/com/ComError.h"

#include <QSet>

#include <limits>
#include <optional>

using Recordset = UIDataLayer::Recordset;
using UIDataLayerSql::q;

namespace {

// Rolls back the transaction a check runs its statement in, whatever happened in between.
class ReadOnlyRun
{
public:
    explicit ReadOnlyRun(ado::Connection &connection) : m_connection(connection) {}
    ReadOnlyRun(const ReadOnlyRun &) = delete;
    ReadOnlyRun &operator=(const ReadOnlyRun &) = delete;
    ~ReadOnlyRun()
    {
        try {
            if (m_inTransaction)
                m_connection.rollbackTrans();
        } catch (...) {
            // The statement ended the transaction itself; the failed check closes the session.
        }
    }
    void begin()
    {
        m_connection.beginTrans();
        m_inTransaction = true;
    }
    // Rolls back now, so that a failing rollback is reported rather than passed over.
    void finish()
    {
        m_inTransaction = false;
        m_connection.rollbackTrans();
    }

private:
    ado::Connection &m_connection;
    bool m_inTransaction = false;
};

// The fields of the statement's result on the open database, told without running it where the
// driver can, else run in a transaction that is rolled back.
QList<ado::ColumnInfo> describeOpenQuery(ado::Connection &database, const QString &statement)
{
    // Preparing the statement tells its columns without running it: a statement that commits
    // by itself or has effects outside transactions changes nothing.
    if (std::optional<QList<ado::ColumnInfo>> described = ado::describeStatement(database, statement)) {
        // A statement without a result (an UPDATE, say) has no columns to store.
        if (described->isEmpty())
            ado::raise(ado::adoErr::ObjectClosed, QStringLiteral("ADODB.Recordset"));
        return *described;
    }
    // A driver that can only tell by running: run it inside a transaction that is rolled back.
    ReadOnlyRun run(database);
    run.begin();

    // Only the fields are wanted: a forward-only cursor does not read the whole result.
    ado::Recordset records;
    records.open(statement, database, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified,
                 ado::StatementsEnum::adStatementsOne);
    QList<ado::ColumnInfo> columns;
    const ado::Fields fields = records.fields();
    columns.reserve(fields.count());
    for (int i = 0; i < fields.count(); ++i)
        columns.append(fields.item(i).info());
    records.close();
    run.finish();
    return columns;
}

} // namespace

QString UIDataLayer::GetTableQuery(const QString &Connection, const QString &TableName)
{
    return withTrail(QStringLiteral("UIDataLayer.GetTableQuery"), [&] {
        return firstText(QStringLiteral("SELECT * FROM tblTable") + " WHERE ProjectName = '" + project() + "'"
                             + " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName)
                             + "'",
                         QStringLiteral("QueryText"));
    });
}

QList<ado::ColumnInfo> UIDataLayer::describeQuery(const QString &Connection, const QString &statement)
{
    Recordset details = GetConnectionDetails(Connection);
    const QString connectionString = details.field(QStringLiteral("ConnectionString")).toString();
    details.close();

    return m_savedQuerySession.run(connectionString, [&](ado::Connection &database) {
        const ado::ConnectionIdentity identity = database.identity();
        try {
            return describeOpenQuery(database, statement);
        } catch (const ComError &e) {
            if (!isSavedQueryLockWaitSpent(identity, e))
                throw;
            throw e.withDescription(savedQueryLockWaitProblem(e.description()));
        }
    });
}

bool UIDataLayer::CheckHasDuplicates(const QString &Connection, const QString &QueryText)
{
    if (QueryText.trimmed().isEmpty())
        return false;
    QSet<QString> seen;
    for (const ado::ColumnInfo &column : describeQuery(Connection, QueryText)) {
        if (column.name.isEmpty() || seen.contains(column.name))
            return true;
        seen.insert(column.name);
    }
    return false;
}

void UIDataLayer::SetTableQuery(const QString &Connection, const QString &TableName, const QString &QueryText)
{
    withTrail(QStringLiteral("UIDataLayer.SetTableQuery"), [&] {
        const QString object = " AND [Connection] = '" + q(Connection) + "'" + " AND TableName = '" + q(TableName)
                               + "'";
        const QString statement = SavedQueryStatement(QueryText);
        const bool hasStatement = !statement.trimmed().isEmpty();

        // The statement is described before anything is written. A database that cannot be
        // reached or refuses the statement still gets the text kept, so the design survives, and
        // the old column rows stay; otherwise the text and its column rows are written in one
        // transaction, so that no interruption leaves the new text with the old rows.
        QList<ado::ColumnInfo> fields;
        if (hasStatement) {
            try {
                fields = describeQuery(Connection, statement);
            } catch (...) {
                storeQueryText(Connection, TableName, QueryText, object);
                throw;
            }
        }

        // The repository tells column names apart without their case, as the pages do: two
        // columns whose names differ only in case keep the text and are refused in words.
        const QString columnsProblem = savedQueryColumnsProblem(TableName, fields);
        if (!columnsProblem.isEmpty()) {
            storeQueryText(Connection, TableName, QueryText, object);
            throw ComError(1, QStringLiteral("UIDataLayer"), columnsProblem);
        }

        // The select list is read as the connection's session, just asked, reads its literals
        // and names.
        ado::SqlReader reading(ado::SqlDialect::SQLite);
        if (hasStatement) {
            Recordset details = GetConnectionDetails(Connection);
            if (!details.eof()) {
                const QString connectionString = details.field(QStringLiteral("ConnectionString")).toString();
                reading = SessionReadings::of(connectionString,
                                              GeneratedSql::of(details.field(QStringLiteral("DBMSName")).toString(), connectionString)
                                                  .textReading);
            }
            details.close();
        }

        RepositoryTransaction transaction(m_connectionString);
        storeQueryText(Connection, TableName, QueryText, object);
        if (!hasStatement) {
            transaction.commit();
            return;
        }
        ExecuteSQL(QStringLiteral("Delete From tblColumn") + " Where ProjectName = '" + project() + "'" + object);
        Recordset columns = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblColumn WHERE ProjectName='")
                                                 + project() + "'" + object);
        // The statement is read once for all its columns' sources.
        const SelectClauses clauses(statement, reading);
        qint16 sequence = 0;
        for (const ado::ColumnInfo &field : fields) {
            const bool fixed = (field.attributes & ado::adFldFixed) != 0;
            const QString source = clauses.aliasSource(field.name);
            columns.addNew();
            setFields(columns,
                      {{QStringLiteral("ProjectName"), m_projectName},
                       {QStringLiteral("Connection"), Connection},
                       {QStringLiteral("TableName"), TableName},
                       {QStringLiteral("Sequence"), Variant::integer(++sequence)},
                       {QStringLiteral("ColumnName"), field.name},
                       {QStringLiteral("SQLColumnFullName"), source.isEmpty() ? field.name : source},
                       {QStringLiteral("Fixed"), fixed},
                       {QStringLiteral("AllowNull"), (field.attributes & ado::adFldIsNullable) != 0},
                       {QStringLiteral("Type"), modPostProcessing::DecodeDBType(field.type, fixed)},
                       {QStringLiteral("AutoIncrement"), false},
                       {QStringLiteral("DefinedSize"),
                        Variant(int(qMin<qint64>(field.definedSize, std::numeric_limits<qint32>::max())))},
                       {QStringLiteral("NumericScale"), Variant::byte(quint8(field.numericScale))},
                       {QStringLiteral("Precision"), Variant::byte(quint8(field.precision))},
                       {QStringLiteral("PrimaryKeyField"), false},
                       {QStringLiteral("Decimal"), false}});
            columns.update();
        }
        columns.close();
        transaction.commit();

        if (MainWindowServices *window = mainWindow())
            window->PageDisplay_Tables();
    });
}

void UIDataLayer::storeQueryText(const QString &Connection, const QString &TableName, const QString &QueryText,
                                 const QString &objectFilter)
{
    Recordset table = GetWritableRecordSet(QStringLiteral("SELECT * FROM tblTable") + " WHERE ProjectName = '"
                                           + project() + "'" + objectFilter);
    if (table.eof() && table.bof()) {
        table.addNew();
        setFields(table, {{QStringLiteral("ProjectName"), m_projectName},
                          {QStringLiteral("Connection"), Connection},
                          {QStringLiteral("TableName"), TableName},
                          {QStringLiteral("RootObject"), false},
                          {QStringLiteral("TableType"), QStringLiteral("QUERY")}});
    }
    table.setField(QStringLiteral("QueryText"), QueryText.trimmed().isEmpty() ? Variant::null() : Variant(QueryText));
    table.update();
    table.close();
}
