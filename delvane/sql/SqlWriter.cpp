#include "delvane/sql/SqlWriter.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/ParseCriteria.h"
#include "delvane/sql/dvCriteriaParser.h"

#include <map>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLineStart = QStringLiteral("\r\n\t");

bool joinsInWhere(int syntax) { return syntax == SQLSyntaxGeneric || syntax == SQLSyntaxOracle; }

// The databases of the Standard dialect limit the rows with LIMIT n after the statement, except
// those that take TOP n after SELECT.
bool limitsWithTop(const dvDelvane *designer)
{
    return designer->Database() == ado::DatabaseKind::SqlServer || designer->Database() == ado::DatabaseKind::Access;
}

// One grid row as the writer reads it.
struct Row
{
    int index = 0;
    QString column, alias, table, sortType, groupByValue, tag;
    Variant sortOrder;
    bool output = false;
};

} // namespace

void SqlWriter::BuildJoinOrder(dvEntity *entity, int mode)
{
    // A table's joins are followed depth first: before a join is placed, its target table's own
    // joins are. The tables still being followed are kept on a list of our own rather than the
    // call stack, so a chain of tens of thousands of joins cannot exhaust it.
    struct Visit
    {
        dvEntity *entity;
        int mode;
        int next = 1;     // the join of the table to place next
        int count = -1;   // the table's joins when it was first visited; -1 before that
        bool targetDone = false; // the join's target was followed and the join waits to be placed
    };
    std::vector<Visit> visits{{entity, mode}};
    while (!visits.empty()) {
        Visit &v = visits.back();
        dvRelationships *relationships = v.entity->Relationships();
        if (v.count < 0) {
            if (v.mode == 2)
                m_joins->Add(v.entity->Caption());
            v.count = relationships->Count();
        }
        if (v.next > v.count || v.next > relationships->Count()) {
            visits.pop_back();
            continue;
        }
        dvRelationship *j = relationships->Item(Variant(v.next));
        dvEntity *target = j->Target();
        if (!v.targetDone) {
            if (v.mode == 1)
                m_joins->Add(v.entity->Caption());
            if (!m_joins->Item(Variant(target->Caption()))) {
                v.targetDone = true;
                visits.push_back({target, 2}); // v is not used again before it is on top
                continue;
            }
        }
        v.targetDone = false;
        ++v.next;
        placeJoin(j);
    }
}

void SqlWriter::placeJoin(dvRelationship *j)
{
    dvEntity *source = j->Source();
    dvEntity *target = j->Target();
    dvJoin *sourceChain = m_joins->Add(source->Caption());
    dvJoin *targetChain = m_joins->Item(Variant(target->Caption()));
    const int u = m_joins->indexOf(sourceChain);
    const int v = m_joins->indexOf(targetChain);
    if (!j->hasColumns())
        return;
    const QString sourceField = j->sourceColumnText();
    const QString targetField = j->targetColumnText();
    const int kind = j->kind();
    if ((targetChain->JoinTables.Count() > 0 || target->Relationships()->Count() > 0) && u > v) {
        dvJoinTable *c = sourceChain->JoinTables.Add(source->Caption(), sourceField, target->Caption(), targetField);
        // The source is the left side now: all rows of the target are all rows of the right.
        c->JoinType = static_cast<quint8>(kind == 1 ? 2 : kind == 2 ? 1 : kind);
    } else {
        dvJoinTable *c = targetChain->JoinTables.Add(target->Caption(), targetField, source->Caption(), sourceField);
        // The target is the left side, so the join's bits already read left and right.
        c->JoinType = static_cast<quint8>(kind);
        if (u > v)
            m_joins->MoveJoin(sourceChain, Variant(targetChain->Key));
    }
}

