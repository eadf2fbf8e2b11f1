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
    grid->ClearRows(); // first, so removing the tables has no rows to look through
    m_designer->Entities()->Clear();
    grid->ClearRows();
    grid->AddRow();
    m_rowsByColumn.clear();
    m_columnOwnersValid = false;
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
    if (m_columnOwnersValid)
        for (const dvEntityItem *row : *table->Items())
            m_columnOwners.emplace(row->Key().toUpper(), table->Caption());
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

int dvCriteriaParser::takeFreeRow()
{
    // Rows are filled from the top and the grid keeps one empty row at its end, so the first
    // free row is the last one.
    QueryGrid *grid = m_designer->Grid();
    int row = grid->RowCount();
    if (row == 0 || !grid->text(row, QStringLiteral("column")).isEmpty() || !grid->text(row, QStringLiteral("table")).isEmpty())
        row = grid->AddRow();
    return row;
}

void dvCriteriaParser::indexRow(int row, const QString &table, const QString &column)
{
    m_rowsByColumn[table.toUpper() + QChar(0x1F) + column.toUpper()].push_back(row);
}

int dvCriteriaParser::addGridRow(const QString &column, const QString &table)
{
    // What the grid pane does when a column is ticked: an output row with the pane's grouping.
    QueryGrid *grid = m_designer->Grid();
    const int row = takeFreeRow();
    grid->setValue(row, Variant(QStringLiteral("table")), Variant(table));
    grid->setValue(row, Variant(QStringLiteral("column")), Variant(column));
    grid->setValue(row, Variant(QStringLiteral("output")), Variant(true));
    if (grid->ShowGroupBy()) {
        const bool star = column == QLatin1String("*");
        grid->setValue(row, Variant(QStringLiteral("group_by")), Variant(star ? QStringLiteral("Count") : QStringLiteral("Group By")));
        grid->setTagVariant(row, Variant(QStringLiteral("group_by")), Variant(star ? QStringLiteral("COUNT") : QStringLiteral("GROUP BY")));
    }
    grid->AddRow();
    indexRow(row, table, column);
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
                // The same call twice (under two aliases) is one entry: HAVING names the first.
                for (const QString &held : std::as_const(m_aggregates))
                    if (held.compare(expression, Qt::CaseInsensitive) == 0)
                        return;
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
    // Each aggregate of the select list stands for its grid row. A call "NAME (...)" is looked
    // up whole, so the text is read once however many aggregates there are.
    const QString t = RestorePlaceholders(Tidy(text));
    std::unordered_map<QString, int> calls;
    QStringList others;
    for (qsizetype i = 0; i < m_aggregates.size(); ++i) {
        const QString held = m_aggregates[i].trimmed();
        calls.emplace(held.toUpper(), static_cast<int>(i) + 1);
        if (!held.endsWith(QLatin1Char(')')) || held.indexOf(QStringLiteral(" (")) < 0)
            others << held;
    }
    QString out;
    qsizetype from = 0;
    for (qsizetype p = t.indexOf(QStringLiteral(" (")); p >= 0; p = t.indexOf(QStringLiteral(" ("), p + 1)) {
        qsizetype start = p;
        while (start > 0 && t[start - 1] != QLatin1Char(' ') && t[start - 1] != QLatin1Char('('))
            --start;
        if (start < from || start == p)
            continue;
        int depth = 0;
        qsizetype close = p + 1;
        for (; close < t.size(); ++close) {
            if (t[close] == QLatin1Char('('))
                ++depth;
            else if (t[close] == QLatin1Char(')') && --depth == 0)
                break;
        }
        if (close >= t.size())
            break;
        const auto found = calls.find(t.mid(start, close + 1 - start).toUpper());
        if (found == calls.end())
            continue;
        out += QStringView(t).mid(from, start - from);
        out += QStringLiteral("\u00ABAGGREGATE:%1\u00BB").arg(found->second);
        from = close + 1;
        p = close;
    }
    out += QStringView(t).mid(from);
    for (const QString &held : std::as_const(others))
        out.replace(held, QStringLiteral("\u00ABAGGREGATE:%1\u00BB").arg(calls[held.toUpper()]), Qt::CaseInsensitive);
    SplitConditions(Normalise(out), true);
}

void dvCriteriaParser::ParseOrderByClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QueryGrid *grid = m_designer->Grid();
    std::vector<int> outputRows;
    std::unordered_map<QString, int> aliasRows;
    for (int r = 1; r <= grid->RowCount(); ++r) {
        const Variant output = grid->Value(r, Variant(QStringLiteral("output")));
        try {
            if (!output.isEmpty() && output.toBool())
                outputRows.push_back(r);
        } catch (const ComError &) {
        }
        const QString alias = grid->text(r, QStringLiteral("alias")).toUpper();
        if (!alias.isEmpty())
            aliasRows.emplace(alias, r);
    }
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
            if (position >= 1 && position <= static_cast<int>(outputRows.size()))
                row = outputRows[static_cast<std::size_t>(position - 1)];
        } else {
            // An alias of the select list names its row.
            const auto alias = aliasRows.find(unquoteName(item).toUpper());
            if (alias != aliasRows.end())
                row = alias->second;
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
