// The parts of a statement the parser analyses piece by piece: an item with its alias, a call
// with its function and column, a column reference with its table, and the WHERE and HAVING
// conditions, which become joins or criteria cells of grid rows.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/ParseCriteria.h"
#include "platform/ado/SqlNameSigns.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

// More alternatives than this are no query a grid of criteria columns can show.
constexpr std::size_t kMaxAlternatives = 64;
constexpr std::size_t kMaxConditions = 4096;
constexpr int kMaxConditionNesting = 200;

using Alternatives = std::vector<std::vector<dvCriteriaParser::TypedCondition>>;

bool isWord(const QString &token, const char *word) { return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

// Reads AND, OR and brackets of a WHERE or HAVING text into alternatives (OR-ed) of conditions
// (AND-ed): "a AND (b OR c)" gives [a, b] and [a, c], both a the same typed condition.
class ConditionReader
{
public:
    ConditionReader(const QStringList &tokens, const std::function<void()> &fail) : m_tokens(tokens), m_fail(fail) {}

    Alternatives read()
    {
        Alternatives all = readOr(0);
        if (m_pos < m_tokens.size())
            m_fail(); // a ")" without its "("
        return all;
    }

private:
    Alternatives readOr(int depth)
    {
        if (depth > kMaxConditionNesting)
            m_fail();
        Alternatives result = readAnd(depth);
        while (m_pos < m_tokens.size() && isWord(m_tokens[m_pos], "OR")) {
            ++m_pos;
            Alternatives next = readAnd(depth);
            if (result.size() + next.size() > kMaxAlternatives)
                m_fail();
            result.insert(result.end(), next.begin(), next.end());
        }
        return result;
    }

    Alternatives readAnd(int depth)
    {
        Alternatives result = readFactor(depth);
        while (m_pos < m_tokens.size() && isWord(m_tokens[m_pos], "AND")) {
            ++m_pos;
            const Alternatives next = readFactor(depth);
            if (result.size() * next.size() > kMaxAlternatives)
                m_fail();
            if (next.size() == 1) {
                // One condition (or one group of them) AND-ed into every alternative.
                for (auto &a : result) {
                    if (a.size() + next[0].size() > kMaxConditions)
                        m_fail();
                    a.insert(a.end(), next[0].begin(), next[0].end());
                }
                continue;
            }
            Alternatives product;
            for (const auto &a : result)
                for (const auto &b : next) {
                    if (a.size() + b.size() > kMaxConditions)
                        m_fail();
                    auto both = a;
                    both.insert(both.end(), b.begin(), b.end());
                    product.push_back(std::move(both));
                }
            result = std::move(product);
        }
        return result;
    }

    Alternatives readFactor(int depth)
    {
        const qsizetype n = m_tokens.size();
        if (m_pos >= n || isWord(m_tokens[m_pos], "AND") || isWord(m_tokens[m_pos], "OR") || m_tokens[m_pos] == QLatin1String(")"))
            m_fail(); // AND or OR without a condition on one side
        if (m_tokens[m_pos] == QLatin1String("(")) {
            // A group of conditions, unless the bracket is the start of an operand: "(a + 1) > 5".
            int level = 0;
            qsizetype close = m_pos;
            for (; close < n; ++close) {
                if (m_tokens[close] == QLatin1String("("))
                    ++level;
                else if (m_tokens[close] == QLatin1String(")") && --level == 0)
                    break;
            }
            if (close < n && (close + 1 == n || isWord(m_tokens[close + 1], "AND") || isWord(m_tokens[close + 1], "OR")
                              || m_tokens[close + 1] == QLatin1String(")"))) {
                ++m_pos;
                Alternatives inner = readOr(depth + 1);
                if (m_pos >= n || m_tokens[m_pos] != QLatin1String(")"))
                    m_fail();
                ++m_pos;
                return inner;
            }
        }
        QStringList condition;
        int level = 0;
        bool between = false;
        for (; m_pos < n; ++m_pos) {
            const QString &token = m_tokens[m_pos];
            if (level == 0 && (isWord(token, "OR") || (isWord(token, "AND") && !between) || token == QLatin1String(")")))
                break;
            if (isWord(token, "AND"))
                between = false;
            else if (isWord(token, "BETWEEN"))
                between = true;
            else if (token == QLatin1String("("))
                ++level;
            else if (token == QLatin1String(")"))
                --level;
            condition << token;
        }
        return {{{condition.join(QLatin1Char(' ')), m_typed++}}};
    }

    const QStringList &m_tokens;
    std::function<void()> m_fail;
    qsizetype m_pos = 0;
    int m_typed = 0;
};

} // namespace

