// The grid of a query's output columns and criteria, as the grid pane shows it: columns with keys,
// captions, widths and edit styles; rows of cells holding a value and a hidden tag; the pane's
// date settings and whether it shows the group_by column.
#pragma once

#include "delvane/model/dvEnums.h"
#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class dvDBFunctions;

class QueryGrid : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString DateFormat READ DateFormat WRITE setDateFormat)
    Q_PROPERTY(int DateFormatStyle READ DateFormatStyle WRITE setDateFormatStyle)
    Q_PROPERTY(bool ShowGroupBy READ ShowGroupBy WRITE setShowGroupBy)
public:
    struct Column
    {
        QString key;
        QString caption;
        int width = 1500; // twips
        int style = 0;    // 0 text, 1 combo list, 2 check box, 4 read-only
    };

    // The largest grid a saved query may describe. A row is an output column of the query (no
    // database returns more than 4096 columns in one result) and a column beyond the criteria
    // is one more alternative; every row holds a cell for every column, so a text naming a far
    // row and column would otherwise make the grid take gigabytes.
    static constexpr int MaxLoadedRows = 4096;
    static constexpr int MaxLoadedColumns = 256;
    // The longest cell value a saved query may hold (a criteria cell listing some fifty thousand
    // values fits); a longer one fails the load.
    static constexpr qsizetype MaxLoadedCellLength = qsizetype(1) << 20;

    explicit QueryGrid(QObject *parent = nullptr);

    // The standard layout: eleven columns and seven empty rows.
    void reset();

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const Column &column(int position) const { return m_columns.at(static_cast<std::size_t>(position - 1)); }
    // 1-based position of the column with a key (any case); 0 when none.
    int columnIndex(const QString &key) const;
    void AddColumn(const QString &caption, const QString &key = QString(), int width = 1500, int style = 0);
    // Appends an empty row; returns its 1-based index.
    int AddRow();
    void ClearRows();
    void RemoveRow(int row);

    // A cell by row and column (a position as a number, otherwise a key). A row or column not
    // greater than 0 fails with 40001; a key that names no column fails with 5.
    Q_INVOKABLE Variant Value(int row, const Variant &column) const;
    Q_INVOKABLE void setValue(int row, const Variant &column, const Variant &value);
    Q_INVOKABLE Variant TagVariant(int row, const Variant &column) const;
    Q_INVOKABLE void setTagVariant(int row, const Variant &column, const Variant &value);
    QString text(int row, const QString &key) const { return Value(row, Variant(key)).toString(); }

    QString DateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &v) { m_dateFormat = v; }
    int DateFormatStyle() const { return m_dateFormatStyle; }
    void setDateFormatStyle(int v) { m_dateFormatStyle = v; }
    bool ShowGroupBy() const { return m_showGroupBy; }
    // The host's Group By: it goes the way the designer routes it (routeShowGroupBy), which acts
    // on the statement the SQL pane shows and refuses in words what would change its meaning;
    // without a route it is setGrouping.
    void setShowGroupBy(bool show);
    // The designer's road for the host's Group By.
    void routeShowGroupBy(std::function<void(bool)> road) { m_showGroupByRoad = std::move(road); }
    // Shows or hides grouping as it stands: every row with a column and no grouping yet gets
    // "Group By" ("Count" for a "*" row), a row's aggregate or expression kept; hiding it clears
    // every row's. The designer's own parts call it once they decided on the change.
    void setGrouping(bool show);
    // Why turning grouping off would change what the query returns (empty when it would not): a
    // row totals its groups with an aggregate or is an expression of them, and conditions on
    // such rows are conditions on the groups (HAVING). Without grouping each would become a bare
    // column or a condition on single rows.
    // Rows in passedOver (the "*" rows the grid pane gave "Count" when grouping came on) are not
    // the statement's own totals: taking them back restores the query as it was.
    QString groupingOffRefusal(const std::vector<int> &passedOver = {}) const;
    static const QString kGroupingOffRefused;

    // The tag of a criteria cell that shows one typed condition also shown in other Or columns
    // ("a AND (b OR c)" puts a in two): the cells with the same tag are one condition.
    static Variant sharedConditionTag(int condition);
    static bool isSharedConditionTag(const Variant &tag);

    // Puts a column of a table into the first free row (or a new one at the end) as an output
    // column, with the grouping the pane's setting asks for; returns the row's index.
    int ColumnChecked(const QString &columnName, const QString &table);
    // Drops the rows whose table is not one of the captions (compared without regard to case).
    void dropRowsOfTablesNotIn(const QStringList &captions);

signals:
    void Changed();

private:
    struct Cell
    {
        Variant value;
        Variant tag;
    };
    int positionOf(const Variant &column) const;
    Cell &cell(int row, const Variant &column);
    const Cell &cell(int row, const Variant &column) const;

    std::vector<Column> m_columns;
    std::vector<std::vector<Cell>> m_rows;
    QString m_dateFormat = QStringLiteral("dd-mmm-yyyy");
    int m_dateFormatStyle = DateFormatNative;
    bool m_showGroupBy = false;
    std::function<void(bool)> m_showGroupByRoad;
};
