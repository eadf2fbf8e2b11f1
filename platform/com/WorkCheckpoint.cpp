// The one installed checkpoint hook of the process.
#include "platform/com/WorkCheckpoint.h"

namespace checkpoint {

namespace {
Hook &installed()
{
    static Hook hook;
    return hook;
}
} // namespace

bool stopRequested()
{
    const Hook &hook = installed();
    return hook && hook();
}

ScopedHook::ScopedHook(Hook hook) : m_previous(std::exchange(installed(), std::move(hook))) {}

ScopedHook::~ScopedHook()
{
    installed() = std::move(m_previous);
}

} // namespace checkpoint
