// Deciding, as a result's rows are read, which of its columns can be written back.
#include "platform/ado/ResultWritePlan.h"

#include "platform/ado/AsideSession.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/OdbcConnection.h"
#include "platform/ado/OwnSessionQuestions.h"
#include "platform/ado/PostgresTableFacts.h"
#include "platform/ado/RecordsetData.h"
#include "platform/ado/ResultOrigin.h"
#include "platform/ado/ResultPlan.h"
#include "platform/ado/RowWriterTerms.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/SqliteColumnOrigins.h"
#include "platform/ado/SqliteTableFacts.h"
#include "platform/ado/TypeTraits.h"
#include "platform/ado/WriteTarget.h"
#include "platform/com/ComError.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace ado {

namespace {

// What the asking session says of the result's table.
struct TableFacts
{
    bool visible = false;
    bool view = false;
    QString kind;        // what the table is where it holds no rows to edit ("a sequence"); empty otherwise
    QStringList key;     // its primary-key columns in key order; empty without one
    QString identity;    // what tells it from a table that takes its name later (tableIdentity)
    QHash<QString, bool> columns; // its columns, upper-cased, and whether the database computes each
    QString othersMayChange;      // see ResultWritePlan
    QStringList rowKey;           // its primary key, to read a shown row again by
    // PostgreSQL (PostgresTable): whether it is partitioned, whether rules rewrite a write of it,
    // and, where no table inherits from it, it alone as its family.
    bool partitioned = false;
    bool rules = false;
    QString keyIndex;
    std::optional<TableFamily> family;
    bool writableView = false; // a view written through itself
    QSet<QString> fixedInView; // its columns, upper-cased, that a write through it cannot reach
    std::optional<MariadbPlanAnswers> mariadb; // MariaDB: the catalogue's answers the facts come from
    // SQLite (SqliteTable): what the plan of the statement needs of the table, asked with the rest.
    std::optional<SqliteRoots> sqliteRoots;
};

Parameter factText(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

// The first value of each row a question answers.
QStringList factValues(ProviderConnection &provider, const QString &sql, QList<Parameter> parameters)
{
    auto rows = provider.run(sql, adCmdText, parameters);
    QStringList out;
    ValueStore values;
    while (rows->fetch(values)) {
        if (values.size() > 0)
            out << values.value(0).toString();
        values.truncate();
    }
    return out;
}

// SQLite: the columns of the table, upper-cased, each with whether the database computes its
// values and refuses a value given (a generated column). Empty where the session cannot say.
// (PostgreSQL's are told by PostgresTable, MariaDB's by its plan dialogue.)
QHash<QString, bool> tableColumns(ProviderConnection &provider, const ColumnInfo &place)
{
    QString sql;
    QList<Parameter> names;
    switch (provider.identity().database) {
    case DatabaseKind::SQLite:
        sql = QStringLiteral("SELECT name, CASE WHEN hidden IN (2, 3) THEN 1 ELSE 0 END FROM pragma_table_xinfo(?, ?)");
        names << factText(place.baseTableName)
              << factText(place.baseCatalogName.isEmpty() ? QStringLiteral("main") : place.baseCatalogName);
        break;
    default: return {};
    }
    QHash<QString, bool> out;
    try {
        auto rows = provider.run(sql, adCmdText, names);
        ValueStore values;
        while (rows->fetch(values)) {
            if (values.size() >= 2)
                out.insert(values.value(0).toString().toUpper(), values.value(1).toString() == QLatin1String("1"));
            values.truncate();
        }
    } catch (const ComError &) {
        return {};
    }
    return out;
}

QString othersMayChangeWords(const ColumnInfo &place)
{
    return QStringLiteral("The database may have changed other rows of %1 with this one (its triggers, a key of it "
                          "that cascades, or a conflict that replaces a row): run the query again to see them as "
                          "stored.")
        .arg(place.baseTableName);
}

// SQLite: whether a write to one row of the table may change others of it, said in words; empty
// where nothing tells so (or the session cannot say).
QString othersMayChange(ProviderConnection &provider, const ColumnInfo &place)
{
    QString sql;
    QList<Parameter> names;
    switch (provider.identity().database) {
    case DatabaseKind::SQLite: {
        const QString file = place.baseCatalogName.isEmpty() ? QStringLiteral("main") : place.baseCatalogName;
        sql = QStringLiteral("SELECT 1 FROM ") + writtenName(provider, file)
              + QStringLiteral(".sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND (type = 'trigger' OR (type = "
                               "'table' AND (upper(sql) LIKE '%REPLACE%' OR EXISTS (SELECT 1 FROM "
                               "pragma_foreign_key_list(?, ?) f WHERE f.\"table\" = ? COLLATE NOCASE AND f.on_update IN "
                               "('CASCADE', 'SET NULL', 'SET DEFAULT')))))");
        names << factText(place.baseTableName) << factText(place.baseTableName) << factText(file)
              << factText(place.baseTableName);
        break;
    }
    default: return QString();
    }
    try {
        if (factValues(provider, sql, names).isEmpty())
            return QString();
    } catch (const ComError &) {
        return QString();
    }
    return othersMayChangeWords(place);
}

// PostgreSQL: every fact in one question.
std::optional<TableFacts> askPostgres(ProviderConnection &provider, const ColumnInfo &place)
{
    const std::optional<PostgresTable> table = askPostgresTable(provider, place.baseSchemaName, place.baseTableName);
    TableFacts facts;
    if (!table || !table->visible)
        return facts;
    facts.visible = true;
    if (table->kind == QLatin1Char('S')) {
        facts.kind = QStringLiteral("a sequence");
        return facts;
    }
    facts.view = table->kind == QLatin1Char('v') || table->kind == QLatin1Char('m');
    if (table->kind == QLatin1Char('m'))
        return facts;
    // A view's rows are written through it as psql writes them (its own updatability, rules or
    // INSTEAD OF triggers decide).
    facts.writableView = facts.view;
    facts.key = table->key;
    facts.rowKey = table->key;
    facts.identity = table->oid;
    for (const auto &[name, computed] : table->columns)
        facts.columns.insert(name.toUpper(), computed);
    for (const QString &name : table->fixedInView)
        facts.fixedInView.insert(name.toUpper());
    if (table->othersMayChange)
        facts.othersMayChange = othersMayChangeWords(place);
    facts.partitioned = table->kind == QLatin1Char('p');
    facts.rules = table->rules;
    facts.keyIndex = table->keyIndex;
    if (!table->inherited)
        facts.family = TableFamily{{place.baseSchemaName + QLatin1Char('.') + place.baseTableName}, facts.partitioned};
    else if (facts.partitioned)
        facts.family = TableFamily{{}, true}; // its partitions are its own rows, read as one
    return facts;
}

// MariaDB: every fact in one question (MariadbPlanDialogue).
std::optional<TableFacts> askMariadb(ProviderConnection &provider, const ColumnInfo &place, bool viewsElsewhere)
{
    std::optional<MariadbPlanAnswers> answers = askMariadbPlan(provider, place, viewsElsewhere);
    if (!answers)
        return std::nullopt;
    TableFacts facts;
    facts.visible = answers->found;
    facts.view = answers->isView();
    // MariaDB lists a sequence among the tables: its one row is its state, not a row to edit.
    if (answers->isSequence()) {
        facts.kind = QStringLiteral("a sequence");
        return facts;
    }
    if (!facts.visible || facts.view)
        return facts;
    // (The key of a table of another database than the session's is not told as a field's key
    // attribute: such a table's rows are written by the key the plan holds.)
    facts.rowKey = answers->key;
    facts.identity = answers->identity;
    facts.columns = answers->columns;
    if (answers->othersMayChange)
        facts.othersMayChange = othersMayChangeWords(place);
    facts.mariadb = std::move(answers);
    return facts;
}

// Whether the statement's own text tells its one reading of the table, so that the database's
// plan of it needs not be asked: a SELECT of that table alone, which the catalogue lists as a
// table, with no view of its name in another database the driver could have described it by.
bool textTellsReading(const QString &statement, const SqlReader &reader, const TableFacts &facts,
                      const QString &table)
{
    return facts.mariadb && facts.visible && !facts.view && facts.kind.isEmpty()
           && facts.mariadb->viewElsewhere.isEmpty() && readsTableAlone(statement, reader, table);
}

// The table's primary key as the session's driver lists it, taken as the key that finds a row;
// false where it cannot be read.
bool takeKey(ProviderConnection &provider, const ColumnInfo &place, TableFacts &facts)
{
    const std::optional<QStringList> key = provider.primaryKey(place.baseSchemaName, place.baseTableName);
    if (!key)
        return false;
    facts.key = *key;
    facts.rowKey = *key;
    return true;
}

// SQLite: every fact in one question, but the key, which the session's provider tells (SQLite's
// own provider none: the result's description marks it); nullopt where the question cannot be
// asked so (the table's file is not named as the session names it).
std::optional<TableFacts> askSqlite(ProviderConnection &provider, const ColumnInfo &place)
{
    std::optional<SqliteTable> table;
    try {
        table = askSqliteTable(provider, place);
    } catch (const ComError &) {
        return std::nullopt;
    }
    if (!table)
        return std::nullopt;
    TableFacts facts;
    facts.visible = table->found;
    facts.view = table->view;
    if (!facts.visible || facts.view)
        return facts;
    if (!takeKey(provider, place, facts))
        return std::nullopt;
    facts.identity = table->identity;
    for (const auto &[name, computed] : table->columns)
        facts.columns.insert(name.toUpper(), computed);
    if (table->othersMayChange)
        facts.othersMayChange = othersMayChangeWords(place);
    facts.sqliteRoots = SqliteRoots{place.baseTableName, table->file, table->tableRoot, table->indexRoots};
    return facts;
}

std::optional<TableFacts> askTable(Connection &aside, const ColumnInfo &place, bool viewsElsewhere = true)
{
    TableFacts facts;
    try {
        ProviderConnection &provider = aside.provider();
        if (writeEngineOf(provider) == WriteEngine::PostgreSQL)
            return askPostgres(provider, place);
        if (writeEngineOf(provider) == WriteEngine::MariaDB)
            return askMariadb(provider, place, viewsElsewhere);
        if (const WriteEngine engine = writeEngineOf(provider);
            engine == WriteEngine::SqliteNative || engine == WriteEngine::SqliteOdbc)
            if (std::optional<TableFacts> asked = askSqlite(provider, place))
                return asked;
        const QString catalog = listingCatalog(provider, place);
        Recordset listed = aside.openSchema(
            adSchemaTables, {catalog.isEmpty() ? Variant() : Variant(catalog),
                             place.baseSchemaName.isEmpty() ? Variant() : Variant(place.baseSchemaName),
                             Variant(place.baseTableName)});
        facts.visible = !listed.eof();
        const QString type = facts.visible ? listed.fields().item(QStringLiteral("TABLE_TYPE")).value().toString()
                                           : QString();
        facts.view = type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0;
        listed.close();
        // SQLite's table list holds the main file's and attached files' tables: a temporary table
        // of the session is found in its own schema.
        if (!facts.visible && provider.identity().database == DatabaseKind::SQLite
            && place.baseCatalogName.compare(QLatin1String("temp"), Qt::CaseInsensitive) == 0) {
            const QStringList kind = factValues(
                provider,
                QStringLiteral("SELECT type FROM temp.sqlite_master WHERE name = ? COLLATE NOCASE AND type IN "
                               "('table', 'view')"),
                {factText(place.baseTableName)});
            facts.visible = !kind.isEmpty();
            facts.view = kind.value(0) == QLatin1String("view");
        }
        if (!facts.visible || facts.view)
            return facts;
        if (!takeKey(provider, place, facts))
            return std::nullopt;
        facts.identity = tableIdentity(provider, place);
        facts.columns = tableColumns(provider, place);
        facts.othersMayChange = othersMayChange(provider, place);
    } catch (const ComError &) {
        return std::nullopt;
    }
    return facts;
}

// How the session that ran the statement reads its text, known without asking it: PostgreSQL's
// reading of a backslash may change with any statement, and a question about it would reach the
// user's session, so there the text is read both ways (each reading only adds refusals).
// MariaDB's sql_mode and SQLite's reading are known from the statement's own run.
QList<SqlReader> readingsOf(const Connection &session)
{
    if (const auto *odbc = dynamic_cast<const OdbcConnection *>(&session.provider());
        odbc && odbc->dialect() == SqlDialect::PostgreSQL)
        return {SqlReader(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("on"))),
                SqlReader(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("off")))};
    return {SqlReader::of(session)};
}

