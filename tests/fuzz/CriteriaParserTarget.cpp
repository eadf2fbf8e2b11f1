// Fuzz target: any text read as one criteria cell of the grid, the way an edited cell is read:
// the first byte picks the column's data type, its literal marks, whether the column reference
// is given and the row's grouping; the rest is the cell. A cell either reads or fails with the
// parser's error.
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/ParseCriteria.h"
#include "platform/ado/AdoEnums.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

void criteriaParser(const uint8_t *data, size_t size)
{
    if (size == 0)
        return;
    struct Type { int dataType; const char *prefix, *suffix; };
    static const Type types[] = {
        {ado::adVarWChar, "'", "'"}, {ado::adInteger, "", ""}, {ado::adDBTimeStamp, "#", "#"},
        {ado::adBoolean, "", ""},    {-1, "", ""},              {ado::adDBTimeStamp, "{ts '", "'}"},
    };
    static const char *const groupings[] = {"", "WHERE", "SUM", "Count"};
    const uint8_t options = data[0];
    const Type &type = types[(options & 0x07) % std::size(types)];
    const bool withColumn = (options & 0x08) != 0;
    const char *grouping = groupings[(options >> 4) & 0x03];
    const QString cell = QString::fromUtf8(bytes(data + 1, size - 1));

    dvDelvane designer;
    designer.Sql()->SQLSyntax = (options & 0x40) ? SQLSyntaxOracle : SQLSyntaxMSSQL;
    try {
        ParseCriteria(&designer, cell, type.dataType, QString::fromLatin1(type.prefix), QString::fromLatin1(type.suffix),
                      withColumn ? QStringLiteral("Qty") : QString(), withColumn ? QStringLiteral("Orders") : QString(),
                      QString::fromLatin1(grouping));
    } catch (const ComError &e) {
        if (e.number() != ErrorParsingText)
            throw FuzzFailure("reading a criteria cell failed with an unexpected error: " + e.description().toStdString());
    }
}

} // namespace fuzz
