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
#include <optional>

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

// One database of the run's saved queries: its connection, opened once, what it reaches as read
// when it opened (its session is asked how it reads once, not for each query), and the queries
// whose statements its held locks kept from being checked.
struct ReviewDatabase
{
    QString connectionName;
    std::unique_ptr<ado::Connection> connection;
    ado::ConnectionIdentity identity;
    // Once a check has waited the whole bound, the connection's other checks do not wait again.
    bool boundSpent = false;
    QString lockWords; // the database's words when the bound ran out
    QStringList unchecked;
};

// "'A'", "'A' and 'B'", "'A', 'B' and 'C'".
QString quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    if (quoted.size() < 2)
        return quoted.join(QString());
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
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
    ReviewDatabase *open(const QString &connectionName, const QString &connectionString)
    {
        auto found = m_open.find(connectionString);
        if (found != m_open.end())
            return found->second.connection ? &found->second : nullptr;
        ReviewDatabase &slot = m_open[connectionString];
        slot.connectionName = connectionName;
        QString reason = m_unreached.value(connectionString);
        if (reason.isNull()) {
            try {
                auto database = std::make_unique<ado::Connection>();
                database->setConnectionString(connectionString);
                database->setConnectionTimeout(reviewOpenSeconds);
                // The run's own checks read no row: they are not stopped by the time limit of a
                // user's statement, however large the query; their waits for locks are bounded.
                database->setCommandTimeout(0);
                database->open(connectionString, QString(), QString());
                slot.identity = database->identity();
                slot.connection = std::move(database);
                boundSavedQueryLockWait(*slot.connection, m_lockWaitSeconds);
                return &slot;
            } catch (const ComError &e) {
                reason = e.description();
            }
        }
        m_notes << QStringLiteral("The list statements of the saved queries of the connection '") + connectionName
                       + QStringLiteral("' were not checked: its database could not be opened (") + reason.trimmed()
                       + QStringLiteral(").");
        return nullptr;
    }

    // A check of the database's that gave up waiting for a lock another session holds: the
    // query is noted, and the database's other checks give up at once on a held lock rather than
    // wait the bound again.
    void lockNotGiven(ReviewDatabase &database, const QString &queryName, const QString &words)
    {
        database.unchecked << queryName;
        if (database.boundSpent)
            return;
        database.boundSpent = true;
        database.lockWords = words.trimmed();
        boundSavedQueryLockWait(*database.connection, 0);
    }

    // What could not be opened, then, for each database, the statements a held lock kept from
    // being checked.
    QStringList notes() const
    {
        QStringList notes = m_notes;
        for (const auto &[string, database] : m_open) {
            if (database.unchecked.isEmpty())
                continue;
            const bool one = database.unchecked.size() == 1;
            const QString bound = savedQueryLockWaitText(m_lockWaitSeconds);
            notes << (one ? QStringLiteral("The list statement of the saved query ")
                          : QStringLiteral("The list statements of the saved queries "))
                         + quotedNames(database.unchecked) + QStringLiteral(" of the connection '")
                         + database.connectionName
                         + (one ? QStringLiteral("' was not checked: another session holds a lock on what it reads, ")
                                : QStringLiteral("' were not checked: another session holds a lock on what they read, "))
                         + QStringLiteral("and the checks of the connection wait for locks no longer than ") + bound
                         + QStringLiteral(" in all (") + database.lockWords
                         + (one ? QStringLiteral("). Its pages are generated unchecked.")
                                : QStringLiteral("). Their pages are generated unchecked."));
        }
        return notes;
    }

private:
    QMap<QString, QString> m_unreached;
    int m_lockWaitSeconds;
    std::map<QString, ReviewDatabase> m_open;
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