// The session setting the plan is asked with: MariaDB's sql_mode, known from the statement's run.
QString settingOf(const Connection &session)
{
    const auto *odbc = dynamic_cast<const OdbcConnection *>(&session.provider());
    return odbc && odbc->dialect() == SqlDialect::MariaDB ? session.identity().sessionSetting : QString();
}

} // namespace

QString notVisibleReason(const QString &table)
{
    return QStringLiteral("Read-only: %1 is not found outside this query's session (a temporary or attached table, "
                          "one made in its open transaction, or a view).")
        .arg(table);
}

QString viewReason(const QString &table)
{
    return QStringLiteral("Read-only: %1 is a view, and the rows shown are not written through it.").arg(table);
}

QString notAskedReason(const QString &table)
{
    return QStringLiteral("Read-only: the key of %1 could not be read.").arg(table);
}

namespace {

// The table all stored columns of the result come from, or nullopt where they come from none or
// from several.
std::optional<ColumnInfo> oneTable(const QList<ColumnInfo> &columns)
{
    std::optional<ColumnInfo> place;
    for (const ColumnInfo &c : columns) {
        if (c.baseTableName.isEmpty())
            continue;
        if (!place)
            place = c;
        else if (c.baseTableName != place->baseTableName || c.baseSchemaName != place->baseSchemaName
                 || c.baseCatalogName != place->baseCatalogName)
            return std::nullopt;
    }
    return place;
}

// MariaDB, asked in the record set's own session: whether the name stands there for a temporary
// table, which the server's catalog does not list; nullopt elsewhere, or where it cannot be asked.
std::optional<bool> ownTemporary(ProviderConnection &session, const ColumnInfo &place)
{
    if (writeEngineOf(session) != WriteEngine::MariaDB)
        return std::nullopt;
    try {
        return mariadbTemporary(session, writtenName(session, place.baseCatalogName) + QLatin1Char('.')
                                             + writtenName(session, place.baseTableName));
    } catch (const ComError &) {
        return std::nullopt;
    }
}

// SQLite through its driver: each column's table and column as SQLite itself tells them for the
// statement, where the driver's description says otherwise (it names a column by the query's
// alias, SELECT a AS b, as the table's column b). Where SQLite cannot be asked, the words why the
// rows are read-only; empty otherwise.
QString takeSqliteOrigins(RecordsetData &d, bool own)
{
    auto *odbc = dynamic_cast<OdbcConnection *>(&d.connection.provider());
    if (!odbc || odbc->dialect() != SqlDialect::SQLite || d.statement.trimmed().isEmpty())
        return QString();
    auto origins = sqliteColumnOrigins(odbc->sqliteFile(), d.statement);
    if (!origins && own) {
        // The statement may read what the session holds beside its file (an attached file, a
        // temporary table): asked of the session, which the plan is asked in anyway.
        SqliteSessionSchema held;
        try {
            for (const QStringList &row : askTexts(*odbc, QStringLiteral("PRAGMA database_list")))
                if (row.size() >= 3 && row[1] != QLatin1String("main") && row[1] != QLatin1String("temp")
                    && !row[2].isEmpty())
                    held.attached.append({row[1], row[2]});
            for (const QStringList &row :
                 askTexts(*odbc, QStringLiteral("SELECT sql FROM temp.sqlite_master WHERE type IN ('table', 'view') "
                                                "AND sql IS NOT NULL ORDER BY rowid")))
                held.temporary << row.value(0);
            origins = sqliteColumnOrigins(odbc->sqliteFile(), d.statement, held);
        } catch (const ComError &) {
            // Not told: the rows stay read-only below.
        }
    }
    if (!origins || origins->size() != d.columnCount()) {
        const std::optional<ColumnInfo> place = oneTable(d.columns);
        return QStringLiteral("Read-only: SQLite could not be asked which columns of %1 the rows read (a table of "
                              "this session alone, or of a file it attached).")
            .arg(place ? place->baseTableName : QString());
    }
    for (int i = 0; i < d.columnCount(); ++i) {
        ColumnInfo &c = d.columns[i];
        const SqliteColumnOrigin &o = (*origins)[i];
        if (c.baseTableName.isEmpty())
            continue;
        if (o.table.isEmpty() || o.column.isEmpty()) {
            // A value the query computes: no stored column takes a value typed into it.
            c.baseColumnName.clear();
            c.keyColumn = false;
        } else if (o.table.compare(c.baseTableName, Qt::CaseInsensitive) != 0
                   || o.column.compare(c.baseColumnName, Qt::CaseInsensitive) != 0) {
            c.baseTableName = o.table;
            c.baseColumnName = o.column;
            c.keyColumn = false;
        }
    }
    return QString();
}

// MariaDB describes the columns of a view by the view's name and the database of the table
// beneath it, so rows that seem to be of a table may come from a view of its name in another
// database. Not where the statement reads the table alone by its bare name, and the session that
// ran it (and nothing since) is in the database the columns name: the rows are then that
// database's table's, as the catalogue lists it.
bool readsTableOfItsDatabase(const RecordsetData &d, const ColumnInfo &place, const QList<SqlReader> &readings)
{
    const auto *odbc = dynamic_cast<const OdbcConnection *>(&d.connection.provider());
    if (!odbc || odbc->statementsRun() != d.statementsAtOpen || place.baseCatalogName.isEmpty())
        return false;
    for (const SqlReader &reader : readings) {
        bool qualified = true;
        if (!readsTableAlone(d.statement, reader, place.baseTableName, &qualified) || qualified)
            return false;
    }
    return odbc->property(QStringLiteral("Current Catalog")).toString() == place.baseCatalogName;
}

// Decides the plan of d's rows, asking in `asking`: a host's session of its own, or d's own
// session (own).
ResultWritePlan decide(RecordsetData &d, Connection &asking, bool own)
{
    ResultWritePlan plan;
    const QList<ColumnInfo> &columns = d.columns;
    const int count = d.columnCount();
    plan.writable.assign(size_t(count), false);
    if (d.lockType == adLockReadOnly || !d.connection.isOpen())
        return plan;
    const Connection &session = d.connection;
    const QString &statement = d.statement;
    const bool text = !statement.trimmed().isEmpty();
    const QList<SqlReader> readings = readingsOf(session);
    // (Where SQLite cannot tell the columns' origins, the rows are read-only; a reason the rest of
    // the plan finds comes first.)
    const QString unasked = takeSqliteOrigins(d, own);
    const std::optional<ColumnInfo> place = oneTable(columns);
    if (!place) {
        for (const SqlReader &reader : readings)
            if (plan.reason.isEmpty())
                plan.reason = readOnlyResultReason(statement, reader, columns);
        return plan;
    }
    const QString table = place->baseTableName;
    if (const QString described = describedRefusal(d); !described.isEmpty()) {
        plan.reason = described;
        return plan;
    }

    // The rows are the table's stored rows one for one: the text, read as the session that ran it
    // reads it, and the database's plan, asked in that session's setting, both agree.
    // PostgreSQL's catalogue tells all of the table in one question, its family among it, which
    // the plan's reading then needs not ask again.
    // MariaDB's catalogue answers first too: where they show that the statement's one reading is
    // the table's own, the database's plan of the statement is not asked.
    // SQLite's schema likewise tells the table and what the plan's reading needs of it at once.
    const WriteEngine engine = writeEngineOf(asking.provider());
    const bool askedFirst = engine == WriteEngine::PostgreSQL || engine == WriteEngine::SqliteNative
                            || engine == WriteEngine::SqliteOdbc;
    std::optional<TableFacts> facts;
    std::optional<bool> temporary;
    bool asked = false;
    const bool viewsElsewhere = engine != WriteEngine::MariaDB || !readsTableOfItsDatabase(d, *place, readings);
    const auto askFacts = [&] {
        asked = true;
        temporary = own ? ownTemporary(asking.provider(), *place) : std::nullopt;
        if (temporary.value_or(false)) {
            // Its writing session alone knows it: its key and engine are asked there with the write.
            facts = TableFacts{};
            facts->visible = true;
        } else {
            facts = askTable(asking, *place, viewsElsewhere);
        }
    };
    if (askedFirst) {
        facts = askTable(asking, *place);
        asked = true;
    }
    bool distinct = false;
    if (text) {
        for (const SqlReader &reader : readings)
            if (plan.reason.isEmpty())
                plan.reason = uncertainOrigin(statement, reader, table, &distinct);
        if (plan.reason.isEmpty()) {
            if (engine == WriteEngine::MariaDB)
                askFacts();
            std::optional<PlannedReads> reads =
                facts && facts->sqliteRoots
                    ? plannedSqliteReads(asking.provider(), statement, *facts->sqliteRoots)
                : facts
                        && (textTellsReading(statement, readings.first(), *facts, table)
                            // (A temporary table of the session is the one its name reads there.)
                            || (temporary.value_or(false) && readsTableAlone(statement, readings.first(), table)))
                    ? std::optional<PlannedReads>(PlannedReads{1, {}, true})
                    : plannedReads(asking.provider(), statement, *place, own ? QString() : settingOf(session),
                                   facts && facts->visible ? facts->family : std::nullopt);
            // A parent table read with the tables inheriting from it: a row is written through the
            // parent, as psql writes it, where the values shown find it alone among the rows of the
            // parent and its inheriting tables (the write is undone and refused otherwise).
            if (reads && reads->reads == 1 && !reads->inheritors.isEmpty()) {
                plan.inheritors = reads->inheritors;
                reads->inheritors.clear();
            }
            plan.reason = plannedDoubt(reads, table);
        }
        if (!plan.reason.isEmpty())
            return plan;
    }

    if (!asked)
        askFacts();
    // (A host's plan stands as decided: it is never asked again in the record set's session.)
    plan.settled = !own || facts.has_value();
    const bool throughView = facts && facts->view && facts->writableView;
    if (!facts || !facts->visible || (facts->view && !throughView) || !facts->kind.isEmpty()) {
        plan.unseenAside = !own && facts && !facts->visible;
        plan.reason = !facts                   ? notAskedReason(table)
                      : !facts->kind.isEmpty() ? QStringLiteral("Read-only: %1 is %2, not a table of rows to edit.")
                                                     .arg(table, facts->kind)
                      : facts->visible         ? viewReason(table)
                                               : notVisibleReason(table);
        return plan;
    }
    if (!unasked.isEmpty()) {
        plan.reason = unasked;
        return plan;
    }
    plan.rowsWritable = true;
    plan.place = *place;
    plan.identity = facts->identity;
    plan.ownTemporary = temporary;
    plan.partitioned = facts->partitioned;
    plan.view = throughView;
    plan.rules = facts->rules;
    plan.mariadb = facts->mariadb;
    plan.keyIndex = facts->keyIndex;
    if (!own)
        // Questions about the result's keys (a field's key attribute) are answered from the plan,
        // not in the record set's session.
        d.keyLookUp = [key = facts->key, schema = place->baseSchemaName,
                       name = place->baseTableName](const QString &s, const QString &n) -> std::optional<QStringList> {
            if (s == schema && n == name)
                return key;
            return std::nullopt;
        };
    QStringList computed, unnamed, fixed;
    for (int i = 0; i < count; ++i) {
        const ColumnInfo &c = columns[i];
        // A computed column of the query has no stored value to write to.
        bool writable = !c.baseColumnName.isEmpty();
        const auto known = facts->columns.constFind(c.baseColumnName.toUpper());
        if (writable && !facts->columns.isEmpty() && known == facts->columns.cend()) {
            // The driver named the column by the query's name for it, not its table's.
            writable = false;
            unnamed << c.name;
        } else if (writable && known != facts->columns.cend() && *known) {
            writable = false;
            computed << c.name;
        } else if (writable && facts->fixedInView.contains(c.baseColumnName.toUpper())) {
            writable = false;
            fixed << c.name;
        }
        plan.writable[size_t(i)] = writable;
    }
    if (!computed.isEmpty())
        plan.reason = QStringLiteral("Read-only: the database computes the values of %1 (generated), so they are not "
                                     "typed.")
                          .arg(computed.join(QStringLiteral(", ")));
    if (!fixed.isEmpty())
        plan.reason += (plan.reason.isEmpty() ? QString() : QStringLiteral(" "))
                       + QStringLiteral("Read-only: the view %1 cannot write %2 (it computes them, and no INSTEAD OF "
                                        "trigger or rule of it writes them: psql's UPDATE of them is refused too).")
                             .arg(table, fixed.join(QStringLiteral(", ")));
    plan.othersMayChange = facts->othersMayChange;
    // The shown row is read again, where the result holds the table's whole key, by the key (as
    // the asking session tells it, or as the record set's own description marks it).
    QStringList rowKey = facts->rowKey;
    if (rowKey.isEmpty())
        for (const ColumnInfo &c : columns)
            if (c.keyColumn && c.baseTableName == table && !rowKey.contains(c.baseColumnName)
                && c.baseKeySize > 0)
                rowKey << c.baseColumnName;
    if (!rowKey.isEmpty() && std::any_of(columns.cbegin(), columns.cend(), [&](const ColumnInfo &c) {
            return c.keyColumn && c.baseKeySize != rowKey.size() && c.baseTableName == table;
        }))
        rowKey.clear();
    // The one key the writer finds rows by too (MariaDB's writer asks its own session's table).
    plan.tableKey = rowKey;
    for (const QString &part : rowKey) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(), [&](const ColumnInfo &c) {
            return c.baseColumnName.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (at == columns.cend()) {
            plan.key.clear();
            break;
        }
        plan.key << int(at - columns.cbegin());
    }
    // DISTINCT rows that hold the table's whole key are one stored row each.
    if (distinct && plan.key.isEmpty()) {
        plan.rowsWritable = false;
        plan.writable.assign(size_t(count), false);
        plan.reason = distinctReason();
        return plan;
    }
    if (!plan.key.isEmpty()) {
        ProviderConnection &writer = session.provider();
        // (Told without a question in that session: PostgreSQL's identity asks its setting.)
        const auto *odbc = dynamic_cast<const OdbcConnection *>(&writer);
        const QString placeName = odbc && odbc->dialect() == SqlDialect::PostgreSQL ? place->baseSchemaName
                                                                                   : place->baseCatalogName;
        plan.table = (placeName.isEmpty() ? QString() : writtenName(writer, placeName) + QLatin1Char('.'))
                     + writtenName(writer, table);
    }
    if (!unnamed.isEmpty())
        plan.reason += (plan.reason.isEmpty() ? QString() : QStringLiteral(" "))
                       + QStringLiteral("Read-only: the database's driver does not tell which column of %1 the "
                                        "column %2 is (it gives the query's name for it).")
                             .arg(table, unnamed.join(QStringLiteral(", ")));
    return plan;
}

// A host's session could not see the rows' table (a temporary table of the record set's session):
// the plan is asked in the record set's own session where that leaves all the session tells
// afterwards as it was (whyOwnSessionIsNotAsked); elsewhere the rows stay read-only, saying why.
ResultWritePlan decidedInOwnSession(RecordsetData &d, ResultWritePlan unseen)
{
    const std::optional<ColumnInfo> place = oneTable(d.columns);
    if (!place)
        return unseen;
    ProviderConnection &provider = d.connection.provider();
    if (const QString why = whyOwnSessionIsNotAsked(provider, d.statement, SqlReader::of(d.connection), *place);
        !why.isEmpty()) {
        unseen.reason += QStringLiteral(" The query's own session was not asked either, since ") + why
                         + QLatin1Char('.');
        return unseen;
    }
    Connection own = d.connection;
    ResultWritePlan plan = decide(d, own, true);
    // The plan's questions are no statements of the user's since the rows were read.
    if (const auto *odbc = dynamic_cast<const OdbcConnection *>(&provider))
        d.statementsAtOpen = odbc->statementsRun();
    return plan;
}

} // namespace

