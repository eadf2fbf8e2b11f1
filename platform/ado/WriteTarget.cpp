// Deciding the table, the row-finding columns and the undo of a record-set write.
#include "platform/ado/WriteTarget.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/MariadbPlanDialogue.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/SqliteConnection.h"

#include <algorithm>

namespace ado {

namespace {

const QString writeSource = QStringLiteral("ADODB.Recordset");

// How the session's database places a table: in a database of the server or an attached file
// (catalog), or in a schema.
enum class Placing { Catalog, Schema };

struct Naming
{
    Placing placing = Placing::Schema;
    // The database's drivers tell where a result's table is, so a result that does not tell cannot
    // be placed for certain: an unqualified name could resolve to another table of that name.
    bool tellsPlace = false;
    bool mariadb = false;
};

Naming namingOf(const ProviderConnection &provider)
{
    if (dynamic_cast<const SqliteConnection *>(&provider))
        return {Placing::Catalog, true, false};
    if (const auto *odbc = dynamic_cast<const OdbcConnection *>(&provider)) {
        switch (odbc->dialect()) {
        case SqlDialect::MariaDB: return {Placing::Catalog, true, true};
        case SqlDialect::SQLite: return {Placing::Catalog, true, false};
        case SqlDialect::PostgreSQL: return {Placing::Schema, true, false};
        case SqlDialect::AnyDatabase: break;
        }
    }
    return {};
}

QString placeOf(const ColumnInfo &column, Placing placing)
{
    return placing == Placing::Catalog ? column.baseCatalogName : column.baseSchemaName;
}

[[noreturn]] void refuseWrite(const QString &why)
{
    raise(adoErr::NotCapable, writeSource, why);
}


// The record's columns holding the whole of key, or none where it lacks any of them.
QList<int> keyColumnsOf(const RecordsetData &d, const QStringList &key, Qt::CaseSensitivity names)
{
    QList<int> found;
    for (const QString &name : key) {
        int at = -1;
        for (int i = 0; i < d.columnCount() && at < 0; ++i)
            if (d.columns[i].baseColumnName.compare(name, names) == 0)
                at = i;
        if (at < 0)
            return {};
        found << at;
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

QList<QStringList> askTexts(ProviderConnection &provider, const QString &sql, QList<Parameter> parameters,
                            StatementsEnum statements)
{
    auto rows = provider.run(sql, adCmdText, parameters, statements);
    QList<QStringList> out;
    ValueStore values;
    while (rows->fetch(values)) {
        QStringList row;
        for (size_t i = 0; i < values.size(); ++i)
            row << (values.isNull(i) ? QString() : values.value(i).toString());
        out << row;
        values.truncate();
    }
    return out;
}

bool askOneRow(ProviderConnection &provider, const QString &sql, QList<Parameter> parameters, size_t columns,
               ValueStore &values)
{
    auto rows = provider.run(sql, adCmdText, parameters);
    ValueStore more;
    const bool found = rows->fetch(values) && values.size() == columns;
    bool alone = true;
    while (rows->fetch(more))
        alone = false;
    return found && alone;
}

bool mariadbTemporary(ProviderConnection &provider, const QString &table)
{
    return askMariadbWritingTable(provider, table, QString(), QString(), false).temporary;
}

namespace {

Parameter nameParameter(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

// SQLite: the table's root page, the tables made before it and after it (in the order the schema
// lists them: a table dropped and made again is listed after those made before), its definition.
QString sqliteIdentity(ProviderConnection &provider, const ColumnInfo &column)
{
    const QString place = column.baseCatalogName.isEmpty() ? QStringLiteral("main") : column.baseCatalogName;
    return sqliteIdentityOf(askTexts(provider,
                                     QStringLiteral("SELECT name, rootpage, sql FROM ") + writtenName(provider, place)
                                         + QStringLiteral(".sqlite_master WHERE type = 'table' ORDER BY rowid"),
                                     {}),
                            column.baseTableName);
}

struct SqliteIdentity
{
    QString rootPage, definition;
    QStringList before, after;
};

SqliteIdentity splitSqlite(const QString &identity)
{
    const QStringList parts = identity.split(QLatin1Char('\n'));
    SqliteIdentity out;
    if (parts.size() < 4)
        return out;
    out.rootPage = parts[0];
    out.before = parts[1].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    out.after = parts[2].split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    out.definition = parts.mid(3).join(QLatin1Char('\n'));
    return out;
}

// Whether definition `now` is `read` with columns added at its end (ALTER TABLE ... ADD COLUMN
// writes them before the closing parenthesis).
bool addedColumnsOnly(const QString &read, const QString &now)
{
    const qsizetype close = read.lastIndexOf(QLatin1Char(')'));
    if (close < 0 || !read.mid(close + 1).trimmed().isEmpty())
        return false;
    const QString head = read.left(close);
    return now.startsWith(head) && now.mid(head.size()).trimmed().startsWith(QLatin1Char(','))
           && now.trimmed().endsWith(QLatin1Char(')'));
}

QString sqliteChange(const SqliteIdentity &read, const SqliteIdentity &now, const QString &shown)
{
    if (now.definition != read.definition && !addedColumnsOnly(read.definition, now.definition))
        return QStringLiteral("%1 is another table now than the one the rows were read from (it was dropped or "
                              "renamed, and a table of another definition took its name).")
            .arg(shown);
    // A table dropped and made again is listed after every table made before: one that followed
    // it when the rows were read and still exists now precedes it.
    for (const QString &follower : read.after)
        if (now.before.contains(follower))
            return QStringLiteral("%1 is another table now than the one the rows were read from: it was dropped or "
                                  "renamed, and made again since (%2 was made after it then, and is listed before "
                                  "it now).")
                .arg(shown, follower);
    if (now.rootPage == read.rootPage)
        return QString();
    // A new root page alone is no sign of another table: VACUUM moves roots (a table made after a
    // large one that was emptied since), and keeps every table's definition and the tables' order.
    // A table made again is listed after every table made before it: one listed before it now that
    // did not exist when the rows were read tells it was made again since.
    for (const QString &earlier : now.before)
        if (!read.before.contains(earlier) && !read.after.contains(earlier))
            return QStringLiteral("%1 is another table now than the one the rows were read from: it was dropped or "
                                  "renamed, and made again since (%2, made since the rows were read, is listed "
                                  "before it).")
                .arg(shown, earlier);
    return QString();
}

} // namespace

QString sqliteIdentityOf(const QList<QStringList> &tables, const QString &table)
{
    QStringList own, before, after;
    for (const QStringList &listed : tables) {
        if (listed.size() < 3)
            continue;
        if (own.isEmpty() && listed[0] == table)
            own = listed;
        else
            (own.isEmpty() ? before : after) << listed[0];
    }
    if (own.isEmpty())
        return QString();
    return QStringList{own[1], before.join(QLatin1Char('\t')), after.join(QLatin1Char('\t')), own[2]}.join(
        QLatin1Char('\n'));
}

QString tableIdentity(ProviderConnection &provider, const ColumnInfo &column)
{
    const Naming naming = namingOf(provider);
    if (!naming.tellsPlace)
        return QString();
    if (naming.mariadb)
        return mariadbIdentity(provider, column);
    if (naming.placing == Placing::Catalog)
        return sqliteIdentity(provider, column);
    const QList<QStringList> oid = askTexts(
        provider,
        QStringLiteral("SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = "
                       "c.relnamespace WHERE n.nspname = ? AND c.relname = ?"),
        {nameParameter(column.baseSchemaName), nameParameter(column.baseTableName)});
    return oid.isEmpty() || oid.first().isEmpty() ? QString() : oid.first().first();
}

QString tableChange(ProviderConnection &provider, const ColumnInfo &column, const QString &read, const QString &shown)
{
    if (read.isEmpty())
        return QString();
    QString now;
    try {
        now = tableIdentity(provider, column);
    } catch (const ComError &error) {
        return QStringLiteral("whether %1 is still the table the rows were read from could not be asked (%2).")
            .arg(shown, error.description());
    }
    if (now == read)
        return QString();
    if (now.isEmpty())
        return QStringLiteral("%1 is not found now (it was dropped or renamed since the rows were read).").arg(shown);
    const Naming naming = namingOf(provider);
    if (naming.mariadb)
        return mariadbIdentityChange(provider, read, now, shown);
    if (naming.placing == Placing::Catalog)
        return sqliteChange(splitSqlite(read), splitSqlite(now), shown);
    return QStringLiteral("%1 is another table now than the one the rows were read from (it was renamed, dropped or "
                          "hidden by a table of its name since).")
        .arg(shown);
}

QString writtenName(const ProviderConnection &provider, const QString &name)
{
    if (namingOf(provider).mariadb)
        return QLatin1Char('`') + QString(name).replace(QLatin1Char('`'), QStringLiteral("``")) + QLatin1Char('`');
    return provider.quoteIdentifier(name);
}

QString listingCatalog(const ProviderConnection &provider, const ColumnInfo &column)
{
    return namingOf(provider).mariadb ? column.baseCatalogName : QString();
}

QString unplacedReason(const ProviderConnection &provider, const ColumnInfo &column)
{
    const Naming naming = namingOf(provider);
    if (!naming.tellsPlace || !placeOf(column, naming.placing).isEmpty())
        return QString();
    return QStringLiteral("Read-only: the database did not tell which %1 the table %2 is in, and another table of "
                          "that name could be written instead.")
        .arg(naming.placing == Placing::Catalog ? QStringLiteral("database") : QStringLiteral("schema"),
             column.baseTableName);
}

WriteTarget decideWriteTarget(RecordsetData &d, ProviderConnection &provider, bool adding)
{
    const ResultWritePlan &plan = writePlanOf(d);
    if (!plan.rowsWritable)
        refuseWrite(plan.reason.isEmpty() ? QStringLiteral("Current Recordset does not support updating. This may be a "
                                                           "limitation of the provider, or of the selected locktype.")
                                          : plan.reason);
    // A value typed into a column the plan keeps read-only (one the database computes) is not written.
    for (int i = 0; i < d.columnCount(); ++i)
        if (size_t(i) < d.changed.size() && d.changed[size_t(i)] && !d.columns[i].baseColumnName.isEmpty()
            && size_t(i) < plan.writable.size() && !plan.writable[size_t(i)])
            refuseWrite(plan.reason);
    if (d.writeTarget) {
        if (!adding && !d.writeTarget->refuseChange.isEmpty())
            refuseWrite(d.writeTarget->refuseChange);
        return *d.writeTarget;
    }
    const ColumnInfo &id = plan.place;
    const Naming naming = namingOf(provider);
    const QString place = placeOf(id, naming.placing);
    WriteTarget target;
    target.table = place.isEmpty() ? writtenName(provider, id.baseTableName)
                                   : writtenName(provider, place) + QLatin1Char('.') + writtenName(provider, id.baseTableName);
    target.shown = place.isEmpty() ? id.baseTableName : place + QLatin1Char('.') + id.baseTableName;
    target.mariadb = naming.mariadb;
    // A partitioned table's rows are its partitions' (ONLY would find none); a parent's, read with
    // the tables inheriting from it, are theirs too.
    target.rows = naming.tellsPlace && naming.placing == Placing::Schema && !plan.partitioned && plan.inheritors.isEmpty()
                          && !plan.view
                      ? QStringLiteral("ONLY ") + target.table
                      : target.table;
    target.place = id;
    target.identity = plan.identity;

    if (naming.mariadb) {
        const auto *odbc = dynamic_cast<const OdbcConnection *>(&provider);
        const quint64 statementsBefore = odbc ? odbc->statementsRun() : 0;
        // The writing session's own table of the name: its definition tells whether a temporary
        // table hides the permanent one there. The permanent table's key and a view of its name
        // elsewhere were answered with the plan; a temporary table's are asked here.
        MariadbWritingTable table =
            askMariadbWritingTable(provider, target.table, id.baseCatalogName, id.baseTableName, !plan.mariadb);
        if (plan.mariadb && table.temporary) {
            table = askMariadbWritingTable(provider, target.table, id.baseCatalogName, id.baseTableName, true);
        } else if (plan.mariadb) {
            table.key = plan.mariadb->key;
            table.viewElsewhere = plan.mariadb->viewElsewhere;
        }
        if (!table.viewElsewhere.isEmpty())
            refuseWrite(QStringLiteral("The change is not written: the rows may come from the view %1.%2, which the "
                                  "database describes as %3, a table of the same name.")
                       .arg(table.viewElsewhere, id.baseTableName, target.shown));
        if (table.sequence)
            refuseWrite(QStringLiteral("Read-only: %1 is a sequence, not a table of rows to edit.").arg(target.shown));
        if (table.view)
            refuseWrite(QStringLiteral("The change is not written: %1 is a view, and whether the tables beneath it "
                                       "could undo a change that reached more than one row is not known.")
                       .arg(target.shown));
        // Asked beside the session, the plan cannot tell a temporary table of the session from the
        // permanent one it hides: one found now was there when the rows were read, and theirs,
        // only where the session has run nothing since.
        if (plan.askedBeside && table.temporary && statementsBefore != d.statementsAtOpen)
            refuseWrite(QStringLiteral("The change is not written: %1 may be another table now than the one the rows "
                                       "were read from (a temporary table of its name hides it, and the session ran "
                                       "other statements since the rows were read).")
                            .arg(target.shown));
        if (plan.ownTemporary && *plan.ownTemporary != table.temporary)
            refuseWrite(QStringLiteral("The change is not written: %1 is another table now than the one the rows were "
                                       "read from (a temporary table of its name %2).")
                            .arg(target.shown, table.temporary ? QStringLiteral("hides it") : QStringLiteral("is gone")));
        target.temporary = table.temporary;
        target.askedAfterSessionRan = d.sessionRanSince;
        target.findBy = keyColumnsOf(d, table.key, Qt::CaseInsensitive);
        target.byKey = !target.findBy.isEmpty();
        if (!table.undoable && !target.byKey)
            target.refuseChange =
                QStringLiteral("The change is not written: %1 keeps its changes at once (engine %2), so a change "
                               "that reached more than one row could not be undone, and the rows shown hold no "
                               "primary key of it to find one row alone.")
                    .arg(target.shown, table.engine.isEmpty() ? QStringLiteral("unknown") : table.engine);
    } else {
        // PostgreSQL names columns by case; SQLite does not.
        target.findBy = keyColumnsOf(d, plan.tableKey,
                                     naming.placing == Placing::Schema ? Qt::CaseSensitive : Qt::CaseInsensitive);
        target.byKey = !target.findBy.isEmpty();
    }
    if (target.findBy.isEmpty())
        for (int i = 0; i < d.columnCount(); ++i)
            if (!d.columns[i].baseColumnName.isEmpty())
                target.findBy << i;
    target.form = decideWriteForm(plan, writeEngineOf(provider), target.place, target.identity, target.byKey);
    d.writeTarget = std::make_shared<const WriteTarget>(target);
    if (!adding && !target.refuseChange.isEmpty())
        refuseWrite(target.refuseChange);
    return target;
}

} // namespace ado