int dvCriteriaParser::IsVocabularyWord(const QString &word, int kind) const
{
    if (!m_designer || word.isEmpty())
        return 0;
    if ((kind == 0 || kind == 1) && m_designer->DBKeywords()->Contains(word))
        return 1;
    if ((kind == 0 || kind == 2) && m_designer->DBFunctions()->FindByName(word))
        return 2;
    if ((kind == 0 || kind == 3) && m_designer->DBOperators()->FindByName(word))
        return 3;
    return 0;
}

bool dvCriteriaParser::IsValue(const QString &token, bool allowBrackets) const
{
    if (token == QLatin1String(",") || token == QLatin1String("(") || IsVocabularyWord(token, 0) != 0)
        return false;
    if (!allowBrackets && token.contains(QStringLiteral("\u00ABBRACKET:"), Qt::CaseInsensitive))
        return false;
    return !ResolveColumnReference(token, false);
}

void dvCriteriaParser::SplitColumnReference(const QString &text, QString &table, QString &column) const
{
    const QStringList parts = DVSplit(text.trimmed(), QStringLiteral("."));
    if (parts.isEmpty())
        return;
    column = unquoteName(parts.last());
    if (parts.size() == 1) {
        const auto owner = columnOwners().find(column.toUpper());
        if (owner != columnOwners().end())
            table = owner->second;
        return;
    }
    const qsizetype n = parts.size();
    if (n >= 3 && !ownerDatabase().isEmpty() && unquoteName(parts[n - 3]) == ownerDatabase())
        table = tableCaptionOf({unquoteName(parts[n - 2])}); // the database the connection works in owns it
    else if (n >= 3)
        table = tableCaptionOf({unquoteName(parts[n - 3]), unquoteName(parts[n - 2])});
    else
        table = tableCaptionOf({unquoteName(parts[n - 2])});
}

void dvCriteriaParser::SplitAlias(const QString &expression, QString &alias, QString &expr) const
{
    alias.clear();
    expr.clear();
    const QString e = expression.trimmed();
    QString s = e;
    const qsizetype open = e.indexOf(QLatin1Char('('));
    const qsizetype close = e.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        s = e.left(open) + e.mid(close + 1);
    const QStringList tokens = DVSplit(s, QStringLiteral(" "));
    auto without = [&](int count) {
        QStringList all = DVSplit(e, QStringLiteral(" "));
        all.removeAll(QString());
        for (int i = 0; i < count && !all.isEmpty(); ++i)
            all.removeLast();
        return all;
    };
    bool done = false;
    bool previousIsColumn = false;
    for (qsizetype i = tokens.size() - 1; i >= 0 && !done; --i) {
        const QString token = tokens[i].trimmed();
        if (isWord(token, "AS")) {
            alias = i + 1 < tokens.size() ? tokens[i + 1].trimmed() : QString();
            expr = without(2).join(QLatin1Char(' '));
            done = true;
        } else if (token.isEmpty() || token == QLatin1String("'") || token == QLatin1String("\"")) {
            continue;
        } else {
            const bool isColumn = token != QLatin1String("*") && ResolveColumnReference(token, false);
            if (i != 0 && !Variant(token).isNumeric() && IsValue(token, false)) {
                alias = token;
                QStringList rest = without(1);
                if (rest.size() > 1 && isWord(rest.last(), "AS"))
                    rest.removeLast();
                expr = rest.join(QLatin1Char(' '));
                done = true;
            } else if (previousIsColumn && isColumn) {
                done = true; // two column references in a row: "Orders.Qty Qty"
            } else {
                previousIsColumn = isColumn;
            }
        }
    }
    if (!done)
        expr = e;
    alias = alias.trimmed();
    expr = expr.trimmed();
    if (!alias.isEmpty() && expr.isEmpty()) {
        expr = alias;
        alias.clear();
    } else if (alias.isEmpty() && expr.isEmpty()) {
        QStringList all = DVSplit(e, QStringLiteral(" "));
        all.removeAll(QString());
        if (all.size() == 2) {
            expr = all[0];
            alias = all[1];
        } else {
            expr = e;
        }
    }
    alias = unquoteName(RestorePlaceholders(alias));
}

