#include "delvane/sql/SqlWriterGrouping.h"

#include "delvane/diagram/DesignerMessage.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/DesignerTextReading.h"
#include "delvane/sql/TypedStatementGate.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QSet>

namespace {

// The aggregate functions of the databases the designer writes for: a call of one totals rows.
const QSet<QString> &aggregateNames()
{
    static const QSet<QString> names = {
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"), QStringLiteral("AVG"),
        QStringLiteral("TOTAL"), QStringLiteral("GROUP_CONCAT"), QStringLiteral("STRING_AGG"), QStringLiteral("ARRAY_AGG"),
        QStringLiteral("JSON_AGG"), QStringLiteral("JSONB_AGG"), QStringLiteral("JSON_OBJECT_AGG"), QStringLiteral("JSONB_OBJECT_AGG"),
        QStringLiteral("JSON_GROUP_ARRAY"), QStringLiteral("JSON_GROUP_OBJECT"), QStringLiteral("JSON_ARRAYAGG"),
        QStringLiteral("JSON_OBJECTAGG"), QStringLiteral("XMLAGG"), QStringLiteral("BIT_AND"), QStringLiteral("BIT_OR"),
        QStringLiteral("BIT_XOR"), QStringLiteral("BOOL_AND"), QStringLiteral("BOOL_OR"), QStringLiteral("EVERY"),
        QStringLiteral("STD"), QStringLiteral("STDDEV"), QStringLiteral("STDDEV_POP"), QStringLiteral("STDDEV_SAMP"),
        QStringLiteral("VARIANCE"), QStringLiteral("VAR_POP"), QStringLiteral("VAR_SAMP"), QStringLiteral("CORR"),
        QStringLiteral("COVAR_POP"), QStringLiteral("COVAR_SAMP"), QStringLiteral("PERCENTILE_CONT"),
        QStringLiteral("PERCENTILE_DISC"), QStringLiteral("MODE"), QStringLiteral("REGR_SLOPE"), QStringLiteral("REGR_INTERCEPT"),
        QStringLiteral("REGR_COUNT"), QStringLiteral("REGR_R2"), QStringLiteral("REGR_AVGX"), QStringLiteral("REGR_AVGY"),
        QStringLiteral("REGR_SXX"), QStringLiteral("REGR_SYY"), QStringLiteral("REGR_SXY"),
    };
    return names;
}

// Words of an expression that name no column: operators, values, the parts of CASE, CAST and
// the calls that take words as arguments (EXTRACT(YEAR FROM x), TRIM(BOTH ' ' FROM x)).
const QSet<QString> &expressionWords()
{
    static const QSet<QString> words = {
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("XOR"), QStringLiteral("IS"),
        QStringLiteral("NULL"), QStringLiteral("TRUE"), QStringLiteral("FALSE"), QStringLiteral("UNKNOWN"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"), QStringLiteral("IN"),
        QStringLiteral("LIKE"), QStringLiteral("ILIKE"), QStringLiteral("GLOB"), QStringLiteral("REGEXP"), QStringLiteral("RLIKE"),
        QStringLiteral("SIMILAR"), QStringLiteral("TO"), QStringLiteral("BETWEEN"), QStringLiteral("ESCAPE"), QStringLiteral("AS"),
        QStringLiteral("DISTINCT"), QStringLiteral("ALL"), QStringLiteral("FROM"), QStringLiteral("FOR"), QStringLiteral("BOTH"),
        QStringLiteral("LEADING"), QStringLiteral("TRAILING"), QStringLiteral("COLLATE"), QStringLiteral("INTERVAL"),
        QStringLiteral("DIV"), QStringLiteral("MOD"), QStringLiteral("BINARY"), QStringLiteral("SOUNDS"), QStringLiteral("YEAR"),
        QStringLiteral("MONTH"), QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MINUTE"), QStringLiteral("SECOND"),
        QStringLiteral("WEEK"), QStringLiteral("QUARTER"), QStringLiteral("MICROSECOND"), QStringLiteral("EPOCH"),
        QStringLiteral("CURRENT_DATE"), QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_TIMESTAMP"),
        QStringLiteral("LOCALTIME"), QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("ORDER"), QStringLiteral("BY"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("SEPARATOR"), QStringLiteral("NULLS"), QStringLiteral("FIRST"),
        QStringLiteral("LAST"),
    };
    return words;
}

// What an expression holds, read as its database reads it: aggregate calls, window functions and
// names of columns outside the calls that total them. Sub-queries are passed over: what they
// total or name is their own.
struct ExpressionParts
{
    bool totals = false;
    bool window = false;
    bool names = false;        // a column named anywhere outside a sub-query
    bool singleRowName = false; // a column named outside every aggregate call
};

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.isMark(); }

ExpressionParts readExpression(dvDelvane *designer, const QString &text)
{
    struct Piece
    {
        ado::SqlPart part;
        QString text;
    };
    std::vector<Piece> pieces;
    try {
        for (const ado::SqlPiece &p : designerTextReading(designer).read(text))
            if (p.part != ado::SqlPart::Blank && p.part != ado::SqlPart::Comment)
                pieces.push_back({p.part, text.mid(p.begin, p.end - p.begin)});
    } catch (const ComError &) {
        // A text the reading refuses is taken as one name: grouped by as it stands.
        return {false, false, true, true};
    }
    ExpressionParts parts;
    // Each open bracket: what it opens.
    enum class Opens { Plain, Total, SubQuery, TypeName };
    std::vector<Opens> open;
    int totalDepth = 0, subQueryDepth = 0, typeDepth = 0;
    bool afterTotal = false; // just after the closing bracket of an aggregate call (FILTER, WITHIN GROUP, OVER follow)
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece &piece = pieces[i];
        const Piece *next = i + 1 < pieces.size() ? &pieces[i + 1] : nullptr;
        const bool nextOpens = next && next->part == ado::SqlPart::Code && next->text == QLatin1String("(");
        if (piece.part == ado::SqlPart::Code && piece.text == QLatin1String("(")) {
            const bool subQuery = next && next->part == ado::SqlPart::Code
                                  && (next->text.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                                      || next->text.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0
                                      || next->text.compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0);
            open.push_back(subQuery ? Opens::SubQuery : Opens::Plain);
            if (subQuery)
                ++subQueryDepth;
            continue;
        }
        if (piece.part == ado::SqlPart::Code && piece.text == QLatin1String(")")) {
            if (open.empty())
                continue;
            const Opens closed = open.back();
            open.pop_back();
            if (closed == Opens::SubQuery)
                --subQueryDepth;
            else if (closed == Opens::Total)
                --totalDepth;
            else if (closed == Opens::TypeName)
                --typeDepth;
            afterTotal = closed == Opens::Total;
            continue;
        }
        if (subQueryDepth > 0)
            continue;
        const bool wasAfterTotal = afterTotal;
        afterTotal = false;
        if (piece.part == ado::SqlPart::Name) {
            parts.names = true;
            parts.singleRowName = parts.singleRowName || totalDepth == 0;
            continue;
        }
        if (piece.part != ado::SqlPart::Code || piece.text.isEmpty() || !isWordStart(piece.text.front()))
            continue;
        const QString word = piece.text.toUpper();
        // A word before a quoted text is the text's type or prefix (DATE '2020-01-01', _utf8mb4'x').
        if (next && next->part == ado::SqlPart::Text)
            continue;
        // The type after "::" or after AS in CAST(x AS type).
        if (i >= 2 && pieces[i - 1].text == QLatin1String(":") && pieces[i - 2].text == QLatin1String(":"))
            continue;
        if (typeDepth > 0)
            continue;
        if (word == QLatin1String("AS") && !open.empty() && open.back() == Opens::Plain) {
            open.back() = Opens::TypeName;
            ++typeDepth;
            continue;
        }
        if (nextOpens) {
            if (word == QLatin1String("OVER")) {
                // The names of a window's partition and order are the window's: they go with it.
                parts.window = true;
                open.push_back(Opens::Total);
                ++totalDepth;
                ++i;
            } else if (aggregateNames().contains(word)
                       || (wasAfterTotal && (word == QLatin1String("FILTER") || word == QLatin1String("GROUP")))) {
                parts.totals = true;
                open.push_back(Opens::Total);
                ++totalDepth;
                ++i;
            }
            // Any other call's name is no column.
            continue;
        }
        if (word == QLatin1String("OVER")) { // OVER w: a named window
            parts.window = true;
            continue;
        }
        if (wasAfterTotal && (word == QLatin1String("WITHIN") || word == QLatin1String("GROUP"))) {
            afterTotal = true;
            continue;
        }
        if (expressionWords().contains(word))
            continue;
        parts.names = true;
        parts.singleRowName = parts.singleRowName || totalDepth == 0;
    }
    return parts;
}

const QString kGroupBy = QStringLiteral("GROUP BY");
const QString kExpression = QStringLiteral("EXPRESSION");
const QString kWhere = QStringLiteral("WHERE");

GroupByCell cellOf(const QString &tag)
{
    if (tag == QLatin1String("COUNT"))
        return {QStringLiteral("Count"), tag};
    if (tag == kExpression)
        return {QStringLiteral("Expression"), tag};
    if (tag == kWhere)
        return {QStringLiteral("Where"), tag};
    return {QStringLiteral("Group By"), kGroupBy};
}

// The words naming a row in a refusal.
QString rowName(const GroupingRow &row)
{
    return row.table.isEmpty() ? row.column : row.table + QLatin1Char('.') + row.column;
}

} // namespace

