/*
 * Keeps a query's grid as a list of columns and a list of rows whose cells line up with those
 * columns by position. Reads and writes of a cell go through cell(), which turns a 1-based
 * position or a column key into an element and throws when there is none. Grouping lives both in
 * m_showGroupBy and in the group_by cell of a row: its value is the wording shown, its tag is what
 * groupingOffRefusal judges by. Writing a value raises Changed, writing a tag does not.
 * groupingOffRefusal just reports; a caller that wants its answer respected asks before calling
 * setGrouping(false).
 */
#include "delvane/model/QueryGrid.h"

#include "platform/com/ComError.h"

#include <QStringList>

#include <algorithm>

namespace {
const QString kInvalidCell = QStringLiteral("Invalid Cell Reference.");
}

QueryGrid::QueryGrid(QObject *parent) : QObject(parent) { reset(); }

void QueryGrid::reset()
{
    m_columns.clear();
    m_rows.clear();
    const struct { const char *key, *caption; int style; } standard[] = {
        {"column", "#0#", 1}, {"alias", "#1#", 0}, {"table", "#2#", 1}, {"output", "#8#", 2},
        {"sort_type", "#3#", 1}, {"sort_order", "#4#", 1}, {"group_by", "#5#", 1}, {"criteria", "#6#", 0},
        {"or1", "#7#", 0}, {"or2", "#7#", 0}, {"or3", "#7#", 0},
    };
    // The columns must be in place before the rows, because AddRow gives a new row as many cells
    // as there are columns at that moment.
    for (const auto &c : standard)
        m_columns.push_back({QString::fromLatin1(c.key), QString::fromLatin1(c.caption), 1500, c.style});
    for (int i = 0; i < 7; ++i)
        AddRow();
}

int QueryGrid::columnIndex(const QString &key) const
{
    // Columns without a key are skipped, so an empty key finds nothing. With duplicate keys the
    // first column wins.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (!m_columns[i].key.isEmpty() && m_columns[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

void QueryGrid::AddColumn(const QString &caption, const QString &key, int width, int style)
{
    m_columns.push_back({key, caption, width, style});
    // Existing rows grow with the column list. cell() checks a column against ColumnCount() alone,
    // so a shorter row would be read past its end.
    for (auto &row : m_rows)
        row.resize(m_columns.size());
    emit Changed();
}

int QueryGrid::AddRow()
{
    m_rows.emplace_back(m_columns.size());
    emit Changed();
    return RowCount();
}

void QueryGrid::ClearRows()
{
    m_rows.clear();
    emit Changed();
}

void QueryGrid::RemoveRow(int row)
{
    if (row < 1 || row > RowCount())
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    m_rows.erase(m_rows.begin() + (row - 1));
    emit Changed();
}

int QueryGrid::positionOf(const Variant &column) const
{
    // A text that reads as a number counts as a position: "3" means the third column, "criteria"
    // is looked up as a key.
    if (column.isString() && !column.isNumeric()) {
        const int p = columnIndex(column.toString());
        if (p == 0)
            throw ComError::standard(vbErr::InvalidProcedureCall);
        return p;
    }
    return column.toLong();
}

QueryGrid::Cell &QueryGrid::cell(int row, const Variant &column)
{
    const int c = positionOf(column);
    // Zero and negative positions get the grid's own error; positions past the end, such as row 8
    // of 7, get the subscript error below. An unknown key has already thrown in positionOf,
    // whatever the row.
    if (row <= 0 || c <= 0)
        throw ComError(ErrorInvalidCellReference, QString(), kInvalidCell);
    if (row > RowCount() || c > ColumnCount())
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    return m_rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)];
}

const QueryGrid::Cell &QueryGrid::cell(int row, const Variant &column) const
{
    return const_cast<QueryGrid *>(this)->cell(row, column);
}

Variant QueryGrid::Value(int row, const Variant &column) const { return cell(row, column).value; }

void QueryGrid::setValue(int row, const Variant &column, const Variant &value)
{
    cell(row, column).value = value;
    emit Changed();
}

Variant QueryGrid::TagVariant(int row, const Variant &column) const { return cell(row, column).tag; }

void QueryGrid::setTagVariant(int row, const Variant &column, const Variant &value)
{
    cell(row, column).tag = value;
}

void QueryGrid::setShowGroupBy(bool show)
{
    // A road that wants the setting changed has to call setGrouping, since calling this method
    // again would lead straight back to the road.
    if (m_showGroupByRoad)
        m_showGroupByRoad(show);
    else
        setGrouping(show);
}

void QueryGrid::setGrouping(bool show)
{
    m_showGroupBy = show;
    const Variant groupBy(QStringLiteral("group_by"));
    for (int r = 1; r <= RowCount(); ++r) {
        const QString col = text(r, QStringLiteral("column"));
        if (col.isEmpty())
            continue;
        // Turning grouping off discards aggregates: a SUM row that is switched off and on again
        // comes back as "Group By".
        if (!show) {
            setValue(r, groupBy, Variant(QString()));
            setTagVariant(r, groupBy, Variant(QString()));
        } else if (!Value(r, groupBy).toString().isEmpty() || !TagVariant(r, groupBy).toString().isEmpty()) {
            continue; // the row's aggregate, expression or WHERE stays
        } else if (col == QLatin1String("*")) {
            setValue(r, groupBy, Variant(QStringLiteral("Count")));
            setTagVariant(r, groupBy, Variant(QStringLiteral("COUNT")));
        } else {
            setValue(r, groupBy, Variant(QStringLiteral("Group By")));
            setTagVariant(r, groupBy, Variant(QStringLiteral("GROUP BY")));
        }
    }
    // Tags are written after their values and without a signal, so this last Changed is the one
    // listeners get once the tags are complete. It also covers a grid where no row was touched.
    emit Changed();
}

