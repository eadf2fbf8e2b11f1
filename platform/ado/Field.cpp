// Field: the current row's value of one column and the column's metadata.
#include "platform/ado/Field.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/RecordsetData.h"
#include "platform/ado/RowWriter.h"
#include "platform/ado/RowWriterTerms.h"
#include "platform/ado/TypeTraits.h"

namespace ado {

namespace {

const QString fieldSource = QStringLiteral("ADODB.Field");

// A value set into a field, brought to the field's kind: yes/no columns take any Boolean
// spelling, date columns any date the platform reads (offsetDates: and a date-time with its offset
// from UTC, kept as the text, for a database that reads it as that instant).
Variant coerce(const ColumnInfo &column, const Variant &value, bool offsetDates)
{
    if (value.isNull() || value.isEmpty())
        return Variant::null();
    switch (column.type) {
    case adBoolean:
        return Variant(value.toBool());
    case adDBTime: {
        // A time of day given as text stays the text, for a database that keeps times as the text
        // they were written in (one that keeps its own form reads the text itself).
        if (!value.isString() || !value.toString().contains(QLatin1Char(':')))
            return value.type() == Variant::Date ? value : Variant::oleDate(value.toOleDate());
        const double ole = value.toOleDate();
        return ole >= 0 && ole < 1 ? value : Variant::oleDate(ole);
    }
    case adDate:
    case adDBDate:
    case adDBTimeStamp:
        if (offsetDates && column.type != adDBDate && value.isString()) {
            const QString local = dateTimeWithoutOffset(value.toString());
            if (!local.isEmpty()) {
                Variant(local).toOleDate(); // the day and time must be a date of their own
                return value;
            }
        }
        return value.type() == Variant::Date ? value : Variant::oleDate(value.toOleDate());
    default:
        return value;
    }
}

} // namespace

const ColumnInfo &Field::info() const
{
    return m_data->columns[m_index];
}

QString Field::name() const
{
    return info().name;
}

Variant Field::value() const
{
    return m_data->current(m_index);
}

Variant Field::originalValue() const
{
    const RecordsetData &d = *m_data;
    if (d.editMode == adEditAdd)
        return Variant::null();
    if (!d.hasCurrentRow())
        raise(adoErr::NoCurrentRecord, fieldSource);
    return d.at(d.position, m_index);
}

void Field::setValue(const Variant &value)
{
    RecordsetData &d = *m_data;
    if (!d.open)
        raise(adoErr::ObjectClosed, QStringLiteral("ADODB.Recordset"));
    RowWriter::checkWritable(d);
    if (d.editMode == adEditNone) {
        if (!d.hasCurrentRow())
            raise(adoErr::NoCurrentRecord, fieldSource);
        d.edit.clear();
        for (int i = 0; i < d.columnCount(); ++i)
            d.edit.push_back(d.at(d.position, i));
        d.changed.assign(size_t(d.columnCount()), 0);
        d.editMode = adEditInProgress;
    }
    const bool offsetDates = d.connection.isOpen() && writeEngineOf(d.connection.provider()) == WriteEngine::PostgreSQL;
    d.edit[size_t(m_index)] = coerce(info(), value, offsetDates);
    d.changed[size_t(m_index)] = 1;
}

DataTypeEnum Field::type() const
{
    return info().type;
}

qint64 Field::definedSize() const
{
    return info().definedSize;
}

int Field::precision() const
{
    return info().precision;
}

int Field::numericScale() const
{
    return info().numericScale;
}

int Field::attributes() const
{
    m_data->lookUpKeys();
    return info().attributes;
}

Variant Field::property(const QString &name) const
{
    const ColumnInfo &c = info();
    const QString key = name.toUpper();
    auto textOrNull = [](const QString &text) { return text.isEmpty() ? Variant::null() : Variant(text); };
    if (key == QLatin1String("ISAUTOINCREMENT"))
        return Variant(c.autoIncrement);
    if (key == QLatin1String("KEYCOLUMN")) {
        m_data->lookUpKeys();
        return Variant(info().keyColumn);
    }
    if (key == QLatin1String("DATETIMEPRECISION"))
        return c.datetimePrecision < 0 ? Variant::null() : Variant(c.datetimePrecision);
    if (key == QLatin1String("BASETABLENAME"))
        return textOrNull(c.baseTableName);
    if (key == QLatin1String("BASECOLUMNNAME"))
        return textOrNull(c.baseColumnName);
    if (key == QLatin1String("BASESCHEMANAME"))
        return textOrNull(c.baseSchemaName);
    raise(adoErr::ItemNotFound, fieldSource);
}

} // namespace ado
