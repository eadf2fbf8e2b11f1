// Asking PostgreSQL's catalogue about a table in one round trip.
#include "platform/ado/PostgresTableFacts.h"

#include "platform/ado/WriteTarget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ado {

namespace {

// One row of one JSON value: names pass whole whatever signs they hold.
const QString tableQuestion = QStringLiteral(
    "SELECT json_build_object("
    "'oid', c.oid::text, 'kind', c.relkind::text, "
    "'visible', c.relpersistence <> 't' OR n.oid = pg_catalog.pg_my_temp_schema(), "
    "'columns', (SELECT json_agg(json_build_array(a.attname, a.attgenerated <> '' OR a.attidentity = 'a') "
    "ORDER BY a.attnum) FROM pg_catalog.pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT "
    "a.attisdropped), "
    "'key', (SELECT json_agg(a.attname ORDER BY k.n) FROM pg_catalog.pg_index i CROSS JOIN LATERAL "
    "unnest(i.indkey[0:i.indnkeyatts - 1]) WITH ORDINALITY AS k(attnum, n) JOIN pg_catalog.pg_attribute a ON "
    "a.attrelid = i.indrelid AND a.attnum = k.attnum WHERE i.indrelid = c.oid AND i.indisprimary), "
    "'others', EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g WHERE g.tgrelid = c.oid AND NOT g.tgisinternal) OR "
    "EXISTS (SELECT 1 FROM pg_catalog.pg_constraint f WHERE f.contype = 'f' AND f.conrelid = c.oid AND "
    "f.confrelid = c.oid AND (f.confupdtype IN ('c', 'n', 'd') OR f.confdeltype IN ('c', 'n', 'd'))), "
    "'rules', EXISTS (SELECT 1 FROM pg_catalog.pg_rewrite r WHERE r.ev_class = c.oid AND r.ev_type IN ('2', "
    "'4')), "
    "'inherited', c.relhassubclass) "
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = ? AND c.relname = ?");

Parameter name(const QString &value)
{
    return Parameter(QString(), adVarWChar, adParamInput, 0, Variant(value));
}

QStringList texts(const QJsonValue &list)
{
    QStringList out;
    for (const QJsonValue &item : list.toArray())
        out << item.toString();
    return out;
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
    for (const QJsonValue &column : facts.value(QLatin1String("columns")).toArray())
        out.columns.append({column.toArray().at(0).toString(), column.toArray().at(1).toBool()});
    out.key = texts(facts.value(QLatin1String("key")));
    out.othersMayChange = facts.value(QLatin1String("others")).toBool();
    out.rules = facts.value(QLatin1String("rules")).toBool();
    out.inherited = facts.value(QLatin1String("inherited")).toBool();
    return out;
}

} // namespace ado
