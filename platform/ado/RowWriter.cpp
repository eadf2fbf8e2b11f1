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
    QList<RowTerm> terms;
    for (int i : columns)
        terms.push_back({i, row[size_t(i)], Variant(), false});
    StoredRead stored;
    if (!reread(terms, false, stored))
        return false;
    for (int k = 0; k < stored.read.size(); ++k)
        row[size_t(stored.read[k])] = stored.values.value(size_t(k));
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

bool RowWriter::reread(const QList<RowTerm> &terms, bool checks, StoredRead &stored, bool failedAsNone) const
{
    QStringList select = readColumns(stored.read), where;
    QList<Parameter> parameters;
    if (checks)
        stored.checked = addStoredChecks(select, parameters);
    for (const RowTerm &term : terms)
        addTerm(term.column, term.value, term.stored, where, parameters, term.exact);
    const QString sql = QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ")
                        + m_target.rows
                        + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    const size_t columns = size_t(stored.read.size() + stored.checked.size());
    try {
        return askOneRow(m_provider, sql, parameters, columns, stored.values);
    } catch (const ComError &) {
        if (!failedAsNone)
            throw;
        return false;
    }
}

std::vector<Variant> RowWriter::takeRead(qint64 row, const StoredRead &stored)
{
    takeStoredChecks(stored.checked, stored.values, size_t(stored.read.size()));
    return storedRow(row, stored.read, stored.values);
}

std::optional<std::vector<Variant>> RowWriter::readBack(qint64 row)
{
    if (!m_target.byKey)
        return std::nullopt;
    // The key as written, or, unchanged, as it was read (in the form it is stored in); each changed
    // value asked with the row as the database compares it with the one written.
    QList<RowTerm> terms;
    for (int i : m_target.findBy) {
        if (m_data.changed[size_t(i)])
            terms.push_back({i, m_data.edit[size_t(i)], Variant(), false});
        else
            terms.push_back({i, m_data.at(row, i), m_data.storedAt(row, i), true});
    }
    StoredRead stored;
    if (!reread(terms, true, stored))
        return std::nullopt;
    return takeRead(row, stored);
}