dvCriteriaParser::Call dvCriteriaParser::FindBySyntax(const QString &syntax) const
{
    Call call;
    const QString wanted = syntax.toUpper();
    const dvDBFunctions *functions = m_designer->DBFunctions();
    for (int i = 1; i <= functions->Count(); ++i) {
        const dvDBFunction *f = functions->Item(Variant(i));
        if (f->Syntax.toUpper() == wanted) {
            call.function = f;
            return call;
        }
    }
    const dvDBOperators *operators = m_designer->DBOperators();
    for (int i = 1; i <= operators->Count(); ++i) {
        const dvDBOperator *o = operators->Item(Variant(i));
        if (o->Syntax.toUpper() == wanted) {
            call.op = o;
            return call;
        }
    }
    return call;
}

dvCriteriaParser::Call dvCriteriaParser::AnalyseFunctionCall(const QString &text, QString &name, QString &table,
                                                             QString &column) const
{
    name.clear();
    table.clear();
    column.clear();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    if (open < 0)
        return {};
    const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
    if (close < open)
        failStatement();
    const QString head = text.left(open).trimmed();
    const QString inner = text.mid(open + 1, close - open - 1).trimmed();
    QString syntax;
    if (ResolveColumnReference(inner, false)) {
        QStringList tokens = DVSplit(inner, QStringLiteral(" "));
        QString reference;
        for (QString &token : tokens) {
            token = token.trimmed();
            if (ResolveColumnReference(token, false)) {
                reference += (reference.isEmpty() ? QString() : QStringLiteral(" ")) + token;
                token = QStringLiteral("@field");
            }
        }
        syntax = head + QLatin1Char('(') + tokens.join(QLatin1Char(' ')) + QLatin1Char(')');
        SplitColumnReference(reference, table, column);
    } else if (text == head + QStringLiteral(" (") + inner + QLatin1Char(')')) {
        const int kind = IsVocabularyWord(head, 0);
        if (kind == 2)
            syntax = m_designer->DBFunctions()->FindByName(head)->Syntax;
        else if (kind == 3)
            syntax = m_designer->DBOperators()->FindByName(head)->Syntax;
        column = inner;
    } else {
        column = text;
    }
    if (syntax.isEmpty())
        return {};
    const Call call = FindBySyntax(syntax);
    if (call.function)
        name = call.function->Name;
    else if (call.op)
        name = call.op->Name;
    return call;
}

std::vector<std::vector<dvCriteriaParser::TypedCondition>> dvCriteriaParser::readTypedAlternatives(const QString &text) const
{
    const QStringList tokens = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ConditionReader reader(tokens, [this] { failStatement(); });
    return reader.read();
}

std::vector<std::vector<QString>> dvCriteriaParser::readAlternatives(const QString &text) const
{
    std::vector<std::vector<QString>> texts;
    for (const auto &alternative : readTypedAlternatives(text)) {
        texts.emplace_back();
        for (const TypedCondition &condition : alternative)
            texts.back().push_back(condition.text);
    }
    return texts;
}