SqlWriter::FromClause SqlWriter::buildFrom(int syntax)
{
    const bool w = joinsInWhere(syntax);
    m_joins = std::make_unique<dvJoins>();
    FromClause out;
    dvEntities *entities = m_designer->Entities();
    auto tableRef = [&](const QString &caption) { return FormatColumnReference(m_designer, caption, Variant(true), QString(), true, false); };
    // A side of a join is always a column name, also when its table holds no row of that name:
    // it is quoted like one, never written as an expression.
    auto columnRef = [&](const QString &caption, const QString &column) {
        return FormatColumnReference(m_designer, caption, Variant(true), column, false, true);
    };
    int i = 0;
    for (dvEntity *e : *entities) {
        ++i;
        if (w) {
            if (!out.tableList.isEmpty())
                out.tableList += QLatin1Char(',');
            out.tableList += kLineStart + tableRef(e->Caption());
        }
        BuildJoinOrder(e, i == 1 ? 1 : 0);
    }
    for (dvEntity *e : *entities)
        m_joins->Add(e->Caption());

    const int n = m_joins->Count();
    // Access wants every join after the first of a group nested in brackets: a group of k joined
    // chains opens k - 1 brackets before its first table and closes one after each joined chain
    // but its last, so the brackets always balance.
    std::vector<int> groupJoins(static_cast<std::size_t>(n + 1), 0);
    for (int c = 1, start = 0; c <= n; ++c) {
        if (m_joins->Item(Variant(c))->JoinTables.Count() == 0)
            start = c;
        else
            ++groupJoins[static_cast<std::size_t>(start)];
    }
    for (int c = 1; c <= n; ++c) {
        const dvJoin *chain = m_joins->Item(Variant(c));
        const dvJoinTables &conditions = chain->JoinTables;
        if (conditions.Count() == 0) {
            if (!w) {
                if (!out.joinText.isEmpty())
                    out.joinText += QStringLiteral(", ");
                out.joinText += kLineStart;
                if (syntax == SQLSyntaxAccess && groupJoins[static_cast<std::size_t>(c)] > 1)
                    out.joinText += QString(groupJoins[static_cast<std::size_t>(c)] - 1, QLatin1Char('('));
                out.joinText += tableRef(chain->Key);
            }
            continue;
        }
        QString text;
        for (int j = 1; j <= conditions.Count(); ++j) {
            const dvJoinTable *cond = conditions.Item(Variant(j));
            if (j > 1) {
                text += QStringLiteral(" AND ");
            } else if (!w) {
                static const char *const words[] = {"INNER ", "RIGHT ", "LEFT ", "FULL OUTER "};
                text += QLatin1String(words[cond->JoinType & 3]) + QStringLiteral("JOIN ") + tableRef(cond->LeftTable)
                        + QStringLiteral(" ON ");
            }
            const QString l = columnRef(cond->LeftTable, cond->LeftField);
            const QString r = columnRef(cond->RightTable, cond->RightField);
            // These dialects mark one side of an outer join; a join keeping all rows of both sides
            // is marked on both, which no database runs, rather than written as an inner join
            // that returns other rows.
            const int type = cond->JoinType & 3;
            if (syntax == SQLSyntaxGeneric)
                text += l + QLatin1Char(' ') + (type & 1 ? QStringLiteral("*") : QString()) + QLatin1Char('=')
                        + (type & 2 ? QStringLiteral("*") : QString()) + QLatin1Char(' ') + r;
            else if (syntax == SQLSyntaxOracle)
                text += l + (type & 2 ? QStringLiteral(" (+)") : QString()) + QStringLiteral(" = ") + r
                        + (type & 1 ? QStringLiteral(" (+)") : QString());
            else
                text += l + QStringLiteral(" = ") + r;
        }
        if (w && !out.joinText.isEmpty())
            out.joinText += QStringLiteral(" AND ");
        out.joinText += kLineStart;
        if (w && out.joinText == kLineStart)
            out.joinText += QLatin1Char('(');
        out.joinText += text;
        if (syntax == SQLSyntaxAccess && c < n) {
            const bool lastOfGroup = m_joins->Item(Variant(c + 1))->JoinTables.Count() == 0;
            if (!lastOfGroup)
                out.joinText += QLatin1Char(')');
        }
    }
    if (w && !out.joinText.isEmpty())
        out.joinText += QLatin1Char(')');
    return out;
}

