#include "delvane/model/modDelvane.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modGeneralFunctions.h"
#include "delvane/model/dvEnums.h"
#include "platform/ado/SqlNameSigns.h"

#include <algorithm>
#include <cmath>

bool ContainsAnyItem(const dvStringCollection &items, const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QString &item : items)
        if (text.contains(item))
            return true;
    return false;
}

namespace {

// The dialects written for databases that take square brackets keep them for reserved words;
// the others write reserved words in the connection's own quote characters.
bool bracketsReservedWords(const dvDelvane *designer, const QString &prefix, const QString &suffix)
{
    const int syntax = designer->Sql()->SQLSyntax;
    return syntax == SQLSyntaxMSSQL || syntax == SQLSyntaxOracle || syntax == SQLSyntaxAccess
           || (prefix == QLatin1String("[") && suffix == QLatin1String("]"));
}

bool foldsUnquotedNamesToLowerCase(const dvDelvane *designer)
{
    return designer->Database() == ado::DatabaseKind::PostgreSQL;
}

} // namespace

QString QuoteName(const QString &name, const QString &prefix, const QString &suffix)
{
    const QString open = prefix.isEmpty() ? QStringLiteral("\"") : prefix;
    const QString close = suffix.isEmpty() ? QStringLiteral("\"") : suffix;
    return open + QString(name).replace(close, close + close) + close;
}

bool IsStatementWord(const QString &word)
{
    static const char *const words[] = {"END", "NULL", "TRUE", "FALSE", "AND", "OR", "NOT", "IS", "LIKE", "IN", "BETWEEN",
                                        "ASC", "DESC", "THEN", "ELSE", "WHEN", "CASE", "AS", "DISTINCT", "ALL", "ON",
                                        "JOIN", "INNER", "OUTER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "USING",
                                        "SELECT", "FROM", "WHERE", "GROUP", "ORDER", "BY", "HAVING", "LIMIT", "ESCAPE",
                                        "COLLATE", "OVER", "EXISTS", "ANY", "SOME", "OFFSET", "FETCH"};
    for (const char *w : words)
        if (word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

QString schemaSeparatorOf(const dvDelvane *designer)
{
    const dvProperty *entry = designer ? designer->PropertiesList()->find(QStringLiteral("SCHEMA_SEPARATOR")) : nullptr;
    return entry ? entry->Value().toString() : QString();
}

// The quote pairs a kept table name may use: the provider's own, and the usual three.
QList<std::pair<QString, QString>> tableNameQuotes(const dvDelvane *designer)
{
    QList<std::pair<QString, QString>> pairs;
    if (designer && !designer->QuotePrefix().isEmpty() && !designer->QuoteSuffix().isEmpty())
        pairs.append({designer->QuotePrefix(), designer->QuoteSuffix()});
    pairs.append({QStringLiteral("\""), QStringLiteral("\"")});
    pairs.append({QStringLiteral("`"), QStringLiteral("`")});
    pairs.append({QStringLiteral("["), QStringLiteral("]")});
    return pairs;
}

// The quoted part that starts at `at`, without its quotes (a doubled closing quote read as one),
// and the place after it; nothing when no quote opens there or it is never closed.
bool readQuotedPart(const dvDelvane *designer, const QString &name, qsizetype at, QString &part, qsizetype &after)
{
    // Most names start with a letter: they are told apart before any quote pair is looked at.
    const QChar first = at < name.size() ? name[at] : QChar();
    if (first != QLatin1Char('"') && first != QLatin1Char('`') && first != QLatin1Char('[')
        && !(designer && designer->QuotePrefix().startsWith(first)))
        return false;
    for (const auto &[open, close] : tableNameQuotes(designer)) {
        if (!QStringView(name).mid(at).startsWith(open))
            continue;
        part.clear();
        for (qsizetype i = at + open.size(); i < name.size();) {
            if (QStringView(name).mid(i).startsWith(close)) {
                if (QStringView(name).mid(i + close.size()).startsWith(close)) {
                    part += close;
                    i += 2 * close.size();
                    continue;
                }
                after = i + close.size();
                return true;
            }
            part += name[i++];
        }
    }
    return false;
}

} // namespace

QString QualifiedTableName(const dvDelvane *designer, const QString &owner, const QString &table)
{
    const QString separator = schemaSeparatorOf(designer);
    const QString joiner = separator.isEmpty() ? QStringLiteral(".") : separator;
    auto kept = [&](const QString &part) {
        bool startsQuoted = false;
        for (const auto &quote : tableNameQuotes(designer))
            startsQuoted = startsQuoted || part.startsWith(quote.first);
        return startsQuoted || part.contains(joiner) ? QuoteName(part, designer ? designer->QuotePrefix() : QString(),
                                                                 designer ? designer->QuoteSuffix() : QString())
                                                     : part;
    };
    return owner.isEmpty() ? kept(table) : kept(owner) + joiner + kept(table);
}

bool SameTableName(const dvDelvane *designer, const QString &a, const QString &b)
{
    const QStringList pa = TableNameParts(designer, a), pb = TableNameParts(designer, b);
    if (pa.isEmpty() || pb.isEmpty() || pa.last().compare(pb.last(), Qt::CaseInsensitive) != 0)
        return false;
    return pa.size() < 2 || pb.size() < 2 || pa.first().compare(pb.first(), Qt::CaseInsensitive) == 0;
}

QString ExposedTableName(const dvDelvane *designer, const QString &caption, const QString &tableName)
{
    if (caption != tableName)
        return caption;
    const QStringList parts = TableNameParts(designer, caption);
    return parts.isEmpty() ? caption : parts.last();
}

QStringList TableNameParts(const dvDelvane *designer, const QString &name)
{
    const QString separator = schemaSeparatorOf(designer);
    QStringList parts;
    qsizetype at = 0;
    for (;;) {
        QString part;
        qsizetype after = 0;
        const bool quoted = readQuotedPart(designer, name, at, part, after)
                            && (after == name.size() || (!separator.isEmpty() && QStringView(name).mid(after).startsWith(separator)));
        qsizetype end = after;
        if (!quoted) {
            end = separator.isEmpty() ? -1 : name.indexOf(separator, at);
            if (end < 0)
                end = name.size();
            part = name.mid(at, end - at);
        }
        parts << part;
        if (end >= name.size())
            return parts;
        at = end + separator.size();
    }
}

QString BareNameAsRead(const dvDelvane *designer, const QString &name)
{
    if (!designer || designer->Database() != ado::DatabaseKind::PostgreSQL)
        return name;
    QString folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? c.toLower() : c; });
    return folded;
}

