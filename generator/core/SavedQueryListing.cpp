// A saved query as a list page's derived table, with its own order carried outside.
#include "generator/core/SavedQueryListing.h"

#include "generator/core/ReadExpression.h"

#include <QSet>

namespace {

// The derived table's name; the page names the query's columns alone, so it only has to be given.
const QLatin1String derivedTableName(" AS kavo_list");
// The hidden columns that carry an ORDER BY item the query does not list.
const QLatin1String hiddenColumnStem("kavo_order_");

// The listed column a name written in the statement names, as the database matches output names; -1.
qsizetype namedColumn(const QString &written, bool quoted, const QList<SavedQueryListing::Column> &columns,
                      ado::SqlDialect dialect)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (ReadExpression::namesColumn(written, quoted, columns[i].name, dialect))
            return i;
    }
    return -1;
}

bool isRenamed(const SavedQueryListing::Column &column)
{
    return !column.source.isEmpty() && column.source != column.name;
}

bool isSign(const ReadExpression &read, std::size_t at, QLatin1String sign)
{
    return at < read.words().size() && read.words()[at].part == ado::SqlPart::Code && read.written(read.words()[at]) == sign;
}

// The word at `at` stands alone as a column's name: no qualifier, function, type, collation,
// variable or parameter.
bool standsAsName(const ReadExpression &read, std::size_t at)
{
    if (read.words()[at].name.isEmpty() || isSign(read, at + 1, QLatin1String(".")) || isSign(read, at + 1, QLatin1String("(")))
        return false;
    return at == 0
           || !(isSign(read, at - 1, QLatin1String(".")) || read.isWord(at - 1, QLatin1String("AS"))
                || read.isWord(at - 1, QLatin1String("COLLATE")) || isSign(read, at - 1, QLatin1String(":"))
                || isSign(read, at - 1, QLatin1String("@")));
}

// "name COLLATE collation", the collation's name qualified or not.
bool isCollatedName(const ReadExpression &read)
{
    const std::vector<ReadExpression::Word> &words = read.words();
    if (words.size() < 3 || words.size() % 2 == 0 || words[0].name.isEmpty() || !read.isWord(1, QLatin1String("COLLATE")))
        return false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (i % 2 == 0 ? words[i].name.isEmpty() : !isSign(read, i, QLatin1String(".")))
            return false;
    }
    return true;
}

// Whether the expression holds a sub-query, whose names are its own tables' columns.
bool holdsSubquery(const ReadExpression &read)
{
    for (std::size_t i = 0; i + 1 < read.words().size(); ++i) {
        if (isSign(read, i, QLatin1String("(")) && (read.isWord(i + 1, QLatin1String("SELECT")) || read.isWord(i + 1, QLatin1String("WITH"))))
            return true;
    }
    return false;
}