namespace {

// The grid rows of a query as the writer reads them, and each clause they make.
class StatementRows
{
public:
    explicit StatementRows(dvDelvane *designer);

    QString selectList() const;
    QString orderBy() const;
    // The WHERE and HAVING clauses of the criteria columns: one group per column, AND within a
    // column, OR across columns. joinText holds the join conditions where the dialect joins in
    // WHERE (joinsInWhere).
    void criteria(const QString &joinText, bool joinsInWhere, QString &whereText, QString &havingText) const;
    QString groupBy() const;

private:
    static bool isPlain(const QString &tag)
    {
        return tag.isEmpty() || tag == QLatin1String("GROUP BY") || tag == QLatin1String("WHERE")
               || tag == QLatin1String("EXPRESSION");
    }
    static QString replaceField(QString text, const QString &field)
    {
        return text.replace(QStringLiteral("@field"), field, Qt::CaseInsensitive);
    }
    QString columnRef(const Row &row) const
    {
        return FormatColumnReference(m_designer, row.table, Variant(true), row.column, false, false);
    }
    // The aggregate's template of a row, or "@field" for a plain row (and for a grouping that
    // names no known function).
    QString templateOf(const Row &row) const
    {
        if (isPlain(row.tag))
            return QStringLiteral("@field");
        const dvDBFunction *f = m_designer->DBFunctions()->FindByName(row.tag);
        return f && !f->Syntax.isEmpty() ? f->Syntax : QStringLiteral("@field");
    }
    dvEntityItem *columnRowOf(const Row &row, const QString &name) const
    {
        const dvEntity *e = row.table.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(row.table));
        return e && !name.isEmpty() ? e->Items()->Item(Variant(name)) : nullptr;
    }
    // A row with a table names a column of it, known to its table box or not, and is written
    // through the quoting; a row without one holds an expression, written as typed.
    QString fieldText(const Row &row) const
    {
        // COUNT(*) counts rows of no one table; a table's "*" in a grouped query stays its own.
        if (row.column == QLatin1String("*") && !isPlain(row.tag))
            return QStringLiteral("*");
        return row.table.isEmpty() ? row.column : columnRef(row);
    }
    // Whether another output column names `name` as its alias.
    bool isOtherAlias(const Row &row, const QString &name) const;
    int selectPosition(const Row &row) const;
    QString sortReference(const Row &row) const;
    QString criteriaCell(const Row &row, int c) const
    {
        if (row.column.isEmpty() || (row.column == QLatin1String("*") && !m_grid->ShowGroupBy()))
            return QString();
        return m_grid->Value(row.index, Variant(c)).toString();
    }
    static bool inHaving(const Row &row) { return !isPlain(row.tag) || row.tag == QLatin1String("EXPRESSION"); }
    QString condition(const Row &row, const QString &cell) const;

    dvDelvane *m_designer;
    const QueryGrid *m_grid;
    std::vector<Row> m_rows;
};

StatementRows::StatementRows(dvDelvane *designer) : m_designer(designer), m_grid(designer->Grid())
{
    m_rows.reserve(static_cast<std::size_t>(m_grid->RowCount()));
    for (int r = 1; r <= m_grid->RowCount(); ++r) {
        Row row;
        row.index = r;
        row.column = m_grid->text(r, QStringLiteral("column"));
        row.alias = m_grid->text(r, QStringLiteral("alias"));
        row.table = m_grid->text(r, QStringLiteral("table"));
        const Variant output = m_grid->Value(r, Variant(QStringLiteral("output")));
        try {
            row.output = !output.isEmpty() && output.toBool();
        } catch (const ComError &) {
            row.output = false;
        }
        row.sortType = m_grid->text(r, QStringLiteral("sort_type"));
        row.sortOrder = m_grid->Value(r, Variant(QStringLiteral("sort_order")));
        row.groupByValue = m_grid->text(r, QStringLiteral("group_by"));
        row.tag = m_grid->TagVariant(r, Variant(QStringLiteral("group_by"))).toString().toUpper();
        m_rows.push_back(row);
    }
}

