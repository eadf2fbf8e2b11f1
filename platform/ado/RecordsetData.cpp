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

void RecordsetData::lookUpKeys()
{
    if (keyLookUp) {
        markKeyColumns(columns, keyLookUp);
        return;
    }
    if (!connection.isOpen())
        return;
    ProviderConnection &provider = connection.provider();
    markKeyColumns(columns, [&provider](const QString &schema, const QString &table) {
        return provider.primaryKey(schema, table);
    });
}

void RecordsetData::indexNames()
{
    // A catalog read opens record sets of the same few column lists for table after table (a
    // table's columns, keys and indexes in turn): the index made for one of the lists used last is
    // shared instead of made again. A list shared with the one kept is the same list at once.
    struct Kept
    {
        QList<ColumnInfo> columns;
        QHash<QString, int> exactNames, names;
    };
    constexpr qsizetype keptLists = 8;
    thread_local QList<Kept> kept;
    for (RecentName &recent : recentNames)
        recent = RecentName();
    if (!columns.isEmpty()) {
        for (qsizetype k = 0; k < kept.size(); ++k) {
            const Kept &candidate = kept[k];
            if (candidate.columns.constData() != columns.constData() && !sameNames(columns, candidate.columns))
                continue;
            exactNames = candidate.exactNames;
            names = candidate.names;
            if (k > 0)
                kept.move(k, 0);
            return;
        }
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
    if (columns.isEmpty())
        return;
    kept.prepend(Kept{columns, exactNames, names});
    if (kept.size() > keptLists)
        kept.removeLast();
}

int RecordsetData::indexOf(const QString &name) const
{
    for (const RecentName &recent : recentNames)
        if (recent.name.size() == name.size() && !recent.name.isNull() && recent.name == name)
            return recent.index;
    const auto exact = exactNames.constFind(name);
    const int index = exact != exactNames.cend() ? *exact : names.value(name.toLower(), -1);
    recentNames[nextRecent++ % std::size(recentNames)] = {name, index};
    return index;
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
