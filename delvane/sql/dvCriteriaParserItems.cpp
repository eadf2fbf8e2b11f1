// Reading the parts of a statement that name things: table references with their aliases, join
// conditions, select items with their aliases, aggregate calls, and names resolved as the
// connected database resolves them. What the designer cannot show is refused by name.
#include "delvane/sql/dvCriteriaParser.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "platform/ado/SqlNameSigns.h"

#include <algorithm>

namespace {

bool is(const QString &token, const char *word) { return token.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }

bool isIdentifier(const QString &token) { return ado::isBareName(token, u"$"); }

// Words that never stand for a name of their own in a select item or a table reference.
bool isSqlWord(const QString &token) { return IsStatementWord(token); }

// Words after which a select item goes on: the next word is an operand, not an alias.
bool continuesExpression(const QString &token)
{
    static const char *const words[] = {"CASE", "WHEN", "THEN", "ELSE", "AND", "OR", "NOT", "IS", "LIKE", "IN", "BETWEEN",
                                        "AS", "DISTINCT", "ESCAPE", "COLLATE", "||", ",", "(", "SELECT", "ALL", "ANY",
                                        "SOME", "EXISTS"};
    for (const char *w : words)
        if (is(token, w))
            return true;
    return false;
}

bool isJoinKeyword(const QString &token)
{
    static const char *const words[] = {"INNER", "OUTER", "LEFT", "RIGHT", "FULL", "CROSS", "JOIN", "NATURAL", "ON", "USING",
                                        "STRAIGHT_JOIN"};
    for (const char *w : words)
        if (is(token, w))
            return true;
    return false;
}

bool isQuotedName(const QString &text)
{
    return text.size() >= 2
           && (text.startsWith(QLatin1Char('"')) || text.startsWith(QLatin1Char('[')) || text.startsWith(QLatin1Char('`')));
}

} // namespace

void dvCriteriaParser::refuse(const QString &what, const QString &text) const
{
    throw ComError(ErrorParsingText, QString(), cannotShowPrefix() + what + QStringLiteral(": ") + RestorePlaceholders(Tidy(text)).trimmed());
}

bool dvCriteriaParser::isNameReference(const QString &text) const
{
    const QString restored = RestorePlaceholders(text).trimmed();
    const QStringList parts = DVSplit(restored, QStringLiteral("."));
    if (parts.isEmpty() || parts.size() > 3)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        if (part == QLatin1String("*") && i == parts.size() - 1 && parts.size() > 1)
            continue;
        if (isQuotedName(part)) {
            if (part.startsWith(QLatin1Char('"')) && !part.endsWith(QLatin1Char('"')))
                return false;
            continue;
        }
        if (!isIdentifier(part) || isSqlWord(part))
            return false;
        // A word alone that the database reads as something else bare (USER, CURRENT_DATE) is
        // that, never a column of the name.
        if (parts.size() == 1 && m_designer && !m_designer->readsBareAsName(part))
            return false;
    }
    return true;
}

bool dvCriteriaParser::qualifiedItemColumn(const QString &reference, QString &table, QString &column) const
{
    const QString restored = RestorePlaceholders(reference).trimmed();
    QStringList parts = DVSplit(restored, QStringLiteral("."));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    for (QString &p : parts)
        p = unquoteName(p);
    const bool ownDatabase = parts.size() == 3 && !ownerDatabase().isEmpty() && parts[0] == ownerDatabase();
    const QString t = canonicalTable(
        tableCaptionOf(parts.size() == 2 || ownDatabase ? parts.mid(parts.size() - 2, 1) : parts.mid(0, 2)));
    if (!m_designer->Entities()->Item(Variant(t)) || !ResolveColumnReference(restored, false))
        return false;
    table = t;
    column = canonicalColumn(t, parts.last());
    noteColumnSpelling(t, restored);
    return true;
}

