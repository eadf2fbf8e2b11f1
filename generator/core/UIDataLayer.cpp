// The frame of the repository data-access class: the statement runners and the patterns of
// reading and writing one row that the member families share.
#include "generator/core/UIDataLayer.h"

#include "generator/core/RepositorySession.h"
#include "generator/core/RepositoryWritable.h"
#include "generator/core/UIDataLayerSql.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

using Recordset = UIDataLayer::Recordset;

Recordset UIDataLayer::GetRecordSet(const QString &sql)
{
    return withTrail(QStringLiteral("UIDataLayer.GetRecordSet"), [&] {
        return RepositorySession::open(m_connectionString, sql, ado::adOpenKeyset, ado::adLockOptimistic);
    });
}

Recordset UIDataLayer::GetWritableRecordSet(const QString &sql)
{
    return withTrail(QStringLiteral("UIDataLayer.GetWritableRecordSet"), [&] {
        // The check comes before the open, inside the trail, so a refusal also names this member.
        ensureRepositoryWritable(m_connectionString);
        return RepositorySession::open(m_connectionString, sql, ado::adOpenDynamic, ado::adLockOptimistic);
    });
}

void UIDataLayer::ExecuteSQL(const QString &sql)
{
    withTrail(QStringLiteral("UIDataLayer.ExecuteSQL"), [&] { RepositorySession::execute(m_connectionString, sql); });
}

void UIDataLayer::ExecuteSQL(const RepositoryStatement &statement)
{
    // The values travel beside the statement text, so they need no quote-doubling.
    withTrail(QStringLiteral("UIDataLayer.ExecuteSQL"),
              [&] { RepositorySession::execute(m_connectionString, statement.sql, statement.boundValues()); });
}

void UIDataLayer::setFields(Recordset &records, const Fields &fields)
{
    // Only fills the fields; the caller must have a current row and call update() afterwards.
    for (const auto &[name, value] : fields)
        records.setField(name, value);
}

QString UIDataLayer::project() const
{
    // Meant for use inside a SQL literal only: a field set through setFields() takes the plain
    // name, or the doubled quotes would be stored.
    return WorkSQLEncode(m_projectName);
}

bool UIDataLayer::exists(const QString &sql)
{
    Recordset records = GetRecordSet(sql);
    const bool found = !records.eof();
    records.close();
    return found;
}

qint64 UIDataLayer::count(const QString &sql, const QString &field)
{
    Recordset records = GetRecordSet(sql);
    // Reads the first row only, so the statement itself must do the counting and name its result
    // as field. No row counts as 0.
    const qint64 value = records.eof() ? 0 : records.field(field).toLongLong();
    records.close();
    return value;
}

QString UIDataLayer::firstText(const QString &sql, const QString &field)
{
    Recordset records = GetRecordSet(sql);
    const QString value = records.eof() ? QString() : records.field(field).toString();
    records.close();
    return value;
}

void UIDataLayer::storeValue(const QString &sql, const Fields &keys,
                             const QString &valueField, const QString &value)
{
    Recordset records = GetWritableRecordSet(sql);
    // Both ends are true at once only for an empty record set. Otherwise the cursor stands on the
    // first row, and that row is changed, so sql should select by the same keys that are passed.
    if (records.eof() && records.bof())
        records.addNew();
    // An existing row has its key fields written again too, so it takes them as the caller spells
    // them.
    setFields(records, keys);
    records.setField(valueField, UIDataLayerSql::isBlank(value) ? Variant::null() : Variant(value));
    records.update();
    records.close();
}

void UIDataLayer::addOnce(const QString &sql, const Fields &keys)
{
    Recordset records = GetWritableRecordSet(sql);
    // A second call with the same keys finds the row and writes nothing, which makes repeated
    // selection harmless.
    if (records.eof() && records.bof()) {
        records.addNew();
        setFields(records, keys);
        records.update();
    }
    records.close();
}

void UIDataLayer::setSelection(const QString &sql, const Fields &keys, bool selected)
{
    if (selected) {
        addOnce(sql, keys);
        return;
    }
    Recordset records = GetWritableRecordSet(sql);
    // Removing a selection that is not there does nothing. Only the first row found is deleted, so
    // sql must narrow the result to the one meant.
    if (!records.eof())
        records.deleteRecord();
    records.close();
}
