// Lookup of fields by name and of the current row's values.
#include "platform/ado/RecordsetData.h"

#include "platform/ado/AdoError.h"

namespace ado {

namespace {

// Whether two column lists give the same name index.
bool sameNames(const QList<ColumnInfo> &a, const QList<ColumnInfo> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].baseTableName != b[i].baseTableName
            || a[i].baseColumnName != b[i].baseColumnName)
            return false;
    return true;
}

} // namespace

void RecordsetData::indexNames()
{
    // A catalog read opens a record set of the same columns for table after table: the index made
    // for the last columns is shared instead of made again.
    thread_local QList<ColumnInfo> lastColumns;
    thread_local QHash<QString, int> lastExactNames, lastNames;
    if (!columns.isEmpty() && sameNames(columns, lastColumns)) {
        exactNames = lastExactNames;
        names = lastNames;
        return;
    }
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
    lastColumns = columns;
    lastExactNames = exactNames;
    lastNames = names;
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
