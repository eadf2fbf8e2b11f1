// The running thread's stack bounds, read once per thread.
#include "platform/vbscript/StackFloor.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>

namespace vbs {

namespace {

const char *readStackFloor()
{
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return nullptr;
    void *bottom = nullptr;
    size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &bottom, &size) == 0 && bottom && size > 0;
    pthread_attr_destroy(&attributes);
    if (!known)
        return nullptr;
    // The reserve leaves room for the frames between two checks, the built-in functions and host
    // calls of the deepest level, and unwinding the error.
    const size_t reserve = std::min(std::max<size_t>(size / 8, 256 * 1024), size / 2);
    return static_cast<const char *>(bottom) + reserve;
}

} // namespace

const char *stackFloor()
{
    static thread_local const char *const floor = readStackFloor();
    return floor;
}

} // namespace vbs
