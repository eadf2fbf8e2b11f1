// The texts the SQL reading benchmarks read: short conditions, literals holding keywords and
// statement ends, and comments, repeated up to a size.
#pragma once

#include <QString>

enum class Filling { Conditions, Literals, Comments };

inline QString sqlText(Filling filling, qsizetype bytes)
{
    QString sql = QStringLiteral("SELECT a, b, c FROM t WHERE ");
    for (int k = 0; sql.size() < bytes; ++k) {
        const QString n = QString::number(k);
        switch (filling) {
        case Filling::Conditions:
            sql += QStringLiteral("a = 'v") + n + QStringLiteral("' OR ");
            break;
        case Filling::Literals:
            sql += QStringLiteral("a = 'SELECT ; FROM x WHERE -- it''s /* ") + n + QStringLiteral("' OR ");
            break;
        case Filling::Comments:
            sql += QStringLiteral("/* WHERE a = 'x'; */ a = ") + n + QStringLiteral(" -- OR ';\nOR ");
            break;
        }
    }
    return sql + QStringLiteral("a = 'last';");
}