void dvCriteriaParser::SplitConditions(const QString &text, bool having)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return;
    // TRUE holds for every row: it adds nothing to the conditions it is AND-ed with, and an
    // alternative of nothing else makes the whole condition hold.
    Alternatives alternatives = readTypedAlternatives(trimmed);
    int typedCount = 0;
    for (const auto &alternative : alternatives)
        for (const TypedCondition &condition : alternative)
            typedCount = std::max(typedCount, condition.typed + 1);
    for (auto &alternative : alternatives) {
        std::erase_if(alternative, [](const TypedCondition &condition) { return isWord(condition.text.trimmed(), "TRUE"); });
        if (alternative.empty())
            return;
    }
    WriteConditionMatrix(alternatives, having);
    // WHERE and HAVING each number their conditions from 0: HAVING's tags follow WHERE's.
    m_sharedConditions += typedCount;
}

void dvCriteriaParser::WriteConditionMatrix(const std::vector<std::vector<TypedCondition>> &matrix, bool having)
{
    // A typed condition AND-ed with alternatives stands in each of their columns; its cells are
    // tagged as one condition, so that an edit of one of them changes it in all.
    std::map<int, int> columnsOf;
    for (const auto &alternative : matrix)
        for (const TypedCondition &condition : alternative)
            ++columnsOf[condition.typed];
    for (std::size_t a = 0; a < matrix.size(); ++a)
        for (const TypedCondition &typedCell : matrix[a])
            writeCondition(matrix, static_cast<int>(a), typedCell, having, columnsOf[typedCell.typed] > 1);
}

void dvCriteriaParser::writeCondition(const std::vector<std::vector<TypedCondition>> &matrix, int alternative,
                                      const TypedCondition &typedCell, bool having, bool shared)
{
    QueryGrid *grid = m_designer->Grid();
    const QString &cell = typedCell.text;
    QString condition = ExtractBrackets(cell.trimmed());
    if (condition.isEmpty())
        return;
    if (condition.contains(QStringLiteral("* = *")))
        refuse(QStringLiteral("a FULL join in an SQL dialect that joins in WHERE"), cell);
    condition.replace(QStringLiteral("* ="), QStringLiteral("*=")).replace(QStringLiteral("= *"), QStringLiteral("=*"));
    const QStringList tokens = condition.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString left, right;
    splitCondition(tokens, left, right);
    // The cell's text has its calls joined to their brackets ("NOW()", "COUNT(*)"): the
    // writer puts the criteria of an aggregate or an expression in as they stand.
    QString criteria = expressionText(right);
    left = RestorePlaceholders(Tidy(left)).trimmed();
    right = RestorePlaceholders(Tidy(right)).trimmed();
    if (!having && readRowLimit(left, right))
        return;
    if (readJoin(matrix, cell, having, left, right))
        return;
    // A column alone is a condition where its value is true: the column row's criterion
    // is IS TRUE, which each database reads as it reads the bare column.
    if (right.isEmpty() && tokens.size() == 1 && isNameReference(tokens[0])
        && ResolveColumnReference(RestorePlaceholders(tokens[0]), true))
        right = criteria = QStringLiteral("IS TRUE");
    const auto isSign = [](QChar c) { return QStringView(u"~!@#%^&|?<>=-+*/").contains(c); };
    if (right.isEmpty() && tokens.size() >= 3
        && (std::all_of(tokens[1].begin(), tokens[1].end(), [](QChar c) { return c.isLetter(); })
            || std::all_of(tokens[1].begin(), tokens[1].end(), isSign)))
        refuse(QStringLiteral("the operator ") + tokens[1].toUpper() + QStringLiteral(", which it does not know"), cell);
    if (left.isEmpty() || right.isEmpty())
        refuse(QStringLiteral("a condition without a comparison"), cell);
    if (!right.contains(QLatin1Char(' ')) && isOperator(right, SQLOperatorComparison))
        refuse(QStringLiteral("a comparison without its value"), cell);

    int row = 0, column = 0;
    if (!having)
        findWhereRow(left, alternative, row, column);
    else
        findHavingRow(left, alternative, cell, row, column);
    refuseUnreadCriteria(row, criteria, cell);
    grid->setValue(row, Variant(column), Variant(criteria));
    if (shared)
        grid->setTagVariant(row, Variant(column), QueryGrid::sharedConditionTag(m_sharedConditions + typedCell.typed));
}

