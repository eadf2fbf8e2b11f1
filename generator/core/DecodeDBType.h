// The SQL Server type name of an ADO field type code, as the stored-query store and the
// extraction record it.
#pragma once

#include <QString>

namespace modPostProcessing {
// "nvarchar" for 202; 128, 129 and 130 give the fixed-length name when fixedLength is set;
// "????" for a code without a name.
QString DecodeDBType(qint32 typeCode, bool fixedLength);
} // namespace modPostProcessing
