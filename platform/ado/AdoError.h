// The errors the layer itself raises (closed objects, missing rows, unknown names),
// as the data-access library numbers and words them.
#pragma once

#include "platform/com/ComError.h"

#include <QString>

namespace ado {

namespace adoErr {
constexpr long NotCapable = 3251;
constexpr long ItemNotFound = 3265;
constexpr long ObjectClosed = 3704;
constexpr long ProviderNotFound = 3706;
constexpr long NoCurrentRecord = 3021;
constexpr long NotAllowedInContext = 3219;
constexpr long ObjectOpen = 3705;
constexpr long RowNotFound = -2147217864;    // the row to change or delete is gone
constexpr long ErrorsInCommand = -2147217900; // the database refused a statement
constexpr long ProviderFailed = -2147467259;  // the provider failed otherwise
constexpr long TimeoutExpired = -2147217871;  // the statement or its wait for a lock ran out of time
// Raises what a database's driver reported: its description, its SQLSTATE (empty where the
// database has none) and the database's own error code, kept as the error's fields.
[[noreturn]] void raiseDriverError(long number, const QString &source, const QString &description,
                                   const QString &sqlState, long nativeError);

} // namespace adoErr

// Raises number with its standard text (or description, when given), from source.
[[noreturn]] void raise(long number, const QString &source, const QString &description = QString());

// Raises what a database's driver reported: its description, its SQLSTATE (empty where the
// database has none) and the database's own error code, kept as the error's fields.
[[noreturn]] void raiseDriverError(long number, const QString &source, const QString &description,
                                   const QString &sqlState, long nativeError);

} // namespace ado
