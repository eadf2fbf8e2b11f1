// Reading a SELECT statement back into the query model: the FROM clause into tables and joins,
// the select list into grid rows, DISTINCT and TOP into the designer's options, HAVING and
// ORDER BY into criteria and sort cells. A failure puts the model back as it was.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/QueryModelSnapshot.h"
#include "delvane/model/dvDelvane.h"

namespace {

const QString kCouldNotParseStatement = QStringLiteral("Could not parse the specified SQL statement.");

const QStringList &selectClauseKeywords()
{
    static const QStringList keywords{QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
                                      QStringLiteral("GROUP BY"), QStringLiteral("HAVING"), QStringLiteral("ORDER BY")};
    return keywords;
}

bool isJoinWord(const QString &upper)
{
    return upper == QLatin1String("INNER") || upper == QLatin1String("OUTER") || upper == QLatin1String("FULL")
           || upper == QLatin1String("LEFT") || upper == QLatin1String("RIGHT") || upper == QLatin1String("JOIN")
           || upper == QLatin1String("ON") || upper == QLatin1String("CROSS");
}

bool isJoinComparison(const QString &token)
{
    return token == QLatin1String("=") || token == QLatin1String("<>") || token == QLatin1String(">=")
           || token == QLatin1String("<=") || token == QLatin1String("<") || token == QLatin1String(">");
}

} // namespace

void dvCriteriaParser::failStatement() const { throw ComError(ErrorParsingText, QString(), kCouldNotParseStatement); }

void dvCriteriaParser::ParseSelectStatement(const QString &text)
{
    if (!m_designer)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    QueryModelSnapshot before(m_designer);
    try {
        parseStatement(text);
    } catch (const ComError &) {
        before.restore();
        failStatement();
    }
}

void dvCriteriaParser::parseStatement(const QString &text)
{
    QueryGrid *grid = m_designer->Grid();
    m_designer->Entities()->Clear();
    grid->ClearRows();
    grid->AddRow();
    m_designer->setDistinctRecords(false);
    grid->setShowGroupBy(false);
    m_designer->setSelectTopRecords(QString());
    m_subQueries.clear();
    m_aggregates.clear();
    m_whereRows.clear();
    m_aggregateRows.clear();

    const QString normalised = Normalise(text.trimmed());
    int depth = 0;
    for (const QChar c : normalised) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth < 0)
            failStatement(); // a ")" without its "("
    }
    if (depth != 0)
        failStatement(); // a "(" without its ")"
    QString s = ExtractSubQueries(normalised);
    if (s.endsWith(QLatin1String(";")))
        s.chop(1);
    s = s.trimmed();
    if (s.isEmpty())
        return; // no statement: an empty query

    // One SELECT statement: no second statement, no set operation, no SELECT INTO.
    const QStringList words = s.split(QLatin1Char(' '));
    if (words.first().compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        failStatement();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString upper = words[i].toUpper();
        if (upper == QLatin1String("SELECT") || upper == QLatin1String("UNION") || upper == QLatin1String("INTERSECT")
            || upper == QLatin1String("EXCEPT") || upper == QLatin1String("MINUS") || upper == QLatin1String("INTO")
            || upper == QLatin1String(";"))
            failStatement();
    }

    const QStringList &keywords = selectClauseKeywords();
    const QString selectList = GetClause(s, 0, keywords);
    const QString from = GetClause(s, 1, keywords);
    const QString where = GetClause(s, 2, keywords);
    const QString groupBy = GetClause(s, 3, keywords);
    const QString having = GetClause(s, 4, keywords);
    const QString orderBy = GetClause(s, 5, keywords);

    ParseFromClause(from);
    parseSelectList(selectList);
    if (grid->ShowGroupBy()) {
        // An aggregate turned grouping on: the other output columns are grouped when the
        // statement groups, and stay ungrouped when it does not.
        const dvDBFunction *f = m_designer->DBFunctions()->FindByName(QStringLiteral("GROUP BY"));
        const QString tag = groupBy.isEmpty() ? QString() : QStringLiteral("GROUP BY");
        const QString shown = tag.isEmpty() ? QString() : f && !f->ShortDescription.isEmpty() ? f->ShortDescription : tag;
        const Variant groupKey(QStringLiteral("group_by"));
        for (int r = 1; r <= grid->RowCount(); ++r) {
            if (grid->text(r, QStringLiteral("column")).isEmpty() || m_aggregateRows.count(r))
                continue;
            grid->setValue(r, groupKey, Variant(shown));
            grid->setTagVariant(r, groupKey, Variant(tag));
        }
    }
    SplitConditions(where, false);
    ParseHavingClause(having);
    ParseOrderByClause(orderBy);
    if (!groupBy.isEmpty() && !grid->ShowGroupBy()) {
        grid->setShowGroupBy(true);
        // Rows that only carry WHERE conditions are no grouping columns.
        for (int row : m_whereRows) {
            grid->setValue(row, Variant(QStringLiteral("group_by")), Variant(QStringLiteral("Where")));
            grid->setTagVariant(row, Variant(QStringLiteral("group_by")), Variant(QStringLiteral("WHERE")));
        }
    }
}

