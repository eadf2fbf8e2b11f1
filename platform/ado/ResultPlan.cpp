// Asking the database's plan of a statement how often it reads a table.
#include "platform/ado/ResultPlan.h"

#include "platform/ado/ResultOrigin.h"
#include "platform/ado/RowWriterTerms.h"
#include "platform/ado/SourceText.h"
#include "platform/ado/SqlReader.h"
#include "platform/ado/StatementWords.h"
#include "platform/ado/WriteTarget.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace ado {

namespace {

Parameter planText(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

// Every row a question in the session answers, each value as text; one statement only.
QList<QStringList> planRows(ProviderConnection &session, const QString &sql, QList<Parameter> parameters = {})
{
    return askTexts(session, sql, std::move(parameters), StatementsEnum::adStatementsOne);
}

// The statement without the signs that end it: EXPLAIN takes it as its own last part.
QString planned(const QString &statement, const SqlReader &reader)
{
    const StatementWords words(statement, reader);
    if (words.size() == 0 || words.holdsSeveralStatements() || words.endsInLineComment())
        return QString();
    const qsizetype end = words.firstStatementEnd();
    return end < 0 ? statement : statement.left(words.textPlace(end));
}

// PostgreSQL: the relations of the plan (EXPLAIN (VERBOSE, FORMAT JSON)), a common table
// expression's readings counted at each scan of it, and the scans of one Append or Merge Append
// over the table's hierarchy alone counted as one reading of it.
class PostgresPlan
{
public:
    PostgresPlan(const QJsonArray &plans, const QString &schema, const QString &table, QSet<QString> hierarchy,
                 bool partitioned)
        : m_table(schema + QLatin1Char('.') + table), m_hierarchy(std::move(hierarchy)), m_partitioned(partitioned)
    {
        m_hierarchy.insert(m_table);
        for (const QJsonValue &plan : plans)
            collectCommon(plan.toObject().value(QLatin1String("Plan")).toObject());
        for (const QJsonValue &plan : plans)
            count(plan.toObject().value(QLatin1String("Plan")).toObject(), m_result, true);
        if (!plans.isEmpty()) {
            const QJsonObject top = plans.first().toObject().value(QLatin1String("Plan")).toObject();
            QHash<QString, int> aliases;
            scanAliases(top, aliases);
            const QString shown = shownReading(top);
            m_result.shownFromOne = !shown.isEmpty() && aliases.value(shown) == 1;
        }
    }
    PlannedReads result() const { return m_result; }

private:
    static QString relation(const QJsonObject &node)
    {
        const QString name = node.value(QLatin1String("Relation Name")).toString();
        return name.isEmpty() ? name : node.value(QLatin1String("Schema")).toString() + QLatin1Char('.') + name;
    }
    static QString commonName(const QJsonObject &node)
    {
        const QString subplan = node.value(QLatin1String("Subplan Name")).toString();
        return subplan.startsWith(QLatin1String("CTE ")) ? subplan.mid(4) : QString();
    }
    void collectCommon(const QJsonObject &node)
    {
        if (const QString name = commonName(node); !name.isEmpty())
            m_common.insert(name, node);
        for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
            collectCommon(child.toObject());
    }
    // The relations scanned beneath node, common table expressions' scans included.
    void leaves(const QJsonObject &node, QSet<QString> &out, int depth = 0) const
    {
        if (const QString r = relation(node); !r.isEmpty())
            out.insert(r);
        if (node.value(QLatin1String("Node Type")).toString() == QLatin1String("CTE Scan") && depth < 32)
            if (const auto cte = m_common.constFind(node.value(QLatin1String("CTE Name")).toString());
                cte != m_common.cend())
                leaves(*cte, out, depth + 1);
        for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
            if (commonName(child.toObject()).isEmpty())
                leaves(child.toObject(), out, depth + 1);
    }
    // How many scans of the table's hierarchy go by each alias, anywhere in the plan.
    void scanAliases(const QJsonObject &node, QHash<QString, int> &out, int depth = 0) const
    {
        if (const QString r = relation(node); !r.isEmpty() && m_hierarchy.contains(r))
            ++out[node.value(QLatin1String("Alias")).toString()];
        if (depth < 64)
            for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
                scanAliases(child.toObject(), out, depth + 1);
    }
    // The alias every plain column of the plan's output (alias.column) names, where they name one;
    // empty otherwise. Any other output (an expression, a subquery's value) writes no column.
    static QString shownReading(const QJsonObject &top)
    {
        static const QRegularExpression plain(
            QStringLiteral("^(\"(?:[^\"]|\"\")*\"|[^\".()\\s]+)\\.(\"(?:[^\"]|\"\")*\"|[^\".()\\s]+)$"));
        QSet<QString> aliases;
        for (const QJsonValue &output : top.value(QLatin1String("Output")).toArray()) {
            const QRegularExpressionMatch ref = plain.match(output.toString());
            if (!ref.hasMatch())
                continue;
            QString alias = ref.captured(1);
            if (alias.startsWith(QLatin1Char('"')))
                alias = alias.mid(1, alias.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
            aliases.insert(alias);
        }
        return aliases.size() == 1 ? *aliases.cbegin() : QString();
    }
    void reading(const QSet<QString> &relations, PlannedReads &into) const
    {
        if (!relations.contains(m_table) && !m_partitioned)
            return;
        ++into.reads;
        if (!m_partitioned)
            for (const QString &r : relations)
                if (r != m_table && !into.inheritors.contains(r))
                    into.inheritors << r;
    }
    void count(const QJsonObject &node, PlannedReads &into, bool top, int depth = 0) const
    {
        if (!top && !commonName(node).isEmpty())
            return; // counted where it is scanned
        const QString type = node.value(QLatin1String("Node Type")).toString();
        if (type == QLatin1String("Append") || type == QLatin1String("Merge Append")) {
            QSet<QString> scanned;
            leaves(node, scanned);
            if (!scanned.isEmpty() && QSet<QString>(scanned).subtract(m_hierarchy).isEmpty()) {
                reading(scanned, into);
                return;
            }
        }
        if (const QString r = relation(node); !r.isEmpty() && m_hierarchy.contains(r))
            reading(QSet<QString>{r}, into);
        if (type == QLatin1String("CTE Scan") && depth < 32)
            if (const auto cte = m_common.constFind(node.value(QLatin1String("CTE Name")).toString());
                cte != m_common.cend())
                count(*cte, into, true, depth + 1);
        for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
            count(child.toObject(), into, false, depth + 1);
    }

    QString m_table;
    QSet<QString> m_hierarchy; // the table and every table inheriting from it, schema-qualified
    bool m_partitioned;
    QHash<QString, QJsonObject> m_common;
    PlannedReads m_result;
};

std::optional<PlannedReads> plannedOver(ProviderConnection &session, const QString &text, const ColumnInfo &column,
                                        const QSet<QString> &hierarchy, bool partitioned);

std::optional<PlannedReads> postgresReads(ProviderConnection &session, const QString &statement,
                                          const ColumnInfo &column, const std::optional<TableFamily> &known)
{
    if (known && (known->members.size() <= 1 || known->partitioned)) {
        // One SELECT of the table alone, which nothing inherits from (or whose partitions are its
        // own rows), read so whichever way the session reads a backslash: one plain reading,
        // told without asking the session anything.
        const SqlReader on(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("on")));
        const SqlReader off(SqlDialect::PostgreSQL, postgresQuoting(QStringLiteral("off")));
        const QString text = planned(statement, on);
        if (!text.isEmpty() && text == planned(statement, off) && readsTableAlone(text, on, column.baseTableName)
            && readsTableAlone(text, off, column.baseTableName)) {
            PlannedReads one;
            one.reads = 1;
            one.shownFromOne = true;
            return one;
        }
    }
    const QString text = planned(statement, SqlReader(SqlDialect::PostgreSQL, session.identity().quoting));
    if (text.isEmpty())
        return std::nullopt;
    if (known && !known->members.isEmpty())
        return plannedOver(session, text, column, QSet<QString>(known->members.cbegin(), known->members.cend()),
                           known->partitioned);
    // The tables inheriting from the table, and whether it is partitioned.
    const QList<QStringList> family =
        planRows(session,
            QStringLiteral("WITH RECURSIVE d(oid) AS (SELECT c.oid FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                           "ON n.oid = c.relnamespace WHERE n.nspname = ? AND c.relname = ? UNION SELECT i.inhrelid FROM "
                           "pg_catalog.pg_inherits i JOIN d ON i.inhparent = d.oid) SELECT n.nspname, c.relname, c.relkind "
                           "FROM d JOIN pg_catalog.pg_class c ON c.oid = d.oid JOIN pg_catalog.pg_namespace n ON n.oid = "
                           "c.relnamespace"),
            {planText(column.baseSchemaName), planText(column.baseTableName)});
    QSet<QString> hierarchy;
    bool partitioned = false;
    for (const QStringList &row : family)
        if (row.size() == 3) {
            hierarchy.insert(row[0] + QLatin1Char('.') + row[1]);
            if (row[0] == column.baseSchemaName && row[1] == column.baseTableName)
                partitioned = row[2] == QLatin1String("p");
        }
    return plannedOver(session, text, column, hierarchy, partitioned);
}

std::optional<PlannedReads> plannedOver(ProviderConnection &session, const QString &text, const ColumnInfo &column,
                                        const QSet<QString> &hierarchy, bool partitioned)
{
    const QList<QStringList> plan = planRows(session, QStringLiteral("EXPLAIN (VERBOSE, FORMAT JSON) ") + text);
    if (plan.isEmpty() || plan.first().isEmpty())
        return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(plan.first().first().toUtf8());
    if (!json.isArray())
        return std::nullopt;
    return PostgresPlan(json.array(), column.baseSchemaName, column.baseTableName, hierarchy, partitioned).result();
}

// MariaDB: the statement as the optimizer wrote it back (the note EXPLAIN EXTENDED leaves), where
// each view is replaced by its tables and each table is named with its database. The plan is asked
// in the sql_mode of the session that ran the statement, which decides how its quotes read, and
// the session's own mode is put back after.
std::optional<PlannedReads> mariadbReads(ProviderConnection &session, const QString &statement,
                                         const ColumnInfo &column, const QString &sqlMode)
{
    std::optional<PlannedReads> out;
    askInSqlMode(session, sqlMode, [&](const QString &mode) {
        const SqlReader reader(SqlDialect::MariaDB, mysqlQuoting(mode));
        const QString text = planned(statement, reader);
        if (text.isEmpty())
            return;
        planRows(session, QStringLiteral("EXPLAIN EXTENDED ") + text);
        QString rewritten;
        for (const QStringList &row : planRows(session, QStringLiteral("SHOW WARNINGS")))
            if (row.size() >= 3 && row[1] == QLatin1String("1003"))
                rewritten = row[2];
        if (rewritten.isEmpty())
            return;
        out.emplace();
        out->reads = tableReadings(rewritten, reader, column.baseTableName, column.baseCatalogName);
        // The rewritten statement names a column of a table read once for certain (a constant) by its
        // value: the statement's own text, which reads the table once, names its reading then.
        out->shownFromOne = shownFromOneReading(rewritten, reader, column.baseTableName)
                            || (tableReadings(text, reader, column.baseTableName) == 1
                                && shownFromOneReading(text, reader, column.baseTableName));
    });
    return out;
}

// SQLite: the cursors the statement's program opens on the table or on one of its indexes; an
// index cursor that only leads to the table's row (DeferredSeek) is part of that reading.
std::optional<PlannedReads> sqliteReads(ProviderConnection &session, const QString &statement, const ColumnInfo &column)
{
    const QString text = planned(statement, SqlReader(SqlDialect::SQLite));
    if (text.isEmpty())
        return std::nullopt;
    const QString place = column.baseCatalogName.isEmpty() ? QStringLiteral("main") : column.baseCatalogName;
    QString database;
    for (const QStringList &row : planRows(session, QStringLiteral("PRAGMA database_list")))
        if (row.size() >= 2 && row[1].compare(place, Qt::CaseInsensitive) == 0)
            database = row[0];
    if (database.isEmpty())
        return std::nullopt;
    QString tableRoot;
    QSet<QString> indexRoots;
    for (const QStringList &row :
         planRows(session,
             QStringLiteral("SELECT type, rootpage FROM ") + writtenName(session, place)
                 + QStringLiteral(".sqlite_master WHERE tbl_name = ? COLLATE NOCASE AND type IN ('table', 'index')"),
             {planText(column.baseTableName)}))
        if (row.size() == 2 && row[1] != QLatin1String("0")) {
            if (row[0] == QLatin1String("table"))
                tableRoot = row[1];
            else
                indexRoots.insert(row[1]);
        }
    return plannedSqliteReads(session, statement, SqliteRoots{column.baseTableName, database, tableRoot, indexRoots});
}

} // namespace

std::optional<PlannedReads> plannedSqliteReads(ProviderConnection &session, const QString &statement,
                                               const SqliteRoots &roots)
{
    const SqlReader reader(SqlDialect::SQLite);
    const QString text = planned(statement, reader);
    if (text.isEmpty() || roots.file.isEmpty() || roots.table.isEmpty())
        return std::nullopt;
    if (readsTableAlone(text, reader, roots.name)) {
        PlannedReads one;
        one.reads = 1;
        return one;
    }
    QSet<QString> tableCursors, indexCursors, leading;
    try {
        for (const QStringList &row : planRows(session, QStringLiteral("EXPLAIN ") + text)) {
            if (row.size() < 5)
                continue;
            const QString &opcode = row[1];
            if (opcode == QLatin1String("OpenRead") || opcode == QLatin1String("ReopenIdx")
                || opcode == QLatin1String("OpenWrite")) {
                if (row[4] != roots.file)
                    continue;
                if (row[3] == roots.table)
                    tableCursors.insert(row[2]);
                else if (roots.indexes.contains(row[3]))
                    indexCursors.insert(row[2]);
            } else if (opcode == QLatin1String("DeferredSeek")) {
                leading.insert(row[2]);
            }
        }
    } catch (const ComError &) {
        // A statement the session cannot plan is judged by its text.
        return std::nullopt;
    }
    PlannedReads out;
    out.reads = int(tableCursors.size() + indexCursors.subtract(leading).size());
    return out;
}

std::optional<PlannedReads> plannedReads(ProviderConnection &session, const QString &statement,
                                         const ColumnInfo &column, const QString &sessionSetting,
                                         const std::optional<TableFamily> &family)
{
    if (column.baseTableName.isEmpty())
        return std::nullopt;
    try {
        // (Told by the session's driver: asking the session's identity would ask PostgreSQL's
        // setting again after each statement.)
        switch (writeEngineOf(session)) {
        case WriteEngine::PostgreSQL: return postgresReads(session, statement, column, family);
        case WriteEngine::MariaDB: return mariadbReads(session, statement, column, sessionSetting);
        case WriteEngine::SqliteNative:
        case WriteEngine::SqliteOdbc: return sqliteReads(session, statement, column);
        default: return std::nullopt;
        }
    } catch (const ComError &) {
        // A statement the session cannot plan (a table it does not see) is judged by its text.
        return std::nullopt;
    }
}

bool askInSqlMode(ProviderConnection &session, const QString &sqlMode, const std::function<void(const QString &mode)> &ask)
{
    static const QRegularExpression modeWords(QStringLiteral("^[A-Za-z0-9_,]*$"));
    if (!modeWords.match(sqlMode).hasMatch())
        return false;
    const QList<QStringList> own = planRows(session, QStringLiteral("SELECT @@SESSION.sql_mode"));
    if (own.isEmpty() || own.first().isEmpty() || !modeWords.match(own.first().first()).hasMatch())
        return false;
    const QString ownMode = own.first().first();
    const bool switched = !sqlMode.isEmpty() && sqlMode.compare(ownMode, Qt::CaseInsensitive) != 0;
    struct ModeBack
    {
        ProviderConnection &session;
        QString mode;
        bool active;
        ~ModeBack()
        {
            if (!active)
                return;
            try {
                planRows(session, QStringLiteral("SET SESSION sql_mode = '") + mode + QLatin1Char('\''));
            } catch (const ComError &) {
                // A session that cannot take its mode back is lost; its next use says so.
            }
        }
    } back{session, ownMode, switched};
    if (switched)
        planRows(session, QStringLiteral("SET SESSION sql_mode = '") + sqlMode + QLatin1Char('\''));
    ask(switched ? sqlMode : ownMode);
    return true;
}

} // namespace ado