bool dvCriteriaParser::isConstant(const QString &text) const
{
    const QString t = RestorePlaceholders(text).trimmed();
    if (t.isEmpty())
        return false;
    if (Variant(t).isNumeric() && (t[0].isDigit() || t[0] == QLatin1Char('-') || t[0] == QLatin1Char('.')))
        return true;
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\'')) && DVSplit(t, QStringLiteral(" ")).size() == 1)
        return true;
    return is(t, "NULL") || is(t, "TRUE") || is(t, "FALSE");
}

QString dvCriteriaParser::canonicalTable(const QString &caption) const
{
    const dvEntity *e = caption.isEmpty() ? nullptr : entityNamed(caption);
    return e ? e->Caption() : caption;
}

QString dvCriteriaParser::keptTableName(const QStringList &parts) const
{
    if (parts.size() == 1)
        return QualifiedTableName(m_designer, QString(), parts[0]);
    if (parts.size() == 2)
        return QualifiedTableName(m_designer, parts[0], parts[1]);
    return parts.join(QLatin1Char('.'));
}

QString dvCriteriaParser::tableCaptionOf(const QStringList &parts) const
{
    const QString kept = keptTableName(parts);
    for (const QString &name : {kept, parts.join(QLatin1Char('.'))})
        if (const dvEntity *e = name.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(name)))
            return e->Caption();
    return kept;
}

QString dvCriteriaParser::canonicalColumn(const QString &table, const QString &column) const
{
    const dvEntity *e = table.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(table));
    const dvEntityItem *item = e && !column.isEmpty() ? e->Items()->Item(Variant(column)) : nullptr;
    return item ? item->Key() : column;
}

void dvCriteriaParser::noteColumnSpelling(const QString &table, const QString &reference) const
{
    // Elsewhere column names compare without regard to case: two spellings are one column there.
    if (!readsPostgresText())
        return;
    const QStringList parts = DVSplit(RestorePlaceholders(reference).trimmed(), QStringLiteral("."));
    if (parts.isEmpty())
        return;
    const QString typed = parts.last().trimmed();
    const QString name = unquoteName(typed);
    const dvEntity *e = table.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(table));
    const dvEntityItem *item = e && !name.isEmpty() && name != QLatin1String("*") ? e->Items()->Item(Variant(name)) : nullptr;
    if (!item)
        return;
    // A quoted name is the column of that very spelling; an unquoted one is folded to lower case.
    // A quoted name in another case than the box's column names another column, or none.
    const bool quoted = isQuotedName(typed);
    if (quoted && name != item->Key() && name.compare(item->Key(), Qt::CaseInsensitive) == 0)
        refuse(QStringLiteral("a quoted column name that differs only in case from its table's column"),
               QStringLiteral("%1, %2").arg(typed, item->Key()));
    const QString spelling = quoted ? name : bareNameAsRead(name);
    // The table also has the column of the folded spelling, or two columns of this name in other
    // cases: the box holds one of them under a single row and would read the other.
    if (!quoted && spelling != item->Key() && e->hasCaseTwin(item->Key()))
        refuse(QStringLiteral("a column name the database reads as a column other than its table's box shows, "
                              "whose name differs only in case"),
               QStringLiteral("%1, %2").arg(typed, item->Key()));
    const auto key = std::make_pair(e->Caption().toUpper(), item->Key().toUpper());
    const auto [known, added] = m_columnSpellings.emplace(key, spelling);
    if (!added && known->second != spelling)
        refuse(QStringLiteral("two columns whose names differ only in case"),
               QStringLiteral("%1, %2").arg(known->second, spelling));
}

QString dvCriteriaParser::catalogTableName(const QString &typed, bool quoted) const
{
    // A quoted name is passed on as typed where the database may tell table names apart by case
    // (PostgreSQL; MariaDB, whose server compares them by its own setting); elsewhere, and for an
    // unquoted name, the catalog's name is found as the database reads the typed one, so the name
    // the catalog holds is the one the designer reads the columns of.
    if (quoted && (readsPostgresText() || readsMysqlText()))
        return typed;
    const QString known = m_designer->TableColumnsCache().nameOf(bareNameAsRead(typed));
    return known.isEmpty() ? typed : known;
}

QString dvCriteriaParser::bareNameAsRead(const QString &name) const
{
    return BareNameAsRead(m_designer, name);
}

