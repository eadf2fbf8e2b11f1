// Reading a statement for the readings of tables its rows come from.
#include "platform/ado/ResultOrigin.h"

#include "platform/ado/ResultPlan.h"
#include "platform/ado/StatementWords.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

namespace ado {

namespace {

// A word listed here switches off the FROM list in readingsOf, so the comma in ORDER BY a, b
// starts no table. aliasEnds shares the list, which keeps WHERE in FROM t WHERE from being taken
// for an alias of t.
bool endsTableList(const QString &word)
{
    static const QStringList ends{
        QStringLiteral("WHERE"),  QStringLiteral("GROUP"),  QStringLiteral("ORDER"),     QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"),  QStringLiteral("WINDOW"), QStringLiteral("ON"),        QStringLiteral("USING"),
        QStringLiteral("SELECT"), QStringLiteral("SET"),    QStringLiteral("RETURNING"), QStringLiteral("OFFSET"),
        QStringLiteral("FETCH"),  QStringLiteral("FOR"),    QStringLiteral("INTO")};
    return ends.contains(word);
}

// A word after a table's name that is no alias of it.
bool aliasEnds(const QString &word)
{
    // Without LEFT in this list, FROM a LEFT JOIN b would give a the alias LEFT, and a search by
    // alias would miss it.
    static const QStringList ends{QStringLiteral("JOIN"),  QStringLiteral("LEFT"),    QStringLiteral("RIGHT"),
                                  QStringLiteral("INNER"), QStringLiteral("CROSS"),   QStringLiteral("NATURAL"),
                                  QStringLiteral("FULL"),  QStringLiteral("OUTER"),   QStringLiteral("STRAIGHT_JOIN"),
                                  QStringLiteral(","),     QStringLiteral("("),       QStringLiteral(")"),
                                  QStringLiteral(";"),     QStringLiteral("UNION"),   QStringLiteral("EXCEPT"),
                                  QStringLiteral("INTERSECT"), QStringLiteral("USE"), QStringLiteral("FORCE"),
                                  QStringLiteral("IGNORE"), QStringLiteral("TABLESAMPLE"), QStringLiteral("PARTITION")};
    return ends.contains(word) || endsTableList(word);
}

// The comma is left out on purpose: it starts a table only inside a FROM list, which readingsOf
// tracks for each bracket level.
bool startsTable(const QString &word)
{
    return word == QLatin1String("FROM") || word == QLatin1String("JOIN") || word == QLatin1String("STRAIGHT_JOIN");
}

// The index of the bracket that closes the one at open, or the end.
qsizetype closing(const StatementWords &words, qsizetype open)
{
    // The bracket at open is counted too, so the depth returns to 0 only at its own partner: in (
    // a ( b ) ) the inner closing bracket brings it to 1 and the last one to 0.
    int depth = 0;
    for (qsizetype i = open; i < words.size(); ++i) {
        if (words.at(i) == QLatin1String("("))
            ++depth;
        else if (words.at(i) == QLatin1String(")") && --depth == 0)
            return i;
    }
    // A bracket that is never closed gives the size, so a caller that adds 1 lands past the last
    // word and its loop ends.
    return words.size();
}

// The names a WITH at the statement's start gives its common table expressions.
QStringList commonTableNames(const StatementWords &words, bool &recursive)
{
    QStringList names;
    qsizetype i = words.afterBrackets(0);
    if (words.at(i) != QLatin1String("WITH"))
        return names;
    ++i;
    if (words.at(i) == QLatin1String("RECURSIVE")) {
        // Set only to true and otherwise left alone, so the caller starts it at false.
        recursive = true;
        ++i;
    }
    while (i < words.size()) {
        names << words.nameAt(i++);
        // A column list after the name has to be stepped over first. In WITH a (x) AS (...), b AS
        // (...) it would otherwise pass for the body of a, the next word would be AS instead of a
        // comma, and b would be missed.
        if (words.at(i) == QLatin1String("("))
            i = closing(words, i) + 1;
        while (i < words.size() && words.at(i) != QLatin1String("("))
            ++i; // AS, [NOT] MATERIALIZED
        // The body is jumped over whole, so names that a WITH nested inside it defines are not
        // collected.
        i = closing(words, i) + 1;
        if (words.at(i) != QLatin1String(","))
            break;
        ++i;
    }
    return names;
}

// A name the statement reads as a table: its last part upper-cased, and the part before it (the
// database or schema), empty where the name is not qualified.
struct ReadName
{
    // Only the part directly before the name is kept: a.b.c gives B here and C as the name.
    QString qualifier;
    QString name;
    QString alias; // the name the statement reads it by: its alias, or else its own name
};

struct Readings
{
    // One entry per reading, repeats included, because the callers count them to detect a
    // self-join.
    QList<ReadName> names;
    // Takes the name after each closing bracket, a function call's as well, so uncertainOrigin
    // consults it only once the table has no reading of its own.
    QSet<QString> derivedAliases; // names the statement gives the rows of a subquery
};

// Each name read as a table: after FROM or JOIN, or after a comma in a FROM list.
Readings readingsOf(const StatementWords &words)
{
    Readings out;
    // One flag per open bracket level, the statement's own at the bottom, telling whether a comma
    // there separates tables. In SELECT a, (SELECT x FROM t), b FROM u, v the FROM inside the
    // brackets sets only its own flag, so b is not read as a table, while v is: the names are T, U
    // and V.
    std::vector<bool> inFrom{false};
    bool expectTable = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words.at(i);
        if (word == QLatin1String("(")) {
            inFrom.push_back(false);
            // A subquery standing where a table was expected is no reading itself; the tables in
            // it are found by its own FROM.
            expectTable = false;
            continue;
        }
        if (word == QLatin1String(")")) {
            // The bottom flag must stay even when a closing bracket has no partner, since back()
            // on an empty vector is undefined.
            if (inFrom.size() > 1)
                inFrom.pop_back();
            const qsizetype alias = words.at(i + 1) == QLatin1String("AS") ? i + 2 : i + 1;
            out.derivedAliases.insert(words.nameAt(alias));
            continue;
        }
        if (expectTable) {
            // LATERAL and ONLY stand between FROM and the name, so the wait for a table goes on
            // past them: FROM ONLY t reads T.
            expectTable = word == QLatin1String("LATERAL") || word == QLatin1String("ONLY");
            if (!expectTable) {
                qsizetype last = i;
                // Walks a qualified name two words at a time: for shop.orders, last moves from
                // SHOP to ORDERS. The size check stops at a dot with nothing after it.
                while (words.at(last + 1) == QLatin1String(".") && last + 2 < words.size())
                    last += 2;
                QString alias = words.nameAt(last);
                if (words.at(last + 1) == QLatin1String("AS"))
                    alias = words.nameAt(last + 2);
                else if (const QString next = words.at(last + 1); !next.isEmpty() && !aliasEnds(next))
                    alias = words.nameAt(last + 1);
                out.names.append({last > i ? words.nameAt(last - 2) : QString(), words.nameAt(last), alias});
                // Goes on after the name. An alias is then met as an ordinary word and passed
                // over, as no table is expected any more.
                i = last;
            }
            continue;
        }
        if (startsTable(word)) {
            inFrom.back() = true;
            expectTable = true;
        } else if (word == QLatin1String(",") && inFrom.back()) {
            expectTable = true;
        } else if (endsTableList(word)) {
            inFrom.back() = false;
        }
    }
    return out;
}

// A compound query's operator: the word, not a name the statement gives a column (AS minus).
bool compoundAt(const StatementWords &words, qsizetype i)
{
    const QString word = words.at(i);
    if (word != QLatin1String("UNION") && word != QLatin1String("INTERSECT") && word != QLatin1String("EXCEPT")
        && word != QLatin1String("MINUS"))
        return false;
    if (i == 0 || words.at(i - 1) == QLatin1String("AS") || words.at(i - 1) == QLatin1String(","))
        return false;
    // An operator must be followed by something that can start a query. In SELECT x minus FROM t
    // the next word is FROM, so minus is a column's name there.
    static const QStringList next{QStringLiteral("SELECT"), QStringLiteral("("),      QStringLiteral("ALL"),
                                  QStringLiteral("DISTINCT"), QStringLiteral("VALUES"), QStringLiteral("TABLE"),
                                  QStringLiteral("WITH")};
    return next.contains(words.at(i + 1));
}

// Why the statement's rows are no table's stored rows whatever table they name: a recursive
// query, a compound query, a table's history. Empty where none of these.
QString statementDoubt(const StatementWords &words, const QString &table)
{
    // Called for the flag alone; the names are dropped.
    bool recursive = false;
    commonTableNames(words, recursive);
    if (recursive)
        return QStringLiteral("Read-only: the rows come from a recursive query, so which stored row each row shown "
                              "is cannot be told.");
    // Every bracket level is searched, so a UNION inside a subquery or a common table expression
    // also makes the rows doubtful.
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (compoundAt(words, i))
            return QStringLiteral("Read-only: the rows come from a compound query (%1), so which table, if any, each "
                                  "row was read from cannot be told.")
                .arg(words.at(i));
        if (words.at(i) == QLatin1String("FOR") && words.at(i + 1) == QLatin1String("SYSTEM_TIME"))
            return QStringLiteral("Read-only: the rows come from the history of %1 (FOR SYSTEM_TIME), whose past "
                                  "rows cannot be written.")
                .arg(table.isEmpty() ? QStringLiteral("its table") : table);
    }
    return QString();
}

