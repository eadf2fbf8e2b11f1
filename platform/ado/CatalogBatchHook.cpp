// The hook run before each catalog batch statement.
#include "platform/ado/CatalogBatchHook.h"

#include <utility>

namespace ado {

namespace {

std::function<void(const QString &)> &hook()
{
    static std::function<void(const QString &)> installed;
    return installed;
}

} // namespace

void setCatalogBatchHook(std::function<void(const QString &statement)> h)
{
    hook() = std::move(h);
}

void runCatalogBatchHook(const QString &statement)
{
    if (hook())
        hook()(statement);
}

} // namespace ado
