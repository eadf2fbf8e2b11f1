// What turning grouping on makes of the query's grid rows, so that the statement written groups
// by each listed, sorted or filtered column and each listed or sorted expression whole, never by
// a total, a window function or a constant; an expression row that only filters keeps its
// condition on single rows (WHERE). A statement that
// cannot be grouped so is refused in words naming the expression. The grid pane and the host's
// Group By on the query's grid both take the rule from here.
#pragma once

#include <QString>

#include <vector>

class dvDelvane;

// A grid row as grouping reads it.
struct GroupingRow
{
    QString column; // a column of the table, or an expression where the row names no table
    QString table;
    bool output = false;
    bool sorted = false;
    bool filtered = false; // the row holds a condition
};

// The Group By cell a row gets as grouping comes on: the text shown and its tag.
struct GroupByCell
{
    QString text;
    QString tag;
};

// The cell for a row with a column that holds none yet.
GroupByCell groupByCellOn(dvDelvane *designer, const GroupingRow &row);

// The words refusing grouping on where a row cannot be grouped by whole (a window function, a
// total mixed with columns of single rows); empty when every row can. Rows that hold a Group By cell already are left out
// by the caller.
QString groupingOnRefusal(dvDelvane *designer, const std::vector<GroupingRow> &rows);
extern const QString kGroupingOnRefused;

// The words refusing grouping on where the database refuses the statement written with it, given
// its words: naming the grouped expressions that hold the column the database names (else every
// grouped expression, else the grouped columns).
QString groupingOnDatabaseRefusal(dvDelvane *designer, const QString &databaseWords);
// What the user is told where grouping was turned on without the server's answer, since the
// statement reads a table only the user's session sees and that session could not be asked
// (why: the reason in words).
QString groupingUncheckedNote(const QString &why);

// The host's Group By on the query's grid (QueryGrid::setShowGroupBy): through the grid pane where
// there is one, as its command; otherwise the typed statement is read first, a change that would
// change the statement's meaning is refused in words, and the change is written.
void groupingAsked(dvDelvane *designer, bool on);

// Turns grouping of the query's grid on or off as decided, each row without a Group By cell
// given the one groupByCellOn says; for a designer without a grid pane, which fills its own.
void setGroupingOfQuery(dvDelvane *designer, bool on);