void dvCriteriaParser::splitCondition(const QStringList &tokens, QString &left, QString &right) const
{
    auto append = [](QString &to, const QString &token) { to += (to.isEmpty() ? QString() : QStringLiteral(" ")) + token; };
    if (tokens.size() > 1 && isOperator(tokens[0], SQLOperatorLogical)) {
        // NOT ..., EXISTS (...): the operator is the row, the rest its criterion.
        left = tokens[0];
        right = QStringList(tokens.mid(1)).join(QLatin1Char(' '));
    } else {
        bool shifted = false;
        for (const QString &token : tokens) {
            if (token == QLatin1String("*=") || token == QLatin1String("=*") || isOperator(token, 3)
                || isComparisonSign(token) || shifted) {
                append(right, token);
                shifted = !left.isEmpty();
            } else {
                append(left, token);
            }
        }
    }
}

bool dvCriteriaParser::readRowLimit(const QString &left, const QString &right)
{
    // Oracle's row limit is the query's top value.
    if (!isWord(left, "ROWNUM") || !right.startsWith(QLatin1String("<=")))
        return false;
    QString top = right.mid(2).trimmed();
    const bool percent = top.endsWith(QLatin1Char('%'));
    if (percent)
        top = top.chopped(1).trimmed();
    // Only a count TOP can take again (no sign, a whole number unless a percentage);
    // any other comparison with ROWNUM stays a criterion as written.
    const bool whole = std::all_of(top.begin(), top.end(), [](QChar c) { return c.isDigit(); });
    if (!top.isEmpty() && top.front().isDigit() && Variant(top).isNumeric() && (whole || percent)) {
        m_designer->setSelectTopRecords(top + (percent ? QStringLiteral("%") : QString()));
        return true;
    }
    return false;
}

bool dvCriteriaParser::readJoin(const std::vector<std::vector<TypedCondition>> &matrix, const QString &cell,
                                bool having, QString &left, const QString &right)
{
    // Joins, with the outer-join markers of the dialects that join in WHERE: "*=" and a
    // "(+)" on the right keep all rows of the left side, "=*" and a "(+)" on the left
    // all rows of the right side.
    bool allLeft = false, allRight = false;
    QString part = right;
    if (left.endsWith(QLatin1String("(+)"))) {
        left.chop(3);
        left = left.trimmed();
        allRight = true;
    }
    if (part.endsWith(QLatin1String("(+)"))) {
        part = part.mid(1, part.size() - 5);
        allLeft = true;
    } else if (part.startsWith(QLatin1String("=*"))) {
        part = part.mid(2);
        allRight = true;
    } else if (part.startsWith(QLatin1String("*="))) {
        part = part.mid(2);
        allLeft = true;
    } else if (part.startsWith(QLatin1Char('=')) && !part.startsWith(QLatin1String("=="))) {
        part = part.mid(1);
    } else {
        part.clear();
    }
    part = part.trimmed();
    const QString leftName = QString(left).remove(QLatin1Char('*'));
    if (!having && !part.isEmpty() && DVSplit(part, QStringLiteral(" ")).size() == 1
        && DVSplit(left, QStringLiteral(" ")).size() == 1 && ResolveColumnReference(part, false)
        && ResolveColumnReference(leftName, false)) {
        QString lt, lc, rt, rc;
        SplitColumnReference(leftName, lt, lc);
        SplitColumnReference(part, rt, rc);
        if (lt.compare(rt, Qt::CaseInsensitive) != 0) {
            // A join holds for every row: it must stand in every alternative.
            for (const auto &alternative : matrix)
                if (std::none_of(alternative.begin(), alternative.end(),
                                 [&](const TypedCondition &c) { return c.text == cell; }))
                    refuse(QStringLiteral("a join condition as one of several alternatives"), cell);
            noteColumnSpelling(canonicalTable(lt), leftName);
            noteColumnSpelling(canonicalTable(rt), part);
            addJoin(lt, lc, rt, rc, allLeft, allRight);
            return true;
        }
    }
    if (allLeft || allRight)
        refuse(QStringLiteral("an outer join marker on other than column = column"), cell);
    return false;
}

