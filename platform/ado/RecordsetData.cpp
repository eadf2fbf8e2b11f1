// Lookup of fields by name and of the current row's values.
#include "platform/ado/RecordsetData.h"

#include "platform/ado/AdoError.h"

namespace ado {

void RecordsetData::indexNames()
{
    // Walking backwards leaves the first of equal names in the index.
    exactNames.clear();
    names.clear();
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        const ColumnInfo &c = columns[i];
        exactNames.insert(c.name, i);
        names.insert(c.name.toLower(), i);
        if (!c.baseTableName.isEmpty()) {
            names.insert((c.baseTableName + QLatin1Char('.') + c.name).toLower(), i);
            if (!c.baseColumnName.isEmpty())
                names.insert((c.baseTableName + QLatin1Char('.') + c.baseColumnName).toLower(), i);
        }
    }
}

int RecordsetData::indexOf(const QString &name) const
{
    const auto exact = exactNames.constFind(name);
    return exact != exactNames.cend() ? *exact : names.value(name.toLower(), -1);
}

bool RecordsetData::hasCurrentRow() const
{
    return open && position >= 0 && position < rows && (deleted.empty() || !deleted[size_t(position)]);
}

Variant RecordsetData::current(int column) const
{
    if (editMode == adEditAdd || editMode == adEditInProgress)
        return edit[size_t(column)];
    if (!hasCurrentRow())
        raise(adoErr::NoCurrentRecord, QStringLiteral("ADODB.Field"));
    return at(position, column);
}

} // namespace ado