QString StatementRows::selectList() const
{
    QString selectList;
    for (const Row &row : m_rows) {
        if (row.column.isEmpty() || !row.output)
            continue;
        if (!selectList.isEmpty())
            selectList += QStringLiteral(", ");
        selectList += kLineStart + replaceField(templateOf(row), fieldText(row));
        if (!row.alias.isEmpty())
            selectList += QStringLiteral(" AS ")
                          + FormatColumnReference(m_designer, row.table, Variant(false), row.alias, false, true);
    }
    return selectList;
}

// A bare column that another output column names as its alias would sort by that column
// (ORDER BY reads output names first): it is written with its table.
bool StatementRows::isOtherAlias(const Row &row, const QString &name) const
{
    for (const Row &other : m_rows)
        if (other.index != row.index && other.output && !other.column.isEmpty()
            && other.alias.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// An expression that is a bare name another output column uses as its alias cannot be told
// from that alias by name: it is sorted by its place in the select list, where the "*" of a
// table stands for the columns its box holds, as the SQL reader counts them.
int StatementRows::selectPosition(const Row &row) const
{
    auto unquoted = [](const QString &name) {
        const bool quoted = name.size() >= 2
                            && ((name.front() == QLatin1Char('"') && name.back() == QLatin1Char('"'))
                                || (name.front() == QLatin1Char('[') && name.back() == QLatin1Char(']'))
                                || (name.front() == QLatin1Char('`') && name.back() == QLatin1Char('`')));
        return quoted ? name.mid(1, name.size() - 2) : name;
    };
    if (!row.output || !row.table.isEmpty() || templateOf(row) != QLatin1String("@field"))
        return 0;
    if (!isOtherAlias(row, unquoted(row.column)))
        return 0;
    int position = 0;
    for (const Row &other : m_rows) {
        if (other.column.isEmpty() || !other.output)
            continue;
        const dvEntity *e = other.table.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(other.table));
        if (other.column == QLatin1String("*") && e && templateOf(other) == QLatin1String("@field")) {
            for (const dvEntityItem *item : *e->Items())
                position += item->Key() == QLatin1String("*") ? 0 : 1;
            continue;
        }
        ++position;
        if (other.index == row.index)
            return position;
    }
    return 0;
}

QString StatementRows::sortReference(const Row &row) const
{
    if (const int position = selectPosition(row))
        return QString::number(position);
    const QString tmpl = templateOf(row);
    if (tmpl == QLatin1String("@field") && row.column != QLatin1String("*") && m_designer->Entities()->Count() < 2
        && isOtherAlias(row, row.column)) {
        try {
            if (columnRowOf(row, row.column))
                return FormatColumnReference(m_designer, row.table, Variant(true), QString(), false, false) + QLatin1Char('.')
                       + FormatColumnReference(m_designer, row.table, Variant(false), row.column, false, false);
        } catch (const ComError &) {
            // A name the quoting refuses is sorted by its plain reference, below.
        }
    }
    return row.groupByValue.isEmpty() ? columnRef(row) : replaceField(tmpl, fieldText(row));
}

QString StatementRows::orderBy() const
{
    // By sort position; a later row with the same position replaces an earlier one.
    std::map<qint64, std::size_t> sortIndex;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Variant &order = m_rows[i].sortOrder;
        if (order.isEmpty() || order.toString().isEmpty() || !order.isNumeric())
            continue;
        const qint64 p = Variant(order.toDouble()).toLongLong();
        if (p >= 1)
            sortIndex[p] = i;
    }
    QString orderBy;
    for (const auto &[position, i] : sortIndex) {
        const Row &row = m_rows[i];
        if (row.sortType.isEmpty() || row.column.isEmpty())
            continue;
        orderBy += orderBy.isEmpty() ? kCrLf + QStringLiteral("ORDER BY ") : QStringLiteral(", ");
        orderBy += kLineStart;
        orderBy += sortReference(row);
        if (row.sortType.toUpper() == QLatin1String("DESCENDING"))
            orderBy += QStringLiteral(" DESC");
    }
    return orderBy;
}