const QString QueryGrid::kGroupingOffRefused =
    QStringLiteral("Grouping was not turned off; the query is kept as it is. Without grouping it would return other "
                   "rows: %1. Set the Group By cell of each such row to Group By, or remove the row, first.");

QString QueryGrid::groupingOffRefusal(const std::vector<int> &passedOver) const
{
    if (!m_showGroupBy)
        return {};
    const Variant groupBy(QStringLiteral("group_by"));
    // Position 8 in the standard layout, so the scan below covers criteria, the three Or columns
    // and whatever was added after them. Without a criteria column this is 0 and the scan does not
    // start.
    const int firstCriteria = columnIndex(QStringLiteral("criteria"));
    QStringList items;
    bool having = false;
    for (int r = 1; r <= RowCount(); ++r) {
        const QString column = text(r, QStringLiteral("column"));
        const QString tag = TagVariant(r, groupBy).toString().toUpper();
        if (column.isEmpty() || tag.isEmpty() || tag == QLatin1String("GROUP BY") || tag == QLatin1String("WHERE")
            || std::find(passedOver.begin(), passedOver.end(), r) != passedOver.end())
            continue;
        bool conditions = false;
        for (int c = firstCriteria; c >= 1 && c <= ColumnCount() && !conditions; ++c)
            conditions = !Value(r, Variant(c)).toString().trimmed().isEmpty();
        // Noted before the expression branch can skip the row, so a HAVING held by an unlisted row
        // still leads to a refusal.
        having = having || conditions;
        const QString table = text(r, QStringLiteral("table"));
        const QString named = table.isEmpty() || column == QLatin1String("*") ? column : table + QLatin1Char('.') + column;
        if (tag == QLatin1String("EXPRESSION")) {
            // A row not listed that only holds conditions on the groups is said as the HAVING.
            const Variant output = Value(r, Variant(QStringLiteral("output")));
            bool listed = false;
            // An output value that cannot be read as a boolean counts as not listed.
            try {
                listed = !output.isEmpty() && !output.isNull() && output.toBool();
            } catch (const ComError &) {
                listed = false;
            }
            if (conditions && !listed)
                continue;
            // An expression is quoted as it stands, without the table name.
            items << column;
        } else if (const qsizetype distinct = tag.indexOf(QLatin1String(" DISTINCT")); distinct > 0) {
            // "COUNT DISTINCT" on column b of table a becomes "COUNT(DISTINCT a.b)".
            items << tag.left(distinct) + QStringLiteral("(DISTINCT ") + named + QLatin1Char(')');
        } else {
            items << tag + QLatin1Char('(') + named + QLatin1Char(')');
        }
    }
    if (items.isEmpty() && !having)
        return {};
    QString what;
    if (!items.isEmpty()) {
        what = QStringLiteral("it totals its groups with ");
        // Five totals are reported as the first three "and 2 more".
        constexpr qsizetype named = 3;
        what += QStringList(items.mid(0, named)).join(QStringLiteral(", "));
        if (items.size() > named)
            what += QStringLiteral(" and %1 more").arg(items.size() - named);
        if (having)
            what += QStringLiteral(" and keeps only the groups its HAVING conditions choose");
    } else {
        what = QStringLiteral("it keeps only the groups its HAVING conditions choose");
    }
    return kGroupingOffRefused.arg(what);
}

int QueryGrid::ColumnChecked(const QString &columnName, const QString &table)
{
    int row = 0;
    // A row is free when both its table and its column are empty; the first such row is taken,
    // even between filled ones.
    for (int r = 1; r <= RowCount() && row == 0; ++r)
        if (text(r, QStringLiteral("table")).isEmpty() && text(r, QStringLiteral("column")).isEmpty())
            row = r;
    if (row == 0)
        row = AddRow();
    setValue(row, Variant(QStringLiteral("table")), Variant(table));
    setValue(row, Variant(QStringLiteral("column")), Variant(columnName));
    setValue(row, Variant(QStringLiteral("output")), Variant(true));
    const Variant groupBy(QStringLiteral("group_by"));
    if (m_showGroupBy && Value(row, groupBy).toString().isEmpty()) {
        const bool star = columnName == QLatin1String("*");
        setValue(row, groupBy, Variant(star ? QStringLiteral("Count") : QStringLiteral("Group By")));
        setTagVariant(row, groupBy, Variant(star ? QStringLiteral("COUNT") : QStringLiteral("GROUP BY")));
    }
    // Filling the last row appends another, so an empty one remains at the end: using row 7 of 7
    // leaves 8 rows and returns 7.
    if (row == RowCount())
        AddRow();
    return row;
}

void QueryGrid::dropRowsOfTablesNotIn(const QStringList &captions)
{
    // Runs from the bottom up, because RemoveRow shifts the later rows down by one and a forward
    // loop would skip the row after a removed one. Rows without a table stay.
    for (int r = RowCount(); r >= 1; --r) {
        const QString table = text(r, QStringLiteral("table"));
        if (!table.isEmpty() && !captions.contains(table, Qt::CaseInsensitive))
            RemoveRow(r);
    }
}


Variant QueryGrid::sharedConditionTag(int condition)
{
    return Variant(QStringLiteral("shared condition %1").arg(condition));
}

bool QueryGrid::isSharedConditionTag(const Variant &tag)
{
    // Tests the prefix sharedConditionTag writes, including its final space; the number behind it
    // is not checked.
    return tag.isString() && tag.toString().startsWith(QLatin1String("shared condition "));
}