bool dvCriteriaParser::readsMysqlText() const
{
    if (!m_designer)
        return false;
    return m_designer->Database() == ado::DatabaseKind::MariaDB;
}

QString dvCriteriaParser::ownerDatabase() const
{
    if (!m_ownerDatabase) {
        m_ownerDatabase = QString();
        if (readsMysqlText()) {
            try {
                m_ownerDatabase = m_designer->Connection().property(QStringLiteral("Current Catalog")).toString();
            } catch (const ComError &) {
                // A connection that cannot name its current database: names are read without one.
            }
        }
    }
    return *m_ownerDatabase;
}

QString dvCriteriaParser::readTableReference(const QStringList &tokens, qsizetype &i)
{
    const qsizetype n = tokens.size();
    const qsizetype first = i;
    while (i < n && tokens[i] == QLatin1String("("))
        ++i;
    if (i >= n || tokens[i] == QLatin1String(")"))
        failStatement();
    if (isJoinKeyword(tokens[i]) || isSqlWord(tokens[i]))
        refuse(QStringLiteral("a table named like a keyword"), tokens[i]);
    const QString raw = RestorePlaceholders(tokens[i++]).trimmed();
    // A word the database reads bare in FROM as rows of a value of its own (PostgreSQL's
    // CURRENT_DATE) is shown as a table of that word, written bare again.
    if (!isNameReference(raw) && !IsBareRowFunction(m_designer, raw))
        refuse(QStringLiteral("a table that is no table name"), raw);
    if (DVSplit(raw, QStringLiteral(".")).size() > 2)
        refuse(QStringLiteral("a table name of more parts than owner and table"), raw);
    while (i < n && tokens[i] == QLatin1String(")"))
        ++i;
    // "genre *": PostgreSQL reads the table with the tables that inherit from it, as the bare
    // name reads it; no other database takes the form.
    if (i < n && tokens[i] == QLatin1String("*")) {
        if (!readsPostgresText())
            failStatement();
        ++i;
    }
    // Words after a table name that choose how its rows are read (an index, partitions, a
    // sample): the grid has no place for them, and read as an alias they would change the query.
    auto readingChoice = [&] {
        if (i >= n)
            return;
        const QString rest = QStringList(tokens.mid(i)).join(QLatin1Char(' '));
        const QString next = i + 1 < n ? tokens[i + 1] : QString();
        if ((is(tokens[i], "USE") || is(tokens[i], "FORCE") || is(tokens[i], "IGNORE")) && (is(next, "INDEX") || is(next, "KEY")))
            refuse(QStringLiteral("an index hint"), rest);
        if (is(tokens[i], "INDEXED") && is(next, "BY"))
            refuse(QStringLiteral("an index choice (INDEXED BY)"), rest);
        if (is(tokens[i], "NOT") && is(next, "INDEXED"))
            refuse(QStringLiteral("an index choice (NOT INDEXED)"), rest);
        if (is(tokens[i], "PARTITION") && next == QLatin1String("(") && readsMysqlText())
            refuse(QStringLiteral("a choice of partitions (PARTITION)"), rest);
        if (is(tokens[i], "TABLESAMPLE"))
            refuse(QStringLiteral("a sample of the table's rows (TABLESAMPLE)"), rest);
    };
    readingChoice();
    QString alias;
    if (i + 1 < n && is(tokens[i], "AS")) {
        alias = tokens[i + 1];
        i += 2;
    } else if (i < n && !isJoinKeyword(tokens[i]) && tokens[i] != QLatin1String("(")) {
        alias = tokens[i++];
    }
    readingChoice();
    if (i < n && tokens[i] == QLatin1String("(") && !alias.isEmpty())
        refuse(QStringLiteral("a list of column aliases"), QStringList(tokens.mid(i - 1)).join(QLatin1Char(' ')));
    const qsizetype closing = i;
    while (i < n && tokens[i] == QLatin1String(")"))
        ++i;
    // "(Orders AS o) AS x": the databases that take it at all differ on which alias holds.
    if (!alias.isEmpty() && i > closing && i < n && (is(tokens[i], "AS") || !isJoinKeyword(tokens[i])))
        refuse(QStringLiteral("a second alias for a bracketed table"), QStringList(tokens.mid(first)).join(QLatin1Char(' ')));
    QString name = unquoteName(raw);
    if (name.isEmpty())
        failStatement();
    const QStringList parts = DVSplit(raw, QStringLiteral("."));
    QString owner;
    if (parts.size() == 2) {
        // An owner-qualified table. Where databases own the tables, the database the connection
        // works in names the table the bare name names; a table of another one is not shown.
        owner = unquoteName(parts[0]);
        name = unquoteName(parts[1]);
        if (owner.isEmpty() || name.isEmpty())
            failStatement();
        const QString database = ownerDatabase();
        if (!database.isEmpty()) {
            if (owner != database)
                refuse(QStringLiteral("a table of another database"), raw);
            owner.clear();
        } else if (!isQuotedName(parts[0]) && m_designer->Database() == ado::DatabaseKind::PostgreSQL) {
            owner = owner.toLower(); // as the database folds an unquoted name
        }
    }
    name = catalogTableName(name, isQuotedName(parts.last()));
    // A part holding the separator stays quoted, so "dot.ted" is one table.
    const QString kept = owner.isEmpty() ? keptTableName({name}) : keptTableName({owner, name});
    alias = unquoteName(RestorePlaceholders(alias));
    // Two tables whose names differ only in case (disc and "Disc"), the second without an alias:
    // the diagram finds its tables by name without regard to case and would read a column of
    // either as the other's.
    if (alias.isEmpty())
        for (const dvEntity *other : *m_designer->Entities())
            if (other->Caption() != kept && other->Caption().compare(kept, Qt::CaseInsensitive) == 0)
                refuse(QStringLiteral("two tables whose names differ only in case, without an alias"),
                       QStringLiteral("%1, %2").arg(other->Caption(), kept));
    dvEntity *table = m_designer->AddTable(kept);
    if (!table)
        return QString();
    if (!alias.isEmpty()) {
        if (const dvEntity *other = m_designer->Entities()->Item(Variant(alias)); other && other != table)
            refuse(QStringLiteral("a table name or alias used twice"), alias);
        table->setCaption(alias);
    }
    if (m_columnOwnersValid)
        for (const dvEntityItem *row : *table->Items())
            m_columnOwners.emplace(row->Key().toUpper(), table->Caption());
    return table->Caption();
}

