// Reading a SELECT statement back into the query model: the FROM clause into tables and joins,
// the select list into grid rows, DISTINCT and TOP into the designer's options, HAVING and
// ORDER BY into criteria and sort cells. A failure puts the model back as it was.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/QueryModelSnapshot.h"
#include "delvane/model/dvDelvane.h"
#include "platform/ado/SqlNameSigns.h"
#include "platform/ado/SqlText.h"

#include <algorithm>

namespace {

const QString kCouldNotParseStatement = QStringLiteral("Could not parse the specified SQL statement.");

const QStringList &selectClauseKeywords()
{
    static const QStringList keywords{QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"),
                                      QStringLiteral("GROUP BY"), QStringLiteral("HAVING"), QStringLiteral("ORDER BY")};
    return keywords;
}

// MariaDB's words between SELECT and the select list.
bool isSelectOption(const QString &upper)
{
    static const QStringList words{QStringLiteral("SQL_NO_CACHE"),     QStringLiteral("SQL_CACHE"),
                                   QStringLiteral("SQL_CALC_FOUND_ROWS"), QStringLiteral("SQL_SMALL_RESULT"),
                                   QStringLiteral("SQL_BIG_RESULT"),   QStringLiteral("SQL_BUFFER_RESULT"),
                                   QStringLiteral("STRAIGHT_JOIN"),    QStringLiteral("HIGH_PRIORITY")};
    return words.contains(upper);
}

// A position in the select list as GROUP BY and ORDER BY take it: a whole number and nothing
// else (QString::toInt stops at a NUL character, so "1\0 AND x" would pass for 1).
int selectPosition(const QString &text, bool &ok)
{
    const bool signed_ = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'));
    const QStringView digits = QStringView(text).mid(signed_ ? 1 : 0);
    ok = !digits.isEmpty()
         && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    return ok ? text.toInt(&ok) : 0;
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
    } catch (const ComError &e) {
        before.restore();
        // A part the designer cannot show keeps its own description.
        if (e.number() == ErrorParsingText && e.description().startsWith(cannotShowPrefix()))
            throw;
        if (e.number() == ErrorParsingText)
            failStatement();
        // A table the designer cannot add and a top value it cannot keep come from the text.
        if (e.number() == ErrorAddingTable)
            refuse(QStringLiteral("a table it cannot add"), e.description());
        if (e.number() == ErrorInvalidPropertyValue)
            refuse(QStringLiteral("a row limit it cannot keep"), e.description());
        throw internalError(e.description());
    } catch (const std::exception &e) {
        before.restore();
        throw internalError(QString::fromLocal8Bit(e.what()));
    }
}

ComError dvCriteriaParser::internalError(const QString &what)
{
    // A fault of the reader itself, which no rewording of the statement would mend: it must not
    // pass for a statement the designer cannot read.
    return ComError(vbErr::InternalError, QString(), QStringLiteral("Internal error while reading the statement: ") + what);
}

void dvCriteriaParser::refuseUnwrittenClauses(const QStringList &words) const
{
    // Clauses of a whole statement that the grid has no place for: left in, they would be read
    // into the condition or the join before them and written as SQL that fails.
    int depth = 0;
    bool inFrom = false;
    auto upperAt = [&](qsizetype i) { return i < words.size() ? words[i].toUpper() : QString(); };
    auto rest = [&](qsizetype i) { return QStringList(words.mid(i)).join(QLatin1Char(' ')); };
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString upper = upperAt(i);
        if (upper == QLatin1String("("))
            ++depth;
        else if (upper == QLatin1String(")"))
            --depth;
        if (depth > 0)
            continue;
        if (upper == QLatin1String("FROM"))
            inFrom = true;
        else if (upper == QLatin1String("WHERE") || upper == QLatin1String("GROUP") || upper == QLatin1String("ORDER"))
            inFrom = false;
        if (upper == QLatin1String("WINDOW") && upperAt(i + 2) == QLatin1String("AS"))
            refuse(QStringLiteral("a WINDOW clause"), rest(i));
        if (upper == QLatin1String("FOR")
            && QStringList({"UPDATE", "SHARE", "NO", "KEY"}).contains(upperAt(i + 1)))
            refuse(QStringLiteral("a row lock (FOR ") + upperAt(i + 1) + QStringLiteral(")"), rest(i));
        if (upper == QLatin1String("LOCK") && upperAt(i + 1) == QLatin1String("IN"))
            refuse(QStringLiteral("a row lock (LOCK IN SHARE MODE)"), rest(i));
        const QString before = upperAt(i - 1);
        if (upper == QLatin1String("ONLY") && inFrom
            && (before == QLatin1String("FROM") || before == QLatin1String("JOIN") || before == QLatin1String(",")))
            refuse(QStringLiteral("a table read with ONLY (without the tables that inherit from it)"), rest(i - 1));
    }
}

