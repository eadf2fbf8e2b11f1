// A test seam: a hook run just before a record set sends the statement that changes or deletes a
// stored row, given the statement's text, so that a test can change the table at that moment from
// a session of its own.
#pragma once

#include <QString>

#include <functional>

namespace ado {

// Installs the hook (empty: none).
void setRowWriteHook(std::function<void(const QString &statement)> hook);
// Runs the hook, if one is installed.
void runRowWriteHook(const QString &statement);

} // namespace ado
