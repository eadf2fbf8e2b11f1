// The settings of a query that commands change without touching its tables and columns: DISTINCT,
// the row limit, grouping, the SQL dialect and the kind of each join. A change of them made while
// the SQL pane holds a typed statement is carried over to that statement once it is read.
#pragma once

#include <QString>

#include <vector>

class dvDelvane;

struct QuerySettings
{
    struct Join
    {
        QString sourceCaption, targetCaption; // the tables as the diagram names them
        QString sourceTable, targetTable;     // the names the database knows them by
        QString sourceColumn, targetColumn;
        int kind = 0; // 1: every row of the target, 2: every row of the source, 3: both
        bool kindUnset = false; // no kind was ever set (an inner join): a saved query writes it so
        // The same join of the same kind; an inner join set so or never set is one join.
        bool operator==(const Join &o) const
        {
            return sourceCaption == o.sourceCaption && targetCaption == o.targetCaption && sourceTable == o.sourceTable
                   && targetTable == o.targetTable && sourceColumn == o.sourceColumn && targetColumn == o.targetColumn
                   && kind == o.kind;
        }
    };

    bool distinct = false;
    QString top;
    bool groupBy = false;
    int syntax = 0;
    std::vector<Join> joins;

    static QuerySettings of(const dvDelvane *designer);
    bool operator==(const QuerySettings &) const = default;
};

// What a command changed between two readings of the settings of one query.
class QuerySettingsChange
{
public:
    QuerySettingsChange(const QuerySettings &before, const QuerySettings &after);

    // False when the joins before and after are not the same joins (tables or columns changed):
    // that is no change of settings alone.
    bool settingsOnly() const { return m_settingsOnly; }
    bool isEmpty() const { return m_before == m_after; }
    // Puts the settings before the change back on the designer's query.
    void undo(dvDelvane *designer) const;
    // Makes the change on the designer's query as it stands now (another reading of it): false
    // when a join whose kind changed has no one join of the same tables and columns there (or
    // the change is not of settings alone), the other settings then changed all the same.
    bool applyTo(dvDelvane *designer) const;

private:
    QuerySettings m_before, m_after;
    bool m_settingsOnly = true;
};
