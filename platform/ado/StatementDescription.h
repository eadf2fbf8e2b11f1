// The columns a statement's result would have, told by the provider without running the
// statement (SQLite: prepared, never stepped; ODBC: SQLPrepare with SQLNumResultCols and
// SQLDescribeCol, never executed).
#pragma once

#include "platform/ado/ColumnInfo.h"
#include "platform/ado/Connection.h"

#include <QList>
#include <QString>

#include <optional>

namespace ado {

// The result columns of statement on the open connection (empty for a statement without a
// result); nullopt when the provider or its driver cannot tell without running it.
std::optional<QList<ColumnInfo>> describeStatement(const Connection &connection, const QString &statement);

} // namespace ado