std::optional<std::vector<Variant>> RowWriter::readBackByValues(qint64 row)
{
    // Written, and no longer found by its key: the database changed the key with the write (a
    // trigger). The row is the one stored row that holds every other value as written or read.
    m_data.rowNote = QStringLiteral("The row is no longer stored with the key shown: the database changed it with "
                                    "the write (a trigger of the table). ");
    QList<RowTerm> terms;
    for (int i = 0; i < m_data.columnCount(); ++i) {
        if (m_data.columns[i].baseColumnName.isEmpty() || m_target.findBy.contains(i))
            continue;
        if (m_data.changed[size_t(i)])
            terms.push_back({i, m_data.edit[size_t(i)], Variant(), true});
        else
            terms.push_back({i, m_data.at(row, i), m_data.storedAt(row, i), true});
    }
    // A value the database cannot compare finds nothing: the row is shown as written.
    if (StoredRead stored; !terms.isEmpty() && reread(terms, true, stored, true)) {
        m_data.rowNote +=
            QStringLiteral("The grid shows the one row that holds the values written, with the key it has now.");
        return takeRead(row, stored);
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

bool RowWriter::guardedNow(const WriteStep &step)
{
    switch (step.guard) {
    case WriteStep::Guard::Always: return true;
    case WriteStep::Guard::OneRowAtMost: return !m_provider.canBeginTrans();
    case WriteStep::Guard::OutsideTransaction:
        return !(m_provider.canBeginTrans() && m_provider.knownTransactionState() == TransactionState::None);
    }
    return true;
}

std::optional<std::vector<Variant>> RowWriter::writeOnce(const QString &statement, const QList<Parameter> &given,
                                                         qint64 row, bool update)
{
    const ResultWritePlan &plan = writePlanOf(m_data);
    WriteForm form = m_target.form;
    WriteStep step = form.first;
    std::optional<GuardedWrite> guard;
    const auto undo = [&guard] {
        if (guard)
            guard->undo();
    };
    bool returning = false;
    qint64 reached = 0;
    // PostgreSQL's RETURNING: the row as the write stored it.
    StoredRead returned;
    QString warnings;
    // Each step runs in full; one that wrote nothing and ends in an outcome the form has a fallback
    // for is undone, and the fallback's step runs next, by the same condition.
    for (;;) {
        guard.reset();
        reached = 0;
        returned.read.clear();
        returned.checked.clear();
        returned.values.clear();
        QList<Parameter> parameters = given;
        QString condition = where(row, parameters, update);
        if (step.identity == WriteStep::Identity::TableOid)
            condition += form.identityTerm;
        QString sql = step.reach == WriteStep::Reach::KeyIndex ? statement + condition + form.keyIndexTerm
                      : step.reach == WriteStep::Reach::PlaceFirst
                          ? statement + QStringLiteral(" WHERE (tableoid, ctid) = (SELECT tableoid, ctid FROM ")
                                + m_target.rows + condition + QLatin1Char(')')
                          : statement + condition;
        if (step.identity == WriteStep::Identity::InStatement) {
            sql += form.identityTerm;
            parameters << form.identityParameters;
        }
        returning = update && step.returning;
        if (returning) {
            QStringList select = readColumns(returned.read);
            returned.checked = addStoredChecks(select, parameters);
            // Asked as a query, which answers with its rows also where it changed none (the driver
            // answers an UPDATE that changed none with no result at all).
            sql = QStringLiteral("WITH written AS (") + sql + QStringLiteral(" RETURNING ")
                  + select.join(QLatin1Char(',')) + QStringLiteral(") SELECT * FROM written");
        }
        if (guardedNow(step))
            guard.emplace(m_provider);
        if (step.identity == WriteStep::Identity::Apart)
            checkSameTable();
        else if (step.identity == WriteStep::Identity::InStatement)
            checkSameTable(false);
        runStatementHook(StatementHook::RowWrite, sql);
        try {
            auto result = m_provider.run(sql, adCmdText, parameters);
            if (returning) {
                ValueStore more;
                if (result->fetch(returned.values))
                    ++reached;
                while (result->fetch(more))
                    ++reached;
            } else {
                reached = result->rowsAffected();
            }
        } catch (const ComError &error) {
            // The session may not ask the identity's question (a privilege it lacks): nothing was
            // written.
            if (step.identity == WriteStep::Identity::InStatement && error.nativeError() == 1227) {
                if (const std::optional<WriteStep> next = form.fallbackAfter(WriteOutcome::IdentityNotAsked)) {
                    undo();
                    step = *next;
                    continue;
                }
            }
            // The row's condition found several rows: nothing was written.
            if (step.oneRowAtMost() && error.sqlState() == QLatin1String("21000")) {
                undo();
                refuseSeveralRows();
            }
            if (error.number() != adoErr::TimeoutExpired)
                throw;
            undo();
            refuseTimedOut(error.description());
        }
        if (step.identity == WriteStep::Identity::After)
            checkSameTable();
        warnings = update && m_target.mariadb ? serverWarnings() : QString();
        if (reached > 1) {
            undo();
            if (!plan.inheritors.isEmpty())
                raise(adoErr::ProviderFailed, recordsetSource,
                      QStringLiteral("The change is not written: more than one row of %1 and the tables that inherit "
                                     "from it (%2) holds the values shown, so which one is meant cannot be told. "
                                     "Change it in the table that holds it.")
                          .arg(m_target.shown, plan.inheritors.join(QStringLiteral(", "))));
            refuseSeveralRows();
        }
        if (reached != 0)
            break;
        if (const std::optional<WriteStep> next = form.fallbackAfter(WriteOutcome::NoRow)) {
            undo();
            step = *next;
            continue;
        }
        if (step.identity == WriteStep::Identity::TableOid)
            checkSameTable();
        // The table's identity has changed: another table took the name (refused, in words), or the
        // table was rebuilt in place.
        if (step.identity == WriteStep::Identity::InStatement && form.hasFallback(WriteOutcome::IdentityChanged)
            && !sameIdentityNow()) {
            undo();
            checkSameTable();
            step = *form.fallbackAfter(WriteOutcome::IdentityChanged);
            continue;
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
        break;
    }
    std::optional<std::vector<Variant>> stored;
    if (returning && returned.values.size() == size_t(returned.read.size() + returned.checked.size())) {
        stored = takeRead(row, returned);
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
