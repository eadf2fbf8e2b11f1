// Masking the passwords of connection strings for display.
#include "generator/ui/ConnectionStringMask.h"

#include <QRegularExpression>

QString maskedConnectionString(const QString &connectionString)
{
    // A password clause: its key and "=" (group 2) and its value, quoted, braced or plain (group 3).
    static const QRegularExpression clause(
        QStringLiteral("(^|;)(\\s*(?:PWD|Password)\\s*=\\s*)(\"[^\"]*\"|'[^']*'|\\{[^}]*\\}|[^;]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype done = 0;
    for (auto it = clause.globalMatch(connectionString); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString value = match.captured(3).trimmed();
        const bool empty = value.isEmpty() || value == QLatin1String("\"\"") || value == QLatin1String("''")
            || value == QLatin1String("{}");
        out += connectionString.mid(done, match.capturedStart(3) - done)
            + (empty ? match.captured(3) : QStringLiteral("********"));
        done = match.capturedEnd(3);
    }
    return out + connectionString.mid(done);
}