ResultWritePlan decideResultWritePlan(Recordset &records, Connection &aside)
{
    RecordsetData &d = *records.m_data;
    if (!d.writePlan)
        d.writePlan = std::make_shared<const ResultWritePlan>(decide(d, aside, false));
    return *d.writePlan;
}

QString describedRefusal(const RecordsetData &d)
{
    const QString notUpdatable = QStringLiteral("Current Recordset does not support updating. This may be a "
                                                "limitation of the provider, or of the selected locktype.");
    if (d.writePlan)
        return d.writePlan->rowsWritable          ? QString()
               : d.writePlan->reason.isEmpty() ? notUpdatable
                                                 : d.writePlan->reason;
    const std::optional<ColumnInfo> place = oneTable(d.columns);
    if (d.lockType == adLockReadOnly || !place)
        return notUpdatable;
    return d.connection.isOpen() ? unplacedReason(d.connection.provider(), *place) : QString();
}

void decideWritePlanAsRead(RecordsetData &d)
{
    // MariaDB: a record set no host named a session for is asked about in a session of the
    // program's own, which leaves the user's session as its statement left it (FOUND_ROWS(), SHOW
    // WARNINGS) and the write plan's round trips out of it.
    std::optional<AsideSession> aside;
    if (!d.planSession)
        aside.emplace(d.connection);
    const bool pooled = aside && aside->isOpen();
    const bool own = !d.planSession && !pooled;
    Connection asking = d.planSession ? *d.planSession : pooled ? aside->connection() : d.connection;
    ResultWritePlan plan;
    try {
        if (pooled)
            aside->followDatabaseOf(d.connection);
        plan = decide(d, asking, own);
        if (d.planSession && plan.unseenAside)
            plan = decidedInOwnSession(d, std::move(plan));
    } catch (const ComError &error) {
        if (pooled) {
            // The session of the program's own failed: the plan is decided in the record set's
            // own session at the first write.
            aside->discard();
            return;
        }
        plan = ResultWritePlan{};
        plan.writable.assign(size_t(d.columnCount()), false);
        plan.reason = QStringLiteral("Read-only: what the rows allow could not be asked when they were read (%1).")
                          .arg(error.description());
    }
    plan.askedBeside = pooled;
    if (pooled && plan.unseenAside) {
        // A table of the user's session alone (a temporary one): no other session can take its
        // name from it, so its plan is decided there at the first write.
        d.keyLookUp = nullptr;
        return;
    }
    if (!plan.settled) {
        // Asked again at the write, the table of the name could be another than the one read.
        plan.rowsWritable = false;
        plan.reason += QStringLiteral(" Open the rows again to change them.");
        plan.settled = true;
    }
    d.writePlan = std::make_shared<const ResultWritePlan>(std::move(plan));
}

