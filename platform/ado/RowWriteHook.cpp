// The hook run before a record set's row write.
#include "platform/ado/RowWriteHook.h"

#include <utility>

namespace ado {

namespace {

std::function<void(const QString &)> &rowWriteHook()
{
    static std::function<void(const QString &)> installed;
    return installed;
}

} // namespace

void setRowWriteHook(std::function<void(const QString &statement)> h)
{
    rowWriteHook() = std::move(h);
}

void runRowWriteHook(const QString &statement)
{
    if (rowWriteHook())
        rowWriteHook()(statement);
}

} // namespace ado
