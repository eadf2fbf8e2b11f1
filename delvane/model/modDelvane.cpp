#include "delvane/model/modDelvane.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modGeneralFunctions.h"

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
    const dvProperties *props = designer->PropertiesList();
    const dvProperty *separatorEntry = props->find(QStringLiteral("SCHEMA_SEPARATOR"));
    const bool hasSeparator = separatorEntry != nullptr;
    const QString separator = hasSeparator ? separatorEntry->Value().toString() : QString();
    const dvStringCollection &quoted = designer->QuotedIdentifiersList();
    const dvEntities *entities = designer->Entities();

    QString owner;
    QString table;
    if (withTable) {
        if (hasSeparator && !separator.isEmpty()) {
            const QStringList parts = tableName.split(separator);
            if (parts.size() == 1) {
                table = parts[0];
            } else if (parts.size() == 2) {
                owner = parts[0];
                table = parts[1];
            }
        } else {
            table = tableName;
        }
    }
    QString column = columnName;

    const dvEntity *entity = entities->Item(Variant(table));
    const dvEntityItem *item = entity && !column.isEmpty() ? entity->Items()->Item(Variant(column)) : nullptr;

    if (ContainsAnyItem(quoted, table))
        table = prefix + table + suffix;
    else if (tableReserved && !table.isEmpty())
        table = QLatin1Char('[') + table + QLatin1Char(']');

    if (columnReserved)
        column = QLatin1Char('[') + column + QLatin1Char(']');
    if (ContainsAnyItem(quoted, column) && (item || forceQuote))
        column = prefix + column + suffix;

    if (fromClause && !table.isEmpty()) {
        const dvEntity *aliased = entities->Item(Variant(tableName));
        if (aliased && aliased->TagVariant().toString() != aliased->Caption()) {
            const QString name = aliased->TagVariant().toString();
            QString realOwner;
            QString realTable;
            if (hasSeparator) {
                const QStringList parts = name.split(QLatin1Char('.'));
                if (parts.size() == 1) {
                    realTable = parts[0];
                } else if (parts.size() == 2) {
                    realOwner = parts[0];
                    realTable = parts[1];
                }
            } else {
                realTable = name;
            }
            if (ContainsAnyItem(quoted, realTable))
                table = realOwner + (realOwner.isEmpty() ? QString() : QStringLiteral(".")) + prefix + realTable
                        + suffix + QLatin1Char(' ') + table;
            else
                table = name + QLatin1Char(' ') + table;
        }
    }

    if (entities->Count() < 2 && !column.isEmpty())
        table.clear();
    if (!table.isEmpty() && !owner.isEmpty())
        table = owner + QLatin1Char('.') + table;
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
