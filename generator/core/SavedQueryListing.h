// How a list page lists a saved query: the query kept whole inside a derived table (its own
// ORDER BY, LIMIT and UNION stay inside), its rows searched, ordered and paged outside by the
// names of its columns, so that the page shows exactly the rows the query returns. A query whose
// rows cannot be so named or ordered is refused, in words naming it.
#pragma once

#include "generator/core/GeneratedSql.h"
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

    // The derived table the page selects from: "(<query>) AS <name>".
    const QString &source() const { return m_source; }
    // The query's own order over its columns' quoted names, for the page to order by when the
    // user picks no order; empty when the query sets none.
    const QString &orderBy() const { return m_orderBy; }
    // Why the page cannot list the query, naming it; empty when it can.
    const QString &problem() const { return m_problem; }

private:
    // The column an ORDER BY item names, or -1.
    static qsizetype columnOf(const SelectClauses::OrderItem &item, const QList<Column> &columns);

    QString m_source, m_orderBy, m_problem;
};
