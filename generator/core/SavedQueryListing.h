// How a list page lists a saved query: the query kept inside a derived table (its own LIMIT and
// UNION stay inside), its rows searched, ordered and paged outside by the names of its columns,
// so that the page shows exactly the rows the query returns in the order it returns them. An
// ORDER BY item that is not one of the listed columns is listed too, as a hidden column of the
// derived table that the page orders by and never shows or searches (DISTINCT rows are then
// grouped by their listed columns). A query whose rows cannot be so named or ordered is refused,
// in words naming it.
#pragma once

#include "generator/core/GeneratedSql.h"
#include "generator/core/ReadExpression.h"
#include "generator/core/SelectClauses.h"

#include <QList>
#include <QString>

class SavedQueryListing
{
public:
    struct Column
    {
        QString name;
        // The expression the column stands for in the select list (its name, or empty, when not
        // renamed).
        QString source;
    };

    SavedQueryListing(const QString &queryName, const SelectClauses &clauses, const QList<Column> &columns,
                      const GeneratedSql &sql);

    // The derived table the page selects from: "(<query>) AS <name>". Its ORDER BY is left out
    // where the order is carried outside and nothing inside (LIMIT, OFFSET, DISTINCT ON) needs it,
    // so that it does not bind the database's plan for the order the user picks.
    const QString &source() const { return m_source; }
    // The query's own order over its columns' quoted names (hidden ones too), for the page to
    // order by when the user picks no order; empty when the query sets none.
    const QString &orderBy() const { return m_orderBy; }
    // Why the page cannot list the query, naming it; empty when it can.
    const QString &problem() const { return m_problem; }

private:
    // The column an ORDER BY item names as the database reads it (a place, an output name, or
    // the expression a renamed column stands for), or -1.
    static qsizetype columnOf(const SelectClauses::OrderItem &item, const ReadExpression &read, const QList<Column> &columns,
                              const ado::SqlReader &reading);
    // For a query whose rows a hidden column would change (DISTINCT) or that has no one select
    // list to take it (UNION): the column a qualified name or an item "name COLLATE x" names.
    static qsizetype listedColumnOf(const SelectClauses::OrderItem &item, const QList<Column> &columns, ado::SqlDialect dialect);

    QString m_source, m_orderBy, m_problem;
};
