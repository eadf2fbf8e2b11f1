/*
 * Goes through the columns once, in order, and stops at the first whose lower-cased name an
 * earlier column already has, so only one clash is reported at a time.
 */
#include "generator/core/SavedQueryColumns.h"

#include <QHash>

QString savedQueryColumnsProblem(const QString &queryName, const QList<ado::ColumnInfo> &columns)
{
    // Lower-cased name to the name as written, which the message quotes.
    QHash<QString, QString> namesWithoutCase;
    for (const ado::ColumnInfo &column : columns) {
        const QString other = namesWithoutCase.value(column.name.toLower());
        // A key not met before gives a null text.
        if (!other.isNull()) {
            // "Id" then "ID" takes the second wording, "Id" twice the first.
            const QString clash = other == column.name
                                      ? QStringLiteral("two of them are named '") + other + QStringLiteral("'. ")
                                      : QLatin1Char('\'') + other + QStringLiteral("' and '") + column.name
                                            + QStringLiteral("' differ only in case, and column names are told "
                                                             "apart without their case. ");
            return QStringLiteral("The columns of the saved query '") + queryName
                   + QStringLiteral("' cannot be stored: ") + clash
                   + QStringLiteral("Give each column a name of its own with AS.");
        }
        namesWithoutCase.insert(column.name.toLower(), column.name);
    }
    return QString();
}