void dvCriteriaParser::ParseFromClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    if (text.contains(QStringLiteral("\u00ABSUBQUERY:")))
        failStatement(); // a derived table has no place on the diagram
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString item = part.trimmed();
        if (item.isEmpty())
            failStatement();
        if (!(QLatin1Char(' ') + item + QLatin1Char(' ')).contains(QStringLiteral(" JOIN "), Qt::CaseInsensitive)) {
            addFromTable(item);
            continue;
        }
        QString collected, left, joinWords, joined;
        bool pending = false;
        auto close = [&](const QString &token, bool nextCondition) {
            if (!left.isEmpty()) {
                if (collected.isEmpty())
                    failStatement();
                addJoinCondition(left, collected, joinWords, joined);
                // Every condition of one ON clause belongs to the same kind of join.
                if (!nextCondition)
                    joinWords.clear();
                left.clear();
                collected.clear();
            }
            if (!collected.isEmpty()) {
                joined = addFromTable(collected);
                collected.clear();
            }
            if (pending) {
                joinWords = token;
                pending = false;
            }
        };
        for (const QString &token : item.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString upper = token.toUpper();
            if (isJoinComparison(token)) {
                left = collected;
                collected.clear();
            } else if (upper == QLatin1String("AND")) {
                close(token, true);
            } else if (isJoinWord(upper)) {
                if ((collected.isEmpty() || left.isEmpty()) && upper != QLatin1String("ON"))
                    joinWords += (joinWords.isEmpty() ? QString() : QStringLiteral(" ")) + token;
                else if (upper != QLatin1String("ON"))
                    pending = true;
                close(token, false);
            } else if (token != QLatin1String("(") && token != QLatin1String(")")) {
                collected += (collected.isEmpty() ? QString() : QStringLiteral(" ")) + token;
            }
        }
        if (!collected.isEmpty() || !left.isEmpty())
            close(QString(), false);
    }
}

QString dvCriteriaParser::addFromTable(const QString &item)
{
    QString alias, name;
    SplitAlias(RestorePlaceholders(item), alias, name);
    name = unquoteName(name);
    if (name.isEmpty())
        failStatement();
    dvEntity *table = m_designer->AddTable(name);
    if (!table)
        return QString();
    if (!alias.isEmpty())
        table->setCaption(alias);
    return table->Caption();
}

void dvCriteriaParser::addJoinCondition(const QString &left, const QString &right, const QString &joinWords,
                                        const QString &joined)
{
    QString leftTable, leftColumn, rightTable, rightColumn;
    SplitColumnReference(RestorePlaceholders(left), leftTable, leftColumn);
    SplitColumnReference(RestorePlaceholders(right), rightTable, rightColumn);
    // The table named after JOIN is the optional one of a LEFT JOIN and the kept one of a
    // RIGHT JOIN, whichever side of the condition names it.
    const QString words = joinWords.toUpper();
    const bool leftIsJoined = leftTable.compare(joined, Qt::CaseInsensitive) == 0;
    bool allLeft = false, allRight = false;
    if (words.contains(QLatin1String("RIGHT"))) {
        allLeft = leftIsJoined;
        allRight = !leftIsJoined;
    } else if (words.contains(QLatin1String("LEFT"))) {
        allLeft = !leftIsJoined;
        allRight = leftIsJoined;
    } else if (words.contains(QLatin1String("FULL"))) {
        allLeft = allRight = true;
    }
    addJoin(leftTable, leftColumn, rightTable, rightColumn, allLeft, allRight);
}

