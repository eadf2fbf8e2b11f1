// Writing record-set rows back to their table with bound values.
#include "platform/ado/RowWriter.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/RowWriterTerms.h"
#include "platform/ado/StatementHooks.h"
#include "platform/ado/TypeTraits.h"

#include <algorithm>

namespace ado {

namespace {

const QString recordsetSource = QStringLiteral("ADODB.Recordset");

[[noreturn]] void refuseSeveralRows()
{
    raise(adoErr::ProviderFailed, recordsetSource,
          QStringLiteral("Key column information is insufficient or incorrect. Too many rows were affected by update."));
}

[[noreturn]] void refuseNotStored(const QString &why)
{
    raise(adoErr::ProviderFailed, recordsetSource, QStringLiteral("The database did not store the change: ") + why);
}

// A write stopped while it waited (for a row another session holds in its open transaction, past
// the server's lock timeout or the program's time limit): undone, and never tried again, which
// would overwrite what that session then stores.
[[noreturn]] void refuseTimedOut(const QString &said)
{
    raise(adoErr::TimeoutExpired, recordsetSource,
          QStringLiteral("The change is not written: the row is held by another session (a transaction not yet "
                         "ended), and the wait for it ran out of time. Nothing was changed; read the row again "
                         "before changing it. The database said: ")
              + said);
}

[[noreturn]] void refuseMissingRow()
{
    raise(adoErr::RowNotFound, recordsetSource,
          QStringLiteral("Row cannot be located for updating. Some values may have been changed since it was last read."));
}

// Every update or delete runs so that it keeps at most one row's change, whatever its condition:
// in a transaction of its own, or from a savepoint inside the caller's transaction where the
// provider cannot nest one, undone unless kept. The count the write itself reports decides, so a
// key dropped or a row added by another session since the rows were read never lets a write
// change several rows unseen.
class GuardedWrite
{
public:
    explicit GuardedWrite(ProviderConnection &provider) : m_provider(provider), m_savepoint(needsSavepoint(provider))
    {
        if (m_savepoint)
            exec(QStringLiteral("SAVEPOINT kavo_one_row"));
        else
            m_provider.beginTrans();
    }
    GuardedWrite(const GuardedWrite &) = delete;
    GuardedWrite &operator=(const GuardedWrite &) = delete;
    ~GuardedWrite()
    {
        if (m_open) {
            try {
                undo();
            } catch (const ComError &) {
                // The write's own error is the one the caller sees.
            }
        }
    }
    void keep()
    {
        m_open = false;
        if (m_savepoint)
            exec(QStringLiteral("RELEASE SAVEPOINT kavo_one_row"));
        else
            m_provider.commitTrans();
    }
    void undo()
    {
        m_open = false;
        if (m_savepoint) {
            exec(QStringLiteral("ROLLBACK TO SAVEPOINT kavo_one_row"));
            exec(QStringLiteral("RELEASE SAVEPOINT kavo_one_row"));
        } else {
            m_provider.rollbackTrans();
        }
    }

private:
    // SQLite's ODBC driver cannot tell a transaction the user began with BEGIN: a transaction of
    // its own would be refused inside it. A savepoint works inside a transaction and outside one.
    static bool needsSavepoint(const ProviderConnection &provider)
    {
        if (!provider.canBeginTrans())
            return true;
        const auto *odbc = dynamic_cast<const OdbcConnection *>(&provider);
        return odbc && odbc->dialect() == SqlDialect::SQLite;
    }
    void exec(const QString &sql)
    {
        QList<Parameter> none;
        m_provider.run(sql, adCmdText, none);
    }