// One criteria cell as a condition: read by the criteria parser with the column's type where
// the row names a column of a table box, else the expression and the cell as typed.
QString StatementRows::condition(const Row &row, const QString &cell) const
{
    QString expression = row.column;
    if (!isPlain(row.tag)) // COUNT(*) names no table's "*", as in the select list
        expression = replaceField(templateOf(row), row.column == QLatin1String("*") ? row.column : columnRef(row));
    try {
        if (const dvEntityItem *item = columnRowOf(row, expression)) {
            int dataType = -1;
            QString prefix, suffix;
            CriteriaTypeOf(m_designer, item, dataType, prefix, suffix);
            return ParseCriteria(m_designer, cell, dataType, prefix, suffix, expression, row.table, row.tag);
        }
    } catch (const ComError &) {
        // A cell the parser cannot read is written as typed, below.
    }
    return (isPlain(row.tag) ? fieldText(row) : expression).trimmed() + QLatin1Char(' ') + cell.trimmed();
}

void StatementRows::criteria(const QString &joinText, bool w, QString &whereText, QString &havingText) const
{
    QString closing;
    const int firstCriteria = m_grid->columnIndex(QStringLiteral("criteria"));
    // Where groups hold conditions, a grouping key's conditions go with them into HAVING: the
    // criteria columns are alternatives, and an alternative on a key OR-ed with one on an
    // aggregate must stay one HAVING condition, not become a WHERE that drops the groups of the
    // other alternative.
    bool anyHaving = false;
    for (int c = firstCriteria; c >= 1 && c <= m_grid->ColumnCount() && !anyHaving; ++c)
        for (const Row &row : m_rows)
            if (inHaving(row) && !criteriaCell(row, c).isEmpty()) {
                anyHaving = true;
                break;
            }
    for (int c = firstCriteria; c >= 1 && c <= m_grid->ColumnCount(); ++c) {
        QString whereGroup, havingGroup;
        for (const Row &row : m_rows) {
            const QString cell = criteriaCell(row, c);
            if (cell.isEmpty())
                continue;
            QString &group = inHaving(row) || (anyHaving && row.tag == QLatin1String("GROUP BY")) ? havingGroup : whereGroup;
            if (!group.isEmpty())
                group += QStringLiteral(" AND ");
            group += QLatin1Char('(') + condition(row, cell) + QLatin1Char(')');
        }
        if (!havingGroup.isEmpty()) {
            havingText += havingText.isEmpty() ? kCrLf + QStringLiteral("HAVING ") : QStringLiteral(" OR ");
            havingText += kLineStart + QLatin1Char('(') + havingGroup + QLatin1Char(')');
        }
        if (!whereGroup.isEmpty()) {
            if (!whereText.isEmpty())
                whereText += QStringLiteral(" OR ");
            else if (!w)
                whereText += kCrLf + QStringLiteral("WHERE ");
            else if (!joinText.isEmpty())
                whereText += QStringLiteral(" AND (");
            else
                whereText += QStringLiteral("WHERE ");
            whereText += kLineStart + QLatin1Char('(') + whereGroup + QLatin1Char(')');
            if (w)
                closing = joinText.isEmpty() ? QString() : QStringLiteral(")");
        }
    }
    whereText += closing;
}