// The names of the columns of the statement's rows, as the database takes it; raises its refusal.
// MariaDB describes a prepared statement from its tables' definitions without waiting for a lock
// another session holds on them: there the statement is run, in one statement to the server,
// which takes those locks as the list page's statement does, while its condition that no row
// meets has the server read no row.
QStringList checkedColumnNames(ReviewDatabase &database, const QString &statement)
{
    if (!database.identity.isMysqlFamily())
        return preparedColumnNames(*database.connection, statement);
    ado::Recordset rows;
    rows.open(statement, *database.connection, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
              ado::StatementsEnum::adStatementsOne);
    QStringList names;
    const ado::Fields fields = rows.fields();
    for (int i = 0; i < fields.count(); ++i)
        names << fields.item(i).info().name;
    rows.close();
    return names;
}

// On PostgreSQL, the check of the list statement and the question which of the query's columns
// the database orders by their own type are one statement: the question reads the list
// statement's rows as a derived table, so that the database takes the statement, names each
// stored column and answers in one go. None when it does not answer so (the statement is refused,
// a stored column is named otherwise, a column's type cannot be asked): the plain check then tells
// which. A lock waited for too long raises.
std::optional<QSet<QString>> checkedOrderableColumns(ado::Connection &database, const QString &statement,
                                                     Table &query)
{
    const GeneratedSql sql = query.generatedSql();
    QStringList names, quoted;
    for (const std::shared_ptr<Column> &column : query.Columns()) {
        names << reviewText(column->ColumnName());
        quoted << sql.encodeName(column->ColumnName());
    }
    try {
        return askOrderableResultColumns(database, QLatin1Char('(') + statement + QStringLiteral(") AS kavo_checked"),
                                         names, quoted);
    } catch (const ComError &e) {
        if (e.number() == ado::adoErr::TimeoutExpired)
            throw;
        return std::nullopt;
    }
}

// Keeps with the query's stored columns whether the database orders each by its own type, as its
// rows' description tells now, so that its list page sorts each as the database orders it (a
// query stored before its types were asked, or whose tables changed since, is brought up to date).
void recordOrderableColumns(const QString &projectName, const QString &connection, Table &query,
                            const QSet<QString> &ordered)
{
    for (const std::shared_ptr<Column> &column : query.Columns()) {
        const QString name = reviewText(column->ColumnName());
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
        ReviewDatabase *database = connectionString.isEmpty() ? nullptr : databases.open(connection, connectionString);
        if (query->Columns().Count() == 0) {
            review.refused.append({connection, name, withoutColumnsProblem(query->TableName(), query->SQLQueryText(),
                                                                           database ? database->connection.get() : nullptr)});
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
        const QString check = listStatementCheck(listing.source(), listing.orderBy());
        const bool postgres = database->identity.isPostgres();
        try {
            std::optional<QSet<QString>> ordered;
            if (postgres)
                ordered = checkedOrderableColumns(*database->connection, check, *query);
            if (!ordered) {
                const QStringList listed = checkedColumnNames(*database, check);
                // The pages read the query's stored columns by name: each must be one its rows have.
                bool missing = false;
                for (const std::shared_ptr<Column> &column : query->Columns()) {
                    const QString stored = reviewText(column->ColumnName());
                    if (!listed.contains(stored, Qt::CaseInsensitive)) {
                        review.refused.append({connection, name,
                                               named + QStringLiteral("its rows have no column '") + stored
                                                   + QStringLiteral("', which its pages show: its statement is not the "
                                                                    "one its columns were stored from.")
                                                   + advice});
                        missing = true;
                        break;
                    }
                }
                if (missing)
                    continue;
                // A column whose type the database cannot be asked about is ordered by its text form.
                ordered = QSet<QString>();
            }
            if (postgres)
                recordOrderableColumns(projectName, connection, *query, *ordered);
        } catch (const ComError &e) {
            if (isSavedQueryLockWaitSpent(database->identity, e)) {
                // Another session holds a lock on what the statement reads: the query is generated
                // as stored, and the run's end says that its statement was not checked.
                databases.lockNotGiven(*database, query->TableName(), e.description());
                continue;
            }
            review.refused.append({connection, name,
                                   named + QStringLiteral("its database refuses the statement its list pages run: ")
                                       + reviewSentence(e.description()) + advice});
        }
    }
    review.notes = databases.notes();
    return review;
}
