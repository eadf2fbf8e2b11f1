// A saved query as a list page's derived table, with its own order carried outside.
#include "generator/core/SavedQueryListing.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// The derived table's name; the page names the query's columns alone, so it only has to be given.
const QLatin1String derivedTableName(" AS kavo_list");
// The hidden columns that carry an ORDER BY item the query does not list.
const QLatin1String hiddenColumnStem("kavo_order_");

QString simplified(const QString &expression)
{
    return expression.simplified().remove(QLatin1Char(' '));
}

// "name COLLATE collation": the name and the collation as written.
struct Collated
{
    QString name, collation;
};

std::optional<Collated> collatedName(const QString &expression)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*(\S+)\s+COLLATE\s+(\S+)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(expression);
    if (!match.hasMatch())
        return std::nullopt;
    return Collated{match.captured(1), match.captured(2)};
}

// The listed column a name written bare (any case) or quoted (its own case) names, or -1.
qsizetype namedColumn(const QString &written, const QList<SavedQueryListing::Column> &columns)
{
    static const QString opens = QStringLiteral("\"`["), closes = QStringLiteral("\"`]");
    const qsizetype quote = written.isEmpty() ? -1 : opens.indexOf(written.front());
    const bool quoted = quote >= 0 && written.size() >= 2 && written.back() == closes.at(quote);
    const QString name = quoted ? written.mid(1, written.size() - 2) : written;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, quoted ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

SavedQueryListing::SavedQueryListing(const QString &queryName, const SelectClauses &clauses,
                                     const QList<Column> &columns, const GeneratedSql &sql)
{
    QString statement = clauses.statement();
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
    const SelectClauses::Outline shape = clauses.outline();
    // A hidden column goes at the end of the one select list. DISTINCT rows would be told apart by
    // it: their query is then grouped by its listed columns outside, each hidden column taking
    // the first value in its direction among a group's rows; a LIMIT of DISTINCT rows cannot be so
    // taken apart.
    const bool takesHidden = !shape.compound && shape.listBegin >= 0 && !(shape.distinct && shape.orderFollowed);
    QStringList order, hidden, firstValues;
    for (const SelectClauses::OrderItem &item : clauses.orderItems()) {
        qsizetype at = columnOf(item, columns);
        if (at < 0 && !takesHidden)
            at = listedColumnOf(item, columns);
        if (at >= 0) {
            order << sql.encodeName(columns[at].name) + item.direction;
            continue;
        }
        if (!takesHidden && item.position == 0) {
            if (const std::optional<Collated> collated = collatedName(item.expression)) {
                // Compared in another collation: the listed column, collated outside as inside.
                at = namedColumn(collated->name, columns);
                if (at >= 0) {
                    order << sql.encodeName(columns[at].name) + QStringLiteral(" COLLATE ") + collated->collation
                                 + item.direction;
                    continue;
                }
            }
        }
        if (item.position > 0) {
            m_problem = named + QStringLiteral("its ORDER BY item '") + item.expression
                        + QStringLiteral("' names a column it does not have. Order it by the place of a listed column.");
            return;
        }
        if (!takesHidden) {
            m_problem = named + QStringLiteral("its ORDER BY item '") + item.expression
                        + (shape.compound ? QStringLiteral("' is not one of the columns its SELECTs list together. ")
                                          : QStringLiteral("' is not one of the columns of its DISTINCT rows, which "
                                                           "its LIMIT takes in that order. "))
                        + QStringLiteral("Order it by listed columns only.");
            return;
        }
        // An expression of the query's own rows: listed under a name none of its columns has.
        QString name;
        for (int n = int(hidden.size()) + 1; name.isEmpty() || seen.contains(name.toLower()); ++n)
            name = hiddenColumnStem + QString::number(n);
        seen.insert(name.toLower());
        hidden << item.expression + QStringLiteral(" AS ") + sql.encodeName(name);
        order << sql.encodeName(name) + item.direction;
        const bool descending = item.direction.contains(QLatin1String("DESC"), Qt::CaseInsensitive);
        firstValues << (descending ? QStringLiteral("MAX(") : QStringLiteral("MIN(")) + sql.encodeName(name)
                           + QStringLiteral(") AS ") + sql.encodeName(name);
    }
    m_orderBy = order.join(QStringLiteral(", "));
    // Each part of the statement is cut or added from the end backwards, so that the places
    // read from it stay where they are.
    if (!order.isEmpty() && shape.orderBegin >= 0 && !shape.orderFollowed && !shape.distinctOn) {
        qsizetype from = shape.orderBegin;
        while (from > 0 && statement.at(from - 1).isSpace())
            --from;
        statement.remove(from, shape.orderEnd - from);
    }
    if (!hidden.isEmpty())
        statement.insert(shape.listEnd, QStringLiteral(", ") + hidden.join(QStringLiteral(", ")));
    if (sql.mergesLimitedDerivedTables && shape.limitWithoutOffset)
        statement += QStringLiteral(" OFFSET 0");
    if (!hidden.isEmpty() && shape.distinct) {
        const qsizetype blank = shape.distinctEnd < statement.size() && statement.at(shape.distinctEnd) == QLatin1Char(' ');
        statement.remove(shape.distinctBegin, shape.distinctEnd + blank - shape.distinctBegin);
        QStringList listed;
        for (const Column &column : columns)
            listed << sql.encodeName(column.name);
        statement = QStringLiteral("SELECT ") + (listed + firstValues).join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                    + statement + QStringLiteral(") AS kavo_rows GROUP BY ") + listed.join(QStringLiteral(", "));
    }
    m_source = QLatin1Char('(') + statement + QLatin1Char(')') + derivedTableName;
}

qsizetype SavedQueryListing::columnOf(const SelectClauses::OrderItem &item, const QList<Column> &columns)
{
    if (item.position > 0)
        return item.position <= columns.size() ? item.position - 1 : -1;
    // A lone name is the output column of that name first, as the databases read it, even where
    // a column of the query's tables has that name too.
    if (!item.name.isEmpty() && !item.qualified) {
        const Qt::CaseSensitivity matching = item.bare ? Qt::CaseInsensitive : Qt::CaseSensitive;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (columns[i].name.compare(item.name, matching) == 0)
                return i;
        }
    }
    // The expression a renamed column stands for, as the select list writes it.
    const QString expression = simplified(item.expression);
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const bool renamed = !columns[i].source.isEmpty() && columns[i].source != columns[i].name;
        if (renamed && simplified(columns[i].source).compare(expression, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qsizetype SavedQueryListing::listedColumnOf(const SelectClauses::OrderItem &item, const QList<Column> &columns)
{
    if (item.name.isEmpty() || !item.qualified)
        return -1;
    // A source column listed under its own name.
    const Qt::CaseSensitivity matching = item.bare ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const bool renamed = !columns[i].source.isEmpty() && columns[i].source != columns[i].name;
        if (!renamed && columns[i].name.compare(item.name, matching) == 0)
            return i;
    }
    return -1;
}
