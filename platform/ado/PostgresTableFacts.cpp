// Asking PostgreSQL's catalogue about a table in one round trip.
#include "platform/ado/PostgresTableFacts.h"

#include "platform/ado/WriteTarget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>

namespace ado {

namespace {

// One row of one JSON value: names pass whole whatever signs they hold. Columns come with their
// numbers (and, of a view, whether an UPDATE through it writes them: the view's own updatability,
// or any column where an INSTEAD OF UPDATE trigger (tgtype 64 + 16) or an INSTEAD rule on UPDATE
// does the write) and the primary key as its index's column numbers (read here against them), and
// what a write may also change or rules rewrite is looked for only where the table has triggers
// or rules at all: the database plans the question in less time so.
const QString tableQuestion = QStringLiteral(
    "SELECT json_build_object("
    "'oid', c.oid::text, 'kind', c.relkind::text, "
    "'visible', c.relpersistence <> 't' OR n.oid = pg_catalog.pg_my_temp_schema(), "
    "'columns', (SELECT json_agg(json_build_array(a.attnum, a.attname, a.attgenerated <> '' OR a.attidentity = "
    "'a', CASE WHEN c.relkind <> 'v' THEN true ELSE pg_catalog.pg_column_is_updatable(c.oid, a.attnum, false) OR "
    "EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g WHERE g.tgrelid = c.oid AND g.tgtype & 80 = 80) OR EXISTS (SELECT "
    "1 FROM pg_catalog.pg_rewrite r WHERE r.ev_class = c.oid AND r.ev_type = '2' AND r.is_instead) END)) FROM "
    "pg_catalog.pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped), "
    "'key', (SELECT json_build_array(i.indexrelid::text, i.indimmediate, i.indkey::text, i.indnkeyatts) FROM "
    "pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisprimary), "
    "'others', c.relhastriggers AND (EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g WHERE g.tgrelid = c.oid AND NOT "
    "g.tgisinternal) OR EXISTS (SELECT 1 FROM pg_catalog.pg_constraint f WHERE f.contype = 'f' AND f.conrelid = "
    "c.oid AND f.confrelid = c.oid AND (f.confupdtype IN ('c', 'n', 'd') OR f.confdeltype IN ('c', 'n', 'd')))), "
    "'rules', c.relhasrules AND EXISTS (SELECT 1 FROM pg_catalog.pg_rewrite r WHERE r.ev_class = c.oid AND "
    "r.ev_type IN ('2', '4')), "
    "'inherited', c.relhassubclass) "
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = ? AND c.relname = ?");

Parameter name(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

} // namespace

std::optional<PostgresTable> askPostgresTable(ProviderConnection &session, const QString &schema,
                                              const QString &name)
{
    const QList<QStringList> rows = askTexts(session, tableQuestion, {ado::name(schema), ado::name(name)});
    if (rows.isEmpty() || rows.first().isEmpty())
        return std::nullopt;
    const QJsonObject facts = QJsonDocument::fromJson(rows.first().first().toUtf8()).object();
    PostgresTable out;
    const QString kind = facts.value(QLatin1String("kind")).toString();
    out.kind = kind.isEmpty() ? QChar() : kind.front();
    out.oid = facts.value(QLatin1String("oid")).toString();
    out.visible = facts.value(QLatin1String("visible")).toBool();
    QMap<int, std::pair<QString, bool>> columns; // by number
    for (const QJsonValue &column : facts.value(QLatin1String("columns")).toArray()) {
        const QJsonArray c = column.toArray();
        columns.insert(c.at(0).toInt(), {c.at(1).toString(), c.at(2).toBool()});
        if (!c.at(3).toBool(true))
            out.fixedInView << c.at(1).toString();
    }
    out.columns = columns.values();
    // The key index: its oid, whether it checks each row as written, its columns' numbers ("1 3"),
    // of which the first so many are the key (the rest are only carried along).
    const QJsonArray key = facts.value(QLatin1String("key")).toArray();
    if (key.size() == 4) {
        const QStringList numbers = key.at(2).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < numbers.size() && i < key.at(3).toInt(); ++i) {
            const auto found = columns.constFind(numbers[i].toInt());
            if (found == columns.cend()) {
                out.key.clear();
                break;
            }
            out.key << found->first;
        }
        if (key.at(1).toBool() && !out.key.isEmpty())
            out.keyIndex = key.at(0).toString();
    }
    out.othersMayChange = facts.value(QLatin1String("others")).toBool();
    out.rules = facts.value(QLatin1String("rules")).toBool();
    out.inherited = facts.value(QLatin1String("inherited")).toBool();
    return out;
}

} // namespace ado
