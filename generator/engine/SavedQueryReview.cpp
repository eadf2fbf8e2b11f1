// Reviewing the selected saved queries before a run renders them.
#include "generator/engine/SavedQueryReview.h"

#include "generator/core/OrderableColumns.h"
#include "generator/core/SavedQueryColumns.h"
#include "generator/core/SavedQueryListing.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/schema/Column.h"
#include "generator/schema/Columns.h"
#include "generator/schema/Table.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/StatementDescription.h"
#include "platform/com/ComError.h"

#include <map>
#include <memory>

namespace {

// How long opening a query's database may take, as when the query is stored.
constexpr int reviewOpenSeconds = 10;

QString reviewText(const Variant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A database's words as a sentence of their own: trimmed, and ended by a full stop.
QString reviewSentence(const QString &words)
{
    QString sentence = words.trimmed();
    if (!sentence.isEmpty() && !sentence.endsWith(QLatin1Char('.')))
        sentence += QLatin1Char('.');
    return sentence;
}

// The databases of the run's saved queries, each connection string opened once, on first use.
class ReviewDatabases
{
public:
    ReviewDatabases(const QMap<QString, QString> &unreached, int lockWaitSeconds)
        : m_unreached(unreached), m_lockWaitSeconds(lockWaitSeconds)
    {
    }

    // The open database of the string; none (after noting why, once) when it cannot be opened.
    ado::Connection *open(const QString &connectionName, const QString &connectionString)
    {
        auto found = m_open.find(connectionString);
        if (found != m_open.end())
            return found->second.get();
        std::unique_ptr<ado::Connection> &slot = m_open[connectionString];
        QString reason = m_unreached.value(connectionString);
        if (reason.isNull()) {
            try {
                auto database = std::make_unique<ado::Connection>();
                database->setConnectionString(connectionString);
                database->setConnectionTimeout(reviewOpenSeconds);
                database->open(connectionString, QString(), QString());
                boundLockWait(*database);
                slot = std::move(database);
                return slot.get();
            } catch (const ComError &e) {
                reason = e.description();
            }
        }
        m_notes << QStringLiteral("The list statements of the saved queries of the connection '") + connectionName
                       + QStringLiteral("' were not checked: its database could not be opened (") + reason.trimmed()
                       + QStringLiteral(").");
        return nullptr;
    }

    const QStringList &notes() const { return m_notes; }

private:
    // The checks run in a session of their own: a lock another session holds on what a statement
    // reads makes it wait no longer than the bound, and then fail as a timeout.
    void boundLockWait(ado::Connection &database) const
    {
        const QString statement = database.identity().lockWaitStatement(m_lockWaitSeconds);
        if (statement.isEmpty())
            return;
        try {
            database.execute(statement, ado::StatementsEnum::adStatementsOne);
        } catch (const ComError &) {
            // A server without the setting checks as before; the checks themselves still run.
        }
    }

    QMap<QString, QString> m_unreached;
    int m_lockWaitSeconds;
    std::map<QString, std::unique_ptr<ado::Connection>> m_open;
    QStringList m_notes;
};

// Lets the database tell whether it takes the statement without running the query: prepared
// where the driver can describe it, otherwise run with its condition that no row meets, inside a
// transaction that is rolled back. Gives the names of its columns; raises the database's refusal.
QStringList preparedColumnNames(ado::Connection &database, const QString &statement)
{
    QStringList names;
    if (const std::optional<QList<ado::ColumnInfo>> described = ado::describeStatement(database, statement)) {
        for (const ado::ColumnInfo &column : *described)
            names << column.name;
        return names;
    }
    database.beginTrans();
    try {
        ado::Recordset rows;
        rows.open(statement, database, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdUnspecified,
                  ado::StatementsEnum::adStatementsOne);
        const ado::Fields fields = rows.fields();
        for (int i = 0; i < fields.count(); ++i)
            names << fields.item(i).info().name;
        rows.close();
    } catch (...) {
        try {
            database.rollbackTrans();
        } catch (...) {
            // The refusal ended the transaction; the refusal is what is reported.
        }
        throw;
    }
    database.rollbackTrans();
    return names;
}

// Why a saved query without columns is left out, with the reason its database gives now where
// it can be asked.
QString withoutColumnsProblem(const QString &queryName, const QString &statement, ado::Connection *database)
{
    const QString named = QStringLiteral("The saved query '") + queryName + QStringLiteral("' is not generated: ");
    if (statement.trimmed().isEmpty())
        return named + QStringLiteral("it holds no SQL statement. Design it in the query window and save it again.");
    QString reason;
    if (database) {
        try {
            const std::optional<QList<ado::ColumnInfo>> columns = ado::describeStatement(*database, statement);
            if (columns)
                reason = savedQueryColumnsProblem(queryName, *columns);
        } catch (const ComError &e) {
            // A statement that waited too long for a lock was not refused: only the stored
            // refusal is told.
            if (e.number() != ado::adoErr::TimeoutExpired)
                reason = QStringLiteral("Its database refuses its statement: ") + reviewSentence(e.description());
        }
    }
    return named + QStringLiteral("it has no columns, as its statement was refused when it was saved. ")
           + (reason.isEmpty() ? QString() : reason + QLatin1Char(' '))
           + QStringLiteral("Correct it in the query window and save it again.");
}

// Keeps with the query's stored columns whether the database orders each by its own type, as its
// rows' description tells now, so that its list page sorts each as the database orders it (a
// query stored before its types were asked, or whose tables changed since, is brought up to date).
void recordOrderableColumns(ado::Connection &database, const QString &projectName, const QString &connection,
                            Table &query, const SavedQueryListing &listing)
{
    if (!database.identity().isPostgres())
        return;
    const GeneratedSql sql = query.generatedSql();
    QStringList names, quoted;
    for (const std::shared_ptr<Column> &column : query.Columns()) {
        names << reviewText(column->ColumnName());
        quoted << sql.encodeName(column->ColumnName());
    }
    const QSet<QString> ordered = orderableResultColumns(database, listing.source(), names, quoted);
    qsizetype i = 0;
    for (const std::shared_ptr<Column> &column : query.Columns()) {
        const QString &name = names[i++];
        if (column->orderable() != ordered.contains(name))
            KavoGenExecuteSQL({QStringLiteral("UPDATE tblColumn SET Orderable = ? WHERE ProjectName = ? AND [Connection] = ?"
                                              " AND TableName = ? AND ColumnName = ?"),
                               {ordered.contains(name), projectName, connection, query.TableName(), name}});
    }
}

} // namespace

QString listStatementCheck(const QString &listSource, const QString &listOrderBy)
{
    QString statement = QStringLiteral("SELECT * FROM ") + listSource + QStringLiteral(" WHERE 1 = 0");
    if (!listOrderBy.isEmpty())
        statement += QStringLiteral(" ORDER BY ") + listOrderBy;
    return statement;
}

SavedQueryReview reviewSavedQueries(const QString &projectName, const QMap<QString, QString> &unreached,
                                    const ServerNameWatch &watch, int lockWaitSeconds)
{
    SavedQueryReview review;
    QStringList unchecked;
    ReviewDatabases databases(unreached, lockWaitSeconds);
    ado::Recordset queries = KavoGenGetRecordSet(
        {QStringLiteral("SELECT tblSelectedTable.[Connection], tblSelectedTable.TableName FROM tblSelectedTable "
                        "INNER JOIN tblTable ON tblTable.ProjectName = tblSelectedTable.ProjectName AND "
                        "tblTable.[Connection] = tblSelectedTable.[Connection] AND tblTable.TableName = "
                        "tblSelectedTable.TableName WHERE tblSelectedTable.ProjectName = ?"
                        " AND tblTable.TableType = 'QUERY' ORDER BY tblSelectedTable.TableName"),
         {projectName}});
    for (; !queries.eof(); queries.moveNext()) {
        const QString connection = reviewText(queries.field(QStringLiteral("Connection")));
        const QString name = reviewText(queries.field(QStringLiteral("TableName")));
        if (watch.showStatus)
            watch.showStatus(QStringLiteral("Checking Saved Query '") + name + QStringLiteral("'............."));
        if (watch.cancelled && watch.cancelled())
            break;
        auto query = std::make_shared<Table>();
        query->Load(projectName, connection, name);
        const QString connectionString = reviewText(query->ConnectionString());
        ado::Connection *database = connectionString.isEmpty() ? nullptr : databases.open(connection, connectionString);
        if (query->Columns().Count() == 0) {
            review.refused.append({connection, name, withoutColumnsProblem(query->TableName(), query->SQLQueryText(), database)});
            continue;
        }
        const SavedQueryListing listing = query->savedQueryListing(query->savedQueryClauses());
        if (!listing.problem().isEmpty()) {
            review.refused.append({connection, name, listing.problem()});
            continue;
        }
        if (!database)
            continue;
        const QString named = QStringLiteral("The saved query '") + query->TableName() + QStringLiteral("' cannot be listed: ");
        const QString advice = QStringLiteral(" Correct it in the query window and save it again.");
        try {
            const QStringList listed = preparedColumnNames(*database, listStatementCheck(listing.source(), listing.orderBy()));
            recordOrderableColumns(*database, projectName, connection, *query, listing);
            // The pages read the query's stored columns by name: each must be one its rows have.
            for (const std::shared_ptr<Column> &column : query->Columns()) {
                const QString stored = reviewText(column->ColumnName());
                if (!listed.contains(stored, Qt::CaseInsensitive)) {
                    review.refused.append({connection, name,
                                           named + QStringLiteral("its rows have no column '") + stored
                                               + QStringLiteral("', which its pages show: its statement is not the one "
                                                                "its columns were stored from.")
                                               + advice});
                    break;
                }
            }
        } catch (const ComError &e) {
            if (e.number() == ado::adoErr::TimeoutExpired) {
                // Another session holds a lock on what the statement reads: the query is generated
                // as stored, and the run's end says that its statement was not checked.
                unchecked << QStringLiteral("The list statement of the saved query '") + query->TableName()
                                 + QStringLiteral("' was not checked: its database did not give it the lock it needs "
                                                  "within %1, as another session holds one on what it reads (")
                                       .arg(lockWaitSeconds <= 1 ? QStringLiteral("1 second")
                                                                 : QStringLiteral("%1 seconds").arg(lockWaitSeconds))
                                 + e.description().trimmed() + QStringLiteral("). Its pages are generated unchecked.");
                continue;
            }
            review.refused.append({connection, name,
                                   named + QStringLiteral("its database refuses the statement its list pages run: ")
                                       + reviewSentence(e.description()) + advice});
        }
    }
    review.notes = databases.notes() + unchecked;
    return review;
}