// Whether the statement's own SELECT (not one in a subquery) returns DISTINCT rows.
bool distinctRows(const StatementWords &words)
{
    const qsizetype outer = words.afterBrackets(0);
    qsizetype i = outer;
    if (words.at(i) == QLatin1String("WITH")) {
        // Past the common table expressions to the statement's own SELECT.
        i = words.findAtDepth(i, QStringLiteral("SELECT"));
        if (i < 0)
            return false;
    }
    if (words.at(i) != QLatin1String("SELECT"))
        return false;
    qsizetype next = i + 1;
    // MySQL lets modifiers stand before DISTINCT, as in SELECT SQL_NO_CACHE DISTINCT a. Only the
    // word after them counts, so COUNT(DISTINCT a) does not make the rows distinct.
    while (words.at(next) == QLatin1String("STRAIGHT_JOIN") || words.at(next).startsWith(QLatin1String("SQL_")))
        ++next;
    return words.at(next) == QLatin1String("DISTINCT") || words.at(next) == QLatin1String("DISTINCTROW");
}

} // namespace

// Counts how often the statement reads the table. A qualifier missing on either side counts as a
// match, so doubt raises the number: for orders in shop, FROM shop.orders JOIN orders JOIN
// archive.orders gives 2.
int tableReadings(const QString &statement, const SqlReader &reader, const QString &table, const QString &qualifier)
{
    const StatementWords words(statement, reader);
    const QString name = table.toUpper();
    const QString place = qualifier.toUpper();
    int reads = 0;
    for (const ReadName &read : readingsOf(words).names)
        if (read.name == name && (read.qualifier.isEmpty() || place.isEmpty() || read.qualifier == place))
            ++reads;
    return reads;
}

