// The SQL Server type names of ADO field type codes.
#include "generator/core/DecodeDBType.h"

QString modPostProcessing::DecodeDBType(qint32 typeCode, bool fixedLength)
{
    switch (typeCode) {
    case 2: return QStringLiteral("smallint");
    case 3: return QStringLiteral("int");
    case 4: return QStringLiteral("real");
    case 5: return QStringLiteral("float");
    case 6: return QStringLiteral("money");
    // Dates and times without a name of their own take the one date type every
    // code mapping knows.
    case 7:
    case 133:
    case 134:
    case 135: return QStringLiteral("datetime");
    case 14: return QStringLiteral("decimal");
    // Signed and unsigned integers take the smallest name whose range holds theirs.
    case 16: return QStringLiteral("smallint");
    case 18: return QStringLiteral("int");
    case 19: return QStringLiteral("bigint");
    case 21: return QStringLiteral("numeric");
    case 11: return QStringLiteral("bit");
    case 12: return QStringLiteral("sql_variant");
    case 17: return QStringLiteral("tinyint");
    case 20: return QStringLiteral("bigint");
    case 72: return QStringLiteral("uniqueidentifier");
    case 128: return fixedLength ? QStringLiteral("binary") : QStringLiteral("varbinary");
    case 129: return fixedLength ? QStringLiteral("char") : QStringLiteral("varchar");
    case 130: return fixedLength ? QStringLiteral("nchar") : QStringLiteral("nvarchar");
    case 131: return QStringLiteral("numeric");
    case 139: return QStringLiteral("varnumeric");
    case 200: return QStringLiteral("varchar");
    case 201: return QStringLiteral("text");
    case 202: return QStringLiteral("nvarchar");
    case 203: return QStringLiteral("ntext");
    case 204: return QStringLiteral("varbinary");
    case 205: return QStringLiteral("image");
    default: return QStringLiteral("????");
    }
}
