// Deciding the table, the row-finding columns and the undo of a record-set write.
#include "platform/ado/WriteTarget.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/ResultWritePlan.h"
#include "platform/ado/SqliteConnection.h"

#include <QRegularExpression>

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

// The engines whose changes a rollback undoes; any other (MyISAM, Aria, MEMORY, …) keeps a change
// the moment it is made.
bool undoableEngine(const QString &engine)
{
    static const QStringList undoable{QStringLiteral("InnoDB"), QStringLiteral("RocksDB"), QStringLiteral("TokuDB")};
    return undoable.contains(engine, Qt::CaseInsensitive);
}

// The first `width` values of each row a question in the session answers.
QList<QList<Variant>> askRows(ProviderConnection &provider, const QString &sql, int width)
{
    QList<Parameter> none;
    auto rows = provider.run(sql, adCmdText, none);
    QList<QList<Variant>> out;
    for (;;) {
        ValueStore values;
        if (!rows->fetch(values))
            return out;
        QList<Variant> row;
        for (int i = 0; i < width && size_t(i) < values.size(); ++i)
            row << values.value(size_t(i));
        out << row;
    }
}

[[noreturn]] void refuseWrite(const QString &why)
{
    raise(adoErr::NotCapable, writeSource, why);
}

// The engine a MariaDB table definition (as SHOW CREATE TABLE writes it) names first among its
// table options, after the column list; empty where it names none. Quoted names and texts (a
// column's or the table's comment) are passed over whole, so that words in them are never read
// as an option.
QString engineOf(const QString &definition)
{
    qsizetype i = definition.indexOf(QLatin1Char('('));
    if (i < 0)
        return QString();
    int depth = 0;
    for (; i < definition.size(); ++i) {
        const QChar c = definition[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('`') || c == QLatin1Char('"')) {
            // To the closing quote; a doubled quote closes and opens again, and inside a text a
            // backslash keeps the sign after it.
            for (++i; i < definition.size() && definition[i] != c; ++i)
                if (c == QLatin1Char('\'') && definition[i] == QLatin1Char('\\'))
                    ++i;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            break;
    }
    static const QRegularExpression engine(QStringLiteral("^\\s*ENGINE=(\\w+)"));
    const QRegularExpressionMatch found = engine.match(definition.mid(i + 1));
    return found.hasMatch() ? found.captured(1) : QString();
}

// What MariaDB's writing session says of the table: whether a rollback undoes its changes, and its
// primary key in key order. A temporary table hides a permanent one of its name in that session
// alone, so the program's other sessions cannot answer this.
struct MariadbTable
{
    bool view = false;
    bool temporary = false;
    // The database of a view of the table's name elsewhere: MariaDB describes a view's columns by
    // the view's name and the database of the table beneath it, which may hold a table of that name.
    QString viewElsewhere;
    bool undoable = false;
    bool sequence = false;
    QString engine;
    QStringList key;
};

MariadbTable askMariadb(ProviderConnection &provider, const QString &table, const QString &database,
                        const QString &tableName, bool whole = true)
{
    MariadbTable out;
    QList<Parameter> none;
    {
        auto created = provider.run(QStringLiteral("SHOW CREATE TABLE ") + table, adCmdText, none);
        out.view = !created->columns().isEmpty()
                   && created->columns().first().name.compare(QLatin1String("View"), Qt::CaseInsensitive) == 0;
        ValueStore values;
        if (created->fetch(values) && values.size() > 1) {
            out.engine = engineOf(values.value(1).toString());
            out.temporary = values.value(1).toString().startsWith(QLatin1String("CREATE TEMPORARY"), Qt::CaseInsensitive);
            out.sequence = values.value(1).toString().startsWith(QLatin1String("CREATE SEQUENCE"), Qt::CaseInsensitive);
        }
        while (created->fetch(values)) {
        }
    }
    out.undoable = !out.view && undoableEngine(out.engine);
    if (out.view || !whole)
        return out;
    QList<std::pair<qlonglong, QString>> ordered;
    {
        // A view of the name in another database, and (of a permanent table, which the catalog
        // lists) the key, in one question; a temporary table's key is told by SHOW KEYS alone.
        QList<Parameter> names{Parameter(QString(), adVarWChar, adParamInput, 0, Variant(tableName)),
                               Parameter(QString(), adVarWChar, adParamInput, 0, Variant(database))};
        QString sql = QStringLiteral("SELECT 0, TABLE_SCHEMA FROM information_schema.VIEWS WHERE TABLE_NAME = ? AND "
                                     "TABLE_SCHEMA <> ?");
        if (!out.temporary) {
            sql += QStringLiteral(" UNION ALL SELECT SEQ_IN_INDEX, COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                                  "TABLE_SCHEMA = ? AND TABLE_NAME = ? AND INDEX_NAME = 'PRIMARY'");
            names << Parameter(QString(), adVarWChar, adParamInput, 0, Variant(database))
                  << Parameter(QString(), adVarWChar, adParamInput, 0, Variant(tableName));
        }
        auto rows = provider.run(sql, adCmdText, names);
        ValueStore values;
        while (rows->fetch(values)) {
            if (values.size() >= 2) {
                const qlonglong seq = values.value(0).toLongLong();
                if (seq == 0 && out.viewElsewhere.isEmpty())
                    out.viewElsewhere = values.value(1).toString();
                else if (seq > 0)
                    ordered.append({seq, values.value(1).toString()});
            }
            values.truncate();
        }
    }
    if (out.temporary)
        for (const QList<Variant> &row :
             askRows(provider, QStringLiteral("SHOW KEYS FROM ") + table + QStringLiteral(" WHERE Key_name = 'PRIMARY'"), 5))
            if (row.size() == 5)
                ordered.append({row[3].toLongLong(), row[4].toString()});
    std::sort(ordered.begin(), ordered.end());
    for (const auto &column : ordered)
        out.key << column.second;
    return out;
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
    return askMariadb(provider, table, QString(), QString(), false).temporary;
}

namespace {

Parameter nameParameter(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}


const QString innodbPrefix = QStringLiteral("innodb ");
const QString createdPrefix = QStringLiteral("created ");

// MariaDB's two questions of a table's identity, each with its parameters: its InnoDB id, and the
// second it was made (a count of seconds, the same in every session's time zone).
// InnoDB's dictionary compares names without regard to case, while a server that keeps table
// names as given (lower_case_table_names = 0) holds `t` and `T` as two tables: the name is then
// compared byte for byte, as the server compares it.
const QString innodbIdQuestion =
    QStringLiteral("SELECT TABLE_ID FROM information_schema.INNODB_SYS_TABLES WHERE IF(@@lower_case_table_names = 0, "
                   "BINARY NAME = BINARY ?, NAME = ?)");
// The second a table was made, its engine, and the other tables of its database made in that
// same second. A table that keeps no id (Aria, MyISAM, or any table to a
// session without the PROCESS privilege) is told by the second alone only from tables made in
// another second: a twin made in the same second and renamed into the name (RENAME TABLE t TO
// t_old, t_twin TO t) changes the tables of that second under their names (t_twin gone, t_old
// new), which the list tells.
const QString createdQuestion = QStringLiteral(
    "SELECT UNIX_TIMESTAMP(t.CREATE_TIME), t.ENGINE, (SELECT GROUP_CONCAT(CONCAT(o.TABLE_SCHEMA, '.', o.TABLE_NAME) "
    "ORDER BY o.TABLE_SCHEMA, o.TABLE_NAME SEPARATOR '\t') FROM information_schema.TABLES o WHERE o.CREATE_TIME = "
    "t.CREATE_TIME AND o.TABLE_SCHEMA = t.TABLE_SCHEMA AND BINARY o.TABLE_NAME <> BINARY t.TABLE_NAME) FROM "
    "information_schema.TABLES t WHERE t.TABLE_SCHEMA = ? AND t.TABLE_NAME = ?");

// A database's or table's name as InnoDB's dictionary lists it: letters, digits and '_' as they
// are, any other ASCII sign as '@' and its code in four hex digits. Signs past ASCII are kept
// (the dictionary writes them otherwise, so such a name finds no table there, never another).
QString innodbName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
        if (plain || u >= 128)
            out += c;
        else
            out += QStringLiteral("@%1").arg(int(u), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// A name from InnoDB's dictionary ("database/table") as the user reads it: "database.table".
QString fromInnodbName(const QString &listed)
{
    QString out;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        bool hex = false;
        const int code = listed[i] == QLatin1Char('@') ? listed.mid(i + 1, 4).toInt(&hex, 16) : 0;
        if (hex && listed.mid(i + 1, 4).size() == 4) {
            out += QChar(code);
            i += 4;
        } else {
            out += listed[i] == QLatin1Char('/') ? QLatin1Char('.') : listed[i];
        }
    }
    return out;
}

QList<Parameter> innodbIdNames(const ColumnInfo &column)
{
    const QString name = innodbName(column.baseCatalogName) + QLatin1Char('/') + innodbName(column.baseTableName);
    return {nameParameter(name), nameParameter(name)};
}

QList<Parameter> createdNames(const ColumnInfo &column)
{
    return {nameParameter(column.baseCatalogName), nameParameter(column.baseTableName)};
}

// MariaDB: the InnoDB id of the table where the session may read it (the PROCESS privilege), else
// the second it was made.
QString mariadbIdentity(ProviderConnection &provider, const ColumnInfo &column)
{
    bool refused = false;
    try {
        const QList<QStringList> id = askTexts(provider, innodbIdQuestion, innodbIdNames(column));
        if (!id.isEmpty() && !id.first().isEmpty())
            return innodbPrefix + id.first().first();
        if (!id.isEmpty())
            return QString();
    } catch (const ComError &) {
        // Without the privilege the time it was made tells.
        refused = true;
    }
    const QList<QStringList> created = askTexts(provider, createdQuestion, createdNames(column));
    if (created.isEmpty() || created.first().isEmpty() || created.first().first().isEmpty())
        return QString();
    const QStringList &row = created.first();
    return createdPrefix
           + QStringList{row.value(0), refused ? QString() : row.value(1), row.value(2)}.join(QLatin1Char('\n'));
}

// The parts of a MariaDB identity made from the second a table was made.
struct CreatedIdentity
{
    QString second;
    QString engine;        // empty where the session may not read the table's InnoDB id
    QStringList sameSecond; // the other tables made in that second, "database.table"
};

CreatedIdentity splitCreated(const QString &identity)
{
    const QStringList parts = identity.mid(createdPrefix.size()).split(QLatin1Char('\n'));
    return {parts.value(0), parts.value(1), parts.value(2).split(QLatin1Char('\t'), Qt::SkipEmptyParts)};
}

// Why a table told by the second it was made is not the one read (shown: its name), in words
// true for the session's privileges; empty where nothing tells it from the one read.
QString createdChange(const CreatedIdentity &read, const CreatedIdentity &now, const QString &shown)
{
    const QString why = read.engine.isEmpty()
                            ? QStringLiteral("without the PROCESS privilege the table's id is not told")
                            : QStringLiteral("a table of engine %1 has no id that would tell").arg(read.engine);
    if (now.second != read.second)
        // The second a table was made is that of its last rename or rebuild too (ALTER TABLE,
        // OPTIMIZE all set it), so a new one cannot tell a table changed in place from one renamed
        // into the name.
        return QStringLiteral("%1 may be another table now than the one the rows were read from: it was altered or "
                              "rebuilt since then, or another table was renamed into its name, and the database "
                              "cannot tell which (%2). Run the query again to edit the table now of that name.")
            .arg(shown, why);
    if (now.sameSecond != read.sameSecond) {
        QStringList gone, made;
        for (const QString &table : read.sameSecond)
            if (!now.sameSecond.contains(table))
                gone << table;
        for (const QString &table : now.sameSecond)
            if (!read.sameSecond.contains(table))
                made << table;
        return QStringLiteral("%1 may be another table now than the one the rows were read from: a table made in the "
                              "same second as it may have been renamed into its name (made in that second: %2 then, "
                              "%3 now), and the database cannot tell which (%4). Run the query again to edit the "
                              "table now of that name.")
            .arg(shown, gone.isEmpty() ? QStringLiteral("no other") : gone.join(QStringLiteral(", ")),
                 made.isEmpty() ? QStringLiteral("no other") : made.join(QStringLiteral(", ")), why);
    }
    return QString();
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
    if (naming.mariadb) {
        if (read.startsWith(innodbPrefix) != now.startsWith(innodbPrefix))
            return QString(); // asked with other privileges: the name is what can be told
        if (read.startsWith(createdPrefix))
            return createdChange(splitCreated(read), splitCreated(now), shown);
        // A table rebuilt (OPTIMIZE, an ALTER TABLE that copies it) has a new InnoDB id and its old
        // one is gone; a table renamed away keeps its id under its new name.
        QList<QStringList> holders;
        try {
            holders = askTexts(provider,
                               QStringLiteral("SELECT NAME FROM information_schema.INNODB_SYS_TABLES WHERE TABLE_ID = ?"),
                               {nameParameter(read.mid(innodbPrefix.size()))});
        } catch (const ComError &error) {
            return QStringLiteral("whether %1 is still the table the rows were read from could not be asked (%2).")
                .arg(shown, error.description());
        }
        if (holders.isEmpty())
            return QString();
        return QStringLiteral("%1 is another table now than the one the rows were read from: that one may be %2 "
                              "now (renamed, and another table given its name).")
            .arg(shown, fromInnodbName(holders.first().value(0)));
    }
    if (naming.placing == Placing::Catalog)
        return sqliteChange(splitSqlite(read), splitSqlite(now), shown);
    return QStringLiteral("%1 is another table now than the one the rows were read from (it was renamed, dropped or "
                          "hidden by a table of its name since).")
        .arg(shown);
}

QString identityCondition(const ProviderConnection &provider, const ColumnInfo &column, const QString &read,
                          QList<Parameter> &parameters)
{
    if (!namingOf(provider).mariadb)
        return QString();
    QString question;
    QList<Parameter> names;
    QString value;
    if (read.startsWith(innodbPrefix)) {
        question = innodbIdQuestion;
        names = innodbIdNames(column);
        value = read.mid(innodbPrefix.size());
    } else {
        // A table told by the second it was made is asked apart, with the other tables of that
        // second, which a question inside the statement cannot compare.
        return QString();
    }
    // A table the question finds no row of answers NULL, which equals nothing: the statement then
    // reaches no row.
    parameters << names << nameParameter(value);
    return QStringLiteral(" AND (") + question + QStringLiteral(") = ?");
}

bool identityKeepsKey(const ProviderConnection &provider, const QString &read)
{
    // InnoDB cannot change a table's primary key in place: every change of it builds the table
    // anew, under a new id. The second a table was made is no such proof (a rebuild in the same
    // second keeps it).
    return namingOf(provider).mariadb && read.startsWith(innodbPrefix);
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
        const MariadbTable table = askMariadb(provider, target.table, id.baseCatalogName, id.baseTableName);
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
    d.writeTarget = std::make_shared<const WriteTarget>(target);
    if (!adding && !target.refuseChange.isEmpty())
        refuseWrite(target.refuseChange);
    return target;
}

} // namespace ado
