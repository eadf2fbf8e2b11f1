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
