// Fields: lookup of a record set's fields.
#include "platform/ado/Fields.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/RecordsetData.h"

namespace ado {

namespace {
// Finds the fields of an open record set by position or name and hands out Field objects that
// share its RecordsetData, so a field keeps that data alive after this object is gone.
const QString fieldsSource = QStringLiteral("ADODB.Fields");

const RecordsetData &openData(const std::shared_ptr<RecordsetData> &data)
{
    if (!data->open)
        raise(adoErr::ObjectClosed, QStringLiteral("ADODB.Recordset"));
    return *data;
}
} // namespace

int Fields::count() const
{
    return openData(m_data).columnCount();
}

Field Fields::item(int index) const
{
    // The test for a negative index comes first, so such an index raises ItemNotFound even on a
    // closed record set; other indexes reach the check for an open one.
    if (index < 0 || index >= openData(m_data).columnCount())
        raise(adoErr::ItemNotFound, fieldsSource);
    return Field(m_data, index);
}

Field Fields::item(const QString &name) const
{
    const int index = openData(m_data).indexOf(name);
    if (index < 0)
        raise(adoErr::ItemNotFound, fieldsSource);
    return Field(m_data, index);
}

bool Fields::contains(const QString &name) const
{
    return openData(m_data).indexOf(name) >= 0;
}

QStringList Fields::names() const
{
    QStringList out;
    for (const ColumnInfo &c : openData(m_data).columns)
        out << c.name;
    return out;
}

} // namespace ado
