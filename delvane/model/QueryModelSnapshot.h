// A copy of a query's tables, joins, grid and select options taken before a change that may fail
// part-way (reading SQL text into the model), so the query can be put back exactly as it was.
#pragma once

#include "delvane/model/QueryGrid.h"
#include "platform/com/Variant.h"

#include <QString>

#include <utility>
#include <vector>

class dvDelvane;

class QueryModelSnapshot
{
public:
    explicit QueryModelSnapshot(dvDelvane *designer);

    // Replaces the designer's tables, joins, grid and options by the copy.
    void restore();

    // True when both copies hold the same query: the same tables under the same captions, the same
    // joins, grid cells and options (where the tables stand in the diagram does not count).
    bool sameQueryAs(const QueryModelSnapshot &other) const;
    // True when the copies differ in no more than the grid's cells (the tables, their ticks and the
    // joins the same): the grid's Group By column rewrites the cells of every row.
    bool sameTablesAs(const QueryModelSnapshot &other) const;
    bool sameCellsAs(const QueryModelSnapshot &other) const;

    // A table of the copy: its caption and the name the database knows it by.
    struct TableName
    {
        QString caption, table;
    };
    // A join of the copy, its tables by caption and its columns by name.
    struct JoinLink
    {
        QString source, target, sourceColumn, targetColumn;
        int kind = 0;
    };
    std::vector<TableName> tableNames() const;
    std::vector<JoinLink> joinLinks() const;

private:
    struct ColumnRow
    {
        QString text, key, toolTip;
        Variant smallIcon;
        bool checked = false, bold = false;
        int color = 0;
        std::vector<std::pair<QString, Variant>> properties;
    };
    struct Table
    {
        QString caption;
        Variant tag;
        float left = 0, top = 0, width = 0, height = 0;
        int backColor = 0;
        std::vector<ColumnRow> rows;
    };
    struct Join
    {
        QString source, target;
        Variant sourceIndex, targetIndex, itemData;
        int leftIndicator = 0, rightIndicator = 0;
        // As the join named them when the copy was taken: its columns by text and its kind.
        QString sourceColumn, targetColumn;
        int kind = 0;
    };
    struct Cell
    {
        Variant value, tag;
    };

    dvDelvane *m_designer;
    std::vector<Table> m_tables;
    std::vector<Join> m_joins;
    std::vector<QueryGrid::Column> m_columns;
    std::vector<std::vector<Cell>> m_cells;
    bool m_showGroupBy = false;
    bool m_distinct = false;
    QString m_top;
};
