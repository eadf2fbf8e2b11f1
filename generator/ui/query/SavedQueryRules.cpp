// The save rules of stored queries.
#include "generator/ui/query/SavedQueryRules.h"

namespace SavedQueryRules {

bool isSelect(const QString &statement)
{
    // Only blanks are removed: a statement that starts with a line break or a tab is no SELECT.
    qsizetype start = 0;
    while (start < statement.size() && statement.at(start) == QLatin1Char(' '))
        ++start;
    return statement.mid(start, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

bool hasMultipleSelects(const QString &statement)
{
    const QLatin1String word("SELECT");
    const qsizetype first = statement.indexOf(word, 0, Qt::CaseSensitive);
    return first >= 0 && statement.indexOf(word, first + 1, Qt::CaseSensitive) >= 0;
}

} // namespace SavedQueryRules