const ResultWritePlan &writePlanOf(RecordsetData &d)
{
    if (!d.writePlan || !d.writePlan->settled) {
        d.writePlan.reset();
        Connection own = d.connection;
        d.writePlan = std::make_shared<const ResultWritePlan>(decide(d, own, true));
    }
    return *d.writePlan;
}

std::optional<std::vector<Variant>> readShownRow(Recordset &records, const ResultWritePlan &plan,
                                                 const std::vector<Variant> &shown, bool *asked)
{
    if (asked)
        *asked = false;
    if (plan.key.isEmpty() || plan.table.isEmpty())
        return std::nullopt;
    const Fields fields = records.fields();
    ProviderConnection &session = records.activeConnection().provider();
    QStringList select, terms;
    QList<int> read;
    QList<Parameter> parameters;
    for (int i = 0; i < fields.count(); ++i) {
        const ColumnInfo &c = fields.item(i).info();
        if (!c.baseColumnName.isEmpty() && c.baseTableName == fields.item(plan.key.first()).info().baseTableName) {
            select << writtenName(session, c.baseColumnName);
            read << i;
        }
    }
    for (int i : plan.key) {
        const ColumnInfo &c = fields.item(i).info();
        const Variant &value = shown[size_t(i)];
        // A key read as a date from another stored form is not looked for by the date.
        if (value.isNull() || value.isEmpty() || isDateType(c.type))
            return std::nullopt;
        terms << writtenName(session, c.baseColumnName) + QStringLiteral(" = ?");
        parameters << Parameter(QString(), adVariant, adParamInput, 0, value);
    }
    // The row is read again from the table it was shown from, never from another that took its
    // name since (a temporary table of the session hides it, another was renamed into its name):
    // then it is not read at all, and the refusal's words say why.
    if (session.identity().database == DatabaseKind::MariaDB
        && mariadbTemporary(session, plan.table) != plan.ownTemporary.value_or(false))
        return std::nullopt;
    if (!plan.identity.isEmpty() && !tableChange(session, plan.place, plan.identity, plan.table).isEmpty())
        return std::nullopt;
    if (asked)
        *asked = true;
    ValueStore values;
    if (!askOneRow(session,
                   QStringLiteral("SELECT ") + select.join(QLatin1Char(',')) + QStringLiteral(" FROM ") + plan.table
                       + QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND ")),
                   parameters, size_t(read.size()), values))
        return std::nullopt;
    std::vector<Variant> stored = shown;
    for (int k = 0; k < read.size(); ++k)
        stored[size_t(read[k])] = values.value(size_t(k));
    return stored;
}

} // namespace ado