void dvCriteriaParser::findWhereRow(const QString &left, int alternative, int &row, int &column)
{
    QueryGrid *grid = m_designer->Grid();
    const QString group = grid->ShowGroupBy() ? QStringLiteral("WHERE") : QString();
    FindGridRow(expressionText(left), row, column, alternative, QString(), group, false);
    if (m_rowCreated) {
        m_whereRows.insert(row);
        if (grid->ShowGroupBy())
            setRowTag(row, QStringLiteral("WHERE"));
    }
}

void dvCriteriaParser::findHavingRow(const QString &left, int alternative, const QString &cell, int &row, int &column)
{
    QueryGrid *grid = m_designer->Grid();
    // HAVING: an aggregate names its row (made without output when not selected),
    // an alias the row it names, a grouping key its key row; anything else is an
    // expression row, whose criteria the writer puts into HAVING.
    QString function, table, col;
    QString group;
    const QStringList leftTokens = DVSplit(left, QStringLiteral(" "));
    if (readAggregate(left, function, table, col)) {
        group = function;
    } else if (leftTokens.size() == 1 && ResolveColumnReference(left, true)) {
        // A column stands in HAVING only as a grouping key. A name that is also an
        // output alias means the column to some databases and the alias to others.
        SplitColumnReference(left, table, col);
        table = canonicalTable(table);
        col = canonicalColumn(table, col);
        noteColumnSpelling(table, left);
        if (!isKey(table, col)) {
            if (DVSplit(left, QStringLiteral(".")).size() == 1 && rowOfAlias(left) != 0)
                refuse(QStringLiteral("a name in HAVING that is both an output alias and a column"), cell);
            refuse(QStringLiteral("a HAVING condition on a column that is not grouped"), cell);
        }
        group = QStringLiteral("GROUP BY");
    } else if (leftTokens.size() == 1 && rowOfAlias(left) != 0) {
        const int r = rowOfAlias(left);
        table = grid->text(r, QStringLiteral("table"));
        col = grid->text(r, QStringLiteral("column"));
        group = grid->TagVariant(r, Variant(QStringLiteral("group_by"))).toString();
    } else {
        col = expressionText(left);
        group = QStringLiteral("EXPRESSION");
    }
    // A condition on a grouping key chooses groups: it goes on a row of its own that stays in
    // HAVING, so that the query is known to choose groups (and grouping is not turned off under it).
    if (group == QLatin1String("GROUP BY"))
        group = QStringLiteral("EXPRESSION");
    findGridRow(table, col, row, column, alternative, group, false);
    if (m_rowCreated)
        setRowTag(row, group);
}

