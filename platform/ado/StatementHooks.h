// Test seams: hooks run just before the data layer sends certain statements, given the statement's
// text, so that a test can change the database at that moment from a session of its own.
#pragma once

#include <QString>

#include <functional>

namespace ado {

// The moments a hook can be run at.
enum class StatementHook {
    CatalogBatch, // before each statement that reads a batch of tables' catalog rows
    RowWrite,     // before a record set sends the statement that changes or deletes a stored row
};

// Installs the hook for that moment (empty: none).
void setStatementHook(StatementHook at, std::function<void(const QString &statement)> hook);
// Runs the hook of that moment, if one is installed.
void runStatementHook(StatementHook at, const QString &statement);

} // namespace ado