    ProviderConnection &m_provider;
    bool m_savepoint;
    bool m_open = true;
};

} // namespace

RowWriter::RowWriter(RecordsetData &data) : m_data(data), m_provider(data.connection.provider())
{
}

bool RowWriter::writable(RecordsetData &d)
{
    return d.lockType != adLockReadOnly && writePlanOf(d).rowsWritable;
}

QString RowWriter::unidentifiedReason(RecordsetData &d)
{
    if (d.lockType == adLockReadOnly)
        return QString();
    const ResultWritePlan &plan = writePlanOf(d);
    return plan.rowsWritable ? QString() : plan.reason;
}

bool RowWriter::sameValue(const Variant &a, const Variant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    try {
        if (a.equals(b))
            return true;
    } catch (const ComError &) {
        // Values of kinds that do not compare (bytes and a number) are compared as held.
    }
    try {
        return a.type() == b.type() && a.toString() == b.toString();
    } catch (const ComError &) {
        return false;
    }
}

void RowWriter::checkWritable(RecordsetData &d)
{
    // Asks nothing: the plan, where not yet decided, is decided with the write.
    if (const QString reason = describedRefusal(d); !reason.isEmpty())
        raise(adoErr::NotCapable, recordsetSource, reason);
}

void RowWriter::target(bool adding)
{
    m_target = decideWriteTarget(m_data, m_provider, adding);
}

void RowWriter::checkSameTable(bool identity)
{
    QString change = identity ? tableChange(m_provider, m_target.place, m_target.identity, m_target.shown) : QString();
    // A temporary table the session made since the rows were read takes the name of theirs in it.
    if (change.isEmpty() && m_target.mariadb && m_data.sessionRanSince
        && mariadbTemporary(m_provider, m_target.table) != (m_target.temporary && !m_target.askedAfterSessionRan))
        change = QStringLiteral("%1 is another table now than the one the rows were read from (a temporary table "
                                "of its name hides it).")
                     .arg(m_target.shown);
    if (!change.isEmpty())
        raise(adoErr::RowNotFound, recordsetSource,
              QStringLiteral("The change is not written: ") + change + QStringLiteral(" Run the query again."));
}

QString RowWriter::conflictClause() const
{
    const WriteEngine engine = writeEngineOf(m_provider);
    return engine == WriteEngine::SqliteNative || engine == WriteEngine::SqliteOdbc ? QStringLiteral(" OR ABORT")
                                                                                    : QString();
}

QString RowWriter::name(const QString &column) const
{
    return writtenName(m_provider, column);
}

bool RowWriter::rowExists(qint64 row) const
{
    // Inside a transaction MariaDB reads the snapshot its first read took, where a row another
    // session has changed since is still found; the write itself found the rows stored now, and
    // so does a read that locks them.
    const auto *odbc = dynamic_cast<const OdbcConnection *>(&m_provider);
    const bool locking = odbc && odbc->dialect() == SqlDialect::MariaDB;
    QList<Parameter> parameters;
    auto count = m_provider.run(QStringLiteral("SELECT COUNT(*) FROM ") + m_target.rows + where(row, parameters, true)
                                    + (locking ? QStringLiteral(" FOR UPDATE") : QString()),
                                adCmdText, parameters);
    ValueStore values;
    return count->fetch(values) && values.value(0).toLongLong() > 0;
}

void RowWriter::addTerm(int i, const Variant &value, const Variant &stored, QStringList &terms,
                        QList<Parameter> &parameters, bool exact) const
{
    const ColumnInfo &column = m_data.columns[i];
    const ComparedColumn compared{name(column.baseColumnName), column, m_target.byKey && m_target.findBy.contains(i)};
    if (exact) {
        addValueTerm(writeEngineOf(m_provider), compared, value, stored, terms, parameters);
    } else if (value.isNull()) {
        terms << compared.name + QStringLiteral(" IS NULL");
    } else {
        terms << compared.name + QStringLiteral(" = ?");
        parameters << boundValue(value, column);
    }
}

QString RowWriter::where(qint64 row, QList<Parameter> &parameters, bool asRead) const
{
    QList<int> compared = identityColumns();
    // A changed value is looked for as it was read as well: a row another client changed since,
    // or a key that now finds another row, is not written over.
    if (asRead)
        for (int i = 0; i < m_data.columnCount(); ++i)
            if (m_data.changed[size_t(i)] && !m_data.columns[i].baseColumnName.isEmpty() && !compared.contains(i))
                compared << i;
    QStringList terms;
    for (int i : compared)
        addTerm(i, m_data.at(row, i), m_data.storedAt(row, i), terms, parameters);
    return QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
}

RowWriter::Added RowWriter::insert()
{
    target(true);
    checkSameTable();
    QStringList columns, markers;
    QList<Parameter> parameters;
    QList<int> written;
    for (int i = 0; i < m_data.columnCount(); ++i) {
        const ColumnInfo &c = m_data.columns[i];
        if (!m_data.changed[size_t(i)] || c.baseColumnName.isEmpty())
            continue;
        columns << name(c.baseColumnName);
        markers << QStringLiteral("?");
        parameters << boundValue(m_data.edit[size_t(i)], c);
        written << i;
    }
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT") + conflictClause() + QStringLiteral(" INTO ") + m_target.table + QStringLiteral(" DEFAULT VALUES")
        : QStringLiteral("INSERT") + conflictClause() + QStringLiteral(" INTO ") + m_target.table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
              + QStringLiteral(") VALUES (") + markers.join(QLatin1Char(',')) + QLatin1Char(')');
    m_provider.run(sql, adCmdText, parameters);

    Added added{m_data.edit, false};
    for (int i = 0; i < m_data.columnCount(); ++i)
        if (m_data.columns[i].autoIncrement && added.row[size_t(i)].isNull())
            added.row[size_t(i)] = m_provider.lastInsertIdentity();
    // Without its whole key, a row given every value holds what was written; else it is looked for
    // by the values written, and is known only where they find it alone: a default the database
    // filled may make it any of several stored rows.
    const QList<int> keys = keyColumns();
    if (keys.isEmpty() && written.size() == identityColumns().size()) {
        added.placed = true;
        return added;
    }
    try {
        added.placed = rereadRow(keys.isEmpty() ? written : keys, added.row);
    } catch (const ComError &) {
        // A value the database cannot compare (a document type, a long text) finds nothing: the row
        // is added, and its stored values stay unknown.
    }
    return added;
}

bool RowWriter::rereadRow(const QList<int> &columns, std::vector<Variant> &row)
{
    QStringList select, terms;
    QList<Parameter> parameters;
    QList<int> read;
    for (int i = 0; i < m_data.columnCount(); ++i) {
        if (!m_data.columns[i].baseColumnName.isEmpty()) {
            select << name(m_data.columns[i].baseColumnName);
            read << i;
        }
    }
    for (int i : columns) {
        const QString column = name(m_data.columns[i].baseColumnName);
        if (row[size_t(i)].isNull()) {
            terms << column + QStringLiteral(" IS NULL");
            continue;
        }
        terms << column + QStringLiteral(" = ?");
        parameters << boundValue(row[size_t(i)], m_data.columns[i]);
    }
    auto stored = m_provider.run(QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                                     + m_target.rows
                                     + (terms.isEmpty() ? QString()
                                                        : QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "))),
                                 adCmdText, parameters);
    ValueStore values;
    if (!stored->fetch(values) || values.size() != size_t(read.size()))
        return false;
    ValueStore more;
    if (stored->fetch(more)) {
        while (stored->fetch(more)) {
        }
        return false;
    }
    for (int k = 0; k < read.size(); ++k)
        row[size_t(read[k])] = values.value(size_t(k));
    return true;
}

void RowWriter::refuseUnplaced(qint64 row) const
{
    if (m_data.unplaced.contains(row))
        raise(adoErr::RowNotFound, recordsetSource,
              QStringLiteral("Row cannot be located for updating. The database filled some of the added row's values "
                             "itself, and other rows hold the same values: read the rows again to change it."));
}

std::optional<std::vector<Variant>> RowWriter::update(qint64 row)
{
    m_data.writeNote.clear();
    m_data.rowNote.clear();
    m_data.storedOtherwise.clear();
    QStringList sets;
    QList<Parameter> parameters;
    for (int i = 0; i < m_data.columnCount(); ++i) {
        const ColumnInfo &c = m_data.columns[i];
        if (!m_data.changed[size_t(i)] || c.baseColumnName.isEmpty())
            continue;
        sets << name(c.baseColumnName) + QStringLiteral(" = ?");
        parameters << boundValue(m_data.edit[size_t(i)], c);
    }
    if (sets.isEmpty())
        return std::nullopt;
    refuseUnplaced(row);
    target(false);
    return writeOnce(QStringLiteral("UPDATE") + conflictClause() + QLatin1Char(' ') + m_target.rows + QStringLiteral(" SET ") + sets.join(QLatin1Char(',')),
                 parameters, row, true);
}

void RowWriter::remove(qint64 row)
{
    m_data.writeNote.clear();
    refuseUnplaced(row);
    target(false);
    writeOnce(QStringLiteral("DELETE FROM ") + m_target.rows, {}, row, false);
}

QString RowWriter::serverWarnings()
{
    QStringList said;
    QList<Parameter> none;
    auto warnings = m_provider.run(QStringLiteral("SHOW WARNINGS"), adCmdText, none);
    ValueStore values;
    while (warnings->fetch(values))
        if (values.size() > 2)
            said << values.value(2).toString();
    return said.join(QStringLiteral("; "));
}

std::optional<std::vector<Variant>> RowWriter::readBack(qint64 row)
{
    if (!m_target.byKey)
        return std::nullopt;
    QList<int> read;
    QStringList select = readColumns(read), terms;
    // Each changed value as the database compares it with the one written, asked with the row.
    QList<Parameter> parameters;
    const QList<int> checked = addStoredChecks(select, parameters);
    // The key as written, or, unchanged, as it was read (in the form it is stored in).
    for (int i : m_target.findBy) {
        if (m_data.changed[size_t(i)])
            addTerm(i, m_data.edit[size_t(i)], Variant(), terms, parameters, false);
        else
            addTerm(i, m_data.at(row, i), m_data.storedAt(row, i), terms, parameters);
    }
    ValueStore values;
    if (!askOneRow(m_provider,
                   QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + m_target.rows
                       + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")),
                   parameters, size_t(read.size() + checked.size()), values))
        return std::nullopt;
    takeStoredChecks(checked, values, size_t(read.size()));
    return storedRow(row, read, values);
}

std::optional<std::vector<Variant>> RowWriter::readBackByValues(qint64 row)
{
    // Written, and no longer found by its key: the database changed the key with the write (a
    // trigger). The row is the one stored row that holds every other value as written or read.
    m_data.rowNote = QStringLiteral("The row is no longer stored with the key shown: the database changed it with "
                                    "the write (a trigger of the table). ");
    QList<int> read;
    QStringList select = readColumns(read), terms;
    QList<Parameter> parameters;
    const QList<int> checked = addStoredChecks(select, parameters);
    for (int i : read) {
        if (m_target.findBy.contains(i))
            continue;
        if (m_data.changed[size_t(i)])
            addTerm(i, m_data.edit[size_t(i)], Variant(), terms, parameters);
        else
            addTerm(i, m_data.at(row, i), m_data.storedAt(row, i), terms, parameters);
    }
    ValueStore values;
    try {
        if (!terms.isEmpty()
            && askOneRow(m_provider,
                         QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                             + m_target.rows + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")),
                         parameters, size_t(read.size() + checked.size()), values)) {
            m_data.rowNote += QStringLiteral("The grid shows the one row that holds the values written, with the key "
                                             "it has now.");
            takeStoredChecks(checked, values, size_t(read.size()));
            return storedRow(row, read, values);
        }
    } catch (const ComError &) {
        // A value the database cannot compare finds nothing: the row is shown as written.
    }
    m_data.rowNote += QStringLiteral("No row alone holds the values written, so the grid shows the row as written; "
                                     "run the query again to see it as stored.");
    return std::nullopt;
}

QList<int> RowWriter::addStoredChecks(QStringList &select, QList<Parameter> &parameters) const
{
    QList<int> checked;
    for (int i = 0; i < m_data.columnCount(); ++i) {
        if (!m_data.changed[size_t(i)] || m_data.columns[i].baseColumnName.isEmpty())
            continue;
        QStringList terms;
        addTerm(i, m_data.edit[size_t(i)], Variant(), terms, parameters);
        select << QStringLiteral("CASE WHEN ") + terms.join(QStringLiteral(" AND ")) + QStringLiteral(" THEN 1 ELSE 0 END");
        checked << i;
    }
    return checked;
}

void RowWriter::takeStoredChecks(const QList<int> &checked, const ValueStore &values, size_t first)
{
    m_data.storedOtherwise.assign(size_t(m_data.columnCount()), 0);
    for (int k = 0; k < checked.size(); ++k) {
        const Variant same = values.value(first + size_t(k));
        m_data.storedOtherwise[size_t(checked[k])] = !same.isNull() && same.toLongLong() == 0;
    }
}

std::vector<Variant> RowWriter::storedRow(qint64 row, const QList<int> &read, const ValueStore &values) const
{
    std::vector<Variant> stored(size_t(m_data.columnCount()));
    for (int i = 0; i < m_data.columnCount(); ++i)
        stored[size_t(i)] = m_data.changed[size_t(i)] ? m_data.edit[size_t(i)] : m_data.at(row, i);
    for (int k = 0; k < read.size(); ++k)
        stored[size_t(read[k])] = values.value(size_t(k));
    return stored;
}

QStringList RowWriter::readColumns(QList<int> &read) const
{
    QStringList select;
    for (int i = 0; i < m_data.columnCount(); ++i) {
        if (!m_data.columns[i].baseColumnName.isEmpty()) {
            select << name(m_data.columns[i].baseColumnName);
            read << i;
        }
    }
    return select;
}

bool RowWriter::sameIdentityNow() const
{
    try {
        return tableIdentity(m_provider, m_target.place) == m_target.identity;
    } catch (const ComError &) {
        return false;
    }
}

std::optional<std::vector<Variant>> RowWriter::writeOnce(const QString &statement, QList<Parameter> parameters,
                                                         qint64 row, bool update, bool identityApart,
                                                         bool placeFirst)
{
    const QList<Parameter> given = parameters;
    // PostgreSQL: the statement itself reaches the rows of the table they were read from alone (by
    // its oid), so the identity is asked only where it reaches none, to say why.
    const QString &identity = m_target.identity;
    const ResultWritePlan &plan = writePlanOf(m_data);
    // (A view's rows have no table's oid: its identity is asked apart.)
    const bool oidInStatement = writeEngineOf(m_provider) == WriteEngine::PostgreSQL && !identity.isEmpty()
                                && !plan.view
                                && std::all_of(identity.begin(), identity.end(), [](QChar c) { return c.isDigit(); });
    QString condition = where(row, parameters, update);
    if (oidInStatement)
        // A partitioned table's rows are stored in its partitions, a parent's read with the tables
        // inheriting from it in those too, at any depth.
        condition += plan.partitioned ? QStringLiteral(" AND tableoid IN (SELECT relid FROM pg_catalog.pg_partition_tree(")
                                      + identity + QStringLiteral("))")
               : !plan.inheritors.isEmpty()
                   ? QStringLiteral(" AND tableoid IN (WITH RECURSIVE d(oid) AS (SELECT ") + identity
                         + QStringLiteral("::oid UNION SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN d ON "
                                          "i.inhparent = d.oid) SELECT oid FROM d)")
                   : QStringLiteral(" AND tableoid = ") + identity;
    // PostgreSQL, a row found by the table's whole primary key: one statement finds the row by its
    // place (a subquery that fails where the condition finds several, so it reaches one row at
    // most whatever became of the key), writes it and returns it as stored (a trigger's changes, a
    // new key, included) with the database's answer whether each value written is held as given;
    // a delete likewise. Outside a transaction of the user's it needs none of its own.
    // A table whose rules rewrite the write runs what they make of it, which may reach other rows,
    // and a parent's key finds a row of each table inheriting from it too: such a write is
    // guarded, and read back after.
    const bool oneRowAtMost = oidInStatement && m_target.byKey && !plan.rules && plan.inheritors.isEmpty();
    const bool returning = update && oneRowAtMost;
    // While the index that keeps the key unique row by row still exists, the key finds one row at
    // most: the statement asks that with its condition rather than finding the row's place first,
    // which costs the database a subquery and a second scan. The index is looked up by its oid
    // once per statement, through the catalogue's cache (pg_table_is_visible answers NULL for an
    // oid that names no relation); one dropped since the rows were read lets the statement reach
    // no row, and the write is tried again with the row's place found first.
    const bool keyIndexInStatement =
        oneRowAtMost && !placeFirst && !plan.keyIndex.isEmpty()
        && std::all_of(plan.keyIndex.begin(), plan.keyIndex.end(), [](QChar c) { return c.isDigit(); });
    QList<int> read, checked;
    QString sql = keyIndexInStatement
                      ? statement + condition + QStringLiteral(" AND pg_catalog.pg_table_is_visible(")
                            + plan.keyIndex + QStringLiteral("::oid) IS NOT NULL")
                  : oneRowAtMost ? statement + QStringLiteral(" WHERE (tableoid, ctid) = (SELECT tableoid, ctid FROM ")
                                       + m_target.rows + condition + QLatin1Char(')')
                                 : statement + condition;
    // MariaDB: the statement reaches a row only where the table is still the one the rows were read
    // from (its identity asked inside it), so the identity is asked apart only where it reaches
    // none, to say why.
    const QString identityTerm =
        identityApart ? QString() : identityCondition(m_provider, m_target.place, identity, parameters);
    const bool identityInStatement = !identityTerm.isEmpty();
    sql += identityTerm;
    // MariaDB, a row found by the table's whole primary key, which an unchanged InnoDB table id
    // proves still the key (so the statement reaches one row at most), on a table that changes no
    // other row with it (no trigger, no key of its own that cascades), in a session that commits
    // each statement and holds no transaction: the statement is the whole write. A write it
    // refuses then has nothing to undo: it reached no row, or the row kept its values.
    const bool alone = identityInStatement && m_target.byKey && identityKeepsKey(m_provider, identity)
                       && plan.othersMayChange.isEmpty() && m_provider.canBeginTrans()
                       && m_provider.knownTransactionState() == TransactionState::None;
    if (returning) {
        QStringList select = readColumns(read);
        checked = addStoredChecks(select, parameters);
        // Asked as a query, which answers with its rows also where it changed none (the driver
        // answers an UPDATE that changed none with no result at all).
        sql = QStringLiteral("WITH written AS (") + sql + QStringLiteral(" RETURNING ") + select.join(QLatin1Char(','))
              + QStringLiteral(") SELECT * FROM written");
    }
    std::optional<GuardedWrite> guard;
    if ((!oneRowAtMost && !alone) || !m_provider.canBeginTrans())
        guard.emplace(m_provider);
    const auto undo = [&guard] {
        if (guard)
            guard->undo();
    };
    // SQLite: the identity is asked after the write, inside its transaction, whose lock keeps the
    // schema as the write found it; asked before, its read would hold the database from other
    // sessions' writes until the write's transaction ends. A table found changed undoes the write.
    const WriteEngine engine = writeEngineOf(m_provider);
    const bool identityAfter = engine == WriteEngine::SqliteNative || engine == WriteEngine::SqliteOdbc;
    if (!oidInStatement && !identityAfter)
        checkSameTable(!identityInStatement);
    runStatementHook(StatementHook::RowWrite, sql);
    qint64 reached = 0;
    ValueStore returned;
    try {
        auto result = m_provider.run(sql, adCmdText, parameters);
        if (returning) {
            ValueStore more;
            if (result->fetch(returned))
                ++reached;
            while (result->fetch(more))
                ++reached;
        } else {
            reached = result->rowsAffected();
        }
    } catch (const ComError &error) {
        // The session may not ask the identity's question (MariaDB's error 1227, a privilege it
        // lacks): nothing was written, and the write runs again with the identity asked apart,
        // which tells what the session may read.
        if (identityInStatement && error.nativeError() == 1227) {
            undo();
            return writeOnce(statement, given, row, update, true);
        }
        // The row's condition found several rows: nothing was written.
        if (oneRowAtMost && error.sqlState() == QLatin1String("21000")) {
            undo();
            refuseSeveralRows();
        }
        if (error.number() != adoErr::TimeoutExpired)
            throw;
        undo();
        refuseTimedOut(error.description());
    }
    if (identityAfter)
        checkSameTable();
    const QString warnings = update && m_target.mariadb ? serverWarnings() : QString();
    if (reached > 1) {
        undo();
        if (!plan.inheritors.isEmpty())
            raise(adoErr::ProviderFailed, recordsetSource,
                  QStringLiteral("The change is not written: more than one row of %1 and the tables that inherit "
                                 "from it (%2) holds the values shown, so which one is meant cannot be told. Change "
                                 "it in the table that holds it.")
                      .arg(m_target.shown, plan.inheritors.join(QStringLiteral(", "))));
        refuseSeveralRows();
    }
    if (reached == 0) {
        // Nothing was written: the key's index may have been made again since the rows were read
        // (REINDEX CONCURRENTLY, the key dropped and added), which the statement cannot tell from
        // a key that no longer holds; the row is looked for again with its place found first.
        if (keyIndexInStatement) {
            undo();
            return writeOnce(statement, given, row, update, identityApart, true);
        }
        if (oidInStatement)
            checkSameTable();
        // The table's identity has changed: another table took the name (refused, in words), or
        // the table was rebuilt (OPTIMIZE, an ALTER TABLE that copies it, one that changes its
        // key), which its identity alone does not tell from a new table. Rebuilt, the write runs
        // again with its identity asked apart, in a transaction that undoes a change of several
        // rows (a key dropped in the rebuild no longer finds one row alone).
        if (identityInStatement && !sameIdentityNow()) {
            undo();
            checkSameTable();
            return writeOnce(statement, given, row, update, true);
        }
        // A view answers for its INSTEAD OF trigger or rule: where it says it wrote no row (psql's
        // statement says 0 too), whatever they did is undone; the row still found as shown tells
        // the view's answer from a row another session changed.
        if (plan.view) {
            undo();
            if (rowExists(row))
                refuseNotStored(QStringLiteral("%1 is a view, and it reports no row written (psql's own statement "
                                               "reports 0 rows too), so whatever its INSTEAD OF trigger or rule did "
                                               "was undone.")
                                    .arg(m_target.shown));
            refuseMissingRow();
        }
        // MariaDB counts the rows an update changed, not those it found: a row given its own values
        // again (or kept as it was by a trigger) counts 0 and is still there. Elsewhere a row found
        // and not written was declined by the database (a row-level security policy, a trigger).
        const bool found = update && rowExists(row);
        if (!found) {
            undo();
            refuseMissingRow();
        }
        if (!m_target.mariadb) {
            undo();
            refuseNotStored(plan.rules ? QStringLiteral("the row was found, but the database wrote none of it: a rule "
                                                        "of the table does something else instead (psql's own "
                                                        "statement reports 0 rows too).")
                                       : QStringLiteral("the row was found, but the database wrote none (a row-level "
                                                        "security policy or a trigger of the table declined the "
                                                        "change, or the table's key is no longer the one the rows "
                                                        "were read with)."));
        }
    }
    std::optional<std::vector<Variant>> stored;
    if (returning && returned.size() == size_t(read.size() + checked.size())) {
        stored = storedRow(row, read, returned);
        takeStoredChecks(checked, returned, size_t(read.size()));
    } else if (update && !returning) {
        stored = readBack(row);
        // (A parent's key may find a row of a table inheriting from it as well: no trigger is told.)
        if (!stored && m_target.byKey && writePlanOf(m_data).inheritors.isEmpty())
            stored = readBackByValues(row);
    }
    // MariaDB found the row: where every changed value reads back as it was read and another was
    // given, the change was not stored (a trigger kept the old values). The count cannot tell: a
    // driver set to count the rows found counts this row too.
    if (stored && m_target.mariadb) {
        const auto same = [](const Variant &a, const Variant &b) {
            if (sameValue(a, b))
                return true;
            try {
                return !a.isNull() && !b.isNull() && a.toString() == b.toString();
            } catch (const ComError &) {
                return false;
            }
        };
        bool meant = false, kept = true;
        for (int i = 0; i < m_data.columnCount(); ++i) {
            if (!m_data.changed[size_t(i)] || m_data.columns[i].baseColumnName.isEmpty())
                continue;
            const Variant &read = m_data.at(row, i);
            const Variant &given = m_data.edit[size_t(i)];
            meant = meant || !same(read, given);
            kept = kept && same(read, (*stored)[size_t(i)]);
        }
        if (meant && kept) {
            undo();
            refuseNotStored(warnings.isEmpty() ? QStringLiteral("the row kept the values it had (a trigger of the "
                                                                "table kept them).")
                                               : QStringLiteral("the row kept the values it had: ") + warnings);
        }
    }
    // PostgreSQL returns the row as the UPDATE stored it, before the table's AFTER triggers ran;
    // a table with triggers has the row read again once they have, by its key as written (a key a
    // trigger changed keeps the row as returned).
    if (returning && stored && !plan.othersMayChange.isEmpty() && keyAsWritten(row, *stored))
        if (std::optional<std::vector<Variant>> after = readBack(row))
            stored = std::move(after);
    if (guard)
        guard->keep();
    m_data.writeNote = warnings;
    return stored;
}

bool RowWriter::keyAsWritten(qint64 row, const std::vector<Variant> &stored) const
{
    for (int i : m_target.findBy) {
        const Variant &written = m_data.changed[size_t(i)] ? m_data.edit[size_t(i)] : m_data.at(row, i);
        if (size_t(i) >= stored.size() || !sameValue(written, stored[size_t(i)]))
            return false;
    }
    return true;
}

} // namespace ado