void dvCriteriaParser::readJoinCondition(const QStringList &tokens, const QString &kind, const QString &joined,
                                         const QString &whole)
{
    const QString text = tokens.join(QLatin1Char(' '));
    const bool inner = kind.isEmpty() || kind == QLatin1String("INNER");
    const auto alternatives = readAlternatives(text);
    if (alternatives.size() > 1) {
        // Alternatives of an inner join mean the same as a condition on the joined rows.
        if (!inner)
            refuse(QStringLiteral("a join condition other than column = column"), QStringLiteral("ON ") + text);
        m_extraWhere << QStringLiteral("( ") + text + QStringLiteral(" )");
        return;
    }
    for (const QString &condition : alternatives.front()) {
        QStringList t = condition.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        while (t.size() >= 2 && t.first() == QLatin1String("(") && t.last() == QLatin1String(")")) {
            t.removeFirst();
            t.removeLast();
        }
        if (t.size() == 3 && t[1] == QLatin1String("=") && isNameReference(t[0]) && isNameReference(t[2])) {
            QString lt, lc, rt, rc;
            SplitColumnReference(RestorePlaceholders(t[0]), lt, lc);
            SplitColumnReference(RestorePlaceholders(t[2]), rt, rc);
            const dvEntity *left = lt.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(lt));
            const dvEntity *right = rt.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(rt));
            if ((!left && DVSplit(t[0], QStringLiteral(".")).size() > 1) || (!right && DVSplit(t[2], QStringLiteral(".")).size() > 1))
                failStatement(); // the condition names a table the FROM clause does not have
            if (left && right && left != right && ResolveColumnReference(RestorePlaceholders(t[0]), true)
                && ResolveColumnReference(RestorePlaceholders(t[2]), true)) {
                noteColumnSpelling(left->Caption(), t[0]);
                noteColumnSpelling(right->Caption(), t[2]);
                addJoinCondition(t[0], t[2], kind, joined);
                continue;
            }
        }
        if (!inner)
            refuse(QStringLiteral("a join condition other than column = column"), QStringLiteral("ON ") + text);
        if (t.size() == 1 && is(t[0], "TRUE"))
            continue; // joins every row with every row
        m_extraWhere << t.join(QLatin1Char(' '));
    }
    Q_UNUSED(whole);
}