void dvCriteriaParser::refuseUnknownSigns(const QString &text, bool placeholders) const
{
    // Only the code is read for signs: comments, literals and quoted names hold any sign, and a
    // comment is a blank to the database. In the code a name holds the signs the designer reads
    // as a name's own; any other sign beyond ASCII (a symbol, an undecodable byte read as U+FFFD,
    // a blank the databases take into a name), and a control character glued to a word, would
    // make a name the user never meant to one database and an error to another, so the statement
    // is refused rather than written with another meaning.
    const ado::SqlText sql(text, sqlReader());
    QString code = text;
    const auto blank = [&code](qsizetype begin, qsizetype end) {
        code.replace(begin, end - begin, QString(end - begin, QLatin1Char(' ')));
    };
    // What MariaDB's executable comment holds is refused as such further on.
    qsizetype executable = -1;
    for (const ado::SqlPiece &piece : sql.pieces()) {
        if (piece.part == ado::SqlPart::ExecutableOpen) {
            executable = piece.begin;
        } else if (piece.part == ado::SqlPart::ExecutableClose && executable >= 0) {
            blank(executable, piece.end);
            executable = -1;
        } else if (piece.part == ado::SqlPart::Comment || piece.part == ado::SqlPart::Text
                   || piece.part == ado::SqlPart::Name || piece.part == ado::SqlPart::Parameter) {
            blank(piece.begin, piece.end);
        }
    }
    if (executable >= 0)
        blank(executable, text.size());
    // Where brackets quote nothing to the reading they are held whole, and one that follows no
    // operand ("[Größe ©]", "t.[Größe ©]") is read as a name in brackets; a subscript (x[1],
    // ARRAY[...]) holds code.
    for (const auto &[open, close] : sql.pairsInCode(QLatin1Char('['), QLatin1Char(']')))
        if (open == 0 || !(ado::isNameUnit(text[open - 1]) || text[open - 1] == QLatin1Char(')') || text[open - 1] == QLatin1Char(']')))
            blank(open, close + 1);
    if (placeholders)
        code.replace(QChar(0x00AB), QLatin1Char(' ')).replace(QChar(0x00BB), QLatin1Char(' '));
    const ado::RefusedSign refused = ado::firstRefusedSign(code);
    if (!refused.what.isEmpty())
        refuse(refused.what, refused.sign);
}

void dvCriteriaParser::parseStatement(const QString &text)
{
    clearQuery();
    m_columnSpellings.clear();
    refuseUnknownSigns(text);
    QString s = statementText(text);
    if (s.isEmpty())
        return; // no statement: an empty query

    // One SELECT statement: no second statement, no set operation, no SELECT INTO; a row limit
    // typed at its end is the query's top value.
    QStringList words = s.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    refuseOtherStatements(words, s);
    refuseUnwrittenClauses(words);
    const QString limit = takeRowLimit(words, s);
    s = words.join(QLatin1Char(' '));
    readClauses(selectClauses(s), limit, s);
}

void dvCriteriaParser::clearQuery()
{
    QueryGrid *grid = m_designer->Grid();
    grid->ClearRows(); // first, so removing the tables has no rows to look through
    m_designer->Entities()->Clear();
    grid->ClearRows();
    grid->AddRow();
    m_rowsByColumn.clear();
    m_columnOwnersValid = false;
    m_designer->setDistinctRecords(false);
    grid->setGrouping(false);
    m_designer->setSelectTopRecords(QString());
    m_subQueries.clear();
    m_aggregates.clear();
    m_whereRows.clear();
    m_aggregateRows.clear();
    m_keyRows.clear();
    m_constantRows.clear();
    m_extraWhere.clear();
}

QString dvCriteriaParser::statementText(const QString &text)
{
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
    return s;
}