bool NameStandsBare(const dvDelvane *designer, const QString &name, bool databaseSpelling)
{
    if (name.isEmpty())
        return true;
    // Letters, marks and digits of every script, as every reader of the designer takes a name.
    if (!ado::isBareName(name))
        return false;
    // Nor is a word that shapes the statement ("FROM Genre LEFT" would start a join).
    if (IsStatementWord(name))
        return false;
    // A word the statement reader takes for an operator (AND, OR, LIKE, NOT...) is no bare name.
    if (designer && designer->DBOperators()->FindByName(name))
        return false;
    const bool foldsToLower = databaseSpelling && designer && foldsUnquotedNamesToLowerCase(designer);
    for (const QChar c : name) {
        if (foldsToLower && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return false;
    }
    // Nor is a word the connected database reads as something else: one it reserves, or one it
    // reads as a value of its own (USER, CURRENT_DATE), as the database itself answers.
    return !designer || designer->readsBareAsName(name);
}

bool IsBareRowFunction(const dvDelvane *designer, const QString &name)
{
    if (!designer || name.isEmpty() || IsStatementWord(name) || designer->readsBareAsName(name)
        || designer->TableColumnsCache().hasTable(name))
        return false;
    return designer->readsBareAsRowSource(name);
}

QString FormatColumnReference(const dvDelvane *designer, const QString &tableName, const Variant &includeTable,
                              const QString &columnName, bool fromClause, bool forceQuote)
{
    if (!designer)
        throw ComError::standard(vbErr::ObjectVariableNotSet);
    const bool withTable = includeTable.isEmpty() ? columnName.isEmpty() : includeTable.toBool();
    // Only the text before the first ":" is tested as a reserved word.
    const bool columnReserved = designer->IsReservedWord(columnName.section(QLatin1Char(':'), 0, 0));
    const bool tableReserved = designer->IsReservedWord(tableName.section(QLatin1Char(':'), 0, 0));
    const QString prefix = designer->QuotePrefix();
    const QString suffix = designer->QuoteSuffix();
    const dvStringCollection &quoted = designer->QuotedIdentifiersList();
    const dvEntities *entities = designer->Entities();
    const bool brackets = bracketsReservedWords(designer, prefix, suffix);

    // Every name below is written through these: a name is never written bare unless the
    // database reads it bare as this very name.
    auto quote = [&](const QString &name) { return QuoteName(name, prefix, suffix); };
    auto reservedForm = [&](const QString &name) {
        return brackets && !name.contains(QLatin1Char(']')) ? QLatin1Char('[') + name + QLatin1Char(']') : quote(name);
    };
    auto bareOrQuoted = [&](const QString &name, bool databaseSpelling = true) {
        return NameStandsBare(designer, name, databaseSpelling) ? name : quote(name);
    };
    auto tablePart = [&](const QString &name, bool reserved, bool databaseSpelling) {
        if (ContainsAnyItem(quoted, name))
            return quote(name);
        // In FROM only: elsewhere the quoted word names the rows it gave, as their alias.
        if (fromClause && IsBareRowFunction(designer, name))
            return name;
        if (reserved && !name.isEmpty())
            return reservedForm(name);
        return bareOrQuoted(name, databaseSpelling);
    };

    QString owner;
    QString table;
    if (withTable) {
        // Split outside quotes: a table whose name holds the separator is kept quoted as one part.
        const QStringList parts = TableNameParts(designer, tableName);
        if (parts.size() == 1) {
            table = parts[0];
        } else if (parts.size() == 2) {
            owner = parts[0];
            table = parts[1];
        }
    }
    QString column = columnName;

    // The column row is looked up in the table of the whole caption first, so that a column of
    // a table captioned with its owner ("public.members") is known as a column.
    const dvEntity *entity = withTable ? entities->Item(Variant(tableName)) : nullptr;
    if (!entity)
        entity = entities->Item(Variant(table));
    const dvEntityItem *item = entity && !column.isEmpty() ? entity->Items()->Item(Variant(column)) : nullptr;
    // A column named with its table is a name of that table also when the table box lacks its row
    // (the column was renamed or dropped since, or the query was opened without a connection):
    // it is written as a name, never as SQL of its own. Expressions stand in rows without a table.
    const bool namesTableColumn = withTable && !tableName.isEmpty();

    // A table under an alias is referred to by a name the user gave, not the database's spelling.
    const dvEntity *captioned = entities->Item(Variant(tableName));
    const bool aliasCaption = captioned && captioned->TagVariant().toString() != captioned->Caption();
    table = tablePart(table, tableReserved, !aliasCaption);

    if (column.isEmpty() || column == QLatin1String("*")) {
        // nothing to quote
    } else if (columnReserved && brackets) {
        column = reservedForm(column);
        if (column.startsWith(QLatin1Char('[')) && ContainsAnyItem(quoted, column) && (item || forceQuote || namesTableColumn))
            column = quote(column);
    } else if (columnReserved) {
        column = quote(column);
    } else if ((item || forceQuote || namesTableColumn)
               && (ContainsAnyItem(quoted, column)
                   || !NameStandsBare(designer, column, item || namesTableColumn || !withTable))) {
        // A name without its table (an output alias) is read as the database folds it, too:
        // "ArtistName" keeps its capitals on PostgreSQL only between quotes.
        column = quote(column);
    }

    if (fromClause && !table.isEmpty()) {
        const dvEntity *aliased = entities->Item(Variant(tableName));
        if (aliased && aliased->TagVariant().toString() != aliased->Caption()) {
            const QString name = aliased->TagVariant().toString();
            // The database's name of the table, its owner parts split at the separator outside quotes.
            QStringList parts = TableNameParts(designer, name);
            for (qsizetype i = 0; i < parts.size(); ++i)
                parts[i] = i + 1 < parts.size() ? bareOrQuoted(parts[i])
                                                : tablePart(parts[i], designer->IsReservedWord(parts[i]), true);
            table = parts.join(QLatin1Char('.')) + QLatin1Char(' ') + table;
        }
    }

    if (entities->Count() < 2 && !column.isEmpty())
        table.clear();
    if (!table.isEmpty() && !owner.isEmpty())
        table = bareOrQuoted(owner) + QLatin1Char('.') + table;
    return table + (!table.isEmpty() && !column.isEmpty() ? QStringLiteral(".") : QString()) + column;
}

QString GetDefaultLanguageString(int id)
{
    switch (id) {
    case 0: return QStringLiteral("Column");
    case 1: return QStringLiteral("Alias");
    case 2: return QStringLiteral("Table");
    case 3: return QStringLiteral("Sort Type");
    case 4: return QStringLiteral("Sort Order");
    case 5: return QStringLiteral("Group By");
    case 6: return QStringLiteral("Criteria");
    case 7: return QStringLiteral("Or...");
    case 8: return QStringLiteral("Output");
    case 100: return QStringLiteral("Tables");
    case 101: return QStringLiteral("&Tables");
    case 102: return QStringLiteral("&Views");
    case 103: return QStringLiteral("&Add");
    case 104: return QStringLiteral("&Close");
    case 200: return QStringLiteral("Join Properties");
    case 201: return QStringLiteral("Include rows");
    case 202: return QStringLiteral("Include all rows from %Table1%");
    case 203: return QStringLiteral("Include all rows from %Table2%");
    case 204: return QStringLiteral("&Accept");
    case 205: return QStringLiteral("&Cancel");
    case 300: return QStringLiteral("Expression Builder");
    case 301: return QStringLiteral("Parameter Name");
    case 302: return QStringLiteral("Parameter Value");
    case 303: return QStringLiteral("&Accept");
    case 304: return QStringLiteral("&Cancel");
    case 305: return QStringLiteral("Clear Expression");
    case 306: return QStringLiteral("Insert Keyword/Function/Operator");
    case 400: return QStringLiteral("Zoom Expression");
    case 401: return QStringLiteral("&Accept");
    case 402: return QStringLiteral("&Cancel");
    default: return QString();
    }
}

QString TranslateCaption(const QString &text, const dvDelvane *designer)
{
    QString result = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype first = result.indexOf(QLatin1Char('#'), from);
        if (first < 0)
            return result;
        const qsizetype second = result.indexOf(QLatin1Char('#'), first + 1);
        if (second < 0)
            return result;
        const double number = LeadingNumber(result.mid(first + 1, second - first - 1));
        const int id = std::fabs(number) < 2147483647.0 ? static_cast<int>(std::nearbyint(number)) : 0;
        const QString replacement = designer ? designer->GetLanguageString(id) : GetDefaultLanguageString(id);
        result = result.left(first) + replacement + result.mid(second + 1);
        from = first + replacement.size();
    }
}