// An ORDER BY expression as a hidden column of the select list takes it. SQLite and MariaDB read a
// name in an ORDER BY expression as a column of the query's tables and, where none has that name,
// as the output name the select list gives; the select list reads only the tables' columns. An
// output name whose own expression does not name a table column so (none may have it) is written
// as that expression, in brackets; PostgreSQL reads only the tables' columns in both.
QString hiddenExpression(const ReadExpression &read, const QList<SavedQueryListing::Column> &columns,
                         const ado::SqlReader &reading, const GeneratedSql &sql)
{
    const ado::SqlDialect dialect = reading.dialect();
    if (!sql.ordersByOutputNamesInExpressions || holdsSubquery(read))
        return read.text();
    QString out;
    qsizetype copied = 0;
    for (std::size_t i = 0; i < read.words().size(); ++i) {
        const ReadExpression::Word &word = read.words()[i];
        if (!standsAsName(read, i))
            continue;
        const qsizetype at = namedColumn(word.name, word.quoted, columns, dialect);
        if (at < 0 || !isRenamed(columns[at]))
            continue;
        const ReadExpression source(columns[at].source, reading);
        bool namesTableColumn = false;
        for (std::size_t j = 0; j < source.words().size() && !namesTableColumn; ++j)
            namesTableColumn = standsAsName(source, j)
                               && ReadExpression::namesColumn(source.words()[j].name, source.words()[j].quoted, columns[at].name, dialect);
        if (namesTableColumn)
            continue;
        out += read.text().mid(copied, word.begin - copied) + QLatin1Char('(') + columns[at].source + QLatin1Char(')');
        copied = word.end;
    }
    return out + read.text().mid(copied);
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
    const ado::SqlReader &reading = clauses.reading();
    for (const SelectClauses::OrderItem &item : clauses.orderItems()) {
        const ReadExpression read(item.expression, reading);
        qsizetype at = columnOf(item, read, columns, reading);
        if (at < 0 && !takesHidden)
            at = listedColumnOf(item, columns, reading.dialect());
        if (at >= 0) {
            order << sql.encodeName(columns[at].name) + item.direction;
            continue;
        }
        if (item.split) {
            m_problem = named + QStringLiteral("its ORDER BY item '") + item.expression
                        + QStringLiteral("' begins outside a comment the server runs (/*! … */) and ends inside it, or the "
                                         "other way round. Write the item whole inside the comment or whole outside it.");
            return;
        }
        const std::vector<ReadExpression::Word> &words = read.words();
        if (!takesHidden && isCollatedName(read)) {
            // Compared in another collation: the listed column, collated outside as inside.
            at = namedColumn(words[0].name, words[0].quoted, columns, reading.dialect());
            if (at >= 0) {
                order << sql.encodeName(columns[at].name) + QStringLiteral(" COLLATE ") + read.text().mid(words[2].begin)
                             + item.direction;
                continue;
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
        const bool byOperator = item.direction.startsWith(QLatin1String(" USING "));
        if (byOperator && shape.distinct) {
            m_problem = named + QStringLiteral("its ORDER BY item '") + item.expression + item.direction
                        + QStringLiteral("' is not one of the columns of its DISTINCT rows. Order it by listed columns only.");
            return;
        }
        // An expression of the query's own rows: listed under a name none of its columns has.
        QString name;
        for (int n = int(hidden.size()) + 1; name.isEmpty() || seen.contains(name.toLower()); ++n)
            name = hiddenColumnStem + QString::number(n);
        seen.insert(name.toLower());
        hidden << hiddenExpression(read, columns, reading, sql) + QStringLiteral(" AS ") + sql.encodeName(name);
        order << sql.encodeName(name) + item.direction;
        const bool descending = item.direction.contains(QLatin1String("DESC"), Qt::CaseInsensitive);
        firstValues << (descending ? QStringLiteral("MAX(") : QStringLiteral("MIN(")) + sql.encodeName(name)
                           + QStringLiteral(") AS ") + sql.encodeName(name);
    }
    m_orderBy = order.join(QStringLiteral(", "));
    // Each part of the statement is cut or added from the end backwards, so that the places
    // read from it stay where they are.
    if (!order.isEmpty() && shape.orderBegin >= 0 && !shape.orderFollowed && !shape.distinctOn) {
        // The blanks before it go too, unless they hold the line break that ends a line comment.
        qsizetype from = shape.orderBegin;
        if (const ado::SqlPiece *before = clauses.pieceBefore(shape.orderBegin); before && !clauses.isLineComment(*before))
            from = before->end;
        // An ORDER BY that a comment the server runs opens or closes within stays where it is:
        // cut out, it would take half the comment with it.
        if (!clauses.crossesExecutableMark(from, shape.orderEnd))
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

qsizetype SavedQueryListing::columnOf(const SelectClauses::OrderItem &item, const ReadExpression &read,
                                      const QList<Column> &columns, const ado::SqlReader &reading)
{
    if (item.position > 0)
        return item.position <= columns.size() ? item.position - 1 : -1;
    // A lone name is the output column of that name first, as the databases read it, even where
    // a column of the query's tables has that name too.
    if (!item.name.isEmpty() && !item.qualified) {
        const qsizetype at = namedColumn(item.name, !item.bare, columns, reading.dialect());
        if (at >= 0)
            return at;
    }
    // The expression a renamed column stands for, read as the same words.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (isRenamed(columns[i]) && ReadExpression(columns[i].source, reading) == read)
            return i;
    }
    return -1;
}

qsizetype SavedQueryListing::listedColumnOf(const SelectClauses::OrderItem &item, const QList<Column> &columns,
                                            ado::SqlDialect dialect)
{
    if (item.name.isEmpty() || !item.qualified)
        return -1;
    // A source column listed under its own name.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!isRenamed(columns[i]) && ReadExpression::namesColumn(item.name, !item.bare, columns[i].name, dialect))
            return i;
    }
    return -1;
}