const QString kGroupingOnRefused =
    QStringLiteral("Grouping was not turned on; the query is kept as it is. The designer cannot group the query by %1: %2");

GroupByCell groupByCellOn(dvDelvane *designer, const GroupingRow &row)
{
    if (row.column == QLatin1String("*"))
        return cellOf(QStringLiteral("COUNT"));
    // A row that only filters keeps its condition on single rows: grouping by its column as well
    // would split the groups the listed rows ask for (a total of every row into one per value).
    const bool onlyFilters = row.filtered && !row.output && !row.sorted;
    if (!row.table.isEmpty())
        return cellOf(onlyFilters ? kWhere : kGroupBy);
    const ExpressionParts parts = readExpression(designer, row.column);
    // An expression row that only filters holds a piece of its condition ("NOT" before
    // "EXISTS (…)", "20" before "< Total"), no expression to group by; one that totals is a
    // condition on the groups.
    if (onlyFilters)
        return cellOf(parts.totals ? kExpression : kWhere);
    // A total is computed over each group; a constant is one value for every group. Neither is
    // a key (a number there would name a place in the select list).
    if (parts.totals || parts.window || !parts.names)
        return cellOf(kExpression);
    return cellOf(kGroupBy);
}

QString groupingOnRefusal(dvDelvane *designer, const std::vector<GroupingRow> &rows)
{
    for (const GroupingRow &row : rows) {
        if (row.column.isEmpty() || !row.table.isEmpty() || (row.filtered && !row.output && !row.sorted))
            continue;
        const ExpressionParts parts = readExpression(designer, row.column);
        if (parts.window)
            return kGroupingOnRefused.arg(rowName(row), QStringLiteral("a window function is computed over the rows of a "
                                                                       "query, and a grouped query has no single rows to give it."));
        if (parts.totals && parts.singleRowName)
            return kGroupingOnRefused.arg(rowName(row), QStringLiteral("it takes columns of single rows beside its totals, "
                                                                       "and a group has no single value of them."));
    }
    return {};
}