void dvCriteriaParser::refuseUnreadCriteria(int row, const QString &criteria, const QString &condition) const
{
    // The criteria's words as the writer sees them: a word glued to the text after it
    // ("REGE'^A'") is written apart from it unless it introduces a literal (N'x', _utf8mb4'x').
    std::vector<Token> tokens;
    try {
        tokens = tokenize(criteria);
    } catch (const ComError &) {
        // Text the tokenizer cannot read skips the NOT check; the checks below still run.
    }
    if (tokens.size() >= 2 && isWord(tokens[0].text, "NOT") && tokens[1].kind == Kind::Word) {
        const QString &word = tokens[1].text;
        if (ado::isBareName(word) && IsVocabularyWord(word, 0) == 0 && !ResolveColumnReference(word, true))
            refuse(QStringLiteral("the operator NOT ") + word.toUpper() + QStringLiteral(", which it does not know"),
                   condition); // NOT REGEXP, NOT RLIKE
    }
    // The writer reads the criteria of a column of a table as values of the column's type; one of
    // an expression or an aggregate it writes as it stands.
    const QueryGrid *grid = m_designer->Grid();
    const QString tag = grid->TagVariant(row, Variant(QStringLiteral("group_by"))).toString();
    if (!(tag.isEmpty() || tag == QLatin1String("WHERE") || tag == QLatin1String("GROUP BY")))
        return;
    const dvEntity *table = m_designer->Entities()->Item(Variant(grid->text(row, QStringLiteral("table"))));
    const dvEntityItem *column = table ? table->Items()->Item(Variant(grid->text(row, QStringLiteral("column")))) : nullptr;
    if (!column)
        return;
    dvCriteriaParser reader(m_designer);
    CriteriaTypeOf(m_designer, column, reader.ThisDataType, reader.LiteralPrefix, reader.LiteralSuffix);
    reader.GroupByOperator = tag;
    try {
        reader.ParseExpression(criteria);
    } catch (const ComError &) {
        return; // the writer then writes the text as it stands
    }
    if (reader.m_wordsQuoted > 0)
        refuse(QStringLiteral("a word it would read as a value"), condition);
}

void dvCriteriaParser::FindGridRow(const QString &text, int &row, int &column, int offset, const QString &alias,
                                   const QString &groupBy, bool reuse)
{
    Q_UNUSED(alias);
    QString table, col;
    if (DVSplit(text, QStringLiteral(" ")).size() == 1 && ResolveColumnReference(text, false)) {
        SplitColumnReference(text, table, col);
        table = canonicalTable(table);
        col = canonicalColumn(table, col);
        noteColumnSpelling(table, text);
    } else {
        col = text;
    }
    findGridRow(table, col, row, column, offset, groupBy, reuse);
}

void dvCriteriaParser::findGridRow(const QString &table, const QString &col, int &row, int &column, int offset,
                                   const QString &groupBy, bool reuse)
{
    QueryGrid *grid = m_designer->Grid();
    column = grid->columnIndex(QStringLiteral("criteria")) + offset;
    while (column > grid->ColumnCount())
        grid->AddColumn(TranslateCaption(QStringLiteral("#7#"), m_designer));
    const Variant groupKey(QStringLiteral("group_by"));
    row = 0;
    m_rowCreated = false;
    const auto candidates = m_rowsByColumn.find(table.toUpper() + QChar(0x1F) + col.toUpper());
    if (candidates != m_rowsByColumn.end()) {
        for (const int r : candidates->second) {
            const QString tag = grid->TagVariant(r, groupKey).toString();
            const QString rowGroup = tag.isEmpty() ? grid->text(r, QStringLiteral("group_by")) : tag;
            const QString g = groupBy.isEmpty() ? rowGroup : groupBy;
            const bool matches = rowGroup.toUpper() == g.toUpper()
                                 && sameColumnText(table, grid->text(r, QStringLiteral("column")), col);
            if (matches && (reuse || grid->Value(r, Variant(column)).toString().isEmpty())) {
                row = r;
                break;
            }
        }
    }
    if (row == 0) {
        row = takeFreeRow();
        grid->setValue(row, Variant(QStringLiteral("table")), Variant(table));
        grid->setValue(row, Variant(QStringLiteral("column")), Variant(col));
        grid->setValue(row, Variant(QStringLiteral("output")), Variant(false));
        grid->AddRow(); // the grid keeps an empty last row
        indexRow(row, table, col);
        m_rowCreated = true;
    }
    for (int c = column; c <= grid->ColumnCount(); ++c)
        if (grid->Value(row, Variant(c)).toString().isEmpty()) {
            column = c;
            break;
        }
}