void dvCriteriaParser::addJoin(const QString &leftTable, const QString &leftColumn, const QString &rightTable,
                               const QString &rightColumn, bool allLeft, bool allRight)
{
    dvEntities *entities = m_designer->Entities();
    // The table of the condition's right side owns the join, as the writer writes the joined
    // table's column first; the bits say whose rows all stay.
    dvEntity *source = entities->Item(Variant(rightTable));
    dvEntity *target = entities->Item(Variant(leftTable));
    if (!source || !target || leftColumn.isEmpty() || rightColumn.isEmpty())
        failStatement(); // the condition names a table the FROM clause does not have
    if (source->Relationships()->Exists(source, target, Variant(rightColumn), Variant(leftColumn)))
        return; // the same join met again in another alternative
    dvRelationship *join = source->Relationships()->Add(target);
    join->setSourceItemIndex(Variant(rightColumn));
    join->setTargetItemIndex(Variant(leftColumn));
    int bits = 0;
    if (allLeft) {
        bits |= 1;
        join->setRightIndicator(IndicatorImage);
    }
    if (allRight) {
        bits |= 2;
        join->setLeftIndicator(IndicatorImage);
    }
    if (bits)
        join->setItemData(Variant(bits));
}

int dvCriteriaParser::addGridRow(const QString &column, const QString &table)
{
    const int row = m_designer->Grid()->ColumnChecked(column, table);
    if (const dvEntity *e = table.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(table)))
        if (dvEntityItem *item = e->Items()->Item(Variant(column)))
            item->setChecked(true);
    return row;
}

void dvCriteriaParser::parseSelectList(const QString &text)
{
    QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // DISTINCT and TOP n [PERCENT] lead the list; a DISTINCT inside a call belongs to the call.
    qsizetype k = 0;
    QString top;
    while (k < tokens.size()) {
        const QString upper = tokens[k].toUpper();
        if (upper == QLatin1String("DISTINCT") || upper == QLatin1String("DISTINCTROW")) {
            m_designer->setDistinctRecords(true);
            ++k;
        } else if (upper == QLatin1String("ALL")) {
            ++k;
        } else if (upper == QLatin1String("TOP") && k + 1 < tokens.size()) {
            top = tokens[k + 1];
            k += 2;
            if (k < tokens.size() && tokens[k].compare(QLatin1String("PERCENT"), Qt::CaseInsensitive) == 0) {
                top += QLatin1Char('%');
                ++k;
            }
        } else {
            break;
        }
    }
    m_designer->setSelectTopRecords(top);
    const QString list = ExtractBrackets(tokens.mid(k).join(QLatin1Char(' ')));
    if (list.trimmed().isEmpty())
        return;
    QueryGrid *grid = m_designer->Grid();
    for (const QString &part : DVSplit(list, QStringLiteral(","))) {
        QString alias, item;
        SplitAlias(part.trimmed(), alias, item);
        item = item.trimmed();
        if (item.isEmpty())
            failStatement();
        int row = 0;
        if (!IsValue(item, true)) {
            const QStringList parts = DVSplit(unquoteName(RestorePlaceholders(item)), QStringLiteral("."));
            if (parts.size() == 1) {
                for (const dvEntity *e : *m_designer->Entities())
                    if (e->Items()->Item(Variant(parts[0].trimmed())))
                        row = addGridRow(parts[0].trimmed(), e->Caption());
            } else if (parts.size() == 2) {
                row = addGridRow(parts[1].trimmed(), parts[0].trimmed());
            } else if (parts.size() == 3) {
                row = addGridRow(parts[2].trimmed(), parts[0].trimmed() + QLatin1Char('.') + parts[1].trimmed());
            } else {
                row = addGridRow(parts.join(QLatin1Char('.')).trimmed(), QString());
            }
        } else {
            const QString expression = RestorePlaceholders(item).trimmed();
            QString name, table, column;
            const Call call = AnalyseFunctionCall(expression, name, table, column);
            auto holdAggregate = [&] {
                for (const QString &held : std::as_const(m_aggregates))
                    if (held.compare(expression, Qt::CaseInsensitive) == 0)
                        failStatement(); // the same call twice
                m_aggregates << expression;
            };
            if (table.isEmpty() && column.isEmpty()) {
                if (!call.found())
                    row = addGridRow(expression, QString());
            } else if (!call.found()) {
                row = addGridRow(expression, QString());
                holdAggregate();
            } else if (call.op) {
                row = addGridRow(column, table);
            } else if (call.function->Flags & dvDBFunction::GroupByChoice) {
                row = addGridRow(column, table);
                if (!grid->ShowGroupBy())
                    grid->setShowGroupBy(true);
                const QString shown = call.function->ShortDescription.isEmpty() ? call.function->Name
                                                                                 : call.function->ShortDescription;
                grid->setValue(row, Variant(QStringLiteral("group_by")), Variant(shown));
                grid->setTagVariant(row, Variant(QStringLiteral("group_by")), Variant(call.function->Name));
                m_aggregateRows.insert(row);
                holdAggregate();
            } else {
                row = addGridRow(expression, QString());
            }
        }
        if (row > 0 && !alias.isEmpty())
            grid->setValue(row, Variant(QStringLiteral("alias")), Variant(alias));
    }
}