bool dvCriteriaParser::splitItemAlias(const QString &item, QString &expression, QString &alias) const
{
    QStringList t = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    alias.clear();
    const qsizetype words = t.size();
    if (t.size() >= 3 && is(t[t.size() - 2], "AS")) {
        alias = t.takeLast();
        t.removeLast();
    } else if (t.size() >= 2) {
        const QString &last = t.last();
        const QString restored = RestorePlaceholders(last);
        const bool nameLike = (isIdentifier(last) && !isSqlWord(last)) || (isQuotedName(restored) && !restored.contains(QLatin1Char('.')));
        const QString &previous = t[t.size() - 2];
        if (nameLike && !continuesExpression(previous) && !isOperator(previous, 0))
            alias = t.takeLast();
    }
    expression = t.join(QLatin1Char(' '));
    alias = RestorePlaceholders(alias).trimmed();
    // An alias written as a text: AS 'x', or AS "x" where the database reads "..." as a text.
    if (alias.size() >= 2 && alias.startsWith(QLatin1Char('\'')) && alias.endsWith(QLatin1Char('\'')))
        alias = alias.mid(1, alias.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    else if (!isQuotedName(alias) && readsPostgresText())
        alias = bareNameAsRead(alias); // as PostgreSQL names the column
    else
        alias = unquoteName(alias);
    // A quoted name of no characters gives the item no name; what stands before it would then be
    // read as an item and its alias ("a b" ""), which is another statement.
    QString inner, innerAlias;
    if (alias.isEmpty() && t.size() < words && t.size() >= 2 && splitItemAlias(expression, inner, innerAlias))
        refuse(QStringLiteral("an item named by a quoted name of no characters"), item);
    return !alias.isEmpty();
}

bool dvCriteriaParser::readAggregate(const QString &text, QString &function, QString &table, QString &column)
{
    const QStringList t = Normalise(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (t.size() < 4 || t[1] != QLatin1String("(") || t.last() != QLatin1String(")"))
        return false;
    const bool distinct = is(t[2], "DISTINCT");
    const qsizetype a = distinct ? 3 : 2;
    if (t.size() != a + 2)
        return false;
    const dvDBFunction *f = m_designer->DBFunctions()->FindByName(distinct ? t[0] + QStringLiteral(" DISTINCT") : t[0]);
    if (!f || !(f->Flags & dvDBFunction::GroupByChoice) || (f->Flags & dvDBFunction::NotAggregate) || f->Syntax.isEmpty())
        return false;
    const QString &argument = t[a];
    if (argument == QLatin1String("*")) {
        if (distinct || !is(t[0], "COUNT"))
            return false;
        column = argument;
        table.clear();
        SplitColumnReference(argument, table, column);
    } else {
        if (!isNameReference(argument) || argument.endsWith(QLatin1Char('*')))
            return false;
        table.clear();
        SplitColumnReference(RestorePlaceholders(argument), table, column);
        if (table.isEmpty() || !m_designer->Entities()->Item(Variant(table)) || !ResolveColumnReference(RestorePlaceholders(argument), true))
            return false;
    }
    table = canonicalTable(table);
    column = canonicalColumn(table, column);
    if (argument != QLatin1String("*"))
        noteColumnSpelling(table, RestorePlaceholders(argument));
    function = f->Name;
    return true;
}

int dvCriteriaParser::rowOfAlias(const QString &alias) const
{
    const QString wanted = unquoteName(RestorePlaceholders(alias));
    if (wanted.isEmpty())
        return 0;
    const QueryGrid *grid = m_designer->Grid();
    for (int r = 1; r <= grid->RowCount(); ++r)
        if (grid->text(r, QStringLiteral("alias")).compare(wanted, Qt::CaseInsensitive) == 0)
            return r;
    return 0;
}

bool dvCriteriaParser::sameColumnText(const QString &table, const QString &rowColumn, const QString &wanted) const
{
    if (rowColumn == wanted)
        return true;
    if (rowColumn.compare(wanted, Qt::CaseInsensitive) != 0)
        return false;
    // An expression: its unquoted words are read without regard to case, its literals and
    // quoted names exactly ('a' is not 'A', "x" is not "X").
    if (table.isEmpty()) {
        const auto folded = [this](const QString &text) {
            return changeOutsideQuotes(text, [](const QString &part) { return part.toUpper(); });
        };
        return folded(rowColumn) == folded(wanted);
    }
    // A column of a table: two spellings of one name, as the table's box holds its columns.
    return true;
}

int dvCriteriaParser::findRow(const QString &table, const QString &column, const QString &tag) const
{
    const QueryGrid *grid = m_designer->Grid();
    for (int r = 1; r <= grid->RowCount(); ++r) {
        if (grid->text(r, QStringLiteral("table")).compare(table, Qt::CaseInsensitive) != 0
            || !sameColumnText(table, grid->text(r, QStringLiteral("column")), column))
            continue;
        const auto aggregate = m_aggregateRows.find(r);
        const QString rowTag = aggregate == m_aggregateRows.end() ? QString() : aggregate->second;
        if (rowTag.compare(tag, Qt::CaseInsensitive) == 0)
            return r;
    }
    return 0;
}

bool dvCriteriaParser::isKey(const QString &table, const QString &column) const
{
    const QueryGrid *grid = m_designer->Grid();
    for (const int r : m_keyRows)
        if (grid->text(r, QStringLiteral("table")).compare(table, Qt::CaseInsensitive) == 0
            && sameColumnText(table, grid->text(r, QStringLiteral("column")), column))
            return true;
    return false;
}

std::vector<int> dvCriteriaParser::outputPositions(std::vector<std::pair<QString, QString>> &starColumns) const
{
    // Select-list positions as the database counts them: "*" stands for every column of its table.
    std::vector<int> out;
    const QueryGrid *grid = m_designer->Grid();
    for (int r = 1; r <= grid->RowCount(); ++r) {
        const Variant output = grid->Value(r, Variant(QStringLiteral("output")));
        bool shown = false;
        try {
            shown = !output.isEmpty() && output.toBool();
        } catch (const ComError &) {
            // A cell that holds no truth value is not ticked.
        }
        if (!shown || grid->text(r, QStringLiteral("column")).isEmpty())
            continue;
        const QString column = grid->text(r, QStringLiteral("column"));
        const QString table = grid->text(r, QStringLiteral("table"));
        const dvEntity *e = table.isEmpty() ? nullptr : m_designer->Entities()->Item(Variant(table));
        if (column == QLatin1String("*") && e && !m_aggregateRows.count(r)) {
            for (const dvEntityItem *item : *e->Items()) {
                if (item->Key() == QLatin1String("*"))
                    continue;
                starColumns.emplace_back(e->Caption(), item->Key());
                out.push_back(-static_cast<int>(starColumns.size()));
            }
            continue;
        }
        out.push_back(r);
    }
    return out;
}

void dvCriteriaParser::setRowTag(int row, const QString &tag)
{
    QueryGrid *grid = m_designer->Grid();
    const dvDBFunction *f = m_designer->DBFunctions()->FindByName(tag);
    const QString shown = !f ? tag : f->ShortDescription.isEmpty() ? f->Name : f->ShortDescription;
    grid->setValue(row, Variant(QStringLiteral("group_by")), Variant(shown));
    grid->setTagVariant(row, Variant(QStringLiteral("group_by")), Variant(tag));
}