QString StatementRows::groupBy() const
{
    QString groupBy;
    for (const Row &row : m_rows) {
        if (row.tag != QLatin1String("GROUP BY") || row.column.isEmpty())
            continue;
        groupBy += groupBy.isEmpty() ? kCrLf + QStringLiteral("GROUP BY ") : QStringLiteral(", ");
        groupBy += kLineStart + columnRef(row);
    }
    return groupBy;
}

// The row limit: LIMIT after the statement, ROWNUM in WHERE, or TOP after SELECT (in head).
QString rowLimit(const dvDelvane *designer, int syntax, const QString &joinText, QString &head, QString &whereText)
{
    const QString top = designer->SelectTopRecords();
    if (top.isEmpty())
        return QString();
    // A percentage has no LIMIT form: it stays TOP n PERCENT, which such a database refuses
    // with its own message rather than returning every row.
    if (syntax == SQLSyntaxStandard && !limitsWithTop(designer) && !top.contains(QLatin1Char('%')))
        return kCrLf + QStringLiteral("LIMIT ") + kLineStart + top.trimmed();
    if (syntax == SQLSyntaxOracle) {
        whereText += whereText.isEmpty() && joinText.isEmpty() ? QStringLiteral("WHERE") + kLineStart
                                                               : QStringLiteral(" AND ") + kLineStart;
        whereText += QStringLiteral("ROWNUM <= ") + top;
    } else {
        head += QStringLiteral("TOP ") + QString(top).trimmed().replace(QStringLiteral("%"), QStringLiteral(" PERCENT"))
                + QLatin1Char(' ');
    }
    return QString();
}

// An extra condition the host adds to the WHERE clause.
void addCondition(QString &whereText, const QString &expression, const QString &connector, bool w, const QString &joinText)
{
    if (expression.isEmpty())
        return;
    if (!whereText.isEmpty())
        whereText += connector;
    else if (!w)
        whereText += kCrLf + QStringLiteral("WHERE ");
    else if (!joinText.isEmpty())
        whereText += connector;
    else
        whereText += QStringLiteral("WHERE ");
    whereText += kLineStart + expression;
}

} // namespace

QString SqlWriter::BuildSQLStatement(const QString &OrExpression, const QString &AndExpression)
{
    if (m_parsing)
        return QString();
    const int syntax = m_designer->Sql()->SQLSyntax;
    const bool w = joinsInWhere(syntax);
    const FromClause from = buildFrom(syntax);

    const StatementRows rows(m_designer);
    const QString selectList = rows.selectList();
    const QString orderBy = rows.orderBy();
    QString whereText, havingText;
    rows.criteria(from.joinText, w, whereText, havingText);
    const QString groupBy = rows.groupBy();

    QString head = QStringLiteral("SELECT ");
    if (m_designer->DistinctRecords())
        head += QStringLiteral("DISTINCT ");
    const QString limit = rowLimit(m_designer, syntax, from.joinText, head, whereText);

    // A query without tables selects its expressions alone: an empty FROM after them is no SQL.
    // (An empty design keeps its "SELECT FROM" skeleton.)
    QString statement = head + selectList;
    if (m_designer->Entities()->Count() > 0 || selectList.isEmpty())
        statement += kCrLf + QStringLiteral("FROM ") + (w ? from.tableList : from.joinText);
    addCondition(whereText, AndExpression, QStringLiteral(" AND "), w, from.joinText);
    addCondition(whereText, OrExpression, QStringLiteral(" OR "), w, from.joinText);
    if (w) {
        statement += kCrLf;
        if (!from.joinText.isEmpty())
            statement += QStringLiteral("WHERE") + from.joinText;
    }
    statement += whereText + groupBy + havingText + orderBy + limit;
    // Where two parts meet, one line break each makes an empty line: one goes. An empty line
    // inside a literal is the literal's own and stays.
    if (statement.contains(QStringLiteral("\r\n\r\n")))
        statement = dvCriteriaParser(m_designer).changeOutsideQuotes(
            statement, [](const QString &part) { return QString(part).replace(QStringLiteral("\r\n\r\n"), kCrLf); });
    return statement;
}
