// Reading a statement for the readings of tables its rows come from.
#include "platform/ado/ResultOrigin.h"

#include "platform/ado/StatementWords.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace ado {

namespace {

bool endsTableList(const QString &word)
{
    static const QStringList ends{
        QStringLiteral("WHERE"),  QStringLiteral("GROUP"),  QStringLiteral("ORDER"),     QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"),  QStringLiteral("WINDOW"), QStringLiteral("ON"),        QStringLiteral("USING"),
        QStringLiteral("SELECT"), QStringLiteral("SET"),    QStringLiteral("RETURNING"), QStringLiteral("OFFSET"),
        QStringLiteral("FETCH"),  QStringLiteral("FOR"),    QStringLiteral("INTO")};
    return ends.contains(word);
}

bool startsTable(const QString &word)
{
    return word == QLatin1String("FROM") || word == QLatin1String("JOIN") || word == QLatin1String("STRAIGHT_JOIN");
}

// The index of the bracket that closes the one at open, or the end.
qsizetype closing(const StatementWords &words, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < words.size(); ++i) {
        if (words.at(i) == QLatin1String("("))
            ++depth;
        else if (words.at(i) == QLatin1String(")") && --depth == 0)
            return i;
    }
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
        recursive = true;
        ++i;
    }
    while (i < words.size()) {
        names << words.nameAt(i++);
        if (words.at(i) == QLatin1String("("))
            i = closing(words, i) + 1;
        while (i < words.size() && words.at(i) != QLatin1String("("))
            ++i; // AS, [NOT] MATERIALIZED
        i = closing(words, i) + 1;
        if (words.at(i) != QLatin1String(","))
            break;
        ++i;
    }
    return names;
}

} // namespace

QString uncertainOrigin(const QString &statement, const SqlReader &reader, const QString &table)
{
    const StatementWords words(statement, reader);
    const QString name = table.toUpper();
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words.at(i);
        if (word == QLatin1String("UNION") || word == QLatin1String("INTERSECT") || word == QLatin1String("EXCEPT")
            || word == QLatin1String("MINUS"))
            return QStringLiteral("Read-only: the rows come from a compound query (%1), so which table, if any, each "
                                  "row was read from cannot be told.")
                .arg(word);
        if (word == QLatin1String("FOR") && words.at(i + 1) == QLatin1String("SYSTEM_TIME"))
            return QStringLiteral("Read-only: the rows come from the history of %1 (FOR SYSTEM_TIME), whose past "
                                  "rows cannot be written.")
                .arg(table);
    }
    bool recursive = false;
    const QStringList common = commonTableNames(words, recursive);
    if (recursive)
        return QStringLiteral("Read-only: the rows come from a recursive query, so which stored row each row shown "
                              "is cannot be told.");

    // Each name read as a table: after FROM or JOIN, or after a comma in a FROM list; of a
    // qualified name its last part.
    QHash<QString, int> reads;
    bool derivedAlias = false;
    std::vector<bool> inFrom{false};
    bool expectTable = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words.at(i);
        if (word == QLatin1String("(")) {
            inFrom.push_back(false);
            expectTable = false;
            continue;
        }
        if (word == QLatin1String(")")) {
            if (inFrom.size() > 1)
                inFrom.pop_back();
            const qsizetype alias = words.at(i + 1) == QLatin1String("AS") ? i + 2 : i + 1;
            if (words.nameAt(alias) == name)
                derivedAlias = true;
            continue;
        }
        if (expectTable) {
            expectTable = word == QLatin1String("LATERAL") || word == QLatin1String("ONLY");
            if (!expectTable) {
                qsizetype last = i;
                while (words.at(last + 1) == QLatin1String(".") && last + 2 < words.size())
                    last += 2;
                ++reads[words.nameAt(last)];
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
    if (read == 0 && derivedAlias)
        return QStringLiteral("Read-only: %1 is the query's name for the rows of a subquery, not a stored table.")
            .arg(table);
    if (read == 0)
        return QStringLiteral("Read-only: the rows of %1 are read through a view or a name of the query's own, so "
                              "which stored row each row shown is cannot be told.")
            .arg(table);
    return QString();
}

} // namespace ado