// True only for a single plain SELECT whose one reading is this table, with no subquery, compound
// query or join. The search for a further SELECT starts at word 1, so a statement whose own SELECT
// stands behind a bracket or a WITH is answered with false too.
bool readsTableAlone(const QString &statement, const SqlReader &reader, const QString &table, bool *qualified)
{
    const StatementWords words(statement, reader);
    if (words.kind() != QLatin1String("SELECT") || words.holdsSeveralStatements())
        return false;
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words.at(i) == QLatin1String("SELECT") || compoundAt(words, i))
            return false;
    const Readings readings = readingsOf(words);
    if (readings.names.size() != 1 || readings.names.first().name != table.toUpper())
        return false;
    // Written only when the answer is true; after a false one the caller's value is unchanged.
    if (qualified)
        *qualified = !readings.names.first().qualifier.isEmpty();
    return true;
}

// Lets a table that is read several times still count as one source: SELECT o.id FROM orders o
// JOIN orders p shows only O, which names one reading of ORDERS, so the answer is true. Adding
// p.id to the list makes it false.
bool shownFromOneReading(const QString &statement, const SqlReader &reader, const QString &table)
{
    const StatementWords words(statement, reader);
    const qsizetype select = words.afterBrackets(0);
    const qsizetype from = words.findAtDepth(select, QStringLiteral("FROM"));
    if (words.at(select) != QLatin1String("SELECT") || from < 0)
        return false;
    // The readings the plain columns of the SELECT list name (db.alias.column or alias.column);
    // any other item (an expression, a constant) writes no column.
    QSet<QString> shown;
    qsizetype start = select + 1;
    int depth = 0;
    // The loop includes FROM itself, which closes the last item as a comma closes the others.
    // Commas inside brackets, such as those between a function's arguments, do not split an item.
    for (qsizetype i = start; i <= from; ++i) {
        const QString word = words.at(i);
        if (word == QLatin1String("("))
            ++depth;
        else if (word == QLatin1String(")"))
            --depth;
        if (i < from && (depth != 0 || word != QLatin1String(",")))
            continue;
        qsizetype end = i;
        // Cuts off AS and the new name, so s.o.name AS n shrinks from seven words to the five of
        // s.o.name.
        if (end - start >= 2 && words.at(end - 2) == QLatin1String("AS"))
            end -= 2;
        const qsizetype parts = end - start;
        // Three words are alias.column and five db.alias.column. As a + b has three words too,
        // each second word must also be a dot.
        bool plain = parts == 3 || parts == 5;
        for (qsizetype k = start + 1; plain && k < end; k += 2)
            plain = words.at(k) == QLatin1String(".");
        // The word before the last dot is the alias in both forms: O for o.id and for s.o.id.
        if (plain)
            shown.insert(words.nameAt(end - 3));
        start = i + 1;
    }
    if (shown.size() != 1)
        return false;
    const QString alias = *shown.cbegin();
    int readers = 0;
    bool ofTable = false;
    for (const ReadName &read : readingsOf(words).names)
        if (read.alias == alias) {
            ++readers;
            ofTable = read.name == table.toUpper();
        }
    // An alias used again in a subquery gives two readers and so false, whichever of them set
    // ofTable last.
    return readers == 1 && ofTable;
}

