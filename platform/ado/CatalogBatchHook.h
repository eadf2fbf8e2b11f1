// A test seam: a hook run just before each statement that reads a batch of tables' catalog rows,
// given the statement's text, so that a test can change the database at that moment from a
// session of its own.
#pragma once

#include <QString>

#include <functional>

namespace ado {

// Installs the hook (empty: none).
void setCatalogBatchHook(std::function<void(const QString &statement)> hook);
// Runs the hook, if one is installed.
void runCatalogBatchHook(const QString &statement);

} // namespace ado
