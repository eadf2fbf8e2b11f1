// The hooks run before the data layer's catalog batches and row writes.
#include "platform/ado/StatementHooks.h"

#include <array>
#include <utility>

namespace ado {

namespace {

std::function<void(const QString &)> &installedHook(StatementHook at)
{
    static std::array<std::function<void(const QString &)>, 2> installed;
    return installed[static_cast<std::size_t>(at)];
}

} // namespace

void setStatementHook(StatementHook at, std::function<void(const QString &statement)> hook)
{
    installedHook(at) = std::move(hook);
}

void runStatementHook(StatementHook at, const QString &statement)
{
    if (const auto &hook = installedHook(at))
        hook(statement);
}

} // namespace ado