QString groupingUncheckedNote(const QString &why)
{
    return QStringLiteral("Grouping was turned on without the database's check: the statement reads a table only your "
                          "session sees (such as a temporary table), and your session was not asked, since %1. With "
                          "ONLY_FULL_GROUP_BY the server may still refuse the grouped statement when it runs.")
        .arg(why);
}

QString groupingOnDatabaseRefusal(dvDelvane *designer, const QString &databaseWords)
{
    // The column the database names, as its last part: 'shop.Track.Name' isn't in GROUP BY.
    QString named;
    const qsizetype open = databaseWords.indexOf(QLatin1Char('\''));
    const qsizetype close = open >= 0 ? databaseWords.indexOf(QLatin1Char('\''), open + 1) : -1;
    if (close > open + 1)
        named = databaseWords.mid(open + 1, close - open - 1).section(QLatin1Char('.'), -1);
    const QueryGrid *grid = designer->Grid();
    const Variant groupBy(QStringLiteral("group_by"));
    QStringList expressions, holding, columns;
    for (int r = 1; r <= grid->RowCount(); ++r) {
        if (grid->TagVariant(r, groupBy).toString() != kGroupBy)
            continue;
        GroupingRow row;
        row.column = grid->text(r, QStringLiteral("column"));
        row.table = grid->text(r, QStringLiteral("table"));
        if (row.column.isEmpty())
            continue;
        if (!row.table.isEmpty()) {
            columns << rowName(row);
            continue;
        }
        expressions << row.column;
        if (!named.isEmpty() && row.column.contains(named, Qt::CaseInsensitive))
            holding << row.column;
    }
    const QStringList &shown = !holding.isEmpty() ? holding : !expressions.isEmpty() ? expressions : columns;
    return kGroupingOnRefused.arg(shown.isEmpty() ? QStringLiteral("its columns") : shown.join(QStringLiteral(", ")),
                                  QStringLiteral("the database refuses the statement grouped so: ") + databaseWords);
}