void dvCriteriaParser::refuseOtherStatements(const QStringList &words, const QString &s)
{
    // "(SELECT ...) LIMIT 1": the brackets make a query of their own, which the grid cannot hold.
    const auto opening = std::find_if(words.cbegin(), words.cend(), [](const QString &w) { return w != QLatin1String("("); });
    if (opening != words.cend() && opening->startsWith(QStringLiteral("\u00ABSUBQUERY:")))
        refuse(QStringLiteral("a statement in brackets"), RestorePlaceholders(s));
    if (words.first().compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0) {
        // What the statement is, named: the grid holds no query of its own before the SELECT.
        if (words.first().compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0)
            refuse(words.value(1).compare(QLatin1String("RECURSIVE"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("a recursive WITH query")
                       : QStringLiteral("a WITH query (common table expression)"),
                   s);
        if (words.first().compare(QLatin1String("VALUES"), Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("a VALUES list"), s);
        failStatement();
    }
}

QString dvCriteriaParser::takeRowLimit(QStringList &words, const QString &s)
{
    QString limit;
    int depth = 0;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString upper = words[i].toUpper();
        if (upper == QLatin1String("("))
            ++depth;
        else if (upper == QLatin1String(")"))
            --depth;
        // The comparison IS [NOT] DISTINCT FROM, also within brackets, has no place in the grid.
        if (upper == QLatin1String("IS") && i + 2 < words.size()
            && ((words[i + 1].toUpper() == QLatin1String("DISTINCT") && words[i + 2].toUpper() == QLatin1String("FROM"))
                || (i + 3 < words.size() && words[i + 1].toUpper() == QLatin1String("NOT")
                    && words[i + 2].toUpper() == QLatin1String("DISTINCT") && words[i + 3].toUpper() == QLatin1String("FROM")))) {
            const qsizetype length = words[i + 1].toUpper() == QLatin1String("NOT") ? 4 : 3;
            refuse(QStringLiteral("the comparison ") + QStringList(words.mid(i, length)).join(QLatin1Char(' ')).toUpper(),
                   QStringList(words.mid(i - 1)).join(QLatin1Char(' ')));
        }
        if (depth > 0)
            continue;
        if (upper == QLatin1String("UNION") || upper == QLatin1String("INTERSECT") || upper == QLatin1String("EXCEPT")
            || upper == QLatin1String("MINUS"))
            refuse(QStringLiteral("a set operation (") + upper + QStringLiteral(")"), s);
        if (upper == QLatin1String("INTO"))
            refuse(QStringLiteral("SELECT INTO"), s);
        if (upper == QLatin1String(";")) {
            // The designer writes one statement: more text after its end is never kept.
            const QStringList rest = words.mid(i);
            const bool empty = std::all_of(rest.begin(), rest.end(), [](const QString &w) { return w == QLatin1String(";"); });
            refuse(empty ? QStringLiteral("an empty statement after the statement") : QStringLiteral("a second statement"),
                   rest.join(QLatin1Char(' ')));
        }
        if (upper == QLatin1String("SELECT"))
            failStatement();
        if (upper == QLatin1String("OFFSET"))
            refuse(QStringLiteral("a row offset"), QStringList(words.mid(i)).join(QLatin1Char(' ')));
        if (upper == QLatin1String("FETCH"))
            refuse(QStringLiteral("a row limit written with FETCH"), QStringList(words.mid(i)).join(QLatin1Char(' ')));
        if (upper == QLatin1String("LIMIT")) {
            const QStringList rest = words.mid(i + 1);
            const QString tail = QStringList(words.mid(i)).join(QLatin1Char(' '));
            if (rest.isEmpty())
                refuse(QStringLiteral("a LIMIT without its row count"), tail);
            if (rest.contains(QStringLiteral(",")) || rest.contains(QStringLiteral("OFFSET"), Qt::CaseInsensitive))
                refuse(QStringLiteral("a row offset"), tail);
            if (rest.size() != 1 || !Variant(rest[0]).isNumeric() || rest[0].contains(QLatin1Char('.'))
                || rest[0].startsWith(QLatin1Char('-')))
                refuse(QStringLiteral("a row limit other than a whole number"), tail);
            limit = words[i + 1];
            words = words.mid(0, i);
            break;
        }
    }
    return limit;
}

QStringList dvCriteriaParser::selectClauses(const QString &s)
{
    // The clauses, each found once: each at most once and in its place, anything else is no
    // statement to read.
    const QStringList &keywords = selectClauseKeywords();
    const QString t = QLatin1Char(' ') + s + QLatin1Char(' ');
    const std::vector<int> levels = bracketLevels(t);
    std::vector<qsizetype> at(static_cast<std::size_t>(keywords.size()), -1);
    qsizetype last = -1;
    for (std::size_t k = 0; k < at.size(); ++k) {
        const std::vector<qsizetype> places = keywordPlaces(t, keywords[static_cast<qsizetype>(k)], levels);
        if (places.size() > 1 || (places.size() == 1 && places.front() <= last))
            failStatement();
        if (places.size() == 1)
            last = at[k] = places.front();
    }
    // A clause runs from its keyword to the next clause keyword present.
    auto clause = [&](std::size_t k) {
        if (at[k] < 0)
            return QString();
        const qsizetype start = at[k] + keywords[static_cast<qsizetype>(k)].size() + 1;
        for (std::size_t next = k + 1; next < at.size(); ++next)
            if (at[next] >= 0)
                return t.mid(start, at[next] - start).trimmed();
        return t.mid(start).trimmed();
    };
    // A condition, grouping or sort keyword with nothing after it is text still being typed, not
    // a clause to drop. (An empty FROM is the writer's own for a query without tables.)
    for (std::size_t k = 2; k < at.size(); ++k)
        if (at[k] >= 0 && clause(k).isEmpty())
            refuse(QStringLiteral("an empty ") + keywords[static_cast<qsizetype>(k)] + QStringLiteral(" clause"), s);
    QStringList clauses;
    for (std::size_t k = 0; k < at.size(); ++k)
        clauses << clause(k);
    return clauses;
}

void dvCriteriaParser::readClauses(const QStringList &clauses, const QString &limit, const QString &s)
{
    QueryGrid *grid = m_designer->Grid();
    const QString &selectList = clauses[0];
    const QString &from = clauses[1];
    const QString &where = clauses[2];
    const QString &groupBy = clauses[3];
    const QString &having = clauses[4];
    const QString &orderBy = clauses[5];

    ParseFromClause(from);
    parseSelectList(selectList);
    if (!limit.isEmpty()) {
        if (!m_designer->SelectTopRecords().isEmpty())
            refuse(QStringLiteral("both TOP and LIMIT"), s);
        m_designer->setSelectTopRecords(limit);
    }
    if (!groupBy.isEmpty() || !having.isEmpty() || grid->ShowGroupBy()) {
        // Aggregates keep their function. A grouped query groups by the keys of GROUP BY (added
        // without output when not selected) and every other item is an expression; without
        // GROUP BY and HAVING the other items stay ungrouped.
        const bool grouped = !groupBy.isEmpty() || !having.isEmpty();
        grid->setGrouping(true);
        ParseGroupByClause(groupBy);
        for (int r = 1; r <= grid->RowCount(); ++r) {
            if (grid->text(r, QStringLiteral("column")).isEmpty())
                continue;
            const auto aggregate = m_aggregateRows.find(r);
            setRowTag(r, aggregate != m_aggregateRows.end() ? aggregate->second
                         : m_keyRows.count(r)               ? QStringLiteral("GROUP BY")
                         : grouped                          ? QStringLiteral("EXPRESSION")
                                                            : QString());
        }
    }
    // Conditions of inner joins that are no column = column hold for every alternative.
    QString conditions = m_extraWhere.join(QStringLiteral(" AND "));
    if (!where.isEmpty())
        conditions += conditions.isEmpty() ? where : QStringLiteral(" AND ( ") + where + QStringLiteral(" )");
    SplitConditions(conditions, false);
    ParseHavingClause(having);
    ParseOrderByClause(orderBy);
}

void dvCriteriaParser::ParseFromClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    if (text.contains(QStringLiteral("\u00ABSUBQUERY:"))) {
        const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool lateral = std::any_of(words.cbegin(), words.cend(), [](const QString &w) {
            return w.compare(QLatin1String("LATERAL"), Qt::CaseInsensitive) == 0;
        });
        refuse(lateral ? QStringLiteral("a LATERAL sub-query in FROM") : QStringLiteral("a derived table"), text);
    }
    // The tables are separated by the commas outside brackets; a comma inside brackets belongs
    // to a join condition ("ON ... IN ( 1 , 3 )").
    QStringList parts{QString()};
    int level = 0;
    for (const QString &token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("("))
            ++level;
        else if (token == QLatin1String(")"))
            --level;
        if (level == 0 && token == QLatin1String(",")) {
            parts << QString();
            continue;
        }
        parts.last() += (parts.last().isEmpty() ? QString() : QStringLiteral(" ")) + token;
    }
    for (const QString &part : parts) {
        const QStringList tokens = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            failStatement();
        qsizetype i = 0;
        readTableReference(tokens, i);
        const qsizetype n = tokens.size();
        while (i < n) {
            QString kind;
            for (; i < n && tokens[i].compare(QLatin1String("JOIN"), Qt::CaseInsensitive) != 0; ++i) {
                const QString upper = tokens[i].toUpper();
                if (upper == QLatin1String("NATURAL"))
                    refuse(QStringLiteral("a NATURAL join"), part);
                if (upper == QLatin1String("STRAIGHT_JOIN"))
                    refuse(QStringLiteral("a join written with STRAIGHT_JOIN"), part);
                if (upper == QLatin1String("LEFT") || upper == QLatin1String("RIGHT") || upper == QLatin1String("FULL")
                    || upper == QLatin1String("CROSS") || upper == QLatin1String("INNER"))
                    kind = upper;
                else if (upper != QLatin1String("OUTER") && upper != QLatin1String(")") && upper != QLatin1String("("))
                    failStatement();
            }
            if (i >= n)
                failStatement();
            ++i; // JOIN
            if (i < n && tokens[i] == QLatin1String("(")) {
                // Brackets around the joined table alone are no group; a join inside them is.
                int depth = 0;
                for (qsizetype j = i; j < n; ++j) {
                    if (tokens[j] == QLatin1String("("))
                        ++depth;
                    else if (tokens[j] == QLatin1String(")") && --depth == 0)
                        break;
                    else if (tokens[j].compare(QLatin1String("JOIN"), Qt::CaseInsensitive) == 0)
                        refuse(QStringLiteral("a bracketed group of joins"), part);
                }
            }
            const QString joined = readTableReference(tokens, i);
            if (i < n && tokens[i].compare(QLatin1String("USING"), Qt::CaseInsensitive) == 0)
                refuse(QStringLiteral("a join written with USING"), part);
            if (i < n && tokens[i].compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0) {
                if (kind == QLatin1String("CROSS"))
                    refuse(QStringLiteral("a CROSS join with ON"), part);
                // The condition runs to the next join word outside brackets; a ")" that closes a
                // bracketed join belongs to no condition.
                QStringList condition;
                int level = 0;
                for (++i; i < n; ++i) {
                    const QString upper = tokens[i].toUpper();
                    if (level == 0
                        && (upper == QLatin1String("JOIN") || upper == QLatin1String("INNER") || upper == QLatin1String("LEFT")
                            || upper == QLatin1String("RIGHT") || upper == QLatin1String("FULL") || upper == QLatin1String("CROSS")
                            || upper == QLatin1String("NATURAL")))
                        break;
                    if (tokens[i] == QLatin1String("("))
                        ++level;
                    else if (tokens[i] == QLatin1String(")") && --level < 0) {
                        level = 0;
                        continue;
                    }
                    condition << tokens[i];
                }
                if (condition.isEmpty())
                    failStatement();
                readJoinCondition(condition, kind == QLatin1String("CROSS") ? QString() : kind, joined, part);
            } else if (!kind.isEmpty() && kind != QLatin1String("CROSS") && kind != QLatin1String("INNER")) {
                refuse(QStringLiteral("an outer join without ON"), part);
            }
        }
    }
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
    // The dialects that join in WHERE mark one side of an outer join only: a join that keeps all
    // rows of both tables would come out as an inner join.
    const int syntax = m_designer->Sql()->SQLSyntax;
    if (allLeft && allRight && (syntax == SQLSyntaxGeneric || syntax == SQLSyntaxOracle))
        refuse(QStringLiteral("a FULL join in an SQL dialect that joins in WHERE"),
               leftTable + QLatin1Char('.') + leftColumn + QStringLiteral(" = ") + rightTable + QLatin1Char('.') + rightColumn);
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

int dvCriteriaParser::addGridRow(const QString &column, const QString &table, bool output)
{
    // What the grid pane does when a column is ticked: a row with the pane's grouping.
    QueryGrid *grid = m_designer->Grid();
    const int row = takeFreeRow();
    grid->setValue(row, Variant(QStringLiteral("table")), Variant(table));
    grid->setValue(row, Variant(QStringLiteral("column")), Variant(column));
    grid->setValue(row, Variant(QStringLiteral("output")), Variant(output));
    if (grid->ShowGroupBy()) {
        const bool star = column == QLatin1String("*");
        grid->setValue(row, Variant(QStringLiteral("group_by")), Variant(star ? QStringLiteral("Count") : QStringLiteral("Group By")));
        grid->setTagVariant(row, Variant(QStringLiteral("group_by")), Variant(star ? QStringLiteral("COUNT") : QStringLiteral("GROUP BY")));
    }
    grid->AddRow();
    indexRow(row, table, column);
    if (const dvEntity *e = table.isEmpty() || !output ? nullptr : m_designer->Entities()->Item(Variant(table)))
        if (dvEntityItem *item = e->Items()->Item(Variant(column)))
            item->setChecked(true);
    return row;
}

int dvCriteriaParser::addExpressionRow(const QString &expression, bool output)
{
    return addGridRow(expression, QString(), output);
}

void dvCriteriaParser::parseSelectList(const QString &text)
{
    QStringList tokens = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // DISTINCT and TOP n [PERCENT] lead the list; a DISTINCT inside a call belongs to the call.
    qsizetype k = 0;
    QString top;
    while (k < tokens.size()) {
        const QString upper = tokens[k].toUpper();
        if (upper == QLatin1String("DISTINCT") && k + 1 < tokens.size() && tokens[k + 1].compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0) {
            // PostgreSQL's first row of each group: the designer has no place for its keys.
            refuse(QStringLiteral("DISTINCT ON"), QStringList(tokens.mid(k)).join(QLatin1Char(' ')));
        } else if (upper == QLatin1String("DISTINCT") || upper == QLatin1String("DISTINCTROW")) {
            m_designer->setDistinctRecords(true);
            ++k;
        } else if (upper == QLatin1String("ALL")) {
            ++k;
        } else if (isSelectOption(upper) && k + 1 < tokens.size() && tokens[k + 1] != QLatin1String(",")) {
            // MariaDB's options after SELECT (SQL_NO_CACHE, SQL_CALC_FOUND_ROWS ...) steer the
            // server, not the rows; the grid has no place for them.
            refuse(QStringLiteral("a select option (") + upper + QStringLiteral(")"), tokens[k]);
        } else if (upper == QLatin1String("TOP") && k + 1 < tokens.size()) {
            top = tokens[k + 1];
            k += 2;
            if (k < tokens.size() && tokens[k].compare(QLatin1String("PERCENT"), Qt::CaseInsensitive) == 0) {
                top += QLatin1Char('%');
                ++k;
            } else if (!std::all_of(top.begin(), top.end(), [](QChar c) { return c.isDigit(); })) {
                // A count of rows is a whole number ("TOP 10." would come back as a criterion).
                refuse(QStringLiteral("a row limit other than a whole number"), QStringLiteral("TOP ") + top);
            }
        } else {
            break;
        }
    }
    try {
        m_designer->setSelectTopRecords(top);
    } catch (const ComError &) {
        refuse(QStringLiteral("a row limit it cannot keep"), QStringLiteral("TOP ") + QString(top).replace(QStringLiteral("%"), QStringLiteral(" PERCENT")));
    }
    const QString list = ExtractBrackets(tokens.mid(k).join(QLatin1Char(' ')));
    if (list.trimmed().isEmpty())
        return;
    QueryGrid *grid = m_designer->Grid();
    for (const QString &part : DVSplit(list, QStringLiteral(","))) {
        QString alias, item;
        splitItemAlias(part.trimmed(), item, alias);
        item = item.trimmed();
        if (item.isEmpty())
            failStatement();
        int row = 0;
        QString function, table, column;
        if (!item.contains(QLatin1Char(' ')) && (item == QLatin1String("*") || isNameReference(item))) {
            // A column, "*" or "table.*": one row per diagram table that has a bare column.
            QStringList parts = DVSplit(RestorePlaceholders(item).trimmed(), QStringLiteral("."));
            for (QString &p : parts)
                p = unquoteName(p);
            if (parts.size() == 1) {
                // "*" stands for every table's columns; a bare column is the one table's that
                // has it, as the database reads it.
                for (const dvEntity *e : *m_designer->Entities())
                    if (const dvEntityItem *found = e->Items()->Item(Variant(parts[0]))) {
                        if (row != 0 && parts[0] != QLatin1String("*"))
                            refuse(QStringLiteral("a column name that more than one table has"), item);
                        noteColumnSpelling(e->Caption(), item);
                        row = addGridRow(found->Key(), e->Caption());
                    }
                if (row == 0) // no table has it: the item stays as the text typed
                    row = addExpressionRow(expressionText(item), true);
            } else if (QString t, c; qualifiedItemColumn(item, t, c)) {
                row = addGridRow(c, t);
            } else { // a column its table does not have, or of no table of the query, stays as typed
                row = addExpressionRow(expressionText(item), true);
            }
        } else if (readAggregate(RestorePlaceholders(item), function, table, column)) {
            if (!grid->ShowGroupBy())
                grid->setGrouping(true);
            row = addGridRow(column, table);
            m_aggregateRows[row] = function;
            setRowTag(row, function);
        } else {
            // Anything else is an expression, kept whole as typed.
            row = addExpressionRow(expressionText(item), true);
            if (isConstant(item))
                m_constantRows.insert(row);
        }
        if (row > 0 && !alias.isEmpty())
            grid->setValue(row, Variant(QStringLiteral("alias")), Variant(alias));
    }
    // Rows added before grouping was turned on keep their aggregate.
    for (const auto &[r, f] : m_aggregateRows)
        setRowTag(r, f);
}

void dvCriteriaParser::ParseGroupByClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    const QueryGrid *grid = m_designer->Grid();
    std::vector<std::pair<QString, QString>> stars;
    const std::vector<int> positions = outputPositions(stars);
    for (const QString &part : DVSplit(ExtractBrackets(text), QStringLiteral(","))) {
        const QString key = part.trimmed();
        if (key.isEmpty())
            failStatement();
        int row = 0;
        bool ordinal = false;
        const int position = selectPosition(key, ordinal);
        if (ordinal) {
            // A position in the select list.
            if (position < 1 || position > static_cast<int>(positions.size()))
                failStatement();
            const int p = positions[static_cast<std::size_t>(position - 1)];
            if (p > 0) {
                if (m_constantRows.count(p))
                    refuse(QStringLiteral("a grouping on a constant"), QStringLiteral("GROUP BY ") + text);
                if (m_aggregateRows.count(p))
                    failStatement();
                // A bare name of no table is written as a key by its name, which the database
                // then reads as the other item's alias.
                const QString expression = grid->text(p, QStringLiteral("column"));
                if (grid->text(p, QStringLiteral("table")).isEmpty() && isNameReference(expression)
                    && DVSplit(expression, QStringLiteral(".")).size() == 1 && rowOfAlias(expression) != 0
                    && rowOfAlias(expression) != p)
                    refuse(QStringLiteral("a grouping on a name that is another item's alias"), QStringLiteral("GROUP BY ") + text);
                // An item listed twice is grouped by its first row, as its text reads: the written
                // key then reads back to the same row.
                const int first = findRow(grid->text(p, QStringLiteral("table")), expression, QString());
                row = first != 0 ? first : p;
            } else {
                const auto &[t, c] = stars[static_cast<std::size_t>(-p - 1)];
                row = findRow(t, c, QString());
                if (row == 0)
                    row = addGridRow(c, t, false);
            }
        } else if (!key.contains(QLatin1Char(' ')) && isNameReference(key)) {
            // A column first, as the database reads it; else an alias of the select list. A
            // qualified name is read as the select list reads it.
            QString t, c;
            const bool qualified = DVSplit(RestorePlaceholders(key).trimmed(), QStringLiteral(".")).size() > 1;
            if (qualified)
                qualifiedItemColumn(key, t, c);
            else
                SplitColumnReference(RestorePlaceholders(key), t, c);
            if (!t.isEmpty() && m_designer->Entities()->Item(Variant(t))) {
                t = canonicalTable(t);
                c = canonicalColumn(t, c);
                noteColumnSpelling(t, key);
                row = findRow(t, c, QString());
                if (row == 0)
                    row = addGridRow(c, t, false);
            } else if ((row = rowOfAlias(key)) != 0) {
                if (m_aggregateRows.count(row))
                    failStatement();
                if (m_constantRows.count(row))
                    refuse(QStringLiteral("a grouping on a constant"), QStringLiteral("GROUP BY ") + text);
            } else {
                row = findRow(QString(), expressionText(key), QString());
                if (row == 0)
                    row = addExpressionRow(expressionText(key), false);
            }
        } else {
            if (isConstant(key))
                refuse(QStringLiteral("a grouping on a constant"), QStringLiteral("GROUP BY ") + text);
            const QString expression = expressionText(key);
            row = findRow(QString(), expression, QString());
            if (row == 0)
                row = addExpressionRow(expression, false);
        }
        // A key that repeats one read before groups by nothing more: it is written once, and
        // reads back as that key.
        if (!m_keyRows.count(row) && isKey(grid->text(row, QStringLiteral("table")), grid->text(row, QStringLiteral("column"))))
            continue;
        m_keyRows.insert(row);
    }
}