void dvCriteriaParser::ParseHavingClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    // Each aggregate of the select list stands for its grid row.
    QString t = RestorePlaceholders(Tidy(text));
    for (qsizetype i = 0; i < m_aggregates.size(); ++i)
        t.replace(m_aggregates[i].trimmed(), QStringLiteral("\u00ABAGGREGATE:%1\u00BB").arg(i + 1), Qt::CaseInsensitive);
    SplitConditions(Normalise(t), true);
}

void dvCriteriaParser::ParseOrderByClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QueryGrid *grid = m_designer->Grid();
    int sortOrder = 1;
    for (const QString &part : ExtractBrackets(text).trimmed().split(QLatin1Char(','))) {
        QString item = Tidy(part).trimmed();
        QString sortType = QStringLiteral("Ascending");
        const QString upper = item.toUpper();
        if (upper.endsWith(QLatin1String(" DESC"))) {
            item.chop(5);
            sortType = QStringLiteral("Descending");
        } else if (upper.endsWith(QLatin1String(" ASC"))) {
            item.chop(4);
        }
        item = RestorePlaceholders(item).trimmed();
        if (item.isEmpty())
            failStatement();
        int row = 0;
        bool ordinal = false;
        const int position = item.toInt(&ordinal);
        if (ordinal) {
            int outputs = 0;
            for (int r = 1; r <= grid->RowCount() && row == 0; ++r) {
                const Variant output = grid->Value(r, Variant(QStringLiteral("output")));
                bool shown = false;
                try {
                    shown = !output.isEmpty() && output.toBool();
                } catch (const ComError &) {
                }
                if (shown && ++outputs == position)
                    row = r;
            }
        } else {
            // An alias of the select list names its row.
            const QString alias = unquoteName(item);
            for (int r = 1; r <= grid->RowCount() && row == 0; ++r)
                if (grid->text(r, QStringLiteral("alias")).compare(alias, Qt::CaseInsensitive) == 0)
                    row = r;
            if (row == 0) {
                QString name, reference = item;
                if (item.contains(QLatin1Char(' ')) || !ResolveColumnReference(item, false)) {
                    QString table, column;
                    const Call call = AnalyseFunctionCall(item, name, table, column);
                    if (call.found() || !column.isEmpty())
                        reference = table.isEmpty() ? column : table + QLatin1Char('.') + column;
                }
                int column = 0;
                FindGridRow(reference, row, column, 0, QString(), name, true);
            }
        }
        if (row > 0) {
            grid->setValue(row, Variant(QStringLiteral("sort_order")), Variant(sortOrder++));
            grid->setValue(row, Variant(QStringLiteral("sort_type")), Variant(sortType));
        }
    }
}