QString distinctReason()
{
    return QStringLiteral("Read-only: the rows are DISTINCT, so a row shown may stand for several stored rows.");
}

// Returns the first reason found, or an empty string when the text raises no doubt. Doubts about
// the whole statement come first, as they hold whatever the table is.
QString uncertainOrigin(const QString &statement, const SqlReader &reader, const QString &table, bool *distinct)
{
    const StatementWords words(statement, reader);
    const QString name = table.toUpper();
    if (const QString doubt = statementDoubt(words, table); !doubt.isEmpty())
        return doubt;
    bool recursive = false;
    const QStringList common = commonTableNames(words, recursive);
    if (common.contains(name))
        return QStringLiteral("Read-only: %1 is the query's name for the rows of a common table expression (WITH), "
                              "not a stored table.")
            .arg(table);
    if (distinctRows(words)) {
        // A caller that passes distinct gets DISTINCT as a flag and the remaining checks still
        // run. The flag is never cleared here, so it must start as false.
        if (!distinct)
            return distinctReason();
        *distinct = true;
    }

    const Readings readings = readingsOf(words);
    QHash<QString, int> reads;
    for (const ReadName &read : readings.names)
        ++reads[read.name];
    // A common table expression read twice repeats its rows although the stored table appears once
    // in the text: in WITH c AS (SELECT * FROM orders) SELECT * FROM c JOIN c d, ORDERS counts 1
    // but C counts 2.
    for (const QString &cte : common)
        if (reads.value(cte) > 1)
            return QStringLiteral("Read-only: the query reads %1 more than once, so which reading each column comes "
                                  "from cannot be told.")
                .arg(cte.toLower());
    const int read = reads.value(name);
    if (read > 1)
        return QStringLiteral("Read-only: the query reads %1 more than once (a self-join or a subquery), so which "
                              "reading of it each column comes from cannot be told.")
            .arg(table);
    if (read == 0 && readings.derivedAliases.contains(name))
        return QStringLiteral("Read-only: %1 is the query's name for the rows of a subquery, not a stored table.")
            .arg(table);
    // The columns name a table that the text does not: with FROM v, where v is a view of orders,
    // ORDERS has no reading.
    if (read == 0)
        return QStringLiteral("Read-only: the rows of %1 are read through a view or a name of the query's own, so "
                              "which stored row each row shown is cannot be told.")
            .arg(table);
    return QString();
}

QString plannedDoubt(const std::optional<PlannedReads> &plan, const QString &table)
{
    // Without a plan there is nothing to add, so this gives no reason; it does not mean that the
    // rows can be written.
    if (!plan)
        return QString();
    if (plan->reads > 1 && !plan->shownFromOne)
        return QStringLiteral("Read-only: the database reads %1 more than once for this query (a join of it with "
                              "itself or with a view of it), so which reading each column comes from cannot be told.")
            .arg(table);
    // Both texts go into one arg call, so a %2 inside a table's name is not replaced by the list.
    if (!plan->inheritors.isEmpty())
        return QStringLiteral("Read-only: the rows of %1 include the rows of the tables that inherit from it (%2), "
                              "and which table each row is stored in is not read. Read FROM ONLY %1 to edit its own "
                              "rows.")
            .arg(table, plan->inheritors.join(QStringLiteral(", ")));
    return QString();
}

QString readOnlyResultReason(const QString &statement, const SqlReader &reader, const QList<ColumnInfo> &columns)
{
    QStringList tables;
    for (const ColumnInfo &c : columns)
        if (!c.baseTableName.isEmpty() && !tables.contains(c.baseTableName))
            tables << c.baseTableName;
    // Asked before the tables are counted, so that a compound query whose columns name no table is
    // explained as such and not as computed values. With no table, value(0) is empty and the
    // history message says "its table".
    if (!statement.trimmed().isEmpty())
        if (const QString doubt = statementDoubt(StatementWords(statement, reader), tables.value(0)); !doubt.isEmpty())
            return doubt;
    if (tables.size() > 1)
        return QStringLiteral("Read-only: the columns come from several tables (%1), so a row shown is not one "
                              "stored row of one table.")
            .arg(tables.join(QStringLiteral(", ")));
    // Reached with at most one table; none at all means that there is nowhere to write a change.
    if (tables.isEmpty())
        return QStringLiteral("Read-only: no column shown is a stored column of a table (the values are computed "
                              "or come from a view the database does not see through).");
    return QString();
}

} // namespace ado