void dvCriteriaParser::ParseHavingClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    SplitConditions(text, true);
}

void dvCriteriaParser::ParseOrderByClause(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    QueryGrid *grid = m_designer->Grid();
    std::vector<std::pair<QString, QString>> stars;
    const std::vector<int> positions = outputPositions(stars);
    int sortOrder = 1;
    std::set<QString> sorted;
    for (const QString &part : DVSplit(ExtractBrackets(text).trimmed(), QStringLiteral(","))) {
        QString item = Tidy(part).trimmed();
        QString sortType = QStringLiteral("Ascending");
        const QString upper = item.toUpper();
        if (upper.endsWith(QLatin1String(" DESC"))) {
            item.chop(5);
            sortType = QStringLiteral("Descending");
        } else if (upper.endsWith(QLatin1String(" ASC"))) {
            item.chop(4);
        }
        item = item.trimmed();
        // The text of an expression of the select list is that expression, also where it holds
        // a collation of its own ("ORDER BY 2" on "x = 'a' COLLATE bin" is written as its text).
        const bool selectedExpression =
            item.contains(QLatin1Char(' ')) && findRow(QString(), expressionText(item), QString()) != 0;
        if (!selectedExpression
            && (item.toUpper().contains(QLatin1String(" NULLS ")) || item.toUpper().contains(QLatin1String(" COLLATE "))))
            refuse(QStringLiteral("a sort option"), part);
        if (item.isEmpty())
            failStatement();
        const QString restored = RestorePlaceholders(item).trimmed();
        int row = 0;
        bool ordinal = false;
        const int position = selectPosition(item, ordinal);
        QString function, table, column;
        if (ordinal) {
            if (position < 1 || position > static_cast<int>(positions.size()))
                failStatement();
            const int p = positions[static_cast<std::size_t>(position - 1)];
            if (p > 0) {
                row = p;
            } else {
                const auto &[t, c] = stars[static_cast<std::size_t>(-p - 1)];
                int cell = 0;
                findGridRow(t, c, row, cell, 0, QString(), true);
            }
        } else if (!item.contains(QLatin1Char(' ')) && isNameReference(item) && DVSplit(restored, QStringLiteral(".")).size() == 1
                   && rowOfAlias(item) != 0) {
            row = rowOfAlias(item); // an output name comes before a column of that name
        } else if (readAggregate(restored, function, table, column)) {
            int cell = 0;
            findGridRow(table, column, row, cell, 0, function, true);
            if (m_rowCreated)
                setRowTag(row, function);
        } else if (QString t, c; !item.contains(QLatin1Char(' ')) && isNameReference(item)
                                  && (DVSplit(restored, QStringLiteral(".")).size() == 1 || qualifiedItemColumn(item, t, c))) {
            // A column, a qualified one read as the select list reads it.
            int cell = 0;
            if (t.isEmpty())
                FindGridRow(restored, row, cell, 0, QString(), QString(), true);
            else
                findGridRow(t, c, row, cell, 0, QString(), true);
            if (m_rowCreated && grid->ShowGroupBy())
                setRowTag(row, QStringLiteral("EXPRESSION"));
        } else {
            const QString expression = expressionText(item);
            row = findRow(QString(), expression, QString());
            if (row == 0) {
                row = addExpressionRow(expression, false);
                if (grid->ShowGroupBy())
                    setRowTag(row, QStringLiteral("EXPRESSION"));
            }
        }
        if (row > 0 && m_constantRows.count(row))
            refuse(QStringLiteral("a sort on a constant"), QStringLiteral("ORDER BY ") + text);
        if (row > 0) {
            // A sort item met again can no longer change the order: it is left out.
            const QString key = grid->text(row, QStringLiteral("table")).toUpper() + QChar(0x1F)
                                + grid->text(row, QStringLiteral("column")).toUpper() + QChar(0x1F)
                                + grid->TagVariant(row, Variant(QStringLiteral("group_by"))).toString().toUpper();
            if (!sorted.insert(key).second)
                continue;
            grid->setValue(row, Variant(QStringLiteral("sort_order")), Variant(sortOrder++));
            grid->setValue(row, Variant(QStringLiteral("sort_type")), Variant(sortType));
        }
    }
}