namespace {

// The rows of the query's grid that hold a column and no Group By cell yet, by their index.
std::vector<std::pair<int, GroupingRow>> rowsWithoutGrouping(const QueryGrid *grid)
{
    const Variant groupBy(QStringLiteral("group_by"));
    const int firstCriteria = grid->columnIndex(QStringLiteral("criteria"));
    std::vector<std::pair<int, GroupingRow>> rows;
    for (int r = 1; r <= grid->RowCount(); ++r) {
        GroupingRow row;
        row.column = grid->text(r, QStringLiteral("column"));
        if (row.column.isEmpty() || !grid->text(r, QStringLiteral("group_by")).isEmpty()
            || !grid->TagVariant(r, groupBy).toString().isEmpty())
            continue;
        row.table = grid->text(r, QStringLiteral("table"));
        try {
            const Variant output = grid->Value(r, Variant(QStringLiteral("output")));
            row.output = !output.isEmpty() && !output.isNull() && output.toBool();
        } catch (const ComError &) {
            row.output = false;
        }
        const Variant order = grid->Value(r, Variant(QStringLiteral("sort_order")));
        row.sorted = !grid->text(r, QStringLiteral("sort_type")).isEmpty() && !order.isEmpty() && order.isNumeric()
                     && order.toDouble() >= 1;
        for (int c = firstCriteria; c >= 1 && c <= grid->ColumnCount() && !row.filtered; ++c)
            row.filtered = !grid->Value(r, Variant(c)).toString().trimmed().isEmpty();
        rows.emplace_back(r, row);
    }
    return rows;
}

} // namespace

void setGroupingOfQuery(dvDelvane *designer, bool on)
{
    QueryGrid *grid = designer->Grid();
    if (on) {
        const Variant groupBy(QStringLiteral("group_by"));
        for (const auto &[r, row] : rowsWithoutGrouping(grid)) {
            const GroupByCell cell = groupByCellOn(designer, row);
            grid->setValue(r, groupBy, Variant(cell.text));
            grid->setTagVariant(r, groupBy, Variant(cell.tag));
        }
    }
    grid->setGrouping(on);
}

void groupingAsked(dvDelvane *designer, bool on)
{
    if (dvGridPane *pane = designer->GridPane()) {
        pane->setShowGroupBy(on);
        return;
    }
    if (designer->typedStatementGate()->readFirst() == TypedStatementGate::Outcome::Refused)
        return;
    QueryGrid *grid = designer->Grid();
    if (grid->ShowGroupBy() == on)
        return;
    QString refusal;
    if (on) {
        std::vector<GroupingRow> rows;
        for (const auto &[r, row] : rowsWithoutGrouping(grid))
            rows.push_back(row);
        refusal = groupingOnRefusal(designer, rows);
    } else {
        refusal = grid->groupingOffRefusal();
    }
    if (!refusal.isEmpty()) {
        designer::say(refusal, vb::Exclamation);
        return;
    }
    setGroupingOfQuery(designer, on);
    emit designer->RefreshSQL();
}
