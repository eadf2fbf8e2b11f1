// A saved query as a list page's derived table, with its own order carried outside.
#include "generator/core/SavedQueryListing.h"

#include <QSet>

namespace {

// The derived table's name; the page names the query's columns alone, so it only has to be given.
const QLatin1String derivedTableName(" AS kavo_list");

QString simplified(const QString &expression)
{
    return expression.simplified().remove(QLatin1Char(' '));
}

} // namespace

SavedQueryListing::SavedQueryListing(const QString &queryName, const SelectClauses &clauses,
                                     const QList<Column> &columns, const GeneratedSql &sql)
{
    m_source = QLatin1Char('(') + clauses.statement() + QLatin1Char(')') + derivedTableName;
    const QString named = QStringLiteral("The saved query '") + queryName + QStringLiteral("' cannot be listed: ");
    QSet<QString> seen;
    for (const Column &column : columns) {
        const QString folded = column.name.toLower();
        if (column.name.isEmpty()) {
            m_problem = named + QStringLiteral("one of its columns has no name. Name each column with AS.");
            return;
        }
        if (seen.contains(folded)) {
            m_problem = named + QStringLiteral("more than one of its columns is named '") + column.name
                        + QStringLiteral("'. Give each column a name of its own with AS.");
            return;
        }
        seen.insert(folded);
    }
    QStringList order;
    for (const SelectClauses::OrderItem &item : clauses.orderItems()) {
        const qsizetype at = columnOf(item, columns);
        if (at < 0) {
            m_problem = named + QStringLiteral("its ORDER BY item '") + item.expression
                        + QStringLiteral("' is not one of the columns it lists. Order it by listed columns only.");
            return;
        }
        order << sql.encodeName(columns[at].name) + item.direction;
    }
    m_orderBy = order.join(QStringLiteral(", "));
}

qsizetype SavedQueryListing::columnOf(const SelectClauses::OrderItem &item, const QList<Column> &columns)
{
    if (item.position > 0)
        return item.position <= columns.size() ? item.position - 1 : -1;
    // The expression a column stands for, as the select list writes it.
    const QString expression = simplified(item.expression);
    const auto renamed = [&](qsizetype i) { return !columns[i].source.isEmpty() && columns[i].source != columns[i].name; };
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (renamed(i) && simplified(columns[i].source).compare(expression, Qt::CaseInsensitive) == 0)
            return i;
    }
    if (item.name.isEmpty())
        return -1;
    // A column's own name, or a source column listed under its own name (qualified or not).
    const Qt::CaseSensitivity matching = item.bare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(item.name, matching) == 0 && !(item.qualified && renamed(i)))
            return i;
    }
    return -1;
}
